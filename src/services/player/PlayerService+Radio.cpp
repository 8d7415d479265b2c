#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "models/YTMusicClientProtocol.h"
#include "services/player/PlayerService.h"

#include <QSet>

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

namespace {

// Logging stays out of coroutine frames.
void radioInfo(const char *line)
{
    qCInfo(lcPlayer, "%s", line);
}

void radioMissingClient()
{
    qCCritical(lcPlayer, "No YTMusicClient available for fetching radio queue");
}

void radioError(const char *format, const QString &detail)
{
    qCCritical(lcPlayer, format, qPrintable(detail));
}

void radioDebug(const char *format, const QString &detail)
{
    qCDebug(lcPlayer, format, qPrintable(detail));
}

void radioMerged(qsizetype count)
{
    qCInfo(lcPlayer, "Radio queue merged with %lld related songs", qint64(count));
}

// The one-entry queue of a radio start still owns what plays.
bool radioStartIsCurrent(const PlayerService &player, qint64 context, qint64 generation, const QUuid &seed)
{
    return player.playbackContextGeneration() == context && player.queueLoadGeneration == generation
           && player.queueEntryIDOwningCurrentPlayback() == std::optional<QUuid>(seed);
}

} // namespace

Task<void> PlayerService::playWithRadio(Song song, MusicPlaybackIntent intent)
{
    if (!acceptsMusicPlaybackIntent(intent))
        co_return;
    const qint64 context = beginPlaybackRequest();
    radioDebug("Playing with radio: %s", song.title);

    clearForwardSkipNavigationStack();
    recordQueueStateForUndo(makeQueueStateSnapshot());
    prepareForNewPlaybackContext();

    setActiveMixContinuationRequestID(std::nullopt);
    setIsFetchingMoreMixSongs(false);
    resumeMixContinuationFetchWaiters();
    setMixContinuationToken(std::nullopt);

    const qint64 generation = queueLoadGeneration;
    const QueueEntry seed = QueueEntry::make(song);
    setQueue(QList<QueueEntry>{seed});
    setQueueOrderBeforeShuffle(std::nullopt);
    setCurrentIndex(0);

    PlayOptions options;
    options.queueEntryID = seed.id;
    co_await play(song, options, intent);

    if (!radioStartIsCurrent(*this, context, generation, seed.id)) {
        radioInfo("Discarding stale radio playback request");
        co_return;
    }
    const RadioQueueFetchOutcome outcome = co_await fetchAndApplyRadioQueue(song.videoId, seed.id, generation);
    if ((outcome == RadioQueueFetchOutcome::applied || outcome == RadioQueueFetchOutcome::unavailable) 
        && radioStartIsCurrent(*this, context, generation, seed.id))
        saveQueueForPersistence(std::nullopt, true);
}

