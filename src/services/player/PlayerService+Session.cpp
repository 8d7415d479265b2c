#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <cmath>

namespace tamro {

namespace {

void logUnbuilt(const char *member)
{
    qCDebug(lcPlayer, "%s is not built yet", member);
}

qint64 millisecondsOf(double seconds)
{
    const double ms = seconds * 1000.0;
    if (!std::isfinite(ms))
        return 0;
    return qint64(std::clamp(ms, -9.2e18, 9.2e18));
}

} // namespace

void PlayerService::clearRestoredPlaybackSessionState()
{
    setRestoredPlaybackSessionGeneration(restoredPlaybackSessionGeneration() + 1);
    setPendingRestoredSeek(std::nullopt);
    setIsPendingRestoredLoadDeferred(false);
    setShouldForcePendingRestoredLoad(false);
    setIsRestoringPlaybackSession(false);
    setShouldAutoResumeAfterRestoredLoad(false);
    setIsRestoringExplicitTransportSeek(false);
    setShouldFinishRestoredSeekAtEnd(false);
    setIsAwaitingWebRestoredTrack(false);
}

void PlayerService::resetTrackStatus()
{
    setCurrentTrackLikeStatus(LikeStatus::indifferent);
    currentTrackWebViewLikeStatusEvidence.reset();
    setCurrentTrackInLibrary(false);
    setCurrentTrackFeedbackTokens(std::nullopt);
}

void PlayerService::resetAdPlaybackState()
{
    setIsShowingAd(false);
    setLastNonAdContentProgress(0);
    setLastNonAdContentVideoId(std::nullopt);
}

double PlayerService::beginPlaybackClockRestoration(const MusicPlaybackRestoreClock &clock,
                                                    std::optional<double> songDuration, bool startsPaused)
{
    double duration = 0;
    if (clock.duration > 0)
        duration = clock.duration;
    else if (clock.usesSongDurationFallback && songDuration && std::isfinite(*songDuration) && *songDuration > 0)
        duration = *songDuration;
    double target = std::isfinite(clock.progress) ? std::max(clock.progress, 0.0) : 0.0;
    if (duration > 0)
        target = std::min(target, duration);

    clearRestoredPlaybackSessionState();
    setIsRestoringExplicitTransportSeek(clock.isExplicitTransportSeek);
    setShouldFinishRestoredSeekAtEnd(clock.isExplicitTransportSeek);
    setProgress(target);
    setCurrentTimeMs(millisecondsOf(target));
    setDuration(duration);
    setPendingRestoredSeek(target);
    setIsRestoringPlaybackSession(true);
    setShouldAutoResumeAfterRestoredLoad(!startsPaused);
    setShouldResumeAfterInterruption(!startsPaused);
    setIsAwaitingPlaybackConfirmation(!startsPaused);
    setIsExplicitPauseIntentActive(startsPaused);
    setState(startsPaused ? PlaybackState::Kind::paused : PlaybackState::Kind::loading);
    return target;
}

void PlayerService::beginRestoredPlaybackLoad(bool autoResumeAfterSeek)
{
    setIsPendingRestoredLoadDeferred(false);
    setIsRestoringPlaybackSession(true);
    setShouldAutoResumeAfterRestoredLoad(autoResumeAfterSeek);
    if (autoResumeAfterSeek)
        setState(PlaybackState::Kind::loading);
}

bool PlayerService::shouldAutoplayPlaybackDocument() const
{
    if (isRestoringPlaybackSession() || isPendingRestoredLoadDeferred())
        return false;
    return shouldResumeAfterInterruption();
}

bool PlayerService::shouldLoadPendingVideoBeforePlayback() const
{
    if (!pendingPlayVideoId())
        return false;
    if (shouldForcePendingRestoredLoad())
        return true;
    const std::optional<QString> pageVideo = currentWebPlaybackVideoId ? currentWebPlaybackVideoId() : std::nullopt;
    return !pageVideo || *pageVideo != *pendingPlayVideoId();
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
