#include "async/ManualClock.h"
#include "async/TaskGroup.h"
#include "async/TestSupport.h"

#include <QStringList>
#include <QtTest>

using namespace tamro;
using namespace std::chrono_literals;

namespace {

// A child that answers its index after `delay`, or fails when `fails`.
Task<int> child(ManualClock &clock, int index, Duration delay, bool fails, QStringList &log)
{
    try {
        co_await clock.sleep(delay);
    } catch (const CancellationError &) {
        log << QStringLiteral("cancelled %1").arg(index);
        throw;
    }
    if (fails)
        throw Error(QStringLiteral("child %1 failed").arg(index));
    co_return index * 10;
}

} // namespace

class TaskGroupTest : public QObject
{
    Q_OBJECT

private slots:
    // Results come in the order the children finish, not the order they
    // were added; a failure is a result like the others.
    void consumesResultsInCompletionOrder()
    {
        ManualClock clock;
        QStringList log;
        QStringList order;
        const TaskHandle<void> owner = spawn([&]() -> Task<void> {
            TaskGroup<int> group;
            group.add(0, child(clock, 0, 3s, false, log));
            group.add(1, child(clock, 1, 1s, true, log));
            group.add(2, child(clock, 2, 2s, false, log));
            while (auto result = co_await group.next()) {
                order << (result->failed() ? QStringLiteral("%1 failed").arg(result->index)
                                           : QStringLiteral("%1=%2").arg(result->index).arg(*result->value));
            }
            order << QStringLiteral("end");
        });
        QCoreApplication::processEvents();
        for (int second = 0; second < 3; ++second) {
            clock.advance(1s);
            QCoreApplication::processEvents();
        }
        waitFor(owner);
        QCOMPARE(order, (QStringList{"1 failed", "2=20", "0=0", "end"}));
        QVERIFY(log.isEmpty());
    }

    // Cancelling the owning task cancels every child still running; the
    // owner still consumes their (cancelled) outcomes before it ends.
    void cancelledWithItsOwner()
    {
        ManualClock clock;
        QStringList log;
        int consumed = 0;
        const TaskHandle<void> owner = spawn([&]() -> Task<void> {
            TaskGroup<int> group;
            group.add(0, child(clock, 0, 1s, false, log));
            group.add(1, child(clock, 1, 5s, false, log));
            group.add(2, child(clock, 2, 5s, false, log));
            while (auto result = co_await group.next())
                ++consumed;
        });
        QCoreApplication::processEvents();
        clock.advance(1s);
        QCoreApplication::processEvents();
        owner.cancel();
        waitFor(owner);
        QCOMPARE(consumed, 3);
        log.sort();
        QCOMPARE(log, (QStringList{"cancelled 1", "cancelled 2"}));
    }

    // A group that goes out of scope (its owner stopped consuming) cancels
    // what is still running.
    void leavingTheScopeCancelsTheRest()
    {
        ManualClock clock;
        QStringList log;
        const TaskHandle<void> owner = spawn([&]() -> Task<void> {
            TaskGroup<int> group;
            group.add(0, child(clock, 0, 1s, false, log));
            group.add(1, child(clock, 1, 5s, false, log));
            co_await group.next();
        });
        QCoreApplication::processEvents();
        clock.advance(1s);
        waitFor(owner);
        QTRY_COMPARE(log, QStringList{"cancelled 1"});
    }
};

QTEST_GUILESS_MAIN(TaskGroupTest)
#include "tst_taskgroup.moc"
