#pragma once

#include "models/JsonValue.h"
#include "models/Lyrics.h"

#include <QString>

#include <optional>

// Lyrics out of a track's "next" response (the lyrics page's id and any timed
// lines) and out of the lyrics page's "browse" response. Stateless.
namespace tamro::LyricsParser {

// The first tab's browse id that begins "MPLYt". A response without the tabs
// logs at debug level.
std::optional<QString> extractLyricsBrowseId(const JsonValue &nextResponse);
// The first description shelf's text and source; empty lyrics without one.
Lyrics parse(const JsonValue &browseResponse);
// The timed lines found anywhere in a "next" response, source "YTMusic";
// nothing when no line reads.
std::optional<SyncedLyrics> extractTimedLyrics(const JsonValue &nextResponse);

} // namespace tamro::LyricsParser
