// The mini player window's and the music video window's controllers with
// their real QML content over the real player on a recording page: first
// placement, frames across restarts, the panel height, stay-on-top,
// minimising, every close path, and the video window's display mode, grace
// period and debounced style refresh.

#include "../services/player/PlayerTestSupport.h"
#include "app/MiniPlayerWindowController.h"
#include "app/VideoWindowController.h"
#include "app/WindowFrames.h"
#include "MiniPlayerModel.h"
#include "async/ManualClock.h"
#include "models/ServiceProtocols.h"
#include "platform/diagnostics/AccessibilityID.h"
#include "platform/web/PlayerViewHost.h"
#include "support/AtRest.h"
#include "support/LogCapture.h"

#include <QAccessible>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

// Drives the two window controllers against a recording web page, a clock moved by hand and
// temporary settings, then reads the outcome from the QML items, the player's state and captured
// log lines. A test builds its own Rig, makes a controller from the options the Rig hands out and
// calls show(). The options are callbacks into the Rig, so a test changes a Rig field or the
// player and lets the controller look again. Saved frames live in the Rig's settings, so a second
// controller on the same Rig stands for a restart. Window changes and deletions go through the
// event loop, which has to run before they are checked.
Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace std::chrono_literals;
using tamro::test::FakePlayerWebView;
using tamro::test::LogCapture;
using tamro::test::TempSettings;
using tamro::test::TestPlayerService;
using Panel = PlayerService::MiniPlayerPanel;

namespace {

// A fixed screen makes first placement exact. The mini player, 320 wide with a margin of 32,
// starts at x = 1400 - 320 - 32 = 1048; the video window, 480 wide with a margin of 40, starts at
// x = 880.
const QRect kScreen(0, 0, 1400, 900);

// Runs the loop for several rounds because handling one event can post another. It does not wait
// for real time to pass, so anything animated needs a QTRY check instead.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        // Outside a running event loop processEvents() leaves DeferredDelete events queued.
        // Without this call, objects passed to deleteLater() would still exist when a test checks
        // that they are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A signed-in account outside guest mode: the track actions show.
struct SignedIn final : AuthStateSource
{
    AuthState authState() const override { return AuthState::loggedIn; }
    bool isGuestModeEnabled() const override { return false; }
    quint64 accountIdentityGeneration() const override { return 0; }
    void sessionExpired() override {}
};

// The collaborators one test needs, wired together. The player is built from the settings, the
// page and the clock, so those three must stay declared before it. The option callbacks capture
// this, so the Rig must stay in place and outlive its controllers; the tests ensure that by
// declaring the controller after it.
struct Rig
{
    ManualClock clock;
    TempSettings prefs;
    FakePlayerWebView web;
    TestPlayerService player{*prefs.settings, web, clock};
    QQmlEngine engine;
    // Read through the keepOnTop callback at the moment the controller asks, so a test flips it
    // and then calls syncWindowState().
    bool onTop = false;
    // Not owned, and null unless a test sets it. makeModel copies the pointer into the services,
    // so it has to be set before the model is made.
    const AuthStateSource *auth = nullptr;

    Rig() { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    MiniPlayerWindowController::Options miniOptions()
    {
        MiniPlayerWindowController::Options options;
        options.engine = &engine;
        options.player = &player;
        options.userDefaults = prefs.settings.get();
        options.keepOnTop = [this] { return onTop; };
        // Runs whenever the controller needs a model, which can be more than once for one
        // controller: a second show() ends up with a new one. The controller passes the parent and
        // so decides how long the model lives.
        options.makeModel = [this](QObject *parent) {
            MiniPlayerModel::Services services;
            services.player = &player;
            services.clock = &clock;
            services.auth = auth;
            return new MiniPlayerModel(services, parent);
        };
        options.availableScreens = [] { return QList<QRect>{kScreen}; };
        return options;
    }

    // The player web view's side, recorded.
    VideoWindowController::DisplayMode mode = VideoWindowController::DisplayMode::hidden;
    // Keeps the calls in order, repeats included, so a test can compare the whole sequence and not
    // just the final mode.
    QStringList displayCalls;
    int refreshes = 0;

    VideoWindowController::Options videoOptions()
    {
        VideoWindowController::Options options;
        options.engine = &engine;
        options.player = &player;
        options.userDefaults = prefs.settings.get();
        options.availableScreens = [] { return QList<QRect>{kScreen}; };
        options.clock = &clock;
        // Stores the mode as well as recording it, so displayMode below answers with what the
        // controller last asked for. A test can also overwrite the mode directly to act as a page
        // that changed by itself.
        options.display.updateDisplayMode = [this](VideoWindowController::DisplayMode m) {
            mode = m;
            displayCalls.append(m == VideoWindowController::DisplayMode::video ? "video" : "hidden");
        };
        options.display.displayMode = [this] { return mode; };
        options.display.refreshVideoModeCSS = [this] { ++refreshes; };
        return options;
    }

    // Changes the player's state only; the window appears when the test calls show() on the
    // controller.
    void openMini(PlayerService::MiniPlayerMode mode = PlayerService::MiniPlayerMode::switchFromMainWindow)
    {
        player.openMiniPlayer(mode);
    }
};

// Items by name through the visual tree (list delegates have no QObject parent).
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    // Depth first, parents before their children. The root itself is not compared, and the search
    // continues inside a match, so nested items of the same name are all found.
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found += itemsNamed(child, name);
    }
    return found;
}

