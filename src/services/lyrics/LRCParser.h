#pragma once

#include "models/Lyrics.h"

#include <QString>

#include <optional>

// LRC text ([mm:ss.xx] line tags, <mm:ss.xx> word tags, [key:value]
// metadata) to synced lyrics. Stateless.
namespace tamro::LRCParser {

// The lines in time order, with source "Parsed"; none when no line carries a
// valid time tag. A tag whose time does not fit in 64 bits is skipped.
std::optional<SyncedLyrics> parse(const QString &text);

} // namespace tamro::LRCParser
