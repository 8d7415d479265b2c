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

namespace tamro {

Task<bool> PlayerService::reconcilePendingNativeQueueAdvanceObservation(std::optional<QString> videoId,
                                                                        std::function<bool()> shouldContinue)
{
    const std::function<bool()> proceed = std::move(shouldContinue);
    if (!proceed())
        co_return false;
    const std::optional<PendingNativeQueueAdvance> advance = pendingNativeQueueAdvance();
    if (!advance)
        co_return true;
    if (!videoId || videoId->isEmpty())
        co_return false;
    if (*videoId == advance->sourceVideoId)
        co_return false;
    if (*videoId == advance->targetVideoId)
        co_return proceed() && confirmPendingNativeQueueAdvance(*videoId);
    if (proceed()) {
        const QString reason = QStringLiteral("observed unexpected native video ") + *videoId;
        co_await fallbackPendingNativeQueueAdvance(advance->generation, reason);
    }
    co_return false;
}

void PlayerService::handleWebQueueInjectionResult(const QString &videoId, qint64 attemptGeneration, bool success,
                                                  const std::optional<QString> &reason)
{
    if (webQueueInjectionGeneration() != attemptGeneration || pendingWebQueueInjectionVideoId() != videoId
        || !activePlaybackOwnsCurrentQueueEntry()) {
        qCDebug(lcPlayer, "Ignoring web queue injection result for non-pending video %s", qUtf8Printable(videoId));
        return;
    }
    setWebQueueInjectionGeneration(webQueueInjectionGeneration() + 1);
    setPendingWebQueueInjectionVideoId(std::nullopt);

    if (success && reason == QStringLiteral("queue-readback-confirmed")) {
        const std::optional<int> next = expectedQueueIndexAfterCurrentTrack();
        if (next && isQueueIndex(*next) && m_queueStorage.at(*next).song.videoId == videoId) {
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

bool PlayerService::confirmPendingNativeQueueAdvance(const QString &)
{
    logUnbuiltMember("confirmPendingNativeQueueAdvance()");
    return false;
}

Task<void> PlayerService::fallbackPendingNativeQueueAdvance(qint64, QString)
{
    logUnbuiltMember("fallbackPendingNativeQueueAdvance()");
    co_return;
}

} // namespace tamro
