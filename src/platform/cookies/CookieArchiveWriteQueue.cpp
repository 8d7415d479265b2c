/*
 * Runs archive and policy operations as jobs of one queue, and carries a sign-in through begin,
 * finalize or rollback. Public methods mostly enqueue a job and await it, while the do... methods
 * hold the logic and run inside that job. Two numbers guard the work: the queue's own generation
 * makes older saves stale, and the policy generation reveals an invalidation made outside the
 * queue. A transaction is active from its beginning until it is finalized, abandoned or claimed
 * for rollback, and its id must match before a step may change its state.
 */
#include "platform/cookies/CookieArchiveWriteQueue.h"

#include "platform/cookies/CookieArchiveRestorePolicy.h"
#include "platform/cookies/KeychainCookieStorage.h"
#include "platform/cookies/LegacyCookieMigration.h"

#include <QDebug>

namespace tamro {

CookieArchiveStorage CookieArchiveStorage::live(KeychainCookieStorage &archive, CookieArchiveRestorePolicy &policy,
                                                LegacyCookieMigration &legacy)
{
    // The lambdas hold references, so the archive, the policy and the legacy migration must
    // outlive the storage and every copy of its functions.
    CookieArchiveStorage storage;
    storage.save = [&archive](QByteArray data, int count) { return archive.saveArchiveData(std::move(data), count); };
    storage.loadResult = [&archive] { return archive.loadArchiveResult(); };
    storage.remove = [&archive] { return archive.deleteCookies(); };
    storage.restoreDecision = [&policy] { return policy.restoreDecision(); };
    storage.setRestoreAllowed = [&policy](bool allowed) { return policy.setRestoreAllowed(allowed); };
    storage.exportsDebugArchive = true;
    storage.deleteDebugArchive = [&legacy] { return legacy.deleteLegacyFileIfPresent(); };
    return storage;
}

CookieBackupCommitFence::CookieBackupCommitFence(std::function<Task<bool>()> disableRestore)
    : m_disableRestore(std::move(disableRestore))
{
}

Task<bool> CookieBackupCommitFence::revoke()
{
    // doFinalize() holds this same lock while it writes "allowed". A revocation therefore either
    // sets the flag before finalizing looks at it, or waits and writes its denial afterwards, so
    // the denial comes last in both cases.
    auto guard = co_await m_lock.lock();
    m_isRevoked = true;
    co_return co_await m_disableRestore();
}

QDebug operator<<(QDebug debug, const CookieBackupTransaction &)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "<redacted cookie backup transaction>";
    return debug;
}

CookieArchiveWriteQueue::CookieArchiveWriteQueue(CookieArchiveStorage storage,
                                                 CookieArchiveRestoreGenerationState &policyState)
    : m_storage(std::move(storage))
    , m_policyState(policyState)
{
}

template<class T>
Task<T> CookieArchiveWriteQueue::awaitJob(TaskHandle<T> handle)
{
    co_return co_await handle;
}

Task<quint64> CookieArchiveWriteQueue::policyGeneration()
{
    // Takes the policy lock, so code that already holds it must read m_policyState.generation
    // directly, as doFinalize() does in its locked block.
    auto guard = co_await m_policyState.lock.lock();
    co_return m_policyState.generation;
}

// --- Plain reads and the generation --------------------------------------

Task<quint64> CookieArchiveWriteQueue::reserveGeneration()
{
    // Reserving as a job gives the number a place in line with the saves. If a save carrying 7 is
    // still waiting when 8 is reserved ahead of it, that save ends as stale.
    return awaitJob(m_queue.enqueue([this]() -> Task<quint64> { co_return m_generationTracker.reserve(); }));
}

Task<CookieArchiveRestoreDecision> CookieArchiveWriteQueue::restoreDecision()
{
    return awaitJob(m_queue.enqueue([this] { return m_storage.restoreDecision(); }));
}

Task<bool> CookieArchiveWriteQueue::isRestoreAllowed()
{
    const auto decision = co_await restoreDecision();
    co_return decision == CookieArchiveRestoreDecision::allowed;
}

