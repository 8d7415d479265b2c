/*
 * Checks the coroutine core: when a Task starts and resumes, how values, errors and cancellation
 * travel, and how long callables and frames live. Awaiting a Task directly runs it inline like a
 * call, while spawn() and waiting on a TaskHandle go through the event loop; several tests prove
 * this by where a posted callback lands in a log. Sleeps on a manual clock hold tasks at known
 * points. The program has its own main() because misuse that ends the process is tested by running
 * this executable again as a child.
 */
#include "async/ManualClock.h"
#include "async/Task.h"
#include "async/TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

using namespace tamro;
using namespace std::chrono_literals;

namespace {

// Queues a call that runs only when the event loop turns. Its place in a log shows whether other
// steps ran before that turn or waited for one.
void postToEventLoop(std::function<void()> call)
{
    QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
}

// Fails only after the sleep, so the error has to travel up through callers that are already
// suspended.
Task<int> leafTask(ManualClock &clock, bool fail)
{
    co_await clock.sleep(10ms);
    if (fail)
        throw Error(QStringLiteral("leaf failed"));
    co_return 21;
}

// Handles no error, so one from the leaf passes straight through; on success 21 becomes "42".
Task<QString> middleTask(ManualClock &clock, bool fail)
{
    const int value = co_await leafTask(clock, fail);
    co_return QString::number(value * 2);
}

Task<QString> topTask(ManualClock &clock, bool fail)
{
    QString result;
    try {
        result = co_await middleTask(clock, fail);
    } catch (const Error &error) {
        result = QStringLiteral("caught: ") + error.userMessage();
    }
    co_return result;
}

} // namespace

class TaskTest : public QObject
{
    Q_OBJECT

private slots:
    void spawnDoesNotStartInsideSpawn();
    void awaitedTaskRunsInlineLikeACall();
    void nestedTasksPropagateValuesAndErrors_data();
    void nestedTasksPropagateValuesAndErrors();
    void destroyingAnUnstartedTaskFreesItsFrame();
    void detachedTaskKeepsItsCallableAlive();
    void finishedTaskResumesWaiterFromEventLoop();
    void oneHandleServesSeveralWaiters_data();
    void oneHandleServesSeveralWaiters();
    void waiterCancellationAndAwaitUnlessCancelled_data();
    void waiterCancellationAndAwaitUnlessCancelled();
    void cancelReachesOnlyThatTask();
    void escapedExceptionIsKeptForWaiters_data();
    void escapedExceptionIsKeptForWaiters();
    void onlyUnobservedErrorsAreLogged_data();
    void onlyUnobservedErrorsAreLogged();
    void taskWithoutHandleDestroysItsCallableInsideItsContext_data();
    void taskWithoutHandleDestroysItsCallableInsideItsContext();
    void misusedTaskFailsLoudly_data();
    void misusedTaskFailsLoudly();
};

// The checks right after spawn() hold because the body waits for an event loop turn, which
// waitFor() provides.
void TaskTest::spawnDoesNotStartInsideSpawn()
{
    bool started = false;
    const auto handle = spawn([&]() -> Task<int> {
        started = true;
        co_return 7;
    });
    QVERIFY(!started);
    QVERIFY(!handle.isFinished());
    QCOMPARE(waitFor(handle), 7);
    QVERIFY(started);
}

void TaskTest::awaitedTaskRunsInlineLikeACall()
{
    QStringList log;
    auto inner = [&]() -> Task<int> {
        log << QStringLiteral("inner");
        co_return 1;
    };
    const auto handle = spawn([&]() -> Task<void> {
        log << QStringLiteral("outer");
        // Posted before the await, so it would be logged ahead of "inner" if starting the inner
        // task needed the event loop.
        postToEventLoop([&] { log << QStringLiteral("posted"); });
        const int value = co_await inner();
        log << QStringLiteral("after %1").arg(value);
    });
    waitFor(handle);
    // The posted callback refers to the local log, so it has to run before this function returns.
    QCoreApplication::processEvents();
    // Neither the start nor the return of `inner` went through the event loop.
    QCOMPARE(log, (QStringList{"outer", "inner", "after 1", "posted"}));
}

