// Player hosts in a real engine: a host coming into a window takes the one
// player web view and starts the player's pending load; the data-store
// choice rebuilds the view in its host; a host that goes parks it. The
// service origin is a loopback port that accepts and never answers, so
// navigations stay in flight and nothing is reached.

#include "../services/player/PlayerTestSupport.h"
#include "app/PersistentPlayerView.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/PlayerViewHost.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "services/webplayback/SingletonPlayerWebView.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngineQuick>

using namespace tamro;
using namespace tamro::test;

namespace {

// One player web view over a real engine, whose service origin accepts and
// never answers, and a player driving it.
struct PlayerViewRig
{
    PlayerViewRig()
    {
        listening = silent.listen(QHostAddress::LocalHost);
        profile.reset(
            createPersistentWebProfile({dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("cache"))}));
        PlayerWebViewEnvironment environment;
        environment.engine = &engine;
        environment.persistentProfile = profile.get();
        environment.parkingHost = parking.host();
        environment.serviceOrigin = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
        environment.suppressesHomePreload = true;
        web = std::make_unique<SingletonPlayerWebView>(environment);
        player = std::make_unique<TestPlayerService>(*prefs.settings, *web);
        web->setPlayer(&player->bridgePlayer(), &player->webViewPlayer());
    }

    QTemporaryDir dir;
    QTcpServer silent;
    bool listening = false;
    std::unique_ptr<QQuickWebEngineProfile> profile;
    QQmlEngine engine;
    HiddenWebWindow parking;
    std::unique_ptr<SingletonPlayerWebView> web;
    TempSettings prefs;
    std::unique_ptr<TestPlayerService> player;
};

} // namespace

class PersistentPlayerViewTest : public QObject
{
    Q_OBJECT

private slots:
    void hostsTakeTheViewAndStartThePendingLoad()
    {
        PlayerViewRig rig;
        QVERIFY(rig.listening);
        SingletonPlayerWebView &web = *rig.web;
        TestPlayerService &player = *rig.player;
        bool cookieFree = false;
        PersistentPlayerView placement(web, player, [&cookieFree] { return cookieFree; });
        player.setPendingPlayVideoId(QStringLiteral("pending-1"));
        QQuickWindow window;

        auto *host = new PlayerViewHost;
        host->setSize(QSizeF(1, 1));
        host->setParentItem(window.contentItem());
        QVERIFY(web.hasWebView());
        QCOMPARE(placement.host(), host);
        QCOMPARE(web.handle()->item()->parentItem(), host);
        QCOMPARE(web.currentVideoId(), std::optional(QStringLiteral("pending-1")));

        // A restored load held back is not started; once released, the next
        // pending video is.
        player.setIsPendingRestoredLoadDeferred(true);
        player.setPendingPlayVideoId(QStringLiteral("pending-2"));
        QTest::qWait(50);
        QCOMPARE(web.currentVideoId(), std::optional(QStringLiteral("pending-1")));
        player.setIsPendingRestoredLoadDeferred(false);
        player.setPendingPlayVideoId(QStringLiteral("pending-3"));
        QTRY_COMPARE(web.currentVideoId(), std::optional(QStringLiteral("pending-3")));

        // The other data store: a new view in the same host, the video kept
        // for the player's forced reload.
        QPointer<QQuickItem> old(web.handle()->item());
        cookieFree = true;
        placement.dataStoreChoiceChanged();
        QTRY_VERIFY(old.isNull());
        QCOMPARE(web.usesCookieFreeDataStore(), std::optional(true));
        QCOMPARE(web.handle()->item()->parentItem(), host);
        QCOMPARE(web.currentVideoId(), std::optional(QStringLiteral("pending-3")));

        // The host goes: the view waits in the hidden window until the next
        // host takes it.
        delete host;
        QVERIFY(!placement.host());
        QCOMPARE(web.handle()->item()->parentItem(), rig.parking.host());
        auto *next = new PlayerViewHost;
        next->setParentItem(window.contentItem());
        QCOMPARE(web.handle()->item()->parentItem(), next);
        delete next;
        web.tearDown();
    }

    // The placement is made after the windows (the web engine starts after
    // the first frame): the last host already in a window takes the view and
    // starts the pending load; a host outside any window is passed over.
    void hostsMadeBeforeThePlacementAreAdopted()
    {
        PlayerViewRig rig;
        QVERIFY(rig.listening);
        SingletonPlayerWebView &web = *rig.web;
        TestPlayerService &player = *rig.player;
        player.setPendingPlayVideoId(QStringLiteral("pending-1"));
        QQuickWindow window;
        auto *first = new PlayerViewHost;
        first->setParentItem(window.contentItem());
        auto *last = new PlayerViewHost;
        last->setParentItem(window.contentItem());
        PlayerViewHost outside;
        QVERIFY(!web.hasWebView());

        PersistentPlayerView placement(web, player, [] { return false; });
        QVERIFY(!web.hasWebView());
        placement.adoptExistingHosts();
        QCOMPARE(placement.host(), last);
        QCOMPARE(web.handle()->item()->parentItem(), last);
        QCOMPARE(web.currentVideoId(), std::optional(QStringLiteral("pending-1")));
        delete last;
        delete first;
        web.tearDown();
    }
};

int main(int argc, char *argv[])
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    PersistentPlayerViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_persistentplayerview_web.moc"
