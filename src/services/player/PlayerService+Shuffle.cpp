#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <QRandomGenerator>

namespace tamro {

void PlayerService::materializeShuffleQueue(const QList<QueueEntry> &entries, int startingAt, bool recordUndo,
                                            bool storesOriginalOrder)
{
    if (entries.size() < 2) {
        setQueue(entries);
        setCurrentIndex(0);
        return;
    }
    clearForwardSkipNavigationStack();
    if (recordUndo)
        recordQueueStateForUndo(makeQueueStateSnapshot());
    if (storesOriginalOrder)
        setQueueOrderBeforeShuffle(entries);
    QList<QueueEntry> shuffled = entries;
    const int pivot = std::min(int(shuffled.size()) - 1, std::max(startingAt, 0));
    shuffled.move(pivot, 0);
    // Fisher-Yates over everything after the pivot.
    const auto random = shuffleRandom ? shuffleRandom
                                      : [](quint32 bound) { return QRandomGenerator::global()->bounded(bound); };
    for (qsizetype i = shuffled.size() - 1; i > 1; --i) {
        const qsizetype j = 1 + qsizetype(random(quint32(i)));
        shuffled.swapItemsAt(i, j);
    }
    setQueue(shuffled);
    setCurrentIndex(0);
    qCInfo(lcPlayer, "Queue shuffled");
    saveQueueForPersistence(std::nullopt, true);
}

void PlayerService::stripSuggestedEntries()
{
    const std::optional<QUuid> current = currentQueueEntryID();
    QList<QueueEntry> kept;
    int newIndex = currentIndex();
    for (const QueueEntry &entry : m_queueStorage) {
        if (entry.source == QueueEntry::Source::suggested && entry.id != current)
            continue;
        if (current && entry.id == *current)
            newIndex = int(kept.size());
        kept.append(entry);
    }
    if (kept.size() == m_queueStorage.size())
        return;
    setQueue(kept);
    setCurrentIndex(current ? newIndex : std::min(newIndex, std::max(int(kept.size()) - 1, 0)));
}

void PlayerService::cancelSmartShuffleFill()
{
    if (smartShuffleFillTask.isValid())
        smartShuffleFillTask.cancel();
    smartShuffleFillTask = {};
}

void PlayerService::restoreQueueOrderBeforeShuffle(bool)
{
    qCDebug(lcPlayer, "restoreQueueOrderBeforeShuffle() is not built yet");
}

} // namespace tamro
