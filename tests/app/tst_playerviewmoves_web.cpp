// The one player web view carried through the real window hosts while it
// plays: the main window's host, the mini player's and the music video
// window's container, and back. The page is the fixture player page over
// loopback TLS; its medium is an Opus tone made here with ffmpeg. Every move
// must keep the document (no load, a page global stays), the sound going
// (currentTime rises) and the bridge talking; closing the mini player while
// it hosts parks the view, never drops it.

#include "../services/player/PlayerWebRig.h"
#include "MiniPlayerModel.h"
#include "app/MiniPlayerWindowController.h"
#include "app/PersistentPlayerView.h"
#include "app/VideoWindowController.h"
#include "support/EventWait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngineExtensionPlugin>
#include <QStandardPaths>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;
using namespace tamro::testing;

namespace playerviewmoves_web_test {

// The view, counting what the page posts through the bridge.
class CountingPlayerWebView final : public SingletonPlayerWebView
{
public:
    using SingletonPlayerWebView::SingletonPlayerWebView;
    int messages = 0;

protected:
    void didReceiveMessage(const QString &handler, const QByteArray &json, bool isMainFrame,
                           const QUrl &pageUrl) override
    {
        ++messages;
        SingletonPlayerWebView::didReceiveMessage(handler, json, isMainFrame, pageUrl);
    }
};

// A 30 s mono 440 Hz tone in Ogg Opus, or empty (with the reason) when it
// cannot be made.
QByteArray makeOpusTone(const QTemporaryDir &dir, QString *failure)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        *failure = QStringLiteral("ffmpeg is not installed (scripts/install-deps.sh installs it; sox cannot write Opus)");
        return {};
    }
    const QString path = dir.filePath(QStringLiteral("tone.ogg"));
    QProcess process;
    process.start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                           QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:duration=30"), QStringLiteral("-c:a"),
                           QStringLiteral("libopus"), QStringLiteral("-b:a"), QStringLiteral("32k"), QStringLiteral("-y"),
                           path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        *failure = QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("no tone file");
        return {};
    }
    return file.readAll();
}

} // namespace
using namespace playerviewmoves_web_test;

class PlayerViewMovesWebTest : public QObject
{
    Q_OBJECT

    // The view and player go before the stage that serves their page.
    PlayerWebStage m_stage;
    std::unique_ptr<PlayerWebRig<CountingPlayerWebView, PlayerService>> m_rig;
    CountingPlayerWebView *m_view = nullptr;
    PlayerService *m_player = nullptr;

    std::optional<QString> evaluate(const QString &script) { return m_rig->evaluate(script); }

    // [currentTime, paused, the marker] from the page.
    QJsonArray page()
    {
        const std::optional<QString> text = evaluate(QStringLiteral(
            "(function () { var v = document.getElementById('media');"
            " return [v.currentTime, v.paused, window.__tamroMoveMarker || null]; })()"));
        return QJsonDocument::fromJson(text.value_or(QString()).toUtf8()).array();
    }

    // After a move: the view sits in `host`, the document and its global are
    // the same, the tone still plays and the bridge posts again.
    void expectCarriedOn(QQuickItem *host, const char *where)
    {
        QVERIFY2(m_view->handle() && m_view->handle()->item(), where);
        QVERIFY2(m_view->handle()->item()->parentItem() == host, where);
        const QJsonArray before = page();
        QVERIFY2(before.size() == 3, where);
        QVERIFY2(before.at(2).toString() == QStringLiteral("kept"), where);
        const double time = before.at(0).toDouble();
        const int messages = m_view->messages;
        const bool rises = waitUntil(
            [&] {
                const QJsonArray now = page();
                return now.at(0).toDouble() > time + 0.3 && !now.at(1).toBool();
            },
            10000);
        QVERIFY2(rises, qPrintable(QStringLiteral("%1: the tone stopped at %2").arg(where).arg(time)));
        QVERIFY2(waitUntil([&] { return m_view->messages > messages; }, 10000), where);
    }

private slots:
    void initTestCase()
    {
        QTemporaryDir toneDir;
        QVERIFY(toneDir.isValid());
        QString failure;
        const QByteArray tone = makeOpusTone(toneDir, &failure);
        if (tone.isEmpty())
            QSKIP(qPrintable(failure));
        failure = m_stage.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_stage.server.setHandler(QStringLiteral("/watch"),
                                  [](const RecordedRequest &) { return htmlResponse(kPlayerFixturePage); });
        m_stage.server.setHandler(QStringLiteral("/media/tone.wav"), [tone](const RecordedRequest &request) {
            return byteRangeResponse(request, tone, "audio/ogg");
        });
        m_rig = std::make_unique<PlayerWebRig<CountingPlayerWebView, PlayerService>>();
        m_stage.wire(*m_rig);
        m_view = m_rig->view.get();
        m_player = m_rig->player.get();
    }

    void cleanupTestCase()
    {
        if (m_view)
            m_view->tearDown();
        m_rig.reset();
        m_stage.stop();
    }

