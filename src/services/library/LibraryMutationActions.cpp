/*
 * Runs library writes behind a fence that closes while the account changes. A write notes the
 * boundary generation, is spawned as a task, registered in a map and awaited by its caller; the
 * spawned body tests the generation again before it runs the operation. Beginning a boundary
 * collects the registered tasks, raises the generation, cancels them and starts a drain that waits
 * for them to end. Playlist and album writes also pass a queue that runs the writes of one key in
 * order. The fence opens again when the depth is 0 and the drain has been cleared.
 */
#include "services/library/LibraryMutationActions.h"

#include "async/DiagnosticsLogger.h"
#include "async/ForwardingAwait.h"
#include "models/YTMusicClientProtocol.h"
#include "models/library/LibraryContentIdentity.h"
#include "services/api/APICache.h"
#include "services/api/YTMusicError.h"
#include "services/library/LibraryViewModel.h"

#include <QAbstractNetworkCache>
#include <QSet>

namespace tamro {

// Has to agree with the defaulted operator==: the presence of an owner goes into the hash, and the
// owner itself when there is one.
size_t qHash(const LibraryMutationActions::PlaylistDeletionKey &key, size_t seed)
{
    seed = qHashMulti(seed, key.playlistId, key.owner.has_value());
    if (key.owner)
        seed = qHash(*key.owner, seed);
    return seed;
}

LibraryMutationActions::LibraryMutationActions(LibraryMutationBroadcaster &broadcaster, APICache &cache, Clock &clock,
                                               QObject *parent)
    : QObject(parent)
    , m_broadcaster(broadcaster)
    , m_cache(cache)
    , m_clock(clock)
{
}

LibraryMutationActions::~LibraryMutationActions() = default;

LibraryMutationActions &LibraryMutationActions::shared()
{
    // Allocated once and not deleted, so no destructor runs for it during static teardown.
    static LibraryMutationActions *instance =
        new LibraryMutationActions(LibraryMutationBroadcaster::shared(), APICache::shared(), Clock::system());
    return *instance;
}

void LibraryMutationActions::setNetworkCache(QAbstractNetworkCache *cache)
{
    m_networkCache = cache;
}

// ---- Fence ------------------------------------------------------------------

bool LibraryMutationActions::isAccountBoundaryCurrent(std::uint64_t generation) const
{
    // A write that noted generation 4 fails here once an invalidation has made it 5, even when the
    // depth is back at 0 and the drain is gone.
    return m_accountBoundaryDepth == 0 && !m_accountBoundaryDrainTask && m_accountBoundaryGeneration == generation;
}

void LibraryMutationActions::beginAccountBoundary()
{
    // Raised before anything is cancelled, so a task that resumes during the steps below finds the
    // fence closed.
    ++m_accountBoundaryDepth;

    // Collected before invalidateAllPendingMutations() empties the maps; afterwards there would be
    // no handles left to wait for.
    QList<TaskHandle<void>> writes;
    m_playlistMutations.pending.forEach([&](const QUuid &, const PendingMutation &m) { writes.append(m.task); });
    m_albumMutations.pending.forEach([&](const QUuid &, const PendingMutation &m) { writes.append(m.task); });
    m_pendingPlaylistDeletions.forEach(
        [&](const PlaylistDeletionKey &, const PendingPlaylistDeletion &d) { writes.append(d.task); });
    m_pendingAccountBoundaryMutations.forEach([&](const QUuid &, const TaskHandle<void> &t) { writes.append(t); });
    QList<TaskHandle<void>> reconciliations;
    m_artistReconciliationTasks.forEach([&](const QString &, const TaskHandle<void> &t) { reconciliations.append(t); });

    invalidateAllPendingMutations();

    // A running drain already keeps new writes out, so it is not replaced; with nothing pending
    // none is needed.
    if (m_accountBoundaryDrainTask || (writes.isEmpty() && reconciliations.isEmpty()))
        return;
    const TaskHandle<void> drainTask = spawn(drain(std::move(writes), std::move(reconciliations)));
    m_accountBoundaryDrainTask = drainTask;
    // Clears the member even if nobody calls awaitAccountBoundaryDrain(); while it is set the
    // fence stays closed.
    spawn(clearDrainWhenDone(drainTask));
}

void LibraryMutationActions::endAccountBoundary()
{
    if (m_accountBoundaryDepth <= 0) {
        // Going below zero would refuse every library write for the rest of
        // the run; an unmatched end is the caller's fault, so keep 0.
        qCCritical(lcAPI, "Account boundary ended without a matching begin; depth stays 0");
        m_accountBoundaryDepth = 0;
        return;
    }
    // Boundaries nest: after two begins, the first end leaves 1 and the fence stays closed.
    --m_accountBoundaryDepth;
}

Task<void> LibraryMutationActions::drain(QList<TaskHandle<void>> writes, QList<TaskHandle<void>> reconciliations)
{
    // Exceptions are swallowed per task, so one failed write does not end the wait for the rest.
    for (const TaskHandle<void> &task : std::as_const(writes)) {
        try {
            co_await task;
        } catch (...) {
        }
    }
    for (const TaskHandle<void> &task : std::as_const(reconciliations)) {
        try {
            co_await task;
        } catch (...) {
        }
    }
}

Task<void> LibraryMutationActions::clearDrainWhenDone(TaskHandle<void> drainTask)
{
    const TaskHandle<void> awaited = drainTask;
    try {
        co_await awaited;
    } catch (...) {
    }
    // Compared with the awaited handle, so a newer drain installed in the meantime stays in place.
    if (m_accountBoundaryDrainTask && *m_accountBoundaryDrainTask == awaited)
        m_accountBoundaryDrainTask.reset();
}

Task<void> LibraryMutationActions::awaitAccountBoundaryDrain()
{
    // Loops because another boundary may have installed a new drain during the wait.
    while (m_accountBoundaryDrainTask) {
        const TaskHandle<void> drainTask = *m_accountBoundaryDrainTask;
        try {
            co_await drainTask;
        } catch (...) {
        }
        // This coroutine may resume before clearDrainWhenDone(), so it clears the member itself;
        // whichever comes second finds nothing of its own to reset.
        if (m_accountBoundaryDrainTask && *m_accountBoundaryDrainTask == drainTask)
            m_accountBoundaryDrainTask.reset();
    }
}

void LibraryMutationActions::invalidateAllPendingMutations()
{
    // Raised before the cancels, so a task that gets past its cancellation still fails the fence
    // test with its old number.
    ++m_accountBoundaryGeneration;
    cancelAllPendingPlaylistMutations();
    cancelAllPendingAlbumMutations();
    cancelAllPendingPlaylistDeletions();
    cancelAllArtistReconciliationTasks();
    cancelAllPendingAccountBoundaryMutations();
}

Task<void> LibraryMutationActions::trackedBody(std::uint64_t generation, Operation operation)
{
    const Operation run = operation;
    // Tested again inside the spawned task: a boundary that began after the spawn stops the
    // operation before it starts.
    checkCancellation();
    if (!isAccountBoundaryCurrent(generation))
        throw CancellationError();
    Task<void> task = run();
    co_await task;
}

Task<void> LibraryMutationActions::runTrackedAccountBoundaryMutation(Operation operation)
{
    const Operation run = operation;
    const std::uint64_t generation = m_accountBoundaryGeneration;
    checkCancellation();
    if (!isAccountBoundaryCurrent(generation))
        throw CancellationError();
    const QUuid id = QUuid::createUuid();
    const TaskHandle<void> task = spawn(trackedBody(generation, run));
    m_pendingAccountBoundaryMutations.insert(id, task);
    // Kept until the entry has been removed, so the map is cleaned up on success, failure and
    // cancellation alike.
    std::exception_ptr failure;
    try {
        Task<void> waiting = awaitForwardingCancellation(task);
        co_await waiting;
    } catch (...) {
        failure = std::current_exception();
    }
    m_pendingAccountBoundaryMutations.remove(id);
    if (failure)
        std::rethrow_exception(failure);
}

void LibraryMutationActions::cancelAllPendingAccountBoundaryMutations()
{
    // Emptied before the first cancel, so code that runs in response to a cancel would not find
    // the old entries.
    const InsertionOrderedMap<QUuid, TaskHandle<void>> taken = std::exchange(m_pendingAccountBoundaryMutations, {});
    taken.forEach([](const QUuid &, const TaskHandle<void> &task) { task.cancel(); });
}

void LibraryMutationActions::cancelAllPendingPlaylistDeletions()
{
    const auto taken = std::exchange(m_pendingPlaylistDeletions, {});
    taken.forEach([](const PlaylistDeletionKey &, const PendingPlaylistDeletion &d) { d.task.cancel(); });
}

void LibraryMutationActions::cancelAll(MutationQueue &queue)
{
    // Pending entries are asked too, because an owner that was never counted has no entry in
    // generations; its write holds the default 0 and goes stale when the counter becomes 1. Owner
    // 0 stands for writes without a view model.
    QList<Owner> owners = queue.generations.keys();
    queue.pending.forEach([&](const QUuid &, const PendingMutation &m) { owners.append(m.owner); });
    owners.append(0);
    QSet<Owner> distinct(owners.begin(), owners.end());
    for (Owner owner : std::as_const(distinct))
        queue.generations[owner] = queue.generations.value(owner, 0) + 1; // wraps at 2^64
    QList<TaskHandle<void>> tasks;
    queue.pending.forEach([&](const QUuid &, const PendingMutation &m) { tasks.append(m.task); });
    queue.pending.clear();
    queue.latest.clear();
    for (const TaskHandle<void> &task : std::as_const(tasks))
        task.cancel();
}

void LibraryMutationActions::cancelAllPendingPlaylistMutations()
{
    cancelAll(m_playlistMutations);
}

void LibraryMutationActions::cancelAllPendingAlbumMutations()
{
    cancelAll(m_albumMutations);
}

void LibraryMutationActions::cancelAllArtistReconciliationTasks()
{
    const auto taken = std::exchange(m_artistReconciliationTasks, {});
    // Cleared with the task map, as an id left here would name a task that is no longer listed.
    m_latestArtistReconciliationIDs.clear();
    taken.forEach([](const QString &, const TaskHandle<void> &task) { task.cancel(); });
}

void LibraryMutationActions::invalidateResponseCaches()
{
    m_cache.invalidate(QStringLiteral("browse:"));
    m_cache.invalidate(QStringLiteral("playlist/get_add_to_playlist:"));
    if (m_networkCache)
        m_networkCache->clear();
    // Emitted last, so a listener that fetches again at once does so after the clearing.
    emit responseCachesInvalidated();
}

// ---- Per-key queue ----------------------------------------------------------

void LibraryMutationActions::checkMutationIsCurrent(const MutationQueue &queue, std::uint64_t generation,
                                                    Owner owner) const
{
    checkCancellation();
    // A missing entry counts as 0, the same default that enqueueMutation() puts into the context.
    if (queue.generations.value(owner, 0) != generation)
        throw CancellationError();
}

bool LibraryMutationActions::isMutationCurrent(const MutationQueue &queue, const MutationContext &context) const
{
    return !isCancelled() && queue.generations.value(context.owner, 0) == context.generation;
}

Task<void> LibraryMutationActions::runQueued(MutationQueue &queue, TaskHandle<void> previous,
                                             std::uint64_t boundaryGeneration, MutationContext context,
                                             QueuedOperation operation)
{
    const QueuedOperation run = operation;
    // The outcome of the earlier write is ignored: a failed add does not keep a later remove of
    // the same key from running.
    if (previous.isValid()) {
        try {
            co_await previous;
        } catch (...) {
        }
    }
    // Tested after the wait, since the account or the owner's generation may have changed while
    // the earlier write ran.
    checkCancellation();
    if (!isAccountBoundaryCurrent(boundaryGeneration))
        throw CancellationError();
    checkMutationIsCurrent(queue, context.generation, context.owner);
    Task<void> task = run(context);
    co_await task;
}

Task<void> LibraryMutationActions::enqueueMutation(MutationQueue &queue, QString key, LibraryViewModel *libraryViewModel,
                                                   QueuedOperation operation)
{
    const QueuedOperation run = operation;
    const QString queueKey = key;
    const std::uint64_t boundaryGeneration = m_accountBoundaryGeneration;
    checkCancellation();
    if (!isAccountBoundaryCurrent(boundaryGeneration))
        throw CancellationError();

    // Waiting for the newest write of the key is enough. It waits for its own predecessor, so A, B
    // and C run in that order.
    TaskHandle<void> previous;
    if (auto latest = queue.latest.constFind(queueKey); latest != queue.latest.constEnd()) {
        if (const PendingMutation *pending = queue.pending.find(*latest))
            previous = pending->task;
    }
    const QUuid id = QUuid::createUuid();
    // The address is used as a number to compare and hash, not dereferenced, so it may outlast the
    // view model.
    const Owner owner = reinterpret_cast<Owner>(libraryViewModel);
    // The generation is taken when the write is queued, so a cancelAll() during the wait makes it
    // stale.
    const MutationContext context{owner, queue.generations.value(owner, 0)};
    const TaskHandle<void> task = spawn(runQueued(queue, previous, boundaryGeneration, context, run));
    queue.pending.insert(id, PendingMutation{owner, task});
    queue.latest.insert(queueKey, id);

    std::exception_ptr failure;
    try {
        Task<void> waiting = awaitForwardingCancellation(task);
        co_await waiting;
    } catch (...) {
        failure = std::current_exception();
    }
    queue.pending.remove(id);
    // A later write of the key may have taken this place. Removing its id would make
    // isPlaylistMutationPending() answer false while that write still runs.
    if (queue.latest.value(queueKey) == id)
        queue.latest.remove(queueKey);
    if (failure)
        std::rethrow_exception(failure);
}

bool LibraryMutationActions::isPlaylistMutationPending(const QString &playlistId) const
{
    return m_playlistMutations.latest.contains(LibraryContentIdentity::playlistKey(playlistId));
}

} // namespace tamro
