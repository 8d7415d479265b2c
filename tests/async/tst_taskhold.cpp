// A task spawned under a hold of its object: what it does once the object
// went, or its owner let go, before its first turn, and how long it keeps a
// shared object.

#include "async/ManualClock.h"
#include "async/TaskHold.h"
#include "async/TestSupport.h"

#include <QPointer>
#include <QtTest>

using namespace tamro;
using namespace std::chrono_literals;

namespace taskholdtest {

class Plain : public QObject
{
    Q_OBJECT
};

class Shared : public QObject, public std::enable_shared_from_this<Shared>
{
    Q_OBJECT
};

// Shared as the video store shares its models.
std::shared_ptr<Shared> makeShared()
{
    return std::shared_ptr<Shared>(new Shared, [](Shared *object) { object->deleteLater(); });
}

void runLoop()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace taskholdtest
using namespace taskholdtest;

class TaskHoldTest : public QObject
{
    Q_OBJECT

private slots:
    // Gone before the first turn, by delete or by deleteLater after the
    // owner let go: the task ends cancelled without calling its body.
    void anObjectGoneBeforeTheFirstTurnStartsNothing_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("a QObject deleted") << false;
        QTest::newRow("a shared object let go") << true;
    }
    void anObjectGoneBeforeTheFirstTurnStartsNothing()
    {
        QFETCH(bool, shared);
        int ran = 0;
        const auto body = [&ran]() -> Task<void> {
            ++ran;
            co_return;
        };
        TaskHandle<void> task;
        QPointer<QObject> watched;
        if (shared) {
            std::shared_ptr<Shared> owner = makeShared();
            watched = owner.get();
            task = spawnHeld(*owner, body);
        } else {
            auto *object = new Plain;
            watched = object;
            task = spawnHeld(*object, body);
            delete object;
        }
        runLoop();
        QVERIFY(!watched);
        QVERIFY(task.isFinished());
        QCOMPARE(ran, 0);
        QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(task));
    }

    // A hold taken after the owner let go (its deleteLater on its way) is
    // dead at once; a never-shared object's hold follows the object.
    void aHoldTakenOnALetGoObjectIsDead()
    {
        std::shared_ptr<Shared> owner = makeShared();
        Shared *object = owner.get();
        QVERIFY(TaskHold::of(*object).isAlive());
        owner.reset();
        QVERIFY(!TaskHold::of(*object).isAlive());
        runLoop();
        Plain plain;
        TaskHold hold = TaskHold::of(plain);
        QVERIFY(hold.keep());
    }

    // Kept at its first turn, the hold keeps a shared object across the
    // task's waits after its owner let go; the object goes with the task.
    void aStartedTaskKeepsItsSharedObjectUntilItEnds()
    {
        ManualClock clock;
        std::shared_ptr<Shared> owner = makeShared();
        QPointer<Shared> watched = owner.get();
        bool resumed = false;
        const TaskHandle<void> task = spawnHeld(*owner, [&]() -> Task<void> {
            co_await clock.sleep(1s);
            resumed = watched;
        });
        runLoop();
        owner.reset();
        runLoop();
        QVERIFY(watched);
        clock.advance(2s);
        runLoop();
        QVERIFY(task.isFinished());
        QVERIFY(resumed);
        QVERIFY(!watched);
    }
};

QTEST_GUILESS_MAIN(TaskHoldTest)
#include "tst_taskhold.moc"