void TaskTest::nestedTasksPropagateValuesAndErrors_data()
{
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("expected");
    QTest::newRow("value") << false << QStringLiteral("42");
    QTest::newRow("exception") << true << QStringLiteral("caught: leaf failed");
}

void TaskTest::nestedTasksPropagateValuesAndErrors()
{
    QFETCH(bool, fail);
    QFETCH(QString, expected);
    ManualClock clock;
    const auto handle = spawn(topTask(clock, fail));
    QCoreApplication::processEvents();
    // Three nested coroutines but one sleeper: only the leaf waits on the clock.
    QCOMPARE(clock.pendingSleepers(), 1);
    clock.advance(10ms);
    QCOMPARE(waitFor(handle), expected);

    // Unhandled, the error reaches the handle's waiter as it was thrown.
    const auto direct = spawn(middleTask(clock, fail));
    QCoreApplication::processEvents();
    clock.advance(10ms);
    if (fail) {
        QVERIFY_THROWS_EXCEPTION(Error, waitFor(direct));
    } else {
        QCOMPARE(waitFor(direct), QStringLiteral("42"));
    }
}

void TaskTest::destroyingAnUnstartedTaskFreesItsFrame()
{
    // The token is a parameter, so the coroutine frame holds it from the call on, even though the
    // body has not started.
    auto make = [](std::shared_ptr<int> token) -> Task<int> { co_return *token; };
    auto token = std::make_shared<int>(1);
    const std::weak_ptr<int> weak = token;
    {
        // Moving the token in leaves the frame as its only owner, so the weak pointer tells
        // whether the frame still exists.
        Task<int> task = make(std::move(token));
        QVERIFY(!weak.expired());
    }
    QVERIFY(weak.expired());
}

void TaskTest::detachedTaskKeepsItsCallableAlive()
{
    ManualClock clock;
    QString result;
    // The handle is dropped at once. The text lives in the lambda object and not in the coroutine
    // frame, so reading it after the sleep works only if the task keeps the lambda.
    spawn([&clock, &result, text = QStringLiteral("kept")]() -> Task<void> {
        co_await clock.sleep(5ms);
        result = text;
    });
    QCoreApplication::processEvents();
    clock.advance(5ms);
    QCOMPARE(result, QStringLiteral("kept"));
}

void TaskTest::finishedTaskResumesWaiterFromEventLoop()
{
    ManualClock clock;
    QStringList log;
    const auto worker = spawn([&]() -> Task<int> {
        co_await clock.sleep(10ms);
        postToEventLoop([&] { log << QStringLiteral("posted by worker"); });
        log << QStringLiteral("worker done");
        co_return 5;
    });
    // The handle is captured by copy; copies refer to the same task and do not start it again.
    const auto waiter = spawn([&, worker]() -> Task<void> {
        const int value = co_await worker;
        log << QStringLiteral("waiter got %1").arg(value);
    });
    QCoreApplication::processEvents();
    clock.advance(10ms);
    waitFor(waiter);
    // Resumed inline, the waiter would have run before the worker's own post.
    QCOMPARE(log, (QStringList{"worker done", "posted by worker", "waiter got 5"}));
}

void TaskTest::oneHandleServesSeveralWaiters_data()
{
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("expected");
    QTest::newRow("value") << false << QStringLiteral("9");
    QTest::newRow("exception") << true << QStringLiteral("worker failed");
}

