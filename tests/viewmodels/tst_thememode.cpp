/*
 * Sets an appearance and a desktop colour scheme on real objects and checks the dark flag that
 * comes out of them. The desktop object feeds the mode, which combines its value with the setting
 * and signals when the result flips. The scheme is injected through a testing setter, so the
 * session running the tests has no say.
 */
#include "platform/desktop/DesktopPreferences.h"
#include "viewmodels/ThemeMode.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;

// The appearance setting decides light or dark; "system" follows the
// desktop's colour scheme and is dark where the desktop states none.
class TestThemeMode : public QObject
{
    Q_OBJECT

private slots:
    void modeFollowsSettingAndDesktop_data()
    {
        QTest::addColumn<AppAppearance>("appearance");
        QTest::addColumn<bool>("desktopLight");
        QTest::addColumn<bool>("dark");
        QTest::newRow("system, no preference") << AppAppearance::system << false << true;
        QTest::newRow("system, light desktop") << AppAppearance::system << true << false;
        QTest::newRow("light on a dark desktop") << AppAppearance::light << false << false;
        QTest::newRow("dark on a light desktop") << AppAppearance::dark << true << true;
    }

    void modeFollowsSettingAndDesktop()
    {
        QFETCH(AppAppearance, appearance);
        QFETCH(bool, desktopLight);
        QFETCH(bool, dark);
        // No bus connection is registered under this name, so the object is cut off from D-Bus.
        DesktopPreferences desktop(QDBusConnection(QStringLiteral("tamro-no-bus")), nullptr);
        desktop.setPrefersLightSchemeForTesting(desktopLight);
        ThemeMode mode(&desktop);
        mode.setAppearance(appearance);
        QCOMPARE(mode.dark(), dark);
    }

    void systemModeFollowsDesktopChanges()
    {
        DesktopPreferences desktop(QDBusConnection(QStringLiteral("tamro-no-bus")), nullptr);
        ThemeMode mode(&desktop);
        QSignalSpy changed(&mode, &ThemeMode::darkChanged);
        desktop.setPrefersLightSchemeForTesting(true);
        QVERIFY(!mode.dark());
        // An explicit choice no longer follows the desktop.
        mode.setAppearance(AppAppearance::dark);
        desktop.setPrefersLightSchemeForTesting(false);
        desktop.setPrefersLightSchemeForTesting(true);
        QVERIFY(mode.dark());
        mode.setAppearance(AppAppearance::dark);
        // The two signals are the desktop turning light and the explicit choice of dark. Later
        // desktop changes and the repeated choice leave the result dark and must stay silent.
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestThemeMode)
#include "tst_thememode.moc"
