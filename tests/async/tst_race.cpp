// race(): a task against a clock sleep, the loser cancelled, late outcomes ignored.

#include "async/ManualClock.h"
#include "async/Race.h"
#include "async/TestSupport.h"

#include <QtTest>

using namespace tamro;
using namespace std::chrono_literals;

namespace {

// A task that ends with `value` after `delay` on `clock`, noting its cancellation.
TaskHandle<int> delayed(Clock &clock, Duration delay, int value, bool *cancelled)
{
    // All captures are copies except the clock, which has to outlive the task. The callable is
    // kept by the spawned task, so they stay valid across the sleep.
    return spawn([&clock, delay, value, cancelled]() -> Task<int> {
        try {
            co_await clock.sleep(delay);
        } catch (const CancellationError &) {
            *cancelled = true;
            // Rethrown so the task itself ends as cancelled, and not with a value.
            throw;
        }
        co_return value;
    });
}

// Wakeups are queued on the event loop and may queue others, so several turns let a chain of them,
// such as cancelling the loser and its sleep, run out.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestRace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The task is due at 1 s and the deadline at 3 s, so the race gives an optional holding 7.
    void taskFirst()
    {
        ManualClock clock;
        bool cancelled = false;
        const auto task = delayed(clock, 1s, 7, &cancelled);
        const auto outcome = spawn(race(task, 3s, clock));
        clock.advance(1s);
        QCOMPARE(waitFor(outcome), std::optional<int>(7));
        settle();
        QCOMPARE(clock.pendingSleepers(), 0); // the timer lost and was cancelled
        QVERIFY(!cancelled);
    }

    // The deadline at 3 s comes before the task's end at 5 s. The race reports this as an empty
    // optional, not as an exception, and cancels the task.
    void timeoutFirstCancelsTheTask()
    {
        ManualClock clock;
        bool cancelled = false;
        const auto task = delayed(clock, 5s, 7, &cancelled);
        const auto outcome = spawn(race(task, 3s, clock));
        clock.advance(3s);
        QCOMPARE(waitFor(outcome), std::optional<int>());
        settle();
        QVERIFY(cancelled);
        QVERIFY(task.isCancelled());
    }

    // The clock stops at 3 s, so the 5 s sleep can end only through the cancellation. The task
    // swallows that and returns 9 to its own waiter, while the race has already settled on an
    // empty result.
    void lateOutcomeIgnored()
    {
        ManualClock clock;
        // A task that ignores its cancellation and ends after the deadline anyway.
        bool finished = false;
        const auto stubborn = spawn([&clock, &finished]() -> Task<int> {
            try {
                co_await clock.sleep(5s);
            } catch (const CancellationError &) {
            }
            finished = true;
            co_return 9;
        });
        const auto outcome = spawn(race(stubborn, 3s, clock));
        clock.advance(3s);
        QCOMPARE(waitFor(outcome), std::optional<int>());
        QCOMPARE(waitFor(stubborn), 9);
        QVERIFY(finished);
    }

    void errorOfTheTaskPassesOn()
    {
        ManualClock clock;
        const auto failing = spawn([]() -> Task<int> {
            throw Error(QStringLiteral("broken"));
            // Never reached, but a lambda without any co_ keyword would be a plain function and
            // throw at the call instead of inside the task.
            co_return 0;
        });
        const auto outcome = spawn(race(failing, 3s, clock));
        QVERIFY_THROWS_EXCEPTION(Error, waitFor(outcome));
        settle();
        // The deadline sleep must go too when the race ends by an error.
        QCOMPARE(clock.pendingSleepers(), 0);
    }

    void callerCancelledEndsTheRace()
    {
        ManualClock clock;
        bool cancelled = false;
        const auto task = delayed(clock, 5s, 7, &cancelled);
        const auto outcome = spawn(race(task, 3s, clock));
        // Lets the race and the task get under way, so the cancellation hits a race that is
        // already waiting.
        settle();
        outcome.cancel();
        QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(outcome));
        settle();
        QVERIFY(cancelled);
        // Cancelling the race must end both of its sides: the 5 s sleep and the 3 s deadline.
        QCOMPARE(clock.pendingSleepers(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRace)
#include "tst_race.moc"
