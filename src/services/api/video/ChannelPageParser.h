#pragma once

// One channel page's browse answer: the channel's header data and the videos
// shown on the page. Pure function; nothing throws or logs.

#include "models/JsonValue.h"
#include "models/video/YouTubeItems.h"

#include <QString>

#include <optional>

namespace tamro::ChannelPageParser {

// Nothing when the page carries no channel metadata or no title.
std::optional<YouTubeChannelDetail> parse(const JsonValue &response, const QString &channelId);

} // namespace tamro::ChannelPageParser
