// The watch page in the real app in UI-test mode on the mock video client,
// driven in process: from Home to "Mock Video One", signed in and out, and
// the Ask panel placed on the page, the player bar at three widths, the
// pop-out and the video's place across a mode switch. One test function
// per process (tests/app/uidriver.sh runs each under xvfb-run); the surface
// stays black (UI-test mode's stand-in page).

#include "support/LogCapture.h"
#include "support/UiDriver.h"
#include "support/UiTestArguments.h"

#include "AppViewModel.h"
#include "MainWindowController.h"
#include "NavigationPath.h"
#include "app/AppDelegate.h"
#include "app/TamroApp.h"
#include "app/YouTubeVideoWindowController.h"
#include "platform/diagnostics/AccessibilityID.h"
#include "platform/settings/JsonSettings.h"
#include "services/player/PlayerService.h"
#include "services/settings/SettingsManager.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "video/YouTubeContentController.h"
#include "videobar/VideoPlayerBarModel.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

namespace {

// Every visible text under `item`, depth first.
void collectTexts(UiDriver &ui, QQuickItem *item, QStringList &out)
{
    if (!item || !item->isVisible())
        return;
    const QString text = ui.shownText(item);
    if (!text.isEmpty())
        out << text;
    for (QQuickItem *child : item->childItems())
        collectTexts(ui, child, out);
}

QStringList textsUnder(UiDriver &ui, const QString &objectName)
{
    QStringList out;
    collectTexts(ui, ui.find(objectName), out);
    return out;
}

QQuickItem *firstVisible(QQuickItem *item, const QString &objectName)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = firstVisible(child, objectName))
            return found;
    }
    return nullptr;
}

// In the started app: video mode, Home, then the first mock video's card.
bool showMockVideoOne(UiDriver &ui)
{
    if (!ui.click(QStringLiteral("sidebar.sourceToggle.video")))
        return false;
    if (!ui.click(QStringLiteral("youtubeSidebar.Home")))
        return false;
    // Mock Video One's card on Home opens its page. While the Home rails'
    // cards carry no video id, the same route is pushed onto the video
    // store's path as the card's click does.
    // Signed in, the continue-watching rail comes in above the cards and
    // moves them down: the click waits for it.
    ui.waitUntil([&] { return !ui.findAll(QStringLiteral("videoCard.mock-history-1")).isEmpty(); }, 3000);
    QQuickItem *card = nullptr;
    ui.waitUntil(
        [&] {
            card = firstVisible(ui.find(QStringLiteral("youtubeContent"), 0), QStringLiteral("videoCard.mock-video-1"));
            return card != nullptr;
        },
        3000);
    if (card) {
        if (!ui.click(card, QStringLiteral("mock-video-one")))
            return false;
    } else {
        YouTubeVideo video;
        video.videoId = QStringLiteral("mock-video-1");
        video.title = QStringLiteral("Mock Video One");
        ui.app().viewModel().mainWindow()->videoContent()->path()->push(YouTubeRoute::watch(video));
    }
    // The stack's push transition ends before the page is read.
    return ui.find(QStringLiteral("youtubeContent.watchPage")) != nullptr
        && ui.waitUntil([&] { return !ui.property(QStringLiteral("youtubeContent.stack"), "busy").toBool(); });
}

bool openMockVideoOne(UiDriver &ui)
{
    return ui.start() && showMockVideoOne(ui);
}

// Mock Video One playing on its page, on the stand-in watch page.
bool playsInline(UiDriver &ui)
{
    YouTubePlayerService &player = ui.app().youtubePlayerService();
    return ui.waitUntil([&] {
        return player.currentVideo() && player.currentVideo()->videoId == QLatin1String("mock-video-1")
            && player.isPlaying() && !player.isPlaybackLoading()
            && player.surfaceLocation() == YouTubePlayerService::SurfaceLocation::inline_;
    });
}

// The bar in the watch page's own strip under the page (not the one over
// the video, which the strip's content holds), when shown.
QQuickItem *stripBar(UiDriver &ui)
{
    QQuickItem *strip = ui.find(QStringLiteral("youtubeContent.watchPlayerBarStrip"));
    auto *bar = strip ? strip->property("bar").value<QQuickItem *>() : nullptr;
    return bar && bar->isVisible() && bar->height() > 0 ? bar : nullptr;
}

// The video popped out with the picture-in-picture control of `bar`: the
// floating window, shown; null when it did not come.
QQuickWindow *popOutWith(UiDriver &ui, QQuickItem *bar)
{
    if (!bar || !ui.click(firstVisible(bar, AccessibilityID::youtubeContentWatchPictureInPicture), QStringLiteral("popOut")))
        return nullptr;
    return ui.findWindow(AccessibilityID::youtubeVideoWindow);
}

// The bars the main window shows, wherever they are: drawn and not faded out.
int shownBars(UiDriver &ui)
{
    int shown = 0;
    for (QQuickItem *bar : ui.findAll(QStringLiteral("youtubePlayerBar"))) {
        qreal opacity = 1.0;
        for (QQuickItem *item = bar; item; item = item->parentItem())
            opacity *= item->opacity();
        if (opacity > 0.01 && bar->height() > 0)
            ++shown;
    }
    return shown;
}

