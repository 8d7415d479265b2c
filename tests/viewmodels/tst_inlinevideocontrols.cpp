// The controls over an inline video: event scripts on a manual clock, and
// the key monitor on real windows.

#include "async/ManualClock.h"
#include "platform/desktop/DesktopPreferences.h"
#include "videobar/InlineVideoControlsState.h"
#include "videobar/KeyActivityMonitor.h"
#include "videobar/MenuTracker.h"
#include "widgets/TextInputFocusState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace tamro;

namespace {

// Holds an InlineVideoControlsState with everything it reads under the test's control. The state
// gets plain pointers to the clock, preferences and menus, so it must be destroyed before them; as
// the last member it would be, even without the reset in the destructor.
struct Controls
{
    ManualClock clock;
    // No connection was opened under this name, so the object is a disconnected one and the
    // settings of the desktop running the test can't come in over D-Bus.
    DesktopPreferences preferences{QDBusConnection(QStringLiteral("none")), nullptr};
    MenuTracker menus{nullptr};
    bool fullKeyboardAccess = true;
    bool appActive = true;
    std::unique_ptr<InlineVideoControlsState> state;

    Controls()
    {
        InlineVideoControlsState::Environment environment;
        environment.clock = &clock;
        environment.preferences = &preferences;
        environment.menus = &menus;
        // The lambdas read the members when they are called, so a test may change
        // fullKeyboardAccess or appActive after the state is built.
        environment.fullKeyboardAccess = [this] { return fullKeyboardAccess; };
        environment.isApplicationActive = [this] { return appActive; };
        state = std::make_unique<InlineVideoControlsState>(std::move(environment));
        state->setEnabled(true);
        state->setPlaying(true);
    }
    ~Controls()
    {
        state.reset();
        QCoreApplication::sendPostedEvents();
    }
    // Goes to an absolute time counted from the clock's start, not by a step: at(2.99) after at(2)
    // advances 0.99 s. Times within a test must therefore rise, as a smaller one would give a
    // negative advance.
    void at(double seconds)
    {
        const Instant target = ManualClock::defaultStart
                               + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
        clock.advance(target - clock.now());
    }
    bool shows() const { return state->showsBar(); }
};

} // namespace

class TestInlineVideoControls : public QObject
{
    Q_OBJECT

private slots:
    void playingVideoStartsHiddenAndPauseShows()
    {
        Controls c;
        QVERIFY(!c.shows());
        c.state->setPlaying(false);
        QVERIFY(c.shows());
        // Resuming with no activity in the last 3 s hides at once.
        c.at(10);
        c.state->setPlaying(true);
        QVERIFY(!c.shows());
    }

    void resumeKeepsTheActivePeriod()
    {
        Controls c;
        c.state->setPlaying(false);
        c.state->hoverMoved(5, 5);
        c.at(2);
        c.state->setPlaying(true);
        QVERIFY(c.shows());
        // The period began with the move at 0 s, and resuming at 2 s does not restart it. It
        // therefore ends at 3 s, not at 5 s, and the end itself already counts as hidden.
        c.at(2.99);
        QVERIFY(c.shows());
        c.at(3);
        QVERIFY(!c.shows());
    }

    void hidesThreeSecondsAfterTheLastMove()
    {
        Controls c;
        QSignalSpy flips(c.state.get(), &InlineVideoControlsState::showsControlsChanged);
        c.state->hoverMoved(1, 1);
        QVERIFY(c.shows());
        c.at(2.9);
        c.state->hoverMoved(2, 2);
        // Same point again: no activity.
        c.at(4);
        c.state->hoverMoved(2, 2);
        // The move at 2.9 s lasts until 5.9 s. Had the repeated point at 4 s counted, the bar
        // would have stayed until 7 s.
        c.at(5.89);
        QVERIFY(c.shows());
        c.at(5.9);
        QVERIFY(!c.shows());
        // One flip each way: movements while shown notify nothing.
        QCOMPARE(flips.count(), 2);
    }

