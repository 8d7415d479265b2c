#pragma once

// Drives tasks whose waits mix real network I/O and a ManualClock: the event
// loop runs for the network, and while something sleeps on the clock, the
// clock moves straight to the earliest deadline.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "support/FixtureServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace tamro::test {

// `between`, when given, runs after each pass of the event loop, before the
// clock moves.
template<class T>
T driveWithClock(const TaskHandle<T> &handle, ManualClock &clock, int timeoutMs = 20000,
                 const std::function<void()> &between = {})
{
    QTimer tick;
    tick.start(10);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!handle.isFinished()) {
        if (elapsed.elapsed() > timeoutMs)
            throw Error(QStringLiteral("The task did not finish within %1 ms").arg(timeoutMs));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (handle.isFinished())
            break;
        if (between)
            between();
        if (const std::optional<Instant> next = clock.nextDeadline())
            clock.advance(*next - clock.now());
    }
    return waitFor(handle, 0);
}

template<class T>
T runWithClock(Task<T> task, ManualClock &clock, int timeoutMs = 20000, const std::function<void()> &between = {})
{
    return driveWithClock(spawn(std::move(task)), clock, timeoutMs, between);
}

// Runs `task` and returns the exception it ended with (null when it succeeded).
template<class T>
std::exception_ptr failureOf(Task<T> task, ManualClock &clock, int timeoutMs = 20000,
                             const std::function<void()> &between = {})
{
    try {
        runWithClock(std::move(task), clock, timeoutMs, between);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// A `between` for attempts the server holds unanswered: each time it has
// one more request, the session's limits clock moves by `limit`, so that
// attempt times out then, however long its connection took. With `limit`
// the whole-exchange limit, progress that reaches the client meanwhile can
// push an idle limit back only to within the same move.
inline std::function<void()> expireEachHeldAttempt(const FixtureServer &server, ManualClock &limits, Duration limit)
{
    return [&server, &limits, limit, expired = std::make_shared<int>(0)] {
        if (server.requestCount() <= *expired)
            return;
        ++*expired;
        limits.advance(limit);
    };
}

} // namespace tamro::test
