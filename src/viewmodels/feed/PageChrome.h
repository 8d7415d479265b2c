#pragma once

// What every section page's view model keeps beside its data: the stack it
// pushes onto, the player bar placed at its bottom (opening its links on
// that stack), and the texts of a failed load.

#include "NavigationPath.h"
#include "async/Task.h"
#include "models/LoadingState.h"
#include "playerbar/PlayerBarModel.h"

#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

namespace tamro {

class PageChrome
{
public:
    NavigationPath *path() const { return m_path; }
    PlayerBarModel *playerBar() const { return m_playerBar; }
    QObject *audioOutputs() const { return m_audioOutputs; }

    void setNavigationPath(NavigationPath *path);
    // Takes `bar` for `owner`; a previous bar goes.
    void setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs, QObject *owner);

    static QString errorTitle(const LoadingState &state);
    static QString errorMessage(const LoadingState &state);
    static bool errorRetryable(const LoadingState &state);

private:
    QPointer<NavigationPath> m_path;
    PlayerBarModel *m_playerBar = nullptr;
    QPointer<QObject> m_audioOutputs;
};

// The one further-page load of a paged model, run as a task of its own so
// that cancelling its caller does not end it; known by an id, so that a
// load that was replaced never forgets its successor.
class ContinuationSlot
{
public:
    ~ContinuationSlot() { m_task.cancel(); }

    bool isRunning() const { return m_task.isValid(); }
    // Spawns `body` with a fresh id, holds it and waits for its end; then
    // forgets it unless another took its place (or `owner` went).
    Task<void> run(QPointer<QObject> owner, std::function<Task<void>(QUuid)> body);
    void clearIfCurrent(const QUuid &id);
    // Cancels and forgets the load without waiting.
    void cancel();
    // Cancels the load and waits for its end; then forgets it unless
    // another took its place. False when none ran (or `owner` went).
    Task<bool> cancelAndWait(QPointer<QObject> owner);

private:
    TaskHandle<void> m_task;
    std::optional<QUuid> m_id;
};

} // namespace tamro
