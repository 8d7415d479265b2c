#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {

qint64 millisecondsOf(double seconds)
{
    const double ms = seconds * 1000.0;
    if (!std::isfinite(ms))
        return 0;
    return qint64(std::clamp(ms, -9.2e18, 9.2e18));
}

} // namespace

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

double PlayerService::beginPlaybackClockRestoration(const MusicPlaybackRestoreClock &clock,
                                                    std::optional<double> songDuration, bool startsPaused)
{
    double duration = 0;
    if (clock.duration > 0)
        duration = clock.duration;
    else if (clock.usesSongDurationFallback && songDuration && std::isfinite(*songDuration) && *songDuration > 0)
        duration = *songDuration;
    double target = std::isfinite(clock.progress) ? std::max(clock.progress, 0.0) : 0.0;
    if (duration > 0)
        target = std::min(target, duration);

    clearRestoredPlaybackSessionState();
    setIsRestoringExplicitTransportSeek(clock.isExplicitTransportSeek);
    setShouldFinishRestoredSeekAtEnd(clock.isExplicitTransportSeek);
    setProgress(target);
    setCurrentTimeMs(millisecondsOf(target));
    setDuration(duration);
    setPendingRestoredSeek(target);
    setIsRestoringPlaybackSession(true);
    setShouldAutoResumeAfterRestoredLoad(!startsPaused);
    setShouldResumeAfterInterruption(!startsPaused);
    setIsAwaitingPlaybackConfirmation(!startsPaused);
    setIsExplicitPauseIntentActive(startsPaused);
    setState(startsPaused ? PlaybackState::Kind::paused : PlaybackState::Kind::loading);
    return target;
}

void PlayerService::beginRestoredPlaybackLoad(bool autoResumeAfterSeek)
{
    setIsPendingRestoredLoadDeferred(false);
    setIsRestoringPlaybackSession(true);
    setShouldAutoResumeAfterRestoredLoad(autoResumeAfterSeek);
    if (autoResumeAfterSeek)
        setState(PlaybackState::Kind::loading);
}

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
    if (shouldForcePendingRestoredLoad())
        return true;
    const std::optional<QString> pageVideo = currentWebPlaybackVideoId ? currentWebPlaybackVideoId() : std::nullopt;
    return !pageVideo || *pageVideo != *pendingPlayVideoId();
}

std::optional<double> PlayerService::pendingRestoredSeekForWebRecovery(const QString &videoId) const
{
    if (!pendingPlayVideoId() || *pendingPlayVideoId() != videoId)
        return std::nullopt;
    if (!isRestoringPlaybackSession() && !isPendingRestoredLoadDeferred())
        return std::nullopt;
    return pendingRestoredSeek();
}

void PlayerService::deferRestoredPlaybackAfterNavigationFailure()
{
    if (!pendingPlayVideoId())
        setPendingPlayVideoId(currentTrack() ? std::optional<QString>(currentTrack()->videoId) : std::nullopt);
    if (!pendingRestoredSeek() && state().kind() != PlaybackState::Kind::ended) {
        // During an ad the reported position is the ad's; keep where the content itself had got to.
        double position = progress();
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
    if (state().kind() != PlaybackState::Kind::paused && state().kind() != PlaybackState::Kind::ended)
        setState(PlaybackState::Kind::paused);
}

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
    setLastNonAdContentProgress(observedProgress);
    setLastNonAdContentVideoId(videoId);
}

} // namespace tamro
