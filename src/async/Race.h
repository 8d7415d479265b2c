#pragma once

// race(): the first of a task and a clock sleep. The loser is cancelled; an
// outcome that arrives after the race was decided is ignored.

#include "async/Clock.h"
#include "async/Task.h"
#include "async/WaiterList.h"

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace tamro {

namespace detail {

template<class T>
struct RaceState
{
    bool decided = false;
    std::optional<T> value;
    std::exception_ptr error;
    WaiterList waiters;

    void decide() { decided = true; waiters.resumeAll(); }
};

} // namespace detail

// The task's value, or none when `timeout` passes first on `clock` (the task
// is then cancelled). An error of the task is rethrown. The caller's own
// cancellation ends the race at once with CancellationError and cancels both
// sides. The time-out's task outlives the race; it holds `clock` as a ClockRef.
template<class T>
    requires(!std::is_void_v<T>)
Task<std::optional<T>> race(TaskHandle<T> handle, Duration timeout, Clock &clock)
{
    checkCancellation();
    auto state = std::make_shared<detail::RaceState<T>>();
    const TaskHandle<void> watcher = spawn([state, handle]() -> Task<void> {
        try {
            T value = co_await awaitUnlessCancelled(handle);
            if (!state->decided) {
                state->value.emplace(std::move(value));
                state->decide();
            }
        } catch (const CancellationError &) {
            if (!state->decided && handle.isCancelled()) {
                state->error = std::current_exception();
                state->decide();
            }
        } catch (...) {
            if (!state->decided) {
                state->error = std::current_exception();
                state->decide();
            }
        }
    });
    const TaskHandle<void> timer = spawn([state, clock = ClockRef(clock), timeout]() -> Task<void> {
        co_await clock->sleep(timeout);
        if (!state->decided)
            state->decide();
    });
    {
        bool cancelled = false;
        CancelCallback onCancel(TaskContext::current(), [state, &cancelled] {
            cancelled = true;
            if (!state->decided)
                state->decide();
        });
        co_await state->waiters.wait();
        if (cancelled) {
            watcher.cancel();
            timer.cancel();
            handle.cancel();
            throw CancellationError();
        }
    }
    watcher.cancel();
    timer.cancel();
    if (state->error)
        std::rethrow_exception(state->error);
    if (!state->value)
        handle.cancel();
    co_return state->value;
}

} // namespace tamro
