#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <QHash>
#include <QRandomGenerator>

#include <vector>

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

    // One id table over the current rows; membership and placement are kept
    // per row (the row an id maps to), not in further id tables.
    QHash<QUuid, int> rowOf;
    rowOf.reserve(current.size());
    for (qsizetype row = 0; row < current.size(); ++row)
        rowOf.insert(current.at(row).id, int(row));
    std::vector<char> savedRow(size_t(current.size()), 0);
    for (const QueueEntry &entry : saved) {
        if (const auto row = rowOf.constFind(entry.id); row != rowOf.cend())
            savedRow[size_t(*row)] = 1;
    }

    QList<QueueEntry> restored;
    restored.reserve(current.size());
    std::vector<char> placedRow(size_t(current.size()), 0);
    const auto currentRow = currentID ? rowOf.constFind(*currentID) : rowOf.cend();
    // Where the current row lands, so the new queue needs no id lookup.
    std::optional<int> restoredCurrent;
    const auto place = [&](const QUuid &id) {
        const auto row = rowOf.constFind(id);
        if (row == rowOf.cend() || placedRow[size_t(*row)])
            return;
        if (row == currentRow)
            restoredCurrent = int(restored.size());
        // The row in the form it has now.
        restored.append(current.at(*row));
        placedRow[size_t(*row)] = 1;
    };

    const bool currentAddedLater = currentRow != rowOf.cend() && !savedRow[size_t(*currentRow)];
    if (currentAddedLater) {
        // Saved rows that stood before the current row stay before it.
        std::vector<char> beforeRow(size_t(current.size()), 0);
        for (int row = 0; row < *currentRow; ++row) {
            const int idRow = rowOf.value(current.at(row).id);
            if (savedRow[size_t(idRow)])
                beforeRow[size_t(idRow)] = 1;
        }
        for (const QueueEntry &entry : saved) {
            const auto row = rowOf.constFind(entry.id);
            if (row != rowOf.cend() && beforeRow[size_t(*row)])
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
    setCurrentIndex(restoredCurrent ? *restoredCurrent : std::min(currentIndex(), int(m_queueStorage.size()) - 1));
    setQueueOrderBeforeShuffle(std::nullopt);
    qCInfo(lcPlayer, "Restored queue order before shuffle");
    saveQueueForPersistence(std::nullopt, true);
}

} // namespace tamro
