/*
 * Carries a saved or interrupted playback into a new page load by keeping track, position and
 * pause intention as pending state until the page's reports agree with it. A deferred restore
 * stays paused and merely remembers its seek; an active one steers the page towards the target.
 * Reports enter through updatePlaybackState and branch in applyPlaybackStateObservation. Ending a
 * restore goes through clearRestoredPlaybackSessionState, which also raises the generation number
 * by which delayed tasks recognise that they are stale. Switches of account or data store use the
 * same pending state to reload the current track.
 */
#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "services/player/PlayerService.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QScopeGuard>

#include <QPointer>

namespace tamro {

namespace {

// These margins are in seconds. With a target of 60, a report of 61.2 has arrived and one of 62
// has not.
constexpr double settledDistance = 1.5;
// In a song of 200 seconds, an explicit seek to 199.5 or later counts as a seek to the end.
constexpr double terminalSeekMargin = 0.5;
constexpr double nearingEndMargin = 2.0;

// Without a known duration only the lower bound can be applied. With a duration of 200, a target
// of 250 becomes 200.
double clampedRestoredTarget(double target, double duration)
{
    if (duration > 0)
        return target <= 0 ? 0.0 : std::min(target, duration);
    return std::max(target, 0.0);
}

// A known video type outranks the hasVideo flag, and if both are missing the song counts as having
// no video.
bool songHasVideo(const Song &song)
{
    if (song.musicVideoType)
        return *song.musicVideoType == MusicVideoType::omv;
    return song.hasVideo.value_or(false);
}

// Converting a double outside the range of qint64 is undefined, so the value is clamped just below
// the limit of about 9.22e18. NaN and infinity become 0.
qint64 millisecondsOf(double seconds)
{
    const double ms = seconds * 1000.0;
    if (!std::isfinite(ms))
        return 0;
    return qint64(std::clamp(ms, -9.2e18, 9.2e18));
}

} // namespace

// Raising the generation makes delayed tasks that captured the old number give up. Code that
// starts a restore must call this before setting its own restore fields, since it resets them.
// Progress, duration and the explicit pause intent are left alone.
void PlayerService::clearRestoredPlaybackSessionState()
{
    // The pause-against-autoplay marker survives: only a new restore resets it.
    setPendingRestoredSeek(std::nullopt);
    setIsPendingRestoredLoadDeferred(false);
    setShouldForcePendingRestoredLoad(false);
    setIsRestoringExplicitTransportSeek(false);
    setShouldFinishRestoredSeekAtEnd(false);
    setRestoredPlaybackSessionGeneration(restoredPlaybackSessionGeneration() + 1);
    setIsRestoringPlaybackSession(false);
    setShouldAutoResumeAfterRestoredLoad(false);
    setIsAwaitingWebRestoredTrack(false);
}

void PlayerService::resetAdPlaybackState()
{
    setIsShowingAd(false);
    setLastNonAdContentProgress(0);
    setLastNonAdContentVideoId(std::nullopt);
}

// Sets up an active restore and returns the clamped start position. The clock's own duration comes
// first; the song's is used only if the clock permits it. With progress 250, no clock duration and
// a permitted song duration of 200, both duration and target become 200.
double PlayerService::beginPlaybackClockRestoration(const MusicPlaybackRestoreClock &clock,
                                                    std::optional<double> songDuration, bool startsPaused)
{
    double duration = 0;
    if (clock.duration > 0)
        duration = clock.duration;
    else if (clock.usesSongDurationFallback && songDuration && std::isfinite(*songDuration) && *songDuration > 0)
        duration = *songDuration;
    // Progress that is NaN or infinite starts from 0 instead of spreading into the pending seek.
    double target = std::isfinite(clock.progress) ? std::max(clock.progress, 0.0) : 0.0;
    if (duration > 0)
        target = std::min(target, duration);

    clearRestoredPlaybackSessionState();
    setIsRestoringExplicitTransportSeek(clock.isExplicitTransportSeek);
    setShouldFinishRestoredSeekAtEnd(clock.isExplicitTransportSeek);
    setProgress(target);
    setCurrentTimeMs(millisecondsOf(target));
    setDuration(duration);
    if (currentTrack() && std::isfinite(duration) && duration > 0)
        setDurationObservation(DurationObservation{currentTrack()->videoId, duration});
    driveNowPlayingTracklistProvider();
    setPendingRestoredSeek(target);
    setIsRestoringPlaybackSession(true);
    // A paused start also records an explicit pause intent. That intent outlasts the restore, so
    // applyObservedPlaybackState will pause a page that later starts by itself.
    setShouldAutoResumeAfterRestoredLoad(!startsPaused);
    setShouldResumeAfterInterruption(!startsPaused);
    setIsAwaitingPlaybackConfirmation(!startsPaused);
    setIsExplicitPauseIntentActive(startsPaused);
    setState(startsPaused ? PlaybackState::Kind::paused : PlaybackState::Kind::loading);
    return target;
}

// Turns a deferred restore into an active one. The pending seek is kept for
// reconcilePendingRestoredSeek, and without auto-resume the visible state stays as it is.
void PlayerService::beginRestoredPlaybackLoad(bool autoResumeAfterSeek)
{
    setIsPendingRestoredLoadDeferred(false);
    setIsRestoringPlaybackSession(true);
    setShouldAutoResumeAfterRestoredLoad(autoResumeAfterSeek);
    if (autoResumeAfterSeek)
        setState(PlaybackState::Kind::loading);
}

// During a restore the page must not start on its own, or it would play from the wrong position.
// The reconcile methods issue play once the restore permits it.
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
    // A forced load applies even if the page already shows the pending video, which the id
    // comparison below would take as nothing to do.
    if (shouldForcePendingRestoredLoad())
        return true;
    const std::optional<QString> pageVideo = currentWebPlaybackVideoId ? currentWebPlaybackVideoId() : std::nullopt;
    return !pageVideo || *pageVideo != *pendingPlayVideoId();
}

