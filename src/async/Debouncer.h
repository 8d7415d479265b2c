#pragma once

#include "async/Clock.h"
#include "async/Task.h"

#include <functional>
#include <memory>

namespace tamro {

// Runs only the last scheduled job, `delay` after the last schedule() call.
// A new schedule(), cancel() or flush() cancels the previous run, also when
// its job has already started (the job then sees isCancelled()). The clock
// must outlive the debouncer's pending run.
class Debouncer
{
public:
    using Job = std::function<Task<void>()>;

    Debouncer(Clock &clock, Duration delay);
    ~Debouncer();
    Debouncer(const Debouncer &) = delete;
    Debouncer &operator=(const Debouncer &) = delete;

    void schedule(Job job);
    // Drops the pending job and cancels the current run.
    void cancel();
    // Starts the pending job now instead of after the delay. Returns the
    // current run (invalid when nothing was ever scheduled).
    TaskHandle<void> flush();
    // A job is waiting for its delay.
    bool isPending() const { return m_pending && *m_pending; }

private:
    Clock &m_clock;
    Duration m_delay;
    std::shared_ptr<Job> m_pending;
    TaskHandle<void> m_run;
};

} // namespace tamro
