#pragma once

// Item readers shared by the library parser's source files. Not for other callers.

#include "models/Album.h"
#include "models/JsonValue.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace tamro::LibraryContentParser::internal {

// One library item read from its renderer, before it is classified.
struct LibraryItemCandidate
{
    // Which reader made it, for log lines and the skip rule.
    const char *sourceName = "";
    QString browseId;
    JsonValue browseEndpoint;
    QString title;
    std::optional<QString> subtitle;
    // The subtitle line's runs; absent when there are none.
    JsonValue subtitleRuns;
    std::optional<QUrl> thumbnailURL;
    // Two-row tiles may be radio playlists ("RDCLAK"); list rows may not.
    bool allowsRadioPlaylist = false;
    JsonValue renderer;
};

std::optional<LibraryItemCandidate> twoRowCandidate(const JsonValue &renderer);
std::optional<LibraryItemCandidate> responsiveCandidate(const JsonValue &renderer);
bool isAlbum(const LibraryItemCandidate &candidate);
Album album(const LibraryItemCandidate &candidate);

} // namespace tamro::LibraryContentParser::internal