// Counts closes by their log line, which shows a close handled twice where the final state would
// look the same. A programmatic close() writes no such line.
int closeLines(const LogCapture &log)
{
    return int(log.matching(QStringLiteral("Mini player closed")).size());
}

} // namespace

class TestMiniPlayerWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QtTest calls initTestCase before the tests, so the player category's debug lines are on
        // for all of them.
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.Player.debug=true"));
    }

    // ---- the mini player

    void firstShowTopRightThenRestartKeepsLeftAndTop()
    {
        Rig rig;
        {
            // The inner scope destroys the first controller while the Rig, and the frame saved in
            // its settings, live on for the second one.
            MiniPlayerWindowController controller(rig.miniOptions());
            rig.openMini();
            controller.show();
            QQuickWindow *window = controller.window();
            QVERIFY(window);
            QCOMPARE(window->objectName(), QStringLiteral("miniPlayer"));
            QCOMPARE(window->title(), QStringLiteral("Mini Player"));
            QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
            QCOMPARE(window->color().alpha(), 0);
            QCOMPARE(window->size(), QSize(320, 184));
            QCOMPARE(window->minimumSize(), QSize(320, 184));
            QCOMPARE(window->maximumSize(), QSize(320, 500));
            QCOMPARE(window->position(), QPoint(1400 - 320 - 32, 32));
            QVERIFY(controller.content());
            QCOMPARE(controller.content()->objectName(), QStringLiteral("miniPlayer"));
            // Away from the default (1048, 32), so that a restored position cannot be mistaken for
            // a fresh placement.
            window->setPosition(100, 200);
            settle();
            controller.close();
        }
        // A restart: the left and top edges come back, the size is the panel's.
        rig.player.setMiniPlayerPanel(Panel::expanded);
        // The frame was saved at height 184, but the panel has been changed to expanded since.
        // Getting 320 below shows that the height comes from the panel and not from the saved
        // frame.
        MiniPlayerWindowController controller(rig.miniOptions());
        controller.show();
        QCOMPARE(controller.window()->position(), QPoint(100, 200));
        QCOMPARE(controller.window()->size(), QSize(320, 320));
    }

    void unreadableOrOffScreenFramePlacesAfresh_data()
    {
        // One row for each way a stored frame can be unusable: text that does not parse, numbers
        // that parse but give an empty size, and a proper size at a point beyond the 1400 x 900
        // screen.
        QTest::addColumn<QString>("stored");
        QTest::newRow("garbage") << "a,b,c";
        QTest::newRow("no size") << "10,10,0,0";
        QTest::newRow("off screen") << "5000,5000,320,184";
    }
    void unreadableOrOffScreenFramePlacesAfresh()
    {
        QFETCH(QString, stored);
        Rig rig;
        // Written under the key the controller itself uses, and before it is shown, so that show()
        // finds this value instead of a frame of its own.
        rig.prefs.settings->setValue(WindowFrames::key(MiniPlayerWindowController::autosaveName()), stored);
        LogCapture log;
        MiniPlayerWindowController controller(rig.miniOptions());
        controller.show();
        QCOMPARE(controller.window()->position(), QPoint(1400 - 320 - 32, 32));
        // The position alone would be the same with nothing stored; the log line shows that the
        // stored value was read and turned down.
        QVERIFY(log.contains(QStringLiteral("placing it afresh")));
    }

    void panelChangeGrowsDownwardKeepingTop()
    {
        Rig rig;
        MiniPlayerWindowController controller(rig.miniOptions());
        controller.show();
        QQuickWindow *window = controller.window();
        // Taken after show(), so the later checks compare with where the window really stands.
        const int top = window->y();
        rig.player.setMiniPlayerPanel(Panel::expanded);
        controller.syncWindowState();
        // Polled, because the new height may arrive after syncWindowState() has returned.
        QTRY_COMPARE(window->height(), 320);
        QCOMPARE(window->y(), top);
        // The growth from 184 to 320 is 136, all of it added at the bottom since y has not moved.
        QCOMPARE(window->height() - 184, 136);
        rig.player.setMiniPlayerPanel(Panel::lyrics);
        controller.syncWindowState();
        QTRY_COMPARE(window->height(), 500);
        QCOMPARE(window->y(), top);
    }

    void stayOnTopFollowsTheSettingLive()
    {
        Rig rig;
        MiniPlayerWindowController controller(rig.miniOptions());
        controller.show();
        QQuickWindow *window = controller.window();
        QVERIFY(!window->flags().testFlag(Qt::WindowStaysOnTopHint));
        rig.onTop = true;
        controller.syncWindowState();
        // The same pointer as before: the flag changes on the live window, without a replacement
        // that would lose its content and position.
        QCOMPARE(controller.window(), window);
        QVERIFY(window->flags().testFlag(Qt::WindowStaysOnTopHint));
        rig.onTop = false;
        controller.syncWindowState();
        QVERIFY(!window->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void secondShowKeepsWindowReplacesContentAndObserversOnce()
    {
        Rig rig;
        LogCapture log;
        MiniPlayerWindowController controller(rig.miniOptions());
        rig.openMini();
        controller.show();
        QQuickWindow *window = controller.window();
        window->setPosition(300, 120);
        settle();
        // A QPointer turns null when its object is destroyed, which is how the checks after the
        // second show() prove that the old content and model are gone and not merely unused.
        QPointer<QQuickItem> firstContent = controller.content();
        QPointer<MiniPlayerModel> firstModel = controller.model();
        // Takes the view off its default pane. Otherwise a model that was kept and a new one would
        // look alike after the second show().
        firstModel->toggleQueue();
        QVERIFY(firstModel->showsQueuePane());
        controller.show();
        settle();
        QCOMPARE(controller.window(), window);
        QCOMPARE(window->position(), QPoint(300, 120));
        QVERIFY(!firstContent);
        QVERIFY(!firstModel);
        // A fresh view state: the pane is back on lyrics; the panel is kept.
        QVERIFY(!controller.model()->showsQueuePane());
        QCOMPARE(controller.model()->panelName(), QStringLiteral("lyrics"));

        // One set of observers: the window manager's close closes once.
        window->close();
        settle();
        // Had the second show() connected another set of handlers to the kept window, this one
        // close would be logged twice.
        QCOMPARE(closeLines(log), 1);
        QVERIFY(!controller.window());
    }

    void minimiseSetsAndRestoreClears()
    {
        Rig rig;
        MiniPlayerWindowController controller(rig.miniOptions());
        rig.openMini();
        controller.show();
        // Hosting needs the mini player to be open and not minimised, so the same question gets
        // the opposite answer a few lines down.
        QVERIFY(rig.player.shouldHostPlaybackInMiniPlayer());
        controller.minimize();
        // The window's state change reaches the player through events, so the flag is polled and
        // not read at once.
        QTRY_VERIFY(rig.player.isMiniPlayerMiniaturized());
        QVERIFY(!rig.player.shouldHostPlaybackInMiniPlayer());
        controller.window()->showNormal();
        QTRY_VERIFY(!rig.player.isMiniPlayerMiniaturized());
        // Raises the flag again, so that the close below has something to clear.
        controller.minimize();
        QTRY_VERIFY(rig.player.isMiniPlayerMiniaturized());
        // Closing a minimised mini player leaves the flag down.
        controller.close();
        QVERIFY(!rig.player.isMiniPlayerMiniaturized());
    }

    void hostIsPlacedOnlyWhileTheMiniPlayerHostsPlayback()
    {
        Rig rig;
        MiniPlayerWindowController controller(rig.miniOptions());
        rig.openMini();
        controller.show();
        settle();
        // Asks the controller for its content on each call and counts the hosts beneath it. A host
        // that was only hidden would still be counted, so the 0 below means it has been removed.
        const auto hosts = [&] { return controller.content()->findChildren<PlayerViewHost *>().size(); };
        QCOMPARE(hosts(), 1);
        // Showing the video moves playback out of the mini player: the count goes from 1 to 0,
        // then back to 1 when the video is turned off.
        rig.player.setShowVideo(true);
        settle();
        QCOMPARE(hosts(), 0);
        rig.player.setShowVideo(false);
        settle();
        QCOMPARE(hosts(), 1);
    }

    void closePaths_data()
    {
        // The closes column is the number of log lines expected, and restores is whether the main
        // window is asked to come back. For the rows opened by switching from the main window, any
        // user close asks for that.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("closes");
        QTest::addColumn<bool>("restores");
        QTest::newRow("red button") << "red" << 1 << true;
        QTest::newRow("window manager") << "wm" << 1 << true;
        QTest::newRow("return button") << "return" << 1 << true;
        QTest::newRow("programmatic") << "program" << 0 << false;
    }
    void closePaths()
    {
        QFETCH(QString, path);
        QFETCH(int, closes);
        QFETCH(bool, restores);
        Rig rig;
        LogCapture log;
        MiniPlayerWindowController controller(rig.miniOptions());
        // Opened beside the main window: only the return button restores it.
        rig.openMini(path == "return" ? PlayerService::MiniPlayerMode::auxiliary
                                      : PlayerService::MiniPlayerMode::switchFromMainWindow);
        controller.show();
        // Tracks the window itself, so the test can tell that it was destroyed and not just
        // hidden.
        QPointer<QQuickWindow> first = controller.window();
        first->setPosition(222, 111);
        settle();
        if (path == "red")
            controller.model()->requestClose();
        else if (path == "wm")
            first->close();
        else if (path == "return")
            controller.model()->requestReturnToMainWindow();
        else
            controller.close();
        settle();
        QVERIFY(!first);
        QVERIFY(!controller.window());
        QCOMPARE(closeLines(log), closes);
        // The programmatic row skips this block, so its value in the restores column is not
        // compared.
        if (closes) {
            QVERIFY(!rig.player.isMiniPlayerVisible());
            QCOMPARE(rig.player.miniPlayerMainWindowRestoreRequest(), restores);
        }
        // Every path saved the frame; a new show makes a fresh window there.
        controller.show();
        QVERIFY(controller.window());
        QCOMPARE(controller.window()->position(), QPoint(222, 111));
    }

    void contentBindsTheModel()
    {
        Rig rig;
        Song song = test::song("v1", "Bound Title");
        Artist artist;
        artist.id = "a";
        artist.name = "Bound Artist";
        song.artists = {artist};
        QList<QueueEntry> entries = test::entries({"q0", "q1"});
        // Marks one of the two entries as suggested, which is why exactly one sparkles item is
        // expected to be visible later.
        entries[1].source = QueueEntry::Source::suggested;
        rig.player.setQueue(entries);
        rig.player.setCurrentTrack(*entries[0].song);
        // The owner of playback is matched by entry id, so the id is set together with the track.
        rig.player.setActivePlaybackQueueEntryID(entries[0].id);
        MiniPlayerWindowController controller(rig.miniOptions());
        controller.show();
        settle();
        QQuickItem *content = controller.content();
        // Several items can carry the same name, for instance in a shown and a hidden variant. The
        // first visible one wins, then the first of any kind; the result is null when nothing has
        // the name.
        const auto item = [&](const QString &name) {
            const QList<QQuickItem *> all = content->findChildren<QQuickItem *>(name);
            for (QQuickItem *candidate : all) {
                if (candidate->isVisible())
                    return candidate;
            }
            return all.isEmpty() ? nullptr : all.first();
        };
        MiniPlayerModel *model = controller.model();
        // Reads the title of the queue's own song first. The check after setCurrentTrack() then
        // proves that the text follows the player and was not read just once.
        QCOMPARE(item("miniPlayer.trackTitle")->property("text").toString(), QStringLiteral("Title"));
        rig.player.setCurrentTrack(song);
        QCOMPARE(item("miniPlayer.trackTitle")->property("text").toString(), QStringLiteral("Bound Title"));
        QCOMPARE(item("miniPlayer.trackArtist")->property("text").toString(), QStringLiteral("Bound Artist"));
        // The pill and the track actions wait for the pointer.
        QCOMPARE(item("miniPlayer.commandPill")->opacity(), 0.0);
        // Hover is set on the model, so the test needs no real pointer. The opacity is polled
        // until it reaches its final value.
        model->setHovering(true);
        QTRY_COMPARE(item("miniPlayer.commandPill")->opacity(), 1.0);

        // The queue pane: one row per entry, the owner highlighted by id.
        rig.player.setCurrentTrack(*entries[0].song);
        // The current track is the first entry's song again by now. With the other song still
        // playing, the highlighted owner would not be tested.
        model->toggleQueue();
        controller.syncWindowState();
        settle();
        QVERIFY(item("miniPlayer.queuePane"));
        QVERIFY(item("miniPlayer.queuePane")->isVisible());
        // Rows are list delegates, so they are looked up through the visual tree; findChildren()
        // follows QObject parents and would miss them.
        QTRY_COMPARE(itemsNamed(content, "miniPlayer.queueRow").size(), 2);
        QCOMPARE(rig.player.queueEntryIDOwningCurrentPlayback(), std::optional(entries[0].id));
        const QList<QQuickItem *> sparkles = itemsNamed(content, "miniPlayer.queueRow.sparkles");
        QCOMPARE(std::count_if(sparkles.begin(), sparkles.end(), [](QQuickItem *i) { return i->isVisible(); }), 1);

        // Empty: only the "No Queue" view, at least 210 high.
        rig.player.setQueue(QList<QueueEntry>{});
        settle();
        QQuickItem *empty = item("miniPlayer.queueEmpty");
        QVERIFY(empty->isVisible());
        QVERIFY(empty->height() >= 210);
        QVERIFY(!item("miniPlayer.queueList")->isVisible());
    }

    // The track actions are made at the first hover; their room is kept from
    // the start, so the title does not narrow when they come.
    void trackActionsComeWithoutMovingTheTitle()
    {
        Rig rig;
        SignedIn signedIn;
        // Set before the controller is made, since the model takes the pointer over when it is
        // created.
        rig.auth = &signedIn;
        rig.player.setCurrentTrack(test::song("v1", "A Title"));
        MiniPlayerWindowController controller(rig.miniOptions());
        controller.show();
        settle();
        QQuickItem *content = controller.content();
        const QList<QQuickItem *> titles = itemsNamed(content, AccessibilityID::miniPlayerTrackTitle);
        QCOMPARE(titles.size(), 1);
        const qreal width = titles.first()->width();
        QVERIFY(width > 0);
        // The action does not exist yet, which is more than being invisible: itemsNamed() would
        // also return a hidden item.
        QVERIFY(itemsNamed(content, AccessibilityID::miniPlayerLike).isEmpty());

        controller.model()->setHovering(true);
        settle();
        QCOMPARE(itemsNamed(content, AccessibilityID::miniPlayerLike).size(), 1);
        // Compared with the width measured before the hover, so room that was made only when the
        // actions arrived would show up here.
        QCOMPARE(titles.first()->width(), width);
    }

    // The window and transport buttons of the first frame act as buttons do:
    // on a left press released inside (not outside), on Space while focused,
    // and on assistive technology's press action, which finds a button
    // with a name.
    void firstFrameButtonsPressLikeButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("acts");
        // Gives eight rows: for each of the two buttons, three ways that must act and one release
        // outside that must not.
        for (const QString &button : {AccessibilityID::miniPlayerMinimize, AccessibilityID::miniPlayerRepeat}) {
            for (const char *way : {"pointer", "space", "assistive"})
                QTest::addRow("%s, %s", qPrintable(button), way) << button << QString::fromLatin1(way) << true;
            QTest::addRow("%s, released outside", qPrintable(button)) << button << QStringLiteral("outside") << false;
        }
    }
    void firstFrameButtonsPressLikeButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, way);
        QFETCH(bool, acts);
        Rig rig;
        rig.player.setCurrentTrack(test::song("v1", "A Title"));
        MiniPlayerWindowController controller(rig.miniOptions());
        controller.show();
        QQuickWindow *window = controller.window();
        window->requestActivate();
        // Key events and active focus need an active window, so the space rows depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(window));
        settle();
        const QList<QQuickItem *> found = itemsNamed(controller.content(), button);
        QCOMPARE(found.size(), 1);
        QQuickItem *item = found.first();
        // The interface is null for an item that offers nothing to assistive technology, so it is
        // checked before its role and name are read.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QVERIFY(!accessible->text(QAccessible::Name).isEmpty());

        MiniPlayerModel *model = controller.model();
        QSignalSpy minimised(model, &MiniPlayerModel::minimizeRequested);
        // Joins the symbol and the active flag into one string, so a change in either one counts
        // as the button having acted.
        const auto repeatState = [model] {
            return model->repeatSymbol() + (model->property("isRepeatActive").toBool() ? "+" : "-");
        };
        const QString repeat = repeatState();
        // The click point is computed from the item's geometry, so the item has to stop moving
        // first. The helper returns text while something is still in motion and an empty string at
        // rest; that text becomes the failure message.
        QTRY_VERIFY2(test::notAtRest(item).isEmpty(), qPrintable(test::notAtRest(item)));
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        if (way == "pointer") {
            QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        } else if (way == "outside") {
            QTest::mousePress(window, Qt::LeftButton, {}, centre);
            // Moves 60 pixels down from the centre before releasing, which is outside as long as
            // the button is less than 120 high.
            QTest::mouseMove(window, centre + QPoint(0, 60));
            QTest::mouseRelease(window, Qt::LeftButton, {}, centre + QPoint(0, 60));
        } else if (way == "space") {
            item->forceActiveFocus(Qt::TabFocusReason);
            QVERIFY(item->hasActiveFocus());
            QTest::keyClick(window, Qt::Key_Space);
        } else {
            QVERIFY(accessible->actionInterface());
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        // Minimising is seen by the signal on the model, repeat by its changed state, because only
        // the first has a spy.
        const auto acted = [&] {
            return button == AccessibilityID::miniPlayerMinimize ? !minimised.isEmpty() : repeatState() != repeat;
        };
        if (acts) {
            QTRY_VERIFY(acted());
        } else {
            // A missing reaction cannot be polled for, so the test allows 100 ms in which a late
            // one would show.
            QTest::qWait(100);
            QVERIFY(!acted());
        }
        // Holds for both buttons: one press must not ask to minimise twice.
        QVERIFY(minimised.size() <= 1);
    }

    // ---- the music video window

    void videoShowAndShowAgain()
    {
        Rig rig;
        VideoWindowController controller(rig.videoOptions());
        rig.player.setShowVideo(true);
        controller.show();
        QQuickWindow *window = controller.window();
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("videoWindow"));
        QCOMPARE(window->title(), QStringLiteral("Video"));
        QCOMPARE(window->color(), QColor(Qt::black));
        QCOMPARE(window->size(), QSize(480, 270));
        QCOMPARE(window->minimumSize(), QSize(160, 90));
        QVERIFY(!window->flags().testFlag(Qt::WindowMinimizeButtonHint));
        QCOMPARE(window->position(), QPoint(1400 - 480 - 40, 40));
        QCOMPARE(rig.mode, VideoWindowController::DisplayMode::video);
        QVERIFY(controller.content()->findChild<PlayerViewHost *>());
        // Copied before the second show(), which is expected to replace the player's value.
        const auto opened = rig.player.videoWindowOpenedAt();
        QVERIFY(opened);

        window->setGeometry(QRect(200, 150, 640, 360));
        settle();
        // The manual clock stands still by itself. Without this step the restarted time would
        // equal the first one and the last check could not tell them apart.
        rig.clock.advance(1s);
        controller.show();
        QCOMPARE(controller.window(), window);
        QCOMPARE(window->geometry(), QRect(200, 150, 640, 360));
        // The grace period restarted.
        QVERIFY(*rig.player.videoWindowOpenedAt() > *opened);
    }

    // On X11 the window manager is asked to keep 16:9 (read back as xprop
    // sees it); a second show keeps the hint.
    void videoRatioHintOnX11()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server: run through uidriver.sh");
        Rig rig;
        VideoWindowController controller(rig.videoOptions());
        rig.player.setShowVideo(true);
        // Reads the hints from the X server by the window's native id, so the check sees what the
        // window manager sees and not what Qt believes it has set.
        const auto hints = [&] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(controller.window()->winId()),
                                                  QStringLiteral("WM_NORMAL_HINTS")});
            xprop.waitForFinished(10000);
            return QString::fromLocal8Bit(xprop.readAllStandardOutput());
        };
        // The second pass calls show() on a window that already exists, the case in which the
        // ratio could be lost.
        for (int show = 0; show < 2; ++show) {
            controller.show();
            QVERIFY(QTest::qWaitForWindowExposed(controller.window()));
            const QString text = hints();
            QVERIFY2(text.contains(QLatin1String("program specified minimum aspect ratio: 16/9"))
                         && text.contains(QLatin1String("program specified maximum aspect ratio: 16/9")),
                     qPrintable(text));
            // The minimum size and the ratio share one window property, so setting the ratio must
            // not drop the size.
            QVERIFY2(text.contains(QLatin1String("program specified minimum size: 160 by 90")), qPrintable(text));
        }
    }

    void videoUserCloseLowersShowVideoOnce()
    {
        Rig rig;
        VideoWindowController controller(rig.videoOptions());
        rig.player.setShowVideo(true);
        controller.show();
        controller.window()->setGeometry(QRect(210, 160, 640, 360));
        settle();
        // Created after the flag was raised, so it counts only the changes caused by closing.
        QSignalSpy flag(&rig.player, &PlayerService::showVideoChanged);
        controller.window()->close();
        settle();
        QCOMPARE(flag.size(), 1);
        QVERIFY(!rig.player.showVideo());
        QCOMPARE(rig.mode, VideoWindowController::DisplayMode::hidden);
        QVERIFY(!rig.player.videoWindowOpenedAt());
        QVERIFY(!controller.window());
        // The shell's reaction finds no window; a reopen restores the frame.
        controller.close();
        // Still 1: closing again without a window does not touch the flag a second time.
        QCOMPARE(flag.size(), 1);
        controller.show();
        QCOMPARE(controller.window()->geometry(), QRect(210, 160, 640, 360));
    }

    void videoProgrammaticCloseLeavesTheFlag()
    {
        Rig rig;
        VideoWindowController controller(rig.videoOptions());
        rig.player.setShowVideo(true);
        controller.show();
        controller.close();
        settle();
        QVERIFY(rig.player.showVideo());
        // The full sequence of calls: one for showing and one for closing. The page leaves its
        // video mode here too, although the flag stays up.
        QCOMPARE(rig.displayCalls, QStringList({"video", "hidden"}));
    }

    void resizeBurstRefreshesOnceAfterItSettles()
    {
        Rig rig;
        VideoWindowController controller(rig.videoOptions());
        controller.show();
        settle();
        // Lets any refresh that show() left pending run out, so the count set to zero next belongs
        // to the resizes alone.
        rig.clock.advance(100ms);
        rig.refreshes = 0;
        QQuickWindow *window = controller.window();
        // Twenty steps of 16 x 9, ending at 800 x 450, with 5 ms after each. The burst takes 100
        // ms in total, much longer than the delay, so no refresh during it means that each change
        // restarts the wait.
        for (int i = 1; i <= 20; ++i) {
            window->resize(480 + 16 * i, 270 + 9 * i);
            // The resize has to reach the controller before the clock moves on, or the wait would
            // be counted from the wrong moment.
            settle();
            rig.clock.advance(5ms);
        }
        QCOMPARE(rig.refreshes, 0);
        // The loop had already moved the clock 5 ms past the last resize, and 5 + 11 = 16. One
        // more millisecond makes 17, and the refresh runs.
        rig.clock.advance(11ms); // 16 ms after the last change
        QCOMPARE(rig.refreshes, 0);
        rig.clock.advance(1ms);
        settle();
        QCOMPARE(rig.refreshes, 1);

        // Once the page has left its video presentation, none.
        window->resize(900, 506);
        settle();
        // Changed while a refresh is pending, so the mode must be looked at when the wait ends and
        // not only when the resize arrives.
        rig.mode = VideoWindowController::DisplayMode::hidden;
        rig.clock.advance(20ms);
        settle();
        QCOMPARE(rig.refreshes, 1);
    }
};

// Supplies main() with the application object. The include after it brings in the meta-object
// code, which a Q_OBJECT class declared in a .cpp file needs.
QTEST_MAIN(TestMiniPlayerWindows)
#include "tst_miniplayerwindows.moc"
