// The floating video window's controller on a recording window: placement
// and the stored frame, 16:9 sizing, full-screen phases over synthetic
// visibility, closing, and the hover chrome.

#include "app/YouTubeVideoWindowController.h"
#include "platform/settings/JsonSettings.h"
#include "../services/videoplayer/VideoPlayerFakes.h"
#include "support/LogCapture.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace tamro;
using namespace tamro::test;
using Phase = YouTubeVideoWindowFullscreenPhase;
using Location = YouTubePlayerService::SurfaceLocation;

// QTest keeps data columns as QVariant, so this optional must be a known metatype before addColumn
// and QFETCH can carry it. QSizeF already is one.
Q_DECLARE_METATYPE(std::optional<QSizeF>)

namespace {

// Stores what it is told and logs most calls in order, but never reports back to the controller.
// showFullScreen and showNormal leave the visibility as it is, so a test plays the window
// manager's answer itself through Rig::visibility, or withholds it to stand for a refusal.
struct FakeWindow final : VideoWindowHandle
{
    QWindow::Visibility shown = QWindow::Hidden;
    QRect geometry;
    QString title;
    // Empty until setStaysOnTop is first called, so a comparison with optional<bool>(false) shows
    // that the level was really set and not just left at a default.
    std::optional<bool> onTop;
    QStringList calls;

    QWindow::Visibility visibility() const override { return shown; }
    QRect frame() const override { return geometry; }
    void setFrame(const QRect &frame) override
    {
        geometry = frame;
        // Only the size is logged. Tests that care about the position read geometry instead. No
        // resize is reported from here either, so a test must call handleContentResized itself.
        calls << QStringLiteral("setFrame(%1x%2)").arg(frame.width()).arg(frame.height());
    }
    void setTitle(const QString &text) override { title = text; }
    void setStaysOnTop(bool value) override
    {
        onTop = value;
        calls << QStringLiteral("onTop(%1)").arg(value);
    }
    void showFullScreen() override { calls << QStringLiteral("showFullScreen"); }
    void showNormal() override { calls << QStringLiteral("showNormal"); }
    void present() override
    {
        // Only a hidden window changes state here; one that is already shown, full screen
        // included, keeps the visibility it has.
        if (shown == QWindow::Hidden)
            shown = QWindow::Windowed;
        calls << QStringLiteral("present");
    }
    void close() override
    {
        // Does not call handleClosing, which a real window may do during its close;
        // userCloseStopsAFloatingVideo makes that call by hand.
        shown = QWindow::Hidden;
        calls << QStringLiteral("close");
    }
};

// The available area starts at y 30, not 0, so a placement worked out from the screen's origin
// would come out 30 pixels too high and fail.
const QRect kScreen(0, 30, 1920, 1050);

// The order of the members matters: the controller gets raw pointers to the settings and the clock
// and shows the service's video, so it is declared after dir, defaults and h and is destroyed
// before them.
struct Rig
{
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
    Harness h;
    bool keepOnTop = false;
    // Borrowed from the unique_ptr handed to the controller, and null until the first show. After
    // a close it must not be read until another show has made a new window and replaced it.
    FakeWindow *window = nullptr;
    int windowsMade = 0;
    std::unique_ptr<YouTubeVideoWindowController> controller;
    QList<Phase> phases;

    Rig()
    {
        YouTubeVideoWindowController::Options options;
        options.userDefaults = defaults.get();
        // Asked through a callback, so a test can flip keepOnTop under a live controller and then
        // call syncWindowState.
        options.keepOnTop = [this] { return keepOnTop; };
        // Two screens side by side: the second begins at x 1920, where the first ends, and reaches
        // from y 0 to 1024.
        options.availableScreens = [] { return QList<QRect>{kScreen, QRect(1920, 0, 1280, 1024)}; };
        options.makeWindow = [this](YouTubeVideoWindowController &) {
            auto made = std::make_unique<FakeWindow>();
            window = made.get();
            ++windowsMade;
            return made;
        };
        // Every delay in the controller runs on this clock, so the timeouts pass only through
        // advanceMs and can be tested to the millisecond.
        options.clock = &h.clock;
        controller = std::make_unique<YouTubeVideoWindowController>(std::move(options));
        // Records the phase the service holds at each signal, so the list shows the whole path and
        // not just the end state. With the controller as context, the connection ends when the
        // controller does.
        QObject::connect(h.service.get(), &YouTubePlayerService::windowFullscreenPhaseChanged, controller.get(),
                         [this] { phases << h.service->windowFullscreenPhase(); });
    }
    // A playing video moved to the window.
    void floatVideo(const QString &id = QStringLiteral("a"))
    {
        // The order counts: a video must be playing before it can pop out, and it must be floating
        // before show() makes its window. Tests call this before they touch r.window or
        // visibility().
        h.playAndReport(id);
        h.service->popOutToWindow();
        controller->show(h.service.get());
    }
    void visibility(QWindow::Visibility v)
    {
        // Set before the report, so that the argument and the window's own visibility() agree
        // whichever of the two the controller reads.
        window->shown = v;
        controller->handleVisibilityChanged(v);
    }
    void advanceMs(int ms) { h.clock.advance(std::chrono::milliseconds(ms)); }
};

} // namespace

