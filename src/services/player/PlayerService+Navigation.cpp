/*
 * Moves playback forwards and backwards through the queue. A command picks a target index, notes
 * the index being left on the skip stack when going forwards, and hands over to
 * loadQueueSongForNavigation, which updates the index and clock and then calls play. The methods
 * are coroutines, so other commands can run while they wait; the intent generation taken at the
 * start is compared again after waits, and a stale command stops. When no queue owns the playback,
 * next tries to build one from a radio fetch, while previous can at most restart the track.
 * advanceQueueStateForNativeNavigation stands apart and updates state without calling play.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <cmath>

namespace tamro {

namespace {

void logNavigation(const char *message)
{
    qCDebug(lcPlayer, "%s", message);
}

qint64 truncatedMs(double seconds)
{
    const double ms = seconds * 1000.0;
    // The fraction is dropped, so 1.2345 s gives 1234. NaN and infinity give 0, and the clamp
    // stays just inside the qint64 range, because converting a double outside that range is
    // undefined.
    return std::isfinite(ms) ? qint64(std::clamp(ms, -9.2e18, 9.2e18)) : 0;
}

} // namespace

// Tells a resumed coroutine whether its command still counts. Once a newer intent has changed the
// generation, the older command must not touch the queue or the player again.
bool PlayerService::isGenerationCurrent(quint64 generation) const
{
    return !isCancelled() && musicPlaybackIntentGeneration() == generation;
}

// Having nothing loaded counts as ownership too, so next and previous can start from the queue
// before anything has played.
bool PlayerService::queueOwnsPlayback() const
{
    return activePlaybackOwnsCurrentQueueEntry() || hasNoLoadedMusicPlayback();
}

Task<void> PlayerService::next()
{
    setPendingPlaybackSelectionGeneration(pendingPlaybackSelectionGeneration() + 1);
    const MusicPlaybackIntent intent = beginMusicPlaybackIntent(std::nullopt, false);
    co_await performNextNavigation(intent, false, false);
}

Task<void> PlayerService::previous()
{
    setPendingPlaybackSelectionGeneration(pendingPlaybackSelectionGeneration() + 1);
    const MusicPlaybackIntent intent = beginMusicPlaybackIntent(std::nullopt, false);
    co_await previous(intent, false);
}

// Runs after a successful skip. The deferred form only saves the queue; the full form first
// extends the mix and the smart shuffle window, and leaves without saving if a newer intent
// arrives during either wait.
Task<void> PlayerService::runNextNavigationFollowUp(quint64 generation, bool defersNetworkFollowUp)
{
    if (defersNetworkFollowUp) {
        saveQueueForPersistence(std::nullopt, false);
        co_return;
    }
    co_await fetchMoreMixSongsIfNeeded(std::nullopt);
    if (!isGenerationCurrent(generation))
        co_return;
    co_await fillSmartShuffleWindow();
    if (!isGenerationCurrent(generation))
        co_return;
    saveQueueForPersistence(std::nullopt, false);
}

Task<bool> PlayerService::performNextNavigation(std::optional<MusicPlaybackIntent> intent, bool defersNetworkFollowUp,
                                                bool startsPaused)
{
    const quint64 generation = intent ? intent->generation : musicPlaybackIntentGeneration();
    if (!isGenerationCurrent(generation))
        co_return false;
    logNavigation("Skipping to next track");
    clearRestoredPlaybackSessionState();
    m_webView.setAutoplayBlocked(startsPaused);
    const MusicPlaybackIntent bound{generation};

    if (queueOwnsPlayback() && !m_queueStorage.isEmpty()) {
        int target;
        if (currentIndex() < m_queueStorage.size() - 1) {
            target = currentIndex() + 1;
        } else if (repeatMode() == RepeatMode::all) {
            target = 0;
        } else {
            if (!mixContinuationToken())
                co_return false;
            // The context and size are noted before the fetch to prove afterwards that the same
            // queue has grown. With 3 entries and index 2, a fetch that adds songs makes 3 a valid
            // target; a fetch that adds none, or a queue replaced meanwhile, ends the skip.
            const QueuePlaybackContext context = queuePlaybackContext();
            const qsizetype count = m_queueStorage.size();
            co_await fetchMoreMixSongsIfNeeded(std::nullopt);
            if (!isGenerationCurrent(generation) || queuePlaybackContext() != context || m_queueStorage.size() <= count)
                co_return false;
            target = currentIndex() + 1;
        }
        // Has to come before the load, which changes currentIndex. previous pops this stack to
        // find its way back.
        pushForwardSkipStackIfLeavingIndex(target);
        const bool loaded = co_await loadQueueSongForNavigation(target, std::nullopt, startsPaused, std::nullopt,
                                                                bound, !defersNetworkFollowUp);
        // A song that loaded but was then overtaken still reports true; just the follow-up work is
        // skipped.
        if (!loaded || !isGenerationCurrent(generation))
            co_return loaded;
        co_await runNextNavigationFollowUp(generation, defersNetworkFollowUp);
        co_return true;
    }

    if (currentEpisode()) {
        logNavigation("Ignoring next for standalone artist episode playback");
        co_return false;
    }
    if (!m_queueStorage.isEmpty() && !queueEntryIDOwningCurrentPlayback()) {
        logNavigation("Ignoring next for detached playback with a non-owning queue");
        co_return false;
    }
    if (!currentTrack()) {
        if (pendingPlayVideoId())
            logNavigation("Ignoring next without a Tamro queue");
        co_return false;
    }

    // These three are captured before the radio fetch. The generation and video id show afterwards
    // whether the fetch still belongs to what is playing, and the entry id serves as a fallback
    // position.
    const qint64 contextGeneration = playbackContextGeneration();
    const QString videoId = currentTrack()->videoId;
    const std::optional<QUuid> rememberedEntry = currentQueueEntryID();
    const RadioQueueFetchOutcome outcome =
        co_await fetchAndApplyRadioQueue(videoId, queueEntryIDOwningCurrentPlayback(), queueLoadGeneration);
    if (isCancelled() || outcome == RadioQueueFetchOutcome::superseded
        || playbackContextGeneration() != contextGeneration || !currentTrack() || currentTrack()->videoId != videoId)
        co_return false;

    std::optional<QUuid> after = queueEntryIDOwningCurrentPlayback();
    if (!after)
        after = rememberedEntry;
    // Only an applied fetch lets the current index stand for the playing song; with any other
    // outcome the position must come from an entry id.
    const bool representsSource = outcome == RadioQueueFetchOutcome::applied;
    const bool advanced = co_await advanceToMaterializedNextQueueSongIfAvailable(after, representsSource, bound,
                                                                                 defersNetworkFollowUp, startsPaused);
    if (!advanced) {
        logNavigation("Ignoring next without a Tamro queue");
        co_return false;
    }
    co_await runNextNavigationFollowUp(generation, defersNetworkFollowUp);
    co_return true;
}

// Finds the position to advance from, first by entry id, then by the current index if that entry
// represents the source. With 3 entries, position 0 leads to 1, and position 2 wraps to 0 under
// repeat all or returns false otherwise. With no known position the current entry itself is
// loaded, or entry 0 if the current index is out of range, since nothing shows that it has been
// played.
Task<bool> PlayerService::advanceToMaterializedNextQueueSongIfAvailable(std::optional<QUuid> after,
                                                                        bool currentEntryRepresentsSource,
                                                                        std::optional<MusicPlaybackIntent> intent,
                                                                        bool defersNetworkFollowUp, bool startsPaused)
{
    const quint64 generation = intent ? intent->generation : musicPlaybackIntentGeneration();
    if (musicPlaybackIntentGeneration() != generation || m_queueStorage.isEmpty())
        co_return false;
    const int count = int(m_queueStorage.size());
    std::optional<int> base;
    if (after)
        base = queueIndexOfEntry(*after);
    const bool currentValid = currentIndex() >= 0 && currentIndex() < count;
    if (!base && currentEntryRepresentsSource && currentValid)
        base = currentIndex();

    int target;
    if (base) {
        if (*base < count - 1)
            target = *base + 1;
        else if (repeatMode() == RepeatMode::all)
            target = 0;
        else
            co_return false;
    } else {
        target = currentValid ? currentIndex() : 0;
    }
    pushForwardSkipStackIfLeavingIndex(target);
    co_return co_await loadQueueSongForNavigation(target, std::nullopt, startsPaused, std::nullopt,
                                                  MusicPlaybackIntent{generation}, !defersNetworkFollowUp);
}

Task<void> PlayerService::previous(MusicPlaybackIntent intent, bool defersNetworkFollowUp)
{
    if (!acceptsMusicPlaybackIntent(intent))
        co_return;

    // A pending native advance is settled first. While its source is available, a restart tries to
    // reanchor to it, and if that fails the advance is cancelled and the ordinary handling below
    // goes on. With the source gone, the target is loaded directly.
    if (pendingNativeQueueAdvance()) {
        if (hasAvailablePendingNativeQueueAdvanceSource()) {
            if (progress() > previousRestartThreshold
                || (currentIndex() == 0 && m_forwardSkipIndexStack.isEmpty())) {
                if (co_await reanchorPendingNativeQueueAdvanceSource(intent, isExplicitPauseIntentActive(),
                                                                     std::nullopt, QStringLiteral("previous")))
                    co_return;
            }
            cancelPendingNativeQueueAdvanceForExplicitPriorNavigation(QStringLiteral("previous"));
        } else {
            cancelPendingNativeQueueAdvanceForExplicitPriorNavigation(QStringLiteral("previous"));
            setProgress(0);
            setCurrentTimeMs(0);
            const std::optional<int> popped = popForwardSkipIndex();
            // Stays at the current index when the skip stack gives nothing usable and there is no
            // earlier entry, so at index 0 the same song is loaded again.
            int index = currentIndex();
            if (popped && isQueueIndex(*popped))
                index = *popped;
            else if (currentIndex() >= 1)
                index = currentIndex() - 1;
            if (isQueueIndex(index)) {
                co_await loadQueueSongForNavigation(index, std::nullopt, isExplicitPauseIntentActive(), std::nullopt,
                                                    intent, !defersNetworkFollowUp);
                co_return;
            }
        }
    }

    logNavigation("Going to previous track");
    clearRestoredPlaybackSessionState();
    m_webView.setAutoplayBlocked(false);

    if (queueOwnsPlayback() && !m_queueStorage.isEmpty()) {
        // Past the threshold, previous means restarting the current song, and the skip stack is
        // left untouched for the next press.
        if (progress() > previousRestartThreshold) {
            co_await seek(0, intent);
            co_return;
        }
        const std::optional<int> popped = popForwardSkipIndex();
        int index;
        // A popped index wins over currentIndex - 1, so after a jump playback goes back to where
        // it came from. The range check matters because the queue may have shrunk since the push;
        // an index that no longer fits is dropped.
        if (popped && isQueueIndex(*popped)) {
            index = *popped;
        } else if (currentIndex() < 1) {
            co_await seek(0, intent);
            co_return;
        } else {
            index = currentIndex() - 1;
        }
        co_await loadQueueSongForNavigation(index, std::nullopt, false, std::nullopt, intent, !defersNetworkFollowUp);
        co_return;
    }

    if (currentEpisode()) {
        logNavigation("Ignoring previous for standalone artist episode playback");
        co_return;
    }
    if (progress() > previousRestartThreshold) {
        co_await seek(0, intent);
        co_return;
    }
    logNavigation("Ignoring previous without a Tamro-owned queue");
}

// Sets index, clock and load options before awaiting play, so the state already describes the new
// song while it loads. Returns false for a bad index, a stale intent, or an intent overtaken
// during play; in that last case the queue isn't saved here.
Task<bool> PlayerService::loadQueueSongForNavigation(int index, std::optional<VideoLoadStrategy> webLoadStrategy,
                                                     bool startsPaused,
                                                     std::optional<MusicPlaybackRestoreClock> restoreClock,
                                                     std::optional<MusicPlaybackIntent> intent, bool fetchesMetadata)
{
    const quint64 generation = intent ? intent->generation : musicPlaybackIntentGeneration();
    if (musicPlaybackIntentGeneration() != generation || index < 0 || index >= m_queueStorage.size())
        co_return false;
    // A copy, because the queue can change while play is awaited.
    const QueueEntry entry = m_queueStorage.at(index);
    if (currentIndex() == index)
        synchronizeCurrentQueueEntryID();
    else
        setCurrentIndex(index);

    setProgress(restoreClock ? restoreClock->progress : 0.0);
    setCurrentTimeMs(truncatedMs(progress()));
    const double songDuration = entry.song->duration.value_or(0.0);
    // For a song of 200 s, no restore clock gives 200, a clock with duration 180 gives 180, and a
    // clock with duration 0 gives 200 or 0 depending on usesSongDurationFallback.
    if (!restoreClock)
        setDuration(songDuration);
    else if (restoreClock->duration > 0)
        setDuration(restoreClock->duration);
    else
        setDuration(restoreClock->usesSongDurationFallback ? songDuration : 0.0);

    setProtectedQueueNavigationVideoId(entry.song->videoId);
    setProtectedQueueNavigationStartedAt(m_clock.now());
    setProtectedQueueNavigationConfirmedAt(std::nullopt);

    VideoLoadStrategy strategy = VideoLoadStrategy::standard;
    if (webLoadStrategy) {
        strategy = *webLoadStrategy;
    } else if (m_webView.currentVideoId() && *m_webView.currentVideoId() == entry.song->videoId) {
        if (startsPaused || m_webView.hasPendingOrInFlightDocument())
            strategy = VideoLoadStrategy::forceFullPageWhenSameVideoId;
        else
            strategy = VideoLoadStrategy::preferInPlaceWhenSameVideoId;
    }

    PlayOptions options;
    options.webLoadStrategy = strategy;
    options.queueEntryID = entry.id;
    options.startsPaused = startsPaused;
    options.restoreClock = restoreClock;
    options.fetchesMetadata = fetchesMetadata;
    options.bypassesSamePlaybackFastPath = strategy == VideoLoadStrategy::preferRouterWhenSameVideoId
        || strategy == VideoLoadStrategy::forceFullPageWhenSameVideoId;
    co_await play(entry.song, options, MusicPlaybackIntent{generation});

    if (musicPlaybackIntentGeneration() != generation)
        co_return false;
    saveQueueForPersistence(std::nullopt, true);
    co_return true;
}

// Brings index, track, clock and flags in line with an entry without loading it. The state is left
// paused and the video id pending. An index outside the queue changes nothing.
void PlayerService::advanceQueueStateForNativeNavigation(int index)
{
    if (index < 0 || index >= m_queueStorage.size())
        return;
    const Song song = m_queueStorage.at(index).song;
    setPlaybackNavigationGeneration(playbackNavigationGeneration() + 1);
    // Must be worked out before setCurrentTrack replaces the track it compares with.
    const bool sameTrack = currentTrack() && currentTrack()->videoId == song.videoId;
    if (currentIndex() == index)
        synchronizeCurrentQueueEntryID();
    else
        setCurrentIndex(index);
    setActivePlaybackQueueEntryID(currentQueueEntryID());
    setCurrentTrack(song);
    setCurrentEpisode(std::nullopt);
    setPendingPlayVideoId(song.videoId);
    setProgress(0);
    setDuration(song.duration.value_or(0.0));
    setProtectedQueueNavigationVideoId(song.videoId);
    setProtectedQueueNavigationStartedAt(m_clock.now());
    setProtectedQueueNavigationConfirmedAt(std::nullopt);
    setState(PlaybackState::Kind::paused);
    setIsTamroInitiatedPlayback(false);
    setSongNearingEnd(false);
    setShouldSuppressAutoplayAfterQueueEnd(false);
    // A known video type decides alone; hasVideo counts only without one, and unknown means no
    // video.
    if (song.musicVideoType)
        setCurrentTrackHasVideo(*song.musicVideoType == MusicVideoType::omv);
    else
        setCurrentTrackHasVideo(song.hasVideo.value_or(false));
    if (!sameTrack) {
        resetTrackStatus();
        if (m_songLikeStatusManager) {
            if (const auto status =
                    m_songLikeStatusManager->cachedStatus(song.videoId, m_songLikeStatusManager->activeAccountID()))
                setCurrentTrackLikeStatus(*status);
        }
    }
    // Runs after the cached like status was applied, so a status carried by the song itself wins.
    // Without feedback tokens, the song's library and like fields are not applied here.
    if (song.feedbackTokens) {
        setCurrentTrackFeedbackTokens(song.feedbackTokens);
        setCurrentTrackInLibrary(song.isInLibrary.value_or(false));
        if (song.likeStatus)
            setCurrentTrackLikeStatus(*song.likeStatus);
    }
    saveQueueForPersistence(std::nullopt, false);
}

} // namespace tamro
