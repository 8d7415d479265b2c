#pragma once

// What was really listened to of a long video while it was not yet known to
// be a mix, so that the listening can be credited to its sub-tracks once the
// tracklist is known.

#include "models/Song.h"
#include "services/scrobbling/MixTracklist.h"
#include "services/scrobbling/PlaybackScrobbleTracker.h"
#include "services/scrobbling/ScrobbleTypes.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

namespace tamro {

class ProvisionalMixPlaybackHistory
{
public:
    // The listening credited to one sub-track in one continuous play.
    struct Credit
    {
        double accumulatedPlayTime = 0;
        // Wall-clock seconds since 1970 when this play of the sub-track began.
        std::optional<double> startTime;
        double endProgress = 0;
        bool hasScrobbled = false;
        // Still going on at the end of the history.
        bool isActiveAtEnd = false;
        friend bool operator==(const Credit &, const Credit &) = default;
    };

    bool hasPlayback() const;
    bool isEmpty() const { return m_segments.isEmpty(); }
    // A listened stretch from `startProgress` to `endProgress` that began at
    // wall time `startTime`; merged into the previous one when it continues it.
    void record(double startProgress, double endProgress, double startTime);
    // The position jumped to `progress` without any listening credited.
    void recordDiscontinuity(double progress, double startTime);

    // Credits of every sub-track that has any, keyed by entry id, in play order.
    QHash<QUuid, QList<Credit>> credits(const MixTracklist &tracklist, std::optional<double> videoDuration,
                                        const PlaybackScrobbleTracker::Thresholds &thresholds) const;
    // One scrobble per qualifying credit, in tracklist order.
    QList<ScrobbleTrack> scrobbles(const MixTracklist &tracklist, const Song &song, std::optional<double> videoDuration,
                                   const PlaybackScrobbleTracker::Thresholds &thresholds) const;
    // The scrobble of one qualifying credit of `entry`.
    static ScrobbleTrack scrobble(const MixTracklist &tracklist, const MixTrackEntry &entry, const Credit &credit,
                                  const Song &song, std::optional<double> videoDuration);

    int segmentCount() const { return int(m_segments.size()); }

    friend bool operator==(const ProvisionalMixPlaybackHistory &, const ProvisionalMixPlaybackHistory &) = default;

private:
    struct Segment
    {
        double startProgress = 0;
        double endProgress = 0;
        double startTime = 0;
        bool isDiscontinuity = false;
        friend bool operator==(const Segment &, const Segment &) = default;
    };

    QList<Credit> creditsOf(const MixTracklist &tracklist, qsizetype index, std::optional<double> videoDuration,
                            const PlaybackScrobbleTracker::Thresholds &thresholds) const;

    QList<Segment> m_segments;
};

} // namespace tamro
