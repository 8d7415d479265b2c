#pragma once

#include "models/JsonValue.h"
#include "models/Podcast.h"

#include <QList>
#include <QString>

#include <optional>

// The podcasts page, show pages and further pages of a show's episodes.
// Stateless; never throws. The podcasts page's own paging tokens are read by
// HomeResponseParser's token readers.
namespace tamro::PodcastParser {

// The shelves of the podcasts page's first page. A page of no known shape
// logs its top-level keys at debug level and gives no sections.
QList<PodcastSection> parseDiscovery(const JsonValue &response);
// The shelves of a continuation page; a carousel continuation becomes a last
// section titled "More".
QList<PodcastSection> parseContinuation(const JsonValue &response);
// A show page; `showId` becomes the show's id whatever the page says.
PodcastShowDetail parseShowDetail(const JsonValue &response, const QString &showId);
// A further page of a show's episodes.
PodcastEpisodesContinuation parseEpisodesContinuation(const JsonValue &response);

// "45 min", "m:ss" or "h:mm:ss" in whole seconds; nothing for any other text
// or a value beyond the 64-bit range.
std::optional<qint64> parseDurationToSeconds(const QString &text);

} // namespace tamro::PodcastParser