// The seek is given out only for the video it belongs to and only while a restore is active or
// deferred, so another video cannot start at this position.
std::optional<double> PlayerService::pendingRestoredSeekForWebRecovery(const QString &videoId) const
{
    if (!pendingPlayVideoId() || *pendingPlayVideoId() != videoId)
        return std::nullopt;
    if (!isRestoringPlaybackSession() && !isPendingRestoredLoadDeferred())
        return std::nullopt;
    return pendingRestoredSeek();
}

// Turns a failed navigation into a paused, deferred restore that a later play can pick up. A seek
// that is already pending is kept in preference to the current progress.
void PlayerService::deferRestoredPlaybackAfterNavigationFailure()
{
    if (!pendingPlayVideoId())
        setPendingPlayVideoId(currentTrack() ? std::optional<QString>(currentTrack()->videoId) : std::nullopt);
    if (!pendingRestoredSeek() && state().kind() != PlaybackState::Kind::ended) {
        // During an ad the reported position is the ad's; keep where the content itself had got to.
        double position = progress();
        // If an ad stands at 12 seconds and the content had reached 95, 95 is kept. If the
        // remembered position belongs to another video, the result is 0 and no seek is stored.
        if (isShowingAd() && pendingPlayVideoId())
            position = lastNonAdContentVideoId() == pendingPlayVideoId() ? lastNonAdContentProgress() : 0.0;
        if (position > 0)
            setPendingRestoredSeek(position);
    }
    setIsRestoringPlaybackSession(false);
    setIsPendingRestoredLoadDeferred(true);
    setShouldForcePendingRestoredLoad(true);
    setShouldAutoResumeAfterRestoredLoad(false);
    setShouldResumeAfterInterruption(false);
    // An ended song keeps its ended state instead of turning into a paused one.
    if (state().kind() != PlaybackState::Kind::paused && state().kind() != PlaybackState::Kind::ended)
        setState(PlaybackState::Kind::paused);
}

