#pragma once

// The channels the signed-in user subscribes to, from the "guide" answer's
// first subscriptions section. Pure function; nothing throws or logs.

#include "models/JsonValue.h"
#include "models/video/YouTubeItems.h"

#include <QList>

namespace tamro::GuideParser {

// One channel per id, in guide order; entries nested in entries included.
QList<YouTubeChannel> subscribedChannels(const JsonValue &response);

} // namespace tamro::GuideParser
