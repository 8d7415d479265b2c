/*
 * A page's navigation path reaches its player bar whichever of the two is set first, and a loading
 * state is turned into error texts that are empty when there is no error. ContinuationSlot runs a
 * further-page load as a task paired with a fresh id, and compares ids after waiting before it
 * forgets anything.
 */
#include "PageChrome.h"

namespace tamro {

void PageChrome::setNavigationPath(NavigationPath *path)
{
    m_path = path;
    if (m_playerBar)
        m_playerBar->setNavigation(PlayerBarNavigationAction::appending(path));
}

void PageChrome::setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs, QObject *owner)
{
    if (m_playerBar && m_playerBar != bar)
        m_playerBar->deleteLater();
    m_playerBar = bar;
    m_audioOutputs = audioOutputs;
    if (bar) {
        bar->setParent(owner);
        bar->setNavigation(PlayerBarNavigationAction::appending(m_path));
    }
}

QString PageChrome::errorTitle(const LoadingState &state)
{
    const LoadingError *error = state.loadingError();
    return error ? error->title : QString();
}

QString PageChrome::errorMessage(const LoadingState &state)
{
    const LoadingError *error = state.loadingError();
    return error ? error->message : QString();
}

bool PageChrome::errorRetryable(const LoadingState &state)
{
    const LoadingError *error = state.loadingError();
    return error && error->isRetryable;
}

Task<void> ContinuationSlot::run(QPointer<QObject> owner, std::function<Task<void>(QUuid)> body)
{
    const QUuid id = QUuid::createUuid();
    // The body receives the id so that it can release the slot itself through clearIfCurrent().
    TaskHandle<void> task = spawn([body = std::move(body), id]() { return body(id); });
    m_task = task;
    m_id = id;
    // Failures and cancellation end here: the caller learns only that the load is over.
    try {
        co_await task;
    } catch (...) {
    }
    if (owner)
        clearIfCurrent(id);
}

void ContinuationSlot::clearIfCurrent(const QUuid &id)
{
    if (m_id != id)
        return;
    m_task = {};
    m_id.reset();
}

void ContinuationSlot::cancel()
{
    m_task.cancel();
    m_task = {};
    m_id.reset();
}

Task<bool> ContinuationSlot::cancelAndWait(QPointer<QObject> owner)
{
    if (!m_task.isValid())
        co_return false;
    // Both are copied before the wait, because a new run() may replace the members meanwhile.
    const std::optional<QUuid> id = m_id;
    TaskHandle<void> task = m_task;
    task.cancel();
    try {
        co_await task;
    } catch (...) {
    }
    if (!owner)
        co_return false;
    if (m_id == id) {
        m_task = {};
        m_id.reset();
    }
    co_return true;
}

} // namespace tamro