// The bar over the inline video, shown.
bool showsInlineBar(UiDriver &ui)
{
    QQuickItem *controls = ui.find(QStringLiteral("youtubeContent.inlineControlsSlot"), 0);
    QQuickItem *layer = controls ? controls->findChild<QQuickItem *>(QStringLiteral("youtubeInlineVideoControls.barLayer"))
                                 : nullptr;
    return layer && layer->isVisible() && layer->opacity() > 0.99 && firstVisible(layer, QStringLiteral("youtubePlayerBar"));
}

QObject *inlineState(UiDriver &ui)
{
    QQuickItem *controls = ui.find(QStringLiteral("youtubeContent.inlineControlsSlot"), 0);
    return controls ? controls->property("state").value<QObject *>() : nullptr;
}

// The bar's width class and controls: details (compact or full, or none),
// transport and options, the video playing.
bool barShows(UiDriver &ui, QQuickItem *bar, double width, bool compact, bool detailsHidden)
{
    auto *model = bar->property("model").value<VideoPlayerBarModel *>();
    if (!model)
        return false;
    qInfo("bar %.0f wide, compact %d, details hidden %d, playing %d", model->barWidth(),
          int(model->usesCompactDetails()), int(model->hidesDetails()), int(model->isPlaying()));
    bool ok = model->barWidth() == width && model->usesCompactDetails() == compact
        && model->hidesDetails() == detailsHidden && model->isPlaying()
        && model->playPauseLabel() == QLatin1String("Pause");
    QQuickItem *details = firstVisible(bar, QStringLiteral("youtubePlayerBar.details"));
    ok = ok && (details != nullptr) == !detailsHidden;
    // Compact details are the thumbnail and the rating buttons; full ones add the title.
    if (details) {
        QQuickItem *title = firstVisible(details, QStringLiteral("youtubePlayerBar.title"));
        ok = ok && details->width() == (compact ? 141.0 : 294.0)
            && firstVisible(details, QStringLiteral("youtubePlayerBar.thumbnail"))
            && firstVisible(details, AccessibilityID::youtubeContentWatchLikeButton)
            && (compact ? !title : ui.shownText(title) == QLatin1String("Mock Video One"));
    }
    for (const QString &name : {AccessibilityID::youtubeContentWatchPlayPause, QStringLiteral("youtubePlayerBar.back30"),
                                QStringLiteral("youtubePlayerBar.forward30"), QStringLiteral("youtubePlayerBar.volume"),
                                QStringLiteral("youtubePlayerBar.progressLane"),
                                AccessibilityID::youtubeContentWatchFullView,
                                AccessibilityID::youtubeContentWatchPictureInPicture}) {
        QQuickItem *control = firstVisible(bar, name);
        if (!control || !control->isEnabled()) {
            qWarning("%s missing or disabled", qPrintable(name));
            ok = false;
        }
    }
    return ok;
}

// The watch page back and at rest after a mode switch; else what did not
// come, in `missing`.
bool watchPageSettled(UiDriver &ui, QString &missing)
{
    missing = QStringLiteral("the watch page did not come back");
    if (!ui.find(QStringLiteral("youtubeContent.watchPage")))
        return false;
    missing = QStringLiteral("the stack did not settle");
    return ui.waitUntil([&] { return !ui.property(QStringLiteral("youtubeContent.stack"), "busy").toBool(); });
}

} // namespace

class UiWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void signedIn()
    {
        UiDriver ui({{}, {}, QStringLiteral("watch-signed-in")});
        QVERIFY(openMockVideoOne(ui));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("youtubeContent.watchTitle")) == "Mock Video One"; }));
        QCOMPARE(ui.text(QStringLiteral("youtubeContent.watchCounts")), QStringLiteral("1,234 views \u00B7 1 day ago"));
        QVERIFY(ui.waitUntil([&] {
            const QStringList related = textsUnder(ui, QStringLiteral("youtubeContent.relatedColumn"));
            return related.contains(QStringLiteral("Mock Video Two")) && related.contains(QStringLiteral("Mock Video Three"));
        }));
        ui.grab(QStringLiteral("loaded"));
        // Down to the comments: blocks of comments off screen draw nothing.
        QQuickItem *scroll = ui.find(QStringLiteral("youtubeContent.watchScroll"));
        QVERIFY(scroll);
        scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
        QVERIFY(ui.waitUntil([&] {
            return ui.property(QStringLiteral("commentBody"), "text").toString() == QStringLiteral("Great video!");
        }));
        QCOMPARE(ui.property(QStringLiteral("youtubeContent.commentField"), "placeholderText").toString(),
                 QStringLiteral("Add a comment\u2026"));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.subscribeButton"))->isVisible());
        ui.grab(QStringLiteral("page"));
    }

    // The signed-out start's events each leave their one line: the window's
    // content appears once (the placeholder before it is not the UI), and
    // nothing saved is cleared when nothing was saved.
    void signedOut()
    {
        LogCapture log;
        UiDriver ui({{{QStringLiteral("MOCK_LOGGED_OUT"), QStringLiteral("true")}}, {},
                     QStringLiteral("watch-signed-out")});
        QVERIFY(openMockVideoOne(ui));
        QCOMPARE(log.matching(QStringLiteral("MainWindow: UI appeared")).size(), 1);
        QCOMPARE(log.matching(QStringLiteral("No saved queue found")).size(), 1);
        QCOMPARE(log.matching(QStringLiteral("Cleared saved queue")).size(), 0);
        QVERIFY(ui.waitUntil([&] {
            return ui.property(QStringLiteral("youtubeContent.commentField"), "placeholderText").toString()
                == QStringLiteral("Sign in to comment");
        }));
        QVERIFY(ui.waitGone(QStringLiteral("youtubeContent.subscribeButton")));
        ui.grab(QStringLiteral("page"));
    }

    void ask()
    {
        UiDriver ui({{{QStringLiteral("MOCK_ASK_GEMINI_ENABLED"), QStringLiteral("true")}}, {},
                     QStringLiteral("watch-ask")});
        QVERIFY(openMockVideoOne(ui));
        QQuickItem *button = ui.find(QStringLiteral("youtubeContent.askButton"));
        QVERIFY(button);
        QVERIFY(ui.waitUntil([&] { return button->isVisible(); }));
        // Ask stands in the window's toolbar, at its trailing end.
        QQuickItem *toolbarItems = ui.find(QStringLiteral("toolbarPageItems"));
        QVERIFY(toolbarItems);
        QVERIFY(toolbarItems->isAncestorOf(button));
        const QRectF place = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY2(place.bottom() <= toolbarItems->mapToScene(QPointF(0, toolbarItems->height())).y(),
                 qPrintable(QString::number(place.bottom())));
        QVERIFY(place.left() > ui.window()->width() * 3 / 4);
        ui.grab(QStringLiteral("button"));
        QVERIFY(ui.click(button, QStringLiteral("open")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.askPanel")));
        QVERIFY(!ui.property(QStringLiteral("youtubeContent.watchScroll"), "enabled").toBool());

        QQuickItem *chip = ui.find(QStringLiteral("youtubeContent.askSuggestion.0"));
        QVERIFY(chip);
        QVERIFY(textsUnder(ui, QStringLiteral("youtubeContent.askSuggestion.0")).contains(QStringLiteral("Explain the main idea")));
        QVERIFY(ui.click(chip, QStringLiteral("chip")));
        QVERIFY(ui.waitUntil([&] {
            return textsUnder(ui, QStringLiteral("youtubeContent.askPanel"))
                .join(u'\n')
                .contains(QStringLiteral("synthetic YouTube-generated response"));
        }));
        ui.grab(QStringLiteral("answered"));

        QVERIFY(ui.click(QStringLiteral("youtubeContent.askInput")));
        ui.type(QStringLiteral("What happens next?"));
        QTest::keyClick(button->window(), Qt::Key_Return);
        QVERIFY(ui.waitUntil([&] {
            return textsUnder(ui, QStringLiteral("youtubeContent.askPanel"))
                .join(u'\n')
                .contains(QStringLiteral("synthetic free-text response"));
        }));
        ui.grab(QStringLiteral("typed"));

        QTest::keyClick(button->window(), Qt::Key_Escape);
        QVERIFY(ui.waitUntil([&] { return ui.property(QStringLiteral("youtubeContent.watchScroll"), "enabled").toBool(); }));
        ui.grab(QStringLiteral("closed"));
    }

    // The bar at its three width classes: under the playing video's page in
    // a 1000-wide main window (full details), then, as the main window goes
    // no narrower than 980, in the floating window made 700 and 560 wide
    // (compact details, then none). The transport and options stay.
    void barWidths()
    {
        UiDriver ui({{}, {}, QStringLiteral("watch-bar")});
        QVERIFY(openMockVideoOne(ui));
        QVERIFY(playsInline(ui));
        QCOMPARE(ui.window()->minimumWidth(), 980);
        QQuickItem *bar = stripBar(ui);
        QVERIFY(bar);
        ui.window()->resize(1000, ui.window()->height());
        QVERIFY(ui.waitUntil([&] { return ui.window()->width() == 1000; }));
        ui.idle(500);
        QVERIFY(barShows(ui, bar, 747, false, false));
        QVERIFY(!firstVisible(bar, AccessibilityID::youtubeContentVideoWindowFloatOnTop));
        ui.grab(QStringLiteral("page-1000"));

        QQuickWindow *floating = popOutWith(ui, bar);
        QVERIFY(floating);
        ui.setTarget(floating);
        QQuickItem *surface = ui.find(QStringLiteral("videoWindow.surface"));
        QVERIFY(surface);
        struct Row
        {
            int width;
            int height;
            bool detailsHidden;
        };
        // A change of width settles at 16:9 for that width.
        for (const Row &row : {Row{700, 394, false}, Row{560, 315, true}}) {
            floating->resize(row.width, floating->height());
            QVERIFY(ui.waitUntil([&] { return floating->size() == QSize(row.width, row.height); }));
            ui.hover(surface);
            QQuickItem *windowBar = ui.find(QStringLiteral("youtubePlayerBar"));
            QVERIFY(windowBar);
            QVERIFY(ui.waitUntil([&] { return windowBar->parentItem()->isVisible(); }));
            ui.idle(300);
            QVERIFY(barShows(ui, windowBar, row.width - 32, true, row.detailsHidden));
            QVERIFY(firstVisible(windowBar, AccessibilityID::youtubeContentVideoWindowFloatOnTop));
            ui.grab(QStringLiteral("window-") + QString::number(row.width));
        }
        ui.setTarget(nullptr);
    }

    // "Show Controls on Video" on: the page shows one bar at most, on the
    // video while its bottom is in view and under the page while the Ask
    // panel is open (scrolled: scrolledOnShortPage); typing a comment is no
    // activity over the video.
    void controlsOnVideo()
    {
        UiDriver ui({{{QStringLiteral("MOCK_ASK_GEMINI_ENABLED"), QStringLiteral("true")}}, {},
                     QStringLiteral("watch-controls-on-video")});
        QVERIFY(openMockVideoOne(ui));
        QVERIFY(playsInline(ui));
        ui.app().settings().setShowYouTubeControlsOnVideo(true);
        QQuickItem *video = ui.find(QStringLiteral("youtubeContent.inlineControlsSlot"));
        QVERIFY(video);

        // Playing, the pointer away from the video: no bar anywhere; over
        // it: the one on the video.
        ui.hover(ui.find(QStringLiteral("youtubeContent.relatedColumn")));
        QVERIFY(ui.waitUntil([&] { return shownBars(ui) == 0; }));
        ui.grab(QStringLiteral("playing"));
        ui.hover(video);
        QVERIFY(ui.waitUntil([&] { return showsInlineBar(ui); }));
        QCOMPARE(shownBars(ui), 1);
        ui.grab(QStringLiteral("playing-hovered"));

        // Typing a comment while the video plays: the bar stays away.
        ui.hover(ui.find(QStringLiteral("youtubeContent.relatedColumn")));
        QVERIFY(ui.waitUntil([&] { return !inlineState(ui)->property("isRecentlyActive").toBool(); }));
        QQuickItem *field = ui.find(QStringLiteral("youtubeContent.commentField"));
        QVERIFY(field);
        ui.window()->requestActivate();
        QVERIFY(ui.waitUntil([&] { return ui.window()->isActive(); }));
        field->forceActiveFocus();
        QVERIFY(ui.waitUntil([&] { return ui.app().viewModel().textInputFocus()->isFocused(); }));
        ui.type(QStringLiteral("Nice"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("Nice"));
        QVERIFY(!inlineState(ui)->property("isRecentlyActive").toBool());
        QVERIFY(!showsInlineBar(ui));
        QCOMPARE(shownBars(ui), 0);
        field->setFocus(false);

        // The Ask panel open: the bar under the page, none on the video.
        QQuickItem *ask = ui.find(QStringLiteral("youtubeContent.askButton"));
        QVERIFY(ask);
        QVERIFY(ui.waitUntil([&] { return ask->isVisible(); }));
        QVERIFY(ui.click(ask, QStringLiteral("ask-open")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.askPanel")));
        QVERIFY(ui.waitUntil([&] { return stripBar(ui) != nullptr && shownBars(ui) == 1; }));
        ui.idle(300);
        QCOMPARE(shownBars(ui), 1);
        ui.grab(QStringLiteral("ask-open"));
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QVERIFY(ui.waitUntil([&] { return ui.property(QStringLiteral("youtubeContent.watchScroll"), "enabled").toBool(); }));
        QVERIFY(ui.waitUntil([&] { return !stripBar(ui); }));
    }

    // "Show Controls on Video" on, the page scrolled and the pointer over
    // the video: exactly one bar, wherever the scroll leaves the video. The
    // mock page is short: scrolled past the video's controls, it reaches its
    // end first and settles with them in view, on the video. Made shorter
    // than a window can be made by hand (no window manager holds its
    // minimum here), the window lets the video's bottom leave the view:
    // the bar goes under the page and comes back onto the video.
    void scrolledOnShortPage()
    {
        UiDriver ui({{}, {}, QStringLiteral("watch-scrolled")});
        QVERIFY(openMockVideoOne(ui));
        QVERIFY(playsInline(ui));
        ui.app().settings().setShowYouTubeControlsOnVideo(true);
        QQuickItem *video = ui.find(QStringLiteral("youtubeContent.inlineControlsSlot"));
        QQuickItem *scroll = ui.find(QStringLiteral("youtubeContent.watchScroll"));
        QVERIFY(video && scroll);
        QObject *page = ui.find(QStringLiteral("youtubeContent.watchPage"));
        auto *controller = page->property("controller").value<QObject *>();
        QVERIFY(controller);
        const auto onVideo = [&] { return controller->property("showsControlsOnVideo").toBool(); };
        // Where the video's bottom lies in the page, and the scroll at which
        // its last 60 points have just left the view's top.
        const auto contentY = [&] { return scroll->property("contentY").toDouble(); };
        const auto videoBottom = [&] {
            return video->mapToItem(scroll->property("contentItem").value<QQuickItem *>(), QPointF(0, video->height())).y();
        };
        const auto scrollTo = [&](double y, const char *step) {
            ui.hover(nullptr);
            scroll->setProperty("contentY", y);
            // Settled: the strip shown exactly while the controls are off the video.
            QElapsedTimer still;
            still.start();
            bool last = onVideo();
            ui.waitUntil([&] {
                if (onVideo() != last) {
                    last = onVideo();
                    still.restart();
                }
                return still.elapsed() > 500 && (stripBar(ui) == nullptr) == onVideo();
            });
            ui.grab(QLatin1String(step));
        };
        // The pointer over the part of the video in view: the bars then shown.
        const auto hoverVideo = [&](const char *step) {
            const QRectF shown = video->mapRectToScene(video->boundingRect())
                                     .intersected(scroll->mapRectToScene(scroll->boundingRect()));
            QTest::mouseMove(ui.window(), shown.center().toPoint());
            ui.idle(300);
            if (onVideo())
                ui.waitUntil([&] { return showsInlineBar(ui); }, 3000);
            ui.idle(300);
            ui.grab(QLatin1String(step));
            return shownBars(ui);
        };

        // Scrolled past the controls: the page's end comes first; the view
        // settles there with the controls region in view.
        scrollTo(videoBottom() - 57, "past-controls");
        QCOMPARE(contentY(), scroll->property("contentHeight").toDouble() - scroll->height());
        QVERIFY(onVideo());
        QCOMPARE(hoverVideo("past-controls-hovered"), 1);
        QVERIFY(showsInlineBar(ui));
        QVERIFY(!stripBar(ui));
        scrollTo(0, "top");
        QVERIFY(onVideo());
        QCOMPARE(hoverVideo("top-hovered"), 1);
        QVERIFY(showsInlineBar(ui));

        // A window short enough for the video to leave the view.
        ui.window()->resize(ui.window()->width(), 420);
        QVERIFY(ui.waitUntil([&] { return ui.window()->height() == 420; }));
        scrollTo(videoBottom() - 57, "video-away");
        QVERIFY(contentY() > videoBottom() - 59);
        QVERIFY(!onVideo());
        QVERIFY(stripBar(ui));
        QCOMPARE(hoverVideo("video-away-hovered"), 1);
        QVERIFY(!showsInlineBar(ui));
        scrollTo(videoBottom() - 160, "video-back");
        QVERIFY(onVideo());
        QCOMPARE(hoverVideo("video-back-hovered"), 1);
        QVERIFY(showsInlineBar(ui));
        QVERIFY(!stripBar(ui));
    }

    // The watch page hides the toolbar's background: its backdrop shows
    // through the band over the content column; Home keeps the band's colour.
    void toolbarBackground()
    {
        UiDriver ui({{}, {}, QStringLiteral("watch-toolbar")});
        QVERIFY(openMockVideoOne(ui));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("youtubeContent.watchTitle")) == "Mock Video One"; }));
        QVERIFY2(ui.toolbarBandContrast(QStringLiteral("watch")) > 12, "the band hides the watch page's backdrop");
        // The toolbar's controls stay above the page.
        QVERIFY(ui.click(QStringLiteral("navigationBack")));
        QVERIFY(ui.waitGone(QStringLiteral("youtubeContent.watchPage")));
        QCOMPARE(ui.toolbarBandContrast(QStringLiteral("home")), 0);
    }

    // A watch page pushed above Shorts, whose own page keeps its bar: with
    // the controls on the video the page has no bar under it.
    void aboveShorts()
    {
        UiDriver ui({{}, {}, QStringLiteral("watch-above-shorts")});
        QVERIFY(ui.start());
        ui.app().settings().setShowYouTubeControlsOnVideo(true);
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Shorts")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.shortsPager")));
        QVERIFY(ui.waitUntil([&] { return shownBars(ui) == 1; }));
        // Its first short playing: a short that starts only once the watch
        // page is over it (a busy machine) would take the player from it.
        YouTubePlayerService &player = ui.app().youtubePlayerService();
        QVERIFY(ui.waitUntil([&] {
            return player.currentVideo() && player.currentVideo()->videoId == QLatin1String("mock-short-1")
                && player.isPlaying();
        }));
        YouTubeVideo video;
        video.videoId = QStringLiteral("mock-video-1");
        video.title = QStringLiteral("Mock Video One");
        ui.app().viewModel().mainWindow()->videoContent()->path()->push(YouTubeRoute::watch(video));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.watchPage")));
        QVERIFY(ui.waitUntil([&] { return !ui.property(QStringLiteral("youtubeContent.stack"), "busy").toBool(); }));
        QVERIFY(playsInline(ui));
        ui.hover(ui.find(QStringLiteral("youtubeContent.relatedColumn")));
        QVERIFY(ui.waitUntil([&] { return shownBars(ui) == 0; }));
        ui.idle(300);
        QCOMPARE(shownBars(ui), 0);
        ui.grab(QStringLiteral("watch"));
    }

    // Pop-out from the page: the video goes on playing in the floating
    // window, and the page offers to move it back; a quit keeps its frame.
    void popOut()
    {
        UiDriver ui({{}, {}, QStringLiteral("watch-popout")});
        QVERIFY(openMockVideoOne(ui));
        QVERIFY(playsInline(ui));
        YouTubePlayerService &player = ui.app().youtubePlayerService();
        ui.window()->requestActivate();
        QVERIFY(ui.waitUntil([&] { return ui.window()->isActive(); }));
        QQuickWindow *floating = popOutWith(ui, stripBar(ui));
        QVERIFY(floating);
        // The window comes to the front without taking the keys.
        ui.idle(300);
        QVERIFY(!floating->isActive());
        QCOMPARE(QGuiApplication::focusWindow(), ui.window());
        QCOMPARE(player.surfaceLocation(), YouTubePlayerService::SurfaceLocation::floating);
        QVERIFY(player.isPlaying());
        QVERIFY(ui.find(QStringLiteral("youtubeContent.watchMoveHere")));
        ui.idle(300);
        ui.grab(QStringLiteral("page"));

        ui.setTarget(floating);
        QQuickItem *surface = ui.waitForStandInVideo(QStringLiteral("videoWindow.surface"));
        QVERIFY(surface);
        ui.hover(surface);
        QQuickItem *windowBar = ui.find(QStringLiteral("youtubePlayerBar"));
        QVERIFY(windowBar);
        QVERIFY(ui.waitUntil([&] { return windowBar->parentItem()->isVisible(); }));
        auto *model = windowBar->property("model").value<VideoPlayerBarModel *>();
        QVERIFY(model);
        QVERIFY(model->isFloating());
        QVERIFY(model->isPlaying());
        QCOMPARE(model->videoDetailsTitle(), QStringLiteral("Mock Video One"));
        ui.idle(300);
        ui.grab(QStringLiteral("floating"));
        ui.setTarget(nullptr);

        // Moved, then a quit with it open: the quit closes no window, and
        // its own steps keep the frame for the next launch.
        floating->setPosition(150, 120);
        QVERIFY(ui.waitUntil([&] { return floating->position() == QPoint(150, 120); }));
        const QRect frame = floating->geometry();
        ui.stop();
        QCOMPARE(openUserDefaults().value(YouTubeVideoWindowController::frameKey()).toList(),
                 (QVariantList{frame.x(), frame.y(), frame.width(), frame.height()}));
    }

    // The floating window in full screen offers no minimise, which would drop
    // full screen and dock the video inline; windowed again, it does.
    void fullScreen()
    {
        UiDriver ui({{}, {}, QStringLiteral("watch-full-screen")});
        QVERIFY(openMockVideoOne(ui));
        QVERIFY(playsInline(ui));
        YouTubePlayerService &player = ui.app().youtubePlayerService();
        QQuickWindow *floating = popOutWith(ui, stripBar(ui));
        QVERIFY(floating);
        ui.setTarget(floating);
        QQuickItem *surface = ui.waitForStandInVideo(QStringLiteral("videoWindow.surface"));
        QVERIFY(surface);
        const auto buttonShown = [&](const char *name) {
            QQuickItem *button = ui.find(QStringLiteral("videoWindow.%1").arg(QLatin1String(name)), 0);
            return button && button->isEnabled() && button->parentItem()->opacity() > 0.99;
        };
        ui.hover(surface);
        QVERIFY(ui.waitUntil([&] { return buttonShown("minimize") && buttonShown("fullScreen"); }));
        ui.grab(QStringLiteral("windowed"));

        QVERIFY(ui.click(QStringLiteral("videoWindow.fullScreen")));
        QVERIFY(ui.waitUntil([&] { return floating->visibility() == QWindow::FullScreen; }));
        QVERIFY(ui.waitUntil([&] { return player.windowFullscreenPhase() == YouTubeVideoWindowFullscreenPhase::fullscreen; }));
        ui.hover(surface);
        QVERIFY(ui.waitUntil([&] { return buttonShown("close") && buttonShown("fullScreen"); }));
        QVERIFY(!buttonShown("minimize"));
        ui.idle(300);
        QVERIFY(!buttonShown("minimize"));
        QCOMPARE(floating->visibility(), QWindow::FullScreen);
        QCOMPARE(player.surfaceLocation(), YouTubePlayerService::SurfaceLocation::floating);
        ui.grab(QStringLiteral("full-screen"));

        QVERIFY(ui.click(QStringLiteral("videoWindow.fullScreen")));
        QVERIFY(ui.waitUntil([&] { return player.windowFullscreenPhase() == YouTubeVideoWindowFullscreenPhase::windowed; }));
        QVERIFY(ui.waitUntil([&] { return floating->visibility() != QWindow::FullScreen; }));
        ui.hover(surface);
        QVERIFY(ui.waitUntil([&] { return buttonShown("minimize"); }));
        QCOMPARE(player.surfaceLocation(), YouTubePlayerService::SurfaceLocation::floating);
        ui.grab(QStringLiteral("windowed-again"));
        ui.setTarget(nullptr);
    }

    // Escape in the floating window, which has the keys, leaves its full
    // screen and does nothing else: the window stays and the video plays on
    // in it. Windowed, Escape leaves it as it is.
    void fullScreenEscape()
    {
        UiDriver ui({{}, {}, QStringLiteral("watch-full-screen-escape")});
        QVERIFY(openMockVideoOne(ui));
        QVERIFY(playsInline(ui));
        YouTubePlayerService &player = ui.app().youtubePlayerService();
        QQuickWindow *floating = popOutWith(ui, stripBar(ui));
        QVERIFY(floating);
        ui.setTarget(floating);
        QQuickItem *surface = ui.waitForStandInVideo(QStringLiteral("videoWindow.surface"));
        QVERIFY(surface);
        ui.hover(surface);
        QQuickItem *fullScreen = ui.find(QStringLiteral("videoWindow.fullScreen"));
        QVERIFY(fullScreen);
        QVERIFY(ui.waitUntil([&] { return fullScreen->parentItem()->opacity() > 0.99; }));
        QVERIFY(ui.click(fullScreen));
        QVERIFY(ui.waitUntil([&] {
            return floating->visibility() == QWindow::FullScreen
                && player.windowFullscreenPhase() == YouTubeVideoWindowFullscreenPhase::fullscreen;
        }));
        floating->requestActivate();
        QVERIFY(ui.waitUntil([&] { return floating->isActive(); }));
        const auto floatsAndPlays = [&] {
            return floating->isVisible() && player.surfaceLocation() == YouTubePlayerService::SurfaceLocation::floating
                && player.isPlaying() && player.currentVideo()
                && player.currentVideo()->videoId == QLatin1String("mock-video-1");
        };

        QTest::keyClick(floating, Qt::Key_Escape);
        QVERIFY(ui.waitUntil([&] {
            return player.windowFullscreenPhase() == YouTubeVideoWindowFullscreenPhase::windowed
                && floating->visibility() != QWindow::FullScreen;
        }));
        ui.idle(300);
        QVERIFY(floatsAndPlays());
        ui.grab(QStringLiteral("escaped"));

        QVERIFY(ui.waitUntil([&] { return floating->isActive(); }));
        QTest::keyClick(floating, Qt::Key_Escape);
        ui.idle(500);
        QVERIFY(floatsAndPlays());
        QVERIFY(floating->visibility() != QWindow::FullScreen);
        QCOMPARE(player.windowFullscreenPhase(), YouTubeVideoWindowFullscreenPhase::windowed);
        ui.setTarget(nullptr);
    }

    // The music mode and back, by the sidebar's segment (playing, then
    // paused) and by the View menu's shortcut: the video comes back paused
    // where it was, its lane showing the place, and play goes on from there.
    void modeSwitch()
    {
        LogCapture log;
        UiDriver ui({{}, {}, QStringLiteral("watch-mode-switch")});
        QVERIFY(openMockVideoOne(ui));
        QVERIFY(playsInline(ui));
        YouTubePlayerService &player = ui.app().youtubePlayerService();
        QVERIFY(ui.waitUntil([&] { return player.duration() == 600; }));

        // A third along the lane: the lane laid out and still before the press.
        QQuickItem *bar = nullptr;
        QVERIFY(ui.waitUntil([&] { return (bar = stripBar(ui)) != nullptr; }));
        QQuickItem *lane = firstVisible(bar, QStringLiteral("laneMouseArea"));
        QVERIFY(lane);
        const auto laneAt = [&] { return lane->mapRectToScene(lane->boundingRect()); };
        QRectF rest = laneAt();
        QElapsedTimer still;
        still.start();
        QVERIFY(ui.waitUntil([&] {
            if (laneAt() != rest || rest.width() <= 16) {
                rest = laneAt();
                still.restart();
            }
            return still.elapsed() >= 200;
        }));
        // The area reaches 8 beyond the track on each side.
        const QPointF third(rest.left() + 8 + (rest.width() - 16) / 3, rest.center().y());
        QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, third.toPoint());
        QVERIFY(ui.waitUntil([&] { return player.progress() > 190 && player.progress() < 210; }));
        auto *model = bar->property("model").value<VideoPlayerBarModel *>();
        QVERIFY(model);
        QVERIFY(ui.waitUntil([&] { return !model->isSeeking() && model->elapsedText() != QLatin1String("0:00"); }));
        const double place = player.progress();
        const QString elapsed = model->elapsedText();
        ui.grab(QStringLiteral("seeked"));
        log.clear();

        const auto toggle = [&](const QString &source) {
            return ui.click(QStringLiteral("sidebar.sourceToggle.") + source);
        };
        const auto shortcut = [&] {
            ui.window()->requestActivate();
            if (!ui.waitUntil([&] { return ui.window()->isActive(); }))
                return false;
            QTest::keyClick(ui.window(), Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
            return true;
        };
        const auto inMusic = [&] {
            return ui.waitUntil([&] { return ui.app().settings().appSource() == AppSource::music; })
                && ui.waitGone(QStringLiteral("youtubeContent.watchPage"))
                && ui.find(QStringLiteral("sidebar.sourceToggle.video")) != nullptr;
        };
        // Back on the page: paused at the place, the bar showing it. A
        // restart would show playing from 0:00, which never meets this.
        QString seen;
        const auto pausedInPlace = [&](const char *step) {
            QString missing = QStringLiteral("the video mode did not come back");
            const bool settled = ui.waitUntil([&] { return ui.app().settings().appSource() == AppSource::video; })
                && watchPageSettled(ui, missing);
            seen = QLatin1String(step) + QStringLiteral(": ") + missing;
            if (!settled)
                return false;
            const bool held = ui.waitUntil([&] {
                QQuickItem *shown = stripBar(ui);
                auto *shownModel = shown ? shown->property("model").value<VideoPlayerBarModel *>() : nullptr;
                seen = QStringLiteral("%1: video %2, playing %3, at %4 of %5, lane %6")
                           .arg(QLatin1String(step), player.currentVideo() ? QStringLiteral("kept") : QStringLiteral("gone"))
                           .arg(int(player.isPlaying()))
                           .arg(player.progress())
                           .arg(place)
                           .arg(shownModel ? shownModel->elapsedText() : QStringLiteral("-"));
                return player.currentVideo() && player.currentVideo()->videoId == QLatin1String("mock-video-1")
                    && player.surfaceLocation() == YouTubePlayerService::SurfaceLocation::inline_ && !player.isPlaying()
                    && player.progress() == place && shownModel && shownModel->elapsedText() == elapsed
                    && shownModel->playPauseLabel() == QLatin1String("Play");
            });
            ui.grab(QLatin1String(step));
            if (held && !ui.waitForStandInVideo(AccessibilityID::youtubeContentWatchSurface)) {
                seen = QLatin1String(step) + QStringLiteral(": the page shows no video surface");
                return false;
            }
            return held;
        };
        const auto playOn = [&] {
            QQuickItem *shown = nullptr;
            if (!ui.waitUntil([&] { return (shown = stripBar(ui)) != nullptr; })
                || !ui.click(firstVisible(shown, AccessibilityID::youtubeContentWatchPlayPause), QStringLiteral("play")))
                return false;
            return ui.waitUntil([&] { return player.isPlaying() && !player.isPlaybackLoading(); })
                && player.progress() == place;
        };

        // By the segment while it plays, and again while it stands paused.
        for (const char *step : {"segment-playing", "segment-paused"}) {
            QVERIFY(toggle(QStringLiteral("music")));
            QVERIFY(inMusic());
            QVERIFY(ui.waitUntil([&] { return !player.isPlaying(); }));
            QVERIFY(toggle(QStringLiteral("video")));
            QVERIFY2(pausedInPlace(step), qPrintable(seen));
        }
        QVERIFY(playOn());

        // By the shortcut, from the page and back from the music mode.
        QVERIFY(shortcut());
        QVERIFY(inMusic());
        QVERIFY(shortcut());
        QVERIFY2(pausedInPlace("shortcut"), qPrintable(seen));
        QVERIFY(playOn());
        ui.grab(QStringLiteral("playing-on"));

        // The video was never stopped nor started over on the way.
        QCOMPARE(log.matching(QStringLiteral("YouTubePlayer: stop")), QStringList());
        QCOMPARE(log.matching(QStringLiteral("YouTubePlayer: play video")), QStringList());
    }

    // A quit from the menu with the video playing on its page: the page goes
    // with the app, and the video does not pop out into the floating window
    // on the way (as leaving the page for another would, by the setting).
    // The run's events each leave their one line: the start (no account was
    // switched), the video started over playing music, the quit.
    void quitOnWatchPage()
    {
        LogCapture log;
        // The account list is held until the window's content has shown, as
        // on a slow network.
        UiDriver ui({{{QStringLiteral("MOCK_ACCOUNT_LOADING_DELAY"), QStringLiteral("hold")}}, {},
                     QStringLiteral("watch-quit")});
        QVERIFY(ui.start());
        QVERIFY(ui.find(QStringLiteral("sidebarProfile.loading")));
        QVERIFY(ui.find(QStringLiteral("homeView.scrollView")));
        qputenv("MOCK_ACCOUNT_LOADING_DELAY", "false");
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("sidebarProfile.title")) == QLatin1String("Test User"); }));
        QVERIFY(ui.waitUntil([&] { return log.contains(QStringLiteral("refreshing content and current track metadata")); }));
        ui.app().playerService().setState(PlaybackState::Kind::playing);
        QVERIFY(showMockVideoOne(ui));
        QVERIFY(playsInline(ui));
        QVERIFY(ui.app().settings().popOutVideoOnNavigateAway());
        YouTubePlayerService &player = ui.app().youtubePlayerService();
        QList<YouTubePlayerService::SurfaceLocation> locations;
        QObject::connect(&player, &YouTubePlayerService::surfaceLocationChanged, &player,
                         [&] { locations << player.surfaceLocation(); });
        QStringList windowsShown;
        const auto noteWindows = [&] {
            for (QWindow *window : QGuiApplication::topLevelWindows()) {
                if (window->isVisible() && window->objectName() == AccessibilityID::youtubeVideoWindow)
                    windowsShown << window->objectName();
            }
        };
        bool ready = false;
        QObject::connect(&ui.app().appDelegate(), &AppDelegate::terminationReady, &ui.app(), [&] { ready = true; });
        ui.app().viewModel().requestQuit();
        QVERIFY(ui.waitUntil([&] {
            noteWindows();
            return ready;
        }));
        QObject::connect(&player, &QObject::destroyed, [&] { noteWindows(); });
        ui.stop();
        noteWindows();
        QVERIFY2(!locations.contains(YouTubePlayerService::SurfaceLocation::floating), "the video popped out at quit");
        QVERIFY2(windowsShown.isEmpty(), "the floating window showed at quit");
        // The start's account, which came after its content showed, replaced none.
        QCOMPARE(log.matching(QStringLiteral("Account switched")).size(), 0);
        QCOMPARE(log.matching(QStringLiteral("Account resolved after the content showed")).size(), 1);
        QCOMPARE(log.matching(QStringLiteral("Arbiter: pausing music for video playback")).size(), 1);
        // The queue stayed empty and nothing was saved: the quit, which saves
        // as it asks to end and as it ends, clears nothing and says so never.
        QCOMPARE(log.matching(QStringLiteral("Cleared saved playback session")).size(), 0);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QtWebEngineQuick::initialize();
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    UiWatchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uiwatch.moc"
