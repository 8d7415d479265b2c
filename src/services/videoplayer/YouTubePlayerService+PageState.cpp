// Applying the watch page's reports.

#include "services/videoplayer/YouTubePlayerService.h"

#include "async/DiagnosticsLogger.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <QPointer>

namespace tamro {

// Applies one page report in a fixed order: outdated playbacks are dropped, intents settled, a
// parked reload handled, the snapshot published, and only then is a change of video followed.
// Later steps read what earlier ones wrote, so moving one changes the outcome.
void YouTubePlayerService::updatePlaybackState(const PlaybackUpdate &update)
{
    // Runs before the occurrence checks, so even a report that is then dropped can show that the
    // page is moving on.
    recordPostConclusionAutoplayTransitionIfNeeded(update);

    if (const auto &occurrence = update.playbackOccurrence) {
        // An ended playback is closed for good, hence <=. After (document 2, media 5) has ended,
        // (2, 5) and (1, 9) are dropped and (2, 6) passes.
        if (m_lastEndedPlaybackOccurrence && *occurrence <= *m_lastEndedPlaybackOccurrence)
            return;
        // Equal is allowed here because one playback sends many reports; only older ones are
        // dropped.
        if (m_currentPlaybackOccurrence && *occurrence < *m_currentPlaybackOccurrence)
            return;
    }

    // After an explicit pause, media that still plays counts as paused for the state below, and
    // the pause is sent again at the end.
    const bool effectiveIsPlaying = update.isPlaying && !m_isExplicitPauseIntentActive;
    const bool reassertPause = update.isPlaying && m_isExplicitPauseIntentActive;

    if (m_currentVideo) {
        if (update.playbackOccurrence)
            m_currentPlaybackOccurrence = update.playbackOccurrence;
        // Computed before the two calls below, which may change the desired intent. A finished
        // watch stays paused while the page has no ready media.
        const bool shouldPreserveTerminalIntent = m_currentWatchConcluded
                                                  && m_desiredPlaybackIntent == DesiredPlaybackIntent::paused
                                                  && !update.hasReadyMedia;
        // Must run before applyPlaybackSnapshot, because it compares the report with the
        // m_isPlaying of the previous one.
        reconcileObservedPauseIntent(update);
        reconcileDesiredPlaybackIntent(update, effectiveIsPlaying, shouldPreserveTerminalIntent);
        // Read before the in-flight flag is cleared further down, so this one report can be
        // recognised as the end of the reload.
        const bool completedIdentityReload = m_isIdentityReloadInFlight || m_pausedIdentityReloadAwaitingFirstUpdate;
        // Returning here also protects the in-flight flag, which the new reload has just set and
        // the lines below would clear.
        if (reconcilePendingPausedIdentityReload(update, effectiveIsPlaying, completedIdentityReload))
            return;
        completeIdentityReloadIfNeeded(completedIdentityReload);
        setIsIdentityReloadInFlight(false);
        // Acknowledged only after the parked reload was handled, since that step may still need
        // the start target as its position.
        acknowledgeExplicitStartTarget(update);
        acknowledgePendingUserSeek(update);
        applyPlaybackSnapshot(update, effectiveIsPlaying);
        reopenConcludedWatchIfNeeded(update, effectiveIsPlaying);
        refreshPlaybackMetadataIfNeeded(update, effectiveIsPlaying);
        // May replace the current video, so the checks below compare the report with the video
        // that was just adopted.
        followPageDriftIfNeeded(update);
        if (readyMediaBelongsToCurrentPlayback(update))
            finishPlaybackLoading();
        if (mediaErrorBelongsToCurrentContent(update))
            deferCurrentVideoReload(std::nullopt);
        completeAutoplayTransitionIfNeeded(update);
        recordReadyContentProgressIfPossible(update);
    }

    // Placed outside the block, so the pause is repeated even with no current video.
    if (reassertPause)
        evaluatePauseScript();
}

void YouTubePlayerService::recordPostConclusionAutoplayTransitionIfNeeded(const PlaybackUpdate &update)
{
    // After a finished watch, an ad or media that is not ready suggests the page has begun its
    // next video. A pending user seek rules this out, as the page may be reloading media for the
    // seek.
    if (m_currentVideo && m_currentWatchConcluded && m_desiredPlaybackIntent == DesiredPlaybackIntent::paused
        && !m_pendingUserSeekTarget && (update.isAd || !update.hasReadyMedia))
        m_isAutoplayTransitionPending = true;
}

void YouTubePlayerService::reconcileObservedPauseIntent(const PlaybackUpdate &update)
{
    // Recognises a pause made in the page itself: ready content that was playing now is not.
    // Loading, ads and an unconfirmed resume also stop playback for a while and must not count as
    // the user's wish.
    if (!update.isPlaying && !m_isExplicitPauseIntentActive && !m_isAwaitingResumeConfirmation
        && !m_isPlaybackLoading && update.hasReadyMedia && !update.isAd && m_isPlaying)
        m_desiredPlaybackIntent = DesiredPlaybackIntent::paused;
}

void YouTubePlayerService::reconcileDesiredPlaybackIntent(const PlaybackUpdate &update, bool effectiveIsPlaying,
                                                          bool shouldPreserveTerminalIntent)
{
    if (effectiveIsPlaying) {
        // With both times known, a playing event from before the resume proves nothing. For a
        // resume at 1000, an event at 990 keeps waiting and one at 1000 confirms it.
        if (m_isAwaitingResumeConfirmation && m_lastResumeIssuedAtMilliseconds && update.eventIssuedAtMilliseconds) {
            if (!shouldPreserveTerminalIntent && !update.nativePausePending
                && *update.eventIssuedAtMilliseconds >= *m_lastResumeIssuedAtMilliseconds) {
                m_desiredPlaybackIntent = DesiredPlaybackIntent::playing;
                m_isAwaitingResumeConfirmation = false;
            }
        } else if (!shouldPreserveTerminalIntent && !update.nativePausePending) {
            // Reached when no confirmation is awaited or one of the times is missing; the report
            // is then taken at its word.
            m_desiredPlaybackIntent = DesiredPlaybackIntent::playing;
            m_isAwaitingResumeConfirmation = false;
        }
        // Cleared for any effective playing, even when the intent above was left as it was.
        m_hasObservedPausedMedia = false;
    } else if (update.hasReadyMedia) {
        m_hasObservedPausedMedia = true;
    }
}

void YouTubePlayerService::acknowledgeExplicitStartTarget(const PlaybackUpdate &update)
{
    if (update.isAd || !m_pendingExplicitStartTarget)
        return;
    // The seek's own id is preferred, since the page may name a different video by the time it
    // reports the seek.
    const std::optional<QString> videoId = update.pendingSeekVideoId ? update.pendingSeekVideoId : update.videoId;
    if (!videoId)
        return;
    if (*videoId == m_pendingExplicitStartTarget->videoId && update.didApplyPendingSeek)
        m_pendingExplicitStartTarget.reset();
}

void YouTubePlayerService::acknowledgePendingUserSeek(const PlaybackUpdate &update)
{
    // Video and target must both match. If the user has since sought to 60, the acknowledgement of
    // an earlier seek to 30 leaves the newer target pending.
    if (update.didApplyPendingSeek && m_pendingUserSeekTarget && update.pendingSeekVideoId
        && *update.pendingSeekVideoId == m_pendingUserSeekTarget->videoId && update.pendingSeekTarget
        && std::abs(*update.pendingSeekTarget - m_pendingUserSeekTarget->seconds) < 0.001)
        m_pendingUserSeekTarget.reset();
}

void YouTubePlayerService::applyPlaybackSnapshot(const PlaybackUpdate &update, bool effectiveIsPlaying)
{
    // Called only on the change from not playing to playing, and before listeners see isPlaying
    // turn true.
    if (effectiveIsPlaying && !m_isPlaying)
        callPlaybackWillStart();
    setIsPlaying(effectiveIsPlaying);
    setProgress(update.progress);
    setDuration(update.duration);
    setIsShowingAd(update.isAd);

    // Liveness is taken only when the named video and the bound media agree; during a change of
    // video the flag could belong to the other one.
    if (!update.isAd && update.hasReadyMedia && update.videoId && update.boundVideoId
        && *update.videoId == *update.boundVideoId) {
        if (update.isLive) {
            m_currentMediaIsLive = true;
            updateCurrentVideoLiveness(true, update.videoId);
        } else {
            // A report that says "not live" does not overrule a video already known to be live.
            m_currentMediaIsLive = m_currentVideo && m_currentVideo->isLive;
            if (m_currentMediaIsLive)
                updateCurrentVideoLiveness(true, update.videoId);
        }
    }
}

void YouTubePlayerService::updateCurrentVideoLiveness(bool isLive, const std::optional<QString> &videoId)
{
    if (!isCurrentVideo(videoId) || m_currentVideo->isLive == isLive)
        return;
    // A copy is edited and handed to setCurrentVideo, so the change goes through the setter.
    YouTubeVideo video = *m_currentVideo;
    video.isLive = isLive;
    setCurrentVideo(video);
}

void YouTubePlayerService::reopenConcludedWatchIfNeeded(const PlaybackUpdate &update, bool effectiveIsPlaying)
{
    // Content of the finished video playing again opens the watch again; an ad does not.
    if (effectiveIsPlaying && m_currentWatchConcluded && !update.isAd && isCurrentVideo(update.videoId))
        setCurrentWatchConcluded(false);
}

bool YouTubePlayerService::storyboardGateOpen() const
{
    // Without a style provider the gate stays closed, while a missing motion or power provider
    // counts as off.
    if (!m_environment.resolvedAmbientStyle || m_environment.resolvedAmbientStyle() != AmbientBackdropStyle::live)
        return false;
    const bool reduceMotion = m_environment.reduceMotion && m_environment.reduceMotion();
    const bool lowPower = m_environment.lowPowerMode && m_environment.lowPowerMode();
    return !reduceMotion && !lowPower;
}

void YouTubePlayerService::refreshPlaybackMetadataIfNeeded(const PlaybackUpdate &update, bool effectiveIsPlaying)
{
    if (effectiveIsPlaying && m_currentVideo && m_playbackOptionsVideoId != m_currentVideo->videoId) {
        // The id is recorded before the task is spawned, so the next playing report does not start
        // a second refresh for this video.
        assign(m_playbackOptionsVideoId, std::optional<QString>(m_currentVideo->videoId),
               &YouTubePlayerService::playbackOptionsVideoIdChanged);
        // Turns null if the service is destroyed before the task gets to run.
        QPointer<YouTubePlayerService> self(this);
        spawn([self]() -> Task<void> {
            if (self)
                co_await self->refreshPlaybackOptions();
        });
    }
    // Tested on every playing report; startStoryboardSpecRefreshIfNeeded turns down repeats for
    // the same video.
    if (update.isPlaying && !update.isAd && m_currentVideo && storyboardGateOpen())
        startStoryboardSpecRefreshIfNeeded();
}

void YouTubePlayerService::followPageDriftIfNeeded(const PlaybackUpdate &update)
{
    // Ads are skipped because their id must not replace the video the user is watching.
    if (update.isAd || !update.videoId || !m_currentVideo || *update.videoId == m_currentVideo->videoId)
        return;
    const QString newId = *update.videoId;
    const bool bound = update.hasReadyMedia && update.boundVideoId == newId;
    // During a transition the page may name the next video before its media is attached. Waiting
    // for the bound media avoids adopting an id too early.
    if (m_isAutoplayTransitionPending && !bound)
        return;

    beginYouTubePlaybackIntent(update.eventIssuedAtMilliseconds);
    qCInfo(lcPlayer, "YouTubePlayer: page drifted to a different video, following");
    qCDebug(lcPlayer, "YouTubePlayer: page drifted to %s", qUtf8Printable(newId));
    // Taken before resetPerVideoState, so the answer does not depend on what the reset clears.
    const bool hadPendingPausedReload = m_pendingPausedIdentityReloadVideoId.has_value();

    resetPerVideoState();
    m_currentMediaIsLive = bound ? update.isLive : false;

    // Copied before setCurrentVideo replaces it: the channel is carried over, and so is the title
    // when the report has none.
    const YouTubeVideo old = *m_currentVideo;
    YouTubeVideo video{};
    video.videoId = newId;
    video.title = update.title ? *update.title : old.title;
    video.channelName = old.channelName;
    video.channelId = old.channelId;
    video.isLive = m_currentMediaIsLive;
    video.isShort = false;
    setCurrentVideo(video);

    // Loading is skipped only when the new video's media is already attached and free of errors.
    if (!(bound && !update.hasMediaError))
        beginPlaybackLoading();
    // With unbound media the reported progress may still belong to the previous video, so it is
    // not recorded.
    if (bound)
        setLastNonAdContent(update.progress, newId);
    signalWatchConclusion();
    increaseWatchActivity();
    setCurrentWatchConcluded(false);
    if (m_playbackController)
        m_playbackController->setCurrentVideoId(newId);
    // A reload parked for the old video is still owed, so it is now made, or parked again, for the
    // new one.
    if (hadPendingPausedReload)
        reloadCurrentVideoForIdentitySwitch();
}

bool YouTubePlayerService::readyMediaBelongsToCurrentPlayback(const PlaybackUpdate &update) const
{
    if (!update.hasReadyMedia || update.hasMediaError)
        return false;
    // During an ad only the bound id is compared, as the reported id may be the ad's own; content
    // must match on both.
    if (update.isAd)
        return update.boundVideoId == currentVideoId();
    return m_currentVideo && update.videoId == m_currentVideo->videoId
           && update.boundVideoId == m_currentVideo->videoId;
}

bool YouTubePlayerService::mediaErrorBelongsToCurrentContent(const PlaybackUpdate &update) const
{
    if (!update.hasMediaError || update.isAd || !m_currentVideo)
        return false;
    // A missing id counts as a match, so an error without ids is charged to the current video.
    if (update.boundVideoId && *update.boundVideoId != m_currentVideo->videoId)
        return false;
    return !update.videoId || *update.videoId == m_currentVideo->videoId;
}

void YouTubePlayerService::completeAutoplayTransitionIfNeeded(const PlaybackUpdate &update)
{
    // The transition ends only with ready content of the current video in an open watch; until
    // then it stays pending through ads.
    if (m_isAutoplayTransitionPending && !m_currentWatchConcluded && !update.isAd && update.hasReadyMedia
        && update.boundVideoId && isCurrentVideo(update.boundVideoId))
        m_isAutoplayTransitionPending = false;
}

void YouTubePlayerService::recordReadyContentProgressIfPossible(const PlaybackUpdate &update)
{
    // This position is what interruptionResumeAt and deferredIdentityReloadResumeProgress fall
    // back to, so ads and media of other videos must stay out.
    if (!update.isAd && update.hasReadyMedia && update.boundVideoId && isCurrentVideo(update.boundVideoId))
        setLastNonAdContent(update.progress, update.boundVideoId);
}

} // namespace tamro