// Keeps ad progress apart from content progress. A report without an ad but also without authority
// changes nothing, so an ad in progress is not taken as finished on weak evidence.
void PlayerService::updateAdPlaybackState(bool showingAd, double observedProgress,
                                          const std::optional<QString> &observedVideoId, bool isAuthoritativeContent,
                                          Instant now)
{
    if (showingAd) {
        setIsShowingAd(true);
        if (std::isfinite(observedProgress) && observedProgress >= 0) {
            // The first position of an ad, or one that stands still, does not count as movement.
            if (lastAdPlaybackProgress() && observedProgress > *lastAdPlaybackProgress())
                setLastAdPlaybackProgressAt(now);
            // Stored even when the value falls, so that a following ad is measured from its own
            // start: after 14, a report of 0.5 is no movement, but 1.5 after that is.
            setLastAdPlaybackProgress(observedProgress);
        }
        return;
    }
    if (!isAuthoritativeContent)
        return;
    setIsShowingAd(false);
    if (!observedVideoId)
        return;
    const QString videoId = observedVideoId->trimmed();
    if (videoId.isEmpty())
        return;
    // Position and video id are stored as a pair; deferRestoredPlaybackAfterNavigationFailure uses
    // the position only if the id still fits.
    setLastNonAdContentProgress(observedProgress);
    setLastNonAdContentVideoId(videoId);
}

// The sequence number and the reported id are recorded even for a report that is then ignored as
// stale. Progress, duration and state change only after the id has matched the current target.
void PlayerService::updatePlaybackState(bool isPlaying, double observedProgress, double observedDuration,
                                        const std::optional<QString> &observedVideoId)
{
    setPlaybackStateObservationSequence(playbackStateObservationSequence() + 1);
    storePlaybackStateVideoId(normalizedPlaybackVideoId(observedVideoId));
    if (!observedPlaybackMatchesCurrentTarget(observedVideoId)) {
        qCDebug(lcPlayer, "Ignoring playback state for stale video %s",
                qUtf8Printable(observedVideoId.value_or(QStringLiteral("unknown"))));
        return;
    }
    applyPlaybackStateObservation(isPlaying, observedProgress, observedDuration);
    // The duration is filed under the reported id, and zero or non-finite values do not replace an
    // earlier observation.
    if (playbackStateVideoId() && std::isfinite(observedDuration) && observedDuration > 0)
        setDurationObservation(DurationObservation{*playbackStateVideoId(), observedDuration});
    driveNowPlayingTracklistProvider();
}

// Assumes the report is about the current track, or the pending video if there is none. It can
// still be rejected, for example when a pending native advance expects another id.
void PlayerService::updatePlaybackState(bool isPlaying, double observedProgress, double observedDuration)
{
    updatePlaybackState(isPlaying, observedProgress, observedDuration,
                        currentTrack() ? std::optional<QString>(currentTrack()->videoId) : pendingPlayVideoId());
}

// A play signal counts only if playback is meant to resume, so a page that starts by itself does
// not turn a paused state into playing. A pause signal needs no such permission.
void PlayerService::updatePlaybackTransportState(bool isPlaying)
{
    using Kind = PlaybackState::Kind;
    const Kind kind = state().kind();
    if (isPlaying) {
        if (shouldResumeAfterInterruption() || (isRestoringPlaybackSession() && shouldAutoResumeAfterRestoredLoad())) {
            if (kind == Kind::loading || kind == Kind::paused || kind == Kind::buffering)
                setState(Kind::playing);
        }
        return;
    }
    setIsAwaitingPlaybackConfirmation(false);
    if (kind == Kind::loading || kind == Kind::playing || kind == Kind::buffering)
        setState(Kind::paused);
}

