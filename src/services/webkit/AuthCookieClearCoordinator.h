#pragma once

// Lets at most one clear of the web data store run at a time. A request the
// running clear covers shares its result; a wider request (all data) behind
// a narrower running one (sign-in cookies) is queued once and run after it.

#include "async/Task.h"

#include <functional>
#include <optional>

namespace tamro {

class AuthCookieClearCoordinator
{
public:
    enum class Scope { authenticationCookies, allWebsiteData };
    using Operation = std::function<Task<bool>()>;

    // The result of the clear that served the request, which may be another
    // caller's.
    Task<bool> run(Scope scope, Operation operation);

    bool hasActiveClear() const noexcept { return m_activeClear.has_value(); }
    bool hasPendingAllDataClear() const noexcept { return m_pendingAllDataClear.has_value(); }
    quint64 lastID() const noexcept { return m_nextID; }

private:
    struct ActiveClear
    {
        quint64 id = 0;
        Scope scope = Scope::authenticationCookies;
        TaskHandle<bool> task;
    };
    struct PendingAllDataClear
    {
        quint64 id = 0;
        TaskHandle<bool> task;
    };

    PendingAllDataClear makePendingAllDataClear(TaskHandle<bool> after, Operation operation);
    Task<bool> awaitActive(quint64 id, TaskHandle<bool> task);
    Task<bool> awaitPending(quint64 id, TaskHandle<bool> task);

    quint64 m_nextID = 0;
    std::optional<ActiveClear> m_activeClear;
    std::optional<PendingAllDataClear> m_pendingAllDataClear;
};

} // namespace tamro