    void leavingHidesAtOnceUnlessHeld()
    {
        Controls c;
        c.state->hoverMoved(1, 1);
        c.state->hoverEnded();
        QVERIFY(!c.shows());
        c.state->hoverMoved(1, 1);
        // The hold must be in place before the hover ends, since ending it without one hides the
        // bar, as just above. After 60 s no recent movement is left, so the hold alone keeps the
        // bar up and releasing it hides at once.
        c.state->setPointerOverControls(true);
        c.state->hoverEnded();
        QVERIFY(c.shows());
        c.at(60);
        QVERIFY(c.shows());
        c.state->setPointerOverControls(false);
        QVERIFY(!c.shows());
    }

    void menuHoldsOnlyWhenOpenedFromTheBar()
    {
        Controls c;
        c.state->hoverMoved(1, 1);
        c.state->setPointerOverControls(true);
        // The call doesn't say which menu opened, so the pointer's place at this moment decides:
        // over the bar, the menu counts as the bar's and goes on holding when the pointer leaves.
        c.menus.menuOpened();
        c.state->setPointerOverControls(false); // the pointer moved into the menu
        c.at(30);
        QVERIFY(c.state->isMenuOpen());
        QVERIFY(c.shows());
        c.menus.menuClosed();
        // Closed over the video: a new active period of 3 s.
        QVERIFY(c.shows());
        c.at(32.9);
        QVERIFY(c.shows());
        c.at(33);
        QVERIFY(!c.shows());

        // Opened elsewhere, with the pointer off the bar: no hold.
        c.menus.menuOpened();
        QVERIFY(!c.state->isMenuOpen());
        QVERIFY(!c.shows());
        c.menus.menuClosed();
    }

    void volumeOverlayAndScreenReaderHold()
    {
        Controls c;
        c.state->hoverMoved(1, 1);
        c.state->setVolumeOverlayPresented(true);
        c.at(20);
        QVERIFY(c.shows());
        c.state->setVolumeOverlayPresented(false);
        c.at(22.9);
        QVERIFY(c.shows());
        c.at(23);
        QVERIFY(!c.shows());

        c.preferences.setScreenReaderEnabledForTesting(true);
        QVERIFY(c.shows());
        c.at(100);
        QVERIFY(c.shows());
        // Unlike the volume overlay, the screen reader leaves no period of 3 s behind when it
        // goes: the bar hides in the same instant.
        c.preferences.setScreenReaderEnabledForTesting(false);
        QVERIFY(!c.shows());
    }

