#pragma once

// The "next" answer of one video (its watch page): title, texts, description,
// owner channel, subscription state, related videos, chapters and the token of
// the first comments page. Pure functions; nothing throws or logs.

#include "models/JsonValue.h"
#include "models/video/YouTubeWatch.h"

#include <QList>

namespace tamro::WatchNextParser {

WatchNextData parse(const JsonValue &response);
// Chapter renderers, with macro markers as the source of end times (or as the
// chapters themselves when there are no renderers), ordered by start.
QList<YouTubeChapter> chapters(const JsonValue &response);

} // namespace tamro::WatchNextParser
