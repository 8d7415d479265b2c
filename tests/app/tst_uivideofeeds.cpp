// The video feed pages in the real app in UI-test mode on the mock video
// client, driven in process: Home with its rails, History with its watched
// bars, Explore, Shorts, Subscriptions and the video sidebar signed in and
// as a guest. One test function per process (tests/app/uidriver.sh).

#include "support/LogCapture.h"
#include "support/UiDriver.h"

#include "AppViewModel.h"
#include "MainWindowController.h"
#include "NavigationPath.h"
#include "app/TamroApp.h"
#include "support/UiTestArguments.h"
#include "services/auth/AuthService.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>
#include <QTest>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

class UiVideoFeedsTest : public QObject
{
    Q_OBJECT

private:
    // Into video mode through the sidebar's switch, then to an item.
    static bool openVideo(UiDriver &ui)
    {
        return ui.click(QStringLiteral("sidebar.sourceToggle.video"))
               && ui.find(QStringLiteral("youtubeSidebar.Home")) != nullptr;
    }
    // The watched bars' filled widths as shares of their tracks, top left first.
    static QList<int> watchedShares(UiDriver &ui)
    {
        QList<std::pair<QPointF, int>> bars;
        for (QQuickItem *bar : ui.findAll(QStringLiteral("watchedBar"))) {
            if (!bar->isVisible() || bar->width() <= 0)
                continue;
            QQuickItem *fill = bar->findChild<QQuickItem *>(QStringLiteral("watchedFill"));
            if (fill)
                bars.append({bar->mapToScene({}), qRound(100 * fill->width() / bar->width())});
        }
        std::sort(bars.begin(), bars.end(), [](const auto &a, const auto &b) {
            return a.first.y() < b.first.y() || (a.first.y() == b.first.y() && a.first.x() < b.first.x());
        });
        QList<int> shares;
        for (const auto &[at, share] : bars)
            shares.append(share);
        return shares;
    }

private slots:
    void signedIn()
    {
        UiDriver ui({{}, {}, QStringLiteral("video-feeds")});
        QVERIFY(ui.start());
        QVERIFY(openVideo(ui));
        for (const char *row : {"Search", "Home", "Subscriptions", "Explore", "Shorts", "Liked Videos", "Watch Later",
                                "Playlists", "History"})
            QVERIFY2(ui.find(QStringLiteral("youtubeSidebar.") + QLatin1String(row)), row);

        // Home: the mock's "Breaking news" rail and its first video.
        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Home")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.homeGrid")));
        QVERIFY(ui.waitUntil([&] {
            for (QQuickItem *rail : ui.findAll(QStringLiteral("youtubeRail"))) {
                if (rail->property("title").toString() == QLatin1String("Breaking news"))
                    return true;
            }
            return false;
        }));
        QVERIFY(ui.waitUntil([&] {
            for (QQuickItem *title : ui.findAll(QStringLiteral("videoCard.title"))) {
                if (title->isVisible() && title->property("text").toString() == QLatin1String("Mock Video One"))
                    return true;
            }
            return false;
        }));
        ui.grab(QStringLiteral("home"));

        // A card opens its video: its watch route goes onto the path.
        NavigationPath *path = ui.app().viewModel().mainWindow()->videoContent()->path();
        QVERIFY(path);
        QQuickItem *card = ui.find(QStringLiteral("videoCard.mock-video-1"));
        QVERIFY(card);
        QVERIFY(ui.click(card, QStringLiteral("card-clicked")));
        QVERIFY(ui.waitUntil([&] { return path->depth() == 1; }));
        path->clear();

        // History: three videos watched 35, 80 and 100 %.
        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.History")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.history")));
        QVERIFY(ui.waitUntil([&] { return watchedShares(ui) == QList<int>({35, 80, 100}); }));
        ui.grab(QStringLiteral("history"));

        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Explore")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.exploreCategory")));
        QVERIFY(ui.waitUntil([&] { return !ui.findAll(QStringLiteral("videoGridRow")).isEmpty(); }));
        ui.grab(QStringLiteral("explore"));

        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Shorts")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.shortsPager")));
        QVERIFY(ui.waitUntil([&] {
            QQuickItem *title = ui.find(QStringLiteral("shortTitle"), 0);
            return title && title->property("text").toString() == QLatin1String("Mock Short One");
        }));
        ui.grab(QStringLiteral("shorts"));

        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Subscriptions")));
        QQuickItem *rail = ui.find(QStringLiteral("youtubeContent.subscriptionsRail"));
        QVERIFY(rail);
        // The rail fades in and the cards glide up under it: grab once the
        // first card row sits right below a fully drawn rail.
        QVERIFY(ui.waitUntil([&] {
            const QList<QQuickItem *> cardRows = ui.findAll(QStringLiteral("videoGridRow"));
            qreal opacity = 1.0;
            for (QQuickItem *item = rail; item; item = item->parentItem())
                opacity *= item->opacity();
            if (cardRows.isEmpty() || opacity < 0.999)
                return false;
            const qreal railBottom = rail->mapToScene(QPointF(0, rail->height())).y();
            const qreal rowTop = cardRows.first()->mapToScene(QPointF(0, 0)).y();
            return rowTop >= railBottom && rowTop - railBottom < 60;
        }));
        ui.grab(QStringLiteral("subscriptions"));
    }

    // Guest mode, in and out: each change loads the Home on show once.
    void guest()
    {
        LogCapture log;
        UiDriver ui({{}, {}, QStringLiteral("video-guest")});
        QVERIFY(ui.start());
        const auto homeLoads = [&] {
            // Every load of the change has ended, and a moment more has asked for none.
            const auto loads = [&] { return log.matching(QStringLiteral("Loading home content")).size(); };
            if (!ui.waitUntil([&] { return loads() > 0 && loads() == log.matching(QStringLiteral("Home content loaded")).size(); }))
                return -1;
            ui.idle(1500);
            return int(loads());
        };
        QVERIFY(homeLoads() > 0);
        log.clear();
        spawn(ui.app().authService().enterGuestMode());
        QVERIFY(ui.waitUntil([&] { return ui.app().authService().isGuestModeEnabled(); }));
        QCOMPARE(homeLoads(), 1);
        log.clear();
        spawn(ui.app().authService().exitGuestMode(std::nullopt));
        QVERIFY(ui.waitUntil([&] { return !ui.app().authService().isGuestModeEnabled(); }));
        QCOMPARE(homeLoads(), 1);
        log.clear();
        spawn(ui.app().authService().enterGuestMode());
        QVERIFY(ui.waitUntil([&] { return ui.app().authService().isGuestModeEnabled(); }));
        QVERIFY(openVideo(ui));
        QVERIFY(ui.find(QStringLiteral("youtubeSidebar.Explore")));
        QVERIFY(ui.waitGone(QStringLiteral("youtubeSidebar.Subscriptions")));
        QVERIFY(ui.waitGone(QStringLiteral("youtubeSidebar.History"), 0));
        QVERIFY(ui.waitGone(QStringLiteral("youtubeSidebar.section.Collection"), 0));
        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Home")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.homeGrid")));
        ui.idle(500);
        ui.grab(QStringLiteral("sidebar"));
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
    UiVideoFeedsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uivideofeeds.moc"
