#pragma once

// Pages of video-site feeds and search results, and the home page bundle.

#include "models/video/YouTubeItems.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamro {

// One page of a feed (home, topic, destination, subscriptions, history).
struct YouTubeFeed
{
    QList<YouTubeVideo> videos;
    QList<YouTubeVideo> shorts;
    // The next page's token; absent on the last page.
    std::optional<QString> continuation;

    static const YouTubeFeed empty;

    friend bool operator==(const YouTubeFeed &, const YouTubeFeed &) = default;
};

// One horizontal shelf of the home page.
struct YouTubeHomeSection
{
    enum class Kind { continueWatching, shelf, topic };

    // Unique among the shelves of one page.
    QString id;
    QString title;
    QList<YouTubeVideo> videos;
    Kind kind = Kind::shelf;

    friend bool operator==(const YouTubeHomeSection &, const YouTubeHomeSection &) = default;
};

// A topic chip above the home grid; its token loads that topic's feed.
struct YouTubeHomeChip
{
    QString title;
    QString continuation;

    const QString &id() const noexcept { return title; }

    friend bool operator==(const YouTubeHomeChip &, const YouTubeHomeChip &) = default;
};

// What the first load of the home page returns.
struct YouTubeHomeBundle
{
    YouTubeFeed feed;
    QList<YouTubeHomeChip> chips;
    QList<YouTubeHomeSection> shelves;

    friend bool operator==(const YouTubeHomeBundle &, const YouTubeHomeBundle &) = default;
};

// One page of search results, in the service's order (not de-duplicated).
struct YouTubeSearchResponse
{
    QList<YouTubeVideo> videos;
    QList<YouTubeChannel> channels;
    QList<YouTubePlaylist> playlists;
    std::optional<QString> continuation;

    static const YouTubeSearchResponse empty;
};

} // namespace tamro
