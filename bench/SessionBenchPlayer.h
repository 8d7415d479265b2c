#pragma once

// The player the session benches drive: no web queue to keep in step and no
// metadata to fetch, with the session's save and restore in reach.

#include "models/Song.h"
#include "services/player/PlayerService.h"

#include <QList>
#include <QUrl>

namespace tamro::bench {

class SessionPlayer : public PlayerService
{
public:
    using PlayerService::PlayerService;
    using PlayerService::restoreQueueFromPersistence;
    using PlayerService::saveQueueForPersistence;

protected:
    void syncWebQueue() override {}
    Task<void> fetchSongMetadata(QString, MusicQueueMetadataOwner, bool) override { co_return; }
};

// Songs with the fields a real queue carries: artists, album, thumbnail;
// signed in, also a like status and feedback tokens.
inline QList<QueueEntry> realisticEntries(int count, bool signedIn = false)
{
    QList<QueueEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        Song song;
        song.id = song.videoId = QStringLiteral("video-%1-xxxxx").arg(i);
        song.title = QStringLiteral("A song title of ordinary length %1").arg(i);
        song.artists = {Artist{QStringLiteral("UC-artist-%1").arg(i % 97), QStringLiteral("Artist %1").arg(i % 97)}};
        song.album = Album{QStringLiteral("MPREb_%1").arg(i % 211), QStringLiteral("Album %1").arg(i % 211)};
        song.duration = 180 + i % 120;
        song.thumbnailURL = QUrl(QStringLiteral("https://lh3.googleusercontent.com/thumb-%1=w120-h120").arg(i));
        if (signedIn) {
            song.likeStatus = i % 7 == 0 ? LikeStatus::like : LikeStatus::indifferent;
            song.feedbackTokens =
                FeedbackTokens{QStringLiteral("add-token-%1").arg(i), QStringLiteral("rm-token-%1").arg(i)};
        }
        entries.append(QueueEntry::make(song));
    }
    return entries;
}

} // namespace tamro::bench