void PlayerService::applyPlaybackStateObservation(bool isPlaying, double observedProgress, double observedDuration)
{
    // Read before anything below overwrites it, since detecting the end of the song needs the
    // position before this report.
    const double previous = progress();
    // Duration changes here reach the tracklist once, after the whole report.
    const bool wasApplying = std::exchange(isApplyingPlaybackStateObservation, true);
    // Covers every early return below. Putting back the former value instead of false keeps a
    // nested call from ending the outer report too soon.
    const auto restore = qScopeGuard([&] { isApplyingPlaybackStateObservation = wasApplying; });

    // Deferral is tested first because both restore flags can be set together, and a deferred
    // session must stay paused.
    if (isPendingRestoredLoadDeferred()) {
        // While a seek is pending, the page's own position, often near 0, must not overwrite the
        // restored one.
        if (!pendingRestoredSeek())
            setProgress(observedProgress);
        if (observedDuration > 0)
            setDuration(observedDuration);
        setState(PlaybackState::Kind::paused);
        // The marker limits this to one pause request per restored session instead of one for each
        // report.
        if (isPlaying && !hasIssuedAutoplayPauseDuringDeferredRestore()) {
            setHasIssuedAutoplayPauseDuringDeferredRestore(true);
            evaluatePauseScriptIfPageExists();
        }
        if (pendingRestoredSeek())
            scheduleTerminalRestoredSeekIfNeeded(*pendingRestoredSeek(), duration());
        return;
    }
    if (isRestoringPlaybackSession()) {
        // A report that does not know the duration yet keeps the one already known.
        const double resolved = observedDuration > 0 ? observedDuration : duration();
        setDuration(resolved);
        if (!pendingRestoredSeek()) {
            setProgress(observedProgress > 0 ? observedProgress : previous);
            reconcileRestoredPlaybackWithoutPendingSeek(isPlaying, resolved);
        } else {
            reconcilePendingRestoredSeek(isPlaying, observedProgress, *pendingRestoredSeek(), resolved);
        }
        return;
    }
    applyObservedPlaybackState(isPlaying, observedProgress, observedDuration, previous);
}

void PlayerService::applyObservedPlaybackState(bool isPlaying, double observedProgress, double observedDuration,
                                               double previousProgress)
{
    setProgress(observedProgress);
    setDuration(observedDuration);
    if (isPlaying) {
        // After an explicit pause, a page found playing is paused again and the state never moves
        // to playing.
        if (isExplicitPauseIntentActive()) {
            evaluatePauseScriptIfPageExists();
            return;
        }
        setIsAwaitingPlaybackConfirmation(false);
        confirmPlaybackStarted();
    } else {
        setIsAwaitingPlaybackConfirmation(false);
        const PlaybackState::Kind kind = state().kind();
        if (kind == PlaybackState::Kind::loading || kind == PlaybackState::Kind::playing
            || kind == PlaybackState::Kind::buffering)
            setState(PlaybackState::Kind::paused);
    }
    // True only for the report that crosses the mark. In a song of 200 seconds, going from 197 to
    // 198.5 sets the flag; going from 198.2 to 199 does not set it again.
    if (observedDuration > 0 && observedProgress >= observedDuration - nearingEndMargin
        && observedDuration - nearingEndMargin > previousProgress)
        setSongNearingEnd(true);
}

// Shows the target instead of the page's position until the page arrives within the settled
// distance, then ends the restore and applies the wanted play or pause state.
void PlayerService::reconcilePendingRestoredSeek(bool isPlaying, double observedProgress, double targetProgress,
                                                 double resolvedDuration)
{
    // When the target is the end of the song, the scheduled task takes over, and an ordinary seek
    // here would compete with it.
    if (scheduleTerminalRestoredSeekIfNeeded(targetProgress, resolvedDuration))
        return;
    const double target = clampedRestoredTarget(targetProgress, resolvedDuration);
    setProgress(target);
    if (resolvedDuration <= 0 && target != 0) {
        // A seek before the page knows the duration would be lost.
        setState(shouldAutoResumeAfterRestoredLoad() ? PlaybackState::Kind::loading : PlaybackState::Kind::paused);
        return;
    }
    const double distance = std::abs(observedProgress - target);
    // Sent again for each report that is still too far away, so a seek that had no effect gets
    // another try.
    if (resolvedDuration > 0 && distance > settledDistance && m_webView.hasWebView())
        m_webView.evaluateScript(seekScript(target));
    // A target of 0 settles from any distance. With the page at 7 seconds the seek to 0 is still
    // sent if the duration is known, and 0 is shown instead of 7.
    const bool settled = distance <= settledDistance || target == 0;
    auto settle = [&] {
        setProgress(distance > settledDistance ? target : observedProgress);
        clearRestoredPlaybackSessionState();
    };
    if (shouldAutoResumeAfterRestoredLoad()) {
        setState(PlaybackState::Kind::loading);
        if (settled) {
            // Settling resets the auto-resume flag, which is why the flag is tested before this
            // call and not after it.
            settle();
            if (isPlaying)
                setState(PlaybackState::Kind::playing);
            else
                m_webView.play();
        } else if (isPlaying) {
            // The page plays away from the target.
            evaluatePauseScriptIfPageExists();
        }
        return;
    }
    setState(PlaybackState::Kind::paused);
    if (isPlaying) {
        // Settling waits for a report of a paused page.
        evaluatePauseScriptIfPageExists();
        return;
    }
    if (settled)
        settle();
}

