#pragma once

// Task helpers shared by the main window controller's files.

#include "async/Task.h"
#include "MainWindowServices.h"

#include <QList>
#include <QPointer>

namespace tamro::mainwindow {

using Availability = PodcastsAvailabilityPort::Availability;

// Spawns `call` on a view model that may go away before the task starts.
template<class Model, class Call>
TaskHandle<void> child(Model *model, Call call)
{
    return spawn([model = QPointer<Model>(model), call]() -> Task<void> {
        if (model)
            co_await call(*model);
    });
}

// Spawns the controller's own work: a task whose owner is gone by its first
// turn does not run.
template<class Owner, class F>
TaskHandle<void> spawnWhileAlive(Owner *owner, F makeTask)
{
    return spawn([owner = QPointer<Owner>(owner), makeTask = std::move(makeTask)]() mutable -> Task<void> {
        if (owner)
            co_await makeTask();
    });
}

// A task group: every child was spawned first; each is awaited in turn, and
// none is cancelled by the group.
inline Task<void> awaitAll(QList<TaskHandle<void>> children)
{
    for (const TaskHandle<void> &handle : children) {
        try {
            co_await handle;
        } catch (const std::exception &) {
            // A page reports its own failures.
        }
    }
}

} // namespace tamro::mainwindow