Task<RadioQueueFetchOutcome> PlayerService::fetchAndApplyRadioQueue(QString videoId, std::optional<QUuid> seedEntryID,
                                                                    qint64 queueGeneration)
{
    if (queueLoadGeneration != queueGeneration)
        co_return RadioQueueFetchOutcome::superseded;
    if (!m_ytMusicClient) {
        radioMissingClient();
        co_return RadioQueueFetchOutcome::unavailable;
    }
    const qint64 context = playbackContextGeneration();
    const qint64 navigation = playbackNavigationGeneration();
    const qint64 mutation = queueMutationGeneration();

    std::optional<QList<Song>> songs;
    QString failure;
    try {
        songs = co_await m_ytMusicClient->getRadioQueue(videoId);
    } catch (const Error &error) {
        failure = error.userMessage();
    }

    const bool overtaken = isCancelled() || playbackContextGeneration() != context
                           || playbackNavigationGeneration() != navigation;
    if (!songs) {
        if (overtaken)
            co_return RadioQueueFetchOutcome::superseded;
        if (queueLoadGeneration == queueGeneration) {
            radioError("Failed to fetch radio queue: %s", failure);
            co_return RadioQueueFetchOutcome::unavailable;
        }
        co_return queueMutationGeneration() != mutation ? RadioQueueFetchOutcome::queueMutated
                                                        : RadioQueueFetchOutcome::superseded;
    }
    if (overtaken) {
        radioInfo("Discarding stale or cancelled radio queue");
        co_return RadioQueueFetchOutcome::superseded;
    }
    if (queueLoadGeneration != queueGeneration) {
        if (queueMutationGeneration() == mutation) {
            radioInfo("Discarding stale radio queue after queue replacement");
            co_return RadioQueueFetchOutcome::superseded;
        }
        radioInfo("Discarding radio queue after a local queue replacement");
        co_return RadioQueueFetchOutcome::queueMutated;
    }
    if (!seedEntryID && queueMutationGeneration() != mutation) {
        radioInfo("Using queue entries added while detached radio navigation was pending");
        co_return RadioQueueFetchOutcome::queueMutated;
    }
    if (songs->isEmpty()) {
        radioInfo("No radio songs returned");
        co_return RadioQueueFetchOutcome::unavailable;
    }
    if (!currentTrack() || currentTrack()->videoId != videoId) {
        radioInfo("Track changed, discarding radio queue");
        co_return RadioQueueFetchOutcome::superseded;
    }

    QueueEntry seed;
    QList<QueueEntry> base;
    if (!seedEntryID) {
        if (queueEntryIDOwningCurrentPlayback() || activePlaybackQueueEntryID()) {
            radioInfo("Logical seed changed, discarding detached radio queue");
            co_return RadioQueueFetchOutcome::superseded;
        }
        // The old queue does not own the playback and is not kept.
        seed = QueueEntry::make(*currentTrack());
        base = {seed};
    } else {
        const std::optional<int> seedIndex = queueIndexOfEntry(*seedEntryID);
        if (queueEntryIDOwningCurrentPlayback() != seedEntryID || !seedIndex
            || m_queueStorage.at(*seedIndex).song.videoId != videoId) {
            radioInfo("Logical seed changed, discarding radio queue");
            co_return RadioQueueFetchOutcome::superseded;
        }
        seed = m_queueStorage.at(*seedIndex);
        base = m_queueStorage;
    }

    QSet<QString> present;
    present.reserve(base.size());
    for (const QueueEntry &entry : base)
        present.insert(entry.song.videoId);
    QList<QueueEntry> added;
    for (const Song &candidate : *songs) {
        if (candidate.videoId != videoId && !present.contains(candidate.videoId))
            added.append(QueueEntry::make(candidate));
    }
    if (added.isEmpty())
        co_return RadioQueueFetchOutcome::unavailable;

    clearForwardSkipNavigationStack();
    recordQueueStateForUndo(makeQueueStateSnapshot());
    setActivePlaybackQueueEntryID(seed.id);

    if (shuffleMode() == ShuffleMode::off) {
        setQueue(base + added);
        setQueueOrderBeforeShuffle(std::nullopt);
    } else {
        // The order the queue would have without shuffle: the stored order
        // of the base rows, the base rows it lacks, then the radio.
        QSet<QUuid> baseIds;
        baseIds.reserve(base.size());
        for (const QueueEntry &entry : base)
            baseIds.insert(entry.id);
        QList<QueueEntry> unshuffled;
        unshuffled.reserve(base.size() + added.size());
        QSet<QUuid> taken;
        if (queueOrderBeforeShuffle()) {
            for (const QueueEntry &entry : *queueOrderBeforeShuffle()) {
                if (baseIds.contains(entry.id)) {
                    unshuffled.append(entry);
                    taken.insert(entry.id);
                }
            }
        }
        for (const QueueEntry &entry : base) {
            if (!taken.contains(entry.id))
                unshuffled.append(entry);
        }
        unshuffled += added;
        int pivot = 0;
        for (qsizetype i = 0; i < unshuffled.size(); ++i) {
            if (unshuffled.at(i).id == seed.id) {
                pivot = int(i);
                break;
            }
        }
        materializeShuffleQueue(unshuffled, pivot, false, true);
    }
    if (const std::optional<int> index = queueIndexOfEntry(seed.id))
        setCurrentIndex(*index);
    radioMerged(added.size());
    saveQueueForPersistence(std::nullopt, true);
    co_return RadioQueueFetchOutcome::applied;
}

} // namespace tamro
