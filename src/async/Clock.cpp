/*
 * Reads the boot and wall clocks and lets a task sleep on the Qt event loop. A sleep is awaited in
 * slices, one single-shot timer each; timeout and cancellation both end a slice through the same
 * wake step, which posts the resumption. The resumed slice throws if its context was cancelled,
 * which also ends the slices still to come.
 */
#include "async/Clock.h"

#include <QTimer>

#include <limits>
#include <memory>
#include <time.h>

namespace tamro {

namespace detail {

// One QTimer wait; cancel stops the timer and resumes at once. Movable until
// it suspends, as every awaiter here.
class SystemTimerSleep
{
public:
    explicit SystemTimerSleep(std::chrono::milliseconds duration)
        : m_duration(duration)
    {
    }
    SystemTimerSleep(SystemTimerSleep &&) = default;

    bool await_ready() noexcept
    {
        m_context = TaskContext::current();
        // A task already cancelled does not suspend: await_resume() runs at once and throws, using
        // the context stored above.
        return m_context && m_context->isCancelled();
    }

    template<class P>
    void await_suspend(std::coroutine_handle<P> awaiter)
    {
        m_context = contextOf(awaiter);
        m_awaiter = awaiter;
        // No timer is made here, yet the task still resumes through resumeLater().
        if (m_duration <= std::chrono::milliseconds::zero()) {
            resumeLater(m_context, m_awaiter);
            return;
        }
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { wake(); });
        m_timer->start(m_duration);
        m_onCancel = CancelCallback(m_context, [this] { wake(); });
    }

    void await_resume()
    {
        m_onCancel.reset();
        if (m_context && m_context->isCancelled())
            throw CancellationError();
    }

private:
    void wake()
    {
        // Timeout and cancellation can both arrive before the posted resumption runs; the handle
        // must be resumed only once.
        if (m_woken)
            return;
        m_woken = true;
        m_timer->stop();
        resumeLater(m_context, m_awaiter);
    }

    std::chrono::milliseconds m_duration;
    TaskContext *m_context = nullptr;
    std::coroutine_handle<> m_awaiter;
    std::unique_ptr<QTimer> m_timer;
    CancelCallback m_onCancel;
    bool m_woken = false;
};

} // namespace detail

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

Instant SystemClock::now() const
{
    timespec ts{};
    // CLOCK_BOOTTIME keeps counting while the machine is suspended and ignores wall clock changes.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return Instant{std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)};
}

double SystemClock::wallMilliseconds() const
{
    using Ms = std::chrono::duration<double, std::milli>;
    return std::chrono::duration_cast<Ms>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Task<void> SystemClock::sleep(Duration duration)
{
    // QTimer takes an int of milliseconds; longer sleeps go in slices.
    constexpr std::chrono::milliseconds maxSlice{std::numeric_limits<int>::max()};
    // Rounded up so a sleep never ends early: 1.2 ms waits 2 ms.
    auto remaining = std::chrono::ceil<std::chrono::milliseconds>(duration);
    // The body runs at least once, so even a zero sleep yields and notices cancellation.
    do {
        const auto slice = std::min(remaining, maxSlice);
        co_await detail::SystemTimerSleep(slice);
        remaining -= slice;
    } while (remaining > std::chrono::milliseconds::zero());
}

} // namespace tamro
