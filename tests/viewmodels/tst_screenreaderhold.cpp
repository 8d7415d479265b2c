// The screen-reader flag end to end: python3-dbusmock plays the AT-SPI bus
// launcher (org.a11y.Bus, /org/a11y/bus, org.a11y.Status) on a private
// session bus; flipping ScreenReaderEnabled holds, then releases, the
// controls over a playing inline video.

#include "async/ManualClock.h"
#include "platform/desktop/DesktopPreferences.h"
#include "videobar/InlineVideoControlsState.h"
#include "videobar/MenuTracker.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;

// The tests share the bus and the mock that initTestCase() starts, so each test that sets
// ScreenReaderEnabled to true puts it back to false for the next.
class TestScreenReaderHold : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_mock;
    QString m_address;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();

    // The list ends in "--method", so `arguments` starts with the method's name, followed by its
    // parameters. The call blocks, and counts as done when gdbus exits normally with code 0 within
    // 10 seconds.
    bool gdbus(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--address"), m_address,
                                                           QStringLiteral("--dest"), QStringLiteral("org.a11y.Bus"),
                                                           QStringLiteral("--object-path"), QStringLiteral("/org/a11y/bus"),
                                                           QStringLiteral("--method")}
                                                   + arguments);
        const bool ok =
            process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!ok)
            qDebug("gdbus: %s", process.readAllStandardError().constData());
        return ok;
    }
    // A private bus without service activation: the real launcher must not
    // answer for the name.
    QStringList busArguments()
    {
        // Written on the first call and reused for the second bus in noAccessibilityBusReadsOff().
        // "unix:tmpdir" gives each daemon a socket of its own, so two can run from one file. The
        // QFile closes on return, which flushes the text before the daemon starts.
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                       "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        // "--nofork" keeps the daemon a child of its QProcess, so terminate() reaches it;
        // "--print-address" writes the address to the output the tests read.
        return {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")};
    }
    bool setScreenReader(bool on)
    {
        // Properties.Set takes a variant, and the angle brackets are GVariant text for one:
        // "<true>" is a variant that holds a boolean.
        return gdbus({QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("org.a11y.Status"),
                      QStringLiteral("ScreenReaderEnabled"), on ? QStringLiteral("<true>") : QStringLiteral("<false>")});
    }

private slots:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"), busArguments());
        QVERIFY(m_bus.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        QVERIFY(!m_address.isEmpty());
        // Goes in before setProcessEnvironment(), which takes a copy; a later insert would not
        // reach the mock.
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_mock.setProcessEnvironment(m_environment);
        m_mock.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("org.a11y.Bus"),
                      QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Status")});
        QVERIFY(m_mock.waitForStarted());
        // A started process does not own its bus name yet, so the ping repeats until the mock
        // answers; AddProperty would fail before that.
        QTRY_VERIFY_WITH_TIMEOUT(gdbus({QStringLiteral("org.freedesktop.DBus.Peer.Ping")}), 20000);
        QVERIFY(gdbus({QStringLiteral("org.freedesktop.DBus.Mock.AddProperty"), QStringLiteral("org.a11y.Status"),
                       QStringLiteral("ScreenReaderEnabled"), QStringLiteral("<false>")}));
    }

    void cleanupTestCase()
    {
        m_mock.terminate();
        m_mock.waitForFinished(5000);
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    void flippingTheFlagHoldsThenReleasesTheControls()
    {
        // Qt keeps connections by name, and connecting under a name already in use returns the old
        // connection, so each test brings its own name.
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("a11y-test"));
        QVERIFY(bus.isConnected());
        DesktopPreferences preferences(bus, nullptr);
        ManualClock clock;
        MenuTracker menus(nullptr);
        InlineVideoControlsState state({&clock, &preferences, &menus, [] { return true; }, [] { return true; }});
        state.setEnabled(true);
        state.setPlaying(true);
        QVERIFY(!state.showsBar());

        QVERIFY(setScreenReader(true));
        // That the mock took the value says nothing of this process: the change arrives through
        // the event loop, which the QTRY macro runs.
        QTRY_VERIFY_WITH_TIMEOUT(preferences.screenReaderEnabled(), 5000);
        QVERIFY(state.showsBar());
        // Thirty seconds on the manual clock, with no real wait, show that passing time does not
        // hide the bar while the flag is on.
        clock.advance(std::chrono::seconds(30));
        QVERIFY(state.showsBar());

        QVERIFY(setScreenReader(false));
        QTRY_VERIFY_WITH_TIMEOUT(!preferences.screenReaderEnabled(), 5000);
        QVERIFY(!state.showsBar());
    }

    void readsTheFlagAtStart()
    {
        // Set before the preferences exist, so the value has to come from their first read and not
        // from a change signal.
        QVERIFY(setScreenReader(true));
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("a11y-start"));
        DesktopPreferences preferences(bus, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(preferences.screenReaderEnabled(), 5000);
        QVERIFY(setScreenReader(false));
    }

    void noAccessibilityBusReadsOff()
    {
        // A bus without the launcher: the read fails, the flag stays off.
        QProcess lone;
        lone.start(QStringLiteral("dbus-daemon"), busArguments());
        QVERIFY(lone.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(lone.canReadLine(), 10000);
        const QString address = QString::fromUtf8(lone.readLine().trimmed());
        {
            QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("a11y-none"));
            DesktopPreferences preferences(bus, nullptr);
            // Stands before the wait because the message comes while events run; if it does not
            // come, the test fails.
            QTest::ignoreMessage(QtDebugMsg, "No accessibility bus: screen reader taken as off");
            // The flag starts off, so polling for "off" would pass at once; a fixed wait gives the
            // read time to fail.
            QTest::qWait(500);
            QVERIFY(!preferences.screenReaderEnabled());
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("a11y-none"));
        lone.terminate();
        lone.waitForFinished(5000);
    }
};

QTEST_MAIN(TestScreenReaderHold)
#include "tst_screenreaderhold.moc"
