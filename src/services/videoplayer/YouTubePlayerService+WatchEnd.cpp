// Video end, advance and watch conclusion.

#include "services/videoplayer/YouTubePlayerService.h"

#include "async/DiagnosticsLogger.h"
#include "services/api/video/YouTubeClientProtocol.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <cmath>

namespace tamro {

namespace {

constexpr qsizetype maximumHistory = 50;

} // namespace

// Returns whether the event was accepted, which is not the same as whether the watch was newly
// concluded. State changes only after the checks pass. An event without a video id is taken as
// meant for the current video.
bool YouTubePlayerService::handleVideoEnded(const std::optional<QString> &videoId,
                                            const std::optional<YouTubePlaybackOccurrence> &playbackOccurrence,
                                            std::optional<double> eventIssuedAtMilliseconds, bool isNativeTerminal)
{
    qCInfo(lcPlayer, "YouTubePlayer: video ended");
    if ((videoId && !isCurrentVideo(videoId)) || m_isShowingAd) {
        qCDebug(lcPlayer, "YouTubePlayer: ignoring ended event (stale id or ad)");
        return false;
    }

    // Without a usable order in time, or for a native terminal event, the playback occurrence
    // alone decides, and no new intent is opened.
    if (!eventIssuedAtMilliseconds || isNativeTerminal) {
        if (!claimEndedPlaybackOccurrence(playbackOccurrence, isNativeTerminal)) {
            qCDebug(lcPlayer, "YouTubePlayer: ignoring ended event for stale playback occurrence");
            return false;
        }
    } else {
        // Both sides are rounded down so that fractions of a millisecond cannot make an event look
        // old: an intent at 1000.7 and an event at 1000.2 compare as 1000 and 1000, and the event
        // goes on.
        const double event = std::floor(*eventIssuedAtMilliseconds);
        if (std::floor(m_youtubePlaybackIntentIssuedAtMilliseconds) > event)
            return false;
        if (m_lastResumeIssuedAtMilliseconds && std::floor(*m_lastResumeIssuedAtMilliseconds) > event)
            return false;
        // Claimed only after the time checks, because a claim records the occurrence as ended; a
        // stale event must not use it up.
        if (!claimEndedPlaybackOccurrence(playbackOccurrence, false)) {
            qCDebug(lcPlayer, "YouTubePlayer: ignoring ended event for stale playback occurrence");
            return false;
        }
        beginYouTubePlaybackIntent(*eventIssuedAtMilliseconds);
    }

    setIsPlaying(false);
    m_desiredPlaybackIntent = DesiredPlaybackIntent::paused;
    m_isAwaitingResumeConfirmation = false;
    m_lastResumeIssuedAtMilliseconds.reset();
    m_pendingExplicitStartTarget.reset();
    m_pendingUserSeekTarget.reset();
    finishPlaybackLoading();

    // The callback depends on the conclusion being new, so a second accepted end of a concluded
    // watch still returns true but does not call it again.
    if (signalWatchConclusion()) {
        increaseWatchActivity();
        if (m_onVideoEnded)
            m_onVideoEnded(videoId);
    }
    return true;
}

// Lets an occurrence end once, and once more after a resume. A successful claim may also clear the
// concluded flag, which lets signalWatchConclusion count the next conclusion.
bool YouTubePlayerService::claimEndedPlaybackOccurrence(const std::optional<YouTubePlaybackOccurrence> &given,
                                                        bool isNativeTerminal)
{
    // A concluded watch reopens only for a native terminal event that follows a resume.
    // handleVideoEnded clears the resume stamp afterwards, so one resume gives one reopening.
    const bool reopen = isNativeTerminal && m_currentWatchConcluded && m_lastResumeIssuedAtMilliseconds.has_value();
    // With no occurrence on either side, the concluded flag is the only guard against a repeated
    // end.
    if (!given && !m_currentPlaybackOccurrence) {
        if (reopen) {
            setCurrentWatchConcluded(false);
            return true;
        }
        return !m_currentWatchConcluded;
    }
    const YouTubePlaybackOccurrence occurrence = given ? *given : *m_currentPlaybackOccurrence;

    if (!m_lastEndedPlaybackOccurrence || *m_lastEndedPlaybackOccurrence < occurrence) {
        // Newer than the last end is not enough. With last ended 1 and current 3, an end for 2
        // passes the outer test and is refused here, since playback has moved on.
        if (m_currentPlaybackOccurrence && *m_currentPlaybackOccurrence > occurrence)
            return false;
        // An occurrence the service had not seen yet starts a fresh watch, so an earlier
        // conclusion must not silence its end.
        const bool newer = !m_currentPlaybackOccurrence || occurrence > *m_currentPlaybackOccurrence;
        if (reopen || (newer && m_currentWatchConcluded))
            setCurrentWatchConcluded(false);
        m_currentPlaybackOccurrence = occurrence;
        m_lastEndedPlaybackOccurrence = occurrence;
        return true;
    }
    // The same occurrence can end again if the user resumed it after its end, as in a replay
    // without a new load.
    if (reopen && m_currentPlaybackOccurrence == occurrence) {
        setCurrentWatchConcluded(false);
        return true;
    }
    return false;
}

// Raises the counter at most once until the flag is cleared. Video end, advance and stop share it,
// so a video that ended and is then left is counted once.
bool YouTubePlayerService::signalWatchConclusion()
{
    if (m_currentWatchConcluded)
        return false;
    ++m_watchConclusionGeneration;
    emit watchConclusionGenerationChanged();
    setCurrentWatchConcluded(true);
    return true;
}

// The target is taken by value on purpose: callers pass the first entry of m_upNext, and that list
// is replaced below.
void YouTubePlayerService::advance(YouTubeVideo target, bool recordingHistory)
{
    ++m_autoplayRecoveryRequestGeneration;
    m_shouldRecoverAutoplayTransitionOnResume = false;
    qCInfo(lcPlayer, "YouTubePlayer: advancing to another video");
    qCDebug(lcPlayer, "YouTubePlayer: advancing to %s", qUtf8Printable(target.videoId));

    // Must run before the current video is replaced, or the target itself would be recorded.
    if (recordingHistory && m_currentVideo)
        rememberInHistory(*m_currentVideo);
    QList<YouTubeVideo> upNext = m_upNext;
    upNext.removeIf([&](const YouTubeVideo &video) { return video.videoId == target.videoId; });
    assign(m_upNext, std::move(upNext), &YouTubePlayerService::upNextChanged);
    callPlaybackWillStart();

    setCurrentVideo(target);
    m_currentPlaybackOccurrence.reset();
    m_lastEndedPlaybackOccurrence.reset();
    m_lastResumeIssuedAtMilliseconds.reset();
    m_desiredPlaybackIntent = DesiredPlaybackIntent::playing;
    m_isExplicitPauseIntentActive = false;

    // Concludes the watch being left, unless its end already did, and then clears the flag for the
    // target. The reverse order would count an ended video twice and leave the new one concluded.
    // Listeners already see the target as current video.
    signalWatchConclusion();
    increaseWatchActivity();
    setCurrentWatchConcluded(false);
    setIsIdentityReloadInFlight(false);

    // The reset clears marks of the old video, and loading starts after setCurrentVideo because
    // its time-out remembers the current id.
    resetPerVideoState();
    beginPlaybackLoading();

    if (m_playbackController) {
        ensureWebView();
        // The web view skips a load of the video it already shows.
        if (m_playbackController->currentVideoId() == target.videoId)
            m_playbackController->reloadVideo(target.videoId, std::nullopt);
        else
            m_playbackController->loadVideo(target.videoId);
    }
    // Only an inline surface has a page that must follow the skip.
    if (m_surfaceLocation == SurfaceLocation::inline_)
        setSkipNavigationRequest(target);
}

// Drops the oldest entries beyond the limit: the 51st video pushes out the first. The same video
// may appear more than once.
void YouTubePlayerService::rememberInHistory(const YouTubeVideo &video)
{
    QList<YouTubeVideo> history = m_history;
    history.append(video);
    while (history.size() > maximumHistory)
        history.removeFirst();
    assign(m_history, std::move(history), &YouTubePlayerService::historyChanged);
}

// Leaves the service looking paused, so the next play/pause chooses performResume, which then sees
// the recovery flag and tries again.
void YouTubePlayerService::parkForAutoplayRecovery()
{
    m_shouldRecoverAutoplayTransitionOnResume = true;
    m_desiredPlaybackIntent = DesiredPlaybackIntent::paused;
    m_isAwaitingResumeConfirmation = false;
    m_hasObservedPausedMedia = true;
}

Task<void> YouTubePlayerService::recoverAutoplayTransition(std::optional<QString> expectedVideoId, quint64 generation)
{
    return recoverAutoplayTransitionTask(WeakSelf(this), std::move(expectedVideoId), generation);
}

// Fetches a follow-up for a video whose move to the next one failed. It ends by advancing, by
// parking for another try, or by doing nothing when the request is out of date.
Task<void> YouTubePlayerService::recoverAutoplayTransitionTask(WeakSelf self, std::optional<QString> expectedVideoId,
                                                               quint64 generation)
{
    if (!self)
        co_return;
    YouTubeClientProtocol *client = self->m_youtubeClient;
    if (!expectedVideoId || !client) {
        // Nothing can be fetched, but a newer request may own the state by now, so the generation
        // is checked before parking too.
        if (self->m_autoplayRecoveryRequestGeneration == generation)
            self->parkForAutoplayRecovery();
        co_return;
    }
    std::optional<YouTubeVideo> candidate;
    try {
        const WatchNextData data = co_await client->getWatchNext(*expectedVideoId);
        for (const YouTubeVideo &video : data.related) {
            if (!video.isShort) {
                candidate = video;
                break;
            }
        }
    } catch (const CancellationError &) {
        throw;
    } catch (const std::exception &) {
        // No candidate: the video stays parked.
    }
    // A result counts only for the same request, the same video and a user who still wants
    // playback. Parking is skipped as well, so an outdated task cannot overwrite newer state.
    if (!self || self->m_autoplayRecoveryRequestGeneration != generation || !self->isCurrentVideo(expectedVideoId)
        || self->m_desiredPlaybackIntent != DesiredPlaybackIntent::playing)
        co_return;
    if (candidate)
        self->advance(*candidate, true);
    else
        self->parkForAutoplayRecovery();
}

} // namespace tamro
