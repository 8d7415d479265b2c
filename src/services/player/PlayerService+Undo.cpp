/*
 * Empties the queue after a stop, provided the intent is still accepted, and saves an undo state
 * on the way.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

void PlayerService::clearQueueEntriesAfterStop(MusicPlaybackIntent intent, std::optional<QueueState> undoState)
{
    if (!acceptsMusicPlaybackIntent(intent))
        return;
    beginPlaybackRequest();
    setQueueMutationGeneration(queueMutationGeneration() + 1);
    cancelDeferredQueueWork();
    clearForwardSkipNavigationStack();
    // Must come before the queue is emptied, or the fallback snapshot would record an empty queue
    // and undo could restore nothing.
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
