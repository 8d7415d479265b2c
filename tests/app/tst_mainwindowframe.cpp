// The main window's frame rules, its registration and the passes that find,
// show and hide it, on real windows over two virtual screens side by side
// (1920 × 1080 at 0,0, the primary, and 1280 × 1024 at 1920,0).

#include "app/AppDelegate.h"
#include "app/MainWindowLayout.h"
#include "app/MainWindowManager.h"
#include "platform/settings/JsonSettings.h"
#include "platform/windows/DesktopWindows.h"
#include "platform/windows/WindowFrameAutosave.h"
#include "widgets/MainWindowRegistration.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace tamro;

// Checks how a main window's frame is grown, saved and restored, and which window is found, shown
// or hidden, on real windows of the offscreen platform. main() describes the two screens in a file
// and selects the platform before the application object exists, and the first slot confirms that
// this worked. Tests that need settings open one JSON file in a shared temporary directory, build
// a layout on it and hand that to the delegate or the manager; cleanup() closes and removes the
// file after each test. Windows last only as long as their scope, so a search by title or name
// does not meet those of an earlier test.
Q_DECLARE_METATYPE(QList<QRect>)

namespace {

// The window starts hidden. Its identifier is stored as the object name, and the default size of
// 1000 × 700 lies above the 980 × 600 minimum, so configuring such a window does not resize it.
std::unique_ptr<QWindow> window(const QString &title, const QString &identifier = {},
                                const QRect &geometry = QRect(100, 100, 1000, 700))
{
    auto made = std::make_unique<QWindow>();
    made->setTitle(title);
    made->setObjectName(identifier);
    made->setGeometry(geometry);
    return made;
}

} // namespace

class TestMainWindowFrame : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // A member and not a local, so cleanup() can close it even when a failed check leaves a test
    // early. Layouts refer to it and have to be gone by then, which holds because they are locals
    // of the tests.
    std::unique_ptr<QSettings> defaults;

