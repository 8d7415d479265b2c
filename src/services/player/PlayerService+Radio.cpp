#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

void PlayerService::clearQueueNavigationRecovery()
{
    setQueueNavigationRecoveryGeneration(queueNavigationRecoveryGeneration() + 1);
    if (queueNavigationRecoveryLoadTask.isValid())
        queueNavigationRecoveryLoadTask.cancel();
    queueNavigationRecoveryLoadTask = {};
    if (queueNavigationRecoveryTask.isValid())
        queueNavigationRecoveryTask.cancel();
    queueNavigationRecoveryTask = {};
    setQueueNavigationRecoveryVideoId(std::nullopt);
}

} // namespace tamro

namespace tamro {

namespace {

void logUnbuiltRadio(const char *member)
{
    qCDebug(lcPlayer, "%s is not built yet", member);
}

} // namespace

Task<void> PlayerService::fetchMoreMixSongsIfNeeded(std::optional<qint64>)
{
    logUnbuiltRadio("fetchMoreMixSongsIfNeeded()");
    co_return;
}

Task<void> PlayerService::fillSmartShuffleWindow()
{
    logUnbuiltRadio("fillSmartShuffleWindow()");
    co_return;
}

Task<RadioQueueFetchOutcome> PlayerService::fetchAndApplyRadioQueue(QString, std::optional<QUuid>, qint64)
{
    logUnbuiltRadio("fetchAndApplyRadioQueue()");
    co_return RadioQueueFetchOutcome::unavailable;
}

Task<void> PlayerService::finishPlaybackAfterFailedQueueAdvance(QString)
{
    logUnbuiltRadio("finishPlaybackAfterFailedQueueAdvance()");
    co_return;
}

} // namespace tamro

namespace tamro {

void PlayerService::prepareForNewPlaybackContext()
{
    cancelRemoteMusicTransportFollowUp();
    cancelSmartShuffleFill();
    setSmartShuffleSeenSuggestionIds({});
    setSmartShuffleExhaustedSeeds({});
    ++queueLoadGeneration;
    setIsQueueLoading(false);
    setActiveMixContinuationRequestID(std::nullopt);
    setIsFetchingMoreMixSongs(false);
    resumeMixContinuationFetchWaiters();
}

void PlayerService::cancelDeferredQueueWork()
{
    cancelRemoteMusicTransportFollowUp();
    ++queueLoadGeneration;
    setIsQueueLoading(false);
    cancelSmartShuffleFill();
    setActiveMixContinuationRequestID(std::nullopt);
    setIsFetchingMoreMixSongs(false);
    resumeMixContinuationFetchWaiters();
}

qint64 PlayerService::beginPlaybackRequest()
{
    setPlaybackContextGeneration(playbackContextGeneration() + 1);
    setPendingPlaybackSelectionGeneration(pendingPlaybackSelectionGeneration() + 1);
    return playbackContextGeneration();
}

} // namespace tamro

namespace tamro {

Task<void> PlayerService::playWithRadio(Song, MusicPlaybackIntent)
{
    logUnbuiltRadio("playWithRadio()");
    co_return;
}

} // namespace tamro
