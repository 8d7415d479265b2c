/*
 * Provides the watch page's shared empty value, the conversion of seconds to whole milliseconds,
 * chapter ids built on that conversion, and the field-by-field hashes of chapters, comments and
 * caption tracks.
 */
#include "models/video/YouTubeWatch.h"

#include "models/ModelHash.h"

#include <cmath>

namespace tamro {

const WatchNextData WatchNextData::empty{};

std::optional<qint64> wholeMilliseconds(double seconds) noexcept
{
    // 2^63 is exact as a double, while the largest qint64, 2^63 - 1, is not and would round up to
    // it. So the upper bound is excluded and -2^63 is allowed.
    constexpr double twoPow63 = 9223372036854775808.0;
    // std::round takes halves away from zero.
    const double rounded = std::round(seconds * 1000.0);
    // Checked before the cast, because converting a NaN, infinite or out-of-range double to an
    // integer is undefined behaviour.
    if (!std::isfinite(rounded) || rounded < -twoPow63 || rounded >= twoPow63)
        return std::nullopt;
    return qint64(rounded);
}

QString YouTubeChapter::id() const
{
    // A start without a millisecond value leaves its part empty: "abc--Intro".
    const std::optional<qint64> ms = wholeMilliseconds(startTime);
    return videoId.value_or(QString()) + u'-' + (ms ? QString::number(*ms) : QString()) + u'-' + title;
}

size_t qHash(const YouTubeChapter &chapter, size_t seed)
{
    return HashFeeder(seed)
        .add(chapter.videoId)
        .add(chapter.title)
        .add(chapter.startTime)
        .add(chapter.endTime)
        .add(chapter.timeText)
        .add(chapter.thumbnailURL)
        .result();
}

size_t qHash(const YouTubeComment &comment, size_t seed)
{
    return HashFeeder(seed)
        .add(comment.id)
        .add(comment.author)
        .add(comment.authorAvatarURL)
        .add(comment.text)
        .add(comment.publishedText)
        .add(comment.likeCountText)
        .add(comment.authorChannelId)
        .add(comment.likeAction)
        .add(comment.unlikeAction)
        .add(comment.dislikeAction)
        .add(comment.undislikeAction)
        .add(comment.repliesContinuation)
        .result();
}

size_t qHash(const YouTubeCaptionTrack &track, size_t seed)
{
    return HashFeeder(seed).add(track.languageCode).add(track.displayName).result();
}

} // namespace tamro
