// Playback intents, transport and remote commands.

#include "services/videoplayer/YouTubePlayerService.h"

#include "async/DiagnosticsLogger.h"
#include "services/api/video/YouTubeClientProtocol.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <cmath>

namespace tamro {

namespace {

// How far ahead of the wall clock an intent or remote command may be stamped.
constexpr double futureToleranceMilliseconds = 5000;

// The pending flag is set before the element is looked up, so the page knows of the pause even
// when it has no video yet. The video inside #movie_player wins; any other video element is the
// fallback.
const QString pauseScript = QStringLiteral(
    "window.__tamroNativePausePending = true;"
    "(function () {"
    "  var video = document.querySelector('#movie_player video') || document.querySelector('video');"
    "  if (video && !video.paused) { video.pause(); }"
    "})();");

// Counterpart of the pause script: the flag must be cleared here, or it would still report a
// pending pause after the user resumed.
const QString resumeScript = QStringLiteral(
    "window.__tamroNativePausePending = false;"
    "(function () {"
    "  var video = document.querySelector('#movie_player video') || document.querySelector('video');"
    "  if (video && video.paused) { video.play(); }"
    "})();");

} // namespace

const QString &YouTubePlayerService::pausePageScript()
{
    return pauseScript;
}

const QString &YouTubePlayerService::resumePageScript()
{
    return resumeScript;
}

double YouTubePlayerService::wallNow() const
{
    return m_clock.wallMilliseconds();
}

// Opens a new playback intent and returns its generation. A local action passes no stamp and
// always gets a new number. A stamped event that is not finite, too far ahead or older than the
// stored intent changes nothing and gets the current number back. With now at 100000, a stamp of
// 104000 can pass but 106000 cannot.
quint64 YouTubePlayerService::beginYouTubePlaybackIntent(std::optional<double> issuedAtMilliseconds)
{
    const double now = wallNow();
    if (!issuedAtMilliseconds) {
        ++m_youtubePlaybackIntentGeneration;
        const double stored = m_youtubePlaybackIntentIssuedAtMilliseconds;
        // A stored stamp slightly ahead of the clock is kept, so the order of intents does not run
        // backwards: with now at 10000, a stored 12000 stays and an event stamped 11000 still
        // counts as older. A stored 16000 is beyond the tolerance and gives way to now.
        if (!(stored > now && stored <= now + futureToleranceMilliseconds))
            m_youtubePlaybackIntentIssuedAtMilliseconds = now;
    } else {
        const double t = *issuedAtMilliseconds;
        if (!std::isfinite(t) || t > now + futureToleranceMilliseconds
            || t < m_youtubePlaybackIntentIssuedAtMilliseconds)
            return m_youtubePlaybackIntentGeneration;
        ++m_youtubePlaybackIntentGeneration;
        m_youtubePlaybackIntentIssuedAtMilliseconds = t;
    }
    // From here on the stored stamp no longer belongs to a remote command, so
    // acceptsYouTubeRemoteCommand refuses a command with an equal stamp.
    m_youtubeRemoteCommandIntentIssuedAtMilliseconds.reset();
    return m_youtubePlaybackIntentGeneration;
}

bool YouTubePlayerService::acceptsYouTubeRemoteCommand(double issuedAtMilliseconds) const
{
    const double x = issuedAtMilliseconds;
    if (!std::isfinite(x) || x > wallNow() + futureToleranceMilliseconds)
        return false;
    if (x > m_youtubePlaybackIntentIssuedAtMilliseconds)
        return true;
    // On a tie the command passes only if another remote command set the stamp. After a command
    // claimed 5000, a second one at 5000 is accepted; after a local play at 5000 it is refused,
    // because an empty optional never equals a number.
    if (x == m_youtubePlaybackIntentIssuedAtMilliseconds)
        return m_youtubeRemoteCommandIntentIssuedAtMilliseconds == x;
    return false;
}

void YouTubePlayerService::claimYouTubeRemoteCommandIntent(double issuedAtMilliseconds)
{
    m_youtubePlaybackIntentIssuedAtMilliseconds =
        std::max(m_youtubePlaybackIntentIssuedAtMilliseconds, issuedAtMilliseconds);
    // Remembering the owner of the stamp is what lets the tie rule work. The generation rises even
    // for an equal stamp, so a skip still fetching for the earlier command loses its claim.
    m_youtubeRemoteCommandIntentIssuedAtMilliseconds = issuedAtMilliseconds;
    ++m_youtubePlaybackIntentGeneration;
}

Task<void> YouTubePlayerService::handleRemoteSkipForward(double issuedAtMilliseconds)
{
    if (!acceptsYouTubeRemoteCommand(issuedAtMilliseconds))
        return []() -> Task<void> { co_return; }();
    // The claim must come before the generation is read, so that the task carries the number of
    // this command and not of the one before.
    claimYouTubeRemoteCommandIntent(issuedAtMilliseconds);
    return skipForwardTask(WeakSelf(this), m_youtubePlaybackIntentGeneration);
}

// Resumes only when a pause is known, by intent or by observation. While a resume waits for
// confirmation m_isPlaying can still be false, so a second press then pauses instead of resuming
// twice.
void YouTubePlayerService::performPlayPause(std::optional<double> resumeIssuedAtMilliseconds)
{
    if (!m_isPlaying && !m_isAwaitingResumeConfirmation
        && (m_desiredPlaybackIntent == DesiredPlaybackIntent::paused || m_hasObservedPausedMedia))
        performResume(resumeIssuedAtMilliseconds);
    else
        performPause();
}

void YouTubePlayerService::performResume(std::optional<double> issuedAtMilliseconds)
{
    // handleVideoEnded compares stamped end events with this value and drops those issued before
    // the resume.
    m_lastResumeIssuedAtMilliseconds = issuedAtMilliseconds ? *issuedAtMilliseconds : wallNow();
    m_desiredPlaybackIntent = DesiredPlaybackIntent::playing;
    m_isExplicitPauseIntentActive = false;
    m_isAwaitingResumeConfirmation = true;
    m_hasObservedPausedMedia = false;

    // After a failed move to the next video there is nothing useful to resume: take the queue's
    // first video, or fetch a candidate when the queue is empty.
    if (m_shouldRecoverAutoplayTransitionOnResume) {
        if (!m_upNext.isEmpty()) {
            advance(m_upNext.first(), true);
            return;
        }
        const quint64 generation = ++m_autoplayRecoveryRequestGeneration;
        spawn(recoverAutoplayTransitionTask(WeakSelf(this), currentVideoId(), generation));
        return;
    }
    ++m_autoplayRecoveryRequestGeneration;

    // When the pending reload takes over the resume, neither the start hook nor the page script
    // runs here.
    if (reloadPendingPausedIdentitySwitchForUserResume())
        return;
    callPlaybackWillStart();
    evaluateResumeScript();
}

void YouTubePlayerService::markExplicitPauseIntent()
{
    m_desiredPlaybackIntent = DesiredPlaybackIntent::paused;
    m_isExplicitPauseIntentActive = true;
    m_isAwaitingResumeConfirmation = false;
    m_hasObservedPausedMedia = true;
    deferInFlightIdentityReloadIfNeeded();
}

void YouTubePlayerService::performPause()
{
    // Outdates a recovery that is still fetching, so it cannot start a video after the pause.
    ++m_autoplayRecoveryRequestGeneration;
    markExplicitPauseIntent();
    // The mark is repeated once a load was cancelled, so the pause state is what stands after the
    // cancel has run.
    if (m_playbackController && m_playbackController->cancelPendingLoad())
        markExplicitPauseIntent();
    evaluatePauseScript();
}

void YouTubePlayerService::evaluatePauseScript()
{
    if (m_playbackController && m_playbackController->hasWebView())
        m_playbackController->evaluatePageScript(pauseScript);
}

void YouTubePlayerService::evaluateResumeScript()
{
    if (m_playbackController && m_playbackController->hasWebView())
        m_playbackController->evaluatePageScript(resumeScript);
}

Task<void> YouTubePlayerService::skipForward(quint64 ownedBy)
{
    return skipForwardTask(WeakSelf(this), ownedBy);
}

// Works through the weak self alone, since the service may be gone when the fetch returns. The
// queue is tried first and needs no network.
Task<void> YouTubePlayerService::skipForwardTask(WeakSelf self, quint64 ownedBy)
{
    if (!self || !self->m_currentVideo)
        co_return;
    const QString videoId = self->m_currentVideo->videoId;
    if (!self->m_upNext.isEmpty()) {
        self->advance(self->m_upNext.first(), true);
        co_return;
    }
    YouTubeClientProtocol *client = self->m_youtubeClient;
    if (!client)
        co_return;
    std::optional<YouTubeVideo> candidate;
    try {
        const WatchNextData data = co_await client->getWatchNext(videoId);
        for (const YouTubeVideo &video : data.related) {
            if (!video.isShort) {
                candidate = video;
                break;
            }
        }
    } catch (const CancellationError &) {
        // Passed on ahead of the general handler, so a cancellation is not taken for a failed
        // fetch.
        throw;
    } catch (const std::exception &) {
        // A failed fetch ends the skip quietly.
    }
    // Anything may have changed during the fetch. If skip 7 is waiting when skip 8 begins, 7 finds
    // a newer generation and ends without advancing. The test of self comes first because the
    // others use it.
    if (!self || !candidate || self->m_youtubePlaybackIntentGeneration != ownedBy
        || self->currentVideoId() != videoId)
        co_return;
    self->advance(*candidate, true);
}

// Opens no intent itself. With history A, B and C playing, B is taken off and played, and C is not
// recorded, leaving A for the next step back. An empty history rewinds the current video.
void YouTubePlayerService::skipBackwardWithoutBeginningIntent()
{
    if (m_history.isEmpty()) {
        seek(0);
        return;
    }
    QList<YouTubeVideo> history = m_history;
    const YouTubeVideo previous = history.takeLast();
    assign(m_history, std::move(history), &YouTubePlayerService::historyChanged);
    advance(previous, false);
}

void YouTubePlayerService::setVolume(double volume)
{
    // NaN never equals itself: it would notify and reach the page on every write.
    if (!std::isfinite(volume) || volume == m_volume)
        return;
    // Stored even without a controller, and observers are told before the page is.
    m_volume = volume;
    emit volumeChanged();
    if (m_playbackController)
        m_playbackController->setVolume(volume);
}

} // namespace tamro
