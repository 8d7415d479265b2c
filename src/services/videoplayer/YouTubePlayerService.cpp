/*
 * Holds the playback state of the video service and moves it through play, stop and loading,
 * driving the page by way of the playback controller. Starting a video opens an intent, replaces
 * the current video, clears what belonged to the previous one, starts the loading time-out and
 * only then hands the load to the controller. Stopping records the conclusion while progress is
 * still known, then empties the state and tears the page down. Work that waits carries a
 * generation number or video id and compares it on waking, so the main methods raise these
 * counters first. Messages from the page are turned into typed updates with a default for missing
 * or mistyped fields.
 */
#include "services/videoplayer/YouTubePlayerService.h"

#include "async/DiagnosticsLogger.h"
#include "platform/desktop/DesktopPreferences.h"
#include "services/settings/SettingsManager.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"
#include "services/webplayback/WebPlaybackDocumentGeneration.h"

#include <QPointer>

#include <cmath>

namespace tamro {

namespace {

// Accepts a real JSON boolean and converts nothing: the number 1 or the text "true" counts as
// missing, and the caller picks the default.
std::optional<bool> strictBool(const JsonValue &value)
{
    return value.isBool() ? value.boolean() : std::nullopt;
}

std::optional<double> strictNumber(const JsonValue &value)
{
    return value.isNumber() ? value.number() : std::nullopt;
}

// An empty text is treated as absent, so an empty id is never compared with the current video's
// id.
std::optional<QString> nonEmptyString(const JsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

// A message with missing or mistyped fields still gives a complete update. Flags fall back to
// false and numbers to 0, while fields whose absence has a meaning stay empty.
YouTubePlayerService::PlaybackUpdate YouTubePlayerService::PlaybackUpdate::read(const JsonValue &message,
                                                                                  quint64 documentGeneration)
{
    PlaybackUpdate update;
    update.isPlaying = strictBool(message.path("isPlaying")).value_or(false);
    update.progress = strictNumber(message.path("progress")).value_or(0);
    update.duration = strictNumber(message.path("duration")).value_or(0);
    update.hasReadyMedia = strictBool(message.path("hasReadyMedia")).value_or(false);
    update.hasMediaError = strictBool(message.path("hasMediaError")).value_or(false);
    update.videoId = nonEmptyString(message.path("videoId"));
    update.boundVideoId = nonEmptyString(message.path("boundVideoId"));
    // Unlike the ids, an empty title is kept as it is; only a value that is not text leaves the
    // field unset.
    if (const JsonValue title = message.path("title"); title.isString())
        update.title = title.toString();
    update.isAd = strictBool(message.path("isAd")).value_or(false);
    update.isLive = strictBool(message.path("isLive")).value_or(false);
    update.didApplyPendingSeek = strictBool(message.path("pendingSeekApplied")).value_or(false);
    update.didFailPendingSeek = strictBool(message.path("pendingSeekFailed")).value_or(false);
    // Kept optional because 0 is a valid seek target and must differ from no target.
    update.pendingSeekTarget = strictNumber(message.path("pendingSeekTarget"));
    update.pendingSeekVideoId = nonEmptyString(message.path("pendingSeekVideoId"));
    update.pendingSeekAttempt = WebPlaybackDocumentGeneration::decode(message.path("pendingSeekAttempt"));
    update.nativePausePending = strictBool(message.path("nativePausePending")).value_or(false);
    update.eventIssuedAtMilliseconds = strictNumber(message.path("eventIssuedAtMilliseconds"));
    const std::optional<quint64> media = WebPlaybackDocumentGeneration::decode(message.path("mediaGeneration"));
    // A media generation of 0 names no playback. Document 4 with media 2 gives the occurrence 4,
    // 2; with media 0 the field stays empty, and claimEndedPlaybackOccurrence falls back to the
    // occurrence it already knows.
    if (media && *media != 0)
        update.playbackOccurrence = YouTubePlaybackOccurrence{documentGeneration, *media};
    return update;
}

YouTubePlayerService::YouTubePlayerService(WebKitManaging *webKitManager,
                                           YouTubeWatchPlaybackControlling *playbackController,
                                           std::function<bool()> shouldPopOutOnNavigateAway,
                                           Duration playbackLoadingTimeout, Clock &clock, Environment environment,
                                           QObject *parent)
    : QObject(parent)
    , m_webKitManager(webKitManager)
    , m_playbackController(playbackController)
    , m_playbackLoadingTimeout(playbackLoadingTimeout)
    , m_shouldPopOutOnNavigateAway(shouldPopOutOnNavigateAway ? std::move(shouldPopOutOnNavigateAway)
                                                              : defaultShouldPopOutOnNavigateAway())
    , m_clock(clock)
    , m_environment(std::move(environment))
{
    // Hooks the caller left empty are filled with the shared settings, so they can be called
    // without a test. The lambdas ask at each call, so a changed setting takes effect without a
    // new service.
    if (!m_environment.resolvedAmbientStyle)
        m_environment.resolvedAmbientStyle = [] { return SettingsManager::shared().resolvedAmbientStyle(); };
    if (!m_environment.reduceMotion)
        m_environment.reduceMotion = [] { return DesktopPreferences::shared().reduceMotion(); };
    if (!m_environment.lowPowerMode)
        m_environment.lowPowerMode = [] { return DesktopPreferences::shared().lowPower(); };
}

YouTubePlayerService::~YouTubePlayerService()
{
    // The time-out holds the service weakly; cancelling only spares it a wake-up.
    if (m_playbackLoadingTimeoutTask.isValid())
        m_playbackLoadingTimeoutTask.cancel();
}

// Reads the setting when the user navigates away, not when the service is built.
std::function<bool()> YouTubePlayerService::defaultShouldPopOutOnNavigateAway()
{
    return [] { return SettingsManager::shared().popOutVideoOnNavigateAway(); };
}

// Returns a copy, which tasks keep across a wait to notice that the video has changed.
std::optional<QString> YouTubePlayerService::currentVideoId() const
{
    if (!m_currentVideo)
        return std::nullopt;
    return m_currentVideo->videoId;
}

// A missing id never matches, even when no video is loaded. Comparing with currentVideoId()
// behaves differently: there two empty values are equal.
bool YouTubePlayerService::isCurrentVideo(const std::optional<QString> &videoId) const
{
    return videoId && m_currentVideo && m_currentVideo->videoId == *videoId;
}

void YouTubePlayerService::setActiveInlineVideoId(const std::optional<QString> &videoId)
{
    assign(m_activeInlineVideoId, videoId, &YouTubePlayerService::activeInlineVideoIdChanged);
}

void YouTubePlayerService::setPopInRequest(const std::optional<YouTubeVideo> &video)
{
    assign(m_popInRequest, video, &YouTubePlayerService::popInRequestChanged);
}

void YouTubePlayerService::setSkipNavigationRequest(const std::optional<YouTubeVideo> &video)
{
    assign(m_skipNavigationRequest, video, &YouTubePlayerService::skipNavigationRequestChanged);
}

void YouTubePlayerService::setWindowFullscreenPhase(YouTubeVideoWindowFullscreenPhase phase)
{
    assign(m_windowFullscreenPhase, phase, &YouTubePlayerService::windowFullscreenPhaseChanged);
}

// Signals at each call without comparing, since two std::function values cannot be compared. An
// empty function removes the hook.
void YouTubePlayerService::setPlaybackWillStart(std::function<void()> hook)
{
    m_playbackWillStart = std::move(hook);
    emit playbackWillStartChanged();
}

// The hook receives the id as the end event carried it, so it must cope with an empty one.
void YouTubePlayerService::setOnVideoEnded(std::function<void(const std::optional<QString> &)> hook)
{
    m_onVideoEnded = std::move(hook);
    emit onVideoEndedChanged();
}

void YouTubePlayerService::setCurrentVideo(const std::optional<YouTubeVideo> &video)
{
    assign(m_currentVideo, video, &YouTubePlayerService::currentVideoChanged);
}

void YouTubePlayerService::setIsPlaying(bool value)
{
    assign(m_isPlaying, value, &YouTubePlayerService::isPlayingChanged);
}

void YouTubePlayerService::setProgress(double value)
{
    assign(m_progress, value, &YouTubePlayerService::progressChanged);
}

void YouTubePlayerService::setDuration(double value)
{
    assign(m_duration, value, &YouTubePlayerService::durationChanged);
}

void YouTubePlayerService::setIsShowingAd(bool value)
{
    assign(m_isShowingAd, value, &YouTubePlayerService::isShowingAdChanged);
}

void YouTubePlayerService::setSurfaceLocation(SurfaceLocation value)
{
    assign(m_surfaceLocation, value, &YouTubePlayerService::surfaceLocationChanged);
}

// The three values describe one reload and are written together, so a position or seek mark is not
// left over from another video. They change one after the other, so a listener to the first signal
// can still see the old position.
void YouTubePlayerService::setPendingPausedIdentityReload(const std::optional<QString> &videoId,
                                                          std::optional<double> resumeAt, bool userUpdatedSeek)
{
    assign(m_pendingPausedIdentityReloadVideoId, videoId,
           &YouTubePlayerService::pendingPausedIdentityReloadVideoIdChanged);
    assign(m_pendingPausedIdentityReloadResumeAt, resumeAt,
           &YouTubePlayerService::pendingPausedIdentityReloadResumeAtChanged);
    assign(m_userUpdatedPendingPausedIdentityReloadSeek, userUpdatedSeek,
           &YouTubePlayerService::userUpdatedPendingPausedIdentityReloadSeekChanged);
}

void YouTubePlayerService::setIsIdentityReloadInFlight(bool value)
{
    assign(m_isIdentityReloadInFlight, value, &YouTubePlayerService::isIdentityReloadInFlightChanged);
}

void YouTubePlayerService::setPausedIdentityReloadAwaitingFirstUpdate(bool value)
{
    assign(m_pausedIdentityReloadAwaitingFirstUpdate, value,
           &YouTubePlayerService::pausedIdentityReloadAwaitingFirstUpdateChanged);
}

void YouTubePlayerService::setCurrentWatchConcluded(bool value)
{
    assign(m_currentWatchConcluded, value, &YouTubePlayerService::currentWatchConcludedChanged);
}

// Counts plays, advances and fresh conclusions; observers watch for a change of the number.
void YouTubePlayerService::increaseWatchActivity()
{
    ++m_watchActivityGeneration;
    emit watchActivityGenerationChanged();
}

// Position and video id belong together: without the id, a position could be applied to the wrong
// video.
void YouTubePlayerService::setLastNonAdContent(double progress, const std::optional<QString> &videoId)
{
    assign(m_lastNonAdContentProgress, progress, &YouTubePlayerService::lastNonAdContentProgressChanged);
    assign(m_lastNonAdContentVideoId, videoId, &YouTubePlayerService::lastNonAdContentVideoIdChanged);
}

void YouTubePlayerService::setUsesCookieFreePlaybackDataStore(bool value)
{
    assign(m_usesCookieFreePlaybackDataStore, value, &YouTubePlayerService::usesCookieFreePlaybackDataStoreChanged);
}

// Set by prepareForSourceSwitch and used up by inlineSurfaceWillDisappear, so it covers one
// disappearance.
void YouTubePlayerService::setPauseInPlaceOnDisappear(bool value)
{
    assign(m_pauseInPlaceOnDisappear, value, &YouTubePlayerService::pauseInPlaceOnDisappearChanged);
}

// The hook runs before a video starts or resumes, which gives other playback the chance to yield.
void YouTubePlayerService::callPlaybackWillStart()
{
    if (m_playbackWillStart)
        m_playbackWillStart();
}

// The data store choice is read from the member, so it must be set before this call, as play does.
void YouTubePlayerService::ensureWebView()
{
    if (m_playbackController)
        m_playbackController->getWebView(m_webKitManager, this, m_usesCookieFreePlaybackDataStore);
}

// Starts a video inline from a clean state. It replaces the queue and per-video data but keeps the
// history, and the same video may be played again.
void YouTubePlayerService::play(const YouTubeVideo &video, bool usesCookieFreeDataStore, std::optional<double> startAt)
{
    // Without a watch page nothing would ever play: claiming the controls
    // would pause music and leave the media keys on a silent video.
    if (!m_playbackController) {
        qCWarning(lcPlayer, "YouTubePlayer: video playback is unavailable");
        return;
    }
    // Opening the intent first makes a skip that is still fetching drop its result, and the next
    // counter does the same for a recovery.
    beginYouTubePlaybackIntent(std::nullopt);
    ++m_autoplayRecoveryRequestGeneration;
    m_shouldRecoverAutoplayTransitionOnResume = false;

    std::optional<double> explicitStart;
    // Zero counts as an explicit start. A negative, infinite or NaN value is ignored, and the
    // video is loaded as if no start had been given.
    if (startAt && std::isfinite(*startAt) && *startAt >= 0)
        explicitStart = *startAt;

    qCInfo(lcPlayer, "YouTubePlayer: play video");
    qCDebug(lcPlayer, "YouTubePlayer: play video %s", qUtf8Printable(video.videoId));
    setUsesCookieFreePlaybackDataStore(usesCookieFreeDataStore);
    callPlaybackWillStart();

    // Replaying the current video adds no history entry. This must happen before setCurrentVideo,
    // while the old video is still known.
    if (m_currentVideo && m_currentVideo->videoId != video.videoId)
        rememberInHistory(*m_currentVideo);
    // The old queue belongs to the old video; synchronizeLoadedData fills it again once the
    // related videos of this one have arrived.
    assign(m_upNext, QList<YouTubeVideo>{}, &YouTubePlayerService::upNextChanged);
    setCurrentVideo(video);

    m_currentPlaybackOccurrence.reset();
    m_lastEndedPlaybackOccurrence.reset();
    m_lastResumeIssuedAtMilliseconds.reset();
    m_desiredPlaybackIntent = DesiredPlaybackIntent::playing;
    m_isExplicitPauseIntentActive = false;
    m_isAwaitingResumeConfirmation = false;

    increaseWatchActivity();
    // Clears the flag without signalling a conclusion, so the new video's end can be counted.
    setCurrentWatchConcluded(false);
    setIsIdentityReloadInFlight(false);

    resetPerVideoState();
    // Set after the reset, which clears this target. The video id goes with it to tie the position
    // to this video.
    if (explicitStart)
        m_pendingExplicitStartTarget = ExplicitStartTarget{video.videoId, *explicitStart};
    // Needs the current video in place, because the time-out remembers its id and gives up if it
    // differs later.
    beginPlaybackLoading();
    setSurfaceLocation(SurfaceLocation::inline_);

    // The web view must exist before the controller is asked which video it shows.
    ensureWebView();
    // An explicit start always goes through a reload, the controller call that takes a position,
    // even if another video is showing.
    if (explicitStart) {
        m_playbackController->reloadVideo(video.videoId, explicitStart);
    } else if (m_playbackController->currentVideoId() == video.videoId) {
        // The web view skips a load of the video it already shows, which
        // would leave the spinner to time out: reload it from the start.
        m_playbackController->reloadVideo(video.videoId, std::nullopt);
    } else {
        m_playbackController->loadVideo(video.videoId);
    }
}

// Ends playback altogether. Unlike play, it also forgets the history, so there is nothing to skip
// back to afterwards.
void YouTubePlayerService::stop()
{
    beginYouTubePlaybackIntent(std::nullopt);
    ++m_autoplayRecoveryRequestGeneration;
    m_shouldRecoverAutoplayTransitionOnResume = false;

    qCInfo(lcPlayer, "YouTubePlayer: stop");

    // Must come before video and progress are cleared. A video that never got past 0 is not
    // counted as watched, and one whose end was already signalled is not counted again.
    if (m_currentVideo && m_progress > 0 && signalWatchConclusion())
        increaseWatchActivity();

    setCurrentVideo(std::nullopt);
    m_currentPlaybackOccurrence.reset();
    m_lastEndedPlaybackOccurrence.reset();
    m_lastResumeIssuedAtMilliseconds.reset();

    // Marks the stop as a wanted pause, so later checks of the intent do not take the silent
    // player for one that should be playing.
    m_desiredPlaybackIntent = DesiredPlaybackIntent::paused;
    m_isExplicitPauseIntentActive = true;
    m_isAwaitingResumeConfirmation = false;
    setIsPlaying(false);

    // Ends the time-out as well; otherwise it could wake up and ask for a reload after the stop.
    finishPlaybackLoading();
    setIsIdentityReloadInFlight(false);

    setProgress(0);
    setDuration(0);
    setIsShowingAd(false);

    resetPerVideoState();

    setSurfaceLocation(SurfaceLocation::none);
    setActiveInlineVideoId(std::nullopt);
    setPopInRequest(std::nullopt);
    assign(m_upNext, QList<YouTubeVideo>{}, &YouTubePlayerService::upNextChanged);
    assign(m_history, QList<YouTubeVideo>{}, &YouTubePlayerService::historyChanged);
    setSkipNavigationRequest(std::nullopt);
    setPauseInPlaceOnDisappear(false);

    // Comes last, so anything the teardown triggers finds the service already empty.
    if (m_playbackController)
        m_playbackController->tearDown();
}

// Pauses an inline video before another source takes over and asks for it to stay loaded. A
// floating video is left alone, since no page disappears with it.
void YouTubePlayerService::prepareForSourceSwitch()
{
    if (m_surfaceLocation != SurfaceLocation::inline_ || !m_currentVideo)
        return;
    // A video that is already meant to be paused needs no new intent, and its stored stamp stays
    // as it was.
    if (m_desiredPlaybackIntent == DesiredPlaybackIntent::playing) {
        beginYouTubePlaybackIntent(std::nullopt);
        performPause();
    }
    // Without this mark inlineSurfaceWillDisappear would find the video not playing and stop it,
    // losing video and position.
    setPauseInPlaceOnDisappear(true);
}

// Clears what belongs to a single video; play, advance and stop share it. Queue, history, surface,
// loading state and the wanted playback state are left to the callers. A value meant for the new
// video must be set after this call.
void YouTubePlayerService::resetPerVideoState()
{
    setProgress(0);
    setDuration(0);
    assign(m_currentRating, YouTubeRating::none, &YouTubePlayerService::currentRatingChanged);
    assign(m_isInWatchLater, false, &YouTubePlayerService::isInWatchLaterChanged);
    assign(m_chapters, QList<YouTubeChapter>{}, &YouTubePlayerService::chaptersChanged);
    assign(m_captionTracks, QList<YouTubeCaptionTrack>{}, &YouTubePlayerService::captionTracksChanged);
    setActiveCaptionLanguageCode(std::nullopt);
    assign(m_qualityLevels, QStringList{}, &YouTubePlayerService::qualityLevelsChanged);
    setCurrentQuality(std::nullopt);
    setUserPinnedQuality(std::nullopt);
    m_currentMediaIsLive = false;
    assign(m_storyboardSpec, std::nullopt, &YouTubePlayerService::storyboardSpecChanged);
    setStoryboardFetchVideoId(std::nullopt);
    setStoryboardFetchInFlightVideoId(std::nullopt);
    assign(m_playbackOptionsVideoId, std::nullopt, &YouTubePlayerService::playbackOptionsVideoIdChanged);
    setPendingPausedIdentityReload(std::nullopt, std::nullopt, false);
    setPausedIdentityReloadAwaitingFirstUpdate(false);
    m_pendingExplicitStartTarget.reset();
    m_pendingUserSeekTarget.reset();
    m_isAutoplayTransitionPending = false;
    m_shouldRecoverAutoplayTransitionOnResume = false;
    // Position and id are cleared together, so the next video cannot inherit a resume point.
    setLastNonAdContent(0, std::nullopt);
    // A pause seen on the old video must not make performPlayPause resume the new one while it is
    // still loading.
    m_hasObservedPausedMedia = false;
    m_isAwaitingResumeConfirmation = false;
    clearRelativeSeekMemory();
}

// Shows the loading state and starts a time-out that asks for a later reload if nothing ends the
// loading in time. Calling it again replaces the earlier wait.
void YouTubePlayerService::beginPlaybackLoading()
{
    if (m_playbackLoadingTimeoutTask.isValid())
        m_playbackLoadingTimeoutTask.cancel();
    // The number identifies this wait. If wait 5 is still asleep when another video begins wait 6,
    // it finds the newer number on waking and leaves the state alone, even if its cancellation
    // came too late.
    const quint64 generation = ++m_playbackLoadingGeneration;
    assign(m_isPlaybackLoading, true, &YouTubePlayerService::isPlaybackLoadingChanged);
    const std::optional<QString> videoId = currentVideoId();
    const Duration timeout = m_playbackLoadingTimeout;
    // A QPointer becomes null when the service is destroyed, so the task neither keeps it alive
    // nor touches it afterwards.
    QPointer<YouTubePlayerService> self(this);
    ClockRef clock(m_clock);
    m_playbackLoadingTimeoutTask = spawn([self, clock, generation, videoId, timeout]() -> Task<void> {
        if (!self)
            co_return;
        try {
            // The wait goes through the given clock, so its length follows that clock. A cancelled
            // wait is a normal end here and is not passed on.
            co_await clock->sleep(timeout);
        } catch (const CancellationError &) {
            co_return;
        }
        // Checks that the wait is still the latest and loading has not finished. The id test below
        // also ends it if the current video changed without a new wait.
        if (isCancelled() || !self || self->m_playbackLoadingGeneration != generation || !self->m_isPlaybackLoading)
            co_return;
        if (self->currentVideoId() != videoId)
            co_return;
        // With a pending load the web view defers the reload itself.
        const bool cancelled = self->m_playbackController && self->m_playbackController->cancelPendingLoad();
        // The service is tested again after the controller call, before it is used once more. No
        // resume position is passed.
        if (!cancelled && self)
            self->deferCurrentVideoReload(std::nullopt);
    });
}

// Raising the number first makes a time-out that is already waking up see itself as outdated. It
// is safe to call when nothing is loading, as stop may do.
void YouTubePlayerService::finishPlaybackLoading()
{
    ++m_playbackLoadingGeneration;
    assign(m_isPlaybackLoading, false, &YouTubePlayerService::isPlaybackLoadingChanged);
    if (m_playbackLoadingTimeoutTask.isValid())
        m_playbackLoadingTimeoutTask.cancel();
    // Drops the handle, so the next beginPlaybackLoading does not cancel a task that is already
    // finished with.
    m_playbackLoadingTimeoutTask = {};
}

} // namespace tamro
