#pragma once

// Coroutine tasks with the semantics of a main-thread actor.
//
// - Task<T> is lazy: `co_await task` starts it and runs it inline until its
//   first suspension, like a plain call; its end returns to the awaiter by
//   symmetric transfer.
// - spawn() creates a detached root task and posts its start to the event
//   loop. The returned TaskHandle shares the task's state.
// - Whatever completes asynchronously (timer, reply, signal, another task)
//   resumes the waiting coroutine through a posted call, never inline inside
//   the code that completed it.
// - Cancellation is a flag on the root task's context. Sleeps and network
//   replies register a cancel callback and end with CancellationError; other
//   code checks isCancelled() / checkCancellation().
// - Cancellation takes effect through the event loop: cancel() sets the flag
//   and runs the callbacks, but the cancelled task resumes (and releases what
//   it holds: replies, sleeps, its callable) only later, from a posted call.
//   An owner that cancels a task and then destroys something the task uses
//   must not assume the task has already ended.
// - A task is awaited once: awaiting an empty Task or the same Task twice
//   ends the process with a message naming the fault.
// - An exception that escapes a spawned task is kept for its waiters. It is
//   logged as unhandled only when no waiter ever received it (when the last
//   handle goes); a cancellation is logged at debug level.
//
// The toolkit is confined to the thread of the QCoreApplication (the main
// thread): no locks, one event loop. Root tasks are kept alive by the runtime
// until they finish; a task still suspended when the process exits is
// abandoned, not destroyed.

#include "async/Error.h"