class TestVideoWindowController : public QObject
{
    Q_OBJECT

private slots:
    void normalizedContentSize_data()
    {
        QTest::addColumn<QSizeF>("proposed");
        QTest::addColumn<std::optional<QSizeF>>("current");
        QTest::addColumn<QSizeF>("expected");
        const std::optional<QSizeF> first = QSizeF(640, 360);
        // The height is unchanged, so the width leads: 700 × 9 / 16 = 393.75, rounded to 394.
        QTest::newRow("width dragged to 700") << QSizeF(700, 360) << first << QSizeF(700, 394);
        // Only the height moved, so it leads: 450 × 16 / 9 = 800.
        QTest::newRow("height dragged to 450") << QSizeF(640, 450) << first << QSizeF(800, 450);
        // With no current size there is no drag to compare with, and the width leads: 900 × 9 / 16
        // = 506.25, rounded to 506.
        QTest::newRow("900x400 on show") << QSizeF(900, 400) << std::optional<QSizeF>() << QSizeF(900, 506);
        QTest::newRow("below minimum, no current") << QSizeF(300, 100) << std::optional<QSizeF>() << QSizeF(512, 288);
        // The width changed by 240 and the height by 60, so the width leads. 400 would give a
        // height of 225, under the minimum, and the result is the whole minimum size rather than
        // one side clamped.
        QTest::newRow("below minimum by width") << QSizeF(400, 300) << first << QSizeF(512, 288);
        // Here the height leads: 100 would give a width of about 178, so the minimum size is used
        // again.
        QTest::newRow("below minimum by height") << QSizeF(640, 100) << first << QSizeF(512, 288);
        // 520 × 9 / 16 is exactly 292.5; rounding half to even would give 292.
        QTest::newRow("an exact half rounds up") << QSizeF(520, 300) << std::optional<QSizeF>() << QSizeF(520, 293);
        // Both sides grew by 60. If the height won the tie, the result would be 747x420.
        QTest::newRow("equal change: width leads") << QSizeF(700, 420) << first << QSizeF(700, 394);
    }
    void normalizedContentSize()
    {
        QFETCH(QSizeF, proposed);
        QFETCH(std::optional<QSizeF>, current);
        QFETCH(QSizeF, expected);
        QCOMPARE(YouTubeVideoWindowController::normalizedContentSize(proposed, QSizeF(512, 288), current), expected);
    }

    void firstShowAtTheTopRight()
    {
        Rig r;
        r.keepOnTop = true;
        r.floatVideo();
        // 40 pixels in from the right and top edges of the first screen's available area: x =
        // 1240, y = 70.
        QCOMPARE(r.window->geometry, QRect(1920 - 640 - 40, 30 + 40, 640, 360));
        QCOMPARE(r.window->title, QStringLiteral("Title a"));
        QCOMPARE(r.window->onTop, std::optional<bool>(true));
        QVERIFY(r.window->calls.contains(QStringLiteral("present")));
        // A second show keeps the window.
        r.controller->show(r.h.service.get());
        QCOMPARE(r.windowsMade, 1);
    }

