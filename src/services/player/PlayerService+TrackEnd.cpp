/*
 * Turns a report that a track has finished into the next playback step: a replay, a wait for the
 * page's own hand-off, a move to another queue entry, or a stop. handleTrackEnded filters the
 * report and claims its playback occurrence, so that a repeated report is dropped, then passes it
 * to finishTrackEnded, which picks the step. Both are coroutines and player state can change while
 * they are suspended, so finishTrackEnded re-checks the caller's condition, the intent and the
 * context and navigation generations before it carries on with a queue move.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <QPointer>

namespace tamro {

namespace {

// An empty function counts as consent, so callers with no condition of their own can pass {}.
bool trackEndProceeds(const std::function<bool()> &shouldContinue)
{
    return !shouldContinue || shouldContinue();
}

} // namespace

// Returns the intent to continue with, or nullopt when a newer intent has replaced the original.
// An older intent is still honoured if prior terminal events are accepted, it is not below the
// minimum generation, and the same occurrence is still current. With original 5, minimum 4 and
// current 6, the result carries generation 6; an original of 3 is refused.
std::optional<MusicPlaybackIntent> PlayerService::acceptedTrackEndContinuationIntent(
    const MusicPlaybackIntent &originalIntent, const std::optional<MusicPlaybackOccurrence> &occurrence) const
{
    const quint64 current = musicPlaybackIntentGeneration();
    if (originalIntent.generation == current)
        return originalIntent;
    if (musicPlaybackIntentAcceptsPriorTerminalEvent()
        && originalIntent.generation >= musicPlaybackMinimumAcceptedTerminalIntentGeneration()
        && current >= originalIntent.generation && occurrence && currentMusicPlaybackOccurrence
        && *currentMusicPlaybackOccurrence == *occurrence)
        return MusicPlaybackIntent{current};
    return std::nullopt;
}

Task<void> PlayerService::handleTrackEnded(std::optional<QString> observedVideoId,
                                           std::optional<MusicPlaybackOccurrence> playbackOccurrence,
                                           std::optional<MusicPlaybackIntent> intent, std::optional<bool> startsPaused,
                                           bool identityResolutionTimedOut, std::function<bool()> shouldContinue)
{
    const std::function<bool()> proceed = std::move(shouldContinue);
    const MusicPlaybackIntent admitted = intent.value_or(MusicPlaybackIntent{musicPlaybackIntentGeneration()});
    if (!trackEndProceeds(proceed))
        co_return;
    // Entry demands the exact current generation. The more lenient rule for older intents applies
    // only to continuations further on.
    if (admitted.generation != musicPlaybackIntentGeneration())
        co_return;
    // A timeout report is accepted only if it really lacks an identity: no observed id, and an
    // occurrence that has a documentGeneration but no videoId.
    if (identityResolutionTimedOut
        && (observedVideoId || !playbackOccurrence || !playbackOccurrence->documentGeneration
            || playbackOccurrence->videoId))
        co_return;
    qCDebug(lcPlayer, "Track ended reported by WebView: %s",
            qUtf8Printable(observedVideoId.value_or(QStringLiteral("unknown"))));

    const std::optional<QString> normalized = normalizedPlaybackVideoId(observedVideoId);
    std::optional<MusicPlaybackOccurrence> terminal;
    bool claimsPendingTargetOccurrence = false;
    if (!playbackOccurrence && pendingNativeQueueAdvance() && normalized == pendingNativeQueueAdvance()->targetVideoId) {
        // The target's own occurrence is claimed once the hand-off is confirmed.
        terminal = currentMusicPlaybackOccurrence;
        claimsPendingTargetOccurrence = true;
    } else {
        // Without an occurrence from the caller, the report is taken to be about the current one.
        // The claim comes before the pause check below, so an end that arrives during a pause is
        // used up and cannot advance the queue later.
        const std::optional<MusicPlaybackOccurrence> claim =
            playbackOccurrence ? playbackOccurrence : currentMusicPlaybackOccurrence;
        if (!claimTerminalMusicPlaybackOccurrence(claim)) {
            qCDebug(lcPlayer, "Ignoring duplicate track-ended transition for consumed playback occurrence");
            co_return;
        }
        terminal = playbackOccurrence ? playbackOccurrence : currentMusicPlaybackOccurrence;
    }

    bool paused = false;
    // An explicit startsPaused bypasses the pause check. That lets a seek to the end made while
    // paused still advance, with the next song starting paused.
    if (startsPaused) {
        paused = *startsPaused;
    } else if (isExplicitPauseIntentActive()) {
        setSongNearingEnd(false);
        qCDebug(lcPlayer, "Consumed track-ended transition without advancing because pause intent is active");
        co_return;
    }

    bool allowsNativeQueueHandoff = true;
    // With no video id the end cannot be matched to either side of a hand-off, so a pending
    // advance is resolved explicitly here. If none is pending, the normal path runs with the
    // hand-off disabled.
    if (identityResolutionTimedOut) {
        clearWebQueueInjectionState();
        if (pendingNativeQueueAdvance()) {
            if (!trackEndProceeds(proceed))
                co_return;
            const std::optional<MusicPlaybackIntent> continuation =
                acceptedTrackEndContinuationIntent(admitted, terminal);
            if (!continuation)
                co_return;
            const QString reason = QStringLiteral("track ended before media identity resolved");
            co_await resolvePendingNativeQueueAdvanceForExplicitTerminal(*continuation, reason);
            co_return;
        }
        allowsNativeQueueHandoff = false;
    }
    co_await finishTrackEnded(observedVideoId, admitted, terminal, claimsPendingTargetOccurrence, paused,
                              allowsNativeQueueHandoff, proceed);
}

Task<void> PlayerService::finishTrackEnded(std::optional<QString> observedVideoId, MusicPlaybackIntent intent,
                                           std::optional<MusicPlaybackOccurrence> terminalOccurrence,
                                           bool claimsPendingTargetOccurrence, bool startsPaused,
                                           bool allowsNativeQueueHandoff, std::function<bool()> shouldContinue)
{
    const std::function<bool()> proceed = std::move(shouldContinue);
    // Becomes null if the player is destroyed while this coroutine is suspended, so it is tested
    // before members are touched after such a wait.
    const QPointer<PlayerService> guard(this);
    const QString noNextEntry = QStringLiteral("continuation produced no next queue entry");

    if (!trackEndProceeds(proceed))
        co_return;
    std::optional<MusicPlaybackIntent> continuation = acceptedTrackEndContinuationIntent(intent, terminalOccurrence);
    if (!continuation)
        co_return;
    // Snapshots for detecting, after a wait, that another context or navigation has taken over.
    // The source entry is remembered by id because rows can shift when the queue changes.
    qint64 contextGeneration = playbackContextGeneration();
    qint64 navigationGeneration = playbackNavigationGeneration();
    std::optional<QUuid> source = queueEntryIDOwningCurrentPlayback();

    // Maintenance may still supply the missing next entry, so the end waits for it instead of
    // finishing playback. The loop re-tests everything, since another maintenance task may be
    // valid once the first wait returns.
    while (!m_queueStorage.isEmpty() && !expectedQueueIndexAfterCurrentTrack() && nativeQueueMaintenanceTask.isValid()) {
        const qint64 maintenanceGeneration = nativeQueueMaintenanceGeneration();
        co_await awaitNativeQueueMaintenanceIfNeeded(maintenanceGeneration);
        if (!guard || !trackEndProceeds(proceed))
            co_return;
        continuation = acceptedTrackEndContinuationIntent(intent, terminalOccurrence);
        if (!continuation || playbackContextGeneration() != contextGeneration
            || playbackNavigationGeneration() != navigationGeneration)
            co_return;
        if (const std::optional<QUuid> repaired =
                restoreTrackEndQueueOwnershipAfterMaintenanceIfNeeded(source, observedVideoId, maintenanceGeneration))
            source = repaired;
    }

    setSongNearingEnd(false);
    if (!allowsNativeQueueHandoff)
        clearWebQueueInjectionState();

    // The queue does not own what was playing, so there is nothing to advance: repeat one replays
    // the song, and other modes just mark playback as ended.
    if (!activePlaybackOwnsCurrentQueueEntry() || m_queueStorage.isEmpty()) {
        if (repeatMode() == RepeatMode::one && (currentTrack() || pendingPlayVideoId())) {
            co_await replayCurrentSongForRepeatOneWithoutQueueAfterTrackEnd(*continuation, startsPaused);
            co_return;
        }
        markPlaybackEnded();
        co_return;
    }

    const std::optional<QString> normalized = normalizedPlaybackVideoId(observedVideoId);
    bool reachedPendingTarget = false;
    // While an advance is pending, the observed id decides. No id or the source's id is ignored,
    // the target's id confirms the advance and continues with the target's own end, and another id
    // is reconciled and then dropped.
    if (const std::optional<PendingNativeQueueAdvance> advance = pendingNativeQueueAdvance()) {
        if (!normalized)
            co_return;
        if (*normalized == advance->sourceVideoId) {
            qCDebug(lcPlayer, "Ignoring duplicate ended event from native handoff source");
            co_return;
        }
        const bool isTarget = *normalized == advance->targetVideoId;
        // Reconciliation gets an empty condition rather than the caller's, which is tested
        // separately once it returns.
        const std::function<bool()> always;
        const bool confirmed = co_await reconcilePendingNativeQueueAdvanceObservation(normalized, always);
        if (!guard || !isTarget)
            co_return;
        if (!trackEndProceeds(proceed) || !confirmed)
            co_return;
        // The claim deferred by handleTrackEnded happens here, on a fresh occurrence for the
        // target, so that later intent checks compare against the target and not the source.
        if (claimsPendingTargetOccurrence) {
            const MusicPlaybackOccurrence occurrence = beginNativeMusicPlaybackOccurrence(*normalized, true);
            if (!claimTerminalMusicPlaybackOccurrence(occurrence))
                co_return;
            terminalOccurrence = occurrence;
        }
        continuation = acceptedTrackEndContinuationIntent(intent, terminalOccurrence);
        if (!continuation)
            co_return;
        // Confirming the advance can change the context, navigation and owning entry. With the old
        // snapshots, the fallback further down would mistake that change for a takeover.
        contextGeneration = playbackContextGeneration();
        navigationGeneration = playbackNavigationGeneration();
        source = queueEntryIDOwningCurrentPlayback();
        reachedPendingTarget = true;
    }

    if (reachedPendingTarget || normalized) {
        std::optional<QString> expected;
        if (isQueueIndex(currentIndex()))
            expected = m_queueStorage.at(currentIndex()).song->videoId;
        else if (currentTrack())
            expected = currentTrack()->videoId;
        else
            expected = pendingPlayVideoId();
        // A mismatch normally means a late event for another song. It is tolerated under repeat
        // one, which replays the queue's song anyway, and when the page has already wrapped round
        // under repeat all.
        if (expected && normalized != expected) {
            if (repeatMode() == RepeatMode::one) {
                qCDebug(lcPlayer,
                        "Track ended: observed %s != queue %s while repeat one is active; replaying current queue song",
                        qUtf8Printable(*normalized), qUtf8Printable(*expected));
            } else if (isRepeatAllWraparoundTrackEnd(*normalized, *expected)) {
                qCDebug(lcPlayer, "Track ended: observed %s already wrapped from queue %s; applying repeat-all wraparound",
                        qUtf8Printable(*normalized), qUtf8Printable(*expected));
            } else {
                qCDebug(lcPlayer, "Ignoring stale track-ended event for %s; current queue track is %s",
                        qUtf8Printable(*normalized), qUtf8Printable(*expected));
                co_return;
            }
        }
    }

    if (!canAdvanceNativeQueueAfterTrackEnd()) {
        // Suppression is set before playback is marked as ended and paused. The pause reuses the
        // accepted continuation, so no new intent is begun for it.
        setShouldSuppressAutoplayAfterQueueEnd(true);
        markPlaybackEnded();
        qCInfo(lcPlayer, "Reached end of native queue; not yielding to YouTube autoplay");
        co_await pause(*continuation);
        co_return;
    }
    setShouldSuppressAutoplayAfterQueueEnd(false);

    if (repeatMode() == RepeatMode::one) {
        qCInfo(lcPlayer, "Track ended with repeat one; replaying current queue song");
        co_await replayCurrentQueueSongForRepeatOneAfterTrackEnd(*continuation, startsPaused);
        co_return;
    }

    if (allowsNativeQueueHandoff) {
        const std::optional<int> next = expectedQueueIndexAfterCurrentTrack();
        // The page is left to play the next song itself only if the id injected into its queue
        // equals the expected next entry's id. The injected id is then consumed and the advance
        // stays pending until media confirms it, so no load is started here.
        if (next && isQueueIndex(*next) && injectedWebQueueVideoId()
            && *injectedWebQueueVideoId() == m_queueStorage.at(*next).song->videoId) {
            qCDebug(lcPlayer, "Track ended with verified native next %s; awaiting media confirmation",
                    qUtf8Printable(*injectedWebQueueVideoId()));
            setInjectedWebQueueVideoId(std::nullopt);
            beginPendingNativeQueueAdvance(*next);
            co_return;
        }
    }

    qCInfo(lcPlayer, "Track ended in WebView, advancing native queue immediately");
    if (!trackEndProceeds(proceed))
        co_return;
    continuation = acceptedTrackEndContinuationIntent(intent, terminalOccurrence);
    if (!continuation)
        co_return;
    const MusicPlaybackIntent navigationIntent = *continuation;
    const bool moved = co_await performNextNavigation(navigationIntent, false, startsPaused);
    if (!guard || !trackEndProceeds(proceed))
        co_return;
    continuation = acceptedTrackEndContinuationIntent(intent, terminalOccurrence);
    // The fallback runs only if navigation did not move and nobody else changed the context or
    // navigation meanwhile; otherwise it would override a newer choice.
    if (!continuation || moved || playbackContextGeneration() != contextGeneration
        || playbackNavigationGeneration() != navigationGeneration)
        co_return;

    std::optional<int> target;
    // Picks a row directly from the entry that ended. In a queue of three, row 0 gives 1, while
    // row 2 gives 0 under repeat all and no target otherwise. If that entry is unknown or gone,
    // the current index itself is used, or 0 when it is out of range.
    if (continuation->generation == musicPlaybackIntentGeneration() && !m_queueStorage.isEmpty()) {
        const std::optional<int> sourceRow = source ? queueIndexOfEntry(*source) : std::nullopt;
        if (sourceRow) {
            if (*sourceRow >= m_queueStorage.size() - 1) {
                if (repeatMode() == RepeatMode::all)
                    target = 0;
            } else {
                target = *sourceRow + 1;
            }
        } else {
            target = isQueueIndex(currentIndex()) ? currentIndex() : 0;
        }
    }
    if (target) {
        pushForwardSkipStackIfLeavingIndex(*target);
        const MusicPlaybackIntent loadIntent = *continuation;
        const bool loaded =
            co_await loadQueueSongForNavigation(*target, std::nullopt, startsPaused, std::nullopt, loadIntent, true);
        if (!guard || loaded)
            co_return;
    }
    if (!trackEndProceeds(proceed))
        co_return;
    continuation = acceptedTrackEndContinuationIntent(intent, terminalOccurrence);
    if (!continuation)
        co_return;
    co_await finishPlaybackAfterFailedQueueAdvance(noNextEntry);
}

// Gives playback a new owning entry when maintenance has replaced the one it started from, and
// returns that entry's id. Nullopt means nothing was changed and the caller keeps its old source.
std::optional<QUuid> PlayerService::restoreTrackEndQueueOwnershipAfterMaintenanceIfNeeded(
    const std::optional<QUuid> &sourceEntryID, const std::optional<QString> &observedVideoId,
    qint64 maintenanceGeneration)
{
    if (maintenanceGeneration != nativeQueueMaintenanceGeneration() || !expectedQueueIndexAfterCurrentTrack())
        return std::nullopt;
    // Repair applies only when a source was known and its entry has left the queue.
    if (!sourceEntryID || queueIndexOfEntry(*sourceEntryID))
        return std::nullopt;
    if (activePlaybackQueueEntryID() && activePlaybackQueueEntryID() != sourceEntryID)
        return std::nullopt;
    const std::optional<QString> observed = normalizedPlaybackVideoId(observedVideoId);
    if (!observed || !currentTrack() || currentTrack()->videoId != *observed)
        return std::nullopt;
    if (!isQueueIndex(currentIndex()) || m_queueStorage.at(currentIndex()).song->videoId != *observed)
        return std::nullopt;
    // The song must appear exactly once. With two copies the count is 2 and ownership would be a
    // guess, so no repair is made.
    int matches = 0;
    for (const QueueEntry &entry : std::as_const(m_queueStorage))
        matches += entry.song->videoId == *observed ? 1 : 0;
    if (matches != 1)
        return std::nullopt;
    const QUuid owner = m_queueStorage.at(currentIndex()).id;
    setActivePlaybackQueueEntryID(owner);
    return owner;
}

} // namespace tamro
