#pragma once

// Work that must not hold up the main thread (decoding a large answer) runs on
// an executor and is awaited from a Task. The executor is injectable so tests
// can hold a job back and change the world before it runs.
//
// Only the job's value crosses back: it is handed to the main thread through a
// posted call. A caller cancelled while the job runs gets CancellationError at
// once; the job's late result is then dropped.

#include "async/Task.h"

#include <QCoreApplication>
#include <QMetaObject>

class QThreadPool;

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tamro {

// Runs `job` once, on some thread other than the main one.
using BackgroundExecutor = std::function<void(std::function<void()> job)>;

// The process-wide QThreadPool.
BackgroundExecutor defaultBackgroundExecutor();
// Jobs on `pool`, which the caller keeps alive until they are done (its
// destructor waits for them). A pool of one thread runs them in order.
BackgroundExecutor poolExecutor(QThreadPool *pool);

namespace background_detail {

// Touched on the main thread only; the worker merely keeps it alive until its
// posted call has run.
template<class T>
struct OffThreadState
{
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    bool cancelled = false;
    TaskContext *context = nullptr;
    std::coroutine_handle<> waiter;
};

template<class T>
class OffThreadAwaiter
{
public:
    OffThreadAwaiter(BackgroundExecutor executor, std::function<T()> work)
        : m_executor(std::move(executor))
        , m_work(std::move(work))
        , m_state(std::make_shared<OffThreadState<T>>())
    {
    }
    OffThreadAwaiter(OffThreadAwaiter &&) = default;

    bool await_ready()
    {
        TaskContext *context = TaskContext::current();
        return context && context->isCancelled();
    }

    template<class P>
    void await_suspend(std::coroutine_handle<P> awaiter)
    {
        m_state->context = detail::contextOf(awaiter);
        m_state->waiter = awaiter;
        std::weak_ptr<OffThreadState<T>> weak = m_state;
        m_onCancel = CancelCallback(m_state->context, [weak] {
            const auto state = weak.lock();
            if (!state || state->settled)
                return;
            state->settled = true;
            state->cancelled = true;
            detail::resumeLater(state->context, state->waiter);
        });
        m_executor([state = m_state, work = std::move(m_work)]() mutable {
            std::optional<T> value;
            std::exception_ptr error;
            try {
                value.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
            // The worker keeps no reference once the result is posted.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state = std::move(state), value = std::move(value), error]() mutable {
                    if (state->settled)
                        return;
                    state->settled = true;
                    state->value = std::move(value);
                    state->error = error;
                    detail::resumeLater(state->context, state->waiter);
                },
                Qt::QueuedConnection);
        });
    }

    T await_resume()
    {
        m_onCancel.reset();
        if (m_state->cancelled || !m_state->waiter)
            throw CancellationError();
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        return std::move(*m_state->value);
    }

private:
    BackgroundExecutor m_executor;
    std::function<T()> m_work;
    std::shared_ptr<OffThreadState<T>> m_state;
    CancelCallback m_onCancel;
};

} // namespace background_detail

// Runs `work` on `executor` and resumes with its value (or its exception) on
// the main thread. `work` must not touch main-thread state.
template<class T>
Task<T> runInBackground(BackgroundExecutor executor, std::function<T()> work)
{
    T value = co_await background_detail::OffThreadAwaiter<T>(std::move(executor), std::move(work));
    co_return value;
}

} // namespace tamro
