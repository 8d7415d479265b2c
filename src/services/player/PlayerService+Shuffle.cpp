#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>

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

void PlayerService::shuffleQueue()
{
    // Supersedes older intents even when nothing is shuffled.
    beginMusicPlaybackIntent(std::nullopt, true);
    if (m_queueStorage.size() < 2)
        return;
    materializeShuffleQueue(m_queueStorage, currentIndex(), true, false);
}

void PlayerService::restoreQueueOrderBeforeShuffle(bool recordUndo)
{
    if (!queueOrderBeforeShuffle())
        return;
    const QList<QueueEntry> saved = *queueOrderBeforeShuffle();
    if (saved.isEmpty()) {
        setQueueOrderBeforeShuffle(std::nullopt);
        return;
    }
    const QList<QueueEntry> &current = m_queueStorage;
    const std::optional<QUuid> currentID = currentQueueEntryID();

    QHash<QUuid, int> rowOf;
    rowOf.reserve(current.size());
    for (qsizetype row = 0; row < current.size(); ++row)
        rowOf.insert(current.at(row).id, int(row));
    QSet<QUuid> savedIds;
    savedIds.reserve(saved.size());
    for (const QueueEntry &entry : saved)
        savedIds.insert(entry.id);

    QList<QueueEntry> restored;
    restored.reserve(current.size());
    QSet<QUuid> placed;
    placed.reserve(current.size());
    const auto place = [&](const QUuid &id) {
        const auto row = rowOf.constFind(id);
        if (row == rowOf.cend() || placed.contains(id))
            return;
        // The row in the form it has now.
        restored.append(current.at(*row));
        placed.insert(id);
    };

    const bool currentAddedLater = currentID && !savedIds.contains(*currentID) && rowOf.contains(*currentID);
    if (currentAddedLater) {
        // Saved rows that stood before the current row stay before it.
        QSet<QUuid> before;
        for (int row = 0; row < rowOf.value(*currentID); ++row) {
            if (savedIds.contains(current.at(row).id))
                before.insert(current.at(row).id);
        }
        for (const QueueEntry &entry : saved) {
            if (before.contains(entry.id))
                place(entry.id);
        }
        place(*currentID);
    }
    for (const QueueEntry &entry : saved)
        place(entry.id);
    for (const QueueEntry &entry : current)
        place(entry.id);

    if (restored.isEmpty()) {
        setQueueOrderBeforeShuffle(std::nullopt);
        return;
    }
    clearForwardSkipNavigationStack();
    if (recordUndo)
        recordQueueStateForUndo(makeQueueStateSnapshot());
    setQueue(restored);
    const std::optional<int> index = currentID ? queueIndexOfEntry(*currentID) : std::nullopt;
    setCurrentIndex(index ? *index : std::min(currentIndex(), int(m_queueStorage.size()) - 1));
    setQueueOrderBeforeShuffle(std::nullopt);
    qCInfo(lcPlayer, "Restored queue order before shuffle");
    saveQueueForPersistence(std::nullopt, true);
}

} // namespace tamro
