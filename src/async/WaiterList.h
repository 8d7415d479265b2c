#pragma once

#include "async/Task.h"

#include <coroutine>
#include <utility>
#include <vector>

namespace tamro {

// Callers suspended until someone releases them all. A release resumes every
// waiter of that moment exactly once, in arrival order, each from the event
// loop (never inline). A waiter's own cancellation does not end its wait:
// whoever owns the list must release it on every path.
class WaiterList
{
public:
    struct Awaiter
    {
        WaiterList *list;
        bool await_ready() const noexcept { return false; }
        template<class P>
        void await_suspend(std::coroutine_handle<P> handle)
        {
            list->m_waiters.emplace_back(detail::contextOf(handle), handle);
        }
        void await_resume() const noexcept {}
    };

    Awaiter wait() { return Awaiter{this}; }
    int size() const { return int(m_waiters.size()); }
    bool isEmpty() const { return m_waiters.empty(); }

    // Takes the current waiters and resumes them oldest first; a caller that
    // registers meanwhile waits for the next release.
    void resumeAll()
    {
        auto taken = std::exchange(m_waiters, {});
        for (auto &[context, handle] : taken)
            detail::resumeLater(context, handle);
    }

private:
    std::vector<std::pair<TaskContext *, std::coroutine_handle<>>> m_waiters;
};

} // namespace tamro