    void storedFrame_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QRect>("expected");
        // The first-show placement, which is also the fallback for a stored value that can't be
        // used.
        const QRect first(1920 - 640 - 40, 70, 640, 360);
        // The position and the width are kept and only the height is corrected, as in the 900x400
        // row of normalizedContentSize.
        QTest::newRow("900x400 becomes 900x506") << QVariant(QVariantList{100, 120, 900, 400})
                                                 << QRect(100, 120, 900, 506);
        QTest::newRow("on the second screen") << QVariant(QVariantList{2000, 10, 640, 360}) << QRect(2000, 10, 640, 360);
        // The frame reaches from x 1700 to 2340, with 220 pixels on the first screen and 420 on
        // the second. It still belongs to the first one, so choosing the screen by the largest
        // overlap would fail here.
        QTest::newRow("half off a screen is pulled in") << QVariant(QVariantList{1700, 100, 640, 360})
                                                        << QRect(1920 - 640, 100, 640, 360);
        QTest::newRow("off every screen") << QVariant(QVariantList{9000, 9000, 640, 360}) << first;
        QTest::newRow("three numbers") << QVariant(QVariantList{1, 2, 3}) << first;
        QTest::newRow("not a number") << QVariant(QVariantList{1, 2, QStringLiteral("w"), 4}) << first;
        // Infinity is a proper double, so a check of the type alone would let it through.
        QTest::newRow("not finite") << QVariant(QVariantList{1, 2, std::numeric_limits<double>::infinity(), 4})
                                    << first;
        QTest::newRow("a string") << QVariant(QStringLiteral("bogus")) << first;
    }
    void storedFrame()
    {
        QFETCH(QVariant, stored);
        QFETCH(QRect, expected);
        Rig r;
        // Written before floatVideo, since the window is placed during its show().
        r.defaults->setValue(YouTubeVideoWindowController::frameKey(), stored);
        r.floatVideo();
        QCOMPARE(r.window->geometry, expected);
        // A bad value is replaced only by the next save.
        QCOMPARE(r.defaults->value(YouTubeVideoWindowController::frameKey()), stored);
    }

    void closeKeepsTheFrameUnlessFullScreen()
    {
        Rig r;
        r.floatVideo();
        // Assigned directly, as if the user had moved the window: the controller hears nothing and
        // has to read the frame when it closes.
        r.window->geometry = QRect(200, 300, 800, 450);
        r.controller->close();
        QVERIFY(!r.controller->window());
        QCOMPARE(r.defaults->value(YouTubeVideoWindowController::frameKey()).toList(),
                 (QVariantList{200, 300, 800, 450}));
        // The app's close never stops the video.
        QCOMPARE(r.h.service->currentVideo()->videoId, QStringLiteral("a"));

        r.controller->show(r.h.service.get());
        QCOMPARE(r.windowsMade, 2);
        QCOMPARE(r.window->geometry, QRect(200, 300, 800, 450));
        r.controller->toggleFullscreen(false);
        r.visibility(QWindow::FullScreen);
        // The frame a full-screen window reports. Saving it would make the next floating window as
        // large as the screen.
        r.window->geometry = QRect(0, 0, 1920, 1080);
        r.controller->close();
        QCOMPARE(r.defaults->value(YouTubeVideoWindowController::frameKey()).toList(),
                 (QVariantList{200, 300, 800, 450}));
        // close() itself must bring the phase back to windowed, as no visibility change is
        // reported after it.
        QCOMPARE(r.h.service->windowFullscreenPhase(), Phase::windowed);
    }

    void userCloseStopsAFloatingVideo_data()
    {
        QTest::addColumn<bool>("userClose");
        QTest::newRow("the close button") << true;
        QTest::newRow("the video docked") << false;
    }
    void userCloseStopsAFloatingVideo()
    {
        QFETCH(bool, userClose);
        Rig r;
        r.floatVideo();
        if (userClose) {
            // A closing signal that the controller did not start is the user's own close: it stops
            // the video and leaves it no surface.
            r.controller->handleClosing();
            QVERIFY(!r.h.service->currentVideo());
            QCOMPARE(r.h.service->surfaceLocation(), Location::none);
        } else {
            // Docking comes first, so the video is already inline when the window goes. The late
            // closing signal must not be taken for the user's close, which would stop the docked
            // video.
            r.h.service->dockInline();
            r.controller->close();
            // The window's own closing signal comes during our close.
            r.controller->handleClosing();
            QCOMPARE(r.h.service->currentVideo()->videoId, QStringLiteral("a"));
            QCOMPARE(r.h.service->surfaceLocation(), Location::inline_);
        }
        QVERIFY(!r.controller->window());
    }

    void toggleInAndOut()
    {
        Rig r;
        r.floatVideo();
        r.controller->toggleFullscreen(false);
        QCOMPARE(r.h.service->windowFullscreenPhase(), Phase::entering);
        QVERIFY(r.window->calls.contains(QStringLiteral("showFullScreen")));
        r.visibility(QWindow::FullScreen);
        // The same call leaves full screen once the phase is fullscreen; the direction comes from
        // the state, not from the argument.
        r.controller->toggleFullscreen(false);
        QVERIFY(r.window->calls.contains(QStringLiteral("showNormal")));
        r.visibility(QWindow::Windowed);
        QCOMPARE(r.phases, (QList<Phase>{Phase::entering, Phase::fullscreen, Phase::exiting, Phase::windowed}));
        // Nothing fails the entry that happened.
        r.advanceMs(3000);
        // 3000 ms is past the two-second limit on an entry, so a timeout left running would have
        // added a fifth phase.
        QCOMPARE(r.phases.size(), 4);
    }

    void windowManagerFullScreen()
    {
        Rig r;
        r.floatVideo();
        // Nobody called toggleFullscreen, so this one report has to produce both entering and
        // fullscreen, and the next one both exiting and windowed.
        r.visibility(QWindow::FullScreen);
        r.visibility(QWindow::Windowed);
        QCOMPARE(r.phases, (QList<Phase>{Phase::entering, Phase::fullscreen, Phase::exiting, Phase::windowed}));
    }

    // Minimised and back is no way out of full screen: no dock request, the
    // screen-sized frame is never saved, and the real exit still works.
    void minimisingInFullScreenStaysInFullScreen()
    {
        Rig r;
        r.floatVideo();
        r.window->geometry = QRect(200, 300, 800, 450);
        // Entered with true so that an exit leaves a trace: if minimising counted as one,
        // popInRequest would be set below.
        r.controller->toggleFullscreen(true);
        r.visibility(QWindow::FullScreen);
        r.window->geometry = QRect(0, 0, 1920, 1080);
        r.visibility(QWindow::Minimized);
        QCOMPARE(r.h.service->windowFullscreenPhase(), Phase::fullscreen);
        QVERIFY(!r.h.service->popInRequest().has_value());
        QVERIFY(r.controller->returnsInlineOnExit());
        // Coming back to full screen is no second entry, so the list of phases stays at two.
        r.visibility(QWindow::FullScreen);
        QCOMPARE(r.phases, (QList<Phase>{Phase::entering, Phase::fullscreen}));
        r.controller->toggleFullscreen(false);
        // The windowed frame is back before the visibility report, so the controller never sees a
        // windowed state with a screen-sized frame.
        r.window->geometry = QRect(200, 300, 800, 450);
        r.visibility(QWindow::Windowed);
        QCOMPARE(r.h.service->windowFullscreenPhase(), Phase::windowed);
        QVERIFY(r.h.service->popInRequest().has_value());
    }

    void minimisedWhileFullScreenKeepsTheWindowedFrame()
    {
        Rig r;
        r.floatVideo();
        r.window->geometry = QRect(200, 300, 800, 450);
        // Closing and showing again puts the windowed frame into the settings, so the last check
        // has a known value that must survive.
        r.controller->close();
        r.controller->show(r.h.service.get());
        r.controller->toggleFullscreen(false);
        r.visibility(QWindow::FullScreen);
        r.window->geometry = QRect(0, 0, 1920, 1080);
        r.visibility(QWindow::Minimized);
        // At this moment the window says Minimized, not FullScreen. Its visibility alone can't
        // tell that the frame is screen-sized; the full-screen phase has to decide.
        r.controller->close();
        QCOMPARE(r.defaults->value(YouTubeVideoWindowController::frameKey()).toList(),
                 (QVariantList{200, 300, 800, 450}));
    }

    void refusedEntryFailsAfterTwoSeconds()
    {
        Rig r;
        r.floatVideo();
        r.controller->toggleFullscreen(true);
        // No visibility report follows the request, which is how a refusal looks. One millisecond
        // short of the limit the entry must still be pending.
        r.advanceMs(1999);
        QCOMPARE(r.h.service->windowFullscreenPhase(), Phase::entering);
        // Set up just before the last millisecond, so the count covers only what the timeout logs.
        LogCapture log;
        r.advanceMs(1);
        QCOMPARE(r.h.service->windowFullscreenPhase(), Phase::windowed);
        QCOMPARE(log.matching(QStringLiteral("full screen was refused"), QtInfoMsg).size(), 1);
        // The wish to return inline goes with the failed entry; otherwise a later full-screen
        // visit from floating would end in a dock request.
        QVERIFY(!r.controller->returnsInlineOnExit());
        // The frame is kept again.
        r.window->geometry = QRect(10, 40, 640, 360);
        r.controller->close();
        QCOMPARE(r.defaults->value(YouTubeVideoWindowController::frameKey()).toList(), (QVariantList{10, 40, 640, 360}));
    }

    void fullViewReturnsInlineOnlyFromInline_data()
    {
        QTest::addColumn<bool>("fromInline");
        QTest::newRow("from inline") << true;
        QTest::newRow("from floating") << false;
    }
    void fullViewReturnsInlineOnlyFromInline()
    {
        QFETCH(bool, fromInline);
        Rig r;
        r.floatVideo();
        r.controller->toggleFullscreen(fromInline);
        r.visibility(QWindow::FullScreen);
        // False here does not cancel what the entry asked for: in the "from inline" row the return
        // inline still happens.
        r.controller->toggleFullscreen(false);
        r.visibility(QWindow::Windowed);
        QCOMPARE(r.h.service->popInRequest().has_value(), fromInline);
        // The controller only raises the request. The surface stays floating until someone acts on
        // it.
        QCOMPARE(r.h.service->surfaceLocation(), Location::floating);
    }

    void levelAppliesOnlyWhenWindowed()
    {
        Rig r;
        r.floatVideo();
        QCOMPARE(r.window->onTop, std::optional<bool>(false));
        r.controller->toggleFullscreen(false);
        r.visibility(QWindow::FullScreen);
        r.window->calls.clear();
        r.keepOnTop = true;
        r.controller->syncWindowState();
        QVERIFY(!r.window->calls.contains(QStringLiteral("onTop(true)")));
        r.controller->toggleFullscreen(false);
        r.visibility(QWindow::Windowed);
        // The level changed during full screen is applied on the way back to windowed, with no
        // further syncWindowState.
        QCOMPARE(r.window->onTop, std::optional<bool>(true));
        r.keepOnTop = false;
        r.controller->syncWindowState();
        QCOMPARE(r.window->onTop, std::optional<bool>(false));
    }

    void resizeSettlesTo16by9()
    {
        Rig r;
        r.floatVideo();
        r.window->calls.clear();
        r.window->geometry.setSize(QSize(680, 360));
        r.controller->handleContentResized(QSize(680, 360));
        r.advanceMs(150);
        r.window->geometry.setSize(QSize(700, 360));
        r.controller->handleContentResized(QSize(700, 360));
        // 349 ms after the first report but only 199 after the second: each new size starts the
        // 200 ms wait again, so nothing is corrected in the middle of a drag.
        r.advanceMs(199);
        QVERIFY(r.window->calls.isEmpty());
        r.advanceMs(1);
        QCOMPARE(r.window->calls, QStringList{QStringLiteral("setFrame(700x394)")});
        // Our own correction reports back and is left alone.
        r.controller->handleContentResized(QSize(700, 394));
        r.advanceMs(500);
        QCOMPARE(r.window->calls.size(), 1);
        // Mainly vertical from there: the height leads.
        r.window->geometry.setSize(QSize(700, 450));
        r.controller->handleContentResized(QSize(700, 450));
        r.advanceMs(200);
        // The width stayed at 700 and the height grew from 394 to 450, so the height leads: 450 ×
        // 16 / 9 = 800.
        QCOMPARE(r.window->calls.last(), QStringLiteral("setFrame(800x450)"));
    }

    void resizeInFullScreenIsFree()
    {
        Rig r;
        r.floatVideo();
        r.controller->toggleFullscreen(false);
        r.visibility(QWindow::FullScreen);
        r.window->calls.clear();
        r.controller->handleContentResized(QSize(1920, 1080));
        r.advanceMs(500);
        QVERIFY(r.window->calls.isEmpty());
    }

    void hoverChrome()
    {
        Rig r;
        r.floatVideo();
        QVERIFY(!r.controller->chromeVisible());
        r.controller->setHovering(true);
        QVERIFY(r.controller->chromeVisible());
        r.controller->setVolumeOverlayPresented(true);
        // The pointer can leave the window while the volume overlay is open. The chrome stays
        // until neither of the two holds it.
        r.controller->setHovering(false);
        QVERIFY(r.controller->chromeVisible());
        r.controller->setVolumeOverlayPresented(false);
        QVERIFY(!r.controller->chromeVisible());
    }
};

// A core application is enough, as FakeWindow stands in for every real window and no display is
// needed.
QTEST_GUILESS_MAIN(TestVideoWindowController)
#include "tst_videowindowcontroller.moc"
