#pragma once

// A first-in, first-out mutex for tasks on the main thread: held across
// awaits, handed to waiters in the order they asked. Not cancellable: a task
// waiting for it waits until its turn.

#include "async/Task.h"

#include <coroutine>
#include <deque>
#include <utility>

namespace tamro {

class AsyncMutex
{
public:
    // Releases the mutex when it goes out of scope (or at unlock()).
    class [[nodiscard]] Guard
    {
    public:
        Guard() = default;
        Guard(Guard &&other) noexcept
            : m_mutex(std::exchange(other.m_mutex, nullptr))
        {
        }
        Guard &operator=(Guard &&other) noexcept
        {
            if (this != &other) {
                unlock();
                m_mutex = std::exchange(other.m_mutex, nullptr);
            }
            return *this;
        }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard() { unlock(); }

        bool ownsLock() const noexcept { return m_mutex != nullptr; }
        void unlock() noexcept
        {
            if (m_mutex)
                std::exchange(m_mutex, nullptr)->release();
        }

    private:
        friend class AsyncMutex;
        explicit Guard(AsyncMutex *mutex) noexcept
            : m_mutex(mutex)
        {
        }
        AsyncMutex *m_mutex = nullptr;
    };

    class LockAwaiter
    {
    public:
        explicit LockAwaiter(AsyncMutex *mutex) noexcept
            : m_mutex(mutex)
        {
        }
        bool await_ready() noexcept
        {
            if (m_mutex->m_locked)
                return false;
            m_mutex->m_locked = true;
            return true;
        }
        template<class P>
        void await_suspend(std::coroutine_handle<P> awaiter)
        {
            m_mutex->m_waiters.push_back({detail::contextOf(awaiter), awaiter});
        }
        Guard await_resume() noexcept { return Guard(m_mutex); }

    private:
        AsyncMutex *m_mutex;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    // `auto guard = co_await mutex.lock();`
    LockAwaiter lock() noexcept { return LockAwaiter(this); }
    bool isLocked() const noexcept { return m_locked; }
    std::size_t waiterCount() const noexcept { return m_waiters.size(); }

private:
    struct Waiter
    {
        TaskContext *context;
        std::coroutine_handle<> handle;
    };

    // Ownership passes straight to the first waiter, so nobody can slip in
    // between the release and its (posted) resumption.
    void release() noexcept
    {
        if (m_waiters.empty()) {
            m_locked = false;
            return;
        }
        const Waiter next = m_waiters.front();
        m_waiters.pop_front();
        detail::resumeLater(next.context, next.handle);
    }

    bool m_locked = false;
    std::deque<Waiter> m_waiters;
};

} // namespace tamro