Task<std::optional<QByteArray>> CookieArchiveWriteQueue::persistedArchiveData()
{
    const CookieArchiveLoadResult result = co_await loadArchiveResult();
    // A missing archive and a failed read both give no value; loadArchiveResult() keeps them
    // apart.
    if (!result.isData())
        co_return std::nullopt;
    co_return result.bytes;
}

Task<CookieArchiveLoadResult> CookieArchiveWriteQueue::loadArchiveResult()
{
    return awaitJob(m_queue.enqueue([this] { return m_storage.loadResult(); }));
}

Task<bool> CookieArchiveWriteQueue::consumeLoginTransactionSetupCleanupRequirement()
{
    return awaitJob(m_queue.enqueue([this]() -> Task<bool> {
        // Reading also clears the flag, so one failed setup is reported to one caller and a second
        // call gives false.
        co_return std::exchange(m_loginTransactionSetupRequiresCleanup, false);
    }));
}

Task<bool> CookieArchiveWriteQueue::isActiveLoginTransaction(CookieBackupTransaction transaction)
{
    return awaitJob(m_queue.enqueue([this, id = transaction.id]() -> Task<bool> {
        co_return m_activeTransactionID == id;
    }));
}

Task<CookieBackupTransactionOwnership> CookieArchiveWriteQueue::loginTransactionOwnership(
    CookieBackupTransaction transaction)
{
    return awaitJob(m_queue.enqueue([this, id = transaction.id]() -> Task<CookieBackupTransactionOwnership> {
        if (m_activeTransactionID == id)
            co_return CookieBackupTransactionOwnership::active;
        if (m_rollingBackTransactionID == id)
            co_return CookieBackupTransactionOwnership::rollingBack;
        co_return CookieBackupTransactionOwnership::notOwned;
    }));
}

// --- Archive writes --------------------------------------------------------

Task<CookieArchiveSaveResult> CookieArchiveWriteQueue::save(QByteArray archiveData, int cookieCount,
                                                            quint64 generation)
{
    return awaitJob(m_queue.enqueue([this, archiveData = std::move(archiveData), cookieCount, generation] {
        return doSave(archiveData, cookieCount, generation);
    }));
}

Task<CookieArchiveSaveResult> CookieArchiveWriteQueue::doSave(QByteArray data, int cookieCount, quint64 generation)
{
    // No check for an open transaction: beginning one reserves a generation,
    // which already makes older pending writes stale.
    if (generation != m_generationTracker.latestReservedGeneration)
        co_return CookieArchiveSaveResult::stale;
    if (co_await m_storage.save(data, cookieCount))
        co_return CookieArchiveSaveResult::saved;
    // A false from save() does not prove that the bytes are missing, so the store is read back.
    // Identical bytes count as alreadyPersisted; different bytes, no archive or a failed read
    // count as failed.
    const CookieArchiveLoadResult stored = co_await m_storage.loadResult();
    if (stored.isData() && stored.bytes == data)
        co_return CookieArchiveSaveResult::alreadyPersisted;
    co_return CookieArchiveSaveResult::failed;
}

Task<bool> CookieArchiveWriteQueue::deleteEverything()
{
    // All three, whatever the earlier ones gave.
    const bool denied = co_await m_storage.setRestoreAllowed(false);
    const bool deleted = co_await m_storage.remove();
    // Without a debug archive this step is skipped and counts as done.
    const bool debugDeleted = !m_storage.exportsDebugArchive || m_storage.deleteDebugArchive();
    // The results are combined only after every step has run. Chaining the awaits with && would
    // leave the archive in place whenever the denial failed.
    co_return denied && deleted && debugDeleted;
}

Task<CookieArchiveSaveResult> CookieArchiveWriteQueue::invalidateAndDeleteIfLatest(quint64 generation)
{
    return awaitJob(m_queue.enqueue([this, generation] { return doInvalidateAndDeleteIfLatest(generation); }));
}

Task<CookieArchiveSaveResult> CookieArchiveWriteQueue::doInvalidateAndDeleteIfLatest(quint64 generation)
{
    // Unlike doSave(), this also checks for a transaction, because a sign-in in progress or being
    // rolled back owns the archive and the policy. Even the latest generation then gives stale,
    // and nothing is deleted.
    if (generation != m_generationTracker.latestReservedGeneration || m_activeTransactionID
        || m_rollingBackTransactionID)
        co_return CookieArchiveSaveResult::stale;
    co_return co_await deleteEverything() ? CookieArchiveSaveResult::saved : CookieArchiveSaveResult::failed;
}

