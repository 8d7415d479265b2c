#pragma once

// The load-more footer's logic: with automatic loading on, one load of the
// next page per trigger value once the footer is seen, none while the page
// loads or one of its own runs; leaving the view makes the trigger new
// again. A failed load counts as tried. The button loads on every press.
// A load once started runs to its end: only the list's being replaced
// (startOver) or the controller's end cancels it, never the footer leaving.
// While the list's failed page is one asking again cannot mend, nothing is
// loaded automatically until the list starts again.

#include "async/KeyedTask.h"
#include "async/Task.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace tamro {

class NextPageFailure;

class LoadMoreController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY stateChanged)
    Q_PROPERTY(bool autoLoad READ autoLoad WRITE setAutoLoad NOTIFY stateChanged)
    Q_PROPERTY(int autoLoadTrigger READ autoLoadTrigger WRITE setAutoLoadTrigger NOTIFY stateChanged)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY stateChanged)
    Q_PROPERTY(bool showsLoadingIndicator READ showsLoadingIndicator NOTIFY stateChanged)
    Q_PROPERTY(int actionCount READ actionCount NOTIFY stateChanged)
public:
    using Action = std::function<Task<void>()>;

    explicit LoadMoreController(QObject *parent = nullptr);
    ~LoadMoreController() override;

    // The view model's next-page load; without one, `loadRequested` is all
    // that a load does.
    void setAction(Action action) { m_action = std::move(action); }
    // The list's failed next page, which may hold automatic loads.
    void setFailure(NextPageFailure *failure);

    bool isLoading() const { return m_isLoading; }
    bool autoLoad() const { return m_autoLoad; }
    int autoLoadTrigger() const { return m_trigger; }
    bool isVisible() const { return m_isVisible; }
    bool isAutoLoadAttemptInFlight() const { return m_inFlight; }
    std::optional<int> lastAutoLoadTrigger() const { return m_lastTrigger; }
    bool showsLoadingIndicator() const;
    bool canStartAutoLoad() const;
    // Loads started, by the button or automatically.
    int actionCount() const { return m_actionCount; }

    void setIsLoading(bool on);
    void setAutoLoad(bool on);
    void setAutoLoadTrigger(int trigger);
    // The footer meets (true) or leaves (false) its Flickable's visible area.
    void setVisible(bool on);

    // The list was replaced: its load under way is cancelled (its page
    // belongs to a list no longer shown), and the new list may load at once.
    void startOver();

    // The button: one load per press, outside the automatic bookkeeping.
    Q_INVOKABLE void loadMore();

signals:
    void stateChanged();
    void loadRequested();

private:
    Task<void> autoLoadIfNeeded();
    Task<void> runAutoLoad();
    void scheduleAutoLoadIfNeeded();
    Task<void> runAction(Action action);
    void keep(TaskHandle<void> handle);
    bool heldByFailure() const;

    Action m_action;
    QPointer<NextPageFailure> m_failure;
    bool m_isLoading = false;
    bool m_autoLoad = false;
    int m_trigger = 0;
    bool m_isVisible = false;
    bool m_inFlight = false;
    std::optional<int> m_lastTrigger;
    int m_actionCount = 0;
    KeyedTask<int> m_keyedTask;
    std::vector<TaskHandle<void>> m_tasks;
};

} // namespace tamro
