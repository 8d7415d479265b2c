#include "platform/audio/AudioOutputRouter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamro;

#include "RouterFakes.h"

using namespace routerfakes;

class TestAudioOutputRouter : public QObject
{
    Q_OBJECT

    QList<Move> moves;
    FakeConnection *connection = nullptr;
    std::unique_ptr<AudioOutputRouter> router;

    void make(QSet<qint64> own = {100, 101})
    {
        moves.clear();
        auto tree = std::make_shared<FakeTree>();
        tree->pids = std::move(own);
        auto c = std::make_unique<FakeConnection>(&moves);
        connection = c.get();
        router = std::make_unique<AudioOutputRouter>(std::move(c), tree);
    }

private slots:
    void withoutServerTheMenuIsEmptyAndDisabled()
    {
        make();
        QVERIFY(!router->isAvailable());
        QVERIFY(router->outputs().isEmpty());
        router->moveTo("speakers");
        QVERIFY(moves.isEmpty());
    }

    void listsSinksAndChecksTheOneOfOwnStreams()
    {
        make();
        connection->callbacks.connectionChanged(true);
        // A stream of another process on the speakers, ours on the headset.
        connection->callbacks.snapshot(twoSinks, {{10, 1, 555}, {11, 2, 101}});
        QVERIFY(router->isAvailable());
        QCOMPARE(router->activeOutputName(), QString("headset"));
        const QVariantList outputs = router->outputs();
        QCOMPARE(outputs.size(), 2);
        QCOMPARE(outputs[0].toMap()["description"].toString(), QString("Built-in Speakers"));
        QCOMPARE(outputs[0].toMap()["active"].toBool(), false);
        QCOMPARE(outputs[1].toMap()["active"].toBool(), true);
    }

    void choosingMovesOnlyOwnStreamsNotAlreadyThere()
    {
        make();
        connection->callbacks.connectionChanged(true);
        connection->callbacks.snapshot(twoSinks, {{10, 1, 555}, {11, 1, 100}, {12, 2, 101}});
        router->moveTo("headset");
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves[0].input, 11u);
        QCOMPARE(moves[0].sink, 2u);
    }

    void streamsStartedLaterFollowTheChoiceOnce()
    {
        make();
        connection->callbacks.connectionChanged(true);
        connection->callbacks.snapshot(twoSinks, {});
        router->moveTo("headset");
        QVERIFY(moves.isEmpty());
        // Nothing plays yet: the check shows the choice.
        QCOMPARE(router->activeOutputName(), QString("headset"));
        connection->callbacks.snapshot(twoSinks, {{20, 1, 101}, {21, 1, 777}});
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves[0].input, 20u);
        // The server refuses; the next snapshot still has it on the speakers
        // and the check follows the real sink, with no retry loop.
        moves[0].done(false);
        connection->callbacks.snapshot(twoSinks, {{20, 1, 101}, {21, 1, 777}});
        QCOMPARE(moves.size(), 1);
        QCOMPARE(router->activeOutputName(), QString("speakers"));
        // Choosing again retries it.
        router->moveTo("headset");
        QCOMPARE(moves.size(), 2);
    }

    void unknownSinkIsIgnored()
    {
        make();
        connection->callbacks.connectionChanged(true);
        connection->callbacks.snapshot(twoSinks, {{11, 1, 100}});
        router->moveTo("hdmi");
        QVERIFY(moves.isEmpty());
        QCOMPARE(router->activeOutputName(), QString("speakers"));
    }

    void lostServerClearsTheMenu()
    {
        make();
        connection->callbacks.connectionChanged(true);
        connection->callbacks.snapshot(twoSinks, {{11, 1, 100}});
        QSignalSpy spy(router.get(), &AudioOutputRouter::changed);
        connection->callbacks.connectionChanged(false);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!router->isAvailable());
        QVERIFY(router->outputs().isEmpty());
        QVERIFY(router->activeOutputName().isEmpty());
    }

    void unchangedSnapshotEmitsNothing()
    {
        make();
        connection->callbacks.connectionChanged(true);
        connection->callbacks.snapshot(twoSinks, {{11, 1, 100}});
        QSignalSpy spy(router.get(), &AudioOutputRouter::changed);
        // Another process's stream changes nothing the menu shows.
        connection->callbacks.snapshot(twoSinks, {{11, 1, 100}, {30, 2, 999}});
        QCOMPARE(spy.count(), 0);
    }

    // Ancestry on a made-up proc folder; this process is 100.
    void ancestryOnAFakeProc_data()
    {
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<bool>("ours");
        QTest::newRow("self") << qint64(100) << true;
        QTest::newRow("child") << qint64(101) << true;
        QTest::newRow("grandchild below a zygote") << qint64(104) << true;
        QTest::newRow("ten generations down") << qint64(209) << true;
        QTest::newRow("64 generations down") << qint64(363) << true;
        QTest::newRow("65 generations down") << qint64(364) << false;
        QTest::newRow("unrelated") << qint64(500) << false;
        QTest::newRow("init") << qint64(1) << false;
        QTest::newRow("gone") << qint64(600) << false;
        QTest::newRow("child of a gone parent") << qint64(601) << false;
        QTest::newRow("parent loop") << qint64(700) << false;
        QTest::newRow("no PPid line") << qint64(800) << false;
        QTest::newRow("child of an unreadable parent") << qint64(801) << false;
        QTest::newRow("our parent") << qint64(99) << false;
    }

    void ancestryOnAFakeProc()
    {
        QFETCH(qint64, pid);
        QFETCH(bool, ours);
        QTemporaryDir proc;
        const auto process = [&](qint64 id, const QByteArray &status) {
            QDir(proc.path()).mkpath(QString::number(id));
            QFile file(proc.filePath(QStringLiteral("%1/status").arg(id)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(status);
        };
        const auto child = [&](qint64 id, qint64 parent) {
            process(id, "Name:\tQtWebEngineProc\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t" + QByteArray::number(id)
                        + "\nNgid:\t0\nPid:\t" + QByteArray::number(id) + "\nPPid:\t" + QByteArray::number(parent)
                        + "\nTracerPid:\t0\n");
        };
        child(1, 0);
        child(99, 1);
        child(100, 99);
        child(101, 100);
        child(102, 100);
        child(103, 102);
        child(104, 103);
        for (qint64 id = 200; id < 210; ++id)
            child(id, id == 200 ? 100 : id - 1);
        for (qint64 id = 300; id < 365; ++id)
            child(id, id == 300 ? 100 : id - 1);
        child(500, 1);
        child(601, 600);
        child(700, 701);
        child(701, 700);
        process(800, "Name:\tbroken\nPPid:\tnone\n");
        child(801, 800);

        const auto tree = ProcessTree::makeFromProc(proc.path(), 100);
        QCOMPARE(tree->contains(pid), ours);
    }

    void systemTreeHoldsThisProcessAndItsChildren()
    {
        const auto tree = ProcessTree::makeSystem();
        QVERIFY(tree->contains(::getpid()));
        QVERIFY(!tree->contains(1));
        QVERIFY(!tree->contains(::getppid()));
        QVERIFY(!tree->contains(0));
        const pid_t child = ::fork();
        if (child == 0) {
            ::pause();
            ::_exit(0);
        }
        QVERIFY(child > 0);
        const bool containsChild = tree->contains(child);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        QVERIFY(containsChild);
    }
};

QTEST_GUILESS_MAIN(TestAudioOutputRouter)
#include "tst_audiooutputrouter.moc"
