#pragma once

// The one writer of the cookie archive and its restore policy, and the holder
// of the sign-in cookie transactions. Every operation runs on one serial
// queue, storage awaits included, before the next starts. An archive write
// carries a generation reserved before its cookies were read; a write whose
// generation is no longer the latest reserved is dropped as stale, so an
// older snapshot never overwrites a newer decision. Nothing throws: results
// are Booleans, optionals and result values.

#include "async/AsyncMutex.h"
#include "async/SerialQueue.h"
#include "platform/cookies/CookieArchive.h"

#include <functional>
#include <memory>
#include <optional>

class QDebug;

namespace tamro {

struct CookieArchiveRestoreGenerationState;
class CookieArchiveRestorePolicy;
class KeychainCookieStorage;
class LegacyCookieMigration;

// How the queue reaches the secret store.
struct CookieArchiveStorage
{
    std::function<Task<bool>(QByteArray data, int cookieCount)> save;
    std::function<Task<CookieArchiveLoadResult>()> loadResult;
    std::function<Task<bool>()> remove;
    std::function<Task<CookieArchiveRestoreDecision>()> restoreDecision;
    std::function<Task<bool>(bool allowed)> setRestoreAllowed;
    // Whether a file copy of the cookies (the legacy file) goes with the archive.
    bool exportsDebugArchive = false;
    std::function<bool()> deleteDebugArchive;

    // The running system's storage: the secret-store items, the restore
    // policy and the legacy file.
    static CookieArchiveStorage live(KeychainCookieStorage &archive, CookieArchiveRestorePolicy &policy,
                                     LegacyCookieMigration &legacy);
};

struct CookieArchiveGenerationTracker
{
    quint64 nextGeneration = 0;
    quint64 latestReservedGeneration = 0;

    // Wraps at the top of the range.
    quint64 reserve() noexcept
    {
        latestReservedGeneration = ++nextGeneration;
        return latestReservedGeneration;
    }
};

enum class CookieArchiveSaveResult {
    saved,
    // The store reported no write, but holds exactly these bytes.
    alreadyPersisted,
    // A newer generation was reserved, or a sign-in transaction owns the archive.
    stale,
    failed,
};

struct CookieArchiveLiveBaseline
{
    enum class Kind { archive, empty, persistedArchive };
    Kind kind = Kind::empty;
    QByteArray data; // for `archive`
};

struct CookieArchiveRollbackState
{
    // Absent: delete the archive on rollback.
    std::optional<QByteArray> archiveData;
    bool wasRestoreAllowed = false;
};

// Shared by every copy of one transaction. The sign-in sheet revokes it when
// it gives an attempt up; a revoked fence makes a later finalisation fail.
class CookieBackupCommitFence
{
public:
    explicit CookieBackupCommitFence(std::function<Task<bool>()> disableRestore);

    // Under the lock: marks the fence revoked and disables restoring; false
    // means a clean-up is still required.
    Task<bool> revoke();
    bool isRevoked() const noexcept { return m_isRevoked; }

private:
    friend class CookieArchiveWriteQueue;
    AsyncMutex m_lock;
    std::function<Task<bool>()> m_disableRestore;
    bool m_isRevoked = false;
};

struct CookieBackupTransaction
{
    // The first transaction of a process is 1.
    quint64 id = 0;
    CookieArchiveRollbackState rollbackState;
    std::optional<QByteArray> previousLiveArchiveData;
    QList<HttpCookie> previousLoginCookies;
    quint64 restorePolicyGeneration = 0;
    std::shared_ptr<CookieBackupCommitFence> commitFence;
    std::optional<QByteArray> previousLiveSnapshotFingerprint;
};

// Always "<redacted cookie backup transaction>": no cookie reaches a log.
QDebug operator<<(QDebug debug, const CookieBackupTransaction &transaction);

enum class CookieBackupTransactionOwnership { active, rollingBack, notOwned };

class CookieArchiveWriteQueue
{
public:
    CookieArchiveWriteQueue(CookieArchiveStorage storage, CookieArchiveRestoreGenerationState &policyState);
    CookieArchiveWriteQueue(const CookieArchiveWriteQueue &) = delete;
    CookieArchiveWriteQueue &operator=(const CookieArchiveWriteQueue &) = delete;

