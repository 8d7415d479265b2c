/*
 * Starts playback of a song, a bare video id or an artist episode, and handles the state changes
 * around it. A load first has its intent's generation checked, which also invalidates older queue
 * and navigation work. It then either reuses what the page already holds (resume, pause or seek)
 * or opens a new playback occurrence, rewrites the player state and asks the web view to load.
 * State is written before the web view is told to load, and metadata is fetched last. Because
 * these are coroutines, another request may take over at a co_await, so intents are passed along
 * and checked again.
 */
#include "async/DiagnosticsLogger.h"
#include "platform/diagnostics/UITestConfig.h"
#include "services/player/PlayerService.h"

#include <cmath>

namespace tamro {

namespace {

// The switch has no default, so the final return covers only a value outside the four enumerators.
// Callers get string literals and need not manage their lifetime.
const char *strategyName(PlayerWebView::VideoLoadStrategy strategy)
{
    using S = PlayerWebView::VideoLoadStrategy;
    switch (strategy) {
    case S::standard:
        return "standard";
    case S::preferInPlaceWhenSameVideoId:
        return "preferInPlaceWhenSameVideoId";
    case S::preferRouterWhenSameVideoId:
        return "preferRouterWhenSameVideoId";
    case S::forceFullPageWhenSameVideoId:
        return "forceFullPageWhenSameVideoId";
    }
    return "standard";
}

// Drops the fraction rather than rounding: 12.3456 s becomes 12345.6 and then 12345. NaN and
// infinity give 0. The clamp to 9.2e18 stays just inside the qint64 range, because converting an
// out-of-range double is undefined behaviour.
qint64 truncatedMilliseconds(double seconds)
{
    const double ms = seconds * 1000.0;
    if (!std::isfinite(ms))
        return 0;
    return qint64(std::clamp(ms, -9.2e18, 9.2e18));
}

// The format needs exactly one %s, since value is the only argument supplied. Any type other than
// QtInfoMsg is logged at debug level.
void logLoad(QtMsgType type, const char *format, const QString &value)
{
    if (type == QtInfoMsg)
        qCInfo(lcPlayer, format, qUtf8Printable(value));
    else
        qCDebug(lcPlayer, format, qUtf8Printable(value));
}

std::optional<QString> episodeId(const std::optional<ArtistEpisode> &episode)
{
    return episode ? std::optional<QString>(episode->id) : std::nullopt;
}

} // namespace

// Gate for both loading overloads of play. A stale intent returns false before anything is
// modified, so a superseded request cannot disturb the newer one. For a current intent, both
// generations are advanced and pending queue work is dropped. Recovery state is kept only when
// clearsRecovery is false, which is how a load that is itself a recovery step avoids erasing its
// own progress.
bool PlayerService::admitAndInvalidateForLoad(const MusicPlaybackIntent &intent, bool clearsRecovery)
{
    if (intent.generation != musicPlaybackIntentGeneration())
        return false;
    setPlaybackNavigationGeneration(playbackNavigationGeneration() + 1);
    if (clearsRecovery)
        clearQueueNavigationRecovery();
    clearWebQueueInjectionState();
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();
    return true;
}

void PlayerService::evaluatePauseScriptIfPageExists()
{
    if (m_webView.hasWebView())
        m_webView.evaluateScript(pauseScript());
}

Task<void> PlayerService::play(Song song, PlayOptions options, MusicPlaybackIntent intent)
{
    if (!admitAndInvalidateForLoad(intent, !options.isQueueNavigationRecovery))
        co_return;
    logLoad(QtDebugMsg, "Playing song: %s", logSafeText(song.title));

    // The web view's current video is compared by videoId, not by song id. Any strategy other than
    // standard counts as needing a web load even when the page already holds the video.
    const bool pageHoldsVideo = m_webView.hasWebView() && m_webView.currentVideoId()
        && *m_webView.currentVideoId() == song.videoId;
    const bool needsWebLoad = !pageHoldsVideo || options.webLoadStrategy != VideoLoadStrategy::standard;

    // With a queue entry ID, the entry decides: the same song queued twice as entries A and B
    // counts as a change when moving from A to B. Without one, an active queue entry is itself a
    // difference, as is another song id.
    bool differsFromCurrent;
    if (options.queueEntryID)
        differsFromCurrent = activePlaybackQueueEntryID() != options.queueEntryID;
    else
        differsFromCurrent = activePlaybackQueueEntryID() || !currentTrack() || currentTrack()->id != song.id;
    // A matching entry or song id is not enough, because the same item may now point to another
    // video or be played as a different episode.
    if (!differsFromCurrent) {
        differsFromCurrent = !currentTrack() || currentTrack()->videoId != song.videoId
            || episodeId(currentEpisode()) != episodeId(options.episode);
    }
    const bool pendingMatches = pendingPlayVideoId() && *pendingPlayVideoId() == song.videoId;

    // Picks between a full load and reusing the current page. The router and full-page strategies,
    // the bypass flag and a changed item all force a full load.
    bool fullLoad;
    VideoLoadStrategy strategy = options.webLoadStrategy;
    if (options.webLoadStrategy == VideoLoadStrategy::preferRouterWhenSameVideoId
        || options.webLoadStrategy == VideoLoadStrategy::forceFullPageWhenSameVideoId
        || options.bypassesSamePlaybackFastPath || differsFromCurrent) {
        fullLoad = true;
        // Here the page already holds the video under the standard strategy, so a strategy meant
        // for the same video replaces it: a full page load during an ad, otherwise an in-place
        // one.
        if (!needsWebLoad)
            strategy = isShowingAd() ? VideoLoadStrategy::forceFullPageWhenSameVideoId
                                     : VideoLoadStrategy::preferInPlaceWhenSameVideoId;
    } else if (pendingMatches) {
        // A repeat request for the pending video loads again only if a web load is needed, the
        // state is not loading and no confirmation is awaited. Pressing play twice while loading
        // therefore takes the reuse path.
        fullLoad = !(state().kind() == PlaybackState::Kind::loading || !needsWebLoad || isAwaitingPlaybackConfirmation());
    } else {
        fullLoad = needsWebLoad;
    }

    const MusicQueueMetadataOwner metadataOwner =
        options.queueEntryID ? MusicQueueMetadataOwner::entry(*options.queueEntryID) : MusicQueueMetadataOwner::none();

    // The reuse path opens no new occurrence and keeps the current track. Without a clock it
    // either settles into paused or resumes; with one it seeks the existing page.
    if (!fullLoad) {
        if (!options.restoreClock) {
            if (options.startsPaused) {
                logLoad(QtDebugMsg, "Song %s already loaded; preserving paused playback", song.videoId);
                setShouldResumeAfterInterruption(false);
                setIsAwaitingPlaybackConfirmation(false);
                setIsExplicitPauseIntentActive(true);
                setState(PlaybackState::Kind::paused);
                evaluatePauseScriptIfPageExists();
                co_return;
            }
            logLoad(QtDebugMsg, "Song %s already loaded; resuming existing playback", song.videoId);
            co_await resume(intent);
            co_return;
        }
        logLoad(QtDebugMsg, "Song %s already loaded; restoring playback clock", song.videoId);
        const double target = beginPlaybackClockRestoration(*options.restoreClock, song.duration, options.startsPaused);
        if (m_webView.hasWebView())
            m_webView.evaluateScript(PlayerWebView::seekAndPauseScript(target));
        // Feedback tokens on the song mean its metadata is already present, so no request is made.
        // The hold is a local of the coroutine, so it lasts across the co_await below.
        const bool fetches = options.fetchesMetadata && !song.feedbackTokens;
        // The song's metadata follows by one request: one moment, one write.
        const SnapshotFileWriter::Hold held = fetches ? holdSessionWrites() : SnapshotFileWriter::Hold();
        saveQueueForPersistence(std::nullopt, true);
        if (fetches)
            co_await fetchSongMetadata(song.videoId, metadataOwner, true);
        co_return;
    }

    // Opened before the state is rewritten; the generation is kept for the in-place seek below,
    // which has no page load.
    const quint64 generation = openNativeMusicPlaybackOccurrence(song.videoId).nativeGeneration;
    setActivePlaybackQueueEntryID(options.queueEntryID);
    setIsStoppingPlayback(false);
    logLoad(QtDebugMsg, "Web load strategy: %s", QString::fromLatin1(strategyName(strategy)));

    clearRestoredPlaybackSessionState();
    setCurrentEpisode(options.episode);
    setState(PlaybackState::Kind::loading);
    setShouldResumeAfterInterruption(true);
    setIsAwaitingPlaybackConfirmation(true);
    setIsExplicitPauseIntentActive(false);
    resetAdPlaybackState();

    const std::optional<MusicPlaybackRestoreClock> &clock = options.restoreClock;
    // Milliseconds are derived from the progress just stored, so both describe the same position.
    // A positive clock duration wins. Otherwise the song's duration is used if there is no clock
    // or the clock permits the fallback; a clock with duration 0 and no fallback gives 0 even for
    // a 200 s song.
    setProgress(clock ? clock->progress : 0.0);
    setCurrentTimeMs(truncatedMilliseconds(progress()));
    if (clock && clock->duration > 0)
        setDuration(clock->duration);
    else if (!clock || clock->usesSongDurationFallback)
        setDuration(song.duration.value_or(0.0));
    else
        setDuration(0);

    setSongNearingEnd(false);
    setShouldSuppressAutoplayAfterQueueEnd(false);
    setCurrentTrack(song);

    // A paused start overrides the loading state set above. Its script is sent only after
    // loadVideo, further down, so that the pause follows the load request.
    bool sendPause = false;
    double target = 0;
    if (!clock && options.startsPaused) {
        setShouldResumeAfterInterruption(false);
        setIsAwaitingPlaybackConfirmation(false);
        setIsExplicitPauseIntentActive(true);
        setState(PlaybackState::Kind::paused);
        sendPause = true;
    } else if (clock) {
        target = beginPlaybackClockRestoration(*clock, song.duration, options.startsPaused);
    }

    setIsTamroInitiatedPlayback(true);
    applyInitialTrackStatus(song);
    setPendingPlayVideoId(song.videoId);
    setShowMiniPlayer(false);

    // Only a clock restore on a page already holding the video, with no ad showing, can skip the
    // load and seek instead. Without a web view neither branch sends anything, and the pending
    // video id set above remains.
    if (!clock || needsWebLoad || isShowingAd()) {
        if (m_webView.hasWebView()) {
            if (onMusicPlaybackNavigationRequested)
                onMusicPlaybackNavigationRequested(song.videoId, shouldAutoplayPlaybackDocument());
            m_webView.loadVideo(song.videoId, strategy);
        }
    } else if (m_webView.hasWebView()) {
        // No load takes place here, so the existing page is given the new generation explicitly,
        // before the seek script runs.
        m_webView.setNativePlaybackGeneration(generation);
        m_webView.evaluateScript(PlayerWebView::seekAndPauseScript(target));
    }

    if (sendPause)
        evaluatePauseScriptIfPageExists();
    const bool fetches = options.fetchesMetadata && !song.feedbackTokens;
    // The play and its song's metadata, which follows by one request, are
    // one moment: one write of the session, as the metadata left it.
    const SnapshotFileWriter::Hold held = fetches ? holdSessionWrites() : SnapshotFileWriter::Hold();
    if (clock || options.queueEntryID)
        saveQueueForPersistence(std::nullopt, true);
    if (fetches)
        co_await fetchSongMetadata(song.videoId, metadataOwner, true);
}

// Entry point for a direct request. The intent is begun here, so it carries the generation that
// the admission check compares. The queue entry is looked up before song is moved from.
Task<void> PlayerService::play(Song song)
{
    setPlaybackContextGeneration(playbackContextGeneration() + 1);
    setPendingPlaybackSelectionGeneration(pendingPlaybackSelectionGeneration() + 1);
    const MusicPlaybackIntent intent = beginMusicPlaybackIntent(std::nullopt, false);
    PlayOptions options;
    options.queueEntryID = currentQueueEntryID(song);
    co_await play(std::move(song), std::move(options), intent);
}

Task<void> PlayerService::play(QString videoId, MusicPlaybackIntent intent)
{
    if (!admitAndInvalidateForLoad(intent, true))
        co_return;
    logLoad(QtDebugMsg, "play() called with videoId: %s", videoId);

    // The page already shows this video, so it is resumed rather than reloaded. A current track
    // with the same videoId is kept; a placeholder would discard its known details.
    if (m_webView.hasWebView() && m_webView.currentVideoId() == videoId) {
        beginNativeMusicPlaybackOccurrence(videoId, true);
        clearRestoredPlaybackSessionState();
        setPendingPlayVideoId(videoId);
        setActivePlaybackQueueEntryID(std::nullopt);
        setCurrentEpisode(std::nullopt);
        if (!currentTrack() || currentTrack()->videoId != videoId) {
            resetTrackStatus();
            setCurrentTrack(Song::placeholder(videoId));
        }
        logLoad(QtDebugMsg, "Video %s already loaded; resuming existing playback", videoId);
        co_await resume(intent);
        // Another request may have started during the resume, so the intent is checked again
        // before fetching.
        if (acceptsMusicPlaybackIntent(intent) && (!currentTrack() || !currentTrack()->feedbackTokens))
            co_await fetchSongMetadata(videoId, MusicQueueMetadataOwner::none(), true);
        co_return;
    }

    openNativeMusicPlaybackOccurrence(videoId);
    setActivePlaybackQueueEntryID(std::nullopt);
    setIsStoppingPlayback(false);
    logLoad(QtDebugMsg, "Playing video: %s", videoId);
    clearRestoredPlaybackSessionState();
    setCurrentEpisode(std::nullopt);
    setState(PlaybackState::Kind::loading);
    setShouldResumeAfterInterruption(true);
    setIsAwaitingPlaybackConfirmation(true);
    setIsExplicitPauseIntentActive(false);
    resetAdPlaybackState();
    setProgress(0);
    setCurrentTimeMs(0);
    setDuration(0);
    setSongNearingEnd(false);
    setShouldSuppressAutoplayAfterQueueEnd(false);
    // Only the id is known at this point, so a placeholder stands in until the fetch at the end.
    setCurrentTrack(Song::placeholder(videoId));
    setPendingPlayVideoId(videoId);
    setShowMiniPlayer(false);
    if (m_webView.hasWebView())
        m_webView.loadVideo(videoId, VideoLoadStrategy::standard);
    co_await fetchSongMetadata(videoId, MusicQueueMetadataOwner::none(), true);
}

// Resets first so nothing leaks from the previous track. The library flag is applied only together
// with feedback tokens. For the like status, the active account's cached value beats the one in
// the song, and indifferent is the last resort.
void PlayerService::applyInitialTrackStatus(const Song &song)
{
    resetTrackStatus();
    if (song.feedbackTokens) {
        setCurrentTrackFeedbackTokens(song.feedbackTokens);
        setCurrentTrackInLibrary(song.isInLibrary.value_or(false));
    }
    std::optional<LikeStatus> status;
    if (m_songLikeStatusManager)
        status = m_songLikeStatusManager->cachedStatus(song.videoId, m_songLikeStatusManager->activeAccountID());
    setCurrentTrackLikeStatus(status.value_or(song.likeStatus.value_or(LikeStatus::indifferent)));
}

// Tolerates repeated confirmations: it returns early once playing, with the mini player hidden and
// interaction recorded. The web queue is synced only on the transition into playing.
void PlayerService::confirmPlaybackStarted()
{
    const bool wasPlaying = state().kind() == PlaybackState::Kind::playing;
    if (hasUserInteractedThisSession() && !showMiniPlayer() && wasPlaying)
        return;
    setShowMiniPlayer(false);
    setState(PlaybackState::Kind::playing);
    setHasUserInteractedThisSession(true);
    if (!wasPlaying) {
        qCInfo(lcPlayer, "Playback confirmed started");
        syncWebQueue();
    }
}

void PlayerService::markPlaybackEnded()
{
    setState(PlaybackState::Kind::ended);
    setShouldResumeAfterInterruption(false);
    setIsAwaitingPlaybackConfirmation(false);
    setIsExplicitPauseIntentActive(true);
}

void PlayerService::updateVideoAvailability(bool hasVideo)
{
    // In UI test mode, a MOCK_HAS_VIDEO of "true" outranks a report of no video, so the mocked
    // value is not undone.
    if (!hasVideo && UITestConfig::isUITestMode() && qEnvironmentVariable("MOCK_HAS_VIDEO") == u"true")
        return;
    if (currentTrackHasVideo() != hasVideo) {
        setCurrentTrackHasVideo(hasVideo);
        qCDebug(lcPlayer, "Video availability updated: %d", int(hasVideo));
    }
}

bool PlayerService::shouldAutoloadPendingVideo() const
{
    return !isPendingRestoredLoadDeferred() && !pendingNativeQueueAdvance();
}

void PlayerService::videoWindowDidOpen()
{
    setVideoWindowOpenedAt(m_clock.now());
    qCDebug(lcPlayer, "videoWindowDidOpen: grace period started");
}

void PlayerService::videoWindowDidClose()
{
    setVideoWindowOpenedAt(std::nullopt);
    qCDebug(lcPlayer, "videoWindowDidClose: grace period cleared");
}

} // namespace tamro

