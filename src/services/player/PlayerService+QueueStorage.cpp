/*
 * Holds the play queue as a list of entries and keeps everything derived from it in step. Writes
 * go through setQueue, which tells a change of rows from a change of song details, then updates
 * the model, the id index, the active and current entry ids, native-queue maintenance and metadata
 * enrichment. Lookups by entry id use an index dropped on row changes. The skip stack at the end
 * remembers row numbers, not entries.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerQueueModel.h"
#include "services/player/PlayerService.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace tamro {

namespace {

// Set only around the synchronous queue write of the native-queue maintenance.
thread_local bool t_isApplyingQueueMutation = false;

} // namespace

// Saves the earlier value rather than assuming false, so a nested scope does not clear the flag
// for the outer one when it ends.
PlayerService::ApplyingQueueMutationScope::ApplyingQueueMutationScope()
    : m_previous(std::exchange(t_isApplyingQueueMutation, true))
{
}

PlayerService::ApplyingQueueMutationScope::~ApplyingQueueMutationScope()
{
    t_isApplyingQueueMutation = m_previous;
}

bool PlayerService::isApplyingQueueMutation()
{
    return t_isApplyingQueueMutation;
}

QList<Song> PlayerService::queue() const
{
    QList<Song> songs;
    songs.reserve(m_queueStorage.size());
    for (const QueueEntry &entry : m_queueStorage)
        songs.append(entry.song);
    return songs;
}

// Same order as queue(), so position i in both lists is the same entry while no write comes
// between.
QList<QUuid> PlayerService::queueEntryIDs() const
{
    QList<QUuid> ids;
    ids.reserve(m_queueStorage.size());
    for (const QueueEntry &entry : m_queueStorage)
        ids.append(entry.id);
    return ids;
}

void PlayerService::setQueue(const QList<Song> &songs, const std::optional<QList<QUuid>> &entryIDs)
{
    QList<QueueEntry> entries;
    entries.reserve(songs.size());
    // Ids are matched by position. Three songs with four ids use the first three; three songs with
    // two ids get three fresh entries, so no row keeps its old identity.
    if (entryIDs && entryIDs->size() >= songs.size()) {
        for (qsizetype i = 0; i < songs.size(); ++i)
            entries.append(QueueEntry{entryIDs->at(i), songs.at(i), QueueEntry::Source::queued});
    } else {
        // A short id list is not used at all.
        for (const Song &song : songs)
            entries.append(QueueEntry::make(song));
    }
    setQueue(entries);
}

// The steps run in a fixed order: compare with the old storage, replace it, refresh the index and
// model, then repair the ids that point into it.
void PlayerService::setQueue(const QList<QueueEntry> &entries)
{
    // Cosmetic: same ids, videos and sources position by position. One pass
    // also finds the rows whose other song fields changed, for the views.
    bool structural = entries.size() != m_queueStorage.size();
    QList<int> changedRows;
    // Stops at the first structural difference. changedRows may then be incomplete, which does no
    // harm because only the cosmetic branch passes it on.
    for (qsizetype row = 0; !structural && row < entries.size(); ++row) {
        const QueueEntry &next = entries.at(row);
        const QueueEntry &stored = m_queueStorage.at(row);
        if (next != stored)
            structural = true;
        else if (!next.song.hasSameFields(stored.song))
            changedRows.append(int(row));
    }
    if (structural) {
        // Fetches that were waiting compare this number to learn that the rows changed under them.
        // Maintenance survives its own writes and those of enrichment; other row changes clear it.
        setQueueMutationGeneration(queueMutationGeneration() + 1);
        if (!isApplyingQueueMutation() && !isApplyingQueueEnrichmentResult)
            clearNativeQueueMaintenance();
    }

    // Copied before the storage is replaced, so the fallback at the end names the advance that was
    // pending at this point.
    const bool hadPendingAdvance = pendingNativeQueueAdvance().has_value();
    const qint64 pendingAdvanceGeneration = hadPendingAdvance ? pendingNativeQueueAdvance()->generation : 0;

    m_queueStorage = entries;
    if (structural) {
        // Index and model are renewed before the signal, so a directly connected slot already sees
        // the new rows.
        m_entryIndex.invalidate();
        m_queueModel->replaceStructural(m_queueStorage);
        Q_EMIT queueChanged();
    } else {
        // Ids and positions are unchanged here, so the index stays valid and queueChanged is not
        // sent.
        m_queueModel->replaceCosmetic(m_queueStorage, changedRows);
    }

    if (const std::optional<QUuid> active = activePlaybackQueueEntryID()) {
        if (!queueIndexOfEntry(*active))
            setActivePlaybackQueueEntryID(std::nullopt);
    }

    // The index is kept but its row may now hold another entry. Callers that move the playing row
    // set the index after this call.
    synchronizeCurrentQueueEntryID();

    if (isApplyingQueueMutation() && expectedQueueIndexAfterCurrentTrack())
        resumeNativeQueueMaintenanceWaiters(nativeQueueMaintenanceGeneration());

    // A write that changed nothing (a mode switch's) asks for no metadata again.
    const bool unchanged = !structural && changedRows.isEmpty();
    // Enrichment results are written through this method too; without the first test each result
    // would restart the service that produced it.
    if (!isApplyingQueueEnrichmentResult && !unchanged) {
        queueEnrichmentAttemptsByEntryID.clear();
        stopQueueEnrichmentService();
        scheduleQueueEnrichmentIfNeeded();
    }

    if (hadPendingAdvance && !isPendingNativeQueueAdvanceValid()) {
        const qint64 generation = pendingAdvanceGeneration;
        // Guarded rather than owning: the service may be gone when it starts.
        spawn([self = QPointer<PlayerService>(this), generation]() -> Task<void> {
            if (self)
                co_await self->fallbackInvalidatedNativeQueueAdvance(generation,
                                                                     QStringLiteral("queue adjacency changed"));
        });
    }
}

const QueueEntryIndex &PlayerService::queueEntryIndex() const
{
    if (!m_entryIndex.isBuilt())
        m_entryIndex.rebuild(m_queueStorage);
    return m_entryIndex;
}

std::optional<int> PlayerService::queueIndexOfEntry(const QUuid &id) const
{
    return m_entryIndex.lookup(m_queueStorage, id);
}

// Returns rows in ascending order; ids not in the queue are skipped.
QList<int> PlayerService::queueRowsOfEntries(const QSet<QUuid> &ids) const
{
    QList<int> rows;
    if (!queueEntryIndex().hasRepeatedIds()) {
        // One lookup per id rather than a set probe per row.
        rows.reserve(ids.size());
        for (const QUuid &id : ids) {
            if (const std::optional<int> row = m_entryIndex.lookup(m_queueStorage, id))
                rows.append(*row);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // A lookup gives one row per id, so repeated ids need the full scan: for rows A, B, A and the
    // id A it returns 0 and 2.
    for (qsizetype row = 0; row < m_queueStorage.size(); ++row) {
        if (ids.contains(m_queueStorage.at(row).id))
            rows.append(int(row));
    }
    return rows;
}

void PlayerService::synchronizeCurrentQueueEntryID()
{
    // An empty queue or an index outside it stores no id.
    const int index = currentIndex();
    if (index >= 0 && index < m_queueStorage.size())
        storeCurrentQueueEntryID(m_queueStorage.at(index).id);
    else
        storeCurrentQueueEntryID(std::nullopt);
}

QueuePlaybackContext PlayerService::queuePlaybackContext() const
{
    return QueuePlaybackContext{currentQueueEntryID(), currentIndex(), playbackContextGeneration(),
                                playbackNavigationGeneration()};
}

void PlayerService::pushForwardSkipStackIfLeavingIndex(int index)
{
    // Pushes the row being left, not the target: going from row 4 to row 7 stores 4, and staying
    // on row 4 stores nothing.
    if (index == currentIndex())
        return;
    m_forwardSkipIndexStack.append(currentIndex());
    Q_EMIT forwardSkipIndexStackChanged();
}

// Last in, first out. An empty stack gives no value, and the signal is sent even then.
std::optional<int> PlayerService::popForwardSkipIndex()
{
    std::optional<int> index;
    if (!m_forwardSkipIndexStack.isEmpty())
        index = m_forwardSkipIndexStack.takeLast();
    Q_EMIT forwardSkipIndexStackChanged();
    return index;
}

void PlayerService::clearForwardSkipNavigationStack()
{
    m_forwardSkipIndexStack.clear();
    Q_EMIT forwardSkipIndexStackChanged();
}

} // namespace tamro
