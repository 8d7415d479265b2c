#pragma once

#include "models/Song.h"
#include "services/images/Storyboard.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace tamro {

// The video's standard still on the image host; absent without a video id.
std::optional<QUrl> videoStillURL(const QString &videoId, const ArtworkHosts &hosts = {});

// Which artwork a song row shows: the high-quality form of the song's own
// thumbnail first and, once that has failed, the video's standard still.
struct SongThumbnailSource
{
    // Which primary URL of which song failed; stops applying as soon as the
    // song or its primary URL changes.
    struct PrimaryFailureKey
    {
        QString videoId;
        QUrl url;
        friend bool operator==(const PrimaryFailureKey &, const PrimaryFailureKey &) = default;
    };

    QString videoId;
    std::optional<QUrl> primaryURL;
    std::optional<QUrl> fallbackURL;

    static SongThumbnailSource forSong(const Song &song, const ArtworkHosts &hosts = {});

    // Absent when there is nothing to fall back to.
    std::optional<PrimaryFailureKey> primaryFailureKey() const;
    std::optional<QUrl> activeURL(const std::optional<PrimaryFailureKey> &failedPrimaryKey) const;
    // The key a failure of `activeURL` records; absent when no handler applies
    // (the fallback is shown, there is none, or there is no URL at all).
    std::optional<PrimaryFailureKey> failureToRecord(const std::optional<PrimaryFailureKey> &failedPrimaryKey) const;

    friend bool operator==(const SongThumbnailSource &, const SongThumbnailSource &) = default;
};

} // namespace tamro
