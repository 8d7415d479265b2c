/*
 * Checks that a SerialQueue runs its jobs one after another in the order they were added, whatever
 * their length, result type or outcome. Jobs sleep on a manual clock to open a gap in which a
 * second job could wrongly start, and write to a log that shows the order.
 */
#include "async/ManualClock.h"
#include "async/SerialQueue.h"
#include "async/TestSupport.h"

#include <QStringList>
#include <QtTest>

using namespace tamro;
using namespace std::chrono_literals;

class SerialQueueTest : public QObject
{
    Q_OBJECT

private slots:
    void jobsRunOneAtATimeInOrder();
    void failingJobDoesNotStopTheQueue();
};

void SerialQueueTest::jobsRunOneAtATimeInOrder()
{
    ManualClock clock;
    SerialQueue queue;
    QStringList log;
    int running = 0;
    int mostRunning = 0;
    // Builds a job that counts how many jobs are active. Name and duration are copied into the
    // inner lambda because it runs after this call has returned.
    auto job = [&](const QString &name, Duration duration) {
        return [&, name, duration]() -> Task<void> {
            mostRunning = std::max(mostRunning, ++running);
            log << name + QStringLiteral(" start");
            co_await clock.sleep(duration);
            log << name + QStringLiteral(" end");
            --running;
        };
    };
    // The shortest job is not first on purpose: run side by side, "b" would end before "c" and
    // "a".
    queue.enqueue(job(QStringLiteral("a"), 30ms));
    queue.enqueue(job(QStringLiteral("b"), 10ms));
    const auto last = queue.enqueue(job(QStringLiteral("c"), 20ms));
    // The jobs need 30 + 10 + 20 = 60 ms in steps of 10 ms. The limit of 20 steps makes a stuck
    // queue fail the check below instead of looping forever.
    for (int step = 0; step < 20 && !last.isFinished(); ++step) {
        QCoreApplication::processEvents();
        clock.advance(10ms);
    }
    QVERIFY(last.isFinished());
    QCOMPARE(log, (QStringList{"a start", "a end", "b start", "b end", "c start", "c end"}));
    QCOMPARE(mostRunning, 1);
}

void SerialQueueTest::failingJobDoesNotStopTheQueue()
{
    ManualClock clock;
    auto queue = std::make_unique<SerialQueue>();
    QStringList log;
    const auto first = queue->enqueue([&]() -> Task<int> {
        co_await clock.sleep(10ms);
        log << QStringLiteral("first");
        co_return 1;
    });
    const auto failing = queue->enqueue([&]() -> Task<int> {
        log << QStringLiteral("failing");
        throw Error(QStringLiteral("job failed"));
        co_return 0;
    });
    const auto third = queue->enqueue([&]() -> Task<QString> {
        log << QStringLiteral("third");
        co_return QStringLiteral("third ran");
    });
    // Queued jobs do not depend on the queue object.
    queue.reset();

    QCoreApplication::processEvents();
    // The first job is asleep, so neither of the others may have started.
    QVERIFY(log.isEmpty());
    clock.advance(10ms);
    // The last job is awaited first; by then the earlier two have ended, and their stored results
    // are still there to read.
    QCOMPARE(waitFor(third), QStringLiteral("third ran"));
    QCOMPARE(waitFor(first), 1);
    QVERIFY_THROWS_EXCEPTION(Error, waitFor(failing));
    QCOMPARE(log, (QStringList{"first", "failing", "third"}));
}

QTEST_GUILESS_MAIN(SerialQueueTest)
#include "tst_serialqueue.moc"
