#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

void PlayerService::clearNativeQueueMaintenance()
{
    const qint64 previous = nativeQueueMaintenanceGeneration();
    setNativeQueueMaintenanceGeneration(previous + 1);
    if (nativeQueueMaintenanceTask.isValid())
        nativeQueueMaintenanceTask.cancel();
    nativeQueueMaintenanceTask = {};
    resumeNativeQueueMaintenanceWaiters(previous);
}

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

bool PlayerService::isPendingNativeQueueAdvanceValid() const
{
    const std::optional<PendingNativeQueueAdvance> &advance = pendingNativeQueueAdvance();
    if (!advance)
        return false;
    const std::optional<int> next = expectedQueueIndexAfterCurrentTrack();
    if (!next || *next < 0 || *next >= m_queueStorage.size())
        return false;
    const QueueEntry &target = m_queueStorage.at(*next);
    return target.id == advance->targetEntryID && target.song.videoId == advance->targetVideoId;
}

void PlayerService::resumeNativeQueueMaintenanceWaiters(qint64 generation)
{
    if (const std::shared_ptr<WaiterList> waiters = nativeQueueMaintenanceWaiters.take(generation))
        waiters->resumeAll();
}

namespace {

void logUnbuiltFallback(qint64 generation, const QString &reason)
{
    qCDebug(lcPlayer, "fallbackInvalidatedNativeQueueAdvance(%lld, %s) is not built yet", qlonglong(generation),
            qUtf8Printable(reason));
}

} // namespace

Task<void> PlayerService::fallbackInvalidatedNativeQueueAdvance(qint64 generation, QString reason)
{
    logUnbuiltFallback(generation, reason);
    co_return;
}

} // namespace tamro

namespace tamro {

namespace {

void logUnbuiltMember(const char *member)
{
    qCDebug(lcPlayer, "%s is not built yet", member);
}

} // namespace

Task<bool> PlayerService::resolvePendingNativeQueueAdvanceForResume(MusicPlaybackIntent)
{
    logUnbuiltMember("resolvePendingNativeQueueAdvanceForResume()");
    co_return false;
}

Task<void> PlayerService::resolvePendingNativeQueueAdvanceForExplicitTerminal(MusicPlaybackIntent, QString)
{
    logUnbuiltMember("resolvePendingNativeQueueAdvanceForExplicitTerminal()");
    co_return;
}

namespace {

std::optional<int> pendingAdvanceSourceIndex(const PlayerService &player,
                                             const std::optional<PendingNativeQueueAdvance> &advance)
{
    if (!advance || !advance->sourceEntryID)
        return std::nullopt;
    const std::optional<int> row = player.queueIndexOfEntry(*advance->sourceEntryID);
    if (row && player.queueEntries().at(*row).song.videoId == advance->sourceVideoId)
        return row;
    return std::nullopt;
}

void logReanchor(const QString &reason)
{
    qCInfo(lcPlayer, "Re-anchoring pending native queue advance source for explicit transport: %s",
           qUtf8Printable(reason));
}

} // namespace

bool PlayerService::canAdvanceNativeQueueAfterTrackEnd() const
{
    if (!activePlaybackQueueEntryID() || activePlaybackQueueEntryID() != currentQueueEntryID())
        return false;
    if (repeatMode() == RepeatMode::one)
        return true;
    if (currentIndex() < m_queueStorage.size() - 1)
        return true;
    if (repeatMode() == RepeatMode::all)
        return true;
    return mixContinuationToken().has_value();
}

bool PlayerService::hasAvailablePendingNativeQueueAdvanceSource() const
{
    return pendingAdvanceSourceIndex(*this, pendingNativeQueueAdvance()).has_value();
}

void PlayerService::cancelPendingNativeQueueAdvanceForExplicitPriorNavigation(const QString &reason)
{
    if (!pendingNativeQueueAdvance())
        return;
    qCInfo(lcPlayer, "Cancelling pending native queue advance for explicit prior navigation: %s",
           qUtf8Printable(reason));
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();
    clearWebQueueInjectionState();
}

Task<bool> PlayerService::reanchorPendingNativeQueueAdvanceSource(MusicPlaybackIntent intent, bool startsPaused,
                                                                  std::optional<MusicPlaybackRestoreClock> restoreClock,
                                                                  QString reason)
{
    if (!acceptsMusicPlaybackIntent(intent) || !pendingNativeQueueAdvance())
        co_return false;
    const std::optional<int> source = pendingAdvanceSourceIndex(*this, pendingNativeQueueAdvance());
    if (!source)
        co_return false;
    logReanchor(reason);
    setPendingNativeQueueAdvanceGeneration(pendingNativeQueueAdvanceGeneration() + 1);
    setPendingNativeQueueAdvance(std::nullopt);
    clearNativeQueueMaintenance();
    clearWebQueueInjectionState();
    co_await loadQueueSongForNavigation(*source, VideoLoadStrategy::forceFullPageWhenSameVideoId, startsPaused,
                                        restoreClock, intent, false);
    co_return true;
}


void PlayerService::syncWebQueue()
{
    logUnbuiltMember("syncWebQueue()");
}

} // namespace tamro

namespace tamro {

void PlayerService::revalidatePendingNativeQueueAdvanceAfterRepeatModeChange()
{
    qCDebug(lcPlayer, "revalidatePendingNativeQueueAdvanceAfterRepeatModeChange() is not built yet");
}

} // namespace tamro
