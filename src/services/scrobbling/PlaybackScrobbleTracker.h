#pragma once

// The record of one play (a whole track or one sub-track of a mix): when it
// began, how much of it was really heard, and whether it was scrobbled and
// announced. Only small forward steps that agree with the wall clock count.

#include <optional>

namespace tamro {

struct PlaybackScrobbleTracker
{
    // Wall-clock seconds since 1970; the scrobble's time stamp, and the
    // play's identity.
    double startTime = 0;
    double accumulatedPlayTime = 0;
    bool hasScrobbled = false;
    bool hasSentNowPlaying = false;
    double lastProgress = 0;
    // Wall-clock seconds of the previous sample, when it was taken while playing.
    std::optional<double> lastProgressTime;

    struct Thresholds
    {
        double percent = 0.5;
        double minSeconds = 240;
        double minScrobbleDuration = 30;
        bool allowsUnknownDuration = false;

        // Whether `listened` seconds of a play of `duration` deserve a scrobble.
        bool qualifies(double listened, std::optional<double> duration) const;
    };

    static PlaybackScrobbleTracker starting(double startTime, double progress);

    // One sample at wall time `now` (seconds); returns the seconds credited.
    double accumulate(double progress, bool isPlaying, double now);

    friend bool operator==(const PlaybackScrobbleTracker &, const PlaybackScrobbleTracker &) = default;
};

} // namespace tamro
