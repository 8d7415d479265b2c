// The sidebar in the real app in UI-test mode on the mock client, driven in
// process: each test function starts the app with its own environment
// (tests/app/uidriver.sh runs them under Xvfb, one process each or several
// in one).

#include "support/LogCapture.h"
#include "support/UiDriver.h"
#include "support/UiTestArguments.h"

#include "AppViewModel.h"
#include "MainWindowController.h"
#include "app/LoginSheetPresenter.h"
#include "app/TamroApp.h"
#include "async/DiagnosticsLogger.h"
#include "async/TestSupport.h"
#include "platform/web/LoginWebView.h"
#include "platform/web/WebViewHandle.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>

#include <thread>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

class UiSidebarTest : public QObject
{
    Q_OBJECT

private slots:
    // Its functions share a process (tests/app/CMakeLists.txt).
    void cleanup() { QVERIFY(UiDriver::endTest()); }

    void signedIn()
    {
        UiDriver ui({{}, {}, QStringLiteral("sidebar-signed-in")});
        QVERIFY(ui.start());
        const QList<std::pair<QString, QString>> rows{
            {"sidebar.search", "Search"},          {"sidebar.home", "Home"},
            {"sidebar.explore", "Explore"},        {"sidebar.charts", "Charts"},
            {"sidebar.moodsAndGenres", "Moods & Genres"}, {"sidebar.newReleases", "New Releases"},
            {"sidebar.library", "Library"},        {"sidebar.likedMusic", "Liked Music"},
            {"sidebar.history", "History"},
        };
        for (const auto &[name, title] : rows)
            QCOMPARE(ui.text(name), title);
        QVERIFY(ui.find(QStringLiteral("sidebar.section.Discover")));
        QVERIFY(ui.find(QStringLiteral("sidebar.section.Collection")));
        QVERIFY(ui.find(QStringLiteral("sidebar.search"))->y() < ui.find(QStringLiteral("sidebar.home"))->y());
        // The account list arrives from the mock after its reply delay.
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("sidebarProfile.title")) == "Test User"; }));
        QCOMPARE(ui.text(QStringLiteral("sidebarProfile.subtitle")), QStringLiteral("@testuser"));
        ui.grab(QStringLiteral("profile"));

        QVERIFY(ui.click(QStringLiteral("sidebar.explore")));
        QVERIFY(ui.waitUntil([&] { return ui.property(QStringLiteral("sidebar.explore"), "isSelected").toBool(); }));
        QVERIFY(!ui.property(QStringLiteral("sidebar.home"), "isSelected").toBool());
        ui.grab(QStringLiteral("explore-selected"));
    }

    void signedOut()
    {
        UiDriver ui({{{QStringLiteral("MOCK_LOGGED_OUT"), QStringLiteral("true")}}, {},
                     QStringLiteral("sidebar-signed-out")});
        QVERIFY(ui.start());
        QVERIFY(ui.find(QStringLiteral("sidebar.search")));
        QVERIFY(ui.find(QStringLiteral("sidebar.section.Discover")));
        QVERIFY(ui.find(QStringLiteral("sidebarProfile.loggedOut")));
        QVERIFY(ui.waitGone(QStringLiteral("sidebar.section.Collection"), 0));
        QVERIFY(ui.waitGone(QStringLiteral("sidebar.section.Playlists"), 0));
        QVERIFY(ui.waitGone(QStringLiteral("sidebar.library"), 0));
        QVERIFY(ui.waitGone(QStringLiteral("sidebar.likedMusic"), 0));
        ui.grab(QStringLiteral("signed-out"));

        // A section that needs an account shows the placeholder, whose
        // button signs in.
        ui.app().viewModel().mainWindow()->setNavigationSelection(NavigationItem::library);
        // One page: the ones it replaced are gone.
        QVERIFY(ui.waitUntil([&] { return ui.findAll(QStringLiteral("signInRequired")).size() == 1; }));
        QVERIFY(ui.waitUntil(
            [&] { return ui.text(QStringLiteral("signInRequired.title")) == "Sign in to use Library"; }));
        QCOMPARE(ui.text(QStringLiteral("signInRequired.button")), QStringLiteral("Sign In"));
        ui.grab(QStringLiteral("sign-in-required"));

        // The video mode gates its personal items with the same placeholder,
        // and its button opens the sign-in sheet.
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent")));
        ui.app().viewModel().mainWindow()->setYoutubeNavigationSelection(YouTubeNavigationItem::history);
        QVERIFY(ui.waitUntil(
            [&] { return ui.text(QStringLiteral("signInRequired.title")) == "Sign in to use History"; }));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.signInRequired")));
        ui.grab(QStringLiteral("video-sign-in-required"));
        QVERIFY(ui.click(QStringLiteral("signInRequired.button")));
        QVERIFY(ui.waitUntil([&] { return ui.app().loginSheet().window() && ui.app().loginSheet().window()->isVisible(); }));
    }

    // UI-test mode's engine reaches no outside host: the sign-in sheet shows
    // a page of its own saying sign-in is not available, and it does not
    // poll the cookies for a sign-in that cannot come. Its close cancels.
    void theSignInSheetSaysSignInIsUnavailable()
    {
        UiDriver ui({{{QStringLiteral("MOCK_LOGGED_OUT"), QStringLiteral("true")}}, {},
                     QStringLiteral("sidebar-sign-in-unavailable")});
        QVERIFY(ui.start());
        // The cookie check's line is a debug one.
        const_cast<QLoggingCategory &>(lcWebKit()).setEnabled(QtDebugMsg, true);
        LogCapture logs;
        ui.app().viewModel().mainWindow()->setNavigationSelection(NavigationItem::library);
        QVERIFY(ui.click(QStringLiteral("signInRequired.button")));
        QVERIFY(ui.waitUntil([&] { return ui.app().loginSheet().window() && ui.app().loginSheet().window()->isVisible(); }));
        // The view comes once the sheet has prepared the attempt.
        QPointer<LoginWebView> view;
        QVERIFY(ui.waitUntil([&] {
            QQuickWindow *sheet = ui.app().loginSheet().window();
            view = sheet ? sheet->findChild<LoginWebView *>() : nullptr;
            return view != nullptr;
        }));
        QVERIFY(ui.waitUntil([&] {
            return view && view->view() && view->view()->item()
                   && view->view()->item()->property("title").toString() == QStringLiteral("Sign-in is not available");
        }));
        const auto evaluate = [&view](const QString &script) {
            return runSync(view->view()->evaluateJavaScript(script, 0, std::chrono::seconds(5), Clock::system()), 8000);
        };
        QCOMPARE(evaluate(QStringLiteral("document.body.innerText.trim()")),
                 std::optional<QString>(QStringLiteral("\"Sign-in is not available in UI-test mode.\"")));
        // Drawn in the window's colours, not black on white.
        QObject *theme = ui.theme();
        QVERIFY(theme);
        const auto css = [](const QColor &colour) {
            return std::optional<QString>(
                QStringLiteral("\"rgb(%1, %2, %3)\"").arg(colour.red()).arg(colour.green()).arg(colour.blue()));
        };
        QCOMPARE(evaluate(QStringLiteral("getComputedStyle(document.body).backgroundColor")),
                 css(theme->property("background").value<QColor>()));
        QCOMPARE(evaluate(QStringLiteral("getComputedStyle(document.body).color")),
                 css(theme->property("textPrimary").value<QColor>()));
        ui.setTarget(ui.app().loginSheet().window());
        ui.grab(QStringLiteral("sign-in-unavailable"));
        ui.setTarget(nullptr);

        // Where a sheet starts polling; three intervals on, it has not
        // checked the cookies again.
        QPointer<LoginSheetController> controller = ui.app().loginSheet().controller();
        QVERIFY(controller);
        QVERIFY(ui.waitUntil([&] { return controller && controller->didCaptureInitialLoginState(); }));
        const int checks = int(logs.matching(QStringLiteral("No auth cookie found")).size());
        ui.idle(int(3 * std::chrono::duration_cast<std::chrono::milliseconds>(LoginSheetController::kPollInterval).count()));
        QVERIFY(controller);
        QCOMPARE(int(logs.matching(QStringLiteral("No auth cookie found")).size()), checks);

        // Closed, the sheet cancels its attempt, and says so once.
        ui.setTarget(ui.app().loginSheet().window());
        QVERIFY(ui.click(QStringLiteral("loginSheetClose")));
        ui.setTarget(nullptr);
        QVERIFY(ui.waitUntil([&] { return logs.contains(QStringLiteral("Login flow cancelled")); }));
        QCOMPARE(logs.matching(QStringLiteral("Login flow cancellation started")).size(), 1);
    }

    // Presses inside the sign-in sheet's page reach the web engine's own
    // render item, which every application-wide event filter sees as well:
    // the sanitized app lives on and the sheet stays.
    void pressesInsideTheSignInPage()
    {
        UiDriver ui({{{QStringLiteral("MOCK_LOGGED_OUT"), QStringLiteral("true")}}, {},
                     QStringLiteral("sidebar-sign-in-page-presses")});
        QVERIFY(ui.start());
        ui.app().viewModel().mainWindow()->setNavigationSelection(NavigationItem::library);
        QVERIFY(ui.click(QStringLiteral("signInRequired.button")));
        QVERIFY(ui.waitUntil([&] { return ui.app().loginSheet().window() && ui.app().loginSheet().window()->isVisible(); }));
        QQuickWindow *sheet = ui.app().loginSheet().window();
        ui.setTarget(sheet);
        QQuickItem *page = ui.find(QStringLiteral("loginWebView"));
        QVERIFY(page);
        // The engine's render item comes with the page's first load.
        const auto renderItem = [&]() -> QQuickItem * {
            QList<QQuickItem *> pending = page->childItems();
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeFirst();
                if (QByteArray(item->metaObject()->className()).contains("RenderWidgetHostViewQtDelegate"))
                    return item;
                pending.append(item->childItems());
            }
            return nullptr;
        };
        QVERIFY(ui.waitUntil([&] { return renderItem() != nullptr; }));
        QVERIFY(ui.click(page, QStringLiteral("page")));
        ui.idle(300);
        QVERIFY(sheet->isVisible());
        QVERIFY(ui.find(QStringLiteral("loginWebView"), 0));
        ui.setTarget(nullptr);
    }

    // Two functions run in one process (their CTest runs them so): the
    // first leaves the app signed out through an environment knob and in
    // video mode, which a start restores; the second starts as a process of
    // its own would, signed in and on music Home.
    void leavesVideoModeSignedOut()
    {
        UiDriver ui({{{QStringLiteral("MOCK_LOGGED_OUT"), QStringLiteral("true")}}, {},
                     QStringLiteral("sidebar-left-in-video")});
        QVERIFY(ui.start());
        QVERIFY(ui.find(QStringLiteral("sidebarProfile.loggedOut")));
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QVERIFY(ui.find(QStringLiteral("youtubeSidebar.Home")));
    }

    void nextFunctionStartsAfresh()
    {
        QVERIFY(!qEnvironmentVariableIsSet("MOCK_LOGGED_OUT"));
        UiDriver ui({{}, {}, QStringLiteral("sidebar-afresh")});
        QVERIFY(ui.start());
        QVERIFY(ui.find(QStringLiteral("homeView.scrollView")));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("sidebarProfile.title")) == "Test User"; }));
    }

    // The web engine closes the persistent profile's storage on its own
    // threads once the profile is gone and can still add a file as the
    // folder is emptied: the next function must find it empty all the same.
    void emptiesTheProfileTheEngineStillWrites()
    {
        const QString storage = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                + QStringLiteral("/WebEngine/Session Storage");
        {
            UiDriver ui({{}, {}, QStringLiteral("sidebar-engine-writes")});
            QVERIFY(ui.start());
        }
        QVERIFY(QDir().mkpath(storage));
        // As leveldb does: new files in a folder that exists, never the folder.
        std::thread engine([storage] {
            const QDeadlineTimer writing(400);
            for (int n = 0; !writing.hasExpired(); ++n) {
                QFile log(QStringLiteral("%1/%2.log").arg(storage).arg(n, 6, 10, QLatin1Char('0')));
                if (log.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    log.write("commit");
                QThread::usleep(200);
            }
        });
        const bool emptied = UiDriver::endTest();
        engine.join();
        QVERIFY(emptied);
        QVERIFY(!QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    }

    void profileLoading()
    {
        UiDriver ui({{{QStringLiteral("MOCK_ACCOUNT_LOADING_DELAY"), QStringLiteral("hold")}}, {},
                     QStringLiteral("sidebar-profile-loading")});
        QVERIFY(ui.start());
        // The mock holds the account list until it is let go: the
        // placeholder (no title line) shows meanwhile, then the account.
        QVERIFY(ui.find(QStringLiteral("sidebarProfile.loading")));
        QVERIFY(ui.waitGone(QStringLiteral("sidebarProfile.title"), 2000));
        QVERIFY(ui.find(QStringLiteral("sidebarProfile.loading"), 0));
        ui.grab(QStringLiteral("loading"));
        qputenv("MOCK_ACCOUNT_LOADING_DELAY", "false");
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("sidebarProfile.title")) == "Test User"; }));
        ui.grab(QStringLiteral("loaded"));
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
    UiSidebarTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uisidebar.moc"
