// Identity reloads and recovery: reloading the current video under a new
// sign-in identity, after a failed load or after the web content died.

#include "services/videoplayer/YouTubePlayerService.h"

#include "async/DiagnosticsLogger.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

namespace tamro {

// Picks the position to resume from, most deliberate first: a seek by the user, then an explicit
// start position, then the last recorded content position. With a pending seek to 90 and a
// recorded 40, the answer is 90.
std::optional<double> YouTubePlayerService::interruptionResumeAt(const QString &videoId) const
{
    if (m_pendingUserSeekTarget && m_pendingUserSeekTarget->videoId == videoId)
        return m_pendingUserSeekTarget->seconds;
    // A finished watch has no position to go back to. The check stands after the user's seek
    // because seeking in a finished video is a wish to watch it again.
    if (m_currentWatchConcluded)
        return std::nullopt;
    if (m_pendingExplicitStartTarget && m_pendingExplicitStartTarget->videoId == videoId)
        return m_pendingExplicitStartTarget->seconds;
    // The recorded position counts only for the video it was taken from. Zero gives no position at
    // all.
    if (m_lastNonAdContentVideoId == videoId && m_lastNonAdContentProgress > 0)
        return m_lastNonAdContentProgress;
    return std::nullopt;
}

void YouTubePlayerService::reloadCurrentVideoForAuthDataStoreChange(bool usesCookieFreeDataStore)
{
    // Set before the reload and even without a current video, so the choice is in place for
    // whatever is loaded next.
    setUsesCookieFreePlaybackDataStore(usesCookieFreeDataStore);
    if (m_currentVideo)
        reloadCurrentVideoForIdentitySwitch();
}

void YouTubePlayerService::reloadCurrentVideoForIdentitySwitch()
{
    // Begins a new intent even when there turns out to be no video to reload.
    beginYouTubePlaybackIntent(std::nullopt);
    if (!m_currentVideo) {
        qCDebug(lcPlayer, "Identity switch: no current video to re-point");
        return;
    }
    const QString videoId = m_currentVideo->videoId;
    const std::optional<double> resumeAt = interruptionResumeAt(videoId);
    const bool intendsToPlay = m_desiredPlaybackIntent == DesiredPlaybackIntent::playing;
    qCInfo(lcPlayer,
           "Identity switch: re-pointing current video under new session identity (resume at %fs, intendsToPlay=%d)",
           resumeAt.value_or(0), int(intendsToPlay));
    // A paused video is not loaded now. Its id and position are parked, and
    // reloadPendingPausedIdentitySwitchForUserResume does the reload when playback is wanted
    // again.
    if (!intendsToPlay) {
        setPendingPausedIdentityReload(videoId, resumeAt, false);
        return;
    }
    if (m_playbackController) {
        ensureWebView();
        m_playbackController->reloadVideo(videoId, resumeAt);
    }
    // Stays set until updatePlaybackState takes it as proof that a report belongs to the finished
    // reload.
    setIsIdentityReloadInFlight(true);
    beginPlaybackLoading();
}

// Returns true when the resume was carried out as a reload, and false when nothing is parked for
// the current video, with no state changed.
bool YouTubePlayerService::reloadPendingPausedIdentitySwitchForUserResume()
{
    if (!m_currentVideo || m_pendingPausedIdentityReloadVideoId != m_currentVideo->videoId)
        return false;
    const QString videoId = m_currentVideo->videoId;
    const std::optional<double> resumeAt = m_pendingPausedIdentityReloadResumeAt;
    // Id and position are copied above because this clears them. It comes before the reload, so a
    // report arriving during the reload finds nothing parked and cannot start a second one.
    setPendingPausedIdentityReload(std::nullopt, std::nullopt, false);
    callPlaybackWillStart();
    if (m_playbackController) {
        ensureWebView();
        m_playbackController->reloadVideo(videoId, resumeAt);
    }
    m_desiredPlaybackIntent = DesiredPlaybackIntent::playing;
    // An explicit pause left standing would make updatePlaybackState count the reloaded video as
    // paused and stop it again.
    m_isExplicitPauseIntentActive = false;
    setIsIdentityReloadInFlight(true);
    beginPlaybackLoading();
    return true;
}

// Gives up on the current load and leaves the video paused with a parked reload, which is how a
// media error ends. A given position wins over the one interruptionResumeAt would choose.
void YouTubePlayerService::deferCurrentVideoReload(std::optional<double> resumeAtOverride)
{
    if (!m_currentVideo)
        return;
    const QString videoId = m_currentVideo->videoId;
    setPendingPausedIdentityReload(videoId, resumeAtOverride ? resumeAtOverride : interruptionResumeAt(videoId),
                                   false);
    setIsIdentityReloadInFlight(false);
    m_desiredPlaybackIntent = DesiredPlaybackIntent::paused;
    // While this is set, a report of playing media counts as paused and the pause script runs
    // again.
    m_isExplicitPauseIntentActive = true;
    m_isAwaitingResumeConfirmation = false;
    m_hasObservedPausedMedia = true;
    setIsPlaying(false);
    finishPlaybackLoading();
}

void YouTubePlayerService::deferInFlightIdentityReloadIfNeeded()
{
    // A reload still under way is turned into a parked one; without it, only the playing and
    // loading states are settled.
    if (m_isIdentityReloadInFlight && m_currentVideo) {
        const QString videoId = m_currentVideo->videoId;
        setPendingPausedIdentityReload(videoId, interruptionResumeAt(videoId), false);
        // Makes the next accepted report count as the end of the reload, although the in-flight
        // flag is cleared on the next line.
        setPausedIdentityReloadAwaitingFirstUpdate(true);
        setIsIdentityReloadInFlight(false);
    }
    setIsPlaying(false);
    finishPlaybackLoading();
}

void YouTubePlayerService::recoverAfterWebContentProcessTermination(std::optional<double> resumeAtOverride)
{
    if (!m_currentVideo)
        return;
    const QString videoId = m_currentVideo->videoId;
    // A seek the user is waiting for belongs to this video, so it outranks moving on to the next
    // one.
    const bool userSeekPending = m_pendingUserSeekTarget && m_pendingUserSeekTarget->videoId == videoId;
    if (m_isAutoplayTransitionPending && !userSeekPending) {
        // The page died between two videos: the next resume moves on.
        m_isAutoplayTransitionPending = false;
        m_shouldRecoverAutoplayTransitionOnResume = true;
        m_desiredPlaybackIntent = DesiredPlaybackIntent::paused;
        m_isAwaitingResumeConfirmation = false;
        ++m_autoplayRecoveryRequestGeneration;
        setIsPlaying(false);
        setIsIdentityReloadInFlight(false);
        finishPlaybackLoading();
        m_hasObservedPausedMedia = true;
        return;
    }
    // Outside the transition case, the desired intent decides: a paused video is parked, a playing
    // one is reloaded at this position.
    const std::optional<double> resumeAt = resumeAtOverride ? resumeAtOverride : interruptionResumeAt(videoId);
    if (m_desiredPlaybackIntent == DesiredPlaybackIntent::paused) {
        setPendingPausedIdentityReload(videoId, resumeAt, false);
        setIsIdentityReloadInFlight(false);
        setIsPlaying(false);
        finishPlaybackLoading();
        return;
    }
    // The web view has begun its own recovery; no new web view here.
    if (m_playbackController)
        m_playbackController->reloadVideo(videoId, resumeAt);
    setIsPlaying(false);
    setIsIdentityReloadInFlight(true);
    beginPlaybackLoading();
}

// Returns true when the report has been answered with a new reload; the caller must then stop,
// since the rest of the report describes the page being replaced.
bool YouTubePlayerService::reconcilePendingPausedIdentityReload(const PlaybackUpdate &update, bool effectiveIsPlaying,
                                                                bool completedIdentityReload)
{
    if (!m_pendingPausedIdentityReloadVideoId)
        return false;
    // A report without an id is taken to be about the current video.
    const std::optional<QString> videoId = update.videoId ? update.videoId : currentVideoId();
    if (!videoId || *videoId != *m_pendingPausedIdentityReloadVideoId)
        return false;

    // An explicit start position that has not been applied yet comes before anything the page
    // reports, as the page may still be short of it.
    const auto refreshedPosition = [&]() -> std::optional<double> {
        if (m_pendingExplicitStartTarget && m_pendingExplicitStartTarget->videoId == *videoId)
            return m_pendingExplicitStartTarget->seconds;
        return deferredIdentityReloadResumeProgress(update);
    };

    if (effectiveIsPlaying) {
        // Playing after a completed reload is the expected outcome, so the caller goes on and
        // completeIdentityReloadIfNeeded clears the parked entry.
        if (completedIdentityReload)
            return false;
        // Only a missing position is filled in: a parked 42 stays 42 even if the page reports 3.
        if (!m_pendingPausedIdentityReloadResumeAt)
            setPendingPausedIdentityReload(m_pendingPausedIdentityReloadVideoId, refreshedPosition(),
                                           m_userUpdatedPendingPausedIdentityReloadSeek);
        reloadPendingPausedIdentitySwitchForUserResume();
        return true;
    }
    // While paused, the parked position follows the page until the user has sought; from then on
    // the user's choice is kept.
    if (!m_userUpdatedPendingPausedIdentityReloadSeek)
        setPendingPausedIdentityReload(m_pendingPausedIdentityReloadVideoId, refreshedPosition(), false);
    return false;
}

void YouTubePlayerService::completeIdentityReloadIfNeeded(bool completedIdentityReload)
{
    if (!completedIdentityReload)
        return;
    setPendingPausedIdentityReload(std::nullopt, std::nullopt, false);
    setPausedIdentityReloadAwaitingFirstUpdate(false);
}

std::optional<double> YouTubePlayerService::deferredIdentityReloadResumeProgress(const PlaybackUpdate &update) const
{
    const std::optional<QString> current = currentVideoId();
    // The report's own position needs ready content bound to the current video. Ads, and a zero
    // position from media that has just loaded, fall back to the recorded one.
    if (!update.isAd && update.hasReadyMedia && update.boundVideoId == current && update.progress > 0)
        return update.progress;
    if (m_lastNonAdContentVideoId == current && m_lastNonAdContentProgress > 0)
        return m_lastNonAdContentProgress;
    return std::nullopt;
}

} // namespace tamro
