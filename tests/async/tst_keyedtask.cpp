/*
 * Checks two helpers that react to change: KeyedTask, which runs one task per key and replaces it
 * when the key differs, and ChangeObserver, which turns a notify signal into old and new value
 * pairs. The task tests log from inside the coroutine bodies, so the log shows which bodies ran
 * and in what order. The observer test needs no event loop, since its callbacks have run by the
 * time the setter returns.
 */
#include "async/ChangeObserver.h"
#include "async/KeyedTask.h"
#include "async/ManualClock.h"

#include <QStringList>
#include <QtTest>

using namespace tamro;
using namespace std::chrono_literals;

namespace keyedtasktest {

class Counter : public QObject
{
    Q_OBJECT
public:
    int value() const { return m_value; }
    // Emits even when the value is unchanged, which leaves the comparison to the observer. The
    // value is stored first because handlers read it through value() during the emission.
    void set(int value)
    {
        m_value = value;
        emit changed();
    }

signals:
    void changed();

private:
    int m_value = 0;
};

} // namespace keyedtasktest
using keyedtasktest::Counter;

class KeyedTaskTest : public QObject
{
    Q_OBJECT

private slots:
    void newKeyCancelsTheRunningTask()
    {
        ManualClock clock;
        QStringList log;
        const auto body = [&](int key) -> Task<void> {
            log << QStringLiteral("start %1").arg(key);
            try {
                co_await clock.sleep(1s);
                log << QStringLiteral("done %1").arg(key);
            } catch (const CancellationError &) {
                log << QStringLiteral("cancelled %1").arg(key);
            }
        };
        KeyedTask<int> task;
        QVERIFY(task.start(1, body));
        // Lets body 1 reach its sleep; a task cancelled before its first turn would log nothing.
        QCoreApplication::processEvents();
        QVERIFY(!task.start(1, body)); // same key: the running task stays
        QVERIFY(task.start(2, body));
        QCoreApplication::processEvents();
        clock.advance(2s);
        QCOMPARE(log, (QStringList{"start 1", "cancelled 1", "start 2", "done 2"}));
    }

    void cancelForgetsTheKey()
    {
        int runs = 0;
        const auto body = [&](int) -> Task<void> {
            ++runs;
            co_return;
        };
        KeyedTask<int> task;
        task.start(7, body);
        QCoreApplication::processEvents();
        // The body has already run to its end here, so this shows that cancel() clears the key
        // even with no work left to stop. The same key 7 is then accepted again.
        task.cancel();
        QVERIFY(!task.key());
        QVERIFY(task.start(7, body));
        QCoreApplication::processEvents();
        QCOMPARE(runs, 2);
    }

    // A body must not run for a task cancelled before its first turn: by
    // then the owner its captures point to may be gone.
    void aTaskCancelledBeforeItsFirstTurnNeverRunsItsBody()
    {
        QStringList log;
        const auto body = [&](int key) -> Task<void> {
            log << QStringLiteral("start %1").arg(key);
            co_return;
        };
        KeyedTask<int> task;
        task.start(1, body);
        // No event loop turn lies between the two starts, so task 1 is replaced before its body
        // begins.
        task.start(2, body);
        QCoreApplication::processEvents();
        QCOMPARE(log, (QStringList{"start 2"}));

        auto owned = std::make_unique<KeyedTask<int>>();
        owned->start(3, body);
        // The handle outlives the KeyedTask, so the test can still see that the task reaches its
        // end after its owner is destroyed.
        const TaskHandle<void> handle = owned->handle();
        owned.reset();
        QTRY_VERIFY(handle.isFinished());
        QCOMPARE(log, (QStringList{"start 2"}));
    }

    void observerSeesChangesNotTheInitialValue()
    {
        Counter counter;
        // Set before observing, so 5 is the starting value and the first pair reported is {5, 6}.
        counter.set(5);
        QList<std::pair<int, int>> seen;
        // Declared after the counter and the list, so it is destroyed before the objects its
        // callbacks refer to.
        ChangeObserver<int> observer;
        observer.observe(&counter, &Counter::changed, [&] { return counter.value(); },
                         [&](const int &oldValue, const int &newValue) { seen.append({oldValue, newValue}); });
        QVERIFY(seen.isEmpty());
        counter.set(5); // a notification that leaves the value equal
        counter.set(6);
        counter.set(9);
        QCOMPARE(seen, (QList<std::pair<int, int>>{{5, 6}, {6, 9}}));
        observer.stop();
        counter.set(1);
        QCOMPARE(seen.size(), 2);
    }
};

QTEST_GUILESS_MAIN(KeyedTaskTest)
#include "tst_keyedtask.moc"
