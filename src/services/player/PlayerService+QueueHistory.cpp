/*
 * Records queue states and steps between them for undo and redo. Two stacks hold snapshots with
 * the newest last; a step pops its target from one, pushes the present state onto the other and
 * restores the target. Restoring puts back rows, index, mix token and shuffle mode first and
 * playback last, because the owner of the playback is looked up in the restored rows. The queue
 * generation is compared after the waits, so an overtaken restore leaves the save and the smart
 * fill to the newer queue.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <cmath>
#include <limits>
#include <utility>

namespace tamro {

namespace {

// Converting a non-finite or huge double to an integer is undefined, so
// those positions are mended before they reach the millisecond clock.
qint64 restoredMilliseconds(double seconds)
{
    // NaN and both infinities become 0 instead of one of the limits.
    if (!std::isfinite(seconds))
        return 0;
    const double milliseconds = seconds * 1000.0;
    constexpr double limit = 9223372036854774784.0; // largest double below 2^63
    // A position of 12.5 seconds gives 12500. A product too large for the clock, even one that
    // became infinite in the multiplication, ends at the limit.
    if (milliseconds >= limit)
        return std::numeric_limits<qint64>::max();
    if (milliseconds <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(milliseconds);
}

std::optional<int> firstIndexOf(const QList<QueueEntry> &entries, const QUuid &id)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

int clampedQueueIndex(int index, qsizetype count)
{
    // std::clamp() needs an upper bound no lower than the first, which an empty list would break.
    // With 5 rows, 9 becomes 4 and -2 becomes 0.
    return count == 0 ? 0 : std::clamp(index, 0, int(count) - 1);
}

// Assigning the index re-derives the current entry id; an unchanged index still needs it.
void makeQueueIndexCurrent(PlayerService &player, int index)
{
    // After setQueue() the same index can point at a different entry, which is why equality alone
    // is not enough to skip the work.
    if (player.currentIndex() == index)
        player.synchronizeCurrentQueueEntryID();
    else
        player.setCurrentIndex(index);
}

// Live streams have no position to go back to.
std::optional<MusicPlaybackRestoreClock> historyRestoreClock(double progress, double duration,
                                                             const std::optional<ArtistEpisode> &episode)
{
    if (episode && episode->isLive)
        return std::nullopt;
    MusicPlaybackRestoreClock clock;
    clock.progress = progress;
    clock.duration = duration;
    clock.usesSongDurationFallback = true;
    clock.isExplicitTransportSeek = false;
    return clock;
}

void logHistoryStep(bool undo, qsizetype songs, int index)
{
    if (undo)
        qCInfo(lcPlayer, "Undid queue to %lld songs at index %d", qlonglong(songs), index);
    else
        qCInfo(lcPlayer, "Redid queue to %lld songs at index %d", qlonglong(songs), index);
}

} // namespace

// A row owner is stored by id alone, as its song comes back with the rows. Playback outside the
// queue has no row to come back with, so its song and episode are stored whole.
QueueState::PlaybackOwner PlayerService::currentQueueHistoryPlaybackOwner() const
{
    if (!currentTrack())
        return QueueState::PlaybackOwner::none();
    if (const std::optional<QUuid> owner = queueEntryIDOwningCurrentPlayback())
        return QueueState::PlaybackOwner::queueEntry(*owner, progress(), duration());
    return QueueState::PlaybackOwner::detached(withoutLibraryState(*currentTrack()), currentEpisode(), progress(),
                                               duration());
}

QueueState PlayerService::makeQueueStateSnapshot() const
{
    // A list the latest snapshot shares was cleared of library state then and,
    // shared, cannot have changed since: no second pass over its rows.
    const auto cleared = [this](const QList<QueueEntry> &entries) {
        // Both lists of the latest snapshot are tried, since the live rows may share data with
        // either. Returning the list itself keeps the sharing going, so snapshots of unchanged
        // rows do not store them again.
        if (!queueUndoHistory().isEmpty()) {
            const QueueState &latest = queueUndoHistory().constLast();
            if (latest.entries.isSharedWith(entries)
                || (latest.queueOrderBeforeShuffle && latest.queueOrderBeforeShuffle->isSharedWith(entries)))
                return entries;
        }
        return withoutLibraryState(entries);
    };
    QueueState snapshot;
    snapshot.entries = cleared(m_queueStorage);
    snapshot.currentIndex = currentIndex();
    // An explicit pause outweighs the wish to resume after an interruption.
    snapshot.shouldResumePlayback = shouldResumeAfterInterruption() && !isExplicitPauseIntentActive();
    snapshot.wasPlaybackEnded = state().kind() == PlaybackState::Kind::ended;
    snapshot.shuffleMode = shuffleMode();
    snapshot.mixContinuation = mixContinuationToken();
    snapshot.mixContinuationRequiresAuth = mixContinuationRequiresAuth();
    if (queueOrderBeforeShuffle())
        snapshot.queueOrderBeforeShuffle = cleared(*queueOrderBeforeShuffle());
    snapshot.playbackOwner = currentQueueHistoryPlaybackOwner();
    return snapshot;
}

// Must be called before the queue changes, with the state to go back to.
void PlayerService::recordQueueStateForUndo(const QueueState &state)
{
    QList<QueueState> undo = queueUndoHistory();
    undo.append(state);
    // Each call adds one state, so dropping the oldest one is enough to hold the limit.
    if (undo.size() > maximumQueueUndoStates)
        undo.removeFirst();
    setQueueUndoHistory(undo);
    // A new change starts another line of history, and the redo states no longer follow from it.
    setQueueRedoHistory({});
    qCDebug(lcPlayer, "Recorded queue state for undo, undo count: %lld", qlonglong(undo.size()));
}

void PlayerService::clearQueueUndoRedoHistory()
{
    setQueueUndoHistory({});
    setQueueRedoHistory({});
}

Task<void> PlayerService::undoQueue(MusicPlaybackIntent intent)
{
    return stepQueueHistory(true, intent);
}

Task<void> PlayerService::redoQueue(MusicPlaybackIntent intent)
{
    return stepQueueHistory(false, intent);
}

// An overtaken intent or an empty stack leaves the queue and both stacks untouched.
Task<void> PlayerService::stepQueueHistory(bool undo, MusicPlaybackIntent intent)
{
    if (intent.generation != musicPlaybackIntentGeneration())
        co_return;
    QList<QueueState> from = undo ? queueUndoHistory() : queueRedoHistory();
    if (from.isEmpty())
        co_return;
    const QueueState target = from.takeLast();
    // Taken before the cancelling and preparing below, so it describes playback as it was when the
    // step was asked for.
    const QueueState present = makeQueueStateSnapshot();
    if (undo)
        setQueueUndoHistory(from);
    else
        setQueueRedoHistory(from);
    cancelDeferredQueueWork();
    prepareForNewPlaybackContext();
    // Read after the two calls above, so that a change they make to the generation is not mistaken
    // for a newer queue.
    const qint64 generation = queueLoadGeneration;
    // The move is never trimmed: every undone state came off the other side.
    QList<QueueState> to = undo ? queueRedoHistory() : queueUndoHistory();
    // With 3 undo states and no redo state, one undo leaves 2 and 1.
    to.append(present);
    if (undo)
        setQueueRedoHistory(to);
    else
        setQueueUndoHistory(to);
    clearForwardSkipNavigationStack();

    co_await restoreQueueState(target, intent, generation);
    if (queueLoadGeneration != generation)
        co_return;
    logHistoryStep(undo, target.entries.size(), currentIndex());
}

Task<void> PlayerService::restoreQueueState(QueueState state, MusicPlaybackIntent intent, qint64 queueGeneration)
{
    // A missing callback counts as unavailable too. The state then comes back as plain shuffle,
    // with the suggested rows stripped from the queue and from the order before shuffling.
    const bool smartUnavailable =
        state.shuffleMode == ShuffleMode::smart && !(smartShuffleFeatureEnabled && smartShuffleFeatureEnabled());
    std::optional<QUuid> ownerEntry;
    if (const auto *entry = state.playbackOwner.entry())
        ownerEntry = entry->id;

    setQueue(smartUnavailable ? stripSuggested(state.entries, ownerEntry) : state.entries);
    // Clamped to the rows now installed, because stripping can leave fewer than the saved state
    // had.
    makeQueueIndexCurrent(*this, clampedQueueIndex(state.currentIndex, m_queueStorage.size()));
    setMixContinuationToken(state.mixContinuation);
    setMixContinuationRequiresAuth(state.mixContinuationRequiresAuth);
    storeShuffleMode(smartUnavailable ? ShuffleMode::on : state.shuffleMode);
    if (smartUnavailable && state.queueOrderBeforeShuffle)
        setQueueOrderBeforeShuffle(stripSuggested(*state.queueOrderBeforeShuffle, ownerEntry));
    else
        setQueueOrderBeforeShuffle(state.queueOrderBeforeShuffle);
    persistShuffleMode();

    // If the ended track cannot be put back, control falls through to the branches below, which
    // stop playback when the owner is missing.
    if (state.wasPlaybackEnded && restoreEndedQueueState(state)) {
        co_await refreshRestoredQueueHistoryMetadata(intent);
        completeQueueStateRestore(queueGeneration);
        co_return;
    }

    if (const auto *detached = state.playbackOwner.detachedOwner()) {
        // A detached song belongs to no row, so no row may stay marked as the playing one.
        setActivePlaybackQueueEntryID(std::nullopt);
        PlayOptions options;
        options.webLoadStrategy = VideoLoadStrategy::standard;
        options.episode = detached->episode;
        options.startsPaused = !state.shouldResumePlayback;
        options.restoreClock = historyRestoreClock(detached->progress, detached->duration, detached->episode);
        co_await play(detached->song, options, intent);
    } else if (const auto *owner = state.playbackOwner.entry()) {
        // The owner is found by id, as it may not be the row of the saved index and stripping may
        // have moved it.
        const std::optional<int> index = firstIndexOf(m_queueStorage, owner->id);
        if (!index) {
            co_await stop(intent, true);
        } else {
            makeQueueIndexCurrent(*this, *index);
            const Song song = m_queueStorage.at(*index).song;
            PlayOptions options;
            options.webLoadStrategy = VideoLoadStrategy::standard;
            options.queueEntryID = owner->id;
            // A state that was not to resume is still loaded at its saved position, but paused.
            options.startsPaused = !state.shouldResumePlayback;
            options.restoreClock = historyRestoreClock(owner->progress, owner->duration, std::nullopt);
            co_await play(song, options, intent);
        }
    } else {
        co_await stop(intent, true);
    }
    completeQueueStateRestore(queueGeneration);
}

// The flags are set before anything is paused, so they already hold when the page reacts. A page
// without the audio output object skips that call, and one without a video also answers
// 'already-paused'.
QString PlayerService::endedQueueStateScript()
{
    return QStringLiteral("(function() {"
                          "window.__tamroAutoplayPending = false;"
                          "window.__tamroPlaybackSuppressed = true;"
                          "window.__tamroAudioOutput?.stop();"
                          "const video = document.querySelector('video');"
                          "if (video && !video.paused) { video.pause(); return 'paused'; }"
                          "return 'already-paused';"
                          "})();");
}

// Puts a finished track back by setting its fields directly, without calling play(), which would
// start it again. Returns false when no owner can be found, before any state is changed.
bool PlayerService::restoreEndedQueueState(const QueueState &state)
{
    Song song;
    std::optional<ArtistEpisode> episode;
    std::optional<QUuid> entryID;
    double ownerProgress = 0;
    double ownerDuration = 0;
    if (const auto *owner = state.playbackOwner.entry()) {
        const std::optional<int> index = firstIndexOf(m_queueStorage, owner->id);
        if (!index)
            return false;
        makeQueueIndexCurrent(*this, *index);
        song = m_queueStorage.at(*index).song;
        entryID = owner->id;
        ownerProgress = owner->progress;
        ownerDuration = owner->duration;
    } else if (const auto *detached = state.playbackOwner.detachedOwner()) {
        song = detached->song;
        episode = detached->episode;
        ownerProgress = detached->progress;
        ownerDuration = detached->duration;
    } else {
        return false;
    }

    clearRestoredPlaybackSessionState();
    setActivePlaybackQueueEntryID(entryID);
    setCurrentTrack(song);
    // The video type decides when it is known. The plain flag is only a fallback, and with neither
    // the track counts as having no video.
    setCurrentTrackHasVideo(song.musicVideoType ? *song.musicVideoType == MusicVideoType::omv
                                                : song.hasVideo.value_or(false));
    applyInitialTrackStatus(song);
    setCurrentEpisode(episode);
    setPendingPlayVideoId(song.videoId);

    // Cleaned once here, so that the seconds and the millisecond clock start from the same value.
    const double restoredProgress = std::isfinite(ownerProgress) ? ownerProgress : 0.0;
    setProgress(restoredProgress);
    setCurrentTimeMs(restoredMilliseconds(restoredProgress));
    // The longer duration wins: a saved 0 with a song of 215 seconds gives 215. Only a finite,
    // positive result is recorded as an observation.
    const double restoredDuration = std::max(ownerDuration, song.duration.value_or(0.0));
    setDuration(restoredDuration);
    if (std::isfinite(restoredDuration) && restoredDuration > 0)
        setDurationObservation(DurationObservation{song.videoId, restoredDuration});
    driveNowPlayingTracklistProvider();

    setSongNearingEnd(false);
    setIsTamroInitiatedPlayback(false);
    resetAdPlaybackState();
    // A new occurrence is begun and claimed as ended at once, in this order because the claim is
    // made on the occurrence just begun.
    beginNativeMusicPlaybackOccurrence(song.videoId, false);
    claimTerminalMusicPlaybackOccurrence(currentMusicPlaybackOccurrence);
    // Autoplay is suppressed when the finished row has no next row to advance to. A detached track
    // does not set this.
    setShouldSuppressAutoplayAfterQueueEnd(entryID ? !canAdvanceNativeQueueAfterTrackEnd() : false);
    markPlaybackEnded();
    if (m_webView.hasWebView())
        m_webView.evaluateScript(endedQueueStateScript());
    return true;
}

// The ended path skips play(), so the metadata is fetched separately. The video id is copied
// before the wait, as the track can change during it.
Task<void> PlayerService::refreshRestoredQueueHistoryMetadata(MusicPlaybackIntent intent)
{
    if (intent.generation != musicPlaybackIntentGeneration() || !currentTrack())
        co_return;
    const QString videoId = currentTrack()->videoId;
    co_await fetchSongMetadata(videoId, MusicQueueMetadataOwner::active(), true);
}

// Does nothing once another queue has taken over, so the older restore neither saves nor fills on
// its behalf.
void PlayerService::completeQueueStateRestore(qint64 queueGeneration)
{
    if (queueLoadGeneration != queueGeneration)
        return;
    saveQueueForPersistence(std::nullopt, true);
    if (shuffleMode() == ShuffleMode::smart)
        scheduleSmartShuffleFillForCurrentQueue();
}

} // namespace tamro