Task<bool> CookieArchiveWriteQueue::invalidateAndDelete()
{
    return awaitJob(m_queue.enqueue([this] { return doInvalidateAndDelete(); }));
}

Task<bool> CookieArchiveWriteQueue::doInvalidateAndDelete()
{
    // This deletion overrides a sign-in. Clearing both ids first makes a later rollback or abandon
    // of that transaction return false, and the new generation turns saves still waiting into
    // stale ones.
    m_activeTransactionID.reset();
    m_rollingBackTransactionID.reset();
    m_generationTracker.reserve();
    co_return co_await deleteEverything();
}

// --- Sign-in transactions ----------------------------------------------------

Task<std::optional<CookieBackupTransaction>> CookieArchiveWriteQueue::beginLoginTransaction(
    CookieArchiveLiveBaseline liveBaseline, QList<HttpCookie> previousLoginCookies,
    std::optional<QByteArray> previousLiveSnapshotFingerprint)
{
    return awaitJob(m_queue.enqueue([this, liveBaseline = std::move(liveBaseline),
                                     previousLoginCookies = std::move(previousLoginCookies),
                                     fingerprint = std::move(previousLiveSnapshotFingerprint)] {
        return doBegin(liveBaseline, previousLoginCookies, fingerprint);
    }));
}

Task<std::optional<CookieBackupTransaction>> CookieArchiveWriteQueue::doBegin(CookieArchiveLiveBaseline liveBaseline,
                                                                             QList<HttpCookie> previousLoginCookies,
                                                                             std::optional<QByteArray> fingerprint)
{
    // One transaction at a time, and a claimed rollback counts as one until it ends.
    if (m_activeTransactionID || m_rollingBackTransactionID)
        co_return std::nullopt;
    m_loginTransactionSetupRequiresCleanup = false;
    const quint64 id = ++m_nextTransactionID;
    // Read before the decision and the archive, so that an invalidation during those awaits is
    // caught by the comparison further down.
    const quint64 generation = co_await policyGeneration();

    // This has to come before restoring is switched off below; afterwards the decision would
    // reflect the sign-in's own denial and not the state to go back to.
    const CookieArchiveRestoreDecision decision = co_await m_storage.restoreDecision();
    const CookieArchiveLoadResult loaded = co_await m_storage.loadResult();
    std::optional<QByteArray> loadedArchive;
    if (loaded.isData())
        loadedArchive = loaded.bytes;

    std::optional<QByteArray> baselineArchive;
    switch (liveBaseline.kind) {
    case CookieArchiveLiveBaseline::Kind::archive:
        baselineArchive = liveBaseline.data;
        break;
    case CookieArchiveLiveBaseline::Kind::persistedArchive:
        baselineArchive = loadedArchive;
        break;
    case CookieArchiveLiveBaseline::Kind::empty:
        break;
    }

    const bool wasAllowed = decision == CookieArchiveRestoreDecision::allowed;
    CookieBackupTransaction transaction;
    transaction.id = id;
    // Suppose the store holds archive A and the live baseline is B. If restoring was allowed, a
    // rollback puts B back; if it was denied or unavailable, it puts A back, leaving the stored
    // archive as it was. An absent value means that the rollback removes the archive.
    transaction.rollbackState.archiveData = wasAllowed ? baselineArchive : loadedArchive;
    transaction.rollbackState.wasRestoreAllowed = wasAllowed;
    transaction.previousLiveArchiveData = baselineArchive;
    transaction.previousLoginCookies = std::move(previousLoginCookies);
    transaction.restorePolicyGeneration = generation;
    // The fence gets its own copy of the function instead of a pointer to the queue, so a
    // revocation takes effect without waiting for a queue job.
    transaction.commitFence = std::make_shared<CookieBackupCommitFence>(
        [setRestoreAllowed = m_storage.setRestoreAllowed] { return setRestoreAllowed(false); });
    transaction.previousLiveSnapshotFingerprint = std::move(fingerprint);

    // Ownership is claimed and older saves are made stale before the next await, so that a save
    // reserved earlier cannot replace the archive during the sign-in.
    m_activeTransactionID = id;
    m_generationTracker.reserve();

    // An invalidation ran during the reads above, so the recorded state is out of date. The
    // attempt is dropped without touching the policy, which leaves that denial in force.
    if (co_await policyGeneration() != generation) {
        m_activeTransactionID.reset();
        co_return std::nullopt;
    }
    // While the sign-in runs, the archive must not be restored at a launch.
    const bool restoreDisabled = co_await m_storage.setRestoreAllowed(false);
    if (restoreDisabled)
        co_return transaction;

    bool restored = false;
    {
        // A failed denial may still have set the marker, so the earlier policy is put back. This
        // happens under the lock and only for an unchanged generation, since writing "allowed"
        // after an invalidation would undo it.
        auto policyGuard = co_await m_policyState.lock.lock();
        if (m_policyState.generation == generation)
            restored = co_await m_storage.setRestoreAllowed(wasAllowed);
    }
    // Tells consumeLoginTransactionSetupCleanupRequirement() that the earlier policy was not put
    // back, either because the write failed or because the generation had moved.
    m_loginTransactionSetupRequiresCleanup = !restored;
    m_activeTransactionID.reset();
    co_return std::nullopt;
}

