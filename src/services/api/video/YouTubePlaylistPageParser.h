#pragma once

// One playlist page's browse answer: title, owner, video and view counts,
// cover and videos.
// Pure function; nothing throws or logs.

#include "models/JsonValue.h"
#include "models/video/YouTubeItems.h"

#include <QString>

namespace tamro::YouTubePlaylistPageParser {

// Always a result: with nothing recognisable, the id doubles as the title.
YouTubePlaylistDetail parse(const JsonValue &response, const QString &playlistId);

} // namespace tamro::YouTubePlaylistPageParser
