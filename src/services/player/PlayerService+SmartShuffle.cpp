#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

qint64 PlayerService::beginQueueLoading()
{
    ++queueLoadGeneration;
    setIsQueueLoading(true);
    return queueLoadGeneration;
}

Task<void> PlayerService::endQueueLoading(qint64 generation)
{
    // Only the period that is open now can be closed.
    if (queueLoadGeneration != generation || !isQueueLoading())
        co_return;
    setIsQueueLoading(false);
    stripSuggestedEntries();
    setSmartShuffleSeenSuggestionIds({});
    setSmartShuffleExhaustedSeeds({});
    if (shuffleMode() == ShuffleMode::off)
        saveQueueForPersistence(std::nullopt, true);
    else if (m_queueStorage.size() >= 2)
        materializeShuffleQueue(m_queueStorage, currentIndex(), false, false);
    co_await fillSmartShuffleWindow();
}

void PlayerService::appendOriginalTracks(const QList<Song> &songs)
{
    if (songs.isEmpty())
        return;
    QList<QueueEntry> added;
    added.reserve(songs.size());
    for (const Song &song : songs)
        added.append(QueueEntry::make(song));
    setQueue(m_queueStorage + added);
    // Undoing the shuffle later keeps the new pages at the end.
    if (queueOrderBeforeShuffle())
        setQueueOrderBeforeShuffle(*queueOrderBeforeShuffle() + added);
    if (!isQueueLoading())
        saveQueueForPersistence(std::nullopt, true);
}

} // namespace tamro
