#pragma once

// One turn of the event loop: the awaiting task resumes after the work that
// was already posted has run. No timer is involved.

#include "async/Task.h"

#include <coroutine>

namespace tamro {

namespace detail {

struct EventLoopYield
{
    bool await_ready() const noexcept { return false; }
    template<class P>
    void await_suspend(std::coroutine_handle<P> handle) const
    {
        resumeLater(contextOf(handle), handle);
    }
    void await_resume() const noexcept {}
};

} // namespace detail

inline detail::EventLoopYield yieldToEventLoop() noexcept
{
    return {};
}

} // namespace tamro