private slots:
    void initTestCase()
    {
        // The expected frames depend on both screens, so a platform that ignored the configuration
        // is caught here and not through puzzling geometry failures.
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    void cleanup()
    {
        // Closed before the file is removed: settings write pending values when destroyed, which
        // would bring the file back for the next test.
        defaults.reset();
        QFile::remove(dir.filePath(QStringLiteral("Tamro.json")));
    }

    void constrainFrame_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QRect>("expected");
        const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        QTest::newRow("inside the first") << QRect(100, 100, 1000, 700) << two << QRect(100, 100, 1000, 700);
        QTest::newRow("inside the second") << QRect(2000, 50, 1000, 700) << two << QRect(2000, 50, 1000, 700);
        // The frame spans x 2500 to 3500 and the second screen ends at 3200, so it moves left to
        // 3200 - 1000 = 2200. Its bottom would be at 1200, so y becomes 1024 - 700 = 324.
        QTest::newRow("mostly on the second, overhanging") << QRect(2500, 500, 1000, 700) << two
                                                           << QRect(2200, 324, 1000, 700);
        // Only the first screen is left and the frame touches none of it. Its right edge is
        // brought to 1920, giving x = 1920 - 1000 = 920, while y = 50 already fits.
        QTest::newRow("on a monitor since removed") << QRect(2000, 50, 1000, 700) << QList<QRect>{two.first()}
                                                    << QRect(920, 50, 1000, 700);
        // With y = -900 and a height of 700 the frame ends at -200, above both screens. It goes to
        // the first one, where only y has to change.
        QTest::newRow("above every screen") << QRect(100, -900, 1000, 700) << two << QRect(100, 0, 1000, 700);
        // Only 20 pixels of its width lie on the first screen, so the second is chosen. At 1600 ×
        // 1200 it cannot fit there and is cut to that screen's 1280 × 1024.
        QTest::newRow("larger than its screen") << QRect(1900, 0, 1600, 1200) << two << QRect(1920, 0, 1280, 1024);
        // Without any area there is nothing to fit into, so the frame comes back as it was.
        QTest::newRow("no screens") << QRect(5000, 5000, 10, 10) << QList<QRect>{} << QRect(5000, 5000, 10, 10);
    }

    void constrainFrame()
    {
        QFETCH(QRect, frame);
        QFETCH(QList<QRect>, areas);
        QFETCH(QRect, expected);
        QCOMPARE(desktop::constrainFrame(frame, areas, 0), expected);
    }

    // Too small content grows to the right and downwards; enough is left alone.
    void expandIfNeeded_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("expected");
        // Width and height are raised separately: 900 becomes 980, while 700 is above the minimum
        // of 600 and stays.
        QTest::newRow("narrow") << QRect(100, 80, 900, 700) << QRect(100, 80, 980, 700);
        QTest::newRow("short") << QRect(100, 80, 1200, 500) << QRect(100, 80, 1200, 600);
        QTest::newRow("exactly the minimum") << QRect(100, 80, 980, 600) << QRect(100, 80, 980, 600);
        // Grown in place, it would reach 1500 + 980 = 2480, past the edge at 1920. It moves left
        // to 1920 - 980 = 940 and does not spill onto the second screen.
        QTest::newRow("at the screen's right edge") << QRect(1500, 80, 400, 300) << QRect(940, 80, 980, 600);
    }

    void expandIfNeeded()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, expected);
        const auto main = window(QStringLiteral("Tamro"), {}, frame);
        MainWindowLayout::expandIfNeeded(main.get());
        QCOMPARE(main->geometry(), expected);
    }

    // The title marks the main window too; another name stays; other windows
    // are left alone.
    void configureRecognisesTheMainWindow()
    {
        defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
        const MainWindowLayout layout(*defaults);
        const auto titled = window(QStringLiteral("Tamro"), {}, QRect(10, 10, 900, 500));
        layout.configure(titled.get());
        QCOMPARE(desktop::frameAutosaveName(titled.get()), MainWindowLayout::frameAutosaveName);
        QCOMPARE(titled->minimumSize(), QSize(980, 600));
        QCOMPARE(titled->geometry(), QRect(10, 10, 980, 600));

        const auto named = window(QStringLiteral("Tamro"), {}, QRect(10, 10, 900, 500));
        desktop::setFrameAutosaveName(named.get(), QStringLiteral("Elsewhere"));
        layout.configure(named.get());
        QCOMPARE(desktop::frameAutosaveName(named.get()), QStringLiteral("Elsewhere"));
        // A window that keeps its own autosave name still gets the minimum size.
        QCOMPARE(named->minimumSize(), QSize(980, 600));

        const auto other = window(QStringLiteral("Settings"), {}, QRect(10, 10, 500, 500));
        layout.configure(other.get());
        QVERIFY(desktop::frameAutosaveName(other.get()).isEmpty());
        // 500 × 500 is below the minimum, so an unchanged size shows that the layout was not
        // applied at all.
        QCOMPARE(other->geometry(), QRect(10, 10, 500, 500));
    }

    // Moved and resized, the frame is saved; the next main window takes it,
    // and a frame saved where no screen is left comes back on one.
    void frameSurvivesAndComesBackOnScreen()
    {
        const QString file = dir.filePath(QStringLiteral("Tamro.json"));
        {
            defaults = openJsonSettings(file);
            const MainWindowLayout layout(*defaults);
            const auto first = window(QStringLiteral("Tamro"));
            layout.configureKnownPrimaryWindow(first.get());
            first->show();
            first->setGeometry(2000, 60, 1100, 800);
            // The save is delayed after a move, so the value is polled for.
            QTRY_COMPARE(WindowFrameAutosave::savedFrame(*defaults, MainWindowLayout::frameAutosaveName),
                         std::optional(QRect(2000, 60, 1100, 800)));
            first->setGeometry(300, 200, 1050, 650);
            QTest::qWait(20); // the window system reports the change
            first->hide(); // the pending save is written as it hides, not 0.4 s later
            // Read at once without waiting, so hiding has to write the frame before it returns.
            QCOMPARE(WindowFrameAutosave::savedFrame(*defaults, MainWindowLayout::frameAutosaveName),
                     std::optional(QRect(300, 200, 1050, 650)));
            // Closing the settings makes the next block read the frame back from the file and not
            // from the same object's memory.
            defaults.reset();
        }
        {
            defaults = openJsonSettings(file);
            // Starts with a different frame from the saved one, so finding the saved frame
            // afterwards proves that it was restored.
            const auto again = window(QStringLiteral("Tamro"), {}, QRect(0, 0, 1100, 760));
            MainWindowLayout(*defaults).configureKnownPrimaryWindow(again.get());
            QCOMPARE(again->geometry(), QRect(300, 200, 1050, 650));
            // A maximised window keeps the last plain frame.
            again->show();
            again->setWindowState(Qt::WindowMaximized);
            again->setGeometry(0, 0, 1920, 1080);
            // Longer than the save delay of 0.4 s, so a maximised frame saved by mistake would be
            // there to see.
            QTest::qWait(600);
            QCOMPARE(WindowFrameAutosave::savedFrame(*defaults, MainWindowLayout::frameAutosaveName),
                     std::optional(QRect(300, 200, 1050, 650)));
        }
        // The screens end at x = 3200, so this frame lies wholly outside both.
        WindowFrameAutosave::saveFrame(*defaults, MainWindowLayout::frameAutosaveName, QRect(5200, 40, 1000, 700));
        const auto offScreen = window(QStringLiteral("Tamro"));
        MainWindowLayout(*defaults).configureKnownPrimaryWindow(offScreen.get());
        // A frame that touches no screen goes to the primary one, although the second lies nearer:
        // x = 1920 - 1000 = 920, and y = 40 is kept.
        QCOMPARE(offScreen->geometry(), QRect(920, 40, 1000, 700));
    }

    void activationPolicy_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("main");
        QTest::addColumn<bool>("reveals");
        // A null string stands for "no such window". With neither a key nor a main window, the
        // main window is revealed.
        QTest::newRow("no windows") << QString() << QString() << true;
        QTest::newRow("the main window") << "main" << "main" << true;
        QTest::newRow("the settings") << "settings" << QString() << true;
        QTest::newRow("the mini player") << "miniPlayer" << QString() << false;
        QTest::newRow("the music video window") << QString() << "videoWindow" << false;
        // One floating window among the two is enough to prevent the reveal, even with the real
        // main window as the other.
        QTest::newRow("the video-mode window") << "youtubeContent.videoWindow" << "main" << false;
        QTest::newRow("case counts") << "MiniPlayer" << QString() << true;
    }

    void activationPolicy()
    {
        QFETCH(QString, key);
        QFETCH(QString, main);
        QFETCH(bool, reveals);
        // Tests for null and not for empty, so an empty name would be passed on as a name.
        const auto given = [](const QString &name) {
            return name.isNull() ? std::nullopt : std::optional(name);
        };
        QCOMPARE(AppActivationWindowPolicy::shouldRevealMainWindow(given(key), given(main)), reveals);
    }

    // Registered once: the window is configured and becomes the delegate's;
    // a floating player window is ignored; another window's departure too.
    void registrationAndReveal()
    {
        defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
        const MainWindowLayout layout(*defaults);
        AppDelegate delegate(false);
        delegate.setMainWindowLayout(&layout);
        // It carries the main window's title on purpose: the object name must rule it out before
        // the title counts.
        const auto mini = window(QStringLiteral("Tamro"), QStringLiteral("miniPlayer"));
        delegate.registerMainWindow(mini.get());
        QCOMPARE(delegate.mainWindow(), nullptr);
        const auto main = window(QStringLiteral("Tamro"), QStringLiteral("main"), QRect(50, 50, 700, 500));
        delegate.registerMainWindow(main.get());
        QCOMPARE(delegate.mainWindow(), main.get());
        QCOMPARE(desktop::frameAutosaveName(main.get()), MainWindowLayout::frameAutosaveName);
        // Registering applies the layout, so 700 × 500 grows to the minimum.
        QCOMPARE(main->geometry().size(), QSize(980, 600));
        delegate.unregisterMainWindow(mini.get());
        QCOMPARE(delegate.mainWindow(), main.get());

        // Hidden, it comes back on reopen; shown, it is left where it is.
        QVERIFY(delegate.applicationShouldHandleReopen());
        QTRY_VERIFY(main->isVisible());
        // A second visible window, so that activation is tested with something other than the main
        // window showing.
        const auto front = window(QStringLiteral("Settings"), QStringLiteral("settings"));
        front->show();
        delegate.applicationDidBecomeActive();
        QVERIFY(main->isVisible());

        // The mini player in its place: reopen leaves the main window hidden.
        main->hide();
        AppDelegate::Collaborators collaborators;
        int refreshes = 0;
        int forward = 0;
        // Stays true for the rest of the test, so each later reopen or activation takes the mini
        // player's path.
        collaborators.isSwitchedToMiniPlayer = [] { return true; };
        collaborators.bringMiniPlayerForward = [&] { ++forward; };
        collaborators.refreshMediaControlStyle = [&] { ++refreshes; };
        delegate.setCollaborators(collaborators);
        // Reopen and activation each bring the mini player forward instead.
        QVERIFY(!delegate.applicationShouldHandleReopen());
        QCOMPARE(forward, 1);
        delegate.applicationDidBecomeActive();
        QCOMPARE(forward, 2);
        delegate.applicationDidResignActive();
        QVERIFY(!main->isVisible());
        // Two refreshes in total across the reopen, the activation and the resignation. The mini
        // player's count stays at 2 as well, because resigning does not bring it forward.
        QCOMPARE(refreshes, 2);
        QCOMPARE(forward, 2);

        delegate.unregisterMainWindow(main.get());
        QCOMPARE(delegate.mainWindow(), nullptr);
    }

    // Without a registered window the reveal adopts the one by name, else
    // shows the first plain window unadopted.
    void revealFindsWindowsByName()
    {
        defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
        const MainWindowLayout layout(*defaults);
        AppDelegate delegate(false);
        delegate.setMainWindowLayout(&layout);
        // A floating window made ahead of the plain one, so a reveal that did not check names
        // could pick it.
        const auto video = window(QStringLiteral("Video"), QStringLiteral("videoWindow"));
        const auto plain = window(QStringLiteral("Untitled"));
        delegate.showMainWindowIfNeeded();
        QVERIFY(!video->isVisible());
        QVERIFY(plain->isVisible());
        // Showing a window as a last resort must not make it the main one; otherwise the search
        // below would never get to the properly named window.
        QCOMPARE(delegate.mainWindow(), nullptr);
        QVERIFY(desktop::frameAutosaveName(plain.get()).isEmpty());

        // Its title does not match, so only the autosave name can identify it. The plain window is
        // still visible at this point and must not be preferred.
        const auto named = window(QStringLiteral("Other title"));
        desktop::setFrameAutosaveName(named.get(), MainWindowLayout::frameAutosaveName);
        delegate.showMainWindowIfNeeded();
        QCOMPARE(delegate.mainWindow(), named.get());
        QVERIFY(named->isVisible());
    }

    // The three passes; the floating player windows never count.
    void focusPasses()
    {
        defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
        const MainWindowLayout layout(*defaults);
        int opened = 0;
        // Counts requests to open a window. Focusing and hiding must never make one, which the
        // last check of this test confirms.
        MainWindowManager manager(layout, [&] { ++opened; });
        {
            // Both have the main window's title but floating identifiers. The inner scope destroys
            // them, so the passes further down cannot meet them.
            const auto mini = window(QStringLiteral("Tamro"), QStringLiteral("miniPlayer"));
            const auto video = window(QStringLiteral("Tamro"), QStringLiteral("youtubeContent.videoWindow"));
            QVERIFY(!manager.focusExistingMainWindow());
            manager.hideMainWindow();
            QVERIFY(!mini->isVisible() && !video->isVisible());
            mini->show();
            // The visible mini player is the case that counts here, since a hidden window could
            // not show whether the pass had skipped it.
            manager.hideMainWindow();
            QVERIFY(mini->isVisible());
        }
        // Before its layout is configured, the title finds it; then it is configured.
        const auto plain = window(QStringLiteral("Untitled"));
        // Made after the plain window, so being found shows that the title was preferred to the
        // order of creation.
        const auto titled = window(QStringLiteral("Tamro"), {}, QRect(0, 0, 600, 400));
        QVERIFY(manager.focusExistingMainWindow());
        QVERIFY(titled->isVisible());
        QVERIFY(!plain->isVisible());
        QCOMPARE(desktop::frameAutosaveName(titled.get()), MainWindowLayout::frameAutosaveName);
        manager.hideMainWindow();
        QVERIFY(!titled->isVisible());
        QCOMPARE(opened, 0);
    }

    // No window at all: one is opened, and 0.1 s later configured and shown.
    void showOpensAndRefocuses()
    {
        defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
        const MainWindowLayout layout(*defaults);
        // Declared before the manager, whose callback stores the new window here, so it outlives
        // the manager.
        std::unique_ptr<QWindow> made;
        MainWindowManager manager(layout, [&] { made = window(QStringLiteral("Tamro"), {}, QRect(0, 0, 500, 400)); });
        manager.showMainWindow();
        // The opener runs within the call itself; only configuring and showing the window are put
        // off.
        QVERIFY(made);
        QVERIFY(!made->isVisible());
        // Half of the 0.1 s delay, so the window must still be hidden; a longer wait could run
        // past the moment of showing.
        QTest::qWait(50);
        QVERIFY(!made->isVisible());
        QTRY_VERIFY(made->isVisible());
        QCOMPARE(desktop::frameAutosaveName(made.get()), MainWindowLayout::frameAutosaveName);
        // The layout reaches the window with the delayed step and raises 500 × 400 to the minimum.
        QCOMPARE(made->geometry().size(), QSize(980, 600));
    }

    // One report per window, however often the item moves within it; a move
    // reports the old window's departure first; going away reports it once.
    void registrationReportsOncePerWindow()
    {
        QQuickWindow a;
        QQuickWindow b;
        // A parent item is only a visual parent and does not own it, so the test deletes the item
        // itself, while both windows still exist.
        auto *item = new MainWindowRegistration;
        QList<QPair<QString, QWindow *>> reports;
        connect(item, &MainWindowRegistration::windowDidChange, this,
                [&](QQuickWindow *w) { reports.append({QStringLiteral("register"), w}); });
        connect(item, &MainWindowRegistration::windowDidDetach, this,
                [&](QQuickWindow *w) { reports.append({QStringLiteral("unregister"), w}); });
        // As QML makes it: parented first, completed last.
        QQmlParserStatus *status = item;
        status->classBegin();
        item->setParentItem(a.contentItem());
        // The item is already in a window, but nothing may be reported before it is complete.
        QVERIFY(reports.isEmpty());
        status->componentComplete();
        QCOMPARE(reports, (QList<QPair<QString, QWindow *>>{{"register", &a}}));
        auto *inner = new QQuickItem(a.contentItem());
        // Moving into a nested item and back changes the parent twice but the window not at all,
        // so the count stays at 1.
        item->setParentItem(inner);
        item->setParentItem(a.contentItem());
        QCOMPARE(reports.size(), 1);
        item->setParentItem(b.contentItem());
        // Departure from the old window comes before arrival in the new one. In the reverse order,
        // a receiver clearing its pointer on departure could drop the window it had just
        // registered.
        QCOMPARE(reports, (QList<QPair<QString, QWindow *>>{{"register", &a}, {"unregister", &a}, {"register", &b}}));
        // Destroying the item while it sits in the second window has to send the fourth and last
        // report.
        delete item;
        QCOMPARE(reports.size(), 4);
        QCOMPARE(reports.last(), (QPair<QString, QWindow *>{"unregister", &b}));
    }
};

// Written out instead of using a QtTest main macro, because the platform has to be configured
// before the application object is created.
int main(int argc, char *argv[])
{
    // The directory removes itself when destroyed, so it is kept here for as long as the
    // application runs.
    QTemporaryDir screens;
    QFile config(screens.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    // The second screen begins at x = 1920, exactly where the first one ends, so the two meet
    // without a gap.
    config.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96},
        {"name": "right", "x": 1920, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96}]})");
    // Closing flushes the text to disk, where the platform plugin reads it as the application
    // starts.
    config.close();
    // The variable is read while QGuiApplication is being constructed, so setting it later would
    // have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
    QGuiApplication app(argc, argv);
    TestMainWindowFrame test;
    // The result is the number of failed tests, so zero tells the caller that everything passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowframe.moc"
