#pragma once

// One comments answer (a first page, a further page or a page of replies).
// Comments come as entity payloads under "frameworkUpdates" referenced from
// the item list, or in the older "commentRenderer" shape, read only when the
// entity shape gives no comment. Pure function; nothing throws or logs.

#include "models/JsonValue.h"
#include "models/video/YouTubeWatch.h"

namespace tamro::YouTubeCommentsParser {

YouTubeCommentsPage parse(const JsonValue &response);

} // namespace tamro::YouTubeCommentsParser
