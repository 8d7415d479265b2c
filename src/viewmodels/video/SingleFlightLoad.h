#pragma once

// The first-page load every video feed model shares: at most one run at a
// time, later callers join it, and each run is numbered so that a result
// is applied only while its number is still the current generation.

#include "async/Task.h"
#include "async/TaskHold.h"

#include <functional>
#include <memory>

namespace tamro {

class SingleFlightLoad
{
public:
    using Run = std::function<Task<void>(qint64 runID)>;

    qint64 generation() const { return m_generation; }
    bool isCurrent(qint64 runID) const { return runID == m_generation; }
    bool isRunning() const { return m_task.isValid(); }
    const TaskHandle<void> &task() const { return m_task; }

    // Returns at once when `loaded`; joins the running run; else starts a
    // run under a new generation and waits for it. The run is spawned, so
    // its handle is stored before its body starts; it holds its owner by
    // `hold` (taken when the load is asked for) and starts nothing when the
    // owner is gone or let go of by then, and it clears the handle on every
    // exit while its generation is current. A caller's cancellation ends
    // only its wait.
    Task<void> load(bool loaded, Run run, TaskHold hold);

    // Cancels and forgets the running run; with `advance` the generation
    // moves on too, so whatever the run still brings is dropped.
    void cancel(bool advance);

private:
    qint64 m_generation = 0;
    TaskHandle<void> m_task;
};

} // namespace tamro
