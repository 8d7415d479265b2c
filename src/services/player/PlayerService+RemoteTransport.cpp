/*
 * Runs play, pause, seek and skip commands from a remote control one after another, as a single
 * batch under one playback intent. The first accepted command opens the batch and spawns a
 * coroutine; later ones join its list, and the coroutine applies each in turn before it schedules
 * metadata and queue follow-ups. Since state can change at every await, the work carries
 * generation numbers and stops once the player's own numbers have moved on. Cancelling therefore
 * raises the number first and cancels the task second, so that cleanup in old work cannot wipe the
 * state of its successor.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <QPointer>

#include <cmath>

namespace tamro {

namespace {

// Runs `action` when the scope is left, exceptions included.
template<class F>
class ScopeExit
{
public:
    explicit ScopeExit(F action) : m_action(std::move(action)) {}
    // Destructors are noexcept by default, so an action that throws here ends the program.
    ~ScopeExit() { m_action(); }
    // A copy would run the action a second time.
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;

private:
    F m_action;
};

} // namespace

// Releases a drained batch's state on every way out of the drain, cancellation
// included, unless a newer batch has taken over.
struct RemoteTransportBatchRelease
{
    PlayerService *player;
    quint64 batchGeneration;

    ~RemoteTransportBatchRelease()
    {
        // A different number means the batch was invalidated; the list and task may by now belong
        // to its successor.
        if (player->remoteMusicTransportBatchGeneration != batchGeneration)
            return;
        player->remoteMusicTransportCommands.clear();
        player->remoteMusicTransportCommandReadIndex = 0;
        player->remoteMusicTransportIntent.reset();
        player->remoteMusicTransportTask = {};
    }
};

// Joins the open batch if its intent still accepts the timestamp, otherwise tries to start a new
// one. Rejected commands vanish without a result for the caller.
void PlayerService::enqueueRemoteMusicTransportCommand(const MusicRemoteTransportCommand &command,
                                                       double issuedAtMilliseconds)
{
    using Kind = MusicRemoteTransportCommand::Kind;
    if (!std::isfinite(issuedAtMilliseconds))
        return;
    // Seeks are dropped during an ad, not kept for later; the other kinds still go through.
    if (isShowingAd() && (command.kind == Kind::relativeSeek || command.kind == Kind::absoluteSeek))
        return;

    if (remoteMusicTransportIntent
        && acceptsMusicRemoteCommand(*remoteMusicTransportIntent, issuedAtMilliseconds)) {
        // The time only moves forward: with 1200 stored, an accepted command from 1150 leaves 1200
        // in place.
        setMusicPlaybackIntentIssuedAtMilliseconds(
            std::max(musicPlaybackIntentIssuedAtMilliseconds(), issuedAtMilliseconds));
        // Commands already read stay in the list until the batch ends, so they are subtracted: 5
        // stored with a read index of 3 leaves 2 pending.
        const qsizetype pending = remoteMusicTransportCommands.size() - remoteMusicTransportCommandReadIndex;
        // At the limit the newest command is dropped and those already waiting keep their place.
        if (pending < maximumPendingRemoteCommands)
            remoteMusicTransportCommands.append(command);
        return;
    }

    if (!acceptsMusicRemoteCommand(MusicPlaybackIntent{musicPlaybackIntentGeneration()}, issuedAtMilliseconds))
        return;
    const MusicPlaybackIntent intent = beginMusicPlaybackIntent(issuedAtMilliseconds, false);
    // Read after beginMusicPlaybackIntent, so a change to the number during that call is already
    // included.
    const quint64 batch = remoteMusicTransportBatchGeneration;
    // The list, index and intent are set before the spawn, so the drain finds its first command
    // however soon it starts.
    remoteMusicTransportIntent = intent;
    remoteMusicTransportCommands = {command};
    remoteMusicTransportCommandReadIndex = 0;
    // The QPointer turns null if the player is destroyed before the coroutine starts, and the body
    // then does nothing.
    remoteMusicTransportTask = spawn([self = QPointer<PlayerService>(this), batch, intent]() -> Task<void> {
        if (self)
            co_await self->drainRemoteMusicTransportCommands(batch, intent);
    });
}

void PlayerService::invalidateRemoteMusicTransportCommands()
{
    // Must come before the cancel: RemoteTransportBatchRelease in the old drain compares this
    // number and then leaves the members alone.
    ++remoteMusicTransportBatchGeneration;
    if (remoteMusicTransportTask.isValid())
        remoteMusicTransportTask.cancel();
    remoteMusicTransportTask = {};
    remoteMusicTransportCommands.clear();
    remoteMusicTransportCommandReadIndex = 0;
    remoteMusicTransportIntent.reset();
}

// The four fields describe one skip target and are reset together; a relative seek builds on the
// target only if the video, entry and time beside it also fit.
void PlayerService::clearRemoteMusicSkipCoalescingTarget()
{
    remoteMusicSkipTarget.reset();
    remoteMusicSkipVideoID.reset();
    remoteMusicSkipQueueEntryID.reset();
    remoteMusicSkipAdmittedAt.reset();
}

Task<void> PlayerService::drainRemoteMusicTransportCommands(quint64 batchGeneration, MusicPlaybackIntent intent)
{
    using Kind = MusicRemoteTransportCommand::Kind;
    // Destroyed last, so the checks after the loop still see the list and index before they are
    // reset.
    const RemoteTransportBatchRelease release{this, batchGeneration};

    for (;;) {
        // Tested again after each command, because the await may have let a newer intent or an
        // invalidation in.
        if (isCancelled() || remoteMusicTransportBatchGeneration != batchGeneration
            || musicPlaybackIntentGeneration() != intent.generation
            || remoteMusicTransportCommandReadIndex >= remoteMusicTransportCommands.size())
            break;
        // A copy, since the list can grow or be cleared while the command is awaited, which would
        // leave a reference dangling.
        const MusicRemoteTransportCommand command = remoteMusicTransportCommands.at(remoteMusicTransportCommandReadIndex);
        // Advanced before the await, so the running command no longer counts as pending in the
        // enqueue limit.
        ++remoteMusicTransportCommandReadIndex;
        // Any other command ends a run of skips; the next relative seek starts from the playback
        // clock again.
        if (command.kind != Kind::relativeSeek)
            clearRemoteMusicSkipCoalescingTarget();
        switch (command.kind) {
        case Kind::relativeSeek:
            co_await applyRemoteMusicRelativeSeek(command.delta, command.admittedAt, batchGeneration, intent);
            break;
        case Kind::absoluteSeek:
            if (std::isfinite(command.position))
                co_await seek(command.position, intent);
            break;
        case Kind::play:
            co_await resume(intent);
            break;
        case Kind::pause:
            co_await pause(intent);
            break;
        case Kind::togglePlayPause:
            co_await playPause(intent);
            break;
        case Kind::next:
            co_await performNextNavigation(intent, true, false);
            break;
        case Kind::previous:
            co_await previous(intent, true);
            break;
        }
    }

    // Follow-ups are for a batch that ran to its end. A loop left through cancellation or a newer
    // intent schedules none.
    if (!isCancelled() && remoteMusicTransportBatchGeneration == batchGeneration
        && musicPlaybackIntentGeneration() == intent.generation
        && remoteMusicTransportCommandReadIndex >= remoteMusicTransportCommands.size()) {
        scheduleRemoteMusicMetadataFollowUp();
        scheduleRemoteMusicQueueFollowUp();
    }
}

// Finds the current position, adds the delta, clamps the result and seeks there. The position
// comes from a pending restored seek, from the player's own progress, or from a fresh snapshot, in
// that order of preference.
Task<void> PlayerService::applyRemoteMusicRelativeSeek(double delta, Instant admittedAt, quint64 batchGeneration,
                                                       MusicPlaybackIntent intent)
{
    if (!std::isfinite(delta) || remoteMusicTransportBatchGeneration != batchGeneration
        || musicPlaybackIntentGeneration() != intent.generation)
        co_return;
    if (isShowingAd()) {
        clearRemoteMusicSkipCoalescingTarget();
        co_return;
    }
    const std::optional<QString> targetVideo = presentVideoId();
    const std::optional<QUuid> targetEntry = queueEntryIDOwningCurrentPlayback();

    double base = 0;
    double bound = 0;
    // While a restored session waits to load, the position it will start from is the pending seek,
    // provided that it belongs to the video now shown.
    if ((isRestoringPlaybackSession() || isPendingRestoredLoadDeferred()) && pendingRestoredSeek()
        && pendingPlayVideoId() == targetVideo) {
        base = *pendingRestoredSeek();
        bound = duration();
    } else if (pendingNativeQueueAdvance()) {
        base = progress();
        bound = duration();
    } else {
        // Taken before the await, to tell afterwards whether an ad state or a playback observation
        // arrived in the meantime.
        const qint64 adGeneration = adPlaybackStateGeneration;
        const qint64 sequence = playbackStateObservationSequence();
        std::optional<PlaybackSnapshot> snapshot;
        if (currentMusicPlaybackSnapshot)
            snapshot = co_await currentMusicPlaybackSnapshot();
        // Returns without clearing the skip target, which a newer batch may have set by now.
        if (remoteMusicTransportBatchGeneration != batchGeneration
            || musicPlaybackIntentGeneration() != intent.generation)
            co_return;
        // If the track, its entry or the ad state changed during the await, the delta was meant
        // for something else and is dropped.
        if (isShowingAd() || adPlaybackStateGeneration != adGeneration
            || queueEntryIDOwningCurrentPlayback() != targetEntry || presentVideoId() != targetVideo) {
            clearRemoteMusicSkipCoalescingTarget();
            co_return;
        }
        const std::optional<RemoteClock> clock = authoritativeRemoteMusicClock(snapshot, targetVideo, sequence);
        if (!clock) {
            clearRemoteMusicSkipCoalescingTarget();
            co_return;
        }
        base = clock->progress;
        bound = clock->duration;
    }

    // Quick skips add up even when the clock lags. From 30 s, two +10 skips inside the window give
    // 40 and then 50, though the clock may still say 30 at the second.
    if (remoteMusicSkipTarget && remoteMusicSkipAdmittedAt && remoteMusicSkipVideoID == targetVideo
        && remoteMusicSkipQueueEntryID == targetEntry && admittedAt >= *remoteMusicSkipAdmittedAt
        && admittedAt - *remoteMusicSkipAdmittedAt <= remoteSkipCoalescingWindow)
        base = *remoteMusicSkipTarget;

    double target = base + delta;
    // Written as a negation so that NaN also becomes 0, as does 5 - 10.
    if (!(target >= 0))
        target = 0;
    // A bound of 0 sets no upper limit.
    if (bound > 0 && target > bound)
        target = bound;

    // Stored after clamping and before the seek is awaited. With a bound of 100, 95 + 10 is kept
    // as 100, so a following -10 goes to 90.
    remoteMusicSkipTarget = target;
    remoteMusicSkipVideoID = targetVideo;
    remoteMusicSkipQueueEntryID = targetEntry;
    remoteMusicSkipAdmittedAt = admittedAt;
    setProgress(target);
    co_await seek(target, intent);
}

std::optional<PlayerService::RemoteClock>
PlayerService::authoritativeRemoteMusicClock(const std::optional<PlaybackSnapshot> &snapshot,
                                             const std::optional<QString> &currentVideoID,
                                             qint64 observationSequence) const
{
    // An observation of this video that arrived during the snapshot call is preferred to the
    // snapshot.
    if (playbackStateObservationSequence() != observationSequence && playbackStateVideoId() == currentVideoID)
        return RemoteClock{progress(), duration()};
    if (!snapshot)
        return std::nullopt;
    // A missing id on either side counts as a match; only two known, different ids reject the
    // snapshot.
    if (!snapshot->videoId || !currentVideoID || *snapshot->videoId == *currentVideoID)
        return RemoteClock{snapshot->progress, snapshot->duration};
    return std::nullopt;
}

void PlayerService::scheduleRemoteMusicMetadataFollowUp()
{
    // Raised even if nothing is fetched below, so an older follow-up is retired in either case.
    const quint64 generation = ++remoteMusicMetadataFollowUpGeneration;
    if (remoteMusicMetadataFollowUpTask.isValid())
        remoteMusicMetadataFollowUpTask.cancel();
    remoteMusicMetadataFollowUpTask = {};
    if (!currentTrack())
        return;
    const std::optional<QUuid> owner = queueEntryIDOwningCurrentPlayback();
    // The track and its queue entry hold separate song values, so both are checked; an owner that
    // is no longer in the queue also calls for a fetch.
    bool needed = !currentTrack()->feedbackTokens;
    if (!needed && owner) {
        const std::optional<int> row = queueIndexOfEntry(*owner);
        needed = !row || !m_queueStorage.at(*row).song->feedbackTokens;
    }
    if (!needed)
        return;
    const QString videoId = currentTrack()->videoId;
    remoteMusicMetadataFollowUpTask =
        spawn([self = QPointer<PlayerService>(this), generation, owner, videoId]() -> Task<void> {
            if (!self || self->remoteMusicMetadataFollowUpGeneration != generation)
                co_return;
            // The track may have changed between scheduling and start; its metadata would then be
            // fetched for nothing.
            if (self->queueEntryIDOwningCurrentPlayback() != owner || !self->currentTrack()
                || self->currentTrack()->videoId != videoId)
                co_return;
            PlayerService *player = self.data();
            // Clears the handle only while it is still this run's. The QPointer covers a player
            // destroyed during the fetch.
            const ScopeExit release([self, generation] {
                if (self && self->remoteMusicMetadataFollowUpGeneration == generation)
                    self->remoteMusicMetadataFollowUpTask = {};
            });
            const MusicQueueMetadataOwner queueOwner =
                owner ? MusicQueueMetadataOwner::entry(*owner) : MusicQueueMetadataOwner::none();
            co_await player->fetchSongMetadata(videoId, queueOwner, true);
        });
}

void PlayerService::scheduleRemoteMusicQueueFollowUp()
{
    // Unlike the metadata follow-up, a running one is left to finish and the new request is
    // dropped.
    if (remoteMusicQueueFollowUpTask.isValid() && !remoteMusicQueueFollowUpTask.isFinished())
        return;
    const quint64 generation = ++remoteMusicQueueFollowUpGeneration;
    const qint64 queueGeneration = queueLoadGeneration;
    remoteMusicQueueFollowUpTask =
        spawn([self = QPointer<PlayerService>(this), generation, queueGeneration]() -> Task<void> {
            if (!self)
                co_return;
            const ScopeExit release([self, generation] {
                if (self && self->remoteMusicQueueFollowUpGeneration == generation)
                    self->remoteMusicQueueFollowUpTask = {};
            });
            // Asked before the first step and after each await: a destroyed player, a newer
            // follow-up or a reloaded queue ends the work there.
            const auto stillCurrent = [&] {
                return self && self->remoteMusicQueueFollowUpGeneration == generation
                    && self->queueLoadGeneration == queueGeneration;
            };
            if (!stillCurrent())
                co_return;
            co_await self->fetchMoreMixSongsIfNeeded(queueGeneration);
            if (!stillCurrent())
                co_return;
            co_await self->fillSmartShuffleWindow();
            if (!stillCurrent())
                co_return;
            // Saved last, once for both steps; true asks for the web queue to be synced as well.
            self->saveQueueForPersistence(std::nullopt, true);
        });
}

void PlayerService::cancelRemoteMusicTransportFollowUp()
{
    // As in the transport batch, each number is raised before its task is cancelled, so the
    // ScopeExit of the old run leaves the handle alone.
    ++remoteMusicMetadataFollowUpGeneration;
    if (remoteMusicMetadataFollowUpTask.isValid())
        remoteMusicMetadataFollowUpTask.cancel();
    remoteMusicMetadataFollowUpTask = {};
    ++remoteMusicQueueFollowUpGeneration;
    if (remoteMusicQueueFollowUpTask.isValid())
        remoteMusicQueueFollowUpTask.cancel();
    remoteMusicQueueFollowUpTask = {};
}

} // namespace tamro
