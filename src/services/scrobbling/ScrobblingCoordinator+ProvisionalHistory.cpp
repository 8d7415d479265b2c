// Listening recorded before the track was known to be a mix, credited to its
// sub-tracks once it is.

#include "services/scrobbling/ScrobblingCoordinator.h"

#include "services/scrobbling/ScrobbleLog.h"
#include "services/scrobbling/ScrobblePlayerSource.h"
#include "services/scrobbling/ScrobbleQueue.h"

#include <cmath>

namespace tamro {

// Runs on each pass in the mix state, but does its work once: the history is emptied at the end,
// so the same listening cannot be credited twice.
void ScrobblingCoordinator::consumeProvisionalPlayback(const MixTracklist &tracklist, const std::optional<Song> &song)
{
    // Asked first: after a mix's first pass the history is empty.
    if (!song || m_provisionalMixHistory.isEmpty())
        return;
    // The position read below must belong to this song, or it would select the wrong entry. On a
    // mismatch the history is kept for a later pass or for finalizeResidualMixHistoryIfNeeded().
    const std::optional<QString> playbackVideoId = m_player.playbackStateVideoId();
    if (!playbackVideoId || *playbackVideoId != song->videoId)
        return;
    if (m_provisionalMixHistory.hasPlayback()) {
        const std::optional<double> duration = videoDuration(song);
        const QHash<QUuid, QList<ProvisionalMixPlaybackHistory::Credit>> credits =
            m_provisionalMixHistory.credits(tracklist, duration, thresholds(true));
        const double progress = m_player.progress();
        const std::optional<MixTrackEntry> current = tracklist.entryAt(progress);
        qlonglong count = 0;
        for (const MixTrackEntry &entry : tracklist.entries()) {
            // One entry can hold several credits, for example when it was heard, left and heard
            // again.
            const QList<ProvisionalMixPlaybackHistory::Credit> entryCredits = credits.value(entry.id);
            bool anyScrobbled = false;
            for (const ProvisionalMixPlaybackHistory::Credit &credit : entryCredits) {
                // A credit below the threshold, or one without a start time to use as timestamp,
                // yields no scrobble.
                if (!credit.hasScrobbled || !credit.startTime)
                    continue;
                m_queue.enqueue(ProvisionalMixPlaybackHistory::scrobble(tracklist, entry, credit, *song, duration));
                anyScrobbled = true;
                ++count;
            }
            // The entry now playing needs care, because its listening may still be going on. With
            // the last credit ending at 1203 s and the player at 1206 s, the gap of 3 s counts as
            // one continuous play; at 1210 s it would not.
            if (current && current->id == entry.id) {
                if (!entryCredits.isEmpty() && entryCredits.last().isActiveAtEnd
                    && std::abs(entryCredits.last().endProgress - progress) <= 5) {
                    const ProvisionalMixPlaybackHistory::Credit &last = entryCredits.last();
                    // The open credit is kept so its listening time is not lost. The id set then
                    // follows this last credit alone: an earlier scrobbled play of the entry must
                    // not block the one in progress.
                    m_provisionalCurrentMixCredit = CurrentMixCredit{entry.id, last};
                    if (last.hasScrobbled)
                        m_mixEntryScrobbledIds.insert(entry.id);
                    else
                        m_mixEntryScrobbledIds.remove(entry.id);
                } else if (anyScrobbled && progress > entry.startTime + 5) {
                    // No open credit, but the entry was scrobbled and the position is well inside
                    // it. For an entry starting at 600 s, 640 s marks it as done, while 603 s
                    // falls to the next branch and counts as a fresh start.
                    m_mixEntryScrobbledIds.insert(entry.id);
                } else {
                    m_mixEntryScrobbledIds.remove(entry.id);
                }
            } else if (anyScrobbled) {
                m_mixEntryScrobbledIds.insert(entry.id);
            }
        }
        if (count > 0) {
            scheduleQueueFlushIfNeeded(flushDelay);
            scrobblelog::info("Mix detection credited %lld sub-tracks from provisional playback", count);
        }
    }
    m_provisionalMixHistory = ProvisionalMixPlaybackHistory{};
}

// Covers a track that ends as a mix before consumeProvisionalPlayback() could use its history.
// After a normal consumption the history is empty and this returns early.
void ScrobblingCoordinator::finalizeResidualMixHistoryIfNeeded()
{
    if (m_mixDetectionState.kind != MixDetectionState::Kind::mix || !m_mixDetectionState.tracklist)
        return;
    if (!m_provisionalMixHistory.hasPlayback() || !m_trackedSong)
        return;
    const QList<ScrobbleTrack> records = m_provisionalMixHistory.scrobbles(
        *m_mixDetectionState.tracklist, *m_trackedSong, m_trackedVideoDuration, thresholds(true));
    for (const ScrobbleTrack &record : records)
        m_queue.enqueue(record);
    m_provisionalMixHistory = ProvisionalMixPlaybackHistory{};
    if (!records.isEmpty())
        scheduleQueueFlushIfNeeded(flushDelay);
}

} // namespace tamro
