// The extension host's tabs and window: who may register, the notices each
// operation sends (in order, with their arguments), the bookkeeping they
// keep, and the answers tabs and the window give.

#include "platform/web/WebExtensions.h"
#include "platform/web/WebViewConfiguration.h"
#include "services/webkit/TamroWebExtensionHost.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

using namespace tamro;

using Role = WebExtensionHostedWebViewRole;

namespace {

// Shortens a tab to one letter so that a notice fits on a line. Null gives "none", which happens
// on a first activation, where there is no previous tab ("activate m from none"). Any role other
// than musicPlayer comes out as "w".
QString letter(const TamroWebExtensionTab *tab)
{
    if (!tab)
        return QStringLiteral("none");
    return tab->role == Role::musicPlayer ? QStringLiteral("m") : QStringLiteral("w");
}

// Every notice the host sends, as one line each.
QStringList *recordNotices(TamroWebExtensionHost &host, QStringList *notices)
{
    // Each lambda copies the pointer and not the list, so a test can clear its list between steps
    // and go on recording into it. The text put together here is compared literally with the
    // tables below; a change of wording has to be made in both places.
    QObject::connect(&host, &TamroWebExtensionHost::windowOpened, [=] { *notices << "openWindow"; });
    QObject::connect(&host, &TamroWebExtensionHost::windowClosed, [=] { *notices << "closeWindow"; });
    QObject::connect(&host, &TamroWebExtensionHost::windowFocused,
                     [=](bool window) { *notices << (window ? "focus window" : "focus none"); });
    QObject::connect(&host, &TamroWebExtensionHost::tabOpened, [=](auto *tab) { *notices << "openTab " + letter(tab); });
    // The flag tells whether the window goes away together with the tab: "closing" for the last
    // tab, "open" when another tab stays behind.
    QObject::connect(&host, &TamroWebExtensionHost::tabClosed, [=](auto *tab, bool closing) {
        *notices << "closeTab " + letter(tab) + (closing ? " closing" : " open");
    });
    QObject::connect(&host, &TamroWebExtensionHost::tabActivated, [=](auto *tab, auto *previous) {
        *notices << "activate " + letter(tab) + " from " + letter(previous);
    });
    QObject::connect(&host, &TamroWebExtensionHost::tabSelected, [=](auto *tab) { *notices << "select " + letter(tab); });
    QObject::connect(&host, &TamroWebExtensionHost::tabDeselected,
                     [=](auto *tab) { *notices << "deselect " + letter(tab); });
    // The properties are printed as one decimal number and compared whole, so a property added to
    // or dropped from a notice shows up as a different number: a start gives 258, a finish 386, a
    // rebinding 450.
    QObject::connect(&host, &TamroWebExtensionHost::tabPropertiesChanged, [=](Role role, unsigned properties) {
        *notices << QStringLiteral("changed %1 %2").arg(role == Role::musicPlayer ? "m" : "w").arg(properties);
    });
    return notices;
}

} // namespace

// Each test makes its own host, so no tab or window state passes from one data row to the next.
// The two controllers are shared by the tests and serve only as identities that the host compares.
class TamroWebExtensionHostTest : public QObject
{
    Q_OBJECT

    WebExtensionController m_controller;
    // Handed to a view that must be refused: the host accepts only its own controller, and this is
    // a different object.
    WebExtensionController m_otherController;

    // The configuration a registrable view needs. It holds the controller's address, so it is
    // usable as long as the test object lives, which covers the hosts made inside the tests.
    WebViewConfiguration attached() const
    {
        WebViewConfiguration configuration;
        configuration.extensionController = &m_controller;
        return configuration;
    }

