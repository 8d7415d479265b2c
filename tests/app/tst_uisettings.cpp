// The settings window's panes in the real app in UI-test mode, driven in
// process; one test function per process (tests/app/uidriver.sh).

#include "support/UiDriver.h"
#include "support/UiTestArguments.h"

#include "AppViewModel.h"
#include "EqualizerPaneModel.h"
#include "app/TamroApp.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

class UiSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void equalizer()
    {
        UiDriver ui({{}, {}, QStringLiteral("settings-equalizer")});
        QVERIFY(ui.start());
        ui.app().viewModel().showSettings();
        QQuickWindow *settings = ui.findWindow(QStringLiteral("settings"));
        QVERIFY(settings);
        ui.setTarget(settings);
        QVERIFY(ui.click(QStringLiteral("settingsTab.equalizer")));
        QVERIFY(ui.find(QStringLiteral("equalizerPane")));
        EqualizerPaneModel &model = *ui.app().viewModel().equalizer();

        // Off: everything but the switch inert.
        QCOMPARE(ui.text(QStringLiteral("eqStatusTitle")), QStringLiteral("Off"));
        QVERIFY(!ui.property(QStringLiteral("eqPresetPicker"), "enabled").toBool());
        QVERIFY(ui.waitUntil([&] { return ui.property(QStringLiteral("eqCurveAndSliders"), "opacity") == 0.45; }));
        ui.grab(QStringLiteral("off"));

        QVERIFY(ui.click(QStringLiteral("eqEnableSwitch")));
        QVERIFY(model.isEnabled());
        QVERIFY(ui.click(QStringLiteral("eqPresetPicker")));
        QVERIFY(ui.click(QStringLiteral("eqPresetEntry.2")));
        QCOMPARE(model.availablePresets().value(model.presetIndex()), QStringLiteral("Bass Booster"));
        QCOMPARE(ui.text(QStringLiteral("eqBandGain.0")), QStringLiteral("+5.0 dB"));
        // Without a sound server here the engine cannot start: the row says why.
        QVERIFY(!ui.text(QStringLiteral("eqStatusTitle")).isEmpty());
        ui.grab(QStringLiteral("bass-booster"));

        // A press on the 150 Hz slider's middle takes it to 0 dB: custom.
        QVERIFY(ui.click(QStringLiteral("eqBandSlider.1")));
        QCOMPARE(model.bandGains().value(1), 0.0);
        QCOMPARE(model.availablePresets().size(), 23);
        QCOMPARE(model.presetIndex(), 22);
        ui.grab(QStringLiteral("custom"));

        QVERIFY(ui.click(QStringLiteral("eqResetButton")));
        QVERIFY(model.isEnabled());
        QCOMPARE(model.bandGains(), QList<double>(6, 0.0));
        QCOMPARE(model.availablePresets().size(), 22);
        ui.grab(QStringLiteral("reset"));
        ui.setTarget(nullptr);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QtWebEngineQuick::initialize();
    // The app reads its own arguments as links: it gets the program name and
    // the web engine's switch that leaves only loopback resolvable.
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    UiSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uisettings.moc"
