// The video player bar in the real app in UI-test mode on the mock video
// client, driven in process under Xvfb: the video mode's root view with the
// bar in its strip, and a video link playing in the floating window.

#include "support/UiDriver.h"
#include "support/UiTestArguments.h"

#include "app/TamroApp.h"
#include "platform/diagnostics/AccessibilityID.h"
#include "services/player/PlayerService.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "videobar/VideoPlayerBarModel.h"

#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtWebEngineQuick>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

class UiVideoBarTest : public QObject
{
    Q_OBJECT

private slots:
    void rootView()
    {
        UiDriver ui({{}, {}, QStringLiteral("videobar")});
        QVERIFY(ui.start());
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QQuickItem *strip = ui.find(QStringLiteral("youtubePagePlayerBarInset"));
        QVERIFY(strip);
        QVERIFY(ui.find(QStringLiteral("youtubePlayerBar")));
        QCOMPARE(ui.text(QStringLiteral("youtubePlayerBar.title")), QStringLiteral("Not Playing"));
        ui.grab(QStringLiteral("root-not-playing"));
        QVERIFY(!ui.property(QStringLiteral("youtubeContent.watchPlayPause"), "enabled").toBool());
        QVERIFY(ui.property(QStringLiteral("youtubePlayerBar.volume"), "enabled").toBool());

        // The music queue opened in music mode stays above the video pages,
        // and closes there, where no bar has a queue button: by Escape, and
        // by its own control in either form.
        PlayerService &player = ui.app().playerService();
        const auto openQueue = [&](bool sidePanel) {
            if (!ui.click(QStringLiteral("sidebar.sourceToggle.music")) || !ui.click(QStringLiteral("playerBar.queue")))
                return false;
            if ((player.queueDisplayMode() == QueueDisplayMode::sidepanel) != sidePanel
                && !ui.click(sidePanel ? QStringLiteral("queueView.editButton") : QStringLiteral("queueView.doneButton")))
                return false;
            // Music's player bar toggles the queue: no close of its own there.
            if (!ui.find(QStringLiteral("queueView")) || ui.find(QStringLiteral("queueView.closeButton"), 0))
                return false;
            return ui.click(QStringLiteral("sidebar.sourceToggle.video")) && ui.find(QStringLiteral("queueView"))
                   && player.showQueue();
        };
        QVERIFY(openQueue(true));
        ui.grab(QStringLiteral("queue-side-panel"));
        // Shortcuts reach only the window that has the focus.
        ui.window()->requestActivate();
        QVERIFY(ui.waitUntil([&] { return ui.window()->isActive(); }));
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QVERIFY(ui.waitGone(QStringLiteral("queueView")));
        QVERIFY(!player.showQueue());
        QCOMPARE(player.queueDisplayMode(), QueueDisplayMode::sidepanel);

        for (const bool sidePanel : {true, false}) {
            QVERIFY(openQueue(sidePanel));
            QVERIFY(ui.click(QStringLiteral("queueView.closeButton")));
            QVERIFY(ui.waitGone(QStringLiteral("queueView")));
            QVERIFY(!player.showQueue());
            QCOMPARE(player.queueDisplayMode(), sidePanel ? QueueDisplayMode::sidepanel : QueueDisplayMode::popup);
        }
    }

    // A video link from outside plays in the floating window, on UI-test
    // mode's stand-in watch page (black surface); the window's chrome shows
    // while the pointer is over it, and its bar docks the video back.
    void videoLink()
    {
        UiDriver ui({{}, {}, QStringLiteral("videolink")});
        QVERIFY(ui.start());
        YouTubePlayerService &player = ui.app().youtubePlayerService();
        ui.app().handleIncomingURL(QStringLiteral("https://www.youtube.com/watch?v=mock-video-1"));
        QPointer<QQuickWindow> floating = ui.findWindow(AccessibilityID::youtubeVideoWindow);
        QVERIFY(floating);
        QCOMPARE(player.surfaceLocation(), YouTubePlayerService::SurfaceLocation::floating);
        QCOMPARE(player.currentVideo()->videoId, QStringLiteral("mock-video-1"));
        QVERIFY(ui.waitUntil([&] { return player.isPlaying() && !player.isPlaybackLoading(); }));
        // First placement: 640 x 360, 40 px in from the screen's top-right corner.
        const QRect area = floating->screen()->availableGeometry();
        QCOMPARE(floating->size(), QSize(640, 360));
        QCOMPARE(floating->x() + floating->width(), area.right() + 1 - 40);

        ui.setTarget(floating);
        QQuickItem *surface = ui.waitForStandInVideo(QStringLiteral("videoWindow.surface"));
        QVERIFY(surface);

        ui.hover(surface);
        QVERIFY(ui.find(QStringLiteral("videoWindow.buttons")));
        QVERIFY(ui.find(QStringLiteral("videoWindow.grabBar")));
        QQuickItem *bar = ui.find(QStringLiteral("youtubePlayerBar"));
        QVERIFY(bar);
        QVERIFY(ui.waitUntil([&] { return bar->opacity() == 1 && bar->parentItem()->isVisible(); }));
        auto *model = bar->property("model").value<VideoPlayerBarModel *>();
        QVERIFY(model);
        QVERIFY(model->isDetachedWindow());
        QVERIFY(model->isPlaying());
        QVERIFY(model->isFloating());
        QVERIFY(model->showsFloatOnTopControl());
        // 640 wide: the bar's details make room for Float on Top.
        QCOMPARE(model->videoDetailsTitle(), QStringLiteral("YouTube video"));
        QVERIFY(model->hidesDetails());
        QCOMPARE(model->remainingText(), QStringLiteral("-10:00"));
        QVERIFY(ui.find(AccessibilityID::youtubeContentVideoWindowFloatOnTop));
        ui.idle(300);
        ui.grab(QStringLiteral("hover"));

        ui.hover(nullptr);
        QVERIFY(ui.waitGone(QStringLiteral("videoWindow.buttons")));
        QVERIFY(ui.waitGone(QStringLiteral("videoWindow.barSlot")));
        ui.grab(QStringLiteral("away"));

        // The bar's pop-back: the link left the video sidebar without a
        // selection, so Home is picked and the video's page opens over it and
        // takes the video, still playing.
        ui.setTarget(floating);
        ui.hover(surface);
        QVERIFY(ui.click(ui.find(AccessibilityID::youtubeContentWatchPictureInPicture), QStringLiteral("popIn")));
        ui.setTarget(nullptr);
        QVERIFY(ui.waitUntil([&] { return player.surfaceLocation() == YouTubePlayerService::SurfaceLocation::inline_; }));
        // The window closes, and is let go.
        QVERIFY(ui.waitUntil([&] { return !floating || !floating->isVisible(); }));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.watchPage")));
        QVERIFY(ui.property(QStringLiteral("youtubeSidebar.Home"), "isSelected").toBool());
        QVERIFY(ui.waitUntil([&] { return !ui.property(QStringLiteral("youtubeContent.stack"), "busy").toBool(); }));
        QCOMPARE(player.activeInlineVideoId(), std::optional<QString>(QStringLiteral("mock-video-1")));
        QVERIFY(player.isPlaying());
        QVERIFY(ui.waitForStandInVideo(AccessibilityID::youtubeContentWatchSurface));
        ui.idle(300);
        ui.grab(QStringLiteral("docked"));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QtWebEngineQuick::initialize();
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    UiVideoBarTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uivideobar.moc"
