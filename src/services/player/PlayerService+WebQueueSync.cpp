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
