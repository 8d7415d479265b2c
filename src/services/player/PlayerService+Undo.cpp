#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

namespace {

// A snapshot brings back no library state of its own.
Song withoutLibraryState(Song song)
{
    song.likeStatus.reset();
    song.isInLibrary.reset();
    song.feedbackTokens.reset();
    return song;
}

QList<QueueEntry> withoutLibraryState(const QList<QueueEntry> &entries)
{
    QList<QueueEntry> result = entries;
    for (QueueEntry &entry : result)
        entry.song = withoutLibraryState(entry.song);
    return result;
}

} // namespace

QueueState PlayerService::makeQueueStateSnapshot() const
{
    QueueState snapshot;
    snapshot.entries = withoutLibraryState(m_queueStorage);
    snapshot.currentIndex = currentIndex();
    snapshot.shouldResumePlayback = shouldResumeAfterInterruption() && !isExplicitPauseIntentActive();
    snapshot.wasPlaybackEnded = state().kind() == PlaybackState::Kind::ended;
    snapshot.shuffleMode = shuffleMode();
    snapshot.mixContinuation = mixContinuationToken();
    snapshot.mixContinuationRequiresAuth = mixContinuationRequiresAuth();
    if (queueOrderBeforeShuffle())
        snapshot.queueOrderBeforeShuffle = withoutLibraryState(*queueOrderBeforeShuffle());
    if (!currentTrack()) {
        snapshot.playbackOwner = QueueState::PlaybackOwner::none();
    } else if (const std::optional<QUuid> owner = queueEntryIDOwningCurrentPlayback()) {
        snapshot.playbackOwner = QueueState::PlaybackOwner::queueEntry(*owner, progress(), duration());
    } else {
        snapshot.playbackOwner = QueueState::PlaybackOwner::detached(withoutLibraryState(*currentTrack()),
                                                                     currentEpisode(), progress(), duration());
    }
    return snapshot;
}

void PlayerService::recordQueueStateForUndo(const QueueState &state)
{
    QList<QueueState> undo = queueUndoHistory();
    undo.append(state);
    while (undo.size() > maximumQueueUndoStates)
        undo.removeFirst();
    setQueueUndoHistory(undo);
    setQueueRedoHistory({});
}

} // namespace tamro

namespace tamro {

void PlayerService::clearQueueUndoRedoHistory()
{
    setQueueUndoHistory({});
    setQueueRedoHistory({});
}

void PlayerService::clearQueueEntriesAfterStop(MusicPlaybackIntent intent, std::optional<QueueState> undoState)
{
    if (!acceptsMusicPlaybackIntent(intent))
        return;
    beginPlaybackRequest();
    setQueueMutationGeneration(queueMutationGeneration() + 1);
    cancelDeferredQueueWork();
    clearForwardSkipNavigationStack();
    recordQueueStateForUndo(undoState ? *undoState : makeQueueStateSnapshot());
    setMixContinuationToken(std::nullopt);
    prepareForNewPlaybackContext();
    setQueue(QList<Song>{});
    setQueueOrderBeforeShuffle(std::nullopt);
    setCurrentIndex(0);
    qCInfo(lcPlayer, "Queue cleared entirely");
    clearSavedQueue();
}

} // namespace tamro