// With no position to wait for, a playing page ends the restore by itself. Otherwise a known
// duration is enough to end it and issue play; without one the state stays at loading until a
// later report.
void PlayerService::reconcileRestoredPlaybackWithoutPendingSeek(bool isPlaying, double resolvedDuration)
{
    if (shouldAutoResumeAfterRestoredLoad()) {
        setState(PlaybackState::Kind::loading);
        if (isPlaying) {
            clearRestoredPlaybackSessionState();
            setState(PlaybackState::Kind::playing);
        } else if (resolvedDuration > 0) {
            clearRestoredPlaybackSessionState();
            m_webView.play();
        }
        return;
    }
    setState(PlaybackState::Kind::paused);
    if (!isPlaying && resolvedDuration > 0)
        clearRestoredPlaybackSessionState();
}

// True means that a task has taken over and the caller should not seek. The finish-at-end flag is
// set for explicit seeks, so a saved position of 199.6 in a song of 200 seconds is not treated as
// the end by itself.
bool PlayerService::scheduleTerminalRestoredSeekIfNeeded(double targetProgress, double resolvedDuration)
{
    const double target = clampedRestoredTarget(targetProgress, resolvedDuration);
    if (!(resolvedDuration > 0 && shouldFinishRestoredSeekAtEnd() && target >= resolvedDuration - terminalSeekMargin))
        return false;
    // These values identify the request. The task runs later and drops out if the intent, restore,
    // video, queue entry or pending target has changed by then.
    const quint64 intentGeneration = musicPlaybackIntentGeneration();
    const qint64 restoreGeneration = restoredPlaybackSessionGeneration();
    const std::optional<QString> videoId =
        currentTrack() ? std::optional<QString>(currentTrack()->videoId) : pendingPlayVideoId();
    const std::optional<QUuid> entryID = queueEntryIDOwningCurrentPlayback();
    const bool startsPaused = isPendingRestoredLoadDeferred() || isExplicitPauseIntentActive()
        ? true
        : !shouldAutoResumeAfterRestoredLoad();
    spawn([self = QPointer<PlayerService>(this), intentGeneration, restoreGeneration, videoId, entryID,
           targetProgress, startsPaused]() -> Task<void> {
        if (!self)
            co_return;
        if (self->musicPlaybackIntentGeneration() != intentGeneration
            || self->restoredPlaybackSessionGeneration() != restoreGeneration)
            co_return;
        if (!(self->isRestoringPlaybackSession() || self->isPendingRestoredLoadDeferred())
            || !self->isRestoringExplicitTransportSeek() || !self->shouldFinishRestoredSeekAtEnd()
            || self->pendingRestoredSeek() != std::optional<double>(targetProgress))
            co_return;
        const std::optional<QString> currentVideoId = self->currentTrack()
            ? std::optional<QString>(self->currentTrack()->videoId)
            : self->pendingPlayVideoId();
        if (currentVideoId != videoId || self->queueEntryIDOwningCurrentPlayback() != entryID)
            co_return;
        // The duration is read again because a newer report may have corrected it: 199.6 is the
        // end of 200 seconds but not of 240.
        const double duration = self->duration();
        if (!(duration > 0 && clampedRestoredTarget(targetProgress, duration) >= duration - terminalSeekMargin))
            co_return;
        // Cleared before the wait, so further tasks queued by repeated reports fail their check
        // and the end is handled once.
        self->setShouldFinishRestoredSeekAtEnd(false);
        co_await self->handleManualSeekToEnd(MusicPlaybackIntent{intentGeneration}, startsPaused);
    });
    return true;
}

