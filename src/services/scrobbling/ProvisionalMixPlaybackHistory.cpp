/*
 * Keeps a list of listened stretches and jump markers, and later replays it against a tracklist to
 * find out which sub-tracks were heard. record() and recordDiscontinuity() append in the order
 * things happened, and that order matters because creditsOf() walks the list once per sub-track as
 * a small state machine. credits() gathers the results by entry id, and scrobbles() turns the
 * qualifying ones into tracks to send. The replay changes nothing in the history, so it can be
 * repeated with another tracklist or video duration.
 */
#include "services/scrobbling/ProvisionalMixPlaybackHistory.h"

#include <cmath>

namespace tamro {

namespace {
// A jump of more than this within a sub-track is a seek; a replay must start
// within this much of the sub-track's start.
constexpr double kJumpTolerance = 5.0;
} // namespace

// Jump markers and zero-length stretches do not count, so this can be false while isEmpty() is
// false too.
bool ProvisionalMixPlaybackHistory::hasPlayback() const
{
    return std::any_of(m_segments.cbegin(), m_segments.cend(),
                       [](const Segment &s) { return !s.isDiscontinuity && s.endProgress > s.startProgress; });
}

void ProvisionalMixPlaybackHistory::record(double startProgress, double endProgress, double startTime)
{
    if (!m_segments.isEmpty()) {
        Segment &last = m_segments.last();
        // Position and wall clock must both continue. After a stretch from 10 to 40 begun at wall
        // time 1000, one starting at 40 is merged at 1031 but kept apart at 1033. The start time
        // stays that of the first piece, so small delays add up over several merges until a new
        // segment begins.
        const double expectedEnd = last.startTime + (last.endProgress - last.startProgress);
        if (!last.isDiscontinuity && std::abs(last.endProgress - startProgress) < 0.001
            && std::abs(expectedEnd - startTime) < 2.0) {
            last.endProgress = endProgress;
            return;
        }
    }
    m_segments.append(Segment{startProgress, endProgress, startTime, false});
}

// The zero-length marker keeps record() from merging across the jump and makes creditsOf() end the
// credit that is open there.
void ProvisionalMixPlaybackHistory::recordDiscontinuity(double progress, double startTime)
{
    m_segments.append(Segment{progress, progress, startTime, true});
}

// Clips each segment to the range of one sub-track and adds the overlaps to the open credit, which
// ends when listening leaves the range or meets a jump marker. `index` must be valid for the
// tracklist.
QList<ProvisionalMixPlaybackHistory::Credit>
ProvisionalMixPlaybackHistory::creditsOf(const MixTracklist &tracklist, qsizetype index,
                                         std::optional<double> videoDuration,
                                         const PlaybackScrobbleTracker::Thresholds &thresholds) const
{
    const QList<MixTrackEntry> &entries = tracklist.entries();
    const MixTrackEntry &entry = entries.at(index);
    const bool hasNext = index + 1 < entries.size();
    const bool isLast = index == entries.size() - 1;

    double coverageEnd = 0;
    if (entry.endTime)
        coverageEnd = *entry.endTime;
    else if (hasNext)
        coverageEnd = entries.at(index + 1).startTime;
    else if (isLast)
        coverageEnd = videoDuration.value_or(0);
    // A last sub-track without an end of its own, in a video of unknown length, takes all that was
    // heard after its start.
    const bool openEnded = !entry.endTime && !hasNext && (!isLast || !videoDuration);

    // Stays empty when the end is not after the start, which leaves the decision to the
    // unknown-duration rule of qualifies().
    std::optional<double> duration;
    if (const auto end = tracklist.effectiveEndTime(entry, videoDuration); end && *end - entry.startTime > 0)
        duration = *end - entry.startTime;

    QList<Credit> result;
    std::optional<Credit> open;
    double lastOverlapEnd = 0;
    bool outside = true;
    bool blocked = false;
    // Needs an open credit. The credit is kept even if it did not qualify; if it did, `blocked`
    // stops the rest of the same play from earning a second scrobble.
    auto close = [&] {
        open->isActiveAtEnd = false;
        blocked = open->hasScrobbled;
        result.append(*open);
        open.reset();
    };

    for (const Segment &segment : m_segments) {
        if (segment.isDiscontinuity) {
            if (open)
                close();
            lastOverlapEnd = segment.startProgress;
            outside = false;
            continue;
        }
        if (openEnded && !isLast)
            continue;
        const double segmentCoverageEnd = openEnded ? segment.endProgress : coverageEnd;
        if (segmentCoverageEnd <= entry.startTime)
            continue;
        const double o1 = std::max(entry.startTime, segment.startProgress);
        const double o2 = std::min(segmentCoverageEnd, segment.endProgress);
        if (o2 <= o1) {
            if (open) {
                close();
                outside = true;
                lastOverlapEnd = 0;
            }
            continue;
        }
        // A seek inside the sub-track. Before the credit qualifies, the seek discards it and
        // counting starts again from zero; afterwards the credit is kept.
        if (open && !outside && std::abs(o1 - lastOverlapEnd) > kJumpTolerance) {
            if (open->hasScrobbled) {
                // Only a jump back to the beginning is a replay. For a sub-track starting at 100
                // and heard up to 250, going on at 103 closes the credit and opens a new one,
                // while going on at 180 does not.
                if (o1 <= entry.startTime + kJumpTolerance && o1 - lastOverlapEnd < -kJumpTolerance) {
                    close();
                } else {
                    // The stretch after such a seek adds no time, but the next jump is measured
                    // from its end.
                    lastOverlapEnd = o2;
                    outside = false;
                    continue;
                }
            } else {
                open.reset();
            }
        }
        if (!open) {
            // After a qualifying credit was closed, a new one must begin near the start. With a
            // sub-track at 100, coming back at 104 opens one and coming back at 130 is passed
            // over, with the block left in place.
            if (blocked && o1 > entry.startTime + kJumpTolerance) {
                lastOverlapEnd = o2;
                outside = false;
                continue;
            }
            // The wall time is moved to where the sub-track begins within the segment: a segment
            // from position 90 begun at 1000 gives a sub-track at 100 the start time 1010.
            open = Credit{0, segment.startTime + (o1 - segment.startProgress), o2, false, false};
            blocked = false;
        }
        open->accumulatedPlayTime += o2 - o1;
        open->endProgress = o2;
        // Means "has earned a scrobble", not "was sent". It is updated per segment because the
        // seek handling above reads it for the next one.
        open->hasScrobbled = thresholds.qualifies(open->accumulatedPlayTime, duration);
        lastOverlapEnd = o2;
        outside = false;
    }
    // Only the last credit of the list can be active, since the others went through close().
    if (open) {
        open->isActiveAtEnd = true;
        result.append(*open);
    }
    return result;
}

QHash<QUuid, QList<ProvisionalMixPlaybackHistory::Credit>>
ProvisionalMixPlaybackHistory::credits(const MixTracklist &tracklist, std::optional<double> videoDuration,
                                       const PlaybackScrobbleTracker::Thresholds &thresholds) const
{
    QHash<QUuid, QList<Credit>> result;
    for (qsizetype i = 0; i < tracklist.entries().size(); ++i) {
        QList<Credit> entryCredits = creditsOf(tracklist, i, videoDuration, thresholds);
        // Sub-tracks without credits get no key, so a lookup by their id yields an empty list.
        if (!entryCredits.isEmpty())
            result.insert(tracklist.entries().at(i).id, std::move(entryCredits));
    }
    return result;
}

ScrobbleTrack ProvisionalMixPlaybackHistory::scrobble(const MixTracklist &tracklist, const MixTrackEntry &entry,
                                                      const Credit &credit, const Song &song,
                                                      std::optional<double> videoDuration)
{
    std::optional<double> duration;
    if (const auto end = tracklist.effectiveEndTime(entry, videoDuration))
        duration = *end - entry.startTime;
    // A sub-track without an artist takes the artists of the whole video, and it carries the
    // video's id as well.
    return ScrobbleTrack::make(entry.title, entry.artist.value_or(song.artistsDisplay()), std::nullopt, duration,
                               credit.startTime.value_or(0), song.videoId);
}

QList<ScrobbleTrack> ProvisionalMixPlaybackHistory::scrobbles(const MixTracklist &tracklist, const Song &song,
                                                              std::optional<double> videoDuration,
                                                              const PlaybackScrobbleTracker::Thresholds &thresholds) const
{
    const auto all = credits(tracklist, videoDuration, thresholds);
    QList<ScrobbleTrack> result;
    // The hash has no dependable order, so the tracklist gives it. A sub-track that was replayed
    // can add several scrobbles in a row.
    for (const MixTrackEntry &entry : tracklist.entries()) {
        for (const Credit &credit : all.value(entry.id)) {
            if (credit.hasScrobbled && credit.startTime)
                result.append(scrobble(tracklist, entry, credit, song, videoDuration));
        }
    }
    return result;
}

} // namespace tamro
