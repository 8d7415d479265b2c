/*
 * Keeps the web page's playback in line with the native queue. In one direction it asks the page
 * to line up the next queue song and tracks that request by video id and generation until a result
 * or a timeout. In the other it judges the metadata that the page reports: the handlers either
 * accept a move by committing the matching row, or keep the queue song on display and schedule a
 * reload, replay, next step or pause. Their bool results tell whether an observation was dealt
 * with. Work that is scheduled rather than run directly is tied to a playback intent, so newer
 * commands can replace it. The last part turns observed titles and artists into track data and
 * rebuilds the queue around a restored track.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"
#include "models/ServiceId.h"

#include <QPointer>
#include <QRegularExpression>

namespace tamro {

namespace {

// An injection counts as confirmed only with this exact reason; a success with another text is
// handled as a failure.
const QString kConfirmedInjection = QStringLiteral("queue-readback-confirmed");

std::optional<QUrl> webQueueThumbnail(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode rejects malformed text instead of repairing it. Callers that get no URL keep the
    // thumbnail they already have.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// The page names `song`: by its trimmed id when there is one, else by title and artist line.
bool observationNamesSong(const std::optional<QString> &observedVideoId, const QString &title, const QString &artist,
                          const Song &song)
{
    // A usable id decides alone, so a title that lags behind the id cannot turn the answer round.
    if (const std::optional<QString> id = PlayerService::normalizedPlaybackVideoId(observedVideoId))
        return *id == song.videoId;
    return title == song.title && artist == song.artistsDisplay();
}

} // namespace

// ---- Web queue injection ----

QString PlayerService::queueInjectionCancelScript()
{
    // The page's own cancel hook runs before the fields are cleared, because clearing removes the
    // hook. The try block makes sure that a throwing hook does not prevent the clearing.
    return QStringLiteral("(function() {\n"
                          "    if (typeof window.__tamroCancelQueueInjectionAttempt === 'function') {\n"
                          "        try { window.__tamroCancelQueueInjectionAttempt(); } catch (e) {}\n"
                          "    }\n"
                          "    window.__tamroQueueInjectionAttemptId = null;\n"
                          "    window.__tamroQueueInjectionReport = null;\n"
                          "    window.__tamroCancelQueueInjectionAttempt = null;\n"
                          "    return 'cancelled';\n"
                          "})();");
}

// The one rule for what follows, shared by injection, hand-off and track end. With three rows and
// index 2, repeat all gives 0, no repeat gives nothing and repeat one gives 2. Under repeat one
// the index is returned unchecked, so callers test it with isQueueIndex.
std::optional<int> PlayerService::expectedQueueIndexAfterCurrentTrack() const
{
    const int count = int(m_queueStorage.size());
    if (count == 0)
        return std::nullopt;
    if (repeatMode() == RepeatMode::one)
        return currentIndex();
    if (currentIndex() + 1 < count)
        return currentIndex() + 1;
    if (repeatMode() == RepeatMode::all)
        return 0;
    return std::nullopt;
}

void PlayerService::syncWebQueue()
{
    const PlaybackState::Kind kind = state().kind();
    if (kind != PlaybackState::Kind::playing && kind != PlaybackState::Kind::paused)
        return;
    // While the document is being replaced, an injection would be aimed at a page that is going
    // away.
    if (m_webView.isDocumentNavigationInProgress())
        return;
    const std::optional<int> nextIndex = expectedQueueIndexAfterCurrentTrack();
    const std::optional<QString> current = expectedPlaybackVideoId();
    // Besides a missing next row, a next row with the video now playing also clears the state: the
    // page could not show by its id that it had moved.
    if (!activePlaybackOwnsCurrentQueueEntry() || !nextIndex || !isQueueIndex(*nextIndex) || !current
        || m_queueStorage.at(*nextIndex).song->videoId == *current) {
        clearWebQueueInjectionState();
        return;
    }
    const QString next = m_queueStorage.at(*nextIndex).song->videoId;
    // An earlier injection names a song that no longer comes next, for example after a reorder,
    // and must not stay lined up.
    if ((injectedWebQueueVideoId() && *injectedWebQueueVideoId() != next)
        || (pendingWebQueueInjectionVideoId() && *pendingWebQueueInjectionVideoId() != next))
        clearWebQueueInjectionState();
    // The right song is already in place or on its way, so repeated syncs do not start a second
    // attempt.
    if (injectedWebQueueVideoId() == next || pendingWebQueueInjectionVideoId() == next)
        return;

    // Pending id and generation are set before the request, because a result is accepted only if
    // it matches both.
    setPendingWebQueueInjectionVideoId(next);
    setWebQueueInjectionGeneration(webQueueInjectionGeneration() + 1);
    const qint64 generation = webQueueInjectionGeneration();
    if (m_webView.injectNextSong(next, *current, generation)) {
        qCDebug(lcPlayer, "Syncing web queue: requested injection of %s to play next natively", qUtf8Printable(next));
        scheduleWebQueueInjectionTimeout(next, generation);
    } else {
        // The request was not taken, so the pending id is dropped and a later sync may try again.
        setPendingWebQueueInjectionVideoId(std::nullopt);
    }
}

void PlayerService::scheduleWebQueueInjectionTimeout(const QString &videoId, qint64 generation)
{
    ClockRef clock(m_clock);
    spawn([self = QPointer<PlayerService>(this), clock, videoId, generation]() -> Task<void> {
        // The clock is the service's: gone with it before this first turn.
        if (!self)
            co_return;
        try {
            co_await clock->sleep(webQueueInjectionTimeout);
        } catch (const CancellationError &) {
        }
        // A result, a clear or a newer attempt has changed one of these, and this timeout no
        // longer concerns anyone.
        if (!self || self->webQueueInjectionGeneration() != generation
            || self->pendingWebQueueInjectionVideoId() != videoId)
            co_return;
        // The bump makes a late result of this attempt fail the generation test in
        // handleWebQueueInjectionResult. Clearing the pending id lets the next sync request the
        // song again.
        self->setWebQueueInjectionGeneration(generation + 1);
        self->setPendingWebQueueInjectionVideoId(std::nullopt);
        if (self->m_webView.hasWebView())
            self->m_webView.evaluateScript(queueInjectionCancelScript());
        qCDebug(lcPlayer, "Web queue injection timed out for %s", qUtf8Printable(videoId));
    });
}

void PlayerService::handleWebQueueInjectionResult(const QString &videoId, qint64 attemptGeneration, bool success,
                                                  const std::optional<QString> &reason)
{
    // A result of attempt 7 that arrives when the generation is 8 is ignored, even for the same
    // video. A result is also ignored once playback no longer belongs to the current queue entry.
    if (webQueueInjectionGeneration() != attemptGeneration || pendingWebQueueInjectionVideoId() != videoId
        || !activePlaybackOwnsCurrentQueueEntry()) {
        qCDebug(lcPlayer, "Ignoring web queue injection result for non-pending video %s", qUtf8Printable(videoId));
        return;
    }
    // Using up the attempt here also disarms its timeout, which compares the same generation.
    setWebQueueInjectionGeneration(webQueueInjectionGeneration() + 1);
    setPendingWebQueueInjectionVideoId(std::nullopt);

    if (success && reason == kConfirmedInjection) {
        // The next row is worked out again, because the queue or repeat mode may have changed
        // while the page was working. Only a song that still comes next is recorded as injected.
        const std::optional<int> next = expectedQueueIndexAfterCurrentTrack();
        if (next && isQueueIndex(*next) && m_queueStorage.at(*next).song->videoId == videoId) {
            setInjectedWebQueueVideoId(videoId);
            qCDebug(lcPlayer, "Synced web queue: confirmed %s to play next natively", qUtf8Printable(videoId));
            return;
        }
        if (injectedWebQueueVideoId() == videoId)
            setInjectedWebQueueVideoId(std::nullopt);
        qCDebug(lcPlayer, "Ignoring stale web queue injection confirmation for %s", qUtf8Printable(videoId));
        return;
    }
    if (injectedWebQueueVideoId() == videoId)
        setInjectedWebQueueVideoId(std::nullopt);
    qCDebug(lcPlayer, "Web queue injection failed for %s: %s", qUtf8Printable(videoId),
            qUtf8Printable(reason.value_or(QStringLiteral("unknown"))));
}

// ---- Queue-navigation protection ----

void PlayerService::confirmQueueNavigationTarget(const QString &videoId)
{
    // Only the first sighting sets the time; repeated metadata for the target must not keep
    // extending the protection.
    if (protectedQueueNavigationVideoId() == videoId && !protectedQueueNavigationConfirmedAt())
        setProtectedQueueNavigationConfirmedAt(m_clock.now());
}

bool PlayerService::clearExpiredQueueNavigationProtectionIfNeeded()
{
    const Instant now = m_clock.now();
    bool expired = false;
    // Once the target has been seen, the window counts from that moment; before that it counts
    // from the start of the navigation. With neither time set, nothing expires.
    if (const std::optional<Instant> confirmed = protectedQueueNavigationConfirmedAt())
        expired = now - *confirmed >= queueNavigationProtectionAfterConfirmation;
    else if (const std::optional<Instant> started = protectedQueueNavigationStartedAt())
        expired = now - *started >= queueNavigationProtectionLifetime;
    if (!expired)
        return false;
    setProtectedQueueNavigationVideoId(std::nullopt);
    setProtectedQueueNavigationStartedAt(std::nullopt);
    setProtectedQueueNavigationConfirmedAt(std::nullopt);
    return true;
}

// Late metadata of the previous track must not pull the queue off a target it has just navigated
// to. Returns true when the observation was rejected and a recovery was scheduled.
bool PlayerService::rejectProtectedQueueNavigationDriftIfNeeded(const QString &observedVideoId,
                                                                const Song &currentQueueSong,
                                                                const QString &thumbnailUrl)
{
    // Expiry is handled first, so that an outdated protection does not reject a real track change.
    clearExpiredQueueNavigationProtectionIfNeeded();
    const QString observed = observedVideoId.trimmed();
    const std::optional<QString> protectedId = protectedQueueNavigationVideoId();
    // Protection applies only while the current queue song is the protected one and the page names
    // a different video.
    if (observed.isEmpty() || !protectedId || currentQueueSong.videoId != *protectedId || observed == *protectedId)
        return false;
    qCDebug(lcPlayer, "Ignoring stale in-queue metadata for %s; keeping protected queue target %s",
            qUtf8Printable(observed), qUtf8Printable(*protectedId));
    keepQueueSongVisible(currentQueueSong, thumbnailUrl);
    scheduleQueueNavigationRecovery(currentQueueSong);
    return true;
}

// ---- Shared operations of the observation handlers ----

void PlayerService::commitObservedQueueTrack(int index, const QString &videoId, bool beginsPlaybackOccurrence)
{
    // The injected song was chosen for the row being left. It is cleared together with any pending
    // hand-off, since this observation settles where playback is.
    clearWebQueueInjectionState();
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();
    // Runs while the old row is still current; the next call moves the queue.
    pushForwardSkipStackIfLeavingIndex(index);
    advanceQueueStateForNativeNavigation(index);
    if (beginsPlaybackOccurrence) {
        beginNativeMusicPlaybackOccurrence(videoId, true);
        // Read after the move, so that playback is tied to the entry now current and not to the
        // one just left.
        setActivePlaybackQueueEntryID(currentQueueEntryID());
    }
    m_webView.setCurrentVideoId(videoId);
    saveQueueForPersistence(std::nullopt, false);
}

void PlayerService::keepQueueSongVisible(const Song &song, const QString &thumbnailUrl)
{
    // Works on a copy: the page's thumbnail reaches the displayed track but not the queue entry.
    Song shown = song;
    if (const std::optional<QUrl> thumbnail = webQueueThumbnail(thumbnailUrl))
        shown.thumbnailURL = thumbnail;
    setCurrentTrack(shown);
}

bool PlayerService::shouldKeepQueueMetadata(const QString &title, const QString &artist, const Song &song)
{
    // The page's metadata is used only when title and artist are both present and equal to the
    // queue's. An empty or partial report keeps the queue's data.
    return !(!title.isEmpty() && !artist.isEmpty() && title == song.title && artist == song.artistsDisplay());
}

QString PlayerService::resolvedObservedVideoId(const std::optional<QString> &videoId) const
{
    // The page's own id comes first, then the displayed track, then the video waiting to play.
    if (const std::optional<QString> id = normalizedPlaybackVideoId(videoId))
        return *id;
    if (currentTrack())
        return currentTrack()->videoId;
    if (pendingPlayVideoId())
        return *pendingPlayVideoId();
    return QStringLiteral("unknown");
}

QString PlayerService::normalizedWebArtistName(const QString &artist)
{
    // Matches a view count that fills the whole piece, such as "1.2M views", "1 view" or "No
    // views". Digits may be mixed with punctuation and spaces and end in one of k, m, b or t.
    static const QRegularExpression viewCount(
        QStringLiteral("^(?:no|\\p{N}[\\p{N}\\p{P}\\p{Zs}]*[kmbt]?)\\s+views?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = artist.trimmed();
    const QStringList pieces = trimmed.split(QChar(0x2022));
    // Without a bullet the text is the whole name, so an artist line of just "12 views" is left as
    // it is.
    if (pieces.size() < 2)
        return trimmed;
    // Only the last piece can be the count: "A • B • 12 views" becomes "A • B", while "A • B" is
    // returned unchanged.
    if (!viewCount.match(pieces.last().trimmed()).hasMatch())
        return trimmed;
    QStringList kept;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        kept.append(pieces.at(i).trimmed());
    return kept.join(QStringLiteral(" \u2022 "));
}

Artist PlayerService::observedArtist(const QString &name)
{
    Artist artist;
    // This id marks the artist as not known in isKnownArtist, so a later observation may replace
    // it.
    artist.id = QStringLiteral("unknown");
    artist.name = name;
    artist.profileKind = ArtistProfileKind::unknown;
    return artist;
}

std::optional<QUrl> PlayerService::parsedThumbnailURL(const QString &text)
{
    return webQueueThumbnail(text);
}

// ---- Track end: the queue's next step ----

bool PlayerService::canAdvanceNativeQueueAfterTrackEnd() const
{
    if (!activePlaybackOwnsCurrentQueueEntry())
        return false;
    if (repeatMode() == RepeatMode::one)
        return true;
    if (currentIndex() < m_queueStorage.size() - 1)
        return true;
    if (repeatMode() == RepeatMode::all)
        return true;
    // On the last row without repeat, a continuation token still allows an advance, because more
    // songs can be fetched. expectedQueueIndexAfterCurrentTrack returns nothing in that case.
    return mixContinuationToken().has_value();
}

// ---- Repeat one ----

Task<void> PlayerService::replayCurrentQueueSongForRepeatOneAfterTrackEnd(MusicPlaybackIntent intent,
                                                                          bool startsPaused)
{
    // A newer command has taken over since the replay was planned, so the track must not be
    // restarted over it.
    if (musicPlaybackIntentGeneration() != intent.generation)
        co_return;
    if (!isQueueIndex(currentIndex()))
        co_return;
    // A copy, so the entry stays usable if the queue changes while play is awaited.
    const QueueEntry entry = m_queueStorage.at(currentIndex());
    setSongNearingEnd(false);
    PlayOptions options;
    options.queueEntryID = entry.id;
    // A paused replay goes through a full load with startsPaused, since the in-place restart below
    // would start the sound.
    if (startsPaused) {
        options.webLoadStrategy = VideoLoadStrategy::forceFullPageWhenSameVideoId;
        options.startsPaused = true;
        co_await play(entry.song, options, intent);
        co_return;
    }
    // The callback may be unset; the held id is then empty and the replay goes through play.
    const std::optional<QString> held = currentWebPlaybackVideoId ? currentWebPlaybackVideoId() : std::nullopt;
    // An in-place restart needs a user interaction in this session, and both the pending id and
    // the id held by the page must name this song. Otherwise the restart could rewind some other
    // video.
    const bool inPlace = hasUserInteractedThisSession() && pendingPlayVideoId() == entry.song->videoId
        && held == entry.song->videoId;
    if (!inPlace) {
        options.webLoadStrategy = VideoLoadStrategy::preferInPlaceWhenSameVideoId;
        co_await play(entry.song, options, intent);
        co_return;
    }
    // The replay bypasses play, so the occurrence, entry id, ad state, position and intent flags
    // that belong to a fresh start are set here by hand.
    beginNativeMusicPlaybackOccurrence(entry.song->videoId, true);
    setActivePlaybackQueueEntryID(currentQueueEntryID());
    resetAdPlaybackState();
    setProgress(0);
    setCurrentTimeMs(0);
    setShouldResumeAfterInterruption(true);
    setIsAwaitingPlaybackConfirmation(true);
    setIsExplicitPauseIntentActive(false);
    m_webView.restartInPlaceFromBeginning();
    // Only ended and loading are moved to playing; other states are left alone.
    if (state().kind() == PlaybackState::Kind::ended || state().kind() == PlaybackState::Kind::loading)
        setState(PlaybackState::Kind::playing);
}

Task<void> PlayerService::replayCurrentSongForRepeatOneWithoutQueueAfterTrackEnd(MusicPlaybackIntent intent,
                                                                                 bool startsPaused)
{
    if (musicPlaybackIntentGeneration() != intent.generation)
        co_return;
    setSongNearingEnd(false);
    if (const std::optional<Song> track = currentTrack()) {
        qCInfo(lcPlayer, "Track ended with repeat one and no queue; replaying current track");
        PlayOptions options;
        // A paused replay needs a full load, while a playing one may reuse the page that already
        // holds the video.
        options.webLoadStrategy = startsPaused ? VideoLoadStrategy::forceFullPageWhenSameVideoId
                                               : VideoLoadStrategy::preferInPlaceWhenSameVideoId;
        options.startsPaused = startsPaused;
        co_await play(*track, options, intent);
        co_return;
    }
    // With no track metadata, the id of the pending video is all there is to replay.
    const std::optional<QString> pending = pendingPlayVideoId();
    if (!pending)
        co_return;
    qCInfo(lcPlayer, "Track ended with repeat one and no queue metadata; replaying pending video");
    if (!startsPaused) {
        co_await play(*pending, intent);
        co_return;
    }
    // The paused case loads nothing: position, flags and state are set to a paused start, and the
    // page is then sought to 0 to match.
    beginNativeMusicPlaybackOccurrence(*pending, true);
    setProgress(0);
    setCurrentTimeMs(0);
    setShouldResumeAfterInterruption(false);
    setIsAwaitingPlaybackConfirmation(false);
    setIsExplicitPauseIntentActive(true);
    setState(PlaybackState::Kind::paused);
    // Autoplay is blocked before the seek, so that the page does not start again by itself.
    // Without a web view, the native state set above is enough.
    m_webView.setAutoplayBlocked(true);
    if (m_webView.hasWebView())
        m_webView.evaluateScript(PlayerWebView::seekAndPauseScript(0));
}

// Catches a page that has left the repeated song by a route the other handlers did not stop.
// Returns true when the observation was consumed, including when the replay itself was throttled.
bool PlayerService::finalRepeatOneSafetyNetIfNeeded(const std::optional<QString> &observedVideoId,
                                                    const QString &title, const QString &artist,
                                                    const QString &thumbnailUrl, bool trackChanged)
{
    if (repeatMode() != RepeatMode::one || !hasUserInteractedThisSession() || !activePlaybackOwnsCurrentQueueEntry()
        || !isQueueIndex(currentIndex()))
        return false;
    const QueueEntry entry = m_queueStorage.at(currentIndex());
    const std::optional<QString> observed = normalizedPlaybackVideoId(observedVideoId);
    // An id settles the question. Without one, the track must have changed, and a non-empty title
    // must differ from the queue song in title or artist, so blank metadata does not cause a
    // reload.
    if (observed) {
        if (*observed == entry.song->videoId)
            return false;
    } else if (!trackChanged || title.isEmpty()
               || (title == entry.song->title && artist == entry.song->artistsDisplay())) {
        return false;
    }
    // Done before the throttle test, so the wrong track is not displayed even when no replay is
    // started.
    keepQueueSongVisible(entry.song, thumbnailUrl);
    const Instant now = m_clock.now();
    // Metadata can arrive in bursts. With a throttle of 5 s, a stray report 2 s after a replay is
    // swallowed, and one after 6 s starts another.
    if (lastRepeatOneRecoveryInstant() && now - *lastRepeatOneRecoveryInstant() < repeatOneSafetyNetThrottle) {
        qCDebug(lcPlayer, "Repeat one: safety net throttled (bursty metadata)");
        return true;
    }
    setLastRepeatOneRecoveryInstant(now);
    qCDebug(lcPlayer, "Repeat one: safety net re-asserting queue track (observed=%s)",
            qUtf8Printable(observed.value_or(QStringLiteral("nil"))));
    PlayOptions options;
    options.webLoadStrategy = VideoLoadStrategy::forceFullPageWhenSameVideoId;
    options.queueEntryID = entry.id;
    // The scheduled work runs after this method may have returned, so it captures copies of the
    // song and options.
    const Song song = entry.song;
    scheduleMusicPlaybackIntentTask(entry.id, [song, options](PlayerService &player, MusicPlaybackIntent intent) {
        return player.play(song, options, intent);
    });
    return true;
}

// ---- Moves the page made by itself ----

bool PlayerService::suppressUnexpectedAutoplayAfterQueueEndIfNeeded(bool trackChanged,
                                                                    const std::optional<QString> &observedVideoId,
                                                                    const QString &title, const QString &artist,
                                                                    const QString &thumbnailUrl)
{
    // Acts only after the queue has run out and the flag set at that point still holds; otherwise
    // a track change is left to the other handlers.
    if (!trackChanged || !shouldSuppressAutoplayAfterQueueEnd() || !activePlaybackOwnsCurrentQueueEntry()
        || !isQueueIndex(currentIndex()))
        return false;
    const Song song = m_queueStorage.at(currentIndex()).song;
    // The page is still naming the queue's last song, which is no autoplay and needs no pause.
    if (observationNamesSong(observedVideoId, title, artist, song))
        return false;
    markPlaybackEnded();
    qCInfo(lcPlayer, "Suppressing unexpected autoplay after native queue ended");
    keepQueueSongVisible(song, thumbnailUrl);
    scheduleMusicPlaybackIntentTask(currentQueueEntryID(), [](PlayerService &player, MusicPlaybackIntent intent) {
        return player.pause(intent);
    });
    return true;
}

void PlayerService::scheduleRepeatOneReplayAfterNearEnd()
{
    // Playback must go on, so startsPaused is false here; a pause made later arrives as a newer
    // intent.
    scheduleMusicPlaybackIntentTask(currentQueueEntryID(), [](PlayerService &player, MusicPlaybackIntent intent) {
        return player.replayCurrentQueueSongForRepeatOneAfterTrackEnd(intent, false);
    });
}

void PlayerService::scheduleNextNavigationAfterNearEnd()
{
    scheduleMusicPlaybackIntentTask(currentQueueEntryID(),
                                    [](PlayerService &player, MusicPlaybackIntent intent) -> Task<void> {
                                        co_await player.performNextNavigation(intent, false, false);
                                    });
}

// Decides what a track change near the end of a song means: the expected next song, the page's own
// choice, or the end of the queue. Returns false if it does not apply, or if the page moved to the
// next song with complete metadata.
bool PlayerService::handleNearEndTrackChangeIfNeeded(const std::optional<QString> &observedVideoId,
                                                     const QString &title, const QString &artist,
                                                     const QString &thumbnailUrl, bool trackChanged,
                                                     const std::optional<MusicPlaybackOccurrence> &playbackOccurrence)
{
    if (!trackChanged || m_queueStorage.isEmpty() || !songNearingEnd() || !activePlaybackOwnsCurrentQueueEntry())
        return false;

    std::optional<int> expected = expectedQueueIndexAfterCurrentTrack();
    if (expected && isQueueIndex(*expected) && isQueueIndex(currentIndex())) {
        const Song &next = m_queueStorage.at(*expected).song;
        const Song &current = m_queueStorage.at(currentIndex()).song;
        if (next.videoId == current.videoId) {
            int occurrences = 0;
            for (const QueueEntry &entry : std::as_const(m_queueStorage))
                occurrences += entry.song->videoId == current.videoId ? 1 : 0;
            // For rows A, A with the first one playing, a report of A fits both, so the move
            // cannot be proved yet. A song that is its own successor in a single row is not
            // ambiguous and goes on below.
            if (occurrences >= 2 && observationNamesSong(observedVideoId, title, artist, next)) {
                qCDebug(lcPlayer, "Deferring ambiguous same-video near-end handoff until a terminal/media transition");
                keepQueueSongVisible(current, thumbnailUrl);
                // Returns before the occurrence is claimed, so the later transition can still
                // claim it.
                return true;
            }
        }
    }

    // An end of track may be reported more than once. Only the first claim goes on, so a repeated
    // report cannot skip a second song.
    if (!claimTerminalMusicPlaybackOccurrence(playbackOccurrence)) {
        qCDebug(lcPlayer, "Ignoring duplicate near-end transition for consumed playback occurrence");
        return true;
    }
    setSongNearingEnd(false);
    expected = expectedQueueIndexAfterCurrentTrack();

    if (expected && isQueueIndex(*expected)) {
        const Song next = m_queueStorage.at(*expected).song;
        if (observationNamesSong(observedVideoId, title, artist, next)) {
            // The page has already made the move, so the queue follows without a reload, and a new
            // playback occurrence begins for the new row.
            commitObservedQueueTrack(*expected, next.videoId, true);
            qCInfo(lcPlayer, "Track advanced to queue index %ld", long(*expected));
            if (shouldKeepQueueMetadata(title, artist, next)) {
                qCDebug(lcPlayer, "Observed queue track %s with incomplete metadata; keeping queue metadata",
                        qUtf8Printable(next.videoId));
                keepQueueSongVisible(next, thumbnailUrl);
                return true;
            }
            // Title and artist agree with the queue, so the observation is not swallowed and no
            // substitute is shown.
            return false;
        }
        // Repeat one has the current row as its next one, so a normal next step is not used; the
        // same song is replayed instead.
        if (repeatMode() == RepeatMode::one) {
            qCInfo(lcPlayer, "YouTube autoplay near end during repeat one; re-asserting current queue track (not advancing)");
            scheduleRepeatOneReplayAfterNearEnd();
        } else {
            qCInfo(lcPlayer, "YouTube autoplay detected, overriding with queue track");
            scheduleNextNavigationAfterNearEnd();
        }
        return true;
    }

    // With a valid current index, only a continuation token leads here: the last row is playing
    // and the fetch has yet to supply the next one.
    if (canAdvanceNativeQueueAfterTrackEnd()) {
        if (repeatMode() == RepeatMode::one) {
            qCInfo(lcPlayer, "Near-end track change with repeat one; re-asserting current queue track");
            scheduleRepeatOneReplayAfterNearEnd();
        } else {
            qCInfo(lcPlayer, "Near-end track change detected, advancing native queue to enforce playback order");
            scheduleNextNavigationAfterNearEnd();
        }
        return true;
    }
    // There is no next row and nothing to fetch, so the page's choice is stopped. The state is
    // marked as ended before the pause is scheduled.
    markPlaybackEnded();
    qCInfo(lcPlayer, "Unexpected autoplay detected at end of native queue; pausing playback");
    scheduleMusicPlaybackIntentTask(currentQueueEntryID(), [](PlayerService &player, MusicPlaybackIntent intent) {
        return player.pause(intent);
    });
    return true;
}

// Handles a reported video that differs from the current queue song away from a track end. A move
// to a row that can be named without doubt is accepted; otherwise the intended song is loaded
// again.
bool PlayerService::handleUnexpectedQueueDriftIfNeeded(const std::optional<QString> &observedVideoId,
                                                       const QString &, const QString &,
                                                       const QString &thumbnailUrl, bool trackChanged)
{
    if (m_queueStorage.isEmpty() || !activePlaybackOwnsCurrentQueueEntry() || !observedVideoId)
        return false;
    const QString observed = observedVideoId->trimmed();
    if (observed.isEmpty() || !isQueueIndex(currentIndex()))
        return false;
    const QueueEntry current = m_queueStorage.at(currentIndex());
    if (observed == current.song->videoId)
        return false;
    // Comes before the realignment below, because late metadata of the previous track often names
    // a row that is still in the queue.
    if (rejectProtectedQueueNavigationDriftIfNeeded(observed, current.song, thumbnailUrl))
        return true;
    // Without a track change a differing id is not acted on, except under repeat one, where the
    // queue song must stay.
    if (!trackChanged && repeatMode() != RepeatMode::one)
        return false;

    PlayOptions reload;
    reload.webLoadStrategy = VideoLoadStrategy::forceFullPageWhenSameVideoId;
    reload.queueEntryID = current.id;
    const Song currentSong = current.song;
    // The reference to the entry is used only while this method runs; the deferred work gets
    // copies of the song and options.
    const auto scheduleReload = [this, &current, currentSong, reload] {
        scheduleMusicPlaybackIntentTask(current.id,
                                        [currentSong, reload](PlayerService &player, MusicPlaybackIntent intent) {
                                            return player.play(currentSong, reload, intent);
                                        });
    };

    if (repeatMode() == RepeatMode::one) {
        qCDebug(lcPlayer, "Repeat one: observed %s diverged from queue; re-playing without advancing queue index",
                qUtf8Printable(observed));
        scheduleReload();
        return true;
    }

    // Counts matches only as far as two. In A, B, C a report of C picks row 2, but in A, B, C, B a
    // report of B fits rows 1 and 3, so the current song is reloaded instead of guessing.
    std::optional<int> only;
    bool several = false;
    for (int row = 0; row < m_queueStorage.size() && !several; ++row) {
        if (m_queueStorage.at(row).song->videoId != observed)
            continue;
        if (only)
            several = true;
        else
            only = row;
    }
    if (only && !several) {
        // The queue is realigned without beginning a new playback occurrence, unlike the near-end
        // move.
        commitObservedQueueTrack(*only, observed, false);
        qCInfo(lcPlayer, "Observed playback moved to queue index %ld, realigning native queue", long(*only));
        const Song moved = m_queueStorage.at(*only).song;
        // Status of the old track is dropped only if the video really changes. A cached like
        // status is then filled in; without one, the reset state stays.
        if (!currentTrack() || currentTrack()->videoId != moved.videoId) {
            resetTrackStatus();
            if (m_songLikeStatusManager) {
                if (const std::optional<LikeStatus> status =
                        m_songLikeStatusManager->cachedStatus(moved.videoId, m_songLikeStatusManager->activeAccountID()))
                    setCurrentTrackLikeStatus(*status);
            }
        }
        keepQueueSongVisible(moved, thumbnailUrl);
        return true;
    }
    qCDebug(lcPlayer, "Observed track %s diverged from native queue track %s; re-playing intended queue track",
            qUtf8Printable(observed), qUtf8Printable(current.song->videoId));
    scheduleReload();
    return true;
}

// True when the last row has ended and the page already shows the first one. With three rows under
// repeat all, that is index 2 with row 0 observed; a queue of one row also qualifies.
bool PlayerService::isRepeatAllWraparoundTrackEnd(const QString &observedVideoId,
                                                  const QString &expectedCurrentVideoId) const
{
    return repeatMode() == RepeatMode::all && expectedQueueIndexAfterCurrentTrack() == 0
        && isQueueIndex(currentIndex()) && m_queueStorage.at(currentIndex()).song->videoId == expectedCurrentVideoId
        && !m_queueStorage.isEmpty() && m_queueStorage.first().song->videoId == observedVideoId;
}

// ---- Observed metadata ----

namespace {

bool isKnownArtist(const Artist &artist)
{
    // A navigable id is enough, even if the name is empty.
    if (isNavigableArtistId(artist.id))
        return true;
    const QString name = artist.name.trimmed();
    // Without such an id, the name has to carry it: placeholder ids, blank names and "Unknown
    // Artist" in any letter case do not count.
    return artist.id != QLatin1String("unknown") && !name.isEmpty()
        && name.compare(QLatin1String("Unknown Artist"), Qt::CaseInsensitive) != 0;
}

} // namespace

QString PlayerService::resolvedObservedTitle(const QString &current, const QString &observed)
{
    const QString trimmed = observed.trimmed();
    // The page shows this text before its title is ready, so the title already known is kept.
    if (trimmed.isEmpty() || trimmed == QLatin1String("Loading..."))
        return current;
    return trimmed;
}

bool PlayerService::updateCurrentTrackForMatchingVideoIfNeeded(const std::optional<QString> &normalizedObservedVideoId,
                                                               const QString &title, const Artist &artist,
                                                               const std::optional<QUrl> &thumbnailURL,
                                                               bool allowsObservedArtist)
{
    // Metadata without an id, or for another video, must not be written into the displayed track.
    if (!currentTrack() || !normalizedObservedVideoId || *normalizedObservedVideoId != currentTrack()->videoId)
        return false;
    Song track = *currentTrack();
    const bool hasKnownArtist = std::any_of(track.artists.cbegin(), track.artists.cend(), isKnownArtist);
    const QString observedName = artist.name.trimmed();
    // Known artists are not overwritten unless the caller allows it, because the observed artist
    // has only a name and the "unknown" id. An empty name leaves the artists as they are.
    if (!observedName.isEmpty()
        && (!hasKnownArtist || (allowsObservedArtist && track.artistsDisplay() != artist.name)))
        track.artists = {artist};
    track.title = resolvedObservedTitle(track.title, title);
    if (thumbnailURL)
        track.thumbnailURL = thumbnailURL;
    setCurrentTrack(track);
    return true;
}

void PlayerService::applyDeferredRestoredMetadata(const QString &title, const QString &artistText,
                                                  const QString &thumbnailUrl, const std::optional<QString> &videoId)
{
    // The restored track is identified by id alone; without one, nothing is changed.
    const std::optional<QString> observed = normalizedPlaybackVideoId(videoId);
    if (!observed)
        return;
    const std::optional<QUrl> thumbnail = webQueueThumbnail(thumbnailUrl);
    const QString artistName = normalizedWebArtistName(artistText);
    const Artist artist = observedArtist(artistName);

    std::optional<QueueEntry> matching;
    // The first row with this video is taken when it occurs more than once.
    for (const QueueEntry &entry : std::as_const(m_queueStorage)) {
        if (entry.song->videoId == *observed) {
            matching = entry;
            break;
        }
    }
    // Read before the state changes below, because the choice between keeping and rebuilding the
    // queue depends on it.
    const std::optional<QString> previous =
        currentTrack() ? std::optional<QString>(currentTrack()->videoId) : std::nullopt;

    setPendingPlayVideoId(observed);
    setIsTamroInitiatedPlayback(false);
    setIsAwaitingWebRestoredTrack(false);
    const bool otherVideo = previous != observed;
    if (otherVideo) {
        // The saved position belongs to the track that was expected and would seek into the wrong
        // one. The duration comes from the matching row, or is 0 until it is known.
        setPendingRestoredSeek(std::nullopt);
        setProgress(0);
        setDuration(matching ? matching->song->duration.value_or(0.0) : 0.0);
    }
    m_webView.setCurrentVideoId(observed);

    const QPointer<PlayerService> self(this);
    const auto fetchMetadata = [this, self, observed] {
        // The owner is read when this is called, not when it is defined, so the call at the end
        // names the entry of the rebuilt queue.
        const MusicQueueMetadataOwner owner = currentQueueEntryID()
            ? MusicQueueMetadataOwner::entry(*currentQueueEntryID())
            : MusicQueueMetadataOwner::none();
        const QString id = *observed;
        spawn([self, id, owner]() -> Task<void> {
            if (self)
                co_await self->fetchSongMetadata(id, owner, true);
        });
    };

    // The page restored the expected video and a queue exists, so the queue is kept and only the
    // metadata is refreshed.
    if (!otherVideo && !m_queueStorage.isEmpty()) {
        fetchMetadata();
        return;
    }

    // From here the queue is rebuilt around one song, so a token that continues the old mix no
    // longer fits.
    setMixContinuationToken(std::nullopt);
    Song song;
    // The page's text is incomplete or differs, so the richer song of the matching row is used.
    if (matching && shouldKeepQueueMetadata(title, artistName, matching->song)) {
        song = matching->song;
    } else {
        song.id = *observed;
        song.videoId = *observed;
        song.title = title;
        song.artists = {artist};
        // For another video without a matching row, the duration was set to 0 above, so the song's
        // length stays unset rather than zero.
        if (duration() > 0)
            song.duration = duration();
        song.thumbnailURL = thumbnail;
        song.isPlayable = true;
    }
    clearForwardSkipNavigationStack();
    // Keeping the entry's id and source lets code that refers to the entry by id still find it
    // after the rebuild.
    if (matching)
        setQueue(QList<QueueEntry>{QueueEntry{matching->id, song, matching->source}});
    else
        setQueue(QList<Song>{song});
    setCurrentIndex(0);
    // The order matters: the queue and index come first, then the entry id that follows from them,
    // then the active id copied from it.
    synchronizeCurrentQueueEntryID();
    setActivePlaybackQueueEntryID(currentQueueEntryID());
    setCurrentTrack(song);
    setCurrentTrackHasVideo(song.musicVideoType ? *song.musicVideoType == MusicVideoType::omv
                                                : song.hasVideo.value_or(false));
    saveQueueForPersistence(std::nullopt, true);
    const QString radioSeed = *observed;
    spawn([self, radioSeed]() -> Task<void> {
        if (!self)
            co_return;
        // The entry and load generation are read when the task starts and handed to the fetch,
        // tying the radio songs to the queue as it stands then.
        const std::optional<QUuid> seedEntry = self->queueEntryIDOwningCurrentPlayback();
        const qint64 generation = self->queueLoadGeneration;
        co_await self->fetchAndApplyRadioQueue(radioSeed, seedEntry, generation);
    });
    // Like status and the other track status belong to the previous video, so they are reset only
    // when the video has changed.
    if (otherVideo) {
        resetTrackStatus();
        if (m_songLikeStatusManager) {
            if (const std::optional<LikeStatus> status =
                    m_songLikeStatusManager->cachedStatus(*observed, m_songLikeStatusManager->activeAccountID()))
                setCurrentTrackLikeStatus(*status);
        }
        // Comes after the rebuild, so the fetched metadata is addressed to the new current entry.
        fetchMetadata();
    }
}

} // namespace tamro