// Moves the target of a restore instead of seeking in the page. False means that there is no
// restored seek to move and that nothing was changed.
Task<bool> PlayerService::retargetRestoredPlaybackSeekIfNeeded(double target, MusicPlaybackIntent intent)
{
    bool startsPaused = false;
    if (isRestoringPlaybackSession()) {
        // Deferral can coincide with the restoring flag and then decides alone: the session starts
        // paused.
        if (isPendingRestoredLoadDeferred())
            startsPaused = true;
        else if (!pendingRestoredSeek())
            co_return false;
        else
            startsPaused = isExplicitPauseIntentActive() || !shouldAutoResumeAfterRestoredLoad();
    } else if (isPendingRestoredLoadDeferred()) {
        startsPaused = true;
    } else {
        co_return false;
    }
    if (duration() > 0 && target >= duration() - terminalSeekMargin) {
        co_await handleManualSeekToEnd(intent, startsPaused);
        co_return true;
    }
    // No script is sent here. The new target is stored, and the next report during an active
    // restore leads to the actual seek.
    setProgress(target);
    setCurrentTimeMs(millisecondsOf(target));
    setPendingRestoredSeek(target);
    setIsRestoringExplicitTransportSeek(true);
    setShouldFinishRestoredSeekAtEnd(true);
    co_return true;
}

void PlayerService::applyRestoredPlaybackSession(const QList<Song> &songs,
                                                 const std::optional<QList<QueueEntry::Source>> &entrySources,
                                                 int index, double savedProgress, double savedDuration)
{
    if (index < 0 || index >= songs.size())
        return;
    // Sources are matched to songs by position, so a list of another length cannot be assigned and
    // every entry becomes queued.
    const bool paired = entrySources && entrySources->size() == songs.size();
    QList<QueueEntry> restored;
    restored.reserve(songs.size());
    for (qsizetype i = 0; i < songs.size(); ++i)
        restored.append(QueueEntry::make(songs.at(i), paired ? entrySources->at(i) : QueueEntry::Source::queued));
    applyRestoredPlaybackSession(restored, index, savedProgress, savedDuration);
}

