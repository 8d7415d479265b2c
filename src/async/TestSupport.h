#pragma once

// Helpers for tests that drive tasks from plain (non-coroutine) test code.

#include "async/Task.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace tamro {

// Spins the event loop until `handle` has finished, then returns its value or
// rethrows its exception. Throws Error when it takes longer than timeoutMs.
template<class T>
T waitFor(const TaskHandle<T> &handle, int timeoutMs = 5000)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    while (!handle.isFinished() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (!handle.isFinished())
        throw Error(QStringLiteral("The task did not finish within %1 ms").arg(timeoutMs));
    const auto &state = detail::HandleAccess::state(handle);
    if (const std::exception_ptr &error = state->observeError())
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return *state->value;
}

// Spawns `task` (or a callable returning one) and waits for it.
template<class T>
T runSync(Task<T> task, int timeoutMs = 5000)
{
    return waitFor(spawn(std::move(task)), timeoutMs);
}

template<class F>
    requires std::invocable<F &> && requires { typename detail::TaskValue<std::invoke_result_t<F &>>::type; }
auto runSync(F makeTask, int timeoutMs = 5000)
{
    return waitFor(spawn(std::move(makeTask)), timeoutMs);
}

} // namespace tamro
