/*
 * Carries out resume, pause, play/pause and seek, each tied to an intent so that a command
 * overtaken by a newer one does nothing. The overloads without an intent begin one and pass it on.
 * The branches depend on shared player flags that tell whether a restored session is loading or
 * deferred and whether a video id is still pending, which decides between loading a page,
 * scripting the web view and sending a player command. A seek that lands at the end leaves the
 * transport path and is handled as the end of the track.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

namespace {

bool isStale(const PlayerService &player, const MusicPlaybackIntent &intent)
{
    return !player.acceptsMusicPlaybackIntent(intent);
}

void logTransport(const char *message)
{
    qCDebug(lcPlayer, "%s", message);
}

void logSeek(double target)
{
    qCDebug(lcPlayer, "Seeking to %f", target);
}

// The last half second of a known duration counts as the end.
constexpr double kEndZone = 0.5;

} // namespace

Task<void> PlayerService::resume()
{
    co_await resume(beginMusicPlaybackIntent(std::nullopt, false));
}

Task<void> PlayerService::pause()
{
    co_await pause(beginMusicPlaybackIntent(std::nullopt, false));
}

Task<void> PlayerService::playPause()
{
    co_await playPause(beginMusicPlaybackIntent(std::nullopt, false));
}

Task<void> PlayerService::seek(double time)
{
    co_await seek(time, beginMusicPlaybackIntent(std::nullopt, false));
}

// Sets the play flags first, then takes one of three routes: a deferred restored load, a plain
// play command when no id is pending, or a load or play of the pending video.
Task<void> PlayerService::resume(MusicPlaybackIntent intent)
{
    if (isStale(*this, intent))
        co_return;
    // A pending hand-off may take care of the resume by itself, in which case the flags below stay
    // untouched.
    if (co_await resolvePendingNativeQueueAdvanceForResume(intent))
        co_return;
    logTransport("Resuming playback");

    setIsStoppingPlayback(false);
    setShouldResumeAfterInterruption(true);
    setIsAwaitingPlaybackConfirmation(true);
    setIsExplicitPauseIntentActive(false);

    if (currentTrack() || pendingPlayVideoId()) {
        // When a replay begins, the position, near-end, end-of-queue and ad state left by the
        // previous run are reset, so they do not carry over into the new one.
        if (beginNativeMusicPlaybackReplayIfNeeded()) {
            setState(PlaybackState::Kind::loading);
            setProgress(0);
            setCurrentTimeMs(0);
            setSongNearingEnd(false);
            setShouldSuppressAutoplayAfterQueueEnd(false);
            resetAdPlaybackState();
        }
    }

    m_webView.setAutoplayBlocked(false);

    if (isPendingRestoredLoadDeferred()) {
        if (pendingPlayVideoId() && shouldLoadPendingVideoBeforePlayback()) {
            // Read before beginRestoredPlaybackLoad and the calls after it, so the load strategy
            // reflects the flag as it stood on entry.
            const bool forced = shouldForcePendingRestoredLoad();
            beginRestoredPlaybackLoad(true);
            setShowMiniPlayer(false);
            setState(PlaybackState::Kind::loading);
            setIsTamroInitiatedPlayback(true);
            // The force flag is cleared only once a load has been issued. Without a web view it
            // stays set for a later attempt.
            if (m_webView.hasWebView()) {
                m_webView.loadVideo(*pendingPlayVideoId(), forced ? VideoLoadStrategy::forceFullPageWhenSameVideoId
                                                                  : VideoLoadStrategy::standard);
                setShouldForcePendingRestoredLoad(false);
            }
            co_return;
        }
        // No load is needed here, but the restored position is, so the seek is sent before play on
        // both routes to avoid starting from the wrong place.
        if (const std::optional<double> seekTarget = pendingRestoredSeek()) {
            beginRestoredPlaybackLoad(true);
            setShowMiniPlayer(false);
            setState(PlaybackState::Kind::loading);
            setIsTamroInitiatedPlayback(true);
            if (m_webView.hasWebView()) {
                m_webView.evaluateScript(seekScript(*seekTarget));
                m_webView.play();
            } else {
                const QString seekCommand =
                    QStringLiteral("seekTo(") + formatSeconds(*seekTarget) + QStringLiteral(", true)");
                co_await evaluatePlayerCommand(seekCommand);
                co_await evaluatePlayerCommand(QStringLiteral("play"));
            }
            co_return;
        }
        clearRestoredPlaybackSessionState();
        setShowMiniPlayer(false);
        setState(PlaybackState::Kind::loading);
        setIsTamroInitiatedPlayback(true);
        if (m_webView.hasWebView())
            m_webView.play();
        else
            co_await evaluatePlayerCommand(QStringLiteral("play"));
        co_return;
    }

    if (!pendingPlayVideoId()) {
        clearRestoredPlaybackSessionState();
        co_await evaluatePlayerCommand(QStringLiteral("play"));
        co_return;
    }

    // Sampled before the restore state is cleared below, so that clearing cannot alter the
    // decision.
    const bool shouldLoad = shouldLoadPendingVideoBeforePlayback();
    if (isRestoringPlaybackSession()) {
        // During a restore, play is recorded as a wish for when the load finishes. If no load is
        // needed now, only a ready advertisement is resumed.
        setShouldAutoResumeAfterRestoredLoad(true);
        setState(PlaybackState::Kind::loading);
        if (!shouldLoad) {
            m_webView.resumeReadyAdvertisementIfPresent();
            co_return;
        }
    } else {
        clearRestoredPlaybackSessionState();
        if (!shouldLoad) {
            if (pendingPlayVideoId())
                m_webView.play();
            else
                co_await evaluatePlayerCommand(QStringLiteral("play"));
            co_return;
        }
    }
    setShowMiniPlayer(false);
    setState(PlaybackState::Kind::loading);
    if (m_webView.hasWebView()) {
        m_webView.loadVideo(*pendingPlayVideoId(), shouldForcePendingRestoredLoad()
                                                       ? VideoLoadStrategy::forceFullPageWhenSameVideoId
                                                       : VideoLoadStrategy::standard);
        setShouldForcePendingRestoredLoad(false);
    }
}

// Records the pause in the flags before contacting the page. The explicit pause flag set here
// makes handleTrackEnded swallow a track end that arrives without its own startsPaused value.
Task<void> PlayerService::pause(MusicPlaybackIntent intent)
{
    if (isStale(*this, intent))
        co_return;
    logTransport("Pausing playback");
    clearQueueNavigationRecovery();
    setShouldResumeAfterInterruption(false);
    setIsAwaitingPlaybackConfirmation(false);
    setIsExplicitPauseIntentActive(true);

    // The restored load has not started, so there is no playback to stop and only the visible
    // state changes.
    if (isPendingRestoredLoadDeferred()) {
        setState(PlaybackState::Kind::paused);
        co_return;
    }
    if (isRestoringPlaybackSession()) {
        // Pausing in the middle of a restore turns it back into a deferred load. The force flag
        // makes the next resume request a full page load even for the same video id.
        setIsPendingRestoredLoadDeferred(true);
        setShouldAutoResumeAfterRestoredLoad(false);
        setShouldForcePendingRestoredLoad(true);
        setState(PlaybackState::Kind::paused);
    } else {
        clearRestoredPlaybackSessionState();
        const PlaybackState::Kind kind = state().kind();
        // An ended state is kept, so a pause after the last song does not turn it into paused.
        if (kind != PlaybackState::Kind::paused && kind != PlaybackState::Kind::ended)
            setState(PlaybackState::Kind::paused);
    }

    if (!pendingPlayVideoId())
        co_await evaluatePlayerCommand(QStringLiteral("pause"));
    else
        evaluatePauseScriptIfPageExists();
}

// Works out the direction from the recorded intent rather than from the state alone, because
// during loads and restores the state does not yet show what the user asked for. The same intent
// is then passed on to pause or resume.
Task<void> PlayerService::playPause(MusicPlaybackIntent intent)
{
    if (isStale(*this, intent))
        co_return;
    logTransport("Toggle play/pause");

    bool shouldPause;
    if (isRestoringPlaybackSession()) {
        shouldPause = shouldAutoResumeAfterRestoredLoad();
    } else if (isPendingRestoredLoadDeferred() || pendingRestoredSeek()) {
        shouldPause = false;
    } else if (pendingPlayVideoId() && shouldLoadPendingVideoBeforePlayback()) {
        shouldPause = shouldResumeAfterInterruption();
    } else {
        clearRestoredPlaybackSessionState();
        // A paused state counts as paused only if no playback is awaiting confirmation. Otherwise
        // a second toggle soon after a resume would resume again instead of pausing.
        if (state().kind() == PlaybackState::Kind::paused && !isAwaitingPlaybackConfirmation())
            shouldPause = false;
        else
            shouldPause = shouldResumeAfterInterruption() || isAwaitingPlaybackConfirmation();
    }
    if (shouldPause)
        co_await pause(intent);
    else
        co_await resume(intent);
}

// Clamps the target and then handles, in order, a pending hand-off, a restored session, the end
// zone and an ordinary seek. Seeks are ignored while an ad is showing.
Task<void> PlayerService::seek(double time, MusicPlaybackIntent intent)
{
    if (isShowingAd() || isStale(*this, intent))
        co_return;
    // A NaN fails the comparison and becomes 0, so it never reaches a script.
    double target = time > 0 ? time : 0.0;
    // With a duration of 200, a target of 250 or infinity becomes 200. With an unknown duration
    // there is no upper limit, so infinity survives to the check below and is dropped.
    if (duration() > 0)
        target = std::min(target, duration());
    if (!std::isfinite(target))
        co_return;

    if (pendingNativeQueueAdvance()) {
        // For a 200 second track, 199.5 and beyond count as the end, so the hand-off is resolved
        // as finished instead of being re-anchored to its source.
        if (duration() > 0 && target >= duration() - kEndZone) {
            co_await resolvePendingNativeQueueAdvanceForExplicitTerminal(
                intent, QStringLiteral("manual seek reached end during native handoff"));
            co_return;
        }
        const MusicPlaybackRestoreClock clock{target, duration(), true, true};
        if (co_await reanchorPendingNativeQueueAdvanceSource(intent, isExplicitPauseIntentActive(), clock,
                                                             QStringLiteral("backward seek")))
            co_return;
    }

    logSeek(target);
    if (co_await retargetRestoredPlaybackSeekIfNeeded(target, intent))
        co_return;
    // Checked again because an ad may have started while the retargeting was awaited.
    if (isShowingAd())
        co_return;
    if (duration() > 0 && target >= duration() - kEndZone) {
        co_await handleManualSeekToEnd(intent, std::nullopt);
        co_return;
    }
    clearRestoredPlaybackSessionState();
    if (!pendingPlayVideoId()) {
        const QString seekCommand = QStringLiteral("seekTo(") + formatSeconds(target) + QStringLiteral(", true)");
        co_await evaluatePlayerCommand(seekCommand);
        co_return;
    }
    if (m_webView.hasWebView())
        m_webView.evaluateScript(seekScript(target));
    setProgress(target);
}

} // namespace tamro

namespace tamro {

namespace {

// Someone else has taken over playback since the native advance began.
bool manualSeekTakenOver(const PlayerService &player, const MusicPlaybackIntent &intent, qint64 contextGeneration,
                         qint64 navigationGeneration)
{
    // The generations are compared as well as the intent, since the context or navigation can
    // change while the intent is still accepted.
    return isCancelled() || !player.acceptsMusicPlaybackIntent(intent)
        || player.playbackContextGeneration() != contextGeneration
        || player.playbackNavigationGeneration() != navigationGeneration;
}

void logManualSeekToEnd()
{
    qCInfo(lcPlayer, "Manual seek reached end of track; routing through track-ended path");
}

} // namespace

// Tells whether the page has to be moved to the end and paused because nothing will follow. With
// an empty queue and repeat one, a current or pending song will be replayed, so the page is left
// alone.
bool PlayerService::shouldSynchronizeWebViewForTerminalManualSeekToEnd() const
{
    if (!m_queueStorage.isEmpty())
        return !canAdvanceNativeQueueAfterTrackEnd();
    if (repeatMode() != RepeatMode::one)
        return true;
    if (currentTrack())
        return false;
    return !pendingPlayVideoId();
}

// Treats a seek into the end zone as a finished track. If the queue can advance and repeat one is
// off, it navigates here directly; other cases go through handleTrackEnded.
Task<void> PlayerService::handleManualSeekToEnd(MusicPlaybackIntent intent, std::optional<bool> startsPausedArgument)
{
    if (!acceptsMusicPlaybackIntent(intent))
        co_return;
    const bool startsPaused = startsPausedArgument.value_or(isExplicitPauseIntentActive());
    logManualSeekToEnd();
    clearRestoredPlaybackSessionState();
    setProgress(duration());

    if (!m_queueStorage.isEmpty() && repeatMode() != RepeatMode::one && canAdvanceNativeQueueAfterTrackEnd()) {
        // This route bypasses handleTrackEnded, so it claims the occurrence itself. A later ended
        // event for the same occurrence then fails its claim and cannot advance a second time.
        if (!claimTerminalMusicPlaybackOccurrence(currentMusicPlaybackOccurrence))
            co_return;
        if (m_webView.hasWebView())
            m_webView.evaluateScript(PlayerWebView::seekAndPauseScript(duration()));
        clearWebQueueInjectionState();
        // The generation is raised along with dropping the advance, so work that remembers the old
        // number can tell that it is out of date.
        setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
        setPendingNativeQueueAdvance(std::nullopt);
        clearNativeQueueMaintenance();

        const qint64 contextGeneration = playbackContextGeneration();
        const qint64 navigationGeneration = playbackNavigationGeneration();
        const std::optional<QUuid> rememberedEntry = currentQueueEntryID();

        if (co_await performNextNavigation(intent, false, startsPaused))
            co_return;
        if (manualSeekTakenOver(*this, intent, contextGeneration, navigationGeneration))
            co_return;

        std::optional<int> target;
        if (acceptsMusicPlaybackIntent(intent) && !m_queueStorage.isEmpty()) {
            const int count = int(m_queueStorage.size());
            // Looks the entry up by id, as its row may have changed during navigation. With four
            // entries, row 1 leads to 2, and row 3 leads to 0 under repeat all or to no target
            // otherwise.
            const std::optional<int> found = rememberedEntry ? queueIndexOfEntry(*rememberedEntry) : std::nullopt;
            if (found) {
                if (*found < count - 1)
                    target = *found + 1;
                else if (repeatMode() == RepeatMode::all)
                    target = 0;
            } else {
                target = currentIndex() >= 0 && currentIndex() < count ? currentIndex() : 0;
            }
        }
        if (target) {
            pushForwardSkipStackIfLeavingIndex(*target);
            if (co_await loadQueueSongForNavigation(*target, std::nullopt, startsPaused, std::nullopt, intent, true))
                co_return;
        }
        if (manualSeekTakenOver(*this, intent, contextGeneration, navigationGeneration))
            co_return;
        co_await finishPlaybackAfterFailedQueueAdvance(
            QStringLiteral("manual seek continuation produced no next queue entry"));
        co_return;
    }

    if (shouldSynchronizeWebViewForTerminalManualSeekToEnd() && m_webView.hasWebView())
        m_webView.evaluateScript(PlayerWebView::seekAndPauseScript(duration()));
    // Computed apart: GCC 12 mishandles conditional temporaries inside co_await.
    std::optional<QString> endedVideoId;
    if (currentTrack())
        endedVideoId = currentTrack()->videoId;
    // The explicit startsPaused keeps an active pause from swallowing this end. The empty
    // occurrence and intent make the handler use the current ones.
    co_await handleTrackEnded(endedVideoId, std::nullopt, std::nullopt, startsPaused, false, {});
}

} // namespace tamro
