#pragma once

#include "async/Task.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace tamro {

namespace detail {

// Runs the QCoro task in a detached QCoro coroutine, which QCoro resumes
// inline; that coroutine only stores the result and posts our resumption.
template<class T>
class QCoroAwaiter
{
public:
    explicit QCoroAwaiter(QCoro::Task<T> task)
        : m_task(std::move(task))
    {
    }
    QCoroAwaiter(QCoroAwaiter &&) = default;

    bool await_ready() const noexcept { return false; }

    template<class P>
    void await_suspend(std::coroutine_handle<P> awaiter)
    {
        m_context = contextOf(awaiter);
        m_awaiter = awaiter;
        QCoro::Task<> bridge = relay(this);
    }

    T await_resume()
    {
        if (m_error)
            std::rethrow_exception(m_error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*m_value);
    }

private:
    static QCoro::Task<> relay(QCoroAwaiter *self)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(self->m_task);
            } else {
                T value = co_await std::move(self->m_task);
                self->m_value.emplace(std::move(value));
            }
        } catch (...) {
            self->m_error = std::current_exception();
        }
        resumeLater(self->m_context, self->m_awaiter);
    }

    QCoro::Task<T> m_task;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> m_value{};
    std::exception_ptr m_error;
    TaskContext *m_context = nullptr;
    std::coroutine_handle<> m_awaiter;
};

} // namespace detail

// Awaits a QCoro task (network reply, timer, signal, ... operations) inside a
// Task, resuming from the event loop. Not cancellable.
template<class T>
Task<T> fromQCoro(QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        co_await detail::QCoroAwaiter<T>(std::move(task));
    } else {
        T value = co_await detail::QCoroAwaiter<T>(std::move(task));
        co_return std::move(value);
    }
}

} // namespace tamro
