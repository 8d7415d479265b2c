#pragma once

// Child tasks started together whose results the owner consumes one by one,
// in the order they complete. The group belongs to the task that creates it
// (a local of its coroutine): when that task is cancelled, or the group goes
// out of scope, every child still running is cancelled.

#include "async/Task.h"
#include "async/WaiterList.h"

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace tamro {

template<class T>
    requires(!std::is_void_v<T>)
class TaskGroup
{
public:
    // One child's outcome: its value, or the error it ended with.
    struct Result
    {
        int index = 0;
        std::optional<T> value;
        std::exception_ptr error;

        bool failed() const { return bool(error); }
        // The value, or the child's error rethrown.
        T take()
        {
            if (error)
                std::rethrow_exception(error);
            return std::move(*value);
        }
    };

    TaskGroup()
        : m_state(std::make_shared<State>())
        , m_onOwnerCancel(TaskContext::current(), [state = m_state] { state->cancelAll(); })
    {
    }
    TaskGroup(const TaskGroup &) = delete;
    TaskGroup &operator=(const TaskGroup &) = delete;
    ~TaskGroup() { m_state->cancelAll(); }

    // Starts a child; `index` comes back with its result. A child added to
    // a cancelled group (or by a cancelled owner) starts cancelled.
    void add(int index, Task<T> child)
    {
        auto state = m_state;
        ++state->running;
        TaskHandle<void> handle = spawn(
            [state, index, child = std::move(child)]() mutable -> Task<void> { return run(state, index, std::move(child)); });
        state->children.push_back(handle);
        if (state->cancelled || tamro::isCancelled())
            handle.cancel();
    }

    // The next completed child's result, in completion order; none once
    // every child has been consumed.
    Task<std::optional<Result>> next()
    {
        auto state = m_state;
        while (state->results.empty()) {
            if (state->running == 0)
                co_return std::nullopt;
            co_await state->waiters.wait();
        }
        Result result = std::move(state->results.front());
        state->results.pop_front();
        co_return std::optional<Result>(std::move(result));
    }

    void cancelAll() { m_state->cancelAll(); }
    bool isCancelled() const { return m_state->cancelled; }
    // Children not yet consumed by next().
    int remaining() const { return m_state->running + int(m_state->results.size()); }

private:
    struct State
    {
        int running = 0;
        bool cancelled = false;
        std::deque<Result> results;
        std::vector<TaskHandle<void>> children;
        WaiterList waiters;

        void cancelAll()
        {
            cancelled = true;
            for (const TaskHandle<void> &child : children)
                child.cancel();
        }
    };

    static Task<void> run(std::shared_ptr<State> state, int index, Task<T> child)
    {
        Result result;
        result.index = index;
        try {
            result.value.emplace(co_await child);
        } catch (...) {
            result.error = std::current_exception();
        }
        --state->running;
        state->results.push_back(std::move(result));
        state->waiters.resumeAll();
    }

    std::shared_ptr<State> m_state;
    CancelCallback m_onOwnerCancel;
};

} // namespace tamro
