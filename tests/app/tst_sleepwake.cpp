// Sleep and wake through python3-dbusmock's logind on a private bus used as
// the system bus: the delegate pauses the page once and lets the sleep go.

#include "app/AppDelegate.h"
#include "platform/power/LogindSleepMonitor.h"
#include "services/player/PlayerService.h"
#include "../services/player/PlayerTestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QtTest>

using namespace tamro;

// Starts a private dbus-daemon with a mocked logind on it, then takes a LogindSleepMonitor and an
// AppDelegate through one sleep and one wake. The daemon has to come first, because the address it
// prints is what both the mock and the test's own connections use. Each step is checked from two
// sides: what the monitor says about its lock, and what the mock lists as inhibitors. The last
// test needs neither process, only a connection that was never opened.
class SleepWakeTest : public QObject
{
    Q_OBJECT

private:
    QProcess m_bus;
    QProcess m_logind;
    QString m_address;

    // Qt keeps connections by name, so repeated calls get the one already opened as "fake-system"
    // instead of dialling the bus again.
    QDBusConnection bus() const { return QDBusConnection::connectToBus(m_address, QStringLiteral("fake-system")); }

    void emitPrepareForSleep(bool start)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                           QStringLiteral("/org/freedesktop/login1"),
                                                           QStringLiteral("org.freedesktop.DBus.Mock"),
                                                           QStringLiteral("EmitSignal"));
        // The mock takes the interface, the signal's name, its D-Bus signature and then the
        // arguments as an array of variants, so the single bool travels inside a QVariantList with
        // "b" giving its type.
        call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep")
             << QStringLiteral("b") << QVariant::fromValue(QVariantList{start});
        const QDBusMessage reply = bus().call(call);
        QVERIFY2(reply.type() != QDBusMessage::ErrorMessage, qPrintable(reply.errorMessage()));
    }

    // The "sleep" inhibitors logind holds.
    int sleepInhibitors()
    {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
        const QDBusMessage reply = bus().call(call);
        // A failed call gives -1, not 0, so that waiting for "no inhibitors" cannot pass just
        // because logind did not answer.
        if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty())
            return -1;
        // Qt has no registered type for this array of structures, so it arrives undecoded and is
        // read by hand below.
        const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
        int count = 0;
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            list.beginStructure();
            // All six fields are read, in the order they were sent, though only three are
            // compared: the stream has no way to skip to a later one.
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            if (what == QLatin1String("sleep") && mode == QLatin1String("delay") && who == QLatin1String("Tamro"))
                ++count;
        }
        list.endArray();
        return count;
    }

private slots:
    void initTestCase()
    {
        // The address goes to descriptor 1, standard output, where readLine picks it up. Without
        // forking, the daemon stays this QProcess's own child, which cleanupTestCase can kill.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted());
        QVERIFY(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The mock is told to use the system bus; this variable makes that the private one,
        // leaving the machine's real system bus alone.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        m_logind.setProcessEnvironment(environment);
        m_logind.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                        QStringLiteral("--template"), QStringLiteral("logind")});
        QVERIFY(m_logind.waitForStarted());
        // A started process has not yet claimed its name on the bus, so the tests wait until it is
        // registered.
        QTRY_VERIFY_WITH_TIMEOUT(
            bus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")).value(), 10000);
    }

    void cleanupTestCase()
    {
        m_logind.kill();
        m_logind.waitForFinished();
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void sleepPausesOnceAndLetsGo_data()
    {
        QTest::addColumn<bool>("playing");
        // How many scripts the page should have received: 1 when something was playing, 0 when it
        // was already paused.
        QTest::addColumn<int>("scripts");
        QTest::newRow("playing") << true << 1;
        QTest::newRow("paused") << false << 0;
    }

    void sleepPausesOnceAndLetsGo()
    {
        QFETCH(bool, playing);
        QFETCH(int, scripts);

        test::FakePlayerWebView page;
        AppDelegate delegate(false);
        AppDelegate::Collaborators collaborators;
        collaborators.isPlayerPlaying = [playing] { return playing; };
        collaborators.pausePlayerPageForSleep = [&page] {
            page.evaluateScript(PlayerService::pauseScript());
            return true;
        };
        delegate.setCollaborators(collaborators);
        LogindSleepMonitor monitor(bus());
        QVERIFY(monitor.isAvailable());
        // The lock is expected as soon as the monitor is constructed, before the delegate starts
        // observing it.
        QVERIFY(monitor.holdsSleepLock());
        // The mock sees the last row's lock closed in its own time.
        QTRY_COMPARE(sleepInhibitors(), 1);
        delegate.observeSleep(monitor, std::chrono::milliseconds(200));

        emitPrepareForSleep(true);
        QTRY_VERIFY(!monitor.holdsSleepLock());
        QTRY_COMPARE(sleepInhibitors(), 0);
        // Compared without waiting: the pause has to be done by the time the lock is released,
        // since the system may sleep from then on.
        QCOMPARE(page.scripts().size(), scripts);
        if (scripts)
            QCOMPARE(page.scripts().constFirst(), PlayerService::pauseScript());
        QCOMPARE(delegate.wasPlayingBeforeSleep(), playing);

        // Wake: the lock comes back, and nothing resumes.
        emitPrepareForSleep(false);
        QTRY_VERIFY(monitor.holdsSleepLock());
        QTRY_COMPARE(sleepInhibitors(), 1);
        // The same count as before the wake, so one more call to the page on waking would fail the
        // row.
        QCOMPARE(page.calls.size(), scripts);
    }

    void withoutLogindNothingHappens()
    {
        // Looking up a name nobody registered yields a disconnected QDBusConnection, which stands
        // for a system without a reachable bus.
        LogindSleepMonitor monitor(QDBusConnection(QStringLiteral("not-connected")));
        QVERIFY(!monitor.isAvailable());
        QVERIFY(!monitor.holdsSleepLock());
    }
};

QTEST_GUILESS_MAIN(SleepWakeTest)
#include "tst_sleepwake.moc"
