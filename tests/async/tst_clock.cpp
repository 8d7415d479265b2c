/*
 * Runs coroutine sleeps on the hand-driven ManualClock and, where the rule holds for both, on the
 * system clock. Spawned tasks start and resume through the event loop, so most tests call
 * processEvents() to get a task to its sleep before they advance, cancel or wait. advance() goes
 * from deadline to deadline, and a woken task reads the time it was due, not the time the advance
 * ends at. Log entries such as "b@10" hold that time in milliseconds since the start.
 */
#include "async/Clock.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QDateTime>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace tamro;
using namespace std::chrono_literals;

namespace {

qint64 msSince(Instant start, Instant now)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
}

// A ManualClock or the system clock, picked by a data row.
struct ClockUnderTest
{
    // Leaves the pointer empty for the system clock; a null manual is what clock() goes by.
    explicit ClockUnderTest(bool manual)
    {
        if (manual)
            this->manual = std::make_unique<ManualClock>();
    }
    Clock &clock() { return manual ? static_cast<Clock &>(*manual) : Clock::system(); }

    std::unique_ptr<ManualClock> manual;
};

} // namespace

class ClockTest : public QObject
{
    Q_OBJECT

private slots:
    void dueSleepersRunInDeadlineOrder();
    void sleeperThatSleepsAgainRunsStepByStep();
    void sleepAfterAnEventLoopHopCountsFromItsStart_data();
    void sleepAfterAnEventLoopHopCountsFromItsStart();
    void endlessSleepStaysAsleep();
    void wokenSleeperResumesFromTheEventLoop_data();
    void wokenSleeperResumesFromTheEventLoop();
    void cancelEndsASleep_data();
    void cancelEndsASleep();
    void aWokenSleepMayOutliveItsManualClock();
    void shortSleepStillYieldsToEventLoop_data();
    void shortSleepStillYieldsToEventLoop();
    void systemClockSleepsAndTellsTime();
};

void ClockTest::dueSleepersRunInDeadlineOrder()
{
    ManualClock clock;
    const Instant start = clock.now();
    QStringList log;
    auto sleeper = [&](const QString &name, Duration duration) {
        // Name and duration are copied, since the parameters are gone by the time the task runs
        // from the event loop.
        spawn([&, name, duration]() -> Task<void> {
            co_await clock.sleep(duration);
            log << QStringLiteral("%1@%2").arg(name).arg(msSince(start, clock.now()));
        });
    };
    sleeper(QStringLiteral("a"), 30ms);
    sleeper(QStringLiteral("b"), 10ms);
    sleeper(QStringLiteral("c"), 20ms);
    sleeper(QStringLiteral("d"), 10ms);
    // The tasks only begin here. Before this call none of them has reached its sleep.
    QCoreApplication::processEvents();
    QCOMPARE(clock.pendingSleepers(), 4);

    clock.advance(15ms);
    // Equal deadlines wake in the order the sleeps began, b before d, and both read 10 although
    // the advance goes on to 15.
    QCOMPARE(log, (QStringList{"b@10", "d@10"}));
    QCOMPARE(clock.pendingSleepers(), 2);
    QCOMPARE(msSince(start, clock.now()), 15);

    clock.advance(100ms);
    // From 15 the clock moves on to 115, stopping at 20 for c and at 30 for a.
    QCOMPARE(log, (QStringList{"b@10", "d@10", "c@20", "a@30"}));
    QCOMPARE(clock.pendingSleepers(), 0);
    QCOMPARE(msSince(start, clock.now()), 115);
}

void ClockTest::sleeperThatSleepsAgainRunsStepByStep()
{
    ManualClock clock(Instant{}, 1000.0);
    QList<qint64> wakes;
    QList<double> walls;
    const auto handle = spawn([&]() -> Task<void> {
        for (int i = 0; i < 5; ++i) {
            co_await clock.sleep(10ms);
            wakes << msSince(Instant{}, clock.now());
            walls << clock.wallMilliseconds();
        }
    });
    QCoreApplication::processEvents();

    clock.advance(35ms);
    // Each wake starts the next sleep inside the same advance. The fourth is due at 40, past the
    // 35 reached here, and stays pending.
    QCOMPARE(wakes, (QList<qint64>{10, 20, 30}));
    QCOMPARE(walls, (QList<double>{1010.0, 1020.0, 1030.0}));
    QCOMPARE(clock.pendingSleepers(), 1);
    QCOMPARE(clock.wallMilliseconds(), 1035.0);

    // Moves the wall time only; deadlines follow now(). The sleeper still wakes at 40 and 50, and
    // 50 is 15 ms after this point, so the last wall reading is 5015.
    clock.setWallMilliseconds(5000.0);
    clock.advance(20ms);
    QCOMPARE(wakes, (QList<qint64>{10, 20, 30, 40, 50}));
    QCOMPARE(walls.last(), 5015.0);
    QVERIFY(handle.isFinished());
}

