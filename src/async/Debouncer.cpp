/*
 * Delays a job by sharing it with a spawned task through a slot; whichever empties the slot first,
 * the sleeping task, cancel() or flush(), settles whether and when the job runs.
 */
#include "async/Debouncer.h"

namespace tamro {

namespace {

Task<void> runDebounced(ClockRef clock, Duration delay, std::shared_ptr<Debouncer::Job> pending)
{
    co_await clock->sleep(delay);
    // Emptying the slot turns isPending() false, and the local keeps the callable's captures alive
    // until its task has ended.
    const Debouncer::Job job = std::exchange(*pending, nullptr);
    if (!job)
        co_return;
    Task<void> task = job();
    co_await task;
}

} // namespace

Debouncer::Debouncer(Clock &clock, Duration delay)
    : m_clock(clock)
    , m_delay(delay)
{
}

Debouncer::~Debouncer()
{
    cancel();
}

void Debouncer::schedule(Job job)
{
    cancel();
    m_pending = std::make_shared<Job>(std::move(job));
    m_run = spawn(runDebounced(m_clock, m_delay, m_pending));
}

void Debouncer::cancel()
{
    if (m_pending)
        *m_pending = nullptr;
    m_pending.reset();
    m_run.cancel();
}

TaskHandle<void> Debouncer::flush()
{
    if (!isPending())
        return m_run;
    // Taken out before cancel(), which empties the slot.
    Job job = std::exchange(*m_pending, nullptr);
    cancel();
    m_run = spawn(std::move(job));
    return m_run;
}

} // namespace tamro