namespace tamro {

namespace {

void logEpisode(const ArtistEpisode &episode)
{
    qCDebug(lcPlayer, "Playing artist episode: %s (live=%d)", qUtf8Printable(logSafeText(episode.title)),
            int(episode.isLive));
}

} // namespace

Task<void> PlayerService::playEpisode(ArtistEpisode episode, MusicPlaybackIntent intent)
{
    // Checked before the queue is emptied, so a stale request leaves the queue intact. The play
    // call at the end does its own admission check.
    if (!acceptsMusicPlaybackIntent(intent))
        co_return;
    logEpisode(episode);
    prepareForNewPlaybackContext();
    setQueue(QList<Song>{});
    // An index already at 0 does not change, so the entry ID is synchronized explicitly after the
    // queue is replaced.
    if (currentIndex() == 0)
        synchronizeCurrentQueueEntryID();
    else
        setCurrentIndex(0);
    clearForwardSkipNavigationStack();

    // An episode is played as a song whose id and videoId are both the episode's videoId. No queue
    // entry is set, and the episode passed in the options lets play tell it from an ordinary song
    // with the same video.
    Song song;
    song.id = episode.videoId;
    song.title = episode.title;
    song.thumbnailURL = episode.thumbnailURL;
    song.videoId = episode.videoId;
    song.isPlayable = true;

    PlayOptions options;
    options.episode = episode;
    co_await play(std::move(song), std::move(options), intent);
}

} // namespace tamro
