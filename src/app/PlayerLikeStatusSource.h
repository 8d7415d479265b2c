#pragma once

// The player's rating source over the process-wide like store: the store's
// own calls under the player's names, and its cache moves passed on.

#include "services/likes/SongLikeStatusManager.h"
#include "services/player/PlayerService.h"

#include <QObject>
#include <QPointer>

namespace tamro {

class PlayerLikeStatusSource final : public QObject, public SongLikeStatusSource
{
public:
    PlayerLikeStatusSource(SongLikeStatusManager &manager, PlayerService &player)
        : m(manager)
    {
        QPointer<PlayerService> target(&player);
        connect(&manager, &SongLikeStatusManager::cacheGenerationChanged, this, [target] {
            if (target)
                target->likeStatusCacheDidChange();
        });
    }

    quint64 cacheGeneration() const override { return m.cacheGeneration(); }
    QString activeAccountID() const override { return m.activeAccountID(); }
    std::optional<LikeStatus> cachedStatus(const QString &videoId, const QString &accountID) const override
    {
        return m.status(videoId, accountID);
    }
    // Restored under the account active at launch, which is the store's scope then.
    void setRestoredStatus(LikeStatus status, const QString &videoId) override { m.setStatus(status, videoId); }
    void invalidateSession(bool clearsActiveCache, bool publishesRollbackEvents) override
    {
        m.invalidateSession(clearsActiveCache, publishesRollbackEvents);
    }
    bool setStatus(LikeStatus status, const QString &videoId) override { return m.setStatus(status, videoId); }
    quint64 ratingRevision(const QString &videoId, const QString &accountID) const override
    {
        return m.ratingRevision(videoId, accountID);
    }
    TaskHandle<LikeStatus> enqueueRating(const Song &song, LikeStatus status, const QString &accountID,
                                         YTMusicClientProtocol *client,
                                         std::optional<LikeStatus> visibleBaseline) override
    {
        return m.enqueueRating(song, status, accountID, client, visibleBaseline);
    }

private:
    SongLikeStatusManager &m;
};

} // namespace tamro