    void mainToMiniToVideoToMain()
    {
        PersistentPlayerView placement(*m_view, *m_player, [] { return false; });
        QVERIFY(m_view->getWebView(false));
        int loadStarts = 0;
        QObject scope;
        connect(m_view->handle(), &WebViewHandle::loadingChanged, &scope, [&](const WebViewLoadEvent &event) {
            if (event.status == WebViewLoadStatus::started)
                ++loadStarts;
        });

        // The main window's host, made and destroyed as the main window's
        // content makes it while that window hosts the player.
        QQuickWindow mainWindow;
        mainWindow.resize(800, 600);
        mainWindow.show();
        QQmlComponent hostComponent(m_stage.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Tamro/mainwindow/PlayerHost.qml")));
        QVERIFY2(hostComponent.isReady(), qPrintable(hostComponent.errorString()));
        const auto makeMainHost = [&] {
            auto *host = qobject_cast<QQuickItem *>(hostComponent.create());
            host->setParentItem(mainWindow.contentItem());
            return host;
        };
        QPointer<QQuickItem> mainHost = makeMainHost();
        QCOMPARE(placement.host(), mainHost.data());

        Song tone = song(QStringLiteral("tone"), QStringLiteral("Tone"));
        tone.duration = 30;
        runSync(m_player->playQueue({tone}, 0, false));
        const bool playing = waitUntil(
            [&] {
                const QJsonArray now = page();
                return m_player->state().kind() == PlaybackState::Kind::playing && now.at(0).toDouble() > 0.2
                       && !now.at(1).toBool();
            },
            20000);
        QVERIFY2(playing, qPrintable(QStringLiteral("state %1").arg(int(m_player->state().kind()))));
        QVERIFY(evaluate(QStringLiteral("window.__tamroMoveMarker = 'kept'")));
        expectCarriedOn(mainHost, "main");

        // Main → mini.
        MiniPlayerWindowController::Options miniOptions;
        miniOptions.engine = m_stage.engine();
        miniOptions.player = m_player;
        miniOptions.userDefaults = m_rig->prefs.settings.get();
        miniOptions.keepOnTop = [] { return false; };
        miniOptions.makeModel = [this](QObject *parent) {
            MiniPlayerModel::Services services;
            services.player = m_player;
            services.clock = &Clock::system();
            return new MiniPlayerModel(services, parent);
        };
        MiniPlayerWindowController mini(miniOptions);
        m_player->openMiniPlayer(PlayerService::MiniPlayerMode::switchFromMainWindow);
        QVERIFY(m_player->shouldHostPlaybackInMiniPlayer());
        delete mainHost;
        mini.show();
        QVERIFY(QTest::qWaitForWindowExposed(mini.window()));
        QTRY_COMPARE(mini.content()->findChildren<PlayerViewHost *>().size(), 1);
        expectCarriedOn(mini.content()->findChild<PlayerViewHost *>(), "mini");

        // Mini → video: the mini player stops hosting while the video shows.
        VideoWindowController::Options videoOptions;
        videoOptions.engine = m_stage.engine();
        videoOptions.player = m_player;
        videoOptions.userDefaults = m_rig->prefs.settings.get();
        videoOptions.display = VideoWindowController::WebViewDisplay::of(m_view);
        videoOptions.clock = &Clock::system();
        VideoWindowController video(videoOptions);
        m_player->setShowVideo(true);
        video.show();
        QVERIFY(QTest::qWaitForWindowExposed(video.window()));
        QTRY_COMPARE(mini.content()->findChildren<PlayerViewHost *>().size(), 0);
        QCOMPARE(m_view->displayMode(), SingletonPlayerWebView::DisplayMode::video);
        expectCarriedOn(video.content()->findChild<PlayerViewHost *>(), "video");

        // Video → main: the user closes the video window (the mini player
        // hosts again), then the mini player's window: the view waits in the
        // hidden window, alive, until the main window's host takes it.
        video.window()->close();
        QTRY_VERIFY(!video.window());
        QVERIFY(!m_player->showVideo());
        QCOMPARE(m_view->displayMode(), SingletonPlayerWebView::DisplayMode::hidden);
        QTRY_COMPARE(mini.content()->findChildren<PlayerViewHost *>().size(), 1);
        expectCarriedOn(mini.content()->findChild<PlayerViewHost *>(), "mini again");
        mini.window()->close();
        QTRY_VERIFY(!mini.window());
        QVERIFY(!m_player->shouldHostPlaybackInMiniPlayer());
        expectCarriedOn(m_stage.parkingHost(), "parked after the mini player closed");
        mainHost = makeMainHost();
        QCOMPARE(placement.host(), mainHost.data());
        expectCarriedOn(mainHost, "main again");

        QCOMPARE(loadStarts, 1);
        QCOMPARE(m_stage.server.requestsTo(QStringLiteral("/watch")).size(), qsizetype(1));
        QCOMPARE(m_player->state().kind(), PlaybackState::Kind::playing);
        delete mainHost;
    }
};

int main(int argc, char *argv[])
{
    return execPlayerWebTest<PlayerViewMovesWebTest>(argc, argv);
}
#include "tst_playerviewmoves_web.moc"
