#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

qint64 PlayerService::beginPendingPlaybackSelectionRequest()
{
    setPendingPlaybackSelectionGeneration(pendingPlaybackSelectionGeneration() + 1);
    return pendingPlaybackSelectionGeneration();
}

std::optional<PlayerService::InstalledQueue> PlayerService::installQueue(const QList<Song> &songs, int startingAt,
                                                                         bool deferringSmartShuffleFill,
                                                                         MusicPlaybackIntent intent)
{
    if (!acceptsMusicPlaybackIntent(intent) || songs.isEmpty())
        return std::nullopt;

    InstalledQueue installed;
    installed.intent = intent;
    installed.playbackContextGeneration = beginPlaybackRequest();

    // Whatever mix was being continued is abandoned with the old queue.
    setActiveMixContinuationRequestID(std::nullopt);
    setIsFetchingMoreMixSongs(false);
    resumeMixContinuationFetchWaiters();

    cancelSmartShuffleFill();
    setSmartShuffleSeenSuggestionIds({});
    setSmartShuffleExhaustedSeeds({});

    if (deferringSmartShuffleFill) {
        installed.queueGeneration = beginQueueLoading();
        installed.loadGeneration = installed.queueGeneration;
    } else {
        ++queueLoadGeneration;
        setIsQueueLoading(false);
        installed.queueGeneration = queueLoadGeneration;
    }

    clearForwardSkipNavigationStack();
    recordQueueStateForUndo(makeQueueStateSnapshot());

    const int start = std::max(std::min(startingAt, int(songs.size()) - 1), 0);
    QList<QueueEntry> entries;
    entries.reserve(songs.size());
    for (const Song &song : songs)
        entries.append(QueueEntry::make(song));

    if (shuffleMode() != ShuffleMode::off && entries.size() >= 2) {
        materializeShuffleQueue(entries, start, false, true);
    } else {
        if (queueOrderBeforeShuffle())
            setQueueOrderBeforeShuffle(std::nullopt);
        setQueue(entries);
        setCurrentIndex(start);
    }
    setMixContinuationToken(std::nullopt);
    return installed;
}

Task<std::optional<qint64>> PlayerService::startInstalledQueue(InstalledQueue installed)
{
    if (!acceptsMusicPlaybackIntent(installed.intent))
        co_return installed.loadGeneration;

    if (isQueueIndex(currentIndex())) {
        const QueueEntry entry = m_queueStorage.at(currentIndex());
        PlayOptions options;
        options.queueEntryID = entry.id;
        co_await play(entry.song, options, installed.intent);
    }

    // Overtaken by a newer start, a clearing or a reset of queue work: the
    // load stands, the save and the fill belong to the newer state.
    if (playbackContextGeneration() != installed.playbackContextGeneration
        || queueLoadGeneration != installed.queueGeneration)
        co_return installed.loadGeneration;

    saveQueueForPersistence(std::nullopt, true);

    if (shuffleMode() == ShuffleMode::smart && !installed.loadGeneration) {
        co_await fillSmartShuffleWindow();
        co_return std::nullopt;
    }
    co_return installed.loadGeneration;
}

Task<std::optional<qint64>> PlayerService::playQueue(QList<Song> songs, int startingAt, bool deferringSmartShuffleFill)
{
    if (songs.isEmpty())
        co_return std::nullopt;
    const MusicPlaybackIntent intent = beginMusicPlaybackIntent(std::nullopt, false);
    const std::optional<InstalledQueue> installed =
        installQueue(songs, startingAt, deferringSmartShuffleFill, intent);
    if (!installed)
        co_return std::nullopt;
    co_return co_await startInstalledQueue(*installed);
}

Task<void> PlayerService::playFromQueue(int index)
{
    if (!isQueueIndex(index))
        co_return;
    const MusicPlaybackIntent intent = beginMusicPlaybackIntent(std::nullopt, false);
    co_await playFromQueue(index, intent);
}

Task<void> PlayerService::playFromQueue(int index, MusicPlaybackIntent intent)
{
    if (!acceptsMusicPlaybackIntent(intent) || !isQueueIndex(index))
        co_return;
    const qint64 generation = queueLoadGeneration;
    clearForwardSkipNavigationStack();
    setCurrentIndex(index);

    const QueueEntry entry = m_queueStorage.at(index);
    PlayOptions options;
    options.queueEntryID = entry.id;
    co_await play(entry.song, options, intent);

    if (queueLoadGeneration != generation)
        co_return;
    co_await fetchMoreMixSongsIfNeeded(generation);
    if (queueLoadGeneration != generation)
        co_return;
    co_await fillSmartShuffleWindow();
    if (queueLoadGeneration != generation)
        co_return;
    saveQueueForPersistence(std::nullopt, true);
}

Task<void> PlayerService::playFromQueue(QUuid entryID, MusicPlaybackIntent intent)
{
    if (!acceptsMusicPlaybackIntent(intent))
        co_return;
    const std::optional<int> index = queueIndexOfEntry(entryID);
    if (!index)
        co_return;
    co_await playFromQueue(*index, intent);
}

} // namespace tamro
