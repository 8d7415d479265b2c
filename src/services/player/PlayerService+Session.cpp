#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <cmath>

namespace tamro {

namespace {

void logUnbuilt(const char *member)
{
    qCDebug(lcPlayer, "%s is not built yet", member);
}

} // namespace

void PlayerService::resetTrackStatus()
{
    setCurrentTrackLikeStatus(LikeStatus::indifferent);
    currentTrackWebViewLikeStatusEvidence.reset();
    setCurrentTrackInLibrary(false);
    setCurrentTrackFeedbackTokens(std::nullopt);
}

QString PlayerService::savedPlaybackSessionKey() const
{
    return QStringLiteral("tamro.saved.playbackSession") + queuePersistenceKeySuffix;
}

void PlayerService::clearSavedQueue()
{
    if (queuePersistenceDefaults)
        queuePersistenceDefaults->remove(savedPlaybackSessionKey());
    qCInfo(lcPlayer, "Cleared saved queue");
}

void PlayerService::observeNowPlayingLikeStatus()
{
    // The connections die with the service, so a late change never reaches it.
    connect(this, &PlayerService::currentTrackChanged, this, &PlayerService::scheduleLikeStatusRefresh);
    connect(this, &PlayerService::songLikeStatusManagerChanged, this, &PlayerService::scheduleLikeStatusRefresh);
}

void PlayerService::likeStatusCacheDidChange()
{
    scheduleLikeStatusRefresh();
}

void PlayerService::scheduleLikeStatusRefresh()
{
    if (m_likeStatusRefreshScheduled)
        return;
    m_likeStatusRefreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_likeStatusRefreshScheduled = false;
            refreshCurrentTrackLikeStatusFromCache();
        },
        Qt::QueuedConnection);
}

void PlayerService::refreshCurrentTrackLikeStatusFromCache()
{
    if (!currentTrack() || !m_songLikeStatusManager)
        return;
    if (const auto status =
            m_songLikeStatusManager->cachedStatus(currentTrack()->videoId, m_songLikeStatusManager->activeAccountID()))
        setCurrentTrackLikeStatus(*status);
}

void PlayerService::saveQueueForPersistence(std::optional<QString>, bool)
{
    logUnbuilt("saveQueueForPersistence()");
}

bool PlayerService::restoreQueueFromPersistence()
{
    logUnbuilt("restoreQueueFromPersistence()");
    return false;
}

Task<void> PlayerService::fetchSongMetadata(QString, MusicQueueMetadataOwner, bool)
{
    logUnbuilt("fetchSongMetadata()");
    co_return;
}

Task<bool> PlayerService::retargetRestoredPlaybackSeekIfNeeded(double, MusicPlaybackIntent)
{
    logUnbuilt("retargetRestoredPlaybackSeekIfNeeded()");
    co_return false;
}

} // namespace tamro

namespace tamro {

void PlayerService::clearLibraryMutationStates()
{
    qCDebug(lcPlayer, "clearLibraryMutationStates() is not built yet");
}

} // namespace tamro

namespace tamro {

void PlayerService::reloadCurrentTrackForAuthDataStoreChange(bool)
{
    logUnbuilt("reloadCurrentTrackForAuthDataStoreChange()");
}

void PlayerService::reloadCurrentTrackForIdentitySwitch(bool)
{
    logUnbuilt("reloadCurrentTrackForIdentitySwitch()");
}

void PlayerService::likeCurrentTrack()
{
    logUnbuilt("likeCurrentTrack()");
}

} // namespace tamro