#include <qcoro/qcorofwd.h>

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tamro {

template<class T = void>
class Task;
template<class T = void>
class TaskHandle;

// Shared state of one spawned task, inherited by every Task it awaits.
class TaskContext
{
public:
    using CallbackId = std::uint64_t;

    TaskContext(const TaskContext &) = delete;
    TaskContext &operator=(const TaskContext &) = delete;
    virtual ~TaskContext();

    bool isCancelled() const noexcept { return m_cancelled; }
    // Marks the task cancelled and runs the registered callbacks, once.
    void cancel();

    // `callback` runs inside cancel(); it must not resume a coroutine inline.
    // Returns 0 without registering when the task is already cancelled.
    CallbackId addCancelCallback(std::function<void()> callback);
    void removeCancelCallback(CallbackId id) noexcept;

    // The context of the task whose code is running, or null outside tasks.
    static TaskContext *current() noexcept;

protected:
    TaskContext() = default;

private:
    bool m_cancelled = false;
    CallbackId m_nextId = 1;
    std::vector<std::pair<CallbackId, std::function<void()>>> m_callbacks;
};

// Keeps a cancel callback registered for its own lifetime.
class CancelCallback
{
public:
    CancelCallback() = default;
    CancelCallback(TaskContext *context, std::function<void()> callback);
    CancelCallback(CancelCallback &&other) noexcept;
    CancelCallback &operator=(CancelCallback &&other) noexcept;
    ~CancelCallback() { reset(); }

    void reset() noexcept;

private:
    TaskContext *m_context = nullptr;
    TaskContext::CallbackId m_id = 0;
};

// Whether the current task is cancelled; false outside tasks.
bool isCancelled() noexcept;
// Throws CancellationError when the current task is cancelled.
void checkCancellation();

namespace detail {

// Ends the process with `fault` in the message: a misuse no caller can handle.
[[noreturn]] void taskMisuse(const char *fault) noexcept;

// Makes `context` current for its own lifetime.
class ContextScope
{
public:
    explicit ContextScope(TaskContext *context) noexcept;
    ~ContextScope();
    ContextScope(const ContextScope &) = delete;
    ContextScope &operator=(const ContextScope &) = delete;

private:
    TaskContext *m_previous;
};

// Posts the resumption of `handle` to the event loop, with `context` current.
void resumeLater(TaskContext *context, std::coroutine_handle<> handle);
// How many resumptions resumeLater() has posted, and how many of them have
// run; a test clock uses them to run the event loop's pending resumptions.
std::uint64_t resumptionsPosted() noexcept;
std::uint64_t resumptionsRun() noexcept;

template<class P>
TaskContext *contextOf(std::coroutine_handle<P> handle) noexcept
{
    if constexpr (requires { handle.promise().context; })
        return handle.promise().context;
    else
        return TaskContext::current();
}

template<class>
inline constexpr bool alwaysFalse = false;

struct PromiseBase
{
    TaskContext *context = nullptr;
    std::coroutine_handle<> continuation;

    std::suspend_always initial_suspend() const noexcept { return {}; }

    struct FinalAwaiter
    {
        bool await_ready() const noexcept { return false; }
        template<class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> finished) noexcept
        {
            auto next = finished.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }

    // Everything else is awaited as is. (An awaiter passed through here is an
    // xvalue, which GCC moves into the frame: awaiters are movable until they
    // suspend.)
    template<class A>
    A &&await_transform(A &&awaitable) const noexcept
    {
        return static_cast<A &&>(awaitable);
    }
    // QCoro resumes its awaiter inline, outside our task context; rule out the
    // mistake at compile time and go through fromQCoro() instead.
    template<class U>
    void await_transform(QCoro::Task<U> &&) const
    {
        static_assert(alwaysFalse<U>, "await QCoro tasks through tamro::fromQCoro()");
    }
    template<class U>
    void await_transform(QCoro::Task<U> &) const
    {
        static_assert(alwaysFalse<U>, "await QCoro tasks through tamro::fromQCoro()");
    }
};

template<class T>
struct TaskPromise : PromiseBase
{
    std::variant<std::monostate, T, std::exception_ptr> result;

    Task<T> get_return_object() noexcept;
    void return_value(const T &value) { result.template emplace<1>(value); }
    void return_value(T &&value) { result.template emplace<1>(std::move(value)); }
    void unhandled_exception() noexcept { result.template emplace<2>(std::current_exception()); }

    T take()
    {
        if (result.index() == 2)
            std::rethrow_exception(std::get<2>(result));
        return std::move(std::get<1>(result));
    }
};

template<>
struct TaskPromise<void> : PromiseBase
{
    std::exception_ptr error;

    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    void take()
    {
        if (error)
            std::rethrow_exception(error);
    }
};

template<class>
struct TaskValue
{
};
template<class T>
struct TaskValue<Task<T>>
{
    using type = T;
};

} // namespace detail

template<class T>
class [[nodiscard]] Task
{
    static_assert(!std::is_reference_v<T>, "Task<T&> is not supported; return a value or a pointer");

public:
    using promise_type = detail::TaskPromise<T>;
    using value_type = T;

    Task() noexcept = default;
    explicit Task(std::coroutine_handle<promise_type> handle) noexcept
        : m_handle(handle)
    {
    }
    Task(Task &&other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {
    }
    Task &operator=(Task &&other) noexcept
    {
        if (this != &other) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Task()
    {
        if (m_handle)
            m_handle.destroy();
    }

    bool isValid() const noexcept { return bool(m_handle); }

    class Awaiter
    {
    public:
        explicit Awaiter(std::coroutine_handle<promise_type> handle) noexcept
            : m_handle(handle)
        {
        }
        bool await_ready() const noexcept { return false; }
        template<class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiter) noexcept
        {
            m_handle.promise().continuation = awaiter;
            m_handle.promise().context = detail::contextOf(awaiter);
            return m_handle;
        }
        T await_resume() { return m_handle.promise().take(); }

    private:
        std::coroutine_handle<promise_type> m_handle;
    };

    // Each task can be awaited once.
    Awaiter operator co_await() noexcept
    {
        if (!m_handle)
            detail::taskMisuse("awaited an empty task");
        // Set by the first await and kept after the task ends.
        if (m_handle.promise().continuation)
            detail::taskMisuse("awaited a task a second time (a task can be awaited once)");
        return Awaiter(m_handle);
    }

private:
    std::coroutine_handle<promise_type> m_handle;
};

namespace detail {

template<class T>
Task<T> TaskPromise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

// The state a spawned task shares with its handles.
class TaskStateBase : public TaskContext
{
public:
    struct Waiter
    {
        TaskContext *context = nullptr;
        std::coroutine_handle<> handle;
    };

    ~TaskStateBase() override;

    bool isFinished() const noexcept { return m_finished; }
    const std::exception_ptr &error() const noexcept { return m_error; }
    // The error, for a waiter that passes it on: an observed error is the
    // waiter's to report and is not logged as unhandled.
    const std::exception_ptr &observeError() noexcept
    {
        m_errorObserved = true;
        return m_error;
    }

    void addWaiter(Waiter *waiter) { m_waiters.push_back(waiter); }
    // False when the waiter was not (or no longer) registered.
    bool removeWaiter(Waiter *waiter) noexcept;

    // Registers the task with the runtime and posts its start.
    static void start(std::shared_ptr<TaskStateBase> state, std::coroutine_handle<> root);
    // The root body ended: keeps the error, posts the waiters and releases
    // the runtime's reference (which may delete this).
    void complete(std::exception_ptr error);

private:
    // Until the task ends; also keeps a never-resumed frame reachable.
    std::coroutine_handle<> m_root;
    bool m_finished = false;
    bool m_errorObserved = false;
    std::exception_ptr m_error;
    std::vector<Waiter *> m_waiters;
};

template<class T>
class TaskState : public TaskStateBase
{
public:
    std::optional<T> value;
};

template<>
class TaskState<void> : public TaskStateBase
{
};

// Waits for a task to finish. Cut short by the waiter's own cancellation
// only when `unlessCancelled` is set.
class StateWaiter
{
public:
    StateWaiter(std::shared_ptr<TaskStateBase> state, bool unlessCancelled) noexcept
        : m_state(std::move(state))
        , m_unlessCancelled(unlessCancelled)
    {
    }
    // Moved only before it suspends (coroutine frames may move awaiters in).
    StateWaiter(StateWaiter &&other) noexcept
        : m_state(std::move(other.m_state))
        , m_unlessCancelled(other.m_unlessCancelled)
        , m_cutShort(other.m_cutShort)
    {
    }
    StateWaiter &operator=(StateWaiter &&) = delete;
    ~StateWaiter();

    bool await_ready() noexcept;
    template<class P>
    void await_suspend(std::coroutine_handle<P> awaiter)
    {
        suspend(contextOf(awaiter), awaiter);
    }
    // Throws CancellationError when the wait was cut short.
    void await_resume();

private:
    void suspend(TaskContext *context, std::coroutine_handle<> awaiter);

    std::shared_ptr<TaskStateBase> m_state;
    bool m_unlessCancelled;
    bool m_cutShort = false;
    TaskStateBase::Waiter m_waiter;
    CancelCallback m_onCancel;
};

template<class T>
class HandleAwaiter : public StateWaiter
{
public:
    HandleAwaiter(std::shared_ptr<TaskState<T>> state, bool unlessCancelled) noexcept
        : StateWaiter(state, unlessCancelled)
        , m_typed(std::move(state))
    {
    }

    T await_resume()
    {
        StateWaiter::await_resume();
        if (!m_typed)
            throw Error(QStringLiteral("Awaited an empty task handle"));
        if (const std::exception_ptr &error = m_typed->observeError())
            std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>)
            return *m_typed->value;
    }

private:
    std::shared_ptr<TaskState<T>> m_typed;
};

struct HandleAccess
{
    template<class T>
    static const std::shared_ptr<TaskState<T>> &state(const TaskHandle<T> &handle) noexcept
    {
        return handle.m_state;
    }
    template<class T>
    static TaskHandle<T> make(std::shared_ptr<TaskState<T>> state) noexcept
    {
        return TaskHandle<T>(std::move(state));
    }
};

} // namespace detail

// A shared reference to a spawned task. Copies refer to the same task.
template<class T>
class TaskHandle
{
public:
    TaskHandle() = default;

    bool isValid() const noexcept { return bool(m_state); }
    // Cancels this task only, not tasks it spawned.
    void cancel() const
    {
        if (m_state)
            m_state->cancel();
    }
    bool isCancelled() const noexcept { return m_state && m_state->isCancelled(); }
    bool isFinished() const noexcept { return m_state && m_state->isFinished(); }

    friend bool operator==(const TaskHandle &a, const TaskHandle &b) noexcept { return a.m_state == b.m_state; }

    // Waits for the task and returns its value or rethrows its exception.
    // The waiter's own cancellation does not cut this wait short.
    detail::HandleAwaiter<T> operator co_await() const noexcept { return {m_state, false}; }

private:
    friend struct detail::HandleAccess;
    explicit TaskHandle(std::shared_ptr<detail::TaskState<T>> state) noexcept
        : m_state(std::move(state))
    {
    }

    std::shared_ptr<detail::TaskState<T>> m_state;
};

// Like `co_await handle`, but ends with CancellationError as soon as the
// awaiting task is cancelled (at once when it already is).
template<class T>
detail::HandleAwaiter<T> awaitUnlessCancelled(const TaskHandle<T> &handle) noexcept
{
    return {detail::HandleAccess::state(handle), true};
}

namespace detail {

// A callable returning Task<T>, behind one type. Coroutine templates take this
// instead of the callable's own type: GCC 12 warns (-Wsubobject-linkage) for
// frames holding a lambda. The callable stays put on the heap, so a coroutine
// lambda's captures outlive its task.
template<class T>
class TaskFactory
{
public:
    virtual ~TaskFactory() = default;
    virtual Task<T> make() = 0;

    template<class F>
    static std::unique_ptr<TaskFactory> from(F callable)
    {
        struct Holder final : TaskFactory
        {
            explicit Holder(F f)
                : callable(std::move(f))
            {
            }
            Task<T> make() override { return std::invoke(callable); }
            F callable;
        };
        return std::make_unique<Holder>(std::move(callable));
    }
};

struct RootCoroutine
{
    struct promise_type
    {
        TaskContext *context = nullptr;

        RootCoroutine get_return_object() noexcept
        {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_never final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

// The body of a spawned task.
template<class T>
RootCoroutine runRoot(TaskState<T> *state, std::unique_ptr<TaskFactory<T>> factory)
{
    std::exception_ptr error;
    try {
        Task<T> task = factory->make();
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            T value = co_await task;
            state->value.emplace(std::move(value));
        }
    } catch (...) {
        error = std::current_exception();
    }
    // The callable goes first, while the task's state (its context) is
    // alive: completing may release the last reference to it.
    factory.reset();
    state->complete(std::move(error));
}

template<class T, class F>
TaskHandle<T> spawnWith(F makeTask)
{
    auto state = std::make_shared<TaskState<T>>();
    RootCoroutine root = runRoot<T>(state.get(), TaskFactory<T>::from(std::move(makeTask)));
    root.handle.promise().context = state.get();
    TaskStateBase::start(state, root.handle);
    return HandleAccess::make<T>(std::move(state));
}

} // namespace detail

// Starts `task` as a detached root task from the event loop (never inside
// spawn). An exception escaping it is logged and kept for its waiters.
template<class T>
TaskHandle<T> spawn(Task<T> task)
{
    return detail::spawnWith<T>([task = std::move(task)]() mutable { return std::move(task); });
}

// Same, for a callable returning a Task. The callable is kept alive until the
// task ends, so a coroutine lambda may safely use its captures.
template<class F>
    requires std::invocable<F &> && requires { typename detail::TaskValue<std::invoke_result_t<F &>>::type; }
auto spawn(F makeTask)
{
    using T = typename detail::TaskValue<std::invoke_result_t<F &>>::type;
    return detail::spawnWith<T>(std::move(makeTask));
}

} // namespace tamro
