#include "LoadMoreController.h"

#include "NextPageFailure.h"

#include <QPointer>

#include <algorithm>

namespace tamro {

LoadMoreController::LoadMoreController(QObject *parent)
    : QObject(parent)
{
}

LoadMoreController::~LoadMoreController()
{
    for (TaskHandle<void> &task : m_tasks)
        task.cancel();
}

void LoadMoreController::setFailure(NextPageFailure *failure)
{
    if (m_failure)
        disconnect(m_failure, nullptr, this, nullptr);
    m_failure = failure;
    if (!failure)
        return;
    // The list starting again lets the footer load where it is seen.
    connect(failure, &NextPageFailure::changed, this, [this] {
        emit stateChanged();
        scheduleAutoLoadIfNeeded();
    });
}

bool LoadMoreController::heldByFailure() const
{
    return m_failure && m_failure->isFinal();
}

bool LoadMoreController::showsLoadingIndicator() const
{
    return m_isLoading || m_inFlight || (m_autoLoad && !heldByFailure() && m_lastTrigger != m_trigger);
}

bool LoadMoreController::canStartAutoLoad() const
{
    return m_autoLoad && m_isVisible && !m_isLoading && !m_inFlight && !heldByFailure() && m_lastTrigger != m_trigger;
}

void LoadMoreController::setIsLoading(bool on)
{
    if (on == m_isLoading)
        return;
    m_isLoading = on;
    emit stateChanged();
    // The page finished a load the footer did not start.
    if (!on)
        scheduleAutoLoadIfNeeded();
}

void LoadMoreController::setAutoLoad(bool on)
{
    if (on == m_autoLoad)
        return;
    m_autoLoad = on;
    emit stateChanged();
}

void LoadMoreController::setAutoLoadTrigger(int trigger)
{
    if (trigger == m_trigger)
        return;
    m_trigger = trigger;
    emit stateChanged();
    // The task keyed by the trigger follows a change while the footer shows.
    if (m_isVisible)
        m_keyedTask.start(m_trigger, [this](int) { return autoLoadIfNeeded(); });
}

void LoadMoreController::setVisible(bool on)
{
    if (on == m_isVisible)
        return;
    m_isVisible = on;
    if (on) {
        emit stateChanged();
        scheduleAutoLoadIfNeeded();
        m_keyedTask.start(m_trigger, [this](int) { return autoLoadIfNeeded(); });
        return;
    }
    // A load under way goes on: its page belongs to the list, and a page
    // cancelled here would leave the list waiting for it.
    m_lastTrigger.reset();
    m_keyedTask.cancel();
    emit stateChanged();
}

void LoadMoreController::startOver()
{
    for (TaskHandle<void> &task : m_tasks)
        task.cancel();
    m_tasks.clear();
    m_keyedTask.cancel();
    m_inFlight = false;
    m_lastTrigger.reset();
    emit stateChanged();
    if (m_isVisible)
        m_keyedTask.start(m_trigger, [this](int) { return autoLoadIfNeeded(); });
}

void LoadMoreController::loadMore()
{
    keep(spawn(runAction(m_action)));
}

void LoadMoreController::scheduleAutoLoadIfNeeded()
{
    if (canStartAutoLoad())
        keep(spawn(autoLoadIfNeeded()));
}

Task<void> LoadMoreController::autoLoadIfNeeded()
{
    // A task cancelled by the destructor still starts; it must not touch us.
    if (isCancelled() || !canStartAutoLoad())
        co_return;
    // Marked before the first suspension, so the other waiting tasks stop above.
    m_lastTrigger = m_trigger;
    m_inFlight = true;
    emit stateChanged();
    // The load is a task of its own: the keyed task ends with a new trigger
    // or when the footer leaves the view, and neither may cancel the page.
    keep(spawn(runAutoLoad()));
}

Task<void> LoadMoreController::runAutoLoad()
{
    // Cancelled by the destructor before its first turn: we are gone.
    if (isCancelled())
        co_return;
    QPointer<LoadMoreController> self(this);
    Task<void> load = runAction(m_action);
    co_await load;
    // Cancelled by startOver, whose list's loads own the mark now.
    if (!self || isCancelled())
        co_return;
    m_inFlight = false;
    emit stateChanged();
    scheduleAutoLoadIfNeeded();
}

Task<void> LoadMoreController::runAction(Action action)
{
    if (isCancelled())
        co_return;
    ++m_actionCount;
    emit stateChanged();
    emit loadRequested();
    if (!action)
        co_return;
    try {
        co_await action();
    } catch (...) {
        // The page reports its own failures; the trigger counts as tried.
    }
}

void LoadMoreController::keep(TaskHandle<void> handle)
{
    std::erase_if(m_tasks, [](const TaskHandle<void> &task) { return task.isFinished(); });
    m_tasks.push_back(std::move(handle));
}

} // namespace tamro
