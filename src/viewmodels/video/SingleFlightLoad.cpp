#include "SingleFlightLoad.h"

namespace tamro {

Task<void> SingleFlightLoad::load(bool loaded, Run run, TaskHold hold)
{
    // Its owner gone or let go of it: nothing starts, and nobody waits.
    if (loaded || !hold.keep())
        co_return;
    if (!m_task.isValid()) {
        const qint64 runID = ++m_generation;
        m_task = spawn([this, runID, run = std::move(run), hold = std::move(hold)]() mutable -> Task<void> {
            // Cancelled before its first turn (the owner's reset): no run.
            if (!hold.keep() || isCancelled())
                co_return;
            try {
                co_await run(runID);
            } catch (...) {
                // A run settles its own errors; nothing escapes to its joiners.
            }
            // The exit rule, for an owner still there.
            if (hold && m_generation == runID)
                m_task = {};
        });
    }
    // Joined by copy: the run may clear m_task while this caller waits.
    const TaskHandle<void> running = m_task;
    co_await running;
}

void SingleFlightLoad::cancel(bool advance)
{
    m_task.cancel();
    m_task = {};
    if (advance)
        ++m_generation;
}

} // namespace tamro