Task<bool> CookieArchiveWriteQueue::disableLoginTransactionRestore(CookieBackupTransaction transaction)
{
    return awaitJob(m_queue.enqueue([this, transaction = std::move(transaction)] { return doDisable(transaction); }));
}

Task<bool> CookieArchiveWriteQueue::doDisable(CookieBackupTransaction transaction)
{
    if (m_activeTransactionID != transaction.id)
        co_return false;
    co_return co_await m_storage.setRestoreAllowed(false);
}

Task<bool> CookieArchiveWriteQueue::finalizeLoginTransaction(CookieBackupTransaction transaction)
{
    // The caller's cancellation, seen by the job while it waits its turn.
    auto cancelled = std::make_shared<bool>(isCancelled());
    // The flag is shared, so the job can read it even if this coroutine is gone. Its starting
    // value covers a cancellation that came before the callback was registered.
    CancelCallback onCancel(TaskContext::current(), [cancelled] { *cancelled = true; });
    auto handle = m_queue.enqueue(
        [this, transaction = std::move(transaction), cancelled] { return doFinalize(transaction, cancelled); });
    co_return co_await handle;
}

Task<bool> CookieArchiveWriteQueue::refuseFinalize()
{
    // The result of the denial is not reported. The transaction keeps its ids, so the caller can
    // still claim a rollback or abandon it after a refusal.
    co_await m_storage.setRestoreAllowed(false);
    co_return false;
}

Task<bool> CookieArchiveWriteQueue::doFinalize(CookieBackupTransaction transaction, std::shared_ptr<bool> cancelled)
{
    if (m_activeTransactionID != transaction.id || *cancelled || !transaction.commitFence)
        co_return co_await refuseFinalize();
    if (co_await policyGeneration() != transaction.restorePolicyGeneration)
        co_return co_await refuseFinalize();

    bool written = false;
    {
        CookieBackupCommitFence &fence = *transaction.commitFence;
        // The fence lock is taken before the policy lock. Code that needs both should keep this
        // order, or two tasks could wait for each other.
        auto fenceGuard = co_await fence.m_lock.lock();
        if (fence.m_isRevoked) {
            fenceGuard.unlock();
            co_return co_await refuseFinalize();
        }
        auto policyGuard = co_await m_policyState.lock.lock();
        // The earlier check released the lock, and the generation may have moved while this job
        // waited for the fence, so it is compared again where it can no longer change.
        if (m_policyState.generation != transaction.restorePolicyGeneration) {
            policyGuard.unlock();
            fenceGuard.unlock();
            co_return co_await refuseFinalize();
        }
        // Both locks are held across the write. A revocation or invalidation has either been seen
        // by the checks above or runs after this write, so "allowed" never lands on top of its
        // denial.
        written = co_await m_storage.setRestoreAllowed(true);
        policyGuard.unlock();
        fenceGuard.unlock();
    }
    if (!written)
        co_return co_await refuseFinalize();
    // Released only once "allowed" is written; until then the transaction can still be rolled
    // back.
    m_activeTransactionID.reset();
    co_return true;
}

