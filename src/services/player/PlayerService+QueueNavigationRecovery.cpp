/*
 * Recovers a queue navigation by playing its target again, and ends playback when the queue could
 * not advance. A recovery is a record of one video and a generation, served by two tasks: one
 * replays the song, the other removes the record after a fixed lifetime. While the record stands,
 * further requests for the same video are dropped. Clearing or replacing it advances the
 * generation, which makes tasks of the older recovery quit at their next check.
 */
#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "services/player/PlayerService.h"

#include <QPointer>

namespace tamro {

namespace {

void logCoalescedRecovery(const QString &videoId)
{
    qCDebug(lcPlayer, "Coalescing stale metadata recovery for %s", qPrintable(videoId));
}

void logFailedAdvance(const QString &reason, bool retryable)
{
    qCInfo(lcPlayer, "Ending playback after failed queue advance: %s, retryable continuation: %s",
           qPrintable(reason), retryable ? "true" : "false");
}

// The pointer is tested first, as it turns null when the service is destroyed. The video has to
// match as well as the generation.
bool recoveryStands(const QPointer<PlayerService> &self, qint64 generation, const QString &videoId)
{
    return self && self->queueNavigationRecoveryGeneration() == generation
           && self->queueNavigationRecoveryVideoId() == std::optional<QString>(videoId);
}

// Re-plays the target unless the recovery, the intent or the pause wish moved on.
Task<void> replayRecoveryTarget(QPointer<PlayerService> self, Song song, qint64 generation, quint64 intentGeneration,
                                bool startsPaused, std::optional<QUuid> entryID)
{
    // The task runs some time after it was scheduled, so the values captured then are compared
    // with the present ones before anything plays.
    if (isCancelled() || !recoveryStands(self, generation, song.videoId)
        || self->musicPlaybackIntentGeneration() != intentGeneration
        || self->isExplicitPauseIntentActive() != startsPaused)
        co_return;
    PlayerService::PlayOptions options;
    options.webLoadStrategy = PlayerWebView::VideoLoadStrategy::preferRouterWhenSameVideoId;
    options.queueEntryID = entryID;
    options.startsPaused = startsPaused;
    options.isQueueNavigationRecovery = true;
    co_await self->play(song, options, MusicPlaybackIntent{intentGeneration});
    // The record stands until it expires or is cleared; only the handle goes.
    if (self && self->queueNavigationRecoveryGeneration() == generation)
        self->queueNavigationRecoveryLoadTask = {};
}

Task<void> expireRecovery(QPointer<PlayerService> self, ClockRef clock, qint64 generation, QString videoId)
{
    // The clock is the service's: gone with it before this first turn.
    if (!self)
        co_return;
    try {
        co_await clock->sleep(PlayerService::queueNavigationRecoveryLifetime);
    } catch (const CancellationError &) {
        // The record is left alone here, since clearing it falls to whoever cancelled the wait.
        co_return;
    }
    if (isCancelled() || !recoveryStands(self, generation, videoId))
        co_return;
    // Moved on before the cancel, so a replay that is still finishing sees a foreign generation
    // and leaves the handle alone.
    self->setQueueNavigationRecoveryGeneration(generation + 1);
    if (self->queueNavigationRecoveryLoadTask.isValid())
        self->queueNavigationRecoveryLoadTask.cancel();
    self->queueNavigationRecoveryLoadTask = {};
    // Dropping our own handle does not cancel this task.
    self->queueNavigationRecoveryTask = {};
    self->setQueueNavigationRecoveryVideoId(std::nullopt);
}

} // namespace

// Can be called with no recovery under way: the handles are tested before cancelling, and only the
// generation moves on.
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

void PlayerService::scheduleQueueNavigationRecovery(const Song &song)
{
    const QString videoId = song.videoId;
    // The target is still on its way through the page's router.
    if (m_webView.isRouterNavigationPending(videoId))
        return;
    // The record outlasts the replay itself, so repeated reports about one video lead to a single
    // replay until it expires or is cleared.
    if (queueNavigationRecoveryVideoId() == std::optional<QString>(videoId)) {
        logCoalescedRecovery(videoId);
        return;
    }
    clearQueueNavigationRecovery();
    // Read after the clearing above, which advances it. An earlier reading would make both new
    // tasks stale from the start.
    const qint64 generation = queueNavigationRecoveryGeneration();
    const quint64 intentGeneration = musicPlaybackIntentGeneration();
    const bool startsPaused = isExplicitPauseIntentActive();
    const std::optional<QUuid> entryID = currentQueueEntryID(song);

    // Set before the tasks are spawned, because both look for this id through recoveryStands() and
    // would quit without it.
    setQueueNavigationRecoveryVideoId(videoId);
    setProtectedQueueNavigationVideoId(videoId);
    setProtectedQueueNavigationStartedAt(m_clock.now());
    setProtectedQueueNavigationConfirmedAt(std::nullopt);

    const QPointer<PlayerService> self(this);
    queueNavigationRecoveryLoadTask =
        spawn(replayRecoveryTarget(self, song, generation, intentGeneration, startsPaused, entryID));
    queueNavigationRecoveryTask = spawn(expireRecovery(self, &m_clock, generation, videoId));
}

// A remaining mix token means that the continuation can be tried again, so its sign-in requirement
// is kept. Without a token the requirement is reset.
Task<void> PlayerService::finishPlaybackAfterFailedQueueAdvance(QString reason)
{
    const bool retryable = mixContinuationToken().has_value();
    if (!retryable)
        setMixContinuationRequiresAuth(false);
    setShouldSuppressAutoplayAfterQueueEnd(true);
    markPlaybackEnded();
    logFailedAdvance(reason, retryable);
    // The pause gets an intent of its own, which also overtakes requests made before the queue ran
    // out.
    const MusicPlaybackIntent intent = beginMusicPlaybackIntent(std::nullopt, false);
    co_await pause(intent);
}

} // namespace tamro
