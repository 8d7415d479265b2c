/*
 * Ends playback, either for a plain stop or because the account behind the session changes. A stop
 * is a coroutine tied to an intent: it clears the state, waits for the web view, then clears again
 * if the intent still holds. The privacy boundary does its work without suspending and also drops
 * the queue, its history and account-bound state. The sign-out and startup methods decide whether
 * that boundary runs, the startup ones by the restored session's owner scope.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

namespace {

void logStopping()
{
    qCDebug(lcPlayer, "Stopping playback");
}

} // namespace

// Clears the stop flag on every way out of a stop, cancellation included.
struct StoppingPlaybackRelease
{
    PlayerService *player;
    ~StoppingPlaybackRelease() { player->setIsStoppingPlayback(false); }
};

// The short second pass of stop(), for values that may have been set again while it was suspended
// on the web view.
void PlayerService::resetStoppedPlaybackModel()
{
    setState(PlaybackState::Kind::idle);
    setShouldResumeAfterInterruption(false);
    setIsAwaitingPlaybackConfirmation(false);
    setIsExplicitPauseIntentActive(true);
    setCurrentTrack(std::nullopt);
    setActivePlaybackQueueEntryID(std::nullopt);
    setPendingPlayVideoId(std::nullopt);
    setProgress(0);
    setCurrentTimeMs(0);
    setDuration(0);
}

Task<void> PlayerService::stop(MusicPlaybackIntent intent, bool preservesQueueContext)
{
    if (!acceptsMusicPlaybackIntent(intent))
        co_return;
    if (!preservesQueueContext)
        cancelDeferredQueueWork();
    logStopping();
    // The flag stays up across the wait below, because the release object lives in the coroutine's
    // frame until the stop ends.
    setIsStoppingPlayback(true);
    const StoppingPlaybackRelease release{this};
    setShouldResumeAfterInterruption(false);
    setIsAwaitingPlaybackConfirmation(false);
    setIsExplicitPauseIntentActive(true);
    clearRestoredPlaybackSessionState();
    clearQueueNavigationRecovery();
    clearWebQueueInjectionState();
    // Raising the number means that one noted before the stop no longer equals the current one.
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();

    setState(PlaybackState::Kind::idle);
    setSongNearingEnd(false);
    setIsTamroInitiatedPlayback(false);
    setShouldSuppressAutoplayAfterQueueEnd(false);
    setCurrentEpisode(std::nullopt);
    setCurrentTrack(std::nullopt);
    setActivePlaybackQueueEntryID(std::nullopt);
    currentMusicPlaybackOccurrence.reset();
    m_lastClaimedWebMusicPlaybackOccurrence.reset();
    setPendingPlayVideoId(std::nullopt);
    setProgress(0);
    setCurrentTimeMs(0);
    setPlaybackStateVideoId(std::nullopt);
    setCurrentLyricsLineIndex(std::nullopt);
    setCurrentLyricsDisplayTimeMs(std::nullopt);
    setDuration(0);
    resetAdPlaybackState();

    co_await m_webView.cancelPendingPlayback();

    // Checked again because a newer intent may have begun during the wait; without this the reset
    // would wipe that intent's track and progress.
    if (acceptsMusicPlaybackIntent(intent))
        resetStoppedPlaybackModel();
}

Task<void> PlayerService::stopAndClearQueue(MusicPlaybackIntent intent)
{
    if (!acceptsMusicPlaybackIntent(intent))
        co_return;
    // Taken before the stop suspends, so the clearing step receives the queue as it stood when the
    // stop was asked for.
    const QueueState snapshot = makeQueueStateSnapshot();
    co_await stop(intent, false);
    if (acceptsMusicPlaybackIntent(intent))
        clearQueueEntriesAfterStop(intent, snapshot);
}

void PlayerService::clearPlaybackForPrivacyBoundary(bool persistEmptyQueue)
{
    setAccountSessionGeneration(accountSessionGeneration() + 1);
    if (m_songLikeStatusManager)
        m_songLikeStatusManager->invalidateSession(true, true);
    clearLibraryMutationStates();
    setConfirmedLibraryStateByKey({});

    // A new intent begins before the state is cleared. A stop() suspended at its wait still holds
    // the earlier one and tests it on resuming.
    beginMusicPlaybackIntent(std::nullopt, false);
    beginPlaybackRequest();

    // The request ID and the fetching flag are cleared before the waiters resume, so a waiter that
    // looks at them finds no fetch under way.
    setActiveMixContinuationRequestID(std::nullopt);
    setIsFetchingMoreMixSongs(false);
    resumeMixContinuationFetchWaiters();

    cancelDeferredQueueWork();
    clearRestoredPlaybackSessionState();
    clearQueueNavigationRecovery();
    clearWebQueueInjectionState();

    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();

    m_webView.tearDown();

    setState(PlaybackState::Kind::idle);
    setShouldResumeAfterInterruption(false);
    setIsAwaitingPlaybackConfirmation(false);
    setIsExplicitPauseIntentActive(true);
    setSongNearingEnd(false);
    setIsTamroInitiatedPlayback(false);
    setShouldSuppressAutoplayAfterQueueEnd(false);

    setCurrentEpisode(std::nullopt);
    setCurrentTrack(std::nullopt);
    setActivePlaybackQueueEntryID(std::nullopt);
    currentMusicPlaybackOccurrence.reset();
    m_lastClaimedWebMusicPlaybackOccurrence.reset();
    setPendingPlayVideoId(std::nullopt);

    setProgress(0);
    setCurrentTimeMs(0);
    setPlaybackStateVideoId(std::nullopt);
    setCurrentLyricsLineIndex(std::nullopt);
    setCurrentLyricsDisplayTimeMs(std::nullopt);
    setDuration(0);

    setShowMiniPlayer(false);
    setIsMiniPlayerVisible(false);
    setShowLyrics(false);
    setShowQueue(false);
    setShowVideo(false);
    setCurrentTrackHasVideo(false);

    setMixContinuationToken(std::nullopt);
    setMixContinuationRequiresAuth(false);
    // The order from before shuffling and the undo history describe the old queue, so they have to
    // go along with it.
    setQueueOrderBeforeShuffle(std::nullopt);
    clearQueueUndoRedoHistory();

    // The index moves to 0 before the queue is emptied, so an index such as 4 is not left pointing
    // into an empty list. When it is 0 already, the entry ID is synchronized directly.
    if (currentIndex() == 0)
        synchronizeCurrentQueueEntryID();
    else
        setCurrentIndex(0);
    setQueue(QList<Song>{});
    resetTrackStatus();
    // Every caller persists; without it the saved session is left for the caller.
    if (persistEmptyQueue)
        saveQueueForPersistence(std::nullopt, true);
}

// Clears whatever the restored scope says and does not wait for a restore, unlike the two startup
// methods.
void PlayerService::clearPlaybackForSignOut()
{
    setHasResolvedStartupPlaybackOwnership(true);
    qCInfo(lcPlayer, "Clearing playback state for sign-out");
    clearPlaybackForPrivacyBoundary(true);
}

void PlayerService::clearPlaybackForGuestStartup()
{
    // The decision reads the restored scope: it waits for a restore under way.
    if (deferUntilSessionRestored([this] { clearPlaybackForGuestStartup(); }))
        return;
    setHasResolvedStartupPlaybackOwnership(true);
    qCInfo(lcPlayer, "Clearing active playback state for guest startup");
    // Read before the boundary runs, since that clears the restored session state. A "guest" scope
    // keeps playback; another scope, or none, is cleared.
    if (restoredPlaybackSessionOwnerScope() == QStringLiteral("guest")) {
        qCInfo(lcPlayer, "Preserving restored guest-owned playback session");
        return;
    }
    clearSavedQueue();
    clearPlaybackForPrivacyBoundary(true);
}

void PlayerService::clearGuestPlaybackForAuthenticatedStartup()
{
    if (deferUntilSessionRestored([this] { clearGuestPlaybackForAuthenticatedStartup(); }))
        return;
    setHasResolvedStartupPlaybackOwnership(true);
    // The reverse of the guest startup test: an absent scope does not equal "guest", so a session
    // without a recorded owner is kept here but cleared there.
    if (restoredPlaybackSessionOwnerScope() != QStringLiteral("guest"))
        return;
    qCInfo(lcPlayer, "Clearing guest-owned playback state for authenticated startup");
    clearSavedQueue();
    clearPlaybackForPrivacyBoundary(true);
}

} // namespace tamro