    Task<quint64> reserveGeneration();
    Task<CookieArchiveRestoreDecision> restoreDecision();
    Task<bool> isRestoreAllowed();
    Task<std::optional<QByteArray>> persistedArchiveData();
    Task<CookieArchiveLoadResult> loadArchiveResult();
    Task<bool> consumeLoginTransactionSetupCleanupRequirement();
    Task<bool> isActiveLoginTransaction(CookieBackupTransaction transaction);
    Task<CookieBackupTransactionOwnership> loginTransactionOwnership(CookieBackupTransaction transaction);

    Task<std::optional<CookieBackupTransaction>> beginLoginTransaction(
        CookieArchiveLiveBaseline liveBaseline, QList<HttpCookie> previousLoginCookies,
        std::optional<QByteArray> previousLiveSnapshotFingerprint);
    Task<bool> disableLoginTransactionRestore(CookieBackupTransaction transaction);
    // Fails (and disables restoring) when the caller's task is cancelled, the
    // transaction is not the active one, its fence was revoked or the
    // restore-policy generation moved; the transaction then stays active.
    Task<bool> finalizeLoginTransaction(CookieBackupTransaction transaction);
    Task<bool> claimLoginTransactionRollback(CookieBackupTransaction transaction);
    Task<bool> failLoginTransactionRollback(CookieBackupTransaction transaction);
    Task<bool> rollbackLoginTransaction(CookieBackupTransaction transaction);
    Task<bool> abandonLoginTransaction(CookieBackupTransaction transaction);

    Task<CookieArchiveSaveResult> invalidateAndDeleteIfLatest(quint64 generation);
    Task<bool> invalidateAndDelete();
    Task<CookieArchiveSaveResult> save(QByteArray archiveData, int cookieCount, quint64 generation);

    // For tests and diagnostics; read outside the queue.
    std::optional<quint64> activeTransactionID() const noexcept { return m_activeTransactionID; }
    std::optional<quint64> rollingBackTransactionID() const noexcept { return m_rollingBackTransactionID; }
    const CookieArchiveGenerationTracker &generationTracker() const noexcept { return m_generationTracker; }

private:
    template<class T>
    static Task<T> awaitJob(TaskHandle<T> handle);

    Task<CookieArchiveSaveResult> doSave(QByteArray data, int cookieCount, quint64 generation);
    Task<CookieArchiveSaveResult> doInvalidateAndDeleteIfLatest(quint64 generation);
    Task<bool> doInvalidateAndDelete();
    Task<bool> deleteEverything();
    Task<std::optional<CookieBackupTransaction>> doBegin(CookieArchiveLiveBaseline liveBaseline,
                                                        QList<HttpCookie> previousLoginCookies,
                                                        std::optional<QByteArray> fingerprint);
    Task<bool> doFinalize(CookieBackupTransaction transaction, std::shared_ptr<bool> cancelled);
    Task<bool> refuseFinalize();
    Task<bool> doRollback(CookieBackupTransaction transaction);
    Task<bool> doFailRollback(CookieBackupTransaction transaction);
    Task<bool> doAbandon(CookieBackupTransaction transaction);
    Task<bool> doDisable(CookieBackupTransaction transaction);
    Task<quint64> policyGeneration();

    CookieArchiveStorage m_storage;
    CookieArchiveRestoreGenerationState &m_policyState;
    SerialQueue m_queue;
    CookieArchiveGenerationTracker m_generationTracker;
    quint64 m_nextTransactionID = 0;
    std::optional<quint64> m_activeTransactionID;
    std::optional<quint64> m_rollingBackTransactionID;
    bool m_loginTransactionSetupRequiresCleanup = false;
};

} // namespace tamro
