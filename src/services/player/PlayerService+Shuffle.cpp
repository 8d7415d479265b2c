#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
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
    // The order is shuffled as row numbers, then each row is copied once:
    // swapping whole entries moves every song three times, scattered.
    std::vector<int> order(size_t(entries.size()));
    std::iota(order.begin(), order.end(), 0);
    const int pivot = std::min(int(entries.size()) - 1, std::max(startingAt, 0));
    std::rotate(order.begin(), order.begin() + pivot, order.begin() + pivot + 1);
    // Fisher-Yates over everything after the pivot.
    const auto random = shuffleRandom ? shuffleRandom
                                      : [](quint32 bound) { return QRandomGenerator::global()->bounded(bound); };
    for (qsizetype i = qsizetype(order.size()) - 1; i > 1; --i) {
        const qsizetype j = 1 + qsizetype(random(quint32(i)));
        std::swap(order[size_t(i)], order[size_t(j)]);
    }
    QList<QueueEntry> shuffled;
    shuffled.reserve(entries.size());
    // Rows come in random order: each copy would otherwise wait on its own
    // cache miss once the queue outgrows the cache.
    constexpr size_t kPrefetchAhead = 8;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + kPrefetchAhead < order.size())
            entries.at(order[i + kPrefetchAhead]).song.prefetch();
        shuffled.append(entries.at(order[i]));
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

    // Each id looked up once; membership and placement are kept per row (the
    // row an id maps to). With unique ids the queue's own index answers;
    // repeated ones map to their last row, through a table of their own.
    const qsizetype count = current.size();
    const bool uniqueIds = !queueEntryIndex().hasRepeatedIds();
    QHash<QUuid, int> lastRowOf;
    if (!uniqueIds) {
        lastRowOf.reserve(count);
        for (qsizetype row = 0; row < count; ++row)
            lastRowOf.insert(current.at(row).id, int(row));
    }
    const auto rowOf = [&](const QUuid &id) -> int {
        if (uniqueIds)
            return queueIndexOfEntry(id).value_or(-1);
        return lastRowOf.value(id, -1);
    };
    std::vector<int> idRow(size_t(count), 0);
    for (qsizetype row = 0; row < count; ++row)
        idRow[size_t(row)] = uniqueIds ? int(row) : lastRowOf.value(current.at(row).id);
    // The current row of each saved entry, -1 when it is gone.
    std::vector<int> savedAt;
    savedAt.reserve(size_t(saved.size()));
    std::vector<char> savedRow(size_t(count), 0);
    for (const QueueEntry &entry : saved) {
        const int row = rowOf(entry.id);
        savedAt.push_back(row);
        if (row >= 0)
            savedRow[size_t(row)] = 1;
    }

    QList<QueueEntry> restored;
    restored.reserve(count);
    std::vector<char> placedRow(size_t(count), 0);
    int currentRow = -1;
    if (currentID)
        currentRow = rowOf(*currentID);
    // Where the current row lands, so the new queue needs no id lookup.
    std::optional<int> restoredCurrent;
    const auto place = [&](int row) {
        if (row < 0 || placedRow[size_t(row)])
            return;
        if (row == currentRow)
            restoredCurrent = int(restored.size());
        // The row in the form it has now.
        restored.append(current.at(row));
        placedRow[size_t(row)] = 1;
    };

    const bool currentAddedLater = currentRow >= 0 && !savedRow[size_t(currentRow)];
    if (currentAddedLater) {
        // Saved rows that stood before the current row stay before it.
        std::vector<char> beforeRow(size_t(count), 0);
        for (int row = 0; row < currentRow; ++row) {
            const int mapped = idRow[size_t(row)];
            if (savedRow[size_t(mapped)])
                beforeRow[size_t(mapped)] = 1;
        }
        for (const int row : savedAt) {
            if (row >= 0 && beforeRow[size_t(row)])
                place(row);
        }
        place(currentRow);
    }
    for (const int row : savedAt)
        place(row);
    for (qsizetype row = 0; row < count; ++row)
        place(idRow[size_t(row)]);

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