void TaskTest::oneHandleServesSeveralWaiters()
{
    QFETCH(bool, fail);
    QFETCH(QString, expected);
    ManualClock clock;
    const auto worker = spawn([&]() -> Task<int> {
        co_await clock.sleep(10ms);
        if (fail)
            throw Error(QStringLiteral("worker failed"));
        co_return 9;
    });
    // Handles are equal when they refer to the same task. A second task with the same body and
    // result is not equal.
    const TaskHandle<int> copy = worker;
    QVERIFY(copy == worker);
    QVERIFY(!(worker == spawn([]() -> Task<int> { co_return 9; })));

    QStringList results;
    std::vector<TaskHandle<void>> waiters;
    for (int i = 0; i < 3; ++i) {
        // The index is copied because the loop variable has changed, or is gone, by the time the
        // body runs.
        waiters.push_back(spawn([&, worker, i]() -> Task<void> {
            QString result;
            try {
                const int value = co_await worker;
                result = QString::number(value);
            } catch (const Error &error) {
                result = error.userMessage();
            }
            results << QStringLiteral("%1:%2").arg(i).arg(result);
        }));
    }
    // Brings all three waiters to their wait before the worker ends.
    QCoreApplication::processEvents();
    QVERIFY(!worker.isFinished());
    clock.advance(10ms);
    for (const auto &waiter : waiters)
        waitFor(waiter);
    QVERIFY(worker.isFinished());
    // One result serves every waiter, and they resume in the order in which they began to wait:
    // "0:9", "1:9", "2:9".
    QCOMPARE(results, (QStringList{"0:" + expected, "1:" + expected, "2:" + expected}));
}

void TaskTest::waiterCancellationAndAwaitUnlessCancelled_data()
{
    QTest::addColumn<bool>("unlessCancelled");
    QTest::addColumn<bool>("cancelBeforeStart");
    QTest::addColumn<bool>("endsBeforeWorker");
    QTest::addColumn<QString>("expected");
    QTest::newRow("co_await, cancelled while waiting") << false << false << false << QStringLiteral("got 9");
    QTest::newRow("co_await, cancelled before") << false << true << false << QStringLiteral("got 9");
    QTest::newRow("awaitUnlessCancelled, cancelled while waiting") << true << false << true << QStringLiteral("cancelled");
    QTest::newRow("awaitUnlessCancelled, cancelled before") << true << true << true << QStringLiteral("cancelled");
}

// A plain co_await on a handle ignores the waiter's own cancellation and still delivers 9, while
// awaitUnlessCancelled() throws CancellationError without waiting for the worker. Both hold
// whether the cancellation comes before the waiter's first turn or during its wait.
void TaskTest::waiterCancellationAndAwaitUnlessCancelled()
{
    QFETCH(bool, unlessCancelled);
    QFETCH(bool, cancelBeforeStart);
    QFETCH(bool, endsBeforeWorker);
    QFETCH(QString, expected);
    ManualClock clock;
    const auto worker = spawn([&]() -> Task<int> {
        co_await clock.sleep(10ms);
        co_return 9;
    });
    QString outcome;
    const auto waiter = spawn([&, worker]() -> Task<void> {
        try {
            int value = 0;
            if (unlessCancelled)
                value = co_await awaitUnlessCancelled(worker);
            else
                value = co_await worker;
            outcome = QStringLiteral("got %1").arg(value);
        } catch (const CancellationError &) {
            outcome = QStringLiteral("cancelled");
        }
    });
    if (cancelBeforeStart)
        waiter.cancel();
    QCoreApplication::processEvents();
    if (!cancelBeforeStart)
        waiter.cancel();
    // Gives a cancelled waiter the turn it needs to resume and end.
    QCoreApplication::processEvents();
    QCOMPARE(waiter.isFinished(), endsBeforeWorker);
    QVERIFY(!worker.isFinished());
    clock.advance(10ms);
    waitFor(waiter);
    QCOMPARE(outcome, expected);
    // The worker is not affected by a waiter that gave up.
    QCOMPARE(waitFor(worker), 9);
}

// Cancelling a parent does not reach a task spawned from it. The parent and child sleep for 10 and
// 20 ms, so both are waiting when the parent is cancelled.
void TaskTest::cancelReachesOnlyThatTask()
{
    QVERIFY(!tamro::isCancelled());
    checkCancellation(); // outside any task: nothing to do

    ManualClock clock;
    TaskHandle<void> child;
    // Starts as true, so the false checked at the end can come only from the child running past
    // its sleep.
    bool childSawCancel = true;
    bool parentSawCancel = false;
    const auto parent = spawn([&]() -> Task<void> {
        child = spawn([&]() -> Task<void> {
            co_await clock.sleep(20ms);
            childSawCancel = tamro::isCancelled();
        });
        try {
            co_await clock.sleep(10ms);
        } catch (const CancellationError &) {
            parentSawCancel = tamro::isCancelled();
        }
        // Catching the exception does not clear the flag. This call throws again, so the parent
        // ends as cancelled and not normally.
        checkCancellation();
    });
    QTRY_COMPARE(clock.pendingSleepers(), 2);
    parent.cancel();
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(parent));
    QVERIFY(parentSawCancel);
    // The one sleeper left is the child's.
    QCOMPARE(clock.pendingSleepers(), 1);

    clock.advance(20ms);
    waitFor(child);
    QVERIFY(!child.isCancelled());
    QVERIFY(!childSawCancel);
}

