#pragma once

// Browse responses into feed pages, home shelves, topic chips and the user's
// playlists. The item walk and the de-duplication are shared with the watch,
// channel and playlist parsers. Pure functions; nothing throws or logs.

#include "models/JsonValue.h"
#include "models/video/YouTubeFeeds.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamro::YouTubeFeedParser {

YouTubeFeed parse(const JsonValue &response);
YouTubeFeed parseContinuation(const JsonValue &response);
QList<YouTubeHomeSection> parseHomeShelves(const JsonValue &response);
QList<YouTubeHomeChip> parseChips(const JsonValue &response);
QList<YouTubePlaylist> collectPlaylists(const JsonValue &response);

// Depth-first walk in document order that sorts every item found into videos
// and shorts and keeps the first continuation token. "engagementPanels" and
// "playerOverlays" are never entered.
void collect(const JsonValue &value, QList<YouTubeVideo> &videos, QList<YouTubeVideo> &shorts,
             std::optional<QString> &continuation);
// The first video of each id, in order.
QList<YouTubeVideo> deduplicate(const QList<YouTubeVideo> &videos);
// The items of the answer's "onResponseReceivedActions", appended or reloaded,
// through the same walk.
void collectContinuationItems(const JsonValue &response, QList<YouTubeVideo> &videos, QList<YouTubeVideo> &shorts,
                              std::optional<QString> &continuation);
// The "continuationEndpoint"."continuationCommand"."token" of the object under
// "continuationItemRenderer".
std::optional<QString> tokenFromContinuationItem(const JsonValue &item);

} // namespace tamro::YouTubeFeedParser