    void tabNavigatesOnlyWithFullKeyboardAccess_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("fullAccess");
        QTest::addColumn<bool>("held");
        QTest::newRow("Tab, full access") << int(Qt::Key_Tab) << true << true;
        QTest::newRow("Backtab, full access") << int(Qt::Key_Backtab) << true << true;
        QTest::newRow("Tab, text fields only") << int(Qt::Key_Tab) << false << false;
        // Qt::Key_0 has the value 48, which is also the number of the Tab key in macOS key codes.
        // A comparison with that raw number would make the digit 0 start keyboard navigation.
        QTest::newRow("0 (macOS Tab's code)") << int(Qt::Key_0) << true << false;
    }
    void tabNavigatesOnlyWithFullKeyboardAccess()
    {
        QFETCH(int, key);
        QFETCH(bool, fullAccess);
        QFETCH(bool, held);
        Controls c;
        c.fullKeyboardAccess = fullAccess;
        c.state->hoverMoved(1, 1);
        c.at(1);
        c.state->keyDown(key);
        QVERIFY(c.shows());
        c.at(10);
        QCOMPARE(c.shows(), held);
        // The first movement ends keyboard navigation.
        c.state->hoverMoved(2, 2);
        c.at(13);
        QVERIFY(!c.shows());
    }

    void disablingClearsStateAndRestoresTheCursor()
    {
        Controls c;
        c.state->hoverMoved(1, 1);
        c.state->setVolumeOverlayPresented(true);
        c.state->setVolumeOverlayPresented(false);
        c.at(3);
        QVERIFY(!c.shows());
        QVERIFY(c.state->isCursorHidden());
        // The override cursor belongs to the whole application, and overrideCursor() is null when
        // none is set. Checking it as well as the state's own flag shows that the blank cursor was
        // really set here and taken back below.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
        c.state->setEnabled(false);
        QVERIFY(!c.state->isCursorHidden());
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!c.state->isPointerInside());
        QVERIFY(!c.state->isRecentlyActive());
        // Hover is ignored while disabled; enabled again, a playing video starts hidden.
        c.state->hoverMoved(4, 4);
        c.state->setEnabled(true);
        QVERIFY(!c.shows());
    }

    void cursorComesBackOnMovePressAndInactiveApp()
    {
        Controls c;
        c.state->hoverMoved(1, 1);
        c.at(3);
        QVERIFY(c.state->isCursorHidden());
        c.state->hoverMoved(1, 1); // no movement: stays blank
        QVERIFY(c.state->isCursorHidden());
        c.state->pointerPressed();
        QVERIFY(!QGuiApplication::overrideCursor());
        // The bar has been hidden since 3 s and the press does not bring it up, so there is no new
        // change from shown to hidden that could blank the cursor again.
        c.at(10);
        QVERIFY(!c.state->isCursorHidden()); // hidden only at the flip
        c.state->hoverMoved(3, 3);
        // The application goes inactive while the bar shows, so at 13 s the bar hides as usual but
        // the cursor is left alone.
        c.appActive = false;
        c.at(13);
        QVERIFY(!c.shows());
        QVERIFY(!c.state->isCursorHidden());
    }

    void destructionRestoresTheCursor()
    {
        {
            // The inner scope ends with the cursor still blank, so the state's destruction has to
            // undo the override; otherwise it would outlast the state and reach the tests that
            // follow.
            Controls c;
            c.state->hoverMoved(1, 1);
            c.at(3);
            QVERIFY(QGuiApplication::overrideCursor());
        }
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // ---- the key monitor on real windows

    void keyMonitorHearsOnlyItsWindowAndNotTyping()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nWindow { width: 100; height: 100; visible: true\n"
                          "TextInput { objectName: 'field'; width: 50; height: 20 }\n"
                          "Item { objectName: 'video'; focus: true; width: 50; height: 50; y: 40 } }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QQuickWindow other;
        other.resize(50, 50);
        other.show();

        KeyActivityMonitor monitor;
        monitor.setParentItem(window->contentItem());
        TextInputFocusState typing;
        typing.startMonitoring();
        monitor.setTextInputFocus(&typing);
        QSignalSpy keys(&monitor, &KeyActivityMonitor::keyDown);

        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_A);
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.first().first().toInt(), int(Qt::Key_A));
        QTest::keyClick(&other, Qt::Key_B);
        QCOMPARE(keys.count(), 1);

        window->findChild<QQuickItem *>(QStringLiteral("field"))->forceActiveFocus();
        // Focus may reach the tracker later than the call that moves it, so the test waits for
        // isFocused() before it types.
        QTRY_VERIFY(typing.isFocused());
        QTest::keyClick(window, Qt::Key_C);
        QCOMPARE(keys.count(), 1);

        window->findChild<QQuickItem *>(QStringLiteral("video"))->forceActiveFocus();
        QTRY_VERIFY(!typing.isFocused());
        monitor.setActive(false);
        QTest::keyClick(window, Qt::Key_D);
        QCOMPARE(keys.count(), 1);
        monitor.setActive(true);
        // A count of 2 shows two things: Tab reaches the monitor although Qt Quick uses it to move
        // focus, and the D pressed while inactive was dropped, not kept for later.
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(keys.count(), 2);
    }
};

QTEST_MAIN(TestInlineVideoControls)
#include "tst_inlinevideocontrols.moc"
