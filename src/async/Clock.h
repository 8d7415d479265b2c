#pragma once

#include "async/Lifetime.h"
#include "async/Task.h"

#include <chrono>
#include <compare>

namespace tamro {

using Duration = std::chrono::nanoseconds;

// A point on a clock's monotonic time line.
struct Instant
{
    Duration sinceEpoch{};

    friend constexpr auto operator<=>(const Instant &, const Instant &) = default;
    friend constexpr Instant operator+(Instant a, Duration d) { return Instant{a.sinceEpoch + d}; }
    friend constexpr Instant operator-(Instant a, Duration d) { return Instant{a.sinceEpoch - d}; }
    friend constexpr Duration operator-(Instant a, Instant b) { return a.sinceEpoch - b.sinceEpoch; }
    constexpr Instant &operator+=(Duration d)
    {
        sinceEpoch += d;
        return *this;
    }
};

// Time as the services see it; injected so tests can drive it.
class Clock
{
public:
    virtual ~Clock() = default;

    // Monotonic time for deadlines.
    virtual Instant now() const = 0;
    // Wall-clock milliseconds since the Unix epoch, for time stamps.
    virtual double wallMilliseconds() const = 0;
    // Resumes from the event loop after `duration`; a zero or negative one
    // still goes through the event loop. Ends with CancellationError when the
    // task is cancelled before or during the sleep.
    virtual Task<void> sleep(Duration duration) = 0;

    // The process-wide SystemClock.
    static Clock &system();

    const LifeToken &lifeToken() const { return m_lifeToken; }

private:
    LifeToken m_lifeToken;
};

// How a spawned or detached task holds a clock it does not own. The clock's
// owner (a view, the service that was given it, a test) may go before the
// task's next turn; reaching for a clock that is gone ends the task with
// CancellationError instead of reading it.
using ClockRef = LiveRef<Clock>;

// now() reads CLOCK_BOOTTIME, which keeps counting while the machine is
// suspended. Sleeps use precise QTimers (CLOCK_MONOTONIC), so a sleep
// measures awake time.
class SystemClock final : public Clock
{
public:
    Instant now() const override;
    double wallMilliseconds() const override;
    Task<void> sleep(Duration duration) override;
};

} // namespace tamro
