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
