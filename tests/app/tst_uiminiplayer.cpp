// The mini player and the music video window in the real app in UI-test
// mode on the mock client, driven in process under Xvfb: opened from the
// player bar, its panels and panes, hover on and off, the way back to the
// main window (where it was, under a window manager too), the video window
// opened and closed by the user, and both windows' frames kept by a quit
// with them open.

#include "support/MissingTool.h"
#include "support/UiDriver.h"
#include "support/UiTestArguments.h"

#include "app/MiniPlayerWindowController.h"
#include "app/TamroApp.h"
#include "app/VideoWindowController.h"
#include "app/WindowFrames.h"
#include "MiniPlayerModel.h"
#include "platform/settings/JsonSettings.h"
#include "services/player/PlayerService.h"

#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QProcess>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QtWebEngineQuick>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

namespace {

const char *kCurrentTrack =
    R"({"id":"song-0","videoId":"video-0","title":"Test Song 1","artist":"Artist 1","duration":180})";

QQuickWindow *topLevel(const QString &objectName)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == objectName && window->isVisible())
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

} // namespace

class UiMiniPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void miniPlayer()
    {
        UiDriver ui({{{"MOCK_CURRENT_TRACK", kCurrentTrack}, {"MOCK_IS_PLAYING", "true"}}, {},
                     QStringLiteral("miniplayer")});
        QVERIFY(ui.start());
        QQuickWindow *main = ui.window();
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("playerBar.trackTitle")) == "Test Song 1"; }));
        QVERIFY(ui.click(QStringLiteral("playerBar.miniPlayer")));

        MiniPlayerWindowController &controller = ui.app().miniPlayerWindowController();
        QQuickWindow *mini = nullptr;
        QVERIFY(ui.waitUntil([&] { return (mini = topLevel(QStringLiteral("miniPlayer"))) && mini->isExposed(); }));
        QCOMPARE(mini, controller.window());
        QCOMPARE(mini->title(), QStringLiteral("Mini Player"));
        QCOMPARE(mini->size(), QSize(320, 184));
        // Switched from the main window: it steps aside.
        QVERIFY(ui.waitUntil([&] { return !main->isVisible(); }));
        ui.setTarget(mini);

        QCOMPARE(ui.text(QStringLiteral("miniPlayer.trackTitle")), QStringLiteral("Test Song 1"));
        QCOMPARE(ui.text(QStringLiteral("miniPlayer.trackArtist")), QStringLiteral("Artist 1"));
        MiniPlayerModel *model = controller.model();
        QVERIFY(model);
        ui.hover(nullptr);
        QVERIFY(!model->isHovering());
        ui.grab(QStringLiteral("compact-hover-off"));
        ui.hover(ui.find(QStringLiteral("miniPlayer.trackTitle")));
        QVERIFY(ui.waitUntil([&] { return model->isHovering(); }));
        ui.grab(QStringLiteral("compact-hover-on"));

        // Large artwork: the window grows downward, its top edge stays.
        const int top = mini->y();
        QVERIFY(ui.click(QStringLiteral("miniPlayer.panelToggle")));
        QVERIFY(ui.waitUntil([&] { return mini->height() == 320; }));
        QCOMPARE(mini->y(), top);
        ui.grab(QStringLiteral("expanded-hover-on"));
        ui.hover(nullptr);
        QVERIFY(ui.waitUntil([&] { return !model->isHovering(); }));
        ui.idle(300);
        ui.grab(QStringLiteral("expanded-hover-off"));

        // Lyrics, then the queue in the same pane.
        ui.hover(ui.find(QStringLiteral("miniPlayer.lyrics")));
        QVERIFY(ui.click(QStringLiteral("miniPlayer.lyrics")));
        QVERIFY(ui.waitUntil([&] { return mini->height() == 500; }));
        QVERIFY(ui.find(QStringLiteral("miniPlayer.lyricsView")));
        QVERIFY(ui.waitUntil([&] {
            return ui.text(QStringLiteral("lyrics.plainText")).startsWith("These are mock lyrics for UI testing.");
        }));
        ui.grab(QStringLiteral("lyrics-pane"));
        QVERIFY(ui.click(QStringLiteral("miniPlayer.queue")));
        QVERIFY(ui.find(QStringLiteral("miniPlayer.queuePane")));
        QVERIFY(ui.waitGone(QStringLiteral("miniPlayer.lyricsView")));
        ui.idle(300);
        ui.grab(QStringLiteral("queue-pane"));

        // Back to the main window; the mini player's frame is kept.
        QVERIFY(ui.click(QStringLiteral("miniPlayer.returnToTamro")));
        ui.setTarget(nullptr);
        QVERIFY(ui.waitUntil([&] { return !controller.window(); }));
        QVERIFY(!ui.app().playerService().isMiniPlayerVisible());
        QVERIFY(ui.waitUntil([&] { return main->isVisible(); }));
        ui.grab(QStringLiteral("main-back"));
    }

    // Under a window manager, which places a window anew each time it maps
    // unless the window asks for its place: the main window comes back from
    // the mini player where the user had moved it.
    void mainWindowBackWhereItWas()
    {
        QProcess manager;
        manager.start(QStringLiteral("openbox"), {});
        if (!manager.waitForStarted())
            TAMRO_WITHOUT_TOOL("openbox is not installed");
        const auto stopManager = qScopeGuard([&] {
            manager.terminate();
            manager.waitForFinished();
        });
        // Managing the screen only once it names itself on the root window: a
        // window mapped while a busy machine still starts it was never shown.
        const auto managerNamed = [] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            return xprop.waitForFinished() && xprop.readAllStandardOutput().contains("window id");
        };
        QVERIFY2(QTest::qWaitFor(managerNamed, 30000), "openbox did not take the screen");
        UiDriver ui({{{"MOCK_CURRENT_TRACK", kCurrentTrack}}, {}, QStringLiteral("miniplayer-return")});
        QVERIFY(ui.start());
        QQuickWindow *main = ui.window();
        // Framed by the manager.
        QVERIFY(ui.waitUntil([&] { return main->isExposed() && main->frameMargins().top() > 0; }));
        // Moved as a user moves it: by the manager, not through Qt.
        const QPoint from = main->position();
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("windowmove"), QStringLiteral("--sync"),
                                    QString::number(main->winId()), QStringLiteral("40"), QStringLiteral("30")}),
                 0);
        QVERIFY(ui.waitUntil([&] { return main->position() != from; }));
        ui.idle(300);
        const QPoint moved = main->position();

        QVERIFY(ui.click(QStringLiteral("playerBar.miniPlayer")));
        MiniPlayerWindowController &controller = ui.app().miniPlayerWindowController();
        QVERIFY(ui.waitUntil([&] { return controller.window() && controller.window()->isExposed(); }));
        QVERIFY(ui.waitUntil([&] { return !main->isVisible(); }));
        controller.returnToMainWindow();
        QVERIFY(ui.waitUntil([&] { return main->isVisible() && main->isExposed(); }));
        ui.idle(500);
        QCOMPARE(main->position(), moved);
    }

    void videoWindow()
    {
        UiDriver ui({{{"MOCK_CURRENT_TRACK", kCurrentTrack}, {"MOCK_IS_PLAYING", "true"}, {"MOCK_HAS_VIDEO", "true"}},
                     {},
                     QStringLiteral("videowindow")});
        QVERIFY(ui.start());
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("playerBar.trackTitle")) == "Test Song 1"; }));
        QVERIFY(ui.click(QStringLiteral("playerBar.video")));
        QQuickWindow *video = nullptr;
        QVERIFY(ui.waitUntil([&] { return (video = topLevel(QStringLiteral("videoWindow"))) && video->isExposed(); }));
        QCOMPARE(video->title(), QStringLiteral("Video"));
        QCOMPARE(video->size(), QSize(480, 270));
        ui.setTarget(video);
        QVERIFY(ui.find(QStringLiteral("videoWebViewContainer")));
        ui.idle(300);
        ui.grab(QStringLiteral("video-window"));

        // The user's close lowers the flag; the player goes on.
        PlayerService &player = ui.app().playerService();
        QVERIFY(player.showVideo());
        video->close();
        ui.setTarget(nullptr);
        QVERIFY(ui.waitUntil([&] { return !player.showVideo(); }));
        QVERIFY(ui.waitUntil([&] { return !ui.app().musicVideoWindowController().window(); }));
    }

    // A quit with both windows open, moved: the quit closes no window, and
    // its own steps keep their frames for the next launch.
    void framesKeptAtQuit()
    {
        UiDriver ui({{{"MOCK_CURRENT_TRACK", kCurrentTrack}, {"MOCK_IS_PLAYING", "true"}, {"MOCK_HAS_VIDEO", "true"}},
                     {},
                     QStringLiteral("frames-at-quit")});
        QVERIFY(ui.start());
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("playerBar.trackTitle")) == "Test Song 1"; }));
        QVERIFY(ui.click(QStringLiteral("playerBar.video")));
        QQuickWindow *video = nullptr;
        QVERIFY(ui.waitUntil([&] { return (video = topLevel(QStringLiteral("videoWindow"))) && video->isExposed(); }));
        ui.app().playerService().openMiniPlayer(PlayerService::MiniPlayerMode::auxiliary);
        QQuickWindow *mini = nullptr;
        QVERIFY(ui.waitUntil([&] { return (mini = topLevel(QStringLiteral("miniPlayer"))) && mini->isExposed(); }));

        const QRect videoFrame(300, 200, 640, 360);
        video->setGeometry(videoFrame);
        mini->setPosition(120, 480);
        QVERIFY(ui.waitUntil([&] { return video->geometry() == videoFrame && mini->position() == QPoint(120, 480); }));
        const QRect miniFrame = mini->geometry();
        ui.stop();

        QSettings &defaults = openUserDefaults();
        const auto stored = [&defaults](const QString &name) {
            return WindowFrames::restore(defaults, name, {}).value_or(QRect());
        };
        QCOMPARE(stored(VideoWindowController::autosaveName()), videoFrame);
        QCOMPARE(stored(MiniPlayerWindowController::autosaveName()), miniFrame);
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
    UiMiniPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_uiminiplayer.moc"
