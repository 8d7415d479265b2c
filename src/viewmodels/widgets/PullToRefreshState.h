#pragma once

// Pull to refresh: the state machine of one pull, and the controller a
// vertical Flickable drives (pull distance, drag begin and end, the
// "Refresh" accessibility action) to run one refresh at a time.

#include "async/Task.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

struct PullToRefreshState
{
    enum class Phase { idle, pulling, armed, refreshing, settling };

    static constexpr double armDistance = 64;
    static constexpr double disarmDistance = 48;
    static constexpr double restThreshold = 0.5;

    double pullDistance = 0;
    Phase phase = Phase::idle;

    void update(double distance, bool isInteracting);
    bool operator==(const PullToRefreshState &) const = default;
};

class PullToRefreshController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(double pullDistance READ pullDistance NOTIFY stateChanged)
    Q_PROPERTY(bool indicatorVisible READ indicatorVisible NOTIFY stateChanged)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY stateChanged)
    Q_PROPERTY(double arrowRotation READ arrowRotation NOTIFY stateChanged)
    Q_PROPERTY(int refreshCount READ refreshCount NOTIFY stateChanged)
public:
    enum Phase { Idle, Pulling, Armed, Refreshing, Settling };
    Q_ENUM(Phase)

    using Action = std::function<Task<void>()>;

    explicit PullToRefreshController(QObject *parent = nullptr);
    ~PullToRefreshController() override;

    // The page's refresh; without one, `refreshRequested` is all that happens
    // and the refresh ends at once.
    void setAction(Action action) { m_action = std::move(action); }

    Phase phase() const { return Phase(int(m_state.phase)); }
    double pullDistance() const { return m_state.pullDistance; }
    const PullToRefreshState &state() const { return m_state; }
    bool indicatorVisible() const { return m_state.phase != PullToRefreshState::Phase::idle; }
    bool showsSpinner() const;
    // 180° × min(distance / 64, 1), exactly 180° when armed.
    double arrowRotation() const;
    int refreshCount() const { return m_refreshCount; }

    // The pull distance changed (max(0, −overshoot)).
    Q_INVOKABLE void updatePull(double distance);
    // The user's hand on the view changed; letting go while armed refreshes.
    Q_INVOKABLE void setInteracting(bool interacting, double distance);
    // The "Refresh" accessibility action.
    Q_INVOKABLE void refresh();

signals:
    void stateChanged();
    void refreshRequested();

private:
    void setState(const PullToRefreshState &state);
    void startRefresh();
    Task<void> runRefresh(Action action);

    PullToRefreshState m_state;
    bool m_interacting = false;
    Action m_action;
    TaskHandle<void> m_task;
    int m_refreshCount = 0;
};

} // namespace tamro
