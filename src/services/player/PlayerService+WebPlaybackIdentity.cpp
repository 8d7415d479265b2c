/*
 * Tracks a queue advance that the web player makes on its own, from the moment it is expected
 * until it is confirmed, replaced by a load, or dropped. A pending record names the source and
 * target entries and carries a generation; timers and observations hold that generation and do
 * nothing once it has moved on. Confirmation moves the queue to the target, while a fallback puts
 * the queue back on the source, works out the next row again and loads it. Each way out bumps the
 * generation and clears the record before it loads anything, so one hand-off cannot be settled
 * twice. The second half runs queue upkeep as a single cancellable task, with waiters keyed by its
 * own generation.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <QPointer>

#include <cmath>
#include <limits>

namespace tamro {

namespace {

// An empty callback counts as permission, so callers without a condition need not supply one.
bool identityProceeds(const std::function<bool()> &shouldContinue)
{
    return !shouldContinue || shouldContinue();
}

// A sleep of an unstored task: nothing cancels it, so an interruption only
// shortens the wait.
// A clock gone with its owner still ends the task.
Task<void> identitySleep(ClockRef clock, Duration duration)
{
    Clock &live = *clock;
    try {
        co_await live.sleep(duration);
    } catch (const CancellationError &) {
    }
}

// Milliseconds of a clock position: truncated, within the 64-bit range.
qint64 identityClampedMs(double seconds)
{
    // Truncation drops the fraction, so 1.9996 s gives 1999 ms and not 2000.
    const double ms = std::trunc(seconds * 1000.0);
    // Converting NaN or infinity to an integer is undefined, so both give 0. A finite input that
    // overflows in the multiplication, such as 1e306 s, also ends here and not at the maximum.
    if (!std::isfinite(ms))
        return 0;
    // The bound is the largest double below 2^63. Anything from there up is clamped, because
    // converting 2^63 itself to qint64 is undefined.
    if (ms >= 9.2233720368547748e18)
        return std::numeric_limits<qint64>::max();
    if (ms <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(ms);
}

// Finds the source by entry id, so it is still found after rows have moved, and then requires the
// same video in case the row's song was replaced. The row need not be the current one.
std::optional<int> identitySourceIndex(const PlayerService &player,
                                             const std::optional<PendingNativeQueueAdvance> &advance)
{
    if (!advance || !advance->sourceEntryID)
        return std::nullopt;
    const std::optional<int> row = player.queueIndexOfEntry(*advance->sourceEntryID);
    if (row && player.queueEntries().at(*row).song->videoId == advance->sourceVideoId)
        return row;
    return std::nullopt;
}

} // namespace

// ---- The pending native advance ----

void PlayerService::beginPendingNativeQueueAdvance(int index)
{
    if (!isQueueIndex(index))
        return;
    // Both index checks come before any change, so a bad target or current index leaves an earlier
    // pending advance in force.
    const QueueEntry target = m_queueStorage.at(index);
    if (!isQueueIndex(currentIndex()))
        return;
    // Timers started for an earlier advance compare against this number, so the bump turns them
    // into no-ops.
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();

    const qint64 generation = pendingNativeQueueAdvanceGeneration();
    PendingNativeQueueAdvance record;
    // Entry id and video id are both kept: the first follows a row through moves, the second
    // reveals that its song has changed.
    record.sourceEntryID = currentQueueEntryID();
    record.sourceVideoId = m_queueStorage.at(currentIndex()).song->videoId;
    record.targetEntryID = target.id;
    record.targetVideoId = target.song->videoId;
    record.generation = generation;
    // This deadline matters only while an ad is showing. Without an ad, the first check already
    // falls back.
    record.fallbackDeadline = m_clock.now() + nativeQueueAdvanceAdDeadline;
    setPendingNativeQueueAdvance(record);

    // Loading also tells resolvePendingNativeQueueAdvanceForResume that playback is already under
    // way, so a resume during the hand-off is ignored.
    setState(PlaybackState::Kind::loading);
    setSongNearingEnd(false);
    setIsTamroInitiatedPlayback(false);

    ClockRef clock(m_clock);
    // The task holds a QPointer and the generation, not the record, so it ends quietly if the
    // service is destroyed or another advance has begun.
    spawn([self = QPointer<PlayerService>(this), clock, generation]() -> Task<void> {
        // The clock is the service's: gone with it before this first turn.
        if (!self)
            co_return;
        co_await identitySleep(*clock, nativeQueueAdvanceFirstCheck);
        if (self)
            co_await self->handleNativeQueueAdvanceTimeout(generation);
    });
}

// The whole relationship must still hold: the source is the current row with the same song, and
// the row expected next is still the target. With A, B, C and A to B pending, inserting D after A
// or switching to repeat one makes it invalid, since the expected row is then D or A.
bool PlayerService::isPendingNativeQueueAdvanceValid() const
{
    const std::optional<PendingNativeQueueAdvance> &advance = pendingNativeQueueAdvance();
    if (!advance || !advance->sourceEntryID)
        return false;
    const std::optional<int> source = queueIndexOfEntry(*advance->sourceEntryID);
    if (!source || *source != currentIndex())
        return false;
    if (!isQueueIndex(currentIndex()) || m_queueStorage.at(currentIndex()).song->videoId != advance->sourceVideoId)
        return false;
    const std::optional<int> next = expectedQueueIndexAfterCurrentTrack();
    if (!next || !isQueueIndex(*next))
        return false;
    const QueueEntry &target = m_queueStorage.at(*next);
    return target.id == advance->targetEntryID && target.song->videoId == advance->targetVideoId;
}

// Weaker than isPendingNativeQueueAdvanceValid: it asks only whether the source can still be
// played, not whether it is current or the target still follows it.
bool PlayerService::hasAvailablePendingNativeQueueAdvanceSource() const
{
    return identitySourceIndex(*this, pendingNativeQueueAdvance()).has_value();
}

// Runs after the first delay and again for each re-check during an ad. A broken relationship falls
// back at once, ad or not, because waiting could not repair it.
Task<void> PlayerService::handleNativeQueueAdvanceTimeout(qint64 generation)
{
    const std::optional<PendingNativeQueueAdvance> advance = pendingNativeQueueAdvance();
    if (!advance || advance->generation != generation)
        co_return;
    if (!isPendingNativeQueueAdvanceValid()) {
        co_await fallbackPendingNativeQueueAdvance(
            generation, QStringLiteral("pending native queue relationship became invalid"));
        co_return;
    }
    if (isShowingAd()) {
        Instant deadline = advance->fallbackDeadline;
        // Ad progress can only push the deadline later. If the deadline is at 100 s and the
        // allowance is 20 s, progress at 90 s moves it to 110 s, while progress at 70 s leaves it
        // at 100 s.
        if (lastAdPlaybackProgressAt() && *lastAdPlaybackProgressAt() + nativeQueueAdvanceAdAllowance > deadline)
            deadline = *lastAdPlaybackProgressAt() + nativeQueueAdvanceAdAllowance;
        const Instant now = m_clock.now();
        if (now < deadline) {
            // The wait is capped at the recheck interval so that the end of the ad is noticed
            // before the full deadline. It is positive, because now is earlier than the deadline
            // here.
            const Duration wait = std::min<Duration>(deadline - now, nativeQueueAdvanceRecheckInterval);
            ClockRef clock(m_clock);
            // The re-check keeps the same generation, so a confirmation or fallback during the
            // wait makes it return without effect.
            spawn([self = QPointer<PlayerService>(this), clock, generation, wait]() -> Task<void> {
                if (!self)
                    co_return;
                co_await identitySleep(*clock, wait);
                if (self)
                    co_await self->handleNativeQueueAdvanceTimeout(generation);
            });
            co_return;
        }
    }
    co_await fallbackPendingNativeQueueAdvance(generation, QStringLiteral("timed out waiting for expected native media"));
}

// Returns true when no hand-off is pending or when this observation confirms it. False means that
// the hand-off is still open, was just sent to a fallback, or that the caller's condition no
// longer holds.
Task<bool> PlayerService::reconcilePendingNativeQueueAdvanceObservation(std::optional<QString> videoId,
                                                                        std::function<bool()> shouldContinue)
{
    const std::function<bool()> proceed = std::move(shouldContinue);
    if (!identityProceeds(proceed))
        co_return false;
    const std::optional<PendingNativeQueueAdvance> advance = pendingNativeQueueAdvance();
    if (!advance)
        co_return true;
    // A missing id proves nothing either way, so the record stays and the timer decides.
    if (!videoId || videoId->isEmpty())
        co_return false;
    // The page still reports the source, so the wait goes on. This test comes before the target
    // test: if both entries hold the same video, an observation cannot confirm the advance.
    if (*videoId == advance->sourceVideoId)
        co_return false;
    if (*videoId == advance->targetVideoId)
        co_return identityProceeds(proceed) && confirmPendingNativeQueueAdvance(*videoId);
    // A third video means that the page went elsewhere, so the expected target is loaded without
    // waiting for the timer.
    if (identityProceeds(proceed)) {
        const QString reason = QStringLiteral("observed unexpected native video ") + *videoId;
        co_await fallbackPendingNativeQueueAdvance(advance->generation, reason);
    }
    co_return false;
}

bool PlayerService::confirmPendingNativeQueueAdvance(const QString &videoId)
{
    if (isCancelled())
        return false;
    const std::optional<PendingNativeQueueAdvance> advance = pendingNativeQueueAdvance();
    if (!advance || videoId != advance->targetVideoId || !isPendingNativeQueueAdvanceValid())
        return false;
    // Read while the source is still current, because the result counts from currentIndex().
    const std::optional<int> expected = expectedQueueIndexAfterCurrentTrack();
    if (!expected)
        return false;
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();
    // Must precede the queue move, since it deals with leaving the row that is current until the
    // next call.
    pushForwardSkipStackIfLeavingIndex(*expected);
    advanceQueueStateForNativeNavigation(*expected);
    m_webView.setCurrentVideoId(videoId);
    qCDebug(lcPlayer, "Confirmed native queue advance to %s", qUtf8Printable(videoId));
    // Scheduled after the move, so that the upkeep and the next web queue sync work from the new
    // row.
    scheduleNativeQueueMaintenance();
    return true;
}

// Short form for timers and observations: no caller intent, the current pause state, and a start
// from the beginning.
Task<void> PlayerService::fallbackPendingNativeQueueAdvance(qint64 generation, QString reason)
{
    co_await fallbackPendingNativeQueueAdvance(generation, std::move(reason), std::nullopt, std::nullopt,
                                               std::nullopt);
}

Task<void> PlayerService::fallbackPendingNativeQueueAdvance(qint64 generation, QString reason,
                                                            std::optional<MusicPlaybackIntent> intent,
                                                            std::optional<bool> startsPausedValue,
                                                            std::optional<MusicPlaybackRestoreClock> restoreClock)
{
    // A generation that no longer matches means that another path has settled this hand-off, so a
    // second load must not start.
    const std::optional<PendingNativeQueueAdvance> advance = pendingNativeQueueAdvance();
    if (!advance || advance->generation != generation)
        co_return;
    // Without a caller's intent the current one is adopted. It is compared again before the load
    // and after it, so a newer user command wins.
    const quint64 intentGeneration = intent ? intent->generation : musicPlaybackIntentGeneration();
    const bool startsPaused = startsPausedValue.value_or(isExplicitPauseIntentActive());

    std::optional<int> target;
    const std::optional<int> source =
        advance->sourceEntryID ? queueIndexOfEntry(*advance->sourceEntryID) : std::optional<int>();
    // The queue is put back on the source first, because the next row is counted from
    // currentIndex(). Source row 2 of 5 gives row 3, repeat one gives row 2, and the last row
    // without repeat gives no target.
    if (source) {
        if (currentIndex() == *source)
            synchronizeCurrentQueueEntryID();
        else
            setCurrentIndex(*source);
        target = expectedQueueIndexAfterCurrentTrack();
    } else if (isQueueIndex(currentIndex())) {
        // With the source gone from the queue there is nothing to count from, so the current row
        // is loaded, or the first row if the index is out of range.
        target = currentIndex();
    } else if (!m_queueStorage.isEmpty()) {
        target = 0;
    }

    // Cleared before the awaits below, so timers and observations that arrive during the load find
    // no pending advance.
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();

    if (!target || !isQueueIndex(*target)) {
        qCCritical(lcPlayer, "Native queue advance fallback has no remaining target: %s", qUtf8Printable(reason));
        // Read by suppressUnexpectedAutoplayAfterQueueEndIfNeeded, which holds back a track that
        // the page starts after the end.
        setShouldSuppressAutoplayAfterQueueEnd(true);
        markPlaybackEnded();
        const MusicPlaybackIntent pauseIntent = beginMusicPlaybackIntent(std::nullopt, false);
        co_await pause(pauseIntent);
        co_return;
    }

    const QueueEntry entry = m_queueStorage.at(*target);
    std::optional<MusicPlaybackRestoreClock> clock;
    if (restoreClock) {
        MusicPlaybackRestoreClock prepared;
        // Not finite counts as the start, like a negative position.
        prepared.progress = std::isfinite(restoreClock->progress) ? std::max(0.0, restoreClock->progress) : 0.0;
        // Only position and seek kind are taken from the caller's clock. The old duration may
        // belong to another track, so it is 0, and the song's own length is not substituted
        // either.
        prepared.duration = 0;
        prepared.usesSongDurationFallback = false;
        prepared.isExplicitTransportSeek = restoreClock->isExplicitTransportSeek;
        clock = prepared;
    }
    qCDebug(lcPlayer, "Native queue advance to %s failed; loading current expected target %s: %s",
            qUtf8Printable(advance->targetVideoId), qUtf8Printable(entry.song->videoId), qUtf8Printable(reason));
    pushForwardSkipStackIfLeavingIndex(*target);

    // A superseded intent stops here: the pending record is gone, but the load is left to the
    // newer command.
    if (intentGeneration != musicPlaybackIntentGeneration() || !isQueueIndex(*target))
        co_return;
    // When the row does not change, setCurrentIndex is skipped, so the entry id has to be brought
    // in line separately.
    if (currentIndex() == *target)
        synchronizeCurrentQueueEntryID();
    else
        setCurrentIndex(*target);
    const double position = clock ? clock->progress : 0.0;
    setProgress(position);
    setCurrentTimeMs(identityClampedMs(position));
    setDuration(clock ? clock->duration : entry.song->duration.value_or(0.0));
    // Protects the new target from late metadata of the old track. The start time bounds the
    // protection until confirmQueueNavigationTarget records the first sighting, so an older
    // confirmation must be cleared.
    setProtectedQueueNavigationVideoId(entry.song->videoId);
    setProtectedQueueNavigationStartedAt(m_clock.now());
    setProtectedQueueNavigationConfirmedAt(std::nullopt);

    PlayOptions options;
    // The page may already hold this video in an unexpected state, so a full load is asked for
    // even when the ids are equal.
    options.webLoadStrategy = VideoLoadStrategy::forceFullPageWhenSameVideoId;
    options.queueEntryID = entry.id;
    options.startsPaused = startsPaused;
    options.restoreClock = clock;
    options.fetchesMetadata = true;
    options.isQueueNavigationRecovery = false;
    options.bypassesSamePlaybackFastPath = true;
    // The service may be destroyed while play is awaited, so members are touched afterwards only
    // through this check.
    QPointer<PlayerService> guard(this);
    const MusicPlaybackIntent loadIntent{intentGeneration};
    co_await play(entry.song, options, loadIntent);
    if (guard && intentGeneration == musicPlaybackIntentGeneration())
        saveQueueForPersistence(std::nullopt, true);
}

// Checks validity again when it runs: a repeat mode that was switched and switched back before
// then leaves the hand-off pending.
Task<void> PlayerService::fallbackInvalidatedNativeQueueAdvance(qint64 generation, QString reason)
{
    if (isCancelled() || !pendingNativeQueueAdvance() || pendingNativeQueueAdvance()->generation != generation
        || isPendingNativeQueueAdvanceValid())
        co_return;
    co_await fallbackPendingNativeQueueAdvance(generation, reason);
}

// ---- Explicit transport during a hand-off ----

Task<bool> PlayerService::resolvePendingNativeQueueAdvanceForResume(MusicPlaybackIntent intent)
{
    if (!pendingNativeQueueAdvance())
        co_return false;
    // After an explicit pause, a resume returns to the source track and plays it, instead of
    // letting the page carry on to the target.
    if (isExplicitPauseIntentActive())
        co_return co_await reanchorPendingNativeQueueAdvanceSource(intent, false, std::nullopt,
                                                                   QStringLiteral("resume"));
    const PlaybackState::Kind kind = state().kind();
    // Playback is already on its way, so nothing is sent to the page, and true marks the resume as
    // dealt with.
    if (kind == PlaybackState::Kind::loading || kind == PlaybackState::Kind::playing
        || kind == PlaybackState::Kind::buffering) {
        qCDebug(lcPlayer, "Ignoring idempotent resume while native queue handoff awaits target media");
        co_return true;
    }
    // Media was paused without an explicit pause. The record stays in place, so the target can
    // still be confirmed once the page plays again.
    qCDebug(lcPlayer, "Resuming paused media while native queue handoff remains pending");
    setIsStoppingPlayback(false);
    setShouldResumeAfterInterruption(true);
    setIsAwaitingPlaybackConfirmation(true);
    setIsExplicitPauseIntentActive(false);
    setState(PlaybackState::Kind::loading);
    m_webView.setAutoplayBlocked(false);
    m_webView.play();
    co_return true;
}

// Drops the hand-off without loading anything, unlike a fallback. The injection state goes too,
// because it was chosen for the row that is being left.
void PlayerService::cancelPendingNativeQueueAdvanceForExplicitPriorNavigation(const QString &reason)
{
    if (!pendingNativeQueueAdvance())
        return;
    qCInfo(lcPlayer, "Cancelling pending native queue advance for explicit prior navigation: %s",
           qUtf8Printable(reason));
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();
    clearWebQueueInjectionState();
}

// Makes the source track the one being played again, for explicit transport during a hand-off.
// False means that the intent was refused or nothing was pending; true also covers the fallback
// for a missing source.
Task<bool> PlayerService::reanchorPendingNativeQueueAdvanceSource(MusicPlaybackIntent intent, bool startsPaused,
                                                                  std::optional<MusicPlaybackRestoreClock> restoreClock,
                                                                  QString reason)
{
    const std::optional<PendingNativeQueueAdvance> advance = pendingNativeQueueAdvance();
    if (!acceptsMusicPlaybackIntent(intent) || !advance)
        co_return false;
    const std::optional<int> source = identitySourceIndex(*this, advance);
    if (!source) {
        const QString fallbackReason = QStringLiteral("source unavailable during explicit ") + reason;
        co_await fallbackPendingNativeQueueAdvance(advance->generation, fallbackReason, intent, startsPaused,
                                                   restoreClock);
        co_return true;
    }
    qCInfo(lcPlayer, "Re-anchoring pending native queue advance source for explicit transport: %s",
           qUtf8Printable(reason));
    // Cleared before the load, so that an observation of the source arriving meanwhile is not
    // judged against the old target.
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();
    clearWebQueueInjectionState();
    co_await loadQueueSongForNavigation(*source, VideoLoadStrategy::forceFullPageWhenSameVideoId, startsPaused,
                                        restoreClock, intent, false);
    co_return true;
}

// Settles the hand-off under the caller's intent and carries an explicit pause over, so the target
// is loaded but does not start by itself.
Task<void> PlayerService::resolvePendingNativeQueueAdvanceForExplicitTerminal(MusicPlaybackIntent intent,
                                                                              QString reason)
{
    const std::optional<PendingNativeQueueAdvance> advance = pendingNativeQueueAdvance();
    if (!acceptsMusicPlaybackIntent(intent) || !advance)
        co_return;
    co_await fallbackPendingNativeQueueAdvance(advance->generation, reason, intent, isExplicitPauseIntentActive(),
                                               std::nullopt);
}

void PlayerService::revalidatePendingNativeQueueAdvanceAfterRepeatModeChange()
{
    const std::optional<PendingNativeQueueAdvance> advance = pendingNativeQueueAdvance();
    if (!advance || isPendingNativeQueueAdvanceValid())
        return;
    // Only the generation is carried into the task, which looks the record up again and does
    // nothing if it has been settled meanwhile.
    const qint64 generation = advance->generation;
    spawn([self = QPointer<PlayerService>(this), generation]() -> Task<void> {
        if (self)
            co_await self->fallbackInvalidatedNativeQueueAdvance(generation, QStringLiteral("repeat mode changed"));
    });
}

// True means that the fallback took over, even if it found no target and ended playback.
Task<bool> PlayerService::recoverPendingNativeQueueAdvanceAfterContentProcessTermination(MusicPlaybackIntent intent)
{
    const std::optional<PendingNativeQueueAdvance> advance = pendingNativeQueueAdvance();
    if (!acceptsMusicPlaybackIntent(intent) || !advance)
        co_return false;
    const QString reason = QStringLiteral("WebContent process terminated");
    co_await fallbackPendingNativeQueueAdvance(advance->generation, reason, intent, isExplicitPauseIntentActive(),
                                               std::nullopt);
    co_return true;
}

// ---- Native queue maintenance ----

void PlayerService::clearNativeQueueMaintenance()
{
    const qint64 previous = nativeQueueMaintenanceGeneration();
    // The bump comes before the cancellation, so a task that wakes because of it already sees that
    // it is out of date.
    setNativeQueueMaintenanceGeneration(previous + 1);
    if (nativeQueueMaintenanceTask.isValid())
        nativeQueueMaintenanceTask.cancel();
    nativeQueueMaintenanceTask = {};
    // Waiters are released under the old number although the work was cut short, so waking does
    // not prove that the upkeep was completed.
    resumeNativeQueueMaintenanceWaiters(previous);
}

void PlayerService::scheduleNativeQueueMaintenance()
{
    const qint64 previous = nativeQueueMaintenanceGeneration();
    const qint64 generation = previous + 1;
    setNativeQueueMaintenanceGeneration(generation);
    if (nativeQueueMaintenanceTask.isValid())
        nativeQueueMaintenanceTask.cancel();
    resumeNativeQueueMaintenanceWaiters(previous);
    // The handle is stored, unlike those of the hand-off timers, so that a later clear or schedule
    // can cancel this run.
    nativeQueueMaintenanceTask = spawn([self = QPointer<PlayerService>(this), generation]() -> Task<void> {
        if (self)
            co_await self->runNativeQueueMaintenance(generation);
    });
}

Task<void> PlayerService::runNativeQueueMaintenance(qint64 generation)
{
    QPointer<PlayerService> guard(this);
    // Tested after each await, because the service may have been destroyed or the run superseded
    // in between.
    const std::function<bool()> current = [guard, generation] {
        return guard && !isCancelled() && guard->nativeQueueMaintenanceGeneration() == generation;
    };
    try {
        co_await fetchMoreMixSongsIfNeeded(std::nullopt, current, NativeQueueMaintenanceContext::applyingQueueMutation);
        if (guard && current())
            co_await fillSmartShuffleWindow(NativeQueueMaintenanceContext::applyingQueueMutation);
        if (guard && current()) {
            // Covers the save alone; the scope ends before the web queue is synced.
            const ApplyingQueueMutationScope scope;
            saveQueueForPersistence(std::nullopt, false);
        }
        if (guard && current())
            syncWebQueue();
    } catch (const CancellationError &) {
        // Superseded: the newer clear or schedule has released the waiters.
    }
    if (!guard)
        co_return;
    // Only the current run may drop the handle. If run 5 was replaced by run 6, the handle belongs
    // to 6 and must stay cancellable.
    if (nativeQueueMaintenanceGeneration() == generation && nativeQueueMaintenanceTask.isValid())
        nativeQueueMaintenanceTask = {};
    resumeNativeQueueMaintenanceWaiters(generation);
}

Task<void> PlayerService::awaitNativeQueueMaintenanceIfNeeded(qint64 generation)
{
    // Returns at once for an outdated generation or when no task is held, since nobody might wake
    // such a waiter.
    if (generation != nativeQueueMaintenanceGeneration() || !nativeQueueMaintenanceTask.isValid())
        co_return;
    std::shared_ptr<WaiterList> &slot = nativeQueueMaintenanceWaiters[generation];
    if (!slot)
        slot = std::make_shared<WaiterList>();
    // The local shared pointer keeps the list alive through the wait, because resuming takes its
    // entry out of the map.
    const std::shared_ptr<WaiterList> waiters = slot;
    co_await waiters->wait();
}

void PlayerService::resumeNativeQueueMaintenanceWaiters(qint64 generation)
{
    // Taking the entry out before resuming means that a generation's waiters are woken once; a
    // second call for it finds nothing.
    if (const std::shared_ptr<WaiterList> waiters = nativeQueueMaintenanceWaiters.take(generation))
        waiters->resumeAll();
}

} // namespace tamro
