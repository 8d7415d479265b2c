// The settings window's panes in the real app in UI-test mode, driven in
// process; one test function per process (tests/app/uidriver.sh).

#include "support/FixtureServer.h"
#include "support/UiDriver.h"
#include "support/UiTestArguments.h"

#include "AppViewModel.h"
#include "EqualizerPaneModel.h"
#include "ExtensionsSettingsController.h"
#include "app/TamroApp.h"
#include "services/intelligence/FoundationModelsService.h"
#include "async/TestSupport.h"
#include "services/extensions/ExtensionsManager.h"
#include "services/settings/SettingsManager.h"
#include "platform/web/ExtensionOptionsView.h"
#include "platform/web/ExtensionUrlScheme.h"
#include "platform/web/WebViewHandle.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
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

    // Waits until the options page in `item` has loaded and `condition`
    // holds in it.
    static bool pageHolds(UiDriver &ui, QQuickItem *item, const QString &condition)
    {
        auto *options = qobject_cast<ExtensionOptionsWebView *>(item);
        if (!options || !options->view())
            return false;
        return ui.waitUntil([&] {
            const std::optional<QString> value = runSync(options->view()->evaluateJavaScript(
                QStringLiteral("document.readyState === 'complete' && (%1)").arg(condition), 0,
                std::chrono::seconds(5), Clock::system()), 8000);
            return value == QStringLiteral("true");
        }, 30000);
    }

