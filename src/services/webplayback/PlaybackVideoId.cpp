/*
 * Reduces a video id to its trimmed form or to nothing; the other overloads forward to the view
 * version, so one rule decides.
 */
#include "services/webplayback/PlaybackVideoId.h"

namespace tamro {

std::optional<QString> normalizedPlaybackVideoId(QStringView videoId)
{
    const QStringView trimmed = videoId.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The view borrows the caller's text, so the result is copied into its own QString.
    return trimmed.toString();
}

std::optional<QString> normalizedPlaybackVideoId(const QString &videoId)
{
    return normalizedPlaybackVideoId(QStringView(videoId));
}

std::optional<QString> normalizedPlaybackVideoId(const std::optional<QString> &videoId)
{
    if (!videoId)
        return std::nullopt;
    return normalizedPlaybackVideoId(QStringView(*videoId));
}

} // namespace tamro