    // The invariants every operation keeps.
    static void checkInvariants(const TamroWebExtensionHost &host)
    {
        // Window state follows from the tabs: the window counts as open, is listed and has the
        // focus exactly while a tab is registered. A failing comparison returns from this helper
        // alone; the test is marked failed, but its caller runs on.
        QCOMPARE(host.didOpenWindow(), host.hasRegisteredTabs());
        QCOMPARE(host.window().activeTab(), host.activeTab());
        QCOMPARE(host.openWindows().size(), host.hasRegisteredTabs() ? 1 : 0);
        QCOMPARE(host.focusedWindow() != nullptr, host.hasRegisteredTabs());
        // A role without a tab is passed over. For the others the link must hold both ways: the
        // window lists the tab, and the tab points back to that window.
        for (Role role : {Role::musicPlayer, Role::youtubeWatch}) {
            const TamroWebExtensionTab *tab = host.tab(role);
            if (!tab)
                continue;
            QVERIFY(host.window().tabs().contains(tab));
            QCOMPARE(tab->window, &host.window());
        }
    }

private slots:
    void onlyViewsOnTheHostsControllerBecomeTabs_data()
    {
        // The number picks the controller for the view: 0 for none, 1 for the other one, 2 for the
        // host's own.
        QTest::addColumn<int>("controller");
        QTest::addColumn<bool>("registers");
        QTest::newRow("not attached") << 0 << false;
        QTest::newRow("another controller") << 1 << false;
        QTest::newRow("the host's controller") << 2 << true;
    }

    void onlyViewsOnTheHostsControllerBecomeTabs()
    {
        QFETCH(int, controller);
        QFETCH(bool, registers);
        TamroWebExtensionHost host(m_controller);
        QStringList notices;
        recordNotices(host, &notices);
        WebViewConfiguration configuration;
        configuration.extensionController = controller == 0 ? nullptr : controller == 1 ? &m_otherController : &m_controller;
        QObject view;
        // Set up before the call, because QtTest matches messages as they arrive. It also fails
        // the test if the message never comes, so a refusal must be logged with exactly this text,
        // and the accepted row must not expect it.
        if (!registers)
            QTest::ignoreMessage(QtCriticalMsg, "Skipping WebExtension tab registration for musicPlayer: "
                                                "configuration uses a different controller");
        TamroWebExtensionTab *tab = host.registerWebView(&view, configuration, Role::musicPlayer);
        QCOMPARE(tab != nullptr, registers);
        QCOMPARE(host.hasRegisteredTabs(), registers);
        // For a refused view both lookups have to give null, just as the registration did, so one
        // comparison with the returned tab covers both outcomes.
        QCOMPARE(host.tab(&view), tab);
        QCOMPARE(host.tab(Role::musicPlayer), tab);
        QCOMPARE(notices.isEmpty(), !registers);
        // Later notes about a refused view are ignored.
        host.noteNavigationStarted(&view, QUrl("https://music.example/"));
        host.noteBecameActive(&view);
        // Nine for the accepted view: six from opening the window and the tab, then "focus window"
        // and "changed" for the https start of a tab that is already active, then one more "focus
        // window" for becoming active.
        QCOMPARE(notices.size(), registers ? 9 : 0);
    }

