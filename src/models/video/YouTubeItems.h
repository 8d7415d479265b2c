#pragma once

// The single items of the video site: a video (ordinary, live or short), a
// channel, a playlist, and the two page results that pair a channel or a
// playlist with its videos. Plain values: every field is compared and hashed,
// so two items with one identity but different display texts are different
// values. Fields ending in "Text" hold the service's display strings as sent.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tamro {

struct YouTubeVideo
{
    QString videoId;
    QString title;
    std::optional<QString> channelName;
    std::optional<QString> channelId;
    std::optional<QString> lengthText;
    std::optional<QString> viewCountText;
    std::optional<QString> publishedText;
    std::optional<QUrl> thumbnailURL;
    bool isLive = false;
    bool isShort = false;
    // 1 to 100 when present.
    std::optional<int> watchedPercent;

    const QString &id() const noexcept { return videoId; }

    friend bool operator==(const YouTubeVideo &, const YouTubeVideo &) = default;
};

struct YouTubeChannel
{
    QString channelId;
    QString name;
    // Begins with "@" when the parsers set it.
    std::optional<QString> handle;
    std::optional<QString> subscriberCountText;
    std::optional<QString> descriptionSnippet;
    std::optional<QUrl> thumbnailURL;

    const QString &id() const noexcept { return channelId; }

    friend bool operator==(const YouTubeChannel &, const YouTubeChannel &) = default;
};

struct YouTubeChannelDetail
{
    YouTubeChannel channel;
    // Page order; the parsers keep one entry per video id.
    QList<YouTubeVideo> videos;

    friend bool operator==(const YouTubeChannelDetail &, const YouTubeChannelDetail &) = default;
};

struct YouTubePlaylist
{
    QString playlistId;
    QString title;
    std::optional<QString> channelName;
    std::optional<QString> videoCountText;
    std::optional<QUrl> thumbnailURL;
    std::optional<QString> firstVideoId;
    // Only a playlist's own page says how often it was watched.
    std::optional<QString> viewCountText = std::nullopt;

    const QString &id() const noexcept { return playlistId; }

    friend bool operator==(const YouTubePlaylist &, const YouTubePlaylist &) = default;
};

struct YouTubePlaylistDetail
{
    YouTubePlaylist playlist;
    // Page order; the parsers keep one entry per video id.
    QList<YouTubeVideo> videos;
    // The token of the page's next videos, when it has more.
    std::optional<QString> continuation = std::nullopt;

    friend bool operator==(const YouTubePlaylistDetail &, const YouTubePlaylistDetail &) = default;
};

size_t qHash(const YouTubeVideo &video, size_t seed = 0);
size_t qHash(const YouTubeChannel &channel, size_t seed = 0);
size_t qHash(const YouTubeChannelDetail &detail, size_t seed = 0);
size_t qHash(const YouTubePlaylist &playlist, size_t seed = 0);
size_t qHash(const YouTubePlaylistDetail &detail, size_t seed = 0);

// The videos' ids in order, as a feed's further pages' rule counts them
// (PageTokens): a feed lists each video once.
QStringList videoIds(const QList<YouTubeVideo> &videos);

} // namespace tamro
