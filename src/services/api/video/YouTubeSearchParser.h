#pragma once

// Search responses, first page and continuation pages, into search results in
// the service's order. Pure functions; nothing throws or logs.

#include "models/JsonValue.h"
#include "models/video/YouTubeFeeds.h"

namespace tamro::YouTubeSearchParser {

YouTubeSearchResponse parse(const JsonValue &response);
YouTubeSearchResponse parseContinuation(const JsonValue &response);

} // namespace tamro::YouTubeSearchParser
