#pragma once

#include "async/Task.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tamro {

namespace detail {

// Waits for the previous job (whatever its outcome), then runs this one.
template<class T>
Task<T> runAfterPrevious(std::shared_ptr<TaskStateBase> previous, std::unique_ptr<TaskFactory<T>> job)
{
    if (previous)
        co_await StateWaiter(std::move(previous), false);
    Task<T> task = job->make();
    if constexpr (std::is_void_v<T>) {
        co_await task;
    } else {
        T value = co_await task;
        co_return std::move(value);
    }
}

} // namespace detail

// Runs async jobs one at a time, in the order they were enqueued. Each job is
// its own spawned task: its exception reaches its handle's waiters (and the
// log) but does not stop the queue. Cancelling a job's handle does not skip
// it; the job sees isCancelled(). Jobs keep running when the queue is gone.
class SerialQueue
{
public:
    SerialQueue() = default;
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    // `job` is a callable returning Task<T>; it is called when its turn comes.
    template<class F>
        requires std::invocable<F &> && requires { typename detail::TaskValue<std::invoke_result_t<F &>>::type; }
    auto enqueue(F job)
    {
        using T = typename detail::TaskValue<std::invoke_result_t<F &>>::type;
        auto handle = spawn(detail::runAfterPrevious<T>(std::move(m_last), detail::TaskFactory<T>::from(std::move(job))));
        m_last = detail::HandleAccess::state(handle);
        return handle;
    }

private:
    std::shared_ptr<detail::TaskStateBase> m_last;
};

} // namespace tamro