void ClockTest::sleepAfterAnEventLoopHopCountsFromItsStart_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("expected");
    // b starts to sleep only when a has finished at 10, so it is due at 20.
    QTest::newRow("after awaiting a handle") << "await" << QStringList{"a@10", "b@20"};
    QTest::newRow("after sleep(0)") << "yield" << QStringList{"b@10"};
    // The task has not run at all when advance() is called, yet its sleep must count from 0.
    QTest::newRow("spawned, not yet started") << "unstarted" << QStringList{"b@10"};
    QTest::newRow("spawned by a woken sleeper") << "nested" << QStringList{"a@10", "b@20"};
}

// Every sleep counts from the time it began, even when it began after a hop
// through the event loop inside advance().
void ClockTest::sleepAfterAnEventLoopHopCountsFromItsStart()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, expected);
    ManualClock clock;
    const Instant start = clock.now();
    QStringList log;
    const auto note = [&](const char *name) { log << QStringLiteral("%1@%2").arg(name).arg(msSince(start, clock.now())); };
    const auto sleeperB = [&]() -> Task<void> {
        co_await clock.sleep(10ms);
        note("b");
    };

    if (scenario == QLatin1String("await")) {
        const auto a = spawn([&]() -> Task<void> {
            co_await clock.sleep(10ms);
            note("a");
        });
        // The handle is copied into the task, because the local one ends with this block while the
        // task is still waiting.
        spawn([&, a]() -> Task<void> {
            co_await a;
            co_await sleeperB();
        });
        QCoreApplication::processEvents();
    } else if (scenario == QLatin1String("yield")) {
        spawn([&]() -> Task<void> {
            co_await clock.sleep(0ms);
            co_await sleeperB();
        });
        QCoreApplication::processEvents();
    } else if (scenario == QLatin1String("unstarted")) {
        // No processEvents() here on purpose: the start itself is left to advance().
        spawn(sleeperB);
    } else {
        spawn([&]() -> Task<void> {
            co_await clock.sleep(10ms);
            note("a");
            spawn(sleeperB);
        });
        QCoreApplication::processEvents();
    }

    // If the clock jumped on before b's hop was done, b would count from a later time, wake too
    // late or still be pending at the end.
    clock.advance(30ms);
    QCOMPARE(log, expected);
    QCOMPARE(clock.pendingSleepers(), 0);
    QCOMPARE(msSince(start, clock.now()), 30);
}

void ClockTest::endlessSleepStaysAsleep()
{
    ManualClock clock;
    bool woke = false;
    const auto handle = spawn([&]() -> Task<void> {
        // A deadline of now plus Duration::max() overflows for any time past zero, and a wrapped
        // one would lie in the past and wake the sleeper at once.
        co_await clock.sleep(Duration::max());
        woke = true;
    });
    QCoreApplication::processEvents();
    clock.advance(24h);
    QCoreApplication::processEvents();
    QVERIFY(!woke);
    QCOMPARE(clock.pendingSleepers(), 1);
    // Cancelling is the only way out of this sleep, so the task doesn't stay behind with
    // references to these locals.
    handle.cancel();
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle));
    QVERIFY(!woke);
}

void ClockTest::wokenSleeperResumesFromTheEventLoop_data()
{
    QTest::addColumn<bool>("manual");
    QTest::newRow("manual clock") << true;
    QTest::newRow("system clock") << false;
}

