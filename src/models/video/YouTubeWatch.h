#pragma once

// The watch page's data, chapters, comments and caption tracks.

#include "models/video/YouTubeItems.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamro {

struct YouTubeChapter
{
    std::optional<QString> videoId;
    QString title;
    // Seconds, built from whole milliseconds.
    double startTime = 0;
    std::optional<double> endTime;
    // The start as the page displays it ("1:05", "1:02:03").
    std::optional<QString> timeText;
    std::optional<QUrl> thumbnailURL;

    // "<videoId>-<start in whole ms>-<title>", e.g. "abc-12500-Intro" or
    // "-12500-Intro" without a video id. Two chapters differing only in their
    // end time share it.
    QString id() const;

    friend bool operator==(const YouTubeChapter &, const YouTubeChapter &) = default;
};

// Seconds as whole milliseconds, halves away from zero; nothing when the
// product does not fit 64 bits.
std::optional<qint64> wholeMilliseconds(double seconds) noexcept;

// What the watch page shows besides the player.
struct WatchNextData
{
    std::optional<QString> videoTitle;
    std::optional<QString> viewCountText;
    std::optional<QString> publishedText;
    std::optional<YouTubeChannel> channel;
    // One entry per video id.
    QList<YouTubeVideo> related;
    // Ordered by start time.
    QList<YouTubeChapter> chapters;
    std::optional<QString> descriptionText;
    // Absent when the page does not say (not false).
    std::optional<bool> isSubscribed;
    // Loads the first page of comments.
    std::optional<QString> commentsContinuation;

    static const WatchNextData empty;

    friend bool operator==(const WatchNextData &, const WatchNextData &) = default;
};

struct YouTubeComment
{
    QString id;
    QString author;
    std::optional<QUrl> authorAvatarURL;
    QString text;
    std::optional<QString> publishedText;
    std::optional<QString> likeCountText;
    std::optional<QString> authorChannelId;
    // Opaque tokens for the comment-action request; absent when the comment
    // cannot be acted on that way.
    std::optional<QString> likeAction;
    std::optional<QString> unlikeAction;
    std::optional<QString> dislikeAction;
    std::optional<QString> undislikeAction;
    std::optional<QString> repliesContinuation;

    friend bool operator==(const YouTubeComment &, const YouTubeComment &) = default;
};

struct YouTubeCommentsPage
{
    QList<YouTubeComment> comments;
    std::optional<QString> continuation;
    // Sent with a new top-level comment on this video.
    std::optional<QString> createCommentParams;

    friend bool operator==(const YouTubeCommentsPage &, const YouTubeCommentsPage &) = default;
};

struct YouTubeCaptionTrack
{
    QString languageCode;
    QString displayName;

    const QString &id() const noexcept { return languageCode; }

    friend bool operator==(const YouTubeCaptionTrack &, const YouTubeCaptionTrack &) = default;
};

size_t qHash(const YouTubeChapter &chapter, size_t seed = 0);
size_t qHash(const YouTubeComment &comment, size_t seed = 0);
size_t qHash(const YouTubeCaptionTrack &track, size_t seed = 0);

} // namespace tamro