// Rebuilds a saved session as paused and deferred, without loading a page here. An index outside
// the list returns before anything is changed.
void PlayerService::applyRestoredPlaybackSession(const QList<QueueEntry> &entries, int index, double savedProgress,
                                                 double savedDuration)
{
    if (index < 0 || index >= entries.size())
        return;
    const Song track = *entries.at(index).song;

    beginMusicPlaybackIntent(std::nullopt, false);
    setPlaybackContextGeneration(playbackContextGeneration() + 1);
    clearQueueNavigationRecovery();
    clearWebQueueInjectionState();
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();
    cancelDeferredQueueWork();
    clearQueueUndoRedoHistory();

    clearRestoredPlaybackSessionState();
    setRestoredPlaybackSessionGeneration(restoredPlaybackSessionGeneration() + 1);
    // Read after both increases, the one inside the clearing call and the one above. The fallback
    // task compares for equality and would give up at once with an earlier number.
    const qint64 generation = restoredPlaybackSessionGeneration();
    clearForwardSkipNavigationStack();

    // The queue and the current and active entries come first: the shuffle state restored after them refers to them.
    setQueue(entries);
    setCurrentIndex(index);
    setActivePlaybackQueueEntryID(currentQueueEntryID());

    setCurrentTrack(track);
    setPendingPlayVideoId(track.videoId);
    setCurrentTrackHasVideo(songHasVideo(track));
    setShowMiniPlayer(false);
    setSongNearingEnd(false);
    setIsTamroInitiatedPlayback(false);
    setIsAwaitingWebRestoredTrack(true);
    setHasIssuedAutoplayPauseDuringDeferredRestore(false);

    // The longer duration wins: with 0 saved and 215 in the track it is 215, and a saved position
    // of 230 is then cut to 215.
    const double duration = std::max(savedDuration, track.duration.value_or(0.0));
    double position = std::max(savedProgress, 0.0);
    if (duration > 0 && position > duration)
        position = duration;
    setProgress(position);
    setDuration(duration);
    if (std::isfinite(duration) && duration > 0)
        setDurationObservation(DurationObservation{track.videoId, duration});
    driveNowPlayingTracklistProvider();
    setState(PlaybackState::Kind::paused);
    // Stored even when it is 0, so that the page's own position does not take its place while the
    // load is deferred.
    setPendingRestoredSeek(position);
    setIsPendingRestoredLoadDeferred(true);

    if (track.feedbackTokens) {
        setCurrentTrackFeedbackTokens(track.feedbackTokens);
        setCurrentTrackInLibrary(track.isInLibrary.value_or(false));
        setCurrentTrackLikeStatus(track.likeStatus.value_or(LikeStatus::indifferent));
    } else {
        resetTrackStatus();
    }
    if (track.likeStatus == LikeStatus::like || track.likeStatus == LikeStatus::dislike) {
        if (m_songLikeStatusManager)
            m_songLikeStatusManager->setRestoredStatus(*track.likeStatus, track.videoId);
        setCurrentTrackLikeStatus(*track.likeStatus);
    }
    // The cached status for the active account comes last and so overrides the like status stored
    // with the song.
    if (m_songLikeStatusManager) {
        if (const auto known =
                m_songLikeStatusManager->cachedStatus(track.videoId, m_songLikeStatusManager->activeAccountID()))
            setCurrentTrackLikeStatus(*known);
    }

    // Determined before the task is spawned, so a later change of the current entry does not
    // redirect the fetched metadata to another owner.
    const MusicQueueMetadataOwner owner =
        currentQueueEntryID() ? MusicQueueMetadataOwner::entry(*currentQueueEntryID()) : MusicQueueMetadataOwner::none();
    spawn([self = QPointer<PlayerService>(this), videoId = track.videoId, owner]() -> Task<void> {
        if (self)
            co_await self->fetchSongMetadata(videoId, owner, true);
    });
    // Gives the web page eight seconds to name its own track. After that the saved one is set
    // again and the waiting ends, so later page metadata is dropped while the load is still
    // deferred.
    spawn([self = QPointer<PlayerService>(this), generation, track]() -> Task<void> {
        if (!self)
            co_return;
        try {
            co_await self->clock().sleep(std::chrono::seconds(8));
        } catch (const CancellationError &) {
            // An interrupted wait ends like a finished one.
        }
        // The service may have been destroyed during the wait, hence the second null test. A newer
        // restore, a started load or a track that has already arrived also makes the fallback
        // pointless.
        if (!self || self->restoredPlaybackSessionGeneration() != generation || !self->isPendingRestoredLoadDeferred()
            || !self->isAwaitingWebRestoredTrack())
            co_return;
        qCInfo(lcPlayer, "No server-restored track observed; falling back to persisted session track");
        self->setPendingPlayVideoId(track.videoId);
        self->setCurrentTrack(track);
        self->setCurrentTrackHasVideo(songHasVideo(track));
        self->setIsAwaitingWebRestoredTrack(false);
    });
}

} // namespace tamro

// ---- identity and data-store switch reloads ----

