// Low-power mode end to end: python3-dbusmock plays power-profiles-daemon
// on a private bus standing in for the system bus; GIO's power profile
// monitor reports the power-saver profile.

#include "platform/desktop/DesktopPreferences.h"
#include "platform/power/PowerProfileMonitor.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace tamro;

namespace {

// A gdbus that cannot be started makes waitForFinished return false, so it counts as a failed call
// just as a timeout, a crash or a non-zero exit code does.
bool run(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("gdbus"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestPowerProfile : public QObject
{
    Q_OBJECT

private:
    QProcess m_bus;
    QProcess m_mock;
    // Copied when the object is made, before the private bus exists. A later qputenv does not
    // reach this copy, so initTestCase has to insert the bus address here too.
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();

    // Properties.Set takes its value as a variant, so the name is wrapped in GVariant text:
    // power-saver is sent as <'power-saver'>, a variant holding a string.
    bool setProfile(const QString &profile)
    {
        return run({QStringLiteral("call"), QStringLiteral("--system"), QStringLiteral("--dest"),
                    QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("--object-path"),
                    QStringLiteral("/net/hadess/PowerProfiles"), QStringLiteral("--method"),
                    QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("net.hadess.PowerProfiles"),
                    QStringLiteral("ActiveProfile"), QStringLiteral("<'%1'>").arg(profile)},
                   m_environment);
    }

private slots:
    void initTestCase()
    {
        // With --nofork the daemon stays this QProcess's own child, so terminate() in
        // cleanupTestCase reaches it. The printed address is the only way the test learns where
        // the bus listens.
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Sets the address for this process, where the monitor runs; it must be in place before
        // anything here connects to the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        m_environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(address));
        m_mock.setProcessEnvironment(m_environment);
        m_mock.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                                                          QStringLiteral("--template"), QStringLiteral("power_profiles_daemon")});
        QVERIFY(m_mock.waitForStarted());
        // A started mock has not necessarily claimed its name yet, so introspection is repeated
        // until the object answers.
        QTRY_VERIFY_WITH_TIMEOUT(run({QStringLiteral("introspect"), QStringLiteral("--system"), QStringLiteral("--dest"),
                                      QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("--object-path"),
                                      QStringLiteral("/net/hadess/PowerProfiles")},
                                     m_environment),
                                 10000);
    }

    void cleanupTestCase()
    {
        // The mock goes first, while the bus it is connected to still runs.
        m_mock.terminate();
        m_mock.waitForFinished(5000);
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    void powerSaverIsLowPower()
    {
        PowerProfileMonitor monitor;
        // The desktop preferences every view reads follow the same monitor.
        DesktopPreferences preferences(QDBusConnection(QStringLiteral("tamro-no-session-bus")), &monitor);
        // Counts from here on, so the test expects exactly two signals: one when power-saver turns
        // the mode on, one when balanced turns it off.
        QSignalSpy changes(&monitor, &PowerProfileMonitor::lowPowerModeChanged);
        // GIO connects asynchronously: give it the balanced profile first.
        QTest::qWait(300);
        QVERIFY(!monitor.lowPowerMode());
        QVERIFY(setProfile(QStringLiteral("power-saver")));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.lowPowerMode(), 10000);
        // Read without waiting: once the monitor reports the mode, the preferences must already
        // agree.
        QVERIFY(preferences.lowPower());
        QVERIFY(setProfile(QStringLiteral("balanced")));
        QTRY_VERIFY_WITH_TIMEOUT(!monitor.lowPowerMode(), 10000);
        QCOMPARE(changes.size(), 2);
        QVERIFY(!preferences.lowPower());
    }
};

QTEST_GUILESS_MAIN(TestPowerProfile)
#include "tst_powerprofile.moc"
