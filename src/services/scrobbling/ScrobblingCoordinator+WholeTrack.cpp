// Whole-track accounting, the live threshold check and finalization.

#include "services/scrobbling/ScrobblingCoordinator.h"

#include "services/scrobbling/MixTracklistParser.h"
#include "services/scrobbling/ScrobbleLog.h"
#include "services/scrobbling/ScrobbleQueue.h"
#include "services/settings/ScrobblingSettingsProviding.h"

#include <cmath>

namespace tamro {

// The timestamp is the start of the play in seconds. A song without an album gives a record
// without one.
ScrobbleTrack ScrobblingCoordinator::wholeTrackRecord(const Song &song, std::optional<double> duration, double timestamp)
{
    std::optional<QString> album;
    if (song.album)
        album = song.album->title;
    return ScrobbleTrack::make(song.title, song.artistsDisplay(), album, duration, timestamp, song.videoId);
}

// Adds the progress since the last pass to the running play. While the track is undecided, the
// same stretch also goes into the provisional history, so it can be split among sub-tracks if a
// mix is found.
void ScrobblingCoordinator::accumulateWholeTrack(double progress, bool isPlaying, bool recordProvisionalSegment)
{
    if (!m_trackTracker)
        return;
    // Read before accumulate(), so the recorded segment keeps the position it started from.
    const double previous = m_trackTracker->lastProgress;
    const double now = nowSeconds();
    const double credited = m_trackTracker->accumulate(progress, isPlaying, now);
    if (!recordProvisionalSegment)
        return;
    // A move of more than 5 s that earned no credit is a seek, such as 400 s to 460 s, and breaks
    // the segment. Otherwise the start time is worked back from the credit: 3 s credited at clock
    // time 1000 gives 997. A small move without credit records nothing.
    if (credited == 0 && std::abs(progress - previous) > 5)
        m_provisionalMixHistory.recordDiscontinuity(progress, now);
    else if (credited > 0)
        m_provisionalMixHistory.record(previous, progress, now - credited);
}

// Does not test hasScrobbled itself; callers must do so, or the play would be queued again on each
// pass.
void ScrobblingCoordinator::checkScrobbleThreshold(const Song &track, double duration)
{
    if (!m_trackTracker)
        return;
    const double listened = m_trackTracker->accumulatedPlayTime;
    if (!thresholds(false).qualifies(listened, duration))
        return;
    m_trackTracker->hasScrobbled = true;
    m_queue.enqueue(wholeTrackRecord(track, track.duration, m_trackTracker->startTime));
    scheduleQueueFlushIfNeeded(flushDelay);
    scrobblelog::info("Scrobble threshold met (accumulated: %.1fs)", listened);
    scrobblelog::debug("Scrobbled: %s", qUtf8Printable(track.title));
}

// Settles the current track and clears its state. The order matters: detection is settled first,
// then a running parse is deferred or cancelled, then leftover listening is queued, and the reset
// comes last because the earlier steps read those fields.
void ScrobblingCoordinator::finalizeCurrentTrack()
{
    using Kind = MixDetectionState::Kind;
    cancelNowPlayingTasks();

    if (m_mixDetectionState.kind == Kind::unresolved && m_trackedSong) {
        const Song song = *m_trackedSong;
        std::optional<double> duration;
        if (song.duration && *song.duration > 0)
            duration = *song.duration;
        else
            duration = scopedPlayerDuration(song);
        // A track that ends before detection began is decided by its length. A long or unknown one
        // with listening to credit starts its parse now, so that the deferral below can take it
        // over.
        if (duration && *duration <= longVideoThreshold) {
            resolveAsNotMix();
        } else if (m_mixTracklistParser
                   && (m_provisionalMixHistory.hasPlayback() || !m_pendingWholeTrackPlays.isEmpty())) {
            startMixParse(song, m_mixTracklistParser.data(), !duration.has_value());
        }
    }
    resolveAwaitingDurationForFinalization();
    // A deferred parse must survive, so the fetch is cancelled just when nothing was handed over.
    if (!deferPendingRegularTrackFinalizationIfNeeded())
        cancelMixTracklistFetch();
    finalizeResidualMixHistoryIfNeeded();
    // The entry still playing has not been left by normal playback, so it is closed here. It is
    // copied first so that changes to the member cannot alter it midway.
    if (m_mixDetectionState.kind == Kind::mix && m_currentMixEntry) {
        const MixTrackEntry entry = *m_currentMixEntry;
        finalizeMixEntry(entry, m_trackedSong);
    }

    if (!m_currentTrackVideoId)
        return;
    // Last chance for an ordinary track, for instance when the threshold was crossed since the
    // last pass. The flag test prevents a second scrobble.
    if (m_mixDetectionState.kind == Kind::notMix && m_trackTracker && !m_trackTracker->hasScrobbled && m_trackedSong
        && m_trackedVideoDuration) {
        const Song song = *m_trackedSong;
        checkScrobbleThreshold(song, *m_trackedVideoDuration);
    }
    scrobblelog::debug("Finalized track (accumulated: %.1fs, scrobbled: %d)",
                       m_trackTracker ? m_trackTracker->accumulatedPlayTime : 0.0,
                       m_trackTracker ? int(m_trackTracker->hasScrobbled) : 0);
    // Clearing the id makes a repeated call stop at the guard above, so a play is not finalized
    // twice.
    m_currentTrackVideoId.reset();
    m_currentTrackTitle.reset();
    m_currentTrackArtist.reset();
    m_requiredPlaybackStateSequence.reset();
    m_trackedSong.reset();
    m_trackTracker.reset();
    m_trackedVideoDuration.reset();
    m_pendingWholeTrackPlays.clear();
    m_mixDetectionState = MixDetectionState{};
    m_currentMixEntry.reset();
    m_mixEntryTracker.reset();
    m_mixEntryScrobbledIds.clear();
    m_provisionalMixHistory = ProvisionalMixPlaybackHistory{};
    m_provisionalCurrentMixCredit.reset();
}

} // namespace tamro
