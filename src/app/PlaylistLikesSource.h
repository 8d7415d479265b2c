/*
 * Passes each call straight to the like store it was built with and keeps no copy of the answers.
 * The snapshot handed out by beginLikedMusicRequest is what the later reconcile and finish calls
 * take back. In the other direction, the store's batch signal comes out as the port's own signal.
 */
#pragma once

// The playlist pages' view of the process-wide like store: its Liked Music
// request scopes and reconciliation under the pages' names, and its batches
// announced.

#include "playlist/PlaylistLikesPort.h"
#include "services/likes/SongLikeStatusManager.h"

namespace tamro {

class PlaylistLikesSource final : public PlaylistLikesPort
{
public:
    explicit PlaylistLikesSource(SongLikeStatusManager &manager, QObject *parent = nullptr)
        : PlaylistLikesPort(parent)
        , m(manager)
    {
        // Signal joined to signal, with no slot between; Qt drops the link when either object is
        // destroyed.
        connect(&manager, &SongLikeStatusManager::lastLikeEventBatchChanged, this,
                &PlaylistLikesPort::lastLikeEventBatchChanged);
    }

    QString activeAccountID() const override { return m.activeAccountID(); }
    std::uint64_t requestScopeGeneration() const override { return m.requestScopeGeneration(); }
    LikedMusicRequestSnapshot beginLikedMusicRequest() override { return m.beginLikedMusicRequest(); }
    void finishLikedMusicRequest(const LikedMusicRequestSnapshot &snapshot) override
    {
        m.finishLikedMusicRequest(snapshot);
    }
    // An empty optional from the store is passed on unchanged, so callers must handle it.
    std::optional<LikedMusicReconciliation> reconcileLikedMusicTracks(const QList<Song> &tracks,
                                                                      const LikedMusicRequestSnapshot &snapshot,
                                                                      bool deduplicating) override
    {
        return m.reconcileLikedMusicTracks(tracks, snapshot, deduplicating);
    }
    std::optional<LikeStatus> status(const QString &videoId, const QString &accountID) const override
    {
        return m.status(videoId, accountID);
    }
    std::optional<LikeStatusEventBatch> lastLikeEventBatch() const override { return m.lastLikeEventBatch(); }

private:
    // Not owned: the store must outlive this object.
    SongLikeStatusManager &m;
};

} // namespace tamro