private slots:
    // Escape and Ctrl+W close the settings window, as any window's keys do,
    // and the main window it was over takes the keys back, with no window
    // manager to give them (the virtual X server runs none).
    void closeKeys_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("CtrlW") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }
    void closeKeys()
    {
        QFETCH(QKeySequence, keys);
        UiDriver ui({{}, {}, QStringLiteral("settings-close")});
        QVERIFY(ui.start());
        ui.app().viewModel().showSettings();
        QQuickWindow *settings = ui.findWindow(QStringLiteral("settings"));
        QVERIFY(settings);
        settings->requestActivate();
        QVERIFY(ui.waitUntil([&] { return settings->isActive(); }));
        ui.setTarget(settings);
        ui.grab(QStringLiteral("open"));
        QTest::keySequence(settings, keys);
        QVERIFY(ui.waitUntil([&] { return !settings->isVisible(); }));
        ui.setTarget(nullptr);
        QVERIFY2(ui.waitUntil([&] { return ui.window()->isActive(); }),
                 qPrintable(QStringLiteral("the keys are in %1").arg(QGuiApplication::focusWindow()
                                                                         ? QGuiApplication::focusWindow()->objectName()
                                                                         : QStringLiteral("no window"))));
    }

    // The General pane shown while the language changes to German and back:
    // its texts follow, and the engine prints nothing (the driver's rule).
    void generalLanguage()
    {
        UiDriver ui({{}, {}, QStringLiteral("settings-general-language")});
        QVERIFY(ui.start());
        ui.app().viewModel().showSettings();
        // The settings window and its pane may be made anew for the new
        // language: both are found afresh.
        const auto label = [&] {
            QQuickWindow *settings = ui.findWindow(QStringLiteral("settings"), 0);
            ui.setTarget(settings);
            QQuickItem *picker = settings ? ui.find(QStringLiteral("languagePicker"), 0) : nullptr;
            return picker ? picker->property("label").toString() : QString();
        };
        QVERIFY(ui.waitUntil([&] { return label() == QLatin1String("Content Language"); }));
        ui.grab(QStringLiteral("english"));
        SettingsManager &manager = ui.app().settings();
        manager.setContentLanguage(SettingsTypes::ContentLanguage::german);
        QVERIFY(ui.waitUntil([&] { return label() == QLatin1String("Inhaltssprache"); }));
        ui.idle(300);
        QCOMPARE(label(), QStringLiteral("Inhaltssprache"));
        ui.grab(QStringLiteral("german"));
        manager.setContentLanguage(SettingsTypes::ContentLanguage::english);
        QVERIFY(ui.waitUntil([&] { return label() == QLatin1String("Content Language"); }));
        ui.idle(300);
        QCOMPARE(label(), QStringLiteral("Content Language"));
        ui.grab(QStringLiteral("english-again"));
        ui.setTarget(nullptr);
    }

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

    // The Intelligence tab after the start-up warm-up: no model server set
    // up, then the address of one on this machine typed in.
    void intelligence()
    {
        FixtureServer modelServer;
        QVERIFY(modelServer.listen());
        modelServer.setResponse(QStringLiteral("/v1/models"),
                                FixtureResponse::json("{\"object\":\"list\",\"data\":[{\"id\":\"local-model\"}]}"));
        UiDriver ui({{}, {}, QStringLiteral("settings-intelligence")});
        QVERIFY(ui.start());
        QVERIFY(ui.waitUntil([&] { return ui.app().foundationModels().isWarmedUp(); }));
        ui.app().viewModel().showSettings();
        QQuickWindow *settings = ui.findWindow(QStringLiteral("settings"));
        QVERIFY(settings);
        ui.setTarget(settings);
        QVERIFY(ui.click(QStringLiteral("settingsTab.intelligence")));
        QVERIFY(ui.find(QStringLiteral("availabilityRow")));
        QCOMPARE(ui.text(QStringLiteral("availabilityTitle")), QStringLiteral("Not Set Up"));
        QVERIFY(!ui.property(QStringLiteral("enableAIToggle"), "enabled").toBool());
        // The switch is on (the user never turned the features off), and
        // disabled it still reads as on: its track keeps a clear share of
        // the accent against the card.
        QVERIFY(ui.property(QStringLiteral("enableAIToggle"), "checked").toBool());
        const auto trackContrast = [&](const QString &step) {
            QQuickItem *track = ui.find(QStringLiteral("enableAIToggle"))->findChild<QQuickItem *>(QStringLiteral("switchTrack"));
            if (!track)
                return -1;
            const QImage shot(ui.grab(step));
            const qreal ratio = settings->devicePixelRatio();
            const QPointF inside = track->mapToScene(QPointF(track->height() / 2, track->height() / 2));
            const QPointF card = track->mapToScene(QPointF(-12, track->height() / 2));
            const QColor a = shot.pixelColor((inside * ratio).toPoint());
            const QColor b = shot.pixelColor((card * ratio).toPoint());
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        const int disabledContrast = trackContrast(QStringLiteral("not-set-up"));

        QVERIFY(ui.click(QStringLiteral("modelServerField")));
        ui.type(modelServer.baseUrl().toString());
        QTest::keyClick(settings, Qt::Key_Return);
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("availabilityTitle")) == QStringLiteral("Available"); }));
        QVERIFY(ui.property(QStringLiteral("enableAIToggle"), "enabled").toBool());
        QVERIFY(!modelServer.requestsTo(QStringLiteral("/v1/models")).isEmpty());
        ui.idle(400);
        const int enabledContrast = trackContrast(QStringLiteral("available"));
        QVERIFY2(disabledContrast * 5 >= enabledContrast * 2,
                 qPrintable(QStringLiteral("%1 against %2").arg(disabledContrast).arg(enabledContrast)));
        ui.setTarget(nullptr);
    }

    // An extension installed before the launch loads with it; "Options…"
    // opens its options page in the sheet, and "Done" closes it, the keys
    // back in the settings window.
    void extensionOptions()
    {
        const QString source = QStringLiteral("/usr/share/webext/privacy-badger");
        if (!QDir(source).exists())
            QSKIP("webext-privacy-badger is not installed (scripts/install-deps.sh)");
        const QString second = QStringLiteral("/usr/share/webext/keepassxc-browser");
        QString badgerId;
        {
            ExtensionsManager registry(ExtensionsManager::defaultPersistencePath());
            runSync(registry.addExtension(source), 60000);
            if (QDir(second).exists())
                runSync(registry.addExtension(second), 60000);
            QVERIFY(!registry.extensions().isEmpty());
            badgerId = registry.extensions().first().id;
        }
        UiDriver ui({{}, {}, QStringLiteral("settings-extensions")});
        QVERIFY(ui.start());
        ui.app().viewModel().showSettings();
        QQuickWindow *settings = ui.findWindow(QStringLiteral("settings"));
        QVERIFY(settings);
        ui.setTarget(settings);
        QVERIFY(ui.click(QStringLiteral("extensionsTab")));
        QVERIFY(ui.find(QStringLiteral("extensionRow")));
        // The row offers options once the extension has loaded.
        QVERIFY(ui.waitUntil([&] { return ui.property(QStringLiteral("optionsButton"), "visible").toBool(); }, 30000));
        ui.grab(QStringLiteral("installed"));
        QVERIFY(ui.click(QStringLiteral("optionsButton")));
        QQuickWindow *sheet = ui.findWindow(QStringLiteral("extensionOptionsSheet"));
        QVERIFY(sheet);
        QVERIFY(sheet->width() >= 600 && sheet->height() >= 450);
        ui.setTarget(sheet);
        auto *page = ui.find(QStringLiteral("optionsPage"));
        QVERIFY(page);
        QQuickItem *webView = page->property("webView").value<QQuickItem *>();
        QVERIFY(webView);
        QVERIFY(ui.waitUntil([&] { return !webView->property("loading").toBool()
                                          && !webView->property("url").toUrl().isEmpty(); }, 30000));
        // Under the extension's own root, never a file URL: its "/lib/…"
        // scripts and "/skin/…" styles come from its folder.
        const QUrl url = webView->property("url").toUrl();
        QCOMPARE(url, QUrl(QStringLiteral("tamro-extension://%1/skin/options.html").arg(badgerId.toLower())));
        // Its scripts and styles loaded. The page stays hidden (its own
        // "visibility:hidden") until its background page answers, and no
        // background page runs here.
        QVERIFY(pageHolds(ui, page,
                          QStringLiteral("typeof jQuery === 'function' && document.styleSheets.length >= 8")));
        ui.idle(1500);
        // A press inside the extension's page reaches the engine's own item,
        // which every application-wide event filter sees too: the app lives on.
        QVERIFY(ui.click(webView, QStringLiteral("options-page")));
        QVERIFY(sheet->isVisible());
        ui.grab(QStringLiteral("options-sheet"));
        QVERIFY(sheet->isActive());
        QVERIFY(ui.click(QStringLiteral("doneButton")));
        QVERIFY(ui.waitUntil([&] { return !ui.app().viewModel().extensionsSettings()->isShowingOptions(); }));
        // The settings window it was over has the keys again, with no window
        // manager to give them.
        QVERIFY(ui.waitUntil([&] { return settings->isActive(); }));

        // The second one's page (relative resources) draws its own content.
        ui.setTarget(settings);
        const QList<QQuickItem *> buttons = ui.findAll(QStringLiteral("optionsButton"));
        if (buttons.size() > 1) {
            QVERIFY(ui.waitUntil([&] { return buttons.at(1)->isVisible(); }, 30000));
            QVERIFY(ui.click(buttons.at(1), QStringLiteral("keepassxc-options")));
            QQuickWindow *another = ui.findWindow(QStringLiteral("extensionOptionsSheet"));
            QVERIFY(another);
            ui.setTarget(another);
            QQuickItem *view = ui.find(QStringLiteral("optionsPage"))->property("webView").value<QQuickItem *>();
            QVERIFY(view);
            QVERIFY(ui.waitUntil([&] { return !view->property("loading").toBool()
                                              && view->property("url").toUrl().path().endsWith(QLatin1String("/options/options.html")); }, 30000));
            QVERIFY(pageHolds(ui, ui.find(QStringLiteral("optionsPage")),
                              QStringLiteral("document.styleSheets.length >= 4 && document.body.innerText.length > 0")));
            ui.idle(1500);
            ui.grab(QStringLiteral("keepassxc-options-sheet"));
            QVERIFY(ui.click(QStringLiteral("doneButton")));
        }
        ui.setTarget(nullptr);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    registerExtensionUrlScheme();
    QtWebEngineQuick::initialize();
    // The app reads its own arguments as links: it gets the program name and
    // the web engine's switch that leaves only loopback resolvable.
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    UiSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uisettings.moc"
