#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerQueueModel.h"
#include "services/player/PlayerService.h"

#include <QPointer>

namespace tamro {

namespace {

// Set only around the synchronous queue write of the native-queue maintenance.
thread_local bool t_isApplyingQueueMutation = false;

} // namespace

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

void PlayerService::setQueue(const QList<QueueEntry> &entries)
{
    // Cosmetic: same ids, videos and sources position by position.
    const bool structural = entries != m_queueStorage;
    if (structural) {
        setQueueMutationGeneration(queueMutationGeneration() + 1);
        if (!isApplyingQueueMutation() && !isApplyingQueueEnrichmentResult)
            clearNativeQueueMaintenance();
    }

    const std::optional<qint64> pendingAdvanceGeneration =
        pendingNativeQueueAdvance() ? std::optional<qint64>(pendingNativeQueueAdvance()->generation) : std::nullopt;

    m_queueStorage = entries;
    m_queueModel->replace(m_queueStorage, structural);
    if (structural)
        Q_EMIT queueChanged();

    if (const std::optional<QUuid> active = activePlaybackQueueEntryID()) {
        const bool kept = std::any_of(m_queueStorage.cbegin(), m_queueStorage.cend(),
                                      [&](const QueueEntry &entry) { return entry.id == *active; });
        if (!kept)
            setActivePlaybackQueueEntryID(std::nullopt);
    }

    synchronizeCurrentQueueEntryID();

    if (isApplyingQueueMutation() && expectedQueueIndexAfterCurrentTrack())
        resumeNativeQueueMaintenanceWaiters(nativeQueueMaintenanceGeneration());

    if (!isApplyingQueueEnrichmentResult) {
        queueEnrichmentAttemptsByEntryID.clear();
        stopQueueEnrichmentService();
        scheduleQueueEnrichmentIfNeeded();
    }

    if (pendingAdvanceGeneration && !isPendingNativeQueueAdvanceValid()) {
        const qint64 generation = *pendingAdvanceGeneration;
        // Guarded rather than owning: the service may be gone when it starts.
        spawn([self = QPointer<PlayerService>(this), generation]() -> Task<void> {
            if (self)
                co_await self->fallbackInvalidatedNativeQueueAdvance(generation,
                                                                     QStringLiteral("queue adjacency changed"));
        });
    }
}

void PlayerService::synchronizeCurrentQueueEntryID()
{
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
    if (index == currentIndex())
        return;
    m_forwardSkipIndexStack.append(currentIndex());
    Q_EMIT forwardSkipIndexStackChanged();
}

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
