/*
 * Implements the run-time side of tasks on the main thread's event loop: the current context,
 * cancel callbacks, and how a spawned task starts, finishes and wakes its waiters. start() stores
 * the state in the live-task map and posts the first resumption; complete() records the outcome,
 * posts the waiters and drops that entry. Resumptions go through resumeLater(), which makes the
 * given context current while the coroutine runs. A waiter leaves the state's list before its
 * resumption is posted, whether completion or cancellation comes first, so it is not resumed
 * twice.
 */
#include "async/Task.h"

#include "async/DiagnosticsLogger.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <unordered_map>

namespace tamro {

namespace {

thread_local TaskContext *t_currentContext = nullptr;
// Main thread only, as everything here.
std::uint64_t s_resumptionsPosted = 0;
std::uint64_t s_resumptionsRun = 0;

// Spawned tasks that have not finished yet. The runtime owns them so that a
// detached task lives on without a handle. Never destroyed: a task still
// suspended at exit stays reachable instead of being torn down mid-await.
auto &liveTasks()
{
    static auto *tasks = new std::unordered_map<const detail::TaskStateBase *, std::shared_ptr<detail::TaskStateBase>>;
    return *tasks;
}

void logUnobservedException(const std::exception_ptr &error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError &) {
        qCDebug(lcApp) << "Task ended by cancellation";
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << "Unhandled error in task:" << e.what();
    } catch (...) {
        qCWarning(lcApp) << "Unhandled error in task: unknown exception";
    }
}

} // namespace

TaskContext::~TaskContext() = default;

void TaskContext::cancel()
{
    if (m_cancelled)
        return;
    // Set before the callbacks run, so a callback that registers another gets 0 back and one that
    // calls cancel() again returns at once.
    m_cancelled = true;
    // Callbacks may unregister others while they run; those are already moved out.
    auto callbacks = std::move(m_callbacks);
    m_callbacks.clear();
    for (auto &entry : callbacks)
        entry.second();
}

TaskContext::CallbackId TaskContext::addCancelCallback(std::function<void()> callback)
{
    // Real ids start at 1, so 0 can mean "not registered" and CancelCallback::reset() skips it.
    if (m_cancelled)
        return 0;
    const CallbackId id = m_nextId++;
    m_callbacks.emplace_back(id, std::move(callback));
    return id;
}

void TaskContext::removeCancelCallback(CallbackId id) noexcept
{
    std::erase_if(m_callbacks, [id](const auto &entry) { return entry.first == id; });
}

TaskContext *TaskContext::current() noexcept
{
    return t_currentContext;
}

CancelCallback::CancelCallback(TaskContext *context, std::function<void()> callback)
    : m_context(context)
    , m_id(context ? context->addCancelCallback(std::move(callback)) : 0)
{
}

CancelCallback::CancelCallback(CancelCallback &&other) noexcept
    : m_context(std::exchange(other.m_context, nullptr))
    , m_id(std::exchange(other.m_id, 0))
{
}

CancelCallback &CancelCallback::operator=(CancelCallback &&other) noexcept
{
    if (this != &other) {
        // Unregisters the callback held so far; overwriting the id first would leave that callback
        // in its context with no owner to remove it.
        reset();
        m_context = std::exchange(other.m_context, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void CancelCallback::reset() noexcept
{
    if (m_context && m_id)
        m_context->removeCancelCallback(m_id);
    m_context = nullptr;
    m_id = 0;
}

bool isCancelled() noexcept
{
    const TaskContext *context = TaskContext::current();
    return context && context->isCancelled();
}

void checkCancellation()
{
    if (isCancelled())
        throw CancellationError();
}

namespace detail {

void taskMisuse(const char *fault) noexcept
{
    qFatal("tamro::Task: %s", fault);
}

ContextScope::ContextScope(TaskContext *context) noexcept
    : m_previous(std::exchange(t_currentContext, context))
{
}

ContextScope::~ContextScope()
{
    t_currentContext = m_previous;
}

void resumeLater(TaskContext *context, std::coroutine_handle<> handle)
{
    QCoreApplication *app = QCoreApplication::instance();
    Q_ASSERT_X(app, "tamro::resumeLater", "tasks need a QCoreApplication");
    Q_ASSERT_X(QThread::currentThread() == app->thread(), "tamro::resumeLater", "tasks are confined to the main thread");
    ++s_resumptionsPosted;
    // Queued even though the caller is on the same thread, so the coroutine does not run inside
    // the code that woke it. Both captures are non-owning: the context and the frame must still
    // exist when the call runs.
    QMetaObject::invokeMethod(
        app,
        [context, handle] {
            ++s_resumptionsRun;
            ContextScope scope(context);
            handle.resume();
        },
        Qt::QueuedConnection);
}

std::uint64_t resumptionsPosted() noexcept
{
    return s_resumptionsPosted;
}

std::uint64_t resumptionsRun() noexcept
{
    return s_resumptionsRun;
}

// The result decides who may resume the waiter: true means complete() had not taken it yet.
bool TaskStateBase::removeWaiter(Waiter *waiter) noexcept
{
    const auto it = std::find(m_waiters.begin(), m_waiters.end(), waiter);
    if (it == m_waiters.end())
        return false;
    m_waiters.erase(it);
    return true;
}

void TaskStateBase::start(std::shared_ptr<TaskStateBase> state, std::coroutine_handle<> root)
{
    // Read before state is moved from. The map entry must own the state before the start is
    // posted, as the posted call carries only this raw pointer.
    TaskStateBase *raw = state.get();
    raw->m_root = root;
    liveTasks().emplace(raw, std::move(state));
    resumeLater(raw, root);
}

TaskStateBase::~TaskStateBase()
{
    if (!m_errorObserved)
        logUnobservedException(m_error);
}

void TaskStateBase::complete(std::exception_ptr error)
{
    m_error = std::move(error);
    m_finished = true;
    // The root frame does not suspend at its end and frees itself, so its handle must not be kept.
    m_root = {};
    // Emptying the list first makes a later removeWaiter() return false, so a cancellation that
    // arrives before the posted resumption cannot post a second one.
    const auto waiters = std::exchange(m_waiters, {});
    for (const Waiter *waiter : waiters)
        resumeLater(waiter->context, waiter->handle);
    // Nothing that runs after this may find a deleted context current.
    if (t_currentContext == this)
        t_currentContext = nullptr;
    // Last: dropping the runtime's reference may delete this.
    auto self = liveTasks().extract(this);
}

StateWaiter::~StateWaiter()
{
    if (m_state)
        m_state->removeWaiter(&m_waiter);
}

bool StateWaiter::await_ready() noexcept
{
    // Tested before completion: a waiter that is already cancelled gets CancellationError even
    // when the task has finished.
    if (m_unlessCancelled && tamro::isCancelled()) {
        m_cutShort = true;
        return true;
    }
    return !m_state || m_state->isFinished();
}

void StateWaiter::suspend(TaskContext *context, std::coroutine_handle<> awaiter)
{
    // The state's list keeps the address of m_waiter, so this object must not move from here on.
    m_waiter = {context, awaiter};
    m_state->addWaiter(&m_waiter);
    if (m_unlessCancelled) {
        m_onCancel = CancelCallback(context, [this] {
            if (m_state->removeWaiter(&m_waiter)) {
                m_cutShort = true;
                resumeLater(m_waiter.context, m_waiter.handle);
            }
        });
    }
}

void StateWaiter::await_resume()
{
    m_onCancel.reset();
    if (m_cutShort)
        throw CancellationError();
}

} // namespace detail

} // namespace tamro
