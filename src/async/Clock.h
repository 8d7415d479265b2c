#pragma once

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
    Clock() = default;
    // A copy is a clock of its own, with its own life.
    Clock(const Clock &) {}
    Clock &operator=(const Clock &) { return *this; }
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

private:
    friend class ClockRef;
    std::shared_ptr<const char> m_life = std::make_shared<const char>();
};

// How a spawned or detached task holds a clock it does not own. The clock's
// owner (a view, the service that was given it, a test) may go before the
// task's next turn; reaching for a clock that is gone ends the task with
// CancellationError instead of reading it.
class ClockRef
{
public:
    ClockRef(Clock &clock) noexcept
        : m_clock(&clock)
        , m_life(clock.m_life)
    {
    }
    ClockRef(Clock *clock) noexcept
        : ClockRef(*clock)
    {
    }

    bool isAlive() const noexcept { return !m_life.expired(); }
    Clock *operator->() const { return &get(); }
    Clock &operator*() const { return get(); }
    Clock &get() const
    {
        if (!isAlive())
            throw CancellationError();
        return *m_clock;
    }

private:
    Clock *m_clock;
    std::weak_ptr<const char> m_life;
};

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
