/*
 * Turns pull distances and the begin and end of a drag into phases, and runs the page's refresh
 * when an armed pull is let go. The state struct picks the phase from distance and touch; the
 * controller updates a copy and publishes it through setState, which signals only on a difference.
 * The refreshing phase ignores distance: the controller enters it and the end of runRefresh leaves
 * it.
 */
#include "PullToRefreshState.h"

#include <algorithm>
#include <cmath>

namespace tamro {

void PullToRefreshState::update(double distance, bool isInteracting)
{
    // NaN is caught first because std::max(NaN, 0.0) would return the NaN.
    const double d = std::isnan(distance) ? 0 : std::max(distance, 0.0);
    pullDistance = d;
    const bool atRest = d <= restThreshold;
    switch (phase) {
    case Phase::idle:
        if (isInteracting && d >= armDistance)
            phase = Phase::armed;
        else if (isInteracting && !atRest)
            phase = Phase::pulling;
        break;
    case Phase::pulling:
        if (isInteracting && d >= armDistance)
            phase = Phase::armed;
        else if (atRest)
            phase = Phase::idle;
        break;
    case Phase::armed:
        // The gap between arming at 64 and disarming below 48 stops flicker: a held pull sliding
        // from 70 to 50 stays armed, and at 47 it is pulling again. Once released, only rest
        // disarms it.
        if (isInteracting ? d < disarmDistance : atRest)
            phase = atRest ? Phase::idle : Phase::pulling;
        break;
    case Phase::refreshing:
        break;
    case Phase::settling:
        if (atRest)
            phase = Phase::idle;
        break;
    }
}

PullToRefreshController::PullToRefreshController(QObject *parent)
    : QObject(parent)
{
}

PullToRefreshController::~PullToRefreshController()
{
    m_task.cancel();
}

bool PullToRefreshController::showsSpinner() const
{
    return m_state.phase == PullToRefreshState::Phase::refreshing
        || m_state.phase == PullToRefreshState::Phase::settling;
}

double PullToRefreshController::arrowRotation() const
{
    // An armed pull that slid back to 50 would otherwise turn the arrow to about 141 degrees.
    if (m_state.phase == PullToRefreshState::Phase::armed)
        return 180;
    return 180 * std::min(m_state.pullDistance / PullToRefreshState::armDistance, 1.0);
}

void PullToRefreshController::updatePull(double distance)
{
    PullToRefreshState next = m_state;
    next.update(distance, m_interacting);
    setState(next);
}

void PullToRefreshController::setInteracting(bool interacting, double distance)
{
    const bool wasInteracting = m_interacting;
    PullToRefreshState next = m_state;
    if (!wasInteracting || interacting) {
        next.update(distance, interacting);
        setState(next);
    } else if (!showsSpinner()) {
        // Let go: one more look at the final distance as if still held.
        next.update(distance, true);
        setState(next);
        if (m_state.phase == PullToRefreshState::Phase::armed) {
            next.phase = PullToRefreshState::Phase::refreshing;
            setState(next);
            startRefresh();
        }
    }
    m_interacting = interacting;
}

void PullToRefreshController::refresh()
{
    if (showsSpinner())
        return;
    // With distance 0 the refresh ends straight in idle, unless updatePull has reported a pull by
    // then.
    setState({0, PullToRefreshState::Phase::refreshing});
    startRefresh();
}

void PullToRefreshController::setState(const PullToRefreshState &state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

void PullToRefreshController::startRefresh()
{
    // Callers set the refreshing phase first, since runRefresh resets only a phase that shows the
    // spinner. The count lies outside the compared state, so it needs its own signal.
    ++m_refreshCount;
    emit stateChanged();
    emit refreshRequested();
    m_task = spawn(runRefresh(m_action));
}

// The action comes by value, so the coroutine keeps its own copy if setAction replaces the member
// during a refresh.
Task<void> PullToRefreshController::runRefresh(Action action)
{
    if (isCancelled())
        co_return;
    if (action) {
        try {
            co_await action();
        } catch (...) {
            // The page shows its own errors, and a page that cancelled its
            // refresh shows its own state: either way the pull ends.
        }
    }
    // Cancelled when the controller went away: nothing left to end.
    if (isCancelled())
        co_return;
    if (showsSpinner()) {
        PullToRefreshState next = m_state;
        // A view still pulled to 30 settles until update sees it at 0.5 or less; one already there
        // goes idle now.
        next.phase = next.pullDistance <= PullToRefreshState::restThreshold ? PullToRefreshState::Phase::idle
                                                                            : PullToRefreshState::Phase::settling;
        setState(next);
    }
}

} // namespace tamro
