/*
 * Checks the preferences object with a bus connection that was never opened, so no desktop service
 * can influence the results. Values are driven through the testing setters of the preferences and
 * of the power monitor. Signal spies then count how many notifications came out.
 */
#include "platform/desktop/DesktopPreferences.h"

#include "platform/power/PowerProfileMonitor.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;

// Without a desktop bus every preference is off; low power follows the power
// monitor it is given, and reports only changes.
class TestDesktopPreferences : public QObject
{
    Q_OBJECT

private slots:
    void withoutPortalEverythingIsOff()
    {
        // Constructing a connection from a name nobody registered yields a disconnected one; it
        // does not connect.
        const QDBusConnection none(QStringLiteral("tamro-no-bus"));
        QVERIFY(!none.isConnected());
        DesktopPreferences preferences(none, nullptr);
        QVERIFY(!preferences.reduceMotion());
        QVERIFY(!preferences.reduceTransparency());
        QVERIFY(!preferences.lowPower());
        preferences.refresh();
        QVERIFY(!preferences.reduceMotion());
    }

    void lowPowerFollowsThePowerMonitor()
    {
        PowerProfileMonitor power;
        power.setLowPowerModeForTesting(true);
        DesktopPreferences preferences(QDBusConnection(QStringLiteral("tamro-no-bus")), &power);
        QVERIFY(preferences.lowPower());
        // The spy starts after construction, so the initial low power state is not counted.
        QSignalSpy changed(&preferences, &DesktopPreferences::lowPowerChanged);
        power.setLowPowerModeForTesting(false);
        QVERIFY(!preferences.lowPower());
        // Low power is already false here, so only the earlier step from true to false is counted.
        power.setLowPowerModeForTesting(false);
        QCOMPARE(changed.count(), 1);
    }

    void overridesNotifyOnlyOnChange()
    {
        DesktopPreferences preferences(QDBusConnection(QStringLiteral("tamro-no-bus")), nullptr);
        QSignalSpy changed(&preferences, &DesktopPreferences::reduceMotionChanged);
        preferences.setReduceMotionForTesting(true);
        preferences.setReduceMotionForTesting(true);
        QVERIFY(preferences.reduceMotion());
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDesktopPreferences)
#include "tst_desktoppreferences.moc"