// A sleeper resumes through a posted call: whatever was posted before its
// wake-up runs first. Resumed inline, it would run before that post.
void ClockTest::wokenSleeperResumesFromTheEventLoop()
{
    QFETCH(bool, manual);
    ClockUnderTest subject(manual);
    QStringList log;
    const auto post = [&] { QMetaObject::invokeMethod(qApp, [&] { log << QStringLiteral("posted"); }, Qt::QueuedConnection); };
    // Expires just before the sleeper's timer, in the same pass of the event loop.
    QTimer poster;
    poster.setSingleShot(true);
    // A coarse timer may be off by about five percent, which could put the post after the
    // sleeper's wake-up.
    poster.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poster, &QTimer::timeout, post);
    if (!manual)
        poster.start(20ms);
    const auto handle = spawn([&]() -> Task<void> {
        co_await subject.clock().sleep(20ms);
        log << QStringLiteral("resumed");
    });
    QCoreApplication::processEvents();
    if (manual) {
        // Posted before the advance, so it stands in the queue ahead of the wake-up.
        post();
        subject.manual->advance(20ms);
    } else {
        // Blocks the event loop until both 20 ms timers are overdue, so they expire in one pass,
        // with the poster, started first, ahead.
        QThread::msleep(60);
    }
    waitFor(handle);
    QCOMPARE(log, (QStringList{"posted", "resumed"}));
}

void ClockTest::cancelEndsASleep_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("cancelBeforeStart");
    QTest::newRow("manual, while sleeping") << true << false;
    QTest::newRow("manual, before sleeping") << true << true;
    QTest::newRow("system, while sleeping") << false << false;
    QTest::newRow("system, before sleeping") << false << true;
}

void ClockTest::cancelEndsASleep()
{
    QFETCH(bool, manual);
    QFETCH(bool, cancelBeforeStart);
    ClockUnderTest subject(manual);
    bool slept = false;
    const auto handle = spawn([&]() -> Task<void> {
        co_await subject.clock().sleep(1h);
        slept = true;
    });
    if (cancelBeforeStart)
        handle.cancel();
    QCoreApplication::processEvents();
    // A task cancelled before it started must not leave an entry in the clock.
    if (manual)
        QCOMPARE(subject.manual->pendingSleepers(), cancelBeforeStart ? 0 : 1);
    if (!cancelBeforeStart) {
        handle.cancel();
        // The sleeper resumes from the event loop, not inside cancel().
        QVERIFY(!handle.isFinished());
    }
    // A sleep that did not end would make waitFor time out with a plain Error.
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle, 2000));
    QVERIFY(!slept);
    if (manual)
        QCOMPARE(subject.manual->pendingSleepers(), 0);
}

// A test's clock often goes with its test while a woken sleep has yet to
// resume; ending the sleep must not reach back into that clock.
void ClockTest::aWokenSleepMayOutliveItsManualClock()
{
    auto clock = std::make_unique<ManualClock>();
    const auto handle = spawn([clock = clock.get()]() -> Task<void> { co_await clock->sleep(1h); });
    QCoreApplication::processEvents();
    QCOMPARE(clock->pendingSleepers(), 1);
    handle.cancel();
    clock.reset();
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle, 2000));
}

void ClockTest::shortSleepStillYieldsToEventLoop_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("manual, zero") << true << 0;
    QTest::newRow("manual, negative") << true << -5;
    QTest::newRow("system, zero") << false << 0;
    QTest::newRow("system, negative") << false << -5;
}

void ClockTest::shortSleepStillYieldsToEventLoop()
{
    QFETCH(bool, manual);
    QFETCH(int, milliseconds);
    const Duration duration = std::chrono::milliseconds(milliseconds);
    ClockUnderTest subject(manual);
    QStringList log;
    const auto handle = spawn([&]() -> Task<void> {
        // Posted just before the sleep: a zero or negative duration that returned at once would
        // log "resumed" first.
        QMetaObject::invokeMethod(qApp, [&] { log << QStringLiteral("posted"); }, Qt::QueuedConnection);
        co_await subject.clock().sleep(duration);
        log << QStringLiteral("resumed");
    });
    waitFor(handle);
    QCOMPARE(log, (QStringList{"posted", "resumed"}));
}

void ClockTest::systemClockSleepsAndTellsTime()
{
    Clock &clock = Clock::system();
    QCOMPARE(&clock, &Clock::system());
    const Instant before = clock.now();
    waitFor(spawn([&]() -> Task<void> { co_await clock.sleep(30ms); }));
    const Duration slept = clock.now() - before;
    // One millisecond of slack below for the timer's rounding, and a wide limit above for a busy
    // machine.
    QVERIFY2(slept >= 29ms && slept < 5s, qPrintable(QString::number(slept.count())));
    QVERIFY(qAbs(clock.wallMilliseconds() - double(QDateTime::currentMSecsSinceEpoch())) < 1000.0);
}

// Supplies the QCoreApplication whose event loop the posted resumptions need.
QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