namespace tamro {

// The owner scope is settled first because the identity switch saves the queue under it. The
// player is rebuilt before the switch, so that a reload goes to the new one.
void PlayerService::reloadCurrentTrackForAuthDataStoreChange(bool usesCookieFreeDataStore)
{
    if (!currentTrack())
        return;
    // A restored guest session not yet played stays the guest's.
    const bool keepsGuestScope = restoredPlaybackSessionOwnerScope() == QLatin1String("guest")
        && !usesCookieFreeDataStore && isPendingRestoredLoadDeferred();
    if (!keepsGuestScope)
        updateRestoredPlaybackSessionOwnerScope(usesCookieFreeDataStore ? QStringLiteral("guest")
                                                                        : QStringLiteral("authenticated"));
    if (rebuildWebPlayerForAuthDataStoreChange)
        rebuildWebPlayerForAuthDataStoreChange(usesCookieFreeDataStore);
    reloadCurrentTrackForIdentitySwitch(true);
}

// Cancels pending queue work and strips account data even without a current track. The track is
// then reloaded only if the page really holds it; a playing or loading one restarts at once,
// others wait for the next play.
void PlayerService::reloadCurrentTrackForIdentitySwitch(bool invalidatesLikeSession)
{
    setAccountSessionGeneration(accountSessionGeneration() + 1);
    if (invalidatesLikeSession && m_songLikeStatusManager)
        m_songLikeStatusManager->invalidateSession(false, true);
    beginMusicPlaybackIntent(std::nullopt, false);

    setPlaybackContextGeneration(playbackContextGeneration() + 1);
    clearQueueNavigationRecovery();
    clearWebQueueInjectionState();
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();
    cancelDeferredQueueWork();
    clearQueueUndoRedoHistory();

    clearLibraryMutationStates();
    setConfirmedLibraryStateByKey({});
    setMixContinuationToken(std::nullopt);
    setMixContinuationRequiresAuth(false);
    clearAccountScopedPlaybackMetadata();

    if (!currentTrack()) {
        qCDebug(lcPlayer, "Identity switch: no current track to re-point");
        return;
    }
    // A deferred session has no load to repeat, and going on would overwrite its pending seek.
    if (isPendingRestoredLoadDeferred()) {
        qCDebug(lcPlayer, "Identity switch: restored session still deferred; skipping re-point");
        return;
    }
    const QString videoId = currentTrack()->videoId;
    const std::optional<QString> loaded =
        currentWebPlaybackVideoId ? currentWebPlaybackVideoId() : m_webView.currentVideoId();
    if (!loaded || *loaded != videoId) {
        qCDebug(lcPlayer, "Identity switch: current track not loaded in WebView; skipping re-point");
        return;
    }
    const PlaybackState::Kind kind = state().kind();
    const bool ended = kind == PlaybackState::Kind::ended;
    const double resumeAt = ended ? 0.0 : progress();
    const bool resumes = kind == PlaybackState::Kind::playing || kind == PlaybackState::Kind::loading;
    qCInfo(lcPlayer, "Identity switch: re-pointing current track under new session identity (resume at %llds, wasPlaying=%s)",
           static_cast<long long>(resumeAt), kind == PlaybackState::Kind::playing ? "true" : "false");
    // Set before the load begins, so that the first reports from the new page already find the
    // position to return to. An ended song has none to return to.
    setPendingRestoredSeek(ended ? std::nullopt : std::optional<double>(resumeAt));
    if (resumes) {
        beginRestoredPlaybackLoad(true);
        // The page already holds this very id, so the strategy has to ask for a full page load to
        // make the new identity take effect.
        m_webView.loadVideo(videoId, VideoLoadStrategy::forceFullPageWhenSameVideoId);
        return;
    }
    setPendingPlayVideoId(videoId);
    setIsPendingRestoredLoadDeferred(true);
    // The old page still shows the same video, so without this flag
    // shouldLoadPendingVideoBeforePlayback would see no need to load it again.
    setShouldForcePendingRestoredLoad(true);
    if (kind != PlaybackState::Kind::paused && !ended)
        setState(PlaybackState::Kind::paused);
}

// The order saved before shuffling is stripped as well, or turning shuffle off would bring back
// the previous account's library state. Saving comes last, so the persisted queue is the stripped
// one.
void PlayerService::clearAccountScopedPlaybackMetadata()
{
    setQueue(withoutLibraryState(m_queueStorage));
    if (queueOrderBeforeShuffle())
        setQueueOrderBeforeShuffle(withoutLibraryState(*queueOrderBeforeShuffle()));
    if (currentTrack())
        setCurrentTrack(withoutLibraryState(*currentTrack()));
    resetTrackStatus();
    saveQueueForPersistence(restoredPlaybackSessionOwnerScope(), true);
}

} // namespace tamro
