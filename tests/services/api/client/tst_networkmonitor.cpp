/*
 * Feeds connection states by hand into a NetworkMonitor without a backend and checks its
 * properties, change signals and log messages. Each test but the last goes through updatePath(),
 * which has to report real changes and stay quiet about repeated ones. Spies and message
 * expectations are set up before the update they watch, because they see nothing that happened
 * earlier. The last test builds the monitor on the system backend.
 */
#include "platform/NetworkMonitor.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using Type = NetworkMonitor::InterfaceType;

class TestNetworkMonitor : public QObject
{
    Q_OBJECT
private slots:
    void startsConnectedAndSilentOnAFirstSatisfiedPath();
    void losingAndRegainingTheConnectionLogsBoth();
    void interfaceChangeNotifiesWithoutLogging();
    void statusDescription_data();
    void statusDescription();
    void systemBackendNeverBlocksStart();
};

void TestNetworkMonitor::startsConnectedAndSilentOnAFirstSatisfiedPath()
{
    NetworkMonitor monitor(NetworkMonitor::Backend::none);
    QVERIFY(monitor.isConnected());
    QCOMPARE(monitor.interfaceType(), Type::unknown);
    QSignalSpy connected(&monitor, &NetworkMonitor::isConnectedChanged);
    QSignalSpy interface(&monitor, &NetworkMonitor::interfaceTypeChanged);
    // From here on a warning that mentions "Network" fails the test, so the update below has to
    // pass without one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Network")));
    // The fields are connected, expensive, constrained and interface type, in that order.
    monitor.updatePath({true, false, false, Type::wifi});
    // The monitor already counted as connected, so the first satisfied path is no change there.
    // The type does change, from unknown to wifi, and is reported once.
    QCOMPARE(connected.count(), 0);
    QCOMPARE(interface.count(), 1);
    QCOMPARE(monitor.interfaceType(), Type::wifi);
}

void TestNetworkMonitor::losingAndRegainingTheConnectionLogsBoth()
{
    NetworkMonitor monitor(NetworkMonitor::Backend::none);
    QSignalSpy connected(&monitor, &NetworkMonitor::isConnectedChanged);
    // Despite its name this is a check: Qt Test fails the function if the expected message never
    // appears. It therefore has to come before the update that logs it.
    QTest::ignoreMessage(QtCriticalMsg, "Network disconnected");
    monitor.updatePath({false, false, false, Type::unknown});
    QVERIFY(!monitor.isConnected());
    QCOMPARE(monitor.statusDescription(), QStringLiteral("No internet connection"));
    // The same state again changes and logs nothing.
    monitor.updatePath({false, false, false, Type::unknown});
    QCOMPARE(connected.count(), 1);
    // The message ends with the description of the new path, here "Wi-Fi".
    QTest::ignoreMessage(QtInfoMsg, "Network connected: Wi-Fi");
    monitor.updatePath({true, false, false, Type::wifi});
    QCOMPARE(connected.count(), 2);
}

void TestNetworkMonitor::interfaceChangeNotifiesWithoutLogging()
{
    NetworkMonitor monitor(NetworkMonitor::Backend::none);
    // Done before the spies exist, so the step from unknown to wifi is not counted among the
    // signals below.
    monitor.updatePath({true, false, false, Type::wifi});
    QSignalSpy interface(&monitor, &NetworkMonitor::interfaceTypeChanged);
    QSignalSpy description(&monitor, &NetworkMonitor::statusDescriptionChanged);
    QSignalSpy connected(&monitor, &NetworkMonitor::isConnectedChanged);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    monitor.updatePath({true, false, false, Type::wiredEthernet});
    QCOMPARE(interface.count(), 1);
    // The description is derived from the interface type, so a new type must announce the new text
    // as well, while the connection itself stays as it was.
    QCOMPARE(description.count(), 1);
    QCOMPARE(connected.count(), 0);
    QCOMPARE(monitor.statusDescription(), QStringLiteral("Ethernet"));
}

void TestNetworkMonitor::statusDescription_data()
{
    QTest::addColumn<bool>("expensive");
    QTest::addColumn<bool>("constrained");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // The suffixes have a fixed order, the expensive mark before the low data one, and each
    // appears only when its flag is set.
    QTest::newRow("cellular, both flags") << true << true << int(Type::cellular) << "Cellular (expensive) (low data mode)";
    QTest::newRow("wifi expensive") << true << false << int(Type::wifi) << "Wi-Fi (expensive)";
    QTest::newRow("loopback") << false << false << int(Type::loopback) << "Loopback";
    QTest::newRow("other constrained") << false << true << int(Type::other) << "Other (low data mode)";
    QTest::newRow("unknown") << false << false << int(Type::unknown) << "Unknown";
}

void TestNetworkMonitor::statusDescription()
{
    QFETCH(bool, expensive);
    QFETCH(bool, constrained);
    QFETCH(int, type);
    QFETCH(QString, text);
    NetworkMonitor monitor(NetworkMonitor::Backend::none);
    // The path is connected in every row, because a lost connection shows its own fixed text
    // instead of type and flags.
    monitor.updatePath({true, expensive, constrained, Type(type)});
    QCOMPARE(monitor.statusDescription(), text);
}

void TestNetworkMonitor::systemBackendNeverBlocksStart()
{
    // Whether or not a backend loads here, the monitor starts connected.
    NetworkMonitor monitor(NetworkMonitor::Backend::system);
    // Checked right after construction with no pass of the event loop between, so callers can read
    // the state at once.
    QVERIFY(monitor.isConnected());
}

QTEST_GUILESS_MAIN(TestNetworkMonitor)
#include "tst_networkmonitor.moc"
