#pragma once

// What a playlist page needs of the like store: the active account, the
// Liked Music request scopes and their reconciliation, a video's current
// status and the published rating batches. The app adapts the process-wide
// store; tests script it.

#include "services/likes/SongLikeStatusManager.h"

#include <QObject>

#include <cstdint>
#include <optional>

namespace tamro {

class PlaylistLikesPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString activeAccountID() const = 0;
    virtual std::uint64_t requestScopeGeneration() const = 0;
    // Every opened request is finished exactly once by its opener.
    virtual LikedMusicRequestSnapshot beginLikedMusicRequest() = 0;
    virtual void finishLikedMusicRequest(const LikedMusicRequestSnapshot &snapshot) = 0;
    // None when the snapshot's account or scope is no longer current.
    virtual std::optional<LikedMusicReconciliation> reconcileLikedMusicTracks(const QList<Song> &tracks,
                                                                              const LikedMusicRequestSnapshot &snapshot,
                                                                              bool deduplicating) = 0;
    virtual std::optional<LikeStatus> status(const QString &videoId, const QString &accountID) const = 0;
    virtual std::optional<LikeStatusEventBatch> lastLikeEventBatch() const = 0;

signals:
    void lastLikeEventBatchChanged();
};

} // namespace tamro
