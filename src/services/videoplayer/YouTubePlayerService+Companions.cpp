// Watch companions: up next, chapters, Watch Later, rating, caption and
// quality options and the storyboard descriptor.

#include "services/videoplayer/YouTubePlayerService.h"

#include "async/DiagnosticsLogger.h"
#include "platform/diagnostics/HapticService.h"
#include "services/api/video/YouTubeClientProtocol.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <chrono>

namespace tamro {

namespace {

// Page reads that come back empty are tried this many times in all, this far apart.
constexpr int pageReadPasses = 3;
// With three passes there are two waits, so a read that stays empty gives up after about 3 seconds
// of waiting plus the reads themselves.
constexpr Duration pageReadRetryDelay = std::chrono::milliseconds(1500);

// Compared with the page's quality levels and appended where it is missing, so the spelling must
// match what the page reports.
const QString autoQuality = QStringLiteral("auto");

// A sleep whose interruption is ignored, except that a cancelled task (or a
// clock gone with its owner) stops.
Task<void> sleepIgnoringInterruption(ClockRef clock, Duration duration)
{
    // Dereferenced outside the try, so an exception raised here leaves the coroutine even when the
    // task itself is not cancelled.
    Clock &live = *clock;
    try {
        co_await live.sleep(duration);
    } catch (const CancellationError &) {
        // A cancelled task rethrows and unwinds its caller. A sleep that was merely interrupted
        // returns early, so the caller's next pass starts before the full delay has gone by.
        if (isCancelled())
            throw;
    }
}

// The error's description as shown to the user: never a request address.
QByteArray errorDescription(const std::exception &error)
{
    // The pointer form of dynamic_cast gives null for a foreign exception instead of throwing, so
    // such errors fall through to what().
    if (const auto *known = dynamic_cast<const Error *>(&error))
        return known->userMessage().toUtf8();
    return QByteArray(error.what());
}

} // namespace

void YouTubePlayerService::setActiveCaptionLanguageCode(const std::optional<QString> &code)
{
    assign(m_activeCaptionLanguageCode, code, &YouTubePlayerService::activeCaptionLanguageCodeChanged);
}

void YouTubePlayerService::setCurrentQuality(const std::optional<QString> &quality)
{
    assign(m_currentQuality, quality, &YouTubePlayerService::currentQualityChanged);
}

void YouTubePlayerService::setUserPinnedQuality(const std::optional<QString> &quality)
{
    assign(m_userPinnedQuality, quality, &YouTubePlayerService::userPinnedQualityChanged);
}

void YouTubePlayerService::setStoryboardFetchInFlightVideoId(const std::optional<QString> &videoId)
{
    assign(m_storyboardFetchInFlightVideoId, videoId, &YouTubePlayerService::storyboardFetchInFlightVideoIdChanged);
}

void YouTubePlayerService::setStoryboardFetchVideoId(const std::optional<QString> &videoId)
{
    assign(m_storyboardFetchVideoId, videoId, &YouTubePlayerService::storyboardFetchVideoIdChanged);
}

void YouTubePlayerService::clearStoryboardFetchInFlight(const QString &videoId)
{
    // The comparison keeps a late fetch from wiping a newer one's mark: if B is in flight when the
    // fetch for A ends, nothing changes.
    if (m_storyboardFetchInFlightVideoId == videoId)
        setStoryboardFetchInFlightVideoId(std::nullopt);
}

void YouTubePlayerService::logWatchLaterFailure(const std::exception &error)
{
    qCCritical(lcPlayer, "Failed to edit Watch Later: %s", errorDescription(error).constData());
}

void YouTubePlayerService::logRatingFailure(const std::exception &error)
{
    qCCritical(lcPlayer, "Failed to rate video: %s", errorDescription(error).constData());
}

void YouTubePlayerService::setUpNext(const QList<YouTubeVideo> &videos)
{
    // Shorts and the video now playing are left out. The result is assigned even when it ends up
    // empty, so an earlier list does not linger.
    QList<YouTubeVideo> kept;
    kept.reserve(videos.size());
    for (const YouTubeVideo &video : videos) {
        if (video.isShort || isCurrentVideo(video.videoId))
            continue;
        kept.append(video);
    }
    assign(m_upNext, std::move(kept), &YouTubePlayerService::upNextChanged);
}

void YouTubePlayerService::setChapters(const QList<YouTubeChapter> &chapters)
{
    // A chapter without a video id is taken to belong to the current video. With A playing,
    // chapters marked none, A and B leave the first two; with no current video the list becomes
    // empty.
    QList<YouTubeChapter> kept;
    if (m_currentVideo) {
        for (const YouTubeChapter &chapter : chapters) {
            if (!chapter.videoId || *chapter.videoId == m_currentVideo->videoId)
                kept.append(chapter);
        }
    }
    assign(m_chapters, std::move(kept), &YouTubePlayerService::chaptersChanged);
}

Task<void> YouTubePlayerService::toggleWatchLater()
{
    // The coroutine gets a weak handle instead of this, because it may still be suspended when the
    // service is destroyed.
    return toggleWatchLaterTask(WeakSelf(this));
}

Task<void> YouTubePlayerService::toggleWatchLaterTask(WeakSelf self)
{
    if (!self || !self->m_currentVideo || !self->m_youtubeClient)
        co_return;
    // Client, id and old value are copied before the first suspension. After it, self may be gone
    // or may already be on another video.
    YouTubeClientProtocol *client = self->m_youtubeClient;
    const QString videoId = self->m_currentVideo->videoId;
    const bool wasInWatchLater = self->m_isInWatchLater;
    // Flipped before the request is sent, so the change shows at once; the failure branch below
    // puts the old value back.
    self->assign(self->m_isInWatchLater, !wasInWatchLater, &YouTubePlayerService::isInWatchLaterChanged);
    try {
        if (wasInWatchLater)
            co_await client->removeFromWatchLater(videoId);
        else
            co_await client->addToWatchLater(videoId);
    } catch (const CancellationError &) {
        // Cancellation goes straight to the caller: nothing is logged and the flipped value stays.
        throw;
    } catch (const std::exception &error) {
        // Needs no live service, so the failure is logged before self is checked.
        logWatchLaterFailure(error);
        // Only the video the request was for gets its old value back.
        if (self && self->isCurrentVideo(videoId))
            self->assign(self->m_isInWatchLater, wasInWatchLater, &YouTubePlayerService::isInWatchLaterChanged);
        co_return;
    }
    // Reached only when the request succeeded, and also when the current video has changed in the
    // meantime.
    HapticService::perform(HapticService::FeedbackType::toggle);
}

Task<void> YouTubePlayerService::setRating(YouTubeRating rating)
{
    return setRatingTask(WeakSelf(this), rating);
}

// Follows the same steps as toggleWatchLaterTask, but keeps the whole previous rating, since a
// rating cannot be restored by negating it.
Task<void> YouTubePlayerService::setRatingTask(WeakSelf self, YouTubeRating rating)
{
    if (!self || !self->m_currentVideo || !self->m_youtubeClient)
        co_return;
    YouTubeClientProtocol *client = self->m_youtubeClient;
    const QString videoId = self->m_currentVideo->videoId;
    const YouTubeRating previous = self->m_currentRating;
    self->assign(self->m_currentRating, rating, &YouTubePlayerService::currentRatingChanged);
    try {
        co_await client->rateVideo(videoId, rating);
    } catch (const CancellationError &) {
        throw;
    } catch (const std::exception &error) {
        logRatingFailure(error);
        // If the user has moved to another video, its rating must not be overwritten with the old
        // one's.
        if (self && self->isCurrentVideo(videoId))
            self->assign(self->m_currentRating, previous, &YouTubePlayerService::currentRatingChanged);
        co_return;
    }
    HapticService::perform(HapticService::FeedbackType::toggle);
}

Task<void> YouTubePlayerService::refreshPlaybackOptions()
{
    return refreshPlaybackOptionsTask(WeakSelf(this));
}

// Reads tracks, levels, current quality and caption one after another, publishing each as it
// arrives. Every co_await may outlast the service or the video, so both are checked again before
// anything is written.
Task<void> YouTubePlayerService::refreshPlaybackOptionsTask(WeakSelf self)
{
    if (!self || !self->m_playbackController)
        co_return;
    // May be empty; the comparisons below then hold for as long as there is still no current
    // video.
    const std::optional<QString> videoId = self->currentVideoId();
    // Taken while self is known to be alive, because the sleep between passes must not depend on
    // it.
    ClockRef clock(self->m_clock);
    for (int attempt = 0;; ++attempt) {
        YouTubeWatchPlaybackControlling *controller = self->m_playbackController;
        const QList<YouTubeCaptionTrack> tracks = co_await controller->availableCaptionTracks();
        // An answer that arrives after a video change describes the old video and is dropped,
        // which also ends the whole refresh.
        if (!self || self->currentVideoId() != videoId)
            co_return;
        self->assign(self->m_captionTracks, tracks, &YouTubePlayerService::captionTracksChanged);

        QStringList levels = co_await controller->availableQualityLevels();
        if (!self || self->currentVideoId() != videoId)
            co_return;
        // An empty list stays empty, so "auto" is never offered alone. A list of x and y becomes
        // x, y, auto; a list that already holds it is unchanged.
        if (!levels.isEmpty() && !levels.contains(autoQuality))
            levels.append(autoQuality);
        self->assign(self->m_qualityLevels, std::move(levels), &YouTubePlayerService::qualityLevelsChanged);

        const std::optional<QString> quality = co_await controller->currentQualityLevel();
        if (!self || self->currentVideoId() != videoId)
            co_return;
        self->setCurrentQuality(quality);

        const std::optional<QString> caption = co_await controller->currentCaptionLanguageCode();
        if (!self || self->currentVideoId() != videoId)
            co_return;
        self->setActiveCaptionLanguageCode(caption);

        // Only the caption tracks decide on another pass. A video without captions therefore goes
        // through all three, and its levels, quality and caption are read again each time.
        if (!tracks.isEmpty() || attempt + 1 >= pageReadPasses)
            co_return;
        co_await sleepIgnoringInterruption(*clock, pageReadRetryDelay);
        // A video change during the sleep is not checked here; it is caught after the first read
        // of the next pass.
        if (!self)
            co_return;
    }
}

bool YouTubePlayerService::startStoryboardSpecRefreshIfNeeded()
{
    if (!m_currentVideo)
        return false;
    const QString videoId = m_currentVideo->videoId;
    // This claims the id synchronously, before the task is spawned, so a second call in between
    // returns false and no second fetch starts.
    if (!beginStoryboardSpecRefreshIfNeeded(videoId))
        return false;
    spawn(fetchStoryboardSpecTask(WeakSelf(this), videoId));
    return true;
}

bool YouTubePlayerService::beginStoryboardSpecRefreshIfNeeded(const QString &videoId)
{
    // An id is refused both while its fetch runs and after it has finished, including a finish
    // without any descriptor.
    if (m_storyboardFetchVideoId == videoId || m_storyboardFetchInFlightVideoId == videoId)
        return false;
    setStoryboardFetchInFlightVideoId(videoId);
    // Dropped at the start so the previous video's storyboard is not shown while the new one is
    // being fetched.
    assign(m_storyboardSpec, std::nullopt, &YouTubePlayerService::storyboardSpecChanged);
    setStoryboardFetchVideoId(std::nullopt);
    return true;
}

Task<void> YouTubePlayerService::fetchStoryboardSpec(QString videoId)
{
    return fetchStoryboardSpecTask(WeakSelf(this), std::move(videoId));
}

Task<void> YouTubePlayerService::fetchStoryboardSpecTask(WeakSelf self, QString videoId)
{
    if (!self)
        co_return;
    ClockRef clock(self->m_clock);
    for (int attempt = 0;; ++attempt) {
        std::optional<QString> descriptor;
        // Without a controller the descriptor stays empty and the pass counts as a failed one.
        if (self->m_playbackController)
            descriptor = co_await self->m_playbackController->storyboardSpec(videoId);
        if (!self)
            co_return;
        // Only the in-flight mark is released. The id is not recorded as fetched, so coming back
        // to this video can start a new fetch.
        if (!self->isCurrentVideo(videoId)) {
            self->clearStoryboardFetchInFlight(videoId);
            co_return;
        }
        if (descriptor) {
            self->assign(self->m_storyboardSpec, descriptor, &YouTubePlayerService::storyboardSpecChanged);
            // Recorded as fetched before the in-flight mark goes, so there is no moment at which
            // beginStoryboardSpecRefreshIfNeeded would let the same id through again.
            self->setStoryboardFetchVideoId(videoId);
            self->clearStoryboardFetchInFlight(videoId);
            co_return;
        }
        if (attempt + 1 >= pageReadPasses) {
            // Attempts 0 and 1 sleep and try again; attempt 2 ends here. The id counts as fetched
            // although no descriptor came, which stops later playback reports from starting over
            // for this video.
            self->setStoryboardFetchVideoId(videoId);
            self->clearStoryboardFetchInFlight(videoId);
            co_return;
        }
        co_await sleepIgnoringInterruption(*clock, pageReadRetryDelay);
        if (!self)
            co_return;
    }
}

} // namespace tamro
