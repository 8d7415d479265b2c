#pragma once

#include "async/Clock.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tamro {

// A clock for tests: time moves only through advance().
//
// advance(step) works through the sleepers due by now() + step one at a
// time, earliest deadline first (equal deadlines in the order they started
// sleeping). Before each search for the next due sleeper it delivers posted
// events until every pending task resumption has run (including those posted
// meanwhile), so sleeps that begin after a hop through the event loop (a
// spawn's start, an awaited handle, sleep(0), a woken sleeper) are seen with
// deadlines counted from the time they began. For each due sleeper it sets
// now() to that deadline (wall time moves by the same amount) and posts its
// resumption. A sleeper that sleeps again runs again within the same
// advance() when its new deadline is still due. Finally now() becomes the old
// now() + step. Network replies and timers are not delivered by advance().
//
// sleep() of zero or less does not register a sleeper; it only yields through
// the event loop. Deadlines past the end of the time line are held at its
// end. Sleepers left when the clock is destroyed are never resumed.
class ManualClock final : public Clock
{
public:
    static constexpr Instant defaultStart{std::chrono::hours(1)};
    // 2023-11-14 22:13:20 UTC.
    static constexpr double defaultWallMilliseconds = 1'700'000'000'000.0;

    explicit ManualClock(Instant start = defaultStart, double wallMilliseconds = defaultWallMilliseconds);
    ~ManualClock() override;
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    Instant now() const override { return m_now; }
    double wallMilliseconds() const override { return m_wallMilliseconds; }
    Task<void> sleep(Duration duration) override;

    void advance(Duration step);
    // The earliest deadline of a pending sleeper, if any.
    std::optional<Instant> nextDeadline() const;
    void setWallMilliseconds(double milliseconds) { m_wallMilliseconds = milliseconds; }
    int pendingSleepers() const { return int(m_sleepers.size()); }

private:
    class Sleep;
    friend class Sleep;

    void moveTo(Instant instant);
    bool remove(Sleep *sleep) noexcept;

    Instant m_now;
    double m_wallMilliseconds;
    std::uint64_t m_nextSequence = 0;
    std::vector<Sleep *> m_sleepers;
};

} // namespace tamro
