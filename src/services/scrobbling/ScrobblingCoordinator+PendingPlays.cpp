// Whole-track plays that qualified while the track was undecided: queued
// when it turns out not to be a mix, dropped when it is one.

#include "services/scrobbling/ScrobblingCoordinator.h"

#include "services/scrobbling/ScrobbleQueue.h"

namespace tamro {

// An unknown duration never qualifies, whatever the listening time.
bool ScrobblingCoordinator::wholeTrackQualifies(const PlaybackScrobbleTracker &tracker) const
{
    return m_trackedVideoDuration && thresholds(false).qualifies(tracker.accumulatedPlayTime, m_trackedVideoDuration);
}

// While the track is undecided, hasScrobbled means "captured as pending", not "queued". Setting it
// keeps the same play from being captured on the next pass; the copy stored here can still be
// refreshed, withdrawn or committed later.
void ScrobblingCoordinator::capturePendingWholeTrackScrobbleIfNeeded(const Song &song)
{
    if (!m_trackTracker || m_trackTracker->hasScrobbled || !m_trackedVideoDuration)
        return;
    if (!wholeTrackQualifies(*m_trackTracker))
        return;
    m_trackTracker->hasScrobbled = true;
    m_pendingWholeTrackPlays.append(PendingWholeTrackPlay{*m_trackTracker, song});
}

// A capture is judged by the duration known at that moment. If a later duration makes the same
// listening fall short, the capture is withdrawn and the flag lowered, so the play can qualify
// again with more listening.
void ScrobblingCoordinator::revalidatePendingWholeTrackLatchIfNeeded()
{
    if (!m_mixDetectionState.isUndecided() || !m_trackTracker || !m_trackTracker->hasScrobbled)
        return;
    if (wholeTrackQualifies(*m_trackTracker))
        return;
    m_trackTracker->hasScrobbled = false;
    const double startTime = m_trackTracker->startTime;
    // The start time identifies a play. Exact comparison of doubles works because the pending copy
    // took its value from this tracker.
    m_pendingWholeTrackPlays.removeIf(
        [startTime](const PendingWholeTrackPlay &play) { return play.tracker.startTime == startTime; });
}

// pollPlayerState() calls this just before it replaces the tracker on a restart, so the pending
// play keeps the listening added since its capture. Just the last play can match, as captures are
// appended in order.
void ScrobblingCoordinator::refreshPendingWholeTrackPlay(const PlaybackScrobbleTracker &tracker)
{
    if (m_pendingWholeTrackPlays.isEmpty())
        return;
    PendingWholeTrackPlay &last = m_pendingWholeTrackPlays.last();
    if (last.tracker.startTime == tracker.startTime)
        last.tracker = tracker;
}

void ScrobblingCoordinator::commitPendingWholeTrackScrobbles()
{
    if (m_pendingWholeTrackPlays.isEmpty())
        return;
    const std::optional<double> duration = m_trackedVideoDuration;
    QList<PendingWholeTrackPlay> plays = m_pendingWholeTrackPlays;
    // The queued play counts the listening done after its capture.
    if (m_trackTracker && plays.last().tracker.startTime == m_trackTracker->startTime)
        plays.last().tracker = *m_trackTracker;
    // Plays are judged again by the current duration, so one captured under another value may drop
    // out here.
    for (const ScrobbleTrack &record : wholeTrackScrobbles(plays, duration, thresholds(false)))
        m_queue.enqueue(record);
    // When the running play no longer qualifies, its flag is lowered so that
    // checkScrobbleThreshold() can still scrobble it once enough time has been heard.
    if (m_trackTracker && m_trackTracker->hasScrobbled
        && !(duration && thresholds(false).qualifies(m_trackTracker->accumulatedPlayTime, duration)))
        m_trackTracker->hasScrobbled = false;
    m_pendingWholeTrackPlays.clear();
    scheduleQueueFlushIfNeeded(flushDelay);
}

// Also builds the fallback for a deferred finalization. Records keep the order of the plays, and
// with no plays the result is empty.
QList<ScrobbleTrack> ScrobblingCoordinator::wholeTrackScrobbles(const QList<PendingWholeTrackPlay> &plays,
                                                                std::optional<double> duration,
                                                                const PlaybackScrobbleTracker::Thresholds &thresholds)
{
    QList<ScrobbleTrack> result;
    for (const PendingWholeTrackPlay &play : plays) {
        if (thresholds.qualifies(play.tracker.accumulatedPlayTime, duration))
            result.append(wholeTrackRecord(play.song, duration, play.tracker.startTime));
    }
    return result;
}

} // namespace tamro
