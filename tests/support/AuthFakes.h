/*
 * Lets a test run the sign-in service step by step without a real web data store. Each
 * asynchronous step of the fakes records its call and then passes a Gate; a test closes the gate,
 * waits with spinUntil() until the step is reached, changes what it likes, and opens the gate
 * again. Results are plain public fields read after the gate, so they can still be changed while a
 * step is held. The recorders hand out callbacks that point back to themselves and must outlive
 * the service using them.
 */
#pragma once

// Fakes around the sign-in service: a scriptable web data store whose every
// step can be held open, an account-boundary recorder that checks the
// bracket, and a recorder of the neighbour hooks.

#include "async/Task.h"
#include "async/WaiterList.h"
#include "models/ServiceProtocols.h"
#include "platform/cookies/CookieArchiveWriteQueue.h"
#include "services/auth/AuthService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tamro::test {

// Spins the event loop until `done` holds (or 5 s pass); returns `done()`.
inline bool spinUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks once more, so a condition met during the last pass still counts. The predicate is
    // called many times and should have no side effects.
    return done();
}

// Lets every posted resumption run.
inline void settle()
{
    // One pass may not be enough: a resumed coroutine can post the next resumption, so several
    // passes follow each other.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// A suspension point the test holds closed and opens by hand.
class Gate
{
public:
    void close() { m_closed = true; }
    void open()
    {
        // The flag is cleared before the waiters resume; one that reaches this gate again while
        // resuming then goes straight through.
        m_closed = false;
        m_waiters.resumeAll();
    }
    bool isClosed() const { return m_closed; }
    int waiting() const { return m_waiters.size(); }
    Task<void> pass()
    {
        // The flag is checked once. A waiter that has been resumed goes on even if the gate was
        // closed again in the meantime, while an open gate adds no wait.
        if (m_closed)
            co_await m_waiters.wait();
    }

private:
    bool m_closed = false;
    WaiterList m_waiters;
};

inline CookieBackupTransaction makeTransaction(quint64 id, std::function<Task<bool>()> disableRestore = {})
{
    CookieBackupTransaction transaction;
    transaction.id = id;
    // Without a function given, turning off the restore always succeeds. Copies of the transaction
    // share one fence through the shared pointer.
    if (!disableRestore)
        disableRestore = []() -> Task<bool> { co_return true; };
    transaction.commitFence = std::make_shared<CookieBackupCommitFence>(std::move(disableRestore));
    return transaction;
}

// A web data store that does only what its fields say. Each gated override logs its name, waits at
// its gate and then returns its result field.
class FakeWebKitManager final : public WebKitManagerProtocol
{
public:
    // Every call by name, in order.
    QStringList calls;
    // Called with the step's name as it starts, before its gate.
    std::function<void(const QString &)> onCall;

    CookieRestoreResult restoreResult = CookieRestoreResult::ready;
    std::optional<QString> sapisid;
    bool clearAuthCookiesResult = true;
    bool clearAllDataResult = true;
    // The same transaction, with id 1, comes back from every begin unless the test replaces it;
    // nullopt stands for a begin that gives none.
    std::optional<CookieBackupTransaction> beginResult = makeTransaction(1);
    bool setupRequiresCleanup = false;
    bool snapshotChanged = false;
    std::optional<QString> commitResult = QStringLiteral("new-session");
    std::optional<QString> finalizeResult = QStringLiteral("new-session");
    bool prepareResult = true;
    CookieBackupRollbackResult rollbackResult = CookieBackupRollbackResult::restored;

    // One gate for each step, except that clearAuthCookies() and clearAllData() share clearGate.
    Gate restoreGate, sapisidGate, clearGate, beginGate, snapshotGate, commitGate, finalizeGate, prepareGate,
        rollbackGate;

    int count(const QString &name) const { return int(calls.count(name)); }

    Task<void> switchSessionIdentity(QUrl, std::optional<QString>) override { co_return; }
    Task<CookieRestoreResult> waitForInitialCookieRestore() override
    {
        co_await step(QStringLiteral("waitForInitialCookieRestore"), restoreGate);
        co_return restoreResult;
    }
    Task<std::optional<QString>> getSAPISID() override
    {
        co_await step(QStringLiteral("getSAPISID"), sapisidGate);
        co_return sapisid;
    }
    Task<bool> clearAuthCookies() override
    {
        co_await step(QStringLiteral("clearAuthCookies"), clearGate);
        // Runs after the gate, so the restore result stays as it was while a clear is held open.
        finishClear(clearAuthCookiesResult);
        co_return clearAuthCookiesResult;
    }
    Task<bool> clearAllData() override
    {
        co_await step(QStringLiteral("clearAllData"), clearGate);
        finishClear(clearAllDataResult);
        co_return clearAllDataResult;
    }
    Task<std::optional<CookieBackupTransaction>> beginLoginCookieBackup() override
    {
        co_await step(QStringLiteral("beginLoginCookieBackup"), beginGate);
        co_return beginResult;
    }
    // Not a coroutine: it answers from the field at once, with no gate and no log entry.
    bool loginCookieBackupSetupRequiresCleanup() const override { return setupRequiresCleanup; }
    Task<bool> hasLoginCookieSnapshotChanged(CookieBackupTransaction) override
    {
        co_await step(QStringLiteral("hasLoginCookieSnapshotChanged"), snapshotGate);
        co_return snapshotChanged;
    }
    Task<std::optional<QString>> commitLoginCookieBackup(CookieBackupTransaction) override
    {
        co_await step(QStringLiteral("commitLoginCookieBackup"), commitGate);
        co_return commitResult;
    }
    Task<std::optional<QString>> finalizeLoginCookieBackup(CookieBackupTransaction) override
    {
        co_await step(QStringLiteral("finalizeLoginCookieBackup"), finalizeGate);
        co_return finalizeResult;
    }
    Task<bool> prepareLoginCookieBackupRollback(CookieBackupTransaction) override
    {
        co_await step(QStringLiteral("prepareLoginCookieBackupRollback"), prepareGate);
        co_return prepareResult;
    }
    Task<CookieBackupRollbackResult> rollbackLoginCookieBackup(CookieBackupTransaction) override
    {
        co_await step(QStringLiteral("rollbackLoginCookieBackup"), rollbackGate);
        co_return rollbackResult;
    }

private:
    // As the real manager: a clear settles the start-up restore's result.
    void finishClear(bool cleared)
    {
        // Overwrites whatever the test had set: after a failed clear,
        // waitForInitialCookieRestore() reports failed until the field is set again.
        restoreResult = cleared ? CookieRestoreResult::ready : CookieRestoreResult::failed;
    }

    Task<void> step(const QString &name, Gate &gate)
    {
        // Logged before the gate, so a held step already shows in calls and a test can wait for it
        // there. The name refers to the caller's temporary, which lives until the co_await
        // expression ends; a step must therefore be awaited where it is made.
        calls << name;
        if (onCall)
            onCall(name);
        co_await gate.pass();
    }
};

// The library fence as the auth service sees it: begin raises the depth,
// end lowers it, drain can be held open. A fault is recorded, never thrown.
class BoundaryRecorder
{
public:
    int depth = 0;
    int begins = 0;
    int ends = 0;
    int drains = 0;
    QStringList faults;
    Gate drainGate;
    // Optional and not owned. Pointing several fakes at one list shows the order of calls between
    // them.
    QStringList *log = nullptr;

    void install(AuthService &service)
    {
        // The handlers capture this recorder by pointer, so it must stay alive and in place while
        // the service can call them.
        service.setAccountBoundaryHandlers([this] { begin(); }, [this] { end(); }, [this] { return drain(); });
    }
    void begin()
    {
        ++depth;
        ++begins;
        if (log)
            *log << QStringLiteral("begin");
    }
    void end()
    {
        --depth;
        ++ends;
        if (log)
            *log << QStringLiteral("end");
        // Recorded as a fault because the counts alone can hide it: an end followed by a begin
        // leaves depth 0 and one of each, yet the order was wrong.
        if (depth < 0)
            faults << QStringLiteral("depth below zero");
    }
    Task<void> drain()
    {
        // Counted on entry, so a drain held at the gate already shows.
        ++drains;
        if (log)
            *log << QStringLiteral("drain");
        co_await drainGate.pass();
    }
    // Every begin had its end and the depth never went below zero.
    bool balanced() const { return depth == 0 && begins == ends && faults.isEmpty(); }
};

// The neighbour hooks, each logging its call.
class NeighbourRecorder
{
public:
    QStringList calls;
    bool invalidateResult = true;
    Gate invalidateGate;

    AuthService::Neighbours hooks()
    {
        AuthService::Neighbours n;
        n.clearAPIResponseCaches = [this] { calls << QStringLiteral("clearCaches"); };
        n.invalidateCookieRestorePolicy = [this] { return invalidate(); };
        n.setLikeStatusAccountID = [this](std::optional<QString> id) {
            // No account id is logged as "likeScope:primary", an id "x" as "likeScope:x".
            calls << QStringLiteral("likeScope:%1").arg(id.value_or(QStringLiteral("primary")));
        };
        n.clearLikeStatusCache = [this] { calls << QStringLiteral("likeClear"); };
        n.switchFavoritesToGuest = [this] { calls << QStringLiteral("favoritesGuest"); };
        n.switchFavoritesToLastAccount = [this] { calls << QStringLiteral("favoritesAccount"); };
        return n;
    }
    int count(const QString &name) const { return int(calls.count(name)); }

private:
    Task<bool> invalidate()
    {
        calls << QStringLiteral("invalidatePolicy");
        co_await invalidateGate.pass();
        // Read after the gate, so a test can decide the outcome while the call is held.
        co_return invalidateResult;
    }
};

} // namespace tamro::test
