#include "SingleFlightLoad.h"

namespace tamro {

Task<void> SingleFlightLoad::load(bool loaded, Run run, std::shared_ptr<void> holder)
{
    if (loaded)
        co_return;
    if (!m_task.isValid()) {
        const qint64 runID = ++m_generation;
        m_task = spawn([this, runID, run = std::move(run), holder = std::move(holder)]() -> Task<void> {
            try {
                co_await run(runID);
            } catch (...) {
                // A run settles its own errors; nothing escapes to its joiners.
            }
            // The exit rule; the holder keeps this helper's owner alive.
            if (m_generation == runID)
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
