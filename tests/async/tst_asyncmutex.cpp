/*
 * Checks that the coroutine mutex admits one holder at a time and serves waiters in the order they
 * asked. Tasks are spawned on the event loop and take the lock with co_await; a guard frees it
 * when it is unlocked or destroyed. Freeing passes the lock straight to the first waiter, so it
 * never looks free in between.
 */
#include "async/AsyncMutex.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QStringList>
#include <QtTest>

using namespace tamro;
using namespace std::chrono_literals;

class AsyncMutexTest : public QObject
{
    Q_OBJECT

private slots:
    void holdersRunOneAtATimeInArrivalOrder();
    void releaseHandsOverBeforeANewcomer();
};

// Three tasks that each hold the lock across a sleep: never two inside, and
// they enter in the order they asked.
void AsyncMutexTest::holdersRunOneAtATimeInArrivalOrder()
{
    ManualClock clock;
    AsyncMutex mutex;
    QStringList log;
    int inside = 0;
    int mostInside = 0;
    // The name is taken by value, because the coroutine goes on using it long after the spawning
    // line has ended.
    auto holder = [&](QString name, Duration hold) -> Task<void> {
        auto guard = co_await mutex.lock();
        mostInside = std::max(mostInside, ++inside);
        log << name + QStringLiteral(" in");
        co_await clock.sleep(hold);
        log << name + QStringLiteral(" out");
        --inside;
    };
    // The first holds longest and the last not at all, so without the lock the "out" entries would
    // come in another order.
    auto a = spawn(holder(QStringLiteral("a"), 30ms));
    auto b = spawn(holder(QStringLiteral("b"), 10ms));
    auto c = spawn(holder(QStringLiteral("c"), 0ms));
    // Events run before each step so that posted resumptions happen. The holds add up to 40 ms,
    // and the limit of 20 steps turns a deadlock into a failure instead of a hang.
    for (int step = 0; step < 20 && !c.isFinished(); ++step) {
        QCoreApplication::processEvents();
        clock.advance(10ms);
    }
    QVERIFY(a.isFinished() && b.isFinished() && c.isFinished());
    QCOMPARE(log, (QStringList{"a in", "a out", "b in", "b out", "c in", "c out"}));
    QCOMPARE(mostInside, 1);
    QVERIFY(!mutex.isLocked());
}

// A task that finds the mutex free while a released waiter's resumption is
// still posted must not overtake it.
void AsyncMutexTest::releaseHandsOverBeforeANewcomer()
{
    AsyncMutex mutex;
    QStringList log;
    AsyncMutex::Guard guard;
    // The guard is moved out of the coroutine, so the lock outlives the task that took it.
    runSync([&]() -> Task<void> { guard = co_await mutex.lock(); });
    QVERIFY(mutex.isLocked());
    auto waiter = spawn([&]() -> Task<void> {
        auto g = co_await mutex.lock();
        log << QStringLiteral("waiter");
    });
    QCoreApplication::processEvents();
    QCOMPARE(mutex.waiterCount(), std::size_t(1));
    guard.unlock();
    QVERIFY(mutex.isLocked());
    auto newcomer = spawn([&]() -> Task<void> {
        auto g = co_await mutex.lock();
        log << QStringLiteral("newcomer");
    });
    waitFor(newcomer);
    QVERIFY(waiter.isFinished());
    QCOMPARE(log, (QStringList{"waiter", "newcomer"}));
    QVERIFY(!mutex.isLocked());
}

QTEST_GUILESS_MAIN(AsyncMutexTest)
#include "tst_asyncmutex.moc"
