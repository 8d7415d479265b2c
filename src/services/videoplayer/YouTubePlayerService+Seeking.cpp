// Seeking: absolute, relative and remote seeks, the seek to the end, and the
// recovery seek giving up.

#include "services/videoplayer/YouTubePlayerService.h"

#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <chrono>
#include <cmath>

namespace tamro {

namespace {

// Presses of the relative seek within this window add up from the last target.
constexpr Duration relativeSeekWindow = std::chrono::seconds(1);
// A target this close to the end ends the video.
constexpr double endProximitySeconds = 0.5;
constexpr double targetTolerance = 0.001;

} // namespace

// Forgets the three values together, so the next relative press starts from the actual progress.
void YouTubePlayerService::clearRelativeSeekMemory()
{
    m_lastRelativeSeekTarget.reset();
    m_lastRelativeSeekIssuedAt.reset();
    m_lastRelativeSeekVideoId.reset();
}

void YouTubePlayerService::seek(double seconds)
{
    if (m_isShowingAd)
        return;
    beginYouTubePlaybackIntent(std::nullopt);
    clearRelativeSeekMemory();
    performSeek(seconds);
}

void YouTubePlayerService::handleRemoteSeek(double seconds, double issuedAtMilliseconds)
{
    // Checked before anything is claimed, so a refused command leaves the intent and the relative
    // memory alone.
    if (m_isShowingAd || !acceptsYouTubeRemoteCommand(issuedAtMilliseconds))
        return;
    claimYouTubeRemoteCommandIntent(issuedAtMilliseconds);
    clearRelativeSeekMemory();
    performSeek(seconds);
}

void YouTubePlayerService::seekRelative(double seconds)
{
    if (seconds == 0 || !std::isfinite(seconds) || !m_currentVideo)
        return;
    const Instant now = m_clock.now();
    // A target remembered for another video must not serve as the base here.
    if (m_lastRelativeSeekVideoId != m_currentVideo->videoId)
        clearRelativeSeekMemory();
    m_lastRelativeSeekVideoId = m_currentVideo->videoId;

    double base = m_progress;
    // Each press renews the window. Three presses of +10 from 100 within it reach 130, even if the
    // page still reports 100 in between.
    if (m_lastRelativeSeekIssuedAt && m_lastRelativeSeekTarget
        && now - *m_lastRelativeSeekIssuedAt <= relativeSeekWindow)
        base = *m_lastRelativeSeekTarget;
    double target = std::max(0.0, base + seconds);
    if (m_duration > 0 && target > m_duration)
        target = m_duration;
    // The clamped value is kept: -10 at position 4 gives 0, and +10 right after gives 10. It is
    // stored before performSeek, which forgets it again when the target counts as the end.
    m_lastRelativeSeekTarget = target;
    m_lastRelativeSeekIssuedAt = now;
    performSeek(target);
}

void YouTubePlayerService::performSeek(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    // A seek by the user replaces a start position that is still waiting to be applied.
    m_pendingExplicitStartTarget.reset();
    double target = seconds > 0 ? seconds : 0;
    if (m_duration > 0)
        target = std::min(target, m_duration);

    const bool videoIsLive = m_currentVideo && m_currentVideo->isLive;
    // With a duration of 200, a target of 199.5 or more ends the video and 199.4 is an ordinary
    // seek. Live video is exempt, as its end is just the latest moment.
    if (!videoIsLive && !m_currentMediaIsLive && m_duration > 0 && target >= m_duration - endProximitySeconds) {
        handleManualSeekToEnd();
        return;
    }
    recordPendingUserSeek(target);
    setProgress(target);
    // A parked reload takes over the new target, marked as the user's so that later page reports
    // do not overwrite it. Zero is stored as no position.
    if (m_currentVideo && m_pendingPausedIdentityReloadVideoId == m_currentVideo->videoId) {
        setPendingPausedIdentityReload(m_pendingPausedIdentityReloadVideoId,
                                       target > 0 ? std::optional<double>(target) : std::nullopt, true);
    }
    if (m_playbackController)
        m_playbackController->seekWithRecovery(target);
}

void YouTubePlayerService::recordPendingUserSeek(double seconds)
{
    if (!m_currentVideo)
        return;
    // Seeking in a finished video means staying with it, so a move to the next one, pending or put
    // off until resume, is called off.
    if (m_currentWatchConcluded || m_isAutoplayTransitionPending || m_shouldRecoverAutoplayTransitionOnResume) {
        ++m_autoplayRecoveryRequestGeneration;
        m_isAutoplayTransitionPending = false;
        m_shouldRecoverAutoplayTransitionOnResume = false;
    }
    m_pendingUserSeekTarget = PendingUserSeekTarget{m_currentVideo->videoId, seconds};
}

void YouTubePlayerService::handleManualSeekToEnd()
{
    if (!m_currentVideo || !(m_duration > 0))
        return;
    const double end = m_duration;
    setProgress(end);
    // Recorded under the id the earlier position belonged to, not the current video's.
    setLastNonAdContent(end, m_lastNonAdContentVideoId);
    m_pendingUserSeekTarget.reset();
    clearRelativeSeekMemory();
    markExplicitPauseIntent();
    setPendingPausedIdentityReload(std::nullopt, std::nullopt, true);
    if (m_playbackController) {
        // The recovery seek is cancelled first so it cannot pull playback back, and the playback
        // is marked as ended before the page is moved.
        m_playbackController->cancelPendingRecoverySeek();
        m_playbackController->markCurrentPlaybackOccurrenceEnded();
        // Stops half a second short of the end: 199.5 for a duration of 200, and 0 for anything
        // shorter than half a second.
        m_playbackController->seek(std::max(0.0, end - endProximitySeconds));
    }
    evaluatePauseScript();
    // The service may have moved on inside the controller's call-backs.
    if (m_currentVideo)
        handleVideoEnded(m_currentVideo->videoId, std::nullopt, std::nullopt, true);
}

void YouTubePlayerService::handlePendingSeekExhausted(const QString &videoId, double target)
{
    // Matching on the seconds as well as the video keeps a newer target alive when an older seek
    // gives up.
    if (m_pendingExplicitStartTarget && m_pendingExplicitStartTarget->videoId == videoId
        && std::abs(m_pendingExplicitStartTarget->seconds - target) < targetTolerance)
        m_pendingExplicitStartTarget.reset();
    if (m_pendingUserSeekTarget && m_pendingUserSeekTarget->videoId == videoId
        && std::abs(m_pendingUserSeekTarget->seconds - target) < targetTolerance)
        m_pendingUserSeekTarget.reset();
    if (m_pendingPausedIdentityReloadVideoId == videoId && m_pendingPausedIdentityReloadResumeAt
        && std::abs(*m_pendingPausedIdentityReloadResumeAt - target) < targetTolerance) {
        // The failed targets are cleared above first; otherwise interruptionResumeAt would hand
        // back the position that could not be reached.
        setPendingPausedIdentityReload(m_pendingPausedIdentityReloadVideoId, interruptionResumeAt(videoId), false);
    }
}

} // namespace tamro