    void operationsSendTheirNotices_data()
    {
        // Views A and B, C a second view for a role. "reg m A" registers A
        // as the music player; "start A <url|->", "finish A", "end A",
        // "active A", "unreg m". Only the last operation's notices count.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("notices");
        // "focus window" stands here twice, once when the window opens and once when the new tab
        // is activated.
        const QStringList opened{"openWindow", "focus window", "openTab m", "activate m from none", "select m",
                                 "focus window"};
        // The tab registered last becomes the active one, so after this setup the watch tab is
        // active and the music tab is not. Rows that expect a switch to the music tab start from
        // here.
        const QStringList bothWatchActive{"reg m A", "reg w B"};
        const QStringList activatesMusic{"deselect w", "activate m from w", "select m", "focus window"};
        QTest::newRow("first registration") << QStringList{} << "reg m A" << opened;
        // The tab is open and active already, so nothing opens or is selected again; only the
        // window's focus is announced.
        QTest::newRow("the active tab's view again") << QStringList{"reg m A"} << "reg m A"
                                                     << QStringList{"focus window"};
        QTest::newRow("an inactive tab's view again") << bothWatchActive << "reg m A" << activatesMusic;
        // The role keeps its tab when a new view takes it over. Extensions therefore see changed
        // properties, not a closed tab and a new one.
        QTest::newRow("rebinding a role") << QStringList{"reg m A", "start A https://music.example/"} << "reg m C"
                                          << QStringList{"changed m 450", "focus window"};
        QTest::newRow("a second role") << QStringList{"reg m A"} << "reg w B"
                                       << QStringList{"openTab w", "deselect m", "activate w from m", "select w",
                                                      "focus window"};
        // The closed tab is deselected before it closes, and the remaining one is then activated
        // "from none": by that time the closed tab may no longer be named as the previous one.
        QTest::newRow("unregistering the active tab")
            << bothWatchActive << "unreg w"
            << QStringList{"deselect w", "closeTab w open", "activate m from none", "select m", "focus window"};
        QTest::newRow("unregistering an inactive tab") << bothWatchActive << "unreg m"
                                                       << QStringList{"closeTab m open"};
        // The tab closes before its window, and the loss of focus comes last, when no window is
        // left.
        QTest::newRow("unregistering the last tab")
            << QStringList{"reg m A"} << "unreg m"
            << QStringList{"deselect m", "closeTab m closing", "closeWindow", "focus none"};
        QTest::newRow("unregistering an unknown role") << QStringList{"reg m A"} << "unreg w" << QStringList{};
        QTest::newRow("reopening") << QStringList{"reg m A", "unreg m"} << "reg m A" << opened;
        QTest::newRow("put on screen") << bothWatchActive << "active A" << activatesMusic;
        // Activation comes before the property change, so the tab is already the active one when
        // its new state is announced.
        QTest::newRow("https start activates")
            << bothWatchActive << "start A https://music.example/" << (activatesMusic + QStringList{"changed m 258"});
        // A data or blank page is not taken as a sign that the user turned to this tab. The
        // properties still change, but the watch tab stays active.
        QTest::newRow("data start does not activate") << bothWatchActive << "start A data:text/html,x"
                                                      << QStringList{"changed m 258"};
        QTest::newRow("blank start does not activate") << bothWatchActive << "start A about:blank"
                                                       << QStringList{"changed m 258"};
        // The https address from the first start is kept, so a later start that brings none still
        // activates. Registering B in between makes the watch tab active, without which the switch
        // could not be seen.
        QTest::newRow("start without a URL keeps the earlier one")
            << QStringList{"reg m A", "start A https://music.example/", "reg w B"} << "start A -"
            << (activatesMusic + QStringList{"changed m 258"});
        QTest::newRow("finished") << QStringList{"reg m A", "start A https://music.example/"} << "finish A"
                                  << QStringList{"changed m 386"};
        QTest::newRow("ended") << QStringList{"reg m A", "start A https://music.example/"} << "end A"
                               << QStringList{"changed m 258"};
        QTest::newRow("notes about a stranger") << QStringList{"reg m A"} << "start B https://x.example/"
                                                << QStringList{};
    }

