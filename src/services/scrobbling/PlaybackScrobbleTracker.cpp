/*
 * Turns a stream of position samples into seconds really heard and judges whether they are enough
 * for a scrobble. Each playing sample is compared with the one before it, which accumulate() keeps
 * in lastProgress and lastProgressTime. Samples must therefore arrive in time order, and the first
 * one after a start or a pause only sets the baseline.
 */
#include "services/scrobbling/PlaybackScrobbleTracker.h"

namespace tamro {

namespace {
// Larger steps are seeks, larger gaps are stalls or missed polls.
constexpr double kMaxStep = 2.0;
} // namespace

bool PlaybackScrobbleTracker::Thresholds::qualifies(double listened, std::optional<double> duration) const
{
    // With the default limits a 200 s track qualifies at 100 s by the percentage, while a 600 s
    // track qualifies at 240 s, before its half. A zero or negative duration counts as unknown.
    if (duration && *duration > 0)
        return *duration >= minScrobbleDuration && (listened >= percent * *duration || listened >= minSeconds);
    return allowsUnknownDuration && listened >= minSeconds;
}

PlaybackScrobbleTracker PlaybackScrobbleTracker::starting(double startTime, double progress)
{
    PlaybackScrobbleTracker tracker;
    tracker.startTime = startTime;
    tracker.lastProgress = progress;
    return tracker;
}

double PlaybackScrobbleTracker::accumulate(double progress, bool isPlaying, double now)
{
    // Forgetting the sample time makes the next playing sample a fresh baseline, so a position
    // moved during a pause earns nothing.
    if (!isPlaying) {
        lastProgress = progress;
        lastProgressTime.reset();
        return 0;
    }
    if (!lastProgressTime) {
        lastProgress = progress;
        lastProgressTime = now;
        return 0;
    }
    const double wallGap = now - *lastProgressTime;
    const double step = progress - lastProgress;
    double credited = 0;
    if (step > 0 && step < kMaxStep && wallGap < kMaxStep) {
        accumulatedPlayTime += step;
        credited = step;
    }
    // The baseline moves on even when the step was refused, so a seek costs one sample and the
    // next small step counts again.
    lastProgress = progress;
    lastProgressTime = now;
    return credited;
}

} // namespace tamro