void TaskTest::escapedExceptionIsKeptForWaiters_data()
{
    QTest::addColumn<bool>("cancellation");
    QTest::newRow("error") << false;
    QTest::newRow("cancellation") << true;
}

void TaskTest::escapedExceptionIsKeptForWaiters()
{
    QFETCH(bool, cancellation);
    const auto handle = spawn([cancellation]() -> Task<void> {
        if (cancellation)
            throw CancellationError();
        throw Error(QStringLiteral("boom"));
        co_return;
    });
    // The task ends before anybody waits, so the exception must be stored for a later waiter.
    QTRY_VERIFY(handle.isFinished());

    QString received;
    try {
        waitFor(handle);
    } catch (const CancellationError &) {
        received = QStringLiteral("cancellation");
    } catch (const Error &error) {
        received = QString::fromUtf8(error.what());
    }
    QCOMPARE(received, cancellation ? QStringLiteral("cancellation") : QStringLiteral("boom"));
}

void TaskTest::onlyUnobservedErrorsAreLogged_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("observer");
    QTest::addColumn<bool>("logged");
    QTest::newRow("error, no handle kept") << "error" << "none" << true;
    QTest::newRow("error, handle dropped unawaited") << "error" << "dropped" << true;
    QTest::newRow("error, caught by a waiting task") << "error" << "task" << false;
    QTest::newRow("error, read by waitFor") << "error" << "waitFor" << false;
    QTest::newRow("cancellation, no handle kept") << "cancellation" << "none" << false;
}

// An error a waiter received is the waiter's to report; only one nobody ever
// observed is logged as unhandled, once the task's last handle is gone.
void TaskTest::onlyUnobservedErrorsAreLogged()
{
    QFETCH(QString, outcome);
    QFETCH(QString, observer);
    QFETCH(bool, logged);
    // ignoreMessage() also makes the test fail if the message never comes. In the other rows the
    // pattern "." turns every non-empty warning into a failure.
    if (logged)
        QTest::ignoreMessage(QtWarningMsg, "Unhandled error in task: boom");
    else
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

    bool ran = false;
    auto failing = [&ran, outcome]() -> Task<int> {
        ran = true;
        if (outcome == QLatin1String("cancellation"))
            throw CancellationError();
        throw Error(QStringLiteral("boom"));
        co_return 0;
    };
    if (observer == QLatin1String("none")) {
        spawn(failing);
        // No handle was kept to ask for the state, so the flag set by the body shows that it ran.
        QTRY_VERIFY(ran);
        QCoreApplication::processEvents();
        return;
    }
    auto worker = spawn(failing);
    if (observer == QLatin1String("dropped")) {
        QTRY_VERIFY(worker.isFinished());
        // Drops the last handle to a finished task whose error nobody has read, which is what sets
        // off the warning.
        worker = {};
    } else if (observer == QLatin1String("task")) {
        QString caught;
        waitFor(spawn([&, worker]() -> Task<void> {
            try {
                co_await worker;
            } catch (const Error &error) {
                caught = error.userMessage();
            }
        }));
        QCOMPARE(caught, QStringLiteral("boom"));
        // The waiting task has already caught the error, so releasing the handle must stay silent.
        worker = {};
    } else {
        QVERIFY_THROWS_EXCEPTION(Error, waitFor(worker));
        worker = {};
    }
    // Lets a late warning appear while this test can still notice it.
    QCoreApplication::processEvents();
}