    void operationsSendTheirNotices()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, operation);
        QFETCH(QStringList, notices);
        TamroWebExtensionHost host(m_controller);
        QStringList sent;
        recordNotices(host, &sent);
        QObject a, b, c;
        const QHash<QString, QObject *> views{{"A", &a}, {"B", &b}, {"C", &c}};
        const auto run = [&](const QString &step) {
            const QStringList words = step.split(' ');
            // In steps such as "start A ..." the second word is a view, not a role. The role then
            // comes out as musicPlayer and goes unused.
            const Role role = words.value(1) == "w" ? Role::youtubeWatch : Role::musicPlayer;
            if (words[0] == "reg")
                QVERIFY(host.registerWebView(views[words[2]], attached(), role));
            else if (words[0] == "unreg")
                host.unregister(role);
            else if (words[0] == "active")
                host.noteBecameActive(views[words[1]]);
            else if (words[0] == "start")
                host.noteNavigationStarted(views[words[1]], words[2] == "-" ? std::nullopt
                                                                             : std::optional<QUrl>(QUrl(words[2])));
            else if (words[0] == "finish")
                host.noteNavigationFinished(views[words[1]]);
            else if (words[0] == "end")
                host.noteNavigationEnded(views[words[1]]);
            // Runs after setup steps as well, so an invariant broken on the way is caught at the
            // step that broke it.
            checkInvariants(host);
        };
        for (const QString &step : setup)
            run(step);
        sent.clear();
        run(operation);
        QCOMPARE(sent, notices);
    }

    void rebindingKeepsTheTabAndUnregisteringEndsIt()
    {
        TamroWebExtensionHost host(m_controller);
        QObject first, second, watch;
        TamroWebExtensionTab *tab = host.registerWebView(&first, attached(), Role::musicPlayer);
        host.registerWebView(&watch, attached(), Role::youtubeWatch);
        host.noteNavigationStarted(&first, QUrl("https://music.example/"));

        QCOMPARE(host.registerWebView(&second, attached(), Role::musicPlayer), tab);
        QCOMPARE(tab->webView.data(), &second);
        // The address belonged to a navigation of the first view; the view that replaces it has
        // started none.
        QVERIFY(!tab->pendingNavigationURL);
        QCOMPARE(host.tab(&first), nullptr);
        QCOMPARE(host.tab(&second), tab);
        QCOMPARE(host.activeTab(), tab);
        // The order is that of registration. Rebinding leaves the tab in its place, although it
        // was activated after the watch tab.
        QCOMPARE(host.window().tabs(), (QList<TamroWebExtensionTab *>{tab, host.tab(Role::youtubeWatch)}));

        // The same view taken under the other role leaves its first one.
        TamroWebExtensionTab *moved = host.registerWebView(&second, attached(), Role::youtubeWatch);
        // One view can stand for one role only. Taking `second` into the watch role closes the
        // music tab and also pushes `watch` out, so neither old lookup finds anything.
        QCOMPARE(host.tab(Role::musicPlayer), nullptr);
        QCOMPARE(host.tab(&watch), nullptr);
        QCOMPARE(host.tab(&second), moved);
        QCOMPARE(moved->role, Role::youtubeWatch);

        // A role registered again after it closed gets a new tab, last in
        // the window.
        TamroWebExtensionTab *again = host.registerWebView(&first, attached(), Role::musicPlayer);
        // `moved` slid to index 0 when the music tab closed, and the new music tab is added behind
        // it at index 1.
        QCOMPARE(host.window().tabs(), (QList<TamroWebExtensionTab *>{moved, again}));
        QCOMPARE(again->indexInWindow(), 1);
        QCOMPARE(moved->indexInWindow(), 0);
        QVERIFY(again->isSelected());
        QVERIFY(!moved->isSelected());
        host.unregister(Role::youtubeWatch);
        host.unregister(Role::musicPlayer);
        QVERIFY(host.window().tabs().isEmpty());
        QVERIFY(!host.didOpenWindow());
        QVERIFY(host.openWindows().isEmpty());
        QCOMPARE(host.focusedWindow(), nullptr);
    }

    void tabsAnswerFromTheirView()
    {
        TamroWebExtensionHost host(m_controller);
        // On the heap, so that it can be deleted halfway while its tab is still registered.
        auto *view = new QQuickItem;
        view->setSize(QSizeF(320, 180));
        // QQuickItem declares none of these three properties, so they are created as dynamic ones.
        // The tab finds them by name, which is why a plain item can play the web view here.
        view->setProperty("title", QStringLiteral("Song – YouTube Music"));
        view->setProperty("url", QUrl("https://music.example/watch?v=1"));
        view->setProperty("loading", false);
        TamroWebExtensionTab *tab = host.registerWebView(view, attached(), Role::musicPlayer);
        QCOMPARE(tab->extensionWindow(), &host.window());
        QCOMPARE(tab->extensionWebView(), view);
        QCOMPARE(tab->title(), QStringLiteral("Song – YouTube Music"));
        QCOMPARE(tab->url(), std::optional<QUrl>(QUrl("https://music.example/watch?v=1")));
        QCOMPARE(tab->size(), QSizeF(320, 180));
        QVERIFY(tab->isLoadingComplete());
        QVERIFY(tab->isSelected());

        // Pending until the finish note, whatever the view says.
        host.noteNavigationStarted(view, QUrl("https://music.example/next"));
        QCOMPARE(tab->pendingURL(), std::optional<QUrl>(QUrl("https://music.example/next")));
        QVERIFY(!tab->isLoadingComplete());
        // A start without an address must not count as the end of loading: the view says it is not
        // loading, yet the page stays incomplete until the finish note.
        host.noteNavigationStarted(view, std::nullopt);
        QVERIFY(!tab->isLoadingComplete());
        host.noteNavigationFinished(view);
        QVERIFY(tab->isLoadingComplete());
        // Both sources have to agree. With no navigation pending, the view's own loading flag is
        // enough to make the page incomplete.
        view->setProperty("loading", true);
        QVERIFY(!tab->isLoadingComplete());

        // A view gone without unregistering: the role's fallbacks, no lookup.
        delete view;
        // The tab outlives its view and keeps its index. What it would have read from the view now
        // falls back: a title fixed by the role, no address, an empty size, and never complete.
        QCOMPARE(tab->extensionWebView(), nullptr);
        QCOMPARE(tab->title(), QStringLiteral("YouTube Music Playback"));
        QCOMPARE(tab->url(), std::nullopt);
        QCOMPARE(tab->size(), QSizeF(0, 0));
        QVERIFY(!tab->isLoadingComplete());
        QCOMPARE(tab->indexInWindow(), 0);
        QCOMPARE(host.window().representativeWindow(), nullptr);
        // Registering the role again rebinds the same tab.
        QObject watch;
        // A plain QObject has no title property, so the role's fixed title answers even though the
        // view is alive.
        QCOMPARE(host.registerWebView(&watch, attached(), Role::youtubeWatch)->title(),
                 QStringLiteral("YouTube Video Playback"));
        QQuickItem replacement;
        QCOMPARE(host.registerWebView(&replacement, attached(), Role::musicPlayer), tab);
    }

    void theWindowAnswersFromItsFirstShownTab_data()
    {
        QTest::addColumn<int>("states");
        QTest::addColumn<int>("expected");
        using S = TamroWebExtensionWindow::WindowState;
        // The states are flags that may be set together, so there is an order of precedence: full
        // screen, then minimized, then maximized. Minimized with maximized is 1 | 2 = 3 and reads
        // as minimized.
        QTest::newRow("normal") << int(Qt::WindowNoState) << int(S::normal);
        QTest::newRow("full screen wins") << int(Qt::WindowFullScreen | Qt::WindowMinimized) << int(S::fullscreen);
        QTest::newRow("minimized before maximized") << int(Qt::WindowMinimized | Qt::WindowMaximized)
                                                    << int(S::minimized);
        QTest::newRow("maximized") << int(Qt::WindowMaximized) << int(S::maximized);
    }

    void theWindowAnswersFromItsFirstShownTab()
    {
        QFETCH(int, states);
        QFETCH(int, expected);
        TamroWebExtensionHost host(m_controller);
        const TamroWebExtensionWindow &window = host.window();
        // Without a tab there is no real window to ask: the state is normal, the frame is null and
        // the primary screen's geometry is used. The screen pointer is checked before the next
        // line reads through it.
        QCOMPARE(window.windowState(), TamroWebExtensionWindow::WindowState::normal);
        QVERIFY(window.frame().isNull());
        QVERIFY(QGuiApplication::primaryScreen());
        QCOMPARE(window.screenFrame(), QGuiApplication::primaryScreen()->geometry());
        QCOMPARE(window.windowType(), TamroWebExtensionWindow::WindowType::normal);
        QVERIFY(!window.isPrivate());

        // The first tab is in no window: the second one's window answers.
        QQuickItem hidden;
        QQuickWindow shown;
        shown.setGeometry(40, 50, 640, 360);
        shown.setWindowStates(Qt::WindowStates(states));
        QQuickItem inWindow;
        // Only the visual parent is set, which makes the item part of the window without passing
        // ownership. Both objects live on the stack, and the item, declared later, is destroyed
        // first.
        inWindow.setParentItem(shown.contentItem());
        host.registerWebView(&hidden, attached(), Role::musicPlayer);
        host.registerWebView(&inWindow, attached(), Role::youtubeWatch);
        QCOMPARE(window.representativeWindow(), &shown);
        QCOMPARE(int(window.windowState()), expected);
        QCOMPARE(window.frame(), shown.frameGeometry());
        QCOMPARE(window.screenFrame(), shown.screen()->geometry());
        bool completed = false;
        // The callback has to run before focus() returns, since the flag is checked right after
        // the call with no event loop turn between.
        window.focus([&] { completed = true; });
        QVERIFY(completed);
        QCOMPARE(window.tabs().size(), 2);
        QCOMPARE(window.activeTab(), host.tab(Role::youtubeWatch));
    }
};

// Creates an application object with GUI support, which the windows and screens used above need.
QTEST_MAIN(TamroWebExtensionHostTest)
#include "tst_tamrowebextensionhost.moc"
