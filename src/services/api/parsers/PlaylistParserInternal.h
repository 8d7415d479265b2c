#pragma once

// Readers shared by the playlist parser's source files. Not for other callers.

#include "models/JsonValue.h"
#include "models/Song.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamro::PlaylistParser::internal {

// The track rows of a first page; rows without artwork take `fallbackThumbnailURL`.
QList<Song> parsePlaylistTracks(const JsonValue &response, const std::optional<QUrl> &fallbackThumbnailURL);
// The next-page token of a first page.
std::optional<QString> extractPlaylistContinuationToken(const JsonValue &response);

// The "simpleText", "content" or joined "runs" text of an object.
std::optional<QString> extractText(const JsonValue &object);
// The first such text anywhere in a value.
std::optional<QString> extractFirstText(const JsonValue &value);

// Section lists of a browse page; absent when any step is missing.
JsonValue singleColumnSectionList(const JsonValue &contents);
JsonValue secondarySectionList(const JsonValue &contents);
JsonValue twoColumnTabSectionList(const JsonValue &contents);

} // namespace tamro::PlaylistParser::internal
