// A track that ends while its tracklist parse runs hands the parse to a
// detached finalization; quitting waits for those, then queues the fallback
// of any still waiting.

#include "services/scrobbling/ScrobblingCoordinator.h"

#include "async/Race.h"
#include "services/scrobbling/ScrobbleLog.h"
#include "services/scrobbling/ScrobbleQueue.h"

#include <utility>

namespace tamro {

// A parsed tracklist is not enough: the known lengths must not rule out a mix either. An
// inconclusive verdict still accepts the tracklist.
bool ScrobblingCoordinator::shouldUseDeferredMixResult(const std::optional<MixTracklist> &tracklist,
                                                       std::optional<double> songDuration,
                                                       std::optional<double> playerDuration)
{
    if (!tracklist || !tracklist->isMix())
        return false;
    return lengthVerdict(songDuration, playerDuration, tracklist->knownDurationLowerBound()) != Verdict::notMix;
}

// Returns true when the running parse has been handed to a detached task; the caller must then
// leave the parse alone. On false no member has been changed, and finalizeCurrentTrack() cancels
// the parse.
bool ScrobblingCoordinator::deferPendingRegularTrackFinalizationIfNeeded()
{
    if (m_mixDetectionState.kind != MixDetectionState::Kind::parsing || !m_mixParseTask.isValid() || !m_trackTracker
        || !m_trackedSong)
        return false;
    const Song song = *m_trackedSong;
    std::optional<double> duration = m_trackedVideoDuration;
    if (!duration && song.duration && *song.duration > 0)
        duration = song.duration;
    const PlaybackScrobbleTracker::Thresholds wholeTrack = thresholds(false);

    // Works on a copy, so the early return below leaves the pending plays as they were.
    QList<PendingWholeTrackPlay> plays = m_pendingWholeTrackPlays;
    if (!plays.isEmpty() && plays.last().tracker.startTime == m_trackTracker->startTime)
        plays.last().tracker = *m_trackTracker;
    // A play already captured reaches the fallback through its pending play.
    const bool currentQualifies = !m_trackTracker->hasScrobbled && duration
                                  && wholeTrack.qualifies(m_trackTracker->accumulatedPlayTime, duration);
    // With no qualifying play, no captured play and no provisional listening, neither outcome of
    // the parse could produce a scrobble, so waiting for it is pointless.
    if (!currentQualifies && plays.isEmpty() && !m_provisionalMixHistory.hasPlayback())
        return false;

    // The monitor and timeout belong to the live track and end here, while the parse itself goes
    // on. Raising the generation makes anything that still holds the old number stale.
    ++m_mixParseGeneration;
    m_mixParseMonitorTask.cancel();
    m_mixParseMonitorTask = {};
    m_mixParseTimeoutTask.cancel();
    m_mixParseTimeoutTask = {};
    // The handle is moved out of the member so that later cancellation of the live parse does not
    // reach it.
    const TaskHandle<std::optional<MixTracklist>> parse = m_mixParseTask;
    m_mixParseTask = {};
    m_mixParseStartedWithoutDuration = false;
    m_pendingWholeTrackPlays.clear();

    QList<ScrobbleTrack> fallback = wholeTrackScrobbles(plays, duration, wholeTrack);
    if (currentQualifies)
        fallback.append(wholeTrackRecord(song, duration, m_trackTracker->startTime));

    // Everything the task needs is copied, because finalizeCurrentTrack() resets the tracked state
    // right after this returns.
    DeferredFinalization snapshot{song, duration, m_provisionalMixHistory, thresholds(true), fallback};
    const QUuid id = QUuid::createUuid();
    const TaskHandle<void> task = spawn(runDeferredFinalization(QPointer(this), id, parse, std::move(snapshot)));
    // The fallback is stored here as well as in the snapshot, so prepareForTermination() can queue
    // it without the task.
    m_pendingMixFinalizations.insert(id, PendingMixFinalization{parse, task, fallback});
    return true;
}

// Ends in one of three ways: sub-track scrobbles if the parse proves a mix, the whole-track
// fallback if it does not, fails or times out, and nothing if cancelled. The coordinator may be
// destroyed during the await, so self is tested again before each later use.
Task<void> ScrobblingCoordinator::runDeferredFinalization(QPointer<ScrobblingCoordinator> self, QUuid id,
                                                         TaskHandle<std::optional<MixTracklist>> parse,
                                                         DeferredFinalization snapshot)
{
    if (!self)
        co_return;
    // The queue outlives the coordinator.
    ScrobbleQueue &queue = self->m_queue;
    ClockRef clock(self->m_clock);
    const Duration timeout = self->m_mixParseTimeout;
    DeferredMixParseOutcome outcome;
    try {
        // The outcome has two levels: an empty outer value means the timeout won, while an outer
        // value holding nothing means the parse ended without a tracklist.
        DeferredMixParseOutcome raced = co_await race(parse, timeout, *clock);
        outcome = std::move(raced);
    } catch (const CancellationError &) {
        // The quit path settles this finalization itself.
        if (self)
            self->m_pendingMixFinalizations.remove(id);
        co_return;
    } catch (...) {
        // A failed parse is treated as "no tracklist", which leads to the fallback without the
        // timeout log.
        outcome = DeferredMixParseOutcome{std::optional<MixTracklist>{}};
    }
    // From here on nothing suspends, so the quit loop cannot interleave.
    if (self)
        self->m_pendingMixFinalizations.remove(id);
    // Cancellation may arrive after the race has already produced a result. When quitting,
    // prepareForTermination() queues the fallback itself, so going on would queue the play twice.
    if (isCancelled())
        co_return;
    std::optional<MixTracklist> tracklist;
    if (outcome) {
        tracklist = std::move(*outcome);
    } else {
        scrobblelog::error("Deferred mix parse timed out; committing whole-track fallback");
        scrobblelog::debug("Deferred mix parse timed out for %s", qUtf8Printable(snapshot.song.title));
    }
    // A zero or negative length counts as unknown, so it cannot sway the verdict.
    const std::optional<double> songDuration =
        snapshot.song.duration && *snapshot.song.duration > 0 ? snapshot.song.duration : std::nullopt;
    if (tracklist && shouldUseDeferredMixResult(tracklist, songDuration, snapshot.duration)) {
        const QList<ScrobbleTrack> records =
            snapshot.history.scrobbles(*tracklist, snapshot.song, snapshot.duration, snapshot.mixThresholds);
        // For an accepted mix, no qualifying sub-track means no scrobble. The fallback is not
        // used, since the whole video is not a single track.
        if (records.isEmpty())
            co_return;
        for (const ScrobbleTrack &record : records)
            queue.enqueue(record);
        scrobblelog::info("Deferred mix finalized after track exit: %lld sub-tracks", qlonglong(records.size()));
        scrobblelog::debug("Deferred mix finalized for %s", qUtf8Printable(snapshot.song.title));
    } else {
        if (snapshot.fallback.isEmpty())
            co_return;
        for (const ScrobbleTrack &record : std::as_const(snapshot.fallback))
            queue.enqueue(record);
        scrobblelog::info("Deferred whole-track scrobbles finalized after mix detection");
        scrobblelog::debug("Deferred whole-track scrobbles finalized for %s", qUtf8Printable(snapshot.song.title));
    }
    if (self)
        self->scheduleQueueFlushIfNeeded(flushDelay);
}

// Waits up to the timeout for deferred finalizations to finish by themselves, then settles the
// rest with their fallbacks.
Task<void> ScrobblingCoordinator::prepareForTermination(Duration timeout)
{
    QPointer<ScrobblingCoordinator> self(this);
    // Must come first: finalizing the current track can add one more pending finalization, which
    // the loop below has to see.
    stopMonitoring(true);
    ClockRef clock(m_clock);
    const Instant deadline = clock->now() + timeout;
    // Finished tasks remove their own entries, so an empty map ends the wait early. The guarded
    // pointer is tested on each round because the coordinator can vanish during the sleep.
    while (self && !self->m_pendingMixFinalizations.isEmpty() && clock->now() < deadline) {
        try {
            co_await clock->sleep(std::chrono::milliseconds(25));
        } catch (const CancellationError &) {
            // A cancelled caller's sleeps end at once: settle what remains
            // now rather than spin until the deadline.
            break;
        }
    }
    if (!self || self->m_pendingMixFinalizations.isEmpty())
        co_return;
    // Emptying the member first keeps the loop away from a map that a cancelled task may try to
    // change, and a second call finds nothing to queue again.
    const QHash<QUuid, PendingMixFinalization> remaining = std::exchange(self->m_pendingMixFinalizations, {});
    for (const PendingMixFinalization &pending : remaining) {
        pending.parseTask.cancel();
        pending.finalizationTask.cancel();
        for (const ScrobbleTrack &record : pending.fallbackScrobbles)
            self->m_queue.enqueue(record);
    }
}

} // namespace tamro
