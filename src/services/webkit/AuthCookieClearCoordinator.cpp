/*
 * Merges overlapping clear requests so that callers share one running task, with at most one
 * all-data clear queued behind it. A request either joins a task that already covers it, queues,
 * or starts its own; a caller that joins gets the shared result and its own operation is never
 * run.
 */
#include "services/webkit/AuthCookieClearCoordinator.h"

namespace tamro {

Task<bool> AuthCookieClearCoordinator::run(Scope scope, Operation operation)
{
    // A queued all-data clear covers every scope.
    if (m_pendingAllDataClear) {
        const PendingAllDataClear pending = *m_pendingAllDataClear;
        co_return co_await awaitPending(pending.id, pending.task);
    }
    if (m_activeClear) {
        const ActiveClear active = *m_activeClear;
        // With a cookie clear active, another cookie request joins it, while an all-data request
        // falls through and queues, since the narrower clear would not cover it.
        if (active.scope == Scope::allWebsiteData || scope == Scope::authenticationCookies)
            co_return co_await awaitActive(active.id, active.task);
        const PendingAllDataClear pending = makePendingAllDataClear(active.task, std::move(operation));
        co_return co_await awaitPending(pending.id, pending.task);
    }
    const quint64 id = ++m_nextID;
    TaskHandle<bool> task = spawn([operation = std::move(operation)]() -> Task<bool> { co_return co_await operation(); });
    m_activeClear = ActiveClear{id, scope, task};
    co_return co_await awaitActive(id, task);
}

AuthCookieClearCoordinator::PendingAllDataClear AuthCookieClearCoordinator::makePendingAllDataClear(
    TaskHandle<bool> after, Operation operation)
{
    if (m_pendingAllDataClear)
        return *m_pendingAllDataClear;
    const quint64 id = ++m_nextID;
    TaskHandle<bool> task = spawn([after, operation = std::move(operation)]() -> Task<bool> {
        try {
            // Waiting first keeps the two operations from overlapping.
            co_await after;
        } catch (...) {
            // The running clear's outcome does not matter here.
        }
        co_return co_await operation();
    });
    m_pendingAllDataClear = PendingAllDataClear{id, task};
    return *m_pendingAllDataClear;
}

Task<bool> AuthCookieClearCoordinator::awaitActive(quint64 id, TaskHandle<bool> task)
{
    bool result = false;
    try {
        result = co_await task;
    } catch (...) {
        // A clear that throws is reported to its waiters as false.
        result = false;
    }
    // Several waiters resume from one task; the id check stops a late one from erasing a newer
    // clear's entry.
    if (m_activeClear && m_activeClear->id == id)
        m_activeClear.reset();
    co_return result;
}

Task<bool> AuthCookieClearCoordinator::awaitPending(quint64 id, TaskHandle<bool> task)
{
    bool result = false;
    try {
        result = co_await task;
    } catch (...) {
        result = false;
    }
    if (m_pendingAllDataClear && m_pendingAllDataClear->id == id)
        m_pendingAllDataClear.reset();
    co_return result;
}

} // namespace tamro