namespace {

// Reads the current task's cancellation flag when it is destroyed, as a
// capture whose owner's destructor unregisters something might.
class CancellationProbe
{
public:
    explicit CancellationProbe(std::optional<bool> *seen)
        : m_seen(seen)
    {
    }
    // Empties the source, so only the probe that ends up inside the task reports. A moved-from
    // one, destroyed outside the task, would otherwise write false.
    CancellationProbe(CancellationProbe &&other) noexcept
        : m_seen(std::exchange(other.m_seen, nullptr))
    {
    }
    CancellationProbe &operator=(CancellationProbe &&) = delete;
    ~CancellationProbe()
    {
        if (m_seen)
            *m_seen = tamro::isCancelled();
    }

private:
    // Null once the probe has been moved from. The optional it points to must outlive the
    // callable.
    std::optional<bool> *m_seen;
};

} // namespace

void TaskTest::taskWithoutHandleDestroysItsCallableInsideItsContext_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("finished") << false;
    QTest::newRow("cancelled") << true;
}

// The callable (and its captures) goes before the task's state: its
// destructor still sees the task's own cancellation flag.
void TaskTest::taskWithoutHandleDestroysItsCallableInsideItsContext()
{
    QFETCH(bool, cancel);
    ManualClock clock;
    // Stays empty if the callable is never destroyed, so a leak fails the comparison as well.
    std::optional<bool> seen;
    {
        // The handle goes out of scope at the end of the block while the task is still asleep, so
        // from then on nothing outside holds the task.
        const auto handle = spawn([&clock, probe = CancellationProbe(&seen)]() -> Task<void> {
            co_await clock.sleep(10ms);
        });
        QCoreApplication::processEvents();
        if (cancel)
            handle.cancel();
    }
    clock.advance(10ms);
    QCoreApplication::processEvents();
    QCOMPARE(seen, std::optional<bool>(cancel));
}

void TaskTest::misusedTaskFailsLoudly_data()
{
    QTest::addColumn<QString>("misuse");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty task") << "empty" << "awaited an empty task";
    QTest::newRow("awaited twice") << "twice" << "awaited a task a second time";
}

// Runs the misuse in a child process of this test: it must end the process
// with a message naming the fault.
void TaskTest::misusedTaskFailsLoudly()
{
    QFETCH(QString, misuse);
    QFETCH(QString, message);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The abort is expected; no core file, no sanitizer report to wait for.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:handle_abort=0"));
    child.setProcessEnvironment(environment);
    // Starts this same executable; main() recognises the argument and runs the misuse in place of
    // the tests.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--misuse"), misuse});
    QVERIFY(child.waitForFinished(20000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardError());
    // Accepts a crash or any non-zero exit code, because the way an abort shows up depends on how
    // the program was built.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(output));
    QVERIFY2(output.contains(message), qPrintable(output));
    // This text is printed only after the faulty await, so seeing it means that execution went on.
    QVERIFY2(!output.contains(QLatin1String("misuse survived")), qPrintable(output));
}

// The child side of misusedTaskFailsLoudly.
static int runMisuse(int argc, char **argv, const QByteArray &misuse)
{
    QCoreApplication app(argc, argv);
    const auto handle = spawn([misuse]() -> Task<void> {
        // A default-constructed Task has no coroutine behind it; the "empty" case goes on to await
        // it as it is.
        Task<int> task;
        if (misuse == "twice") {
            // For "twice" the task is real and the first await completes, which makes the shared
            // await below the second one.
            task = []() -> Task<int> { co_return 1; }();
            co_await task;
        }
        co_await task;
        qWarning("misuse survived");
    });
    try {
        // An exception is swallowed and the child exits with 0, so throwing instead of ending the
        // process counts as a failure in the parent.
        waitFor(handle);
    } catch (...) {
    }
    return 0;
}

int main(int argc, char **argv)
{
    // Decided before the application object below is created, because runMisuse() makes its own
    // and a process may have only one at a time. It is passed an argument count of 1, so it sees
    // just the program name.
    if (argc == 3 && qstrcmp(argv[1], "--misuse") == 0)
        return runMisuse(1, argv, QByteArray(argv[2]));
    QCoreApplication app(argc, argv);
    TaskTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_task.moc"
