#include "async/ManualClock.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace tamro {

namespace {

// `from + duration`, held at the end of the time line instead of overflowing.
Instant saturatingAdd(Instant from, Duration duration)
{
    if (duration > Duration::zero() && from.sinceEpoch > Duration::max() - duration)
        return Instant{Duration::max()};
    return from + duration;
}

// Delivers posted events until every resumption posted so far has run,
// including those posted while they ran (one sendPostedEvents() call leaves
// events posted during it for later).
void runPostedResumptions()
{
    while (detail::resumptionsRun() != detail::resumptionsPosted()) {
        const std::uint64_t before = detail::resumptionsRun();
        QCoreApplication::sendPostedEvents();
        // Nothing ran: the pending ones cannot be delivered from here.
        if (detail::resumptionsRun() == before)
            break;
    }
}

} // namespace

class ManualClock::Sleep
{
public:
    Sleep(ManualClock *clock, Duration duration)
        : m_clock(clock)
        , m_duration(duration)
    {
    }
    // The moved-from one must not reach the clock when it is destroyed: GCC
    // destroys it only after the resumption, when the clock may be gone.
    Sleep(Sleep &&other) noexcept
        : m_clock(std::exchange(other.m_clock, nullptr))
        , m_duration(other.m_duration)
    {
    }
    ~Sleep()
    {
        if (m_clock)
            m_clock->remove(this);
    }

    bool await_ready() noexcept
    {
        m_context = TaskContext::current();
        return m_context && m_context->isCancelled();
    }

    template<class P>
    void await_suspend(std::coroutine_handle<P> awaiter)
    {
        m_context = detail::contextOf(awaiter);
        m_awaiter = awaiter;
        if (m_duration <= Duration::zero()) {
            m_clock = nullptr;
            detail::resumeLater(m_context, m_awaiter);
            return;
        }
        deadline = saturatingAdd(m_clock->m_now, m_duration);
        sequence = m_clock->m_nextSequence++;
        m_clock->m_sleepers.push_back(this);
        m_onCancel = CancelCallback(m_context, [this] {
            if (m_clock && m_clock->remove(this))
                wake();
        });
    }

    void await_resume()
    {
        m_onCancel.reset();
        if (m_context && m_context->isCancelled())
            throw CancellationError();
    }

    // Called once the clock no longer lists this sleeper.
    void wake()
    {
        m_clock = nullptr;
        detail::resumeLater(m_context, m_awaiter);
    }
    void detach() noexcept { m_clock = nullptr; }

    Instant deadline;
    std::uint64_t sequence = 0;

private:
    ManualClock *m_clock;
    Duration m_duration;
    TaskContext *m_context = nullptr;
    std::coroutine_handle<> m_awaiter;
    CancelCallback m_onCancel;
};

ManualClock::ManualClock(Instant start, double wallMilliseconds)
    : m_now(start)
    , m_wallMilliseconds(wallMilliseconds)
{
}

ManualClock::~ManualClock()
{
    for (Sleep *sleep : m_sleepers)
        sleep->detach();
}

Task<void> ManualClock::sleep(Duration duration)
{
    co_await Sleep(this, duration);
}

void ManualClock::advance(Duration step)
{
    Q_ASSERT(step >= Duration::zero());
    const Instant target = saturatingAdd(m_now, step);
    for (;;) {
        // A sleep that begins after a hop through the event loop (a spawn's
        // start, an awaited handle, sleep(0)) counts from now, not from the
        // end of this step.
        runPostedResumptions();
        const auto due = std::min_element(m_sleepers.begin(), m_sleepers.end(), [](const Sleep *a, const Sleep *b) {
            return a->deadline != b->deadline ? a->deadline < b->deadline : a->sequence < b->sequence;
        });
        if (due == m_sleepers.end() || (*due)->deadline > target)
            break;
        Sleep *sleep = *due;
        m_sleepers.erase(due);
        moveTo(std::max(m_now, sleep->deadline));
        sleep->wake();
    }
    // A sleeper may have advanced the clock itself; time never goes back.
    moveTo(std::max(m_now, target));
}

std::optional<Instant> ManualClock::nextDeadline() const
{
    std::optional<Instant> earliest;
    for (const Sleep *sleep : m_sleepers) {
        if (!earliest || sleep->deadline < *earliest)
            earliest = sleep->deadline;
    }
    return earliest;
}

void ManualClock::moveTo(Instant instant)
{
    using Ms = std::chrono::duration<double, std::milli>;
    m_wallMilliseconds += std::chrono::duration_cast<Ms>(instant - m_now).count();
    m_now = instant;
}

bool ManualClock::remove(Sleep *sleep) noexcept
{
    const auto it = std::find(m_sleepers.begin(), m_sleepers.end(), sleep);
    if (it == m_sleepers.end())
        return false;
    m_sleepers.erase(it);
    return true;
}

} // namespace tamro