Task<bool> CookieArchiveWriteQueue::claimLoginTransactionRollback(CookieBackupTransaction transaction)
{
    return awaitJob(m_queue.enqueue([this, id = transaction.id]() -> Task<bool> {
        if (m_activeTransactionID != id)
            co_return false;
        // Moving the id from active to rolling back blocks a new sign-in and makes finalizing this
        // one fail. The reserved generation keeps saves queued during the sign-in from overwriting
        // the archive that is about to be put back.
        m_activeTransactionID.reset();
        m_rollingBackTransactionID = id;
        m_generationTracker.reserve();
        co_return true;
    }));
}

Task<bool> CookieArchiveWriteQueue::rollbackLoginTransaction(CookieBackupTransaction transaction)
{
    return awaitJob(m_queue.enqueue([this, transaction = std::move(transaction)] { return doRollback(transaction); }));
}

Task<bool> CookieArchiveWriteQueue::doRollback(CookieBackupTransaction transaction)
{
    // Only a transaction claimed through claimLoginTransactionRollback() gets past this; one that
    // is still active gives false and changes nothing.
    if (m_rollingBackTransactionID != transaction.id)
        co_return false;

    bool archiveBack = false;
    const auto &archive = transaction.rollbackState.archiveData;
    if (!archive) {
        archiveBack = co_await m_storage.remove();
    } else if (co_await m_storage.save(*archive, 0)) {
        archiveBack = true;
    } else {
        const CookieArchiveLoadResult stored = co_await m_storage.loadResult();
        archiveBack = stored.isData() && stored.bytes == *archive;
    }

    // The archive goes back before the policy, so restoring is not allowed again while the
    // sign-in's archive may still be stored. If the generation has moved, the earlier policy is
    // not written and the denial below applies.
    if (archiveBack) {
        bool policyBack = false;
        {
            auto policyGuard = co_await m_policyState.lock.lock();
            if (m_policyState.generation == transaction.restorePolicyGeneration)
                policyBack = co_await m_storage.setRestoreAllowed(transaction.rollbackState.wasRestoreAllowed);
        }
        if (policyBack) {
            m_rollingBackTransactionID.reset();
            co_return true;
        }
    }
    // Fallback when the archive or the policy could not be put back: restoring is denied and the
    // claim is released, so a second rollback with this transaction returns false.
    co_await m_storage.setRestoreAllowed(false);
    m_rollingBackTransactionID.reset();
    co_return false;
}

Task<bool> CookieArchiveWriteQueue::failLoginTransactionRollback(CookieBackupTransaction transaction)
{
    return awaitJob(m_queue.enqueue([this, transaction = std::move(transaction)] { return doFailRollback(transaction); }));
}

Task<bool> CookieArchiveWriteQueue::doFailRollback(CookieBackupTransaction transaction)
{
    if (m_rollingBackTransactionID != transaction.id)
        co_return false;
    // Gives up a claimed rollback without touching the archive. The claim is gone even if the
    // denial fails; the result tells only whether the denial was written.
    m_rollingBackTransactionID.reset();
    m_generationTracker.reserve();
    co_return co_await m_storage.setRestoreAllowed(false);
}

Task<bool> CookieArchiveWriteQueue::abandonLoginTransaction(CookieBackupTransaction transaction)
{
    return awaitJob(m_queue.enqueue([this, transaction = std::move(transaction)] { return doAbandon(transaction); }));
}

Task<bool> CookieArchiveWriteQueue::doAbandon(CookieBackupTransaction transaction)
{
    // Accepts a transaction in either state, unlike doFailRollback(), so it can end a sign-in
    // before or after its rollback was claimed. The archive stays as it is and only restoring is
    // denied.
    if (m_activeTransactionID != transaction.id && m_rollingBackTransactionID != transaction.id)
        co_return false;
    m_activeTransactionID.reset();
    m_rollingBackTransactionID.reset();
    m_generationTracker.reserve();
    co_return co_await m_storage.setRestoreAllowed(false);
}

} // namespace tamro
