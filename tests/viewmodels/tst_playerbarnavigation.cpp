/*
 * Exercises which album ids a playlist page stands for, how choosing a sidebar section again
 * empties its navigation stack, and how a pushed page receives the action that pushes further
 * pages. The album tests call static functions on plain values. The stack tests build a real
 * window controller over fake services, select a section and push pages onto its path, then check
 * depth after a reselect counter moves or a page's own action runs. Each of those tests makes its
 * own window, so counters and stacks never carry over between them.
 */
#include "MainWindowFakes.h"

#include "async/ManualClock.h"
#include "playerbar/PlayerBarNavigation.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;

namespace {

// Members are destroyed in reverse order, so the controller, declared last, goes first, while the
// clock, settings and services it was given still exist. The directory must come before the
// settings, whose file path is taken from it.
struct Window
{
    QTemporaryDir dir;
    QSettings defaults{dir.filePath(QStringLiteral("d.ini")), QSettings::IniFormat};
    ManualClock clock;
    fakes::World world;
    std::unique_ptr<MainWindowController> window;

    Window()
    {
        MainWindowController::Options o{&clock, &defaults, WhatsNew::Version::parse(QStringLiteral("1.0")), false};
        window = std::make_unique<MainWindowController>(world.services(), o);
        // The signed-in state is set only after the controller has been constructed.
        world.auth.status = {AuthState::loggedIn, QStringLiteral("t")};
    }
};

Playlist playlist(const QString &id, std::optional<QString> libraryTarget = std::nullopt)
{
    Playlist p;
    p.id = id;
    p.libraryTargetId = std::move(libraryTarget);
    return p;
}

// The album is set even when albumId is empty, so a test can tell an empty album id from a track
// with no album.
Song trackOn(const QString &albumId)
{
    Song song;
    song.videoId = QStringLiteral("v") + albumId;
    Album album;
    album.id = albumId;
    song.album = album;
    return song;
}

Artist artist(const QString &id)
{
    Artist a;
    a.id = id;
    return a;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, or once if there
// is none.
class TestPlayerBarNavigation : public QObject
{
    Q_OBJECT

private slots:
    void albumIDs_data()
    {
        QTest::addColumn<Playlist>("playlist");
        QTest::addColumn<bool>("hasDetail");
        QTest::addColumn<std::optional<QString>>("detailTarget");
        QTest::addColumn<QStringList>("trackAlbums");
        QTest::addColumn<QStringList>("expected");
        // The playlist's own id decides: PL1 is no album id, so both OLAK_ targets and the track's
        // MPREb_1 are dropped too and the set is empty.
        QTest::newRow("ordinary playlist ignores its tracks")
            << playlist(QStringLiteral("PL1"), QStringLiteral("OLAK_x")) << true
            << std::optional<QString>(QStringLiteral("OLAK_y")) << QStringList{"MPREb_1"} << QStringList{};
        QTest::newRow("album with the detail's target and its own tracks")
            << playlist(QStringLiteral("MPREb_1")) << true << std::optional<QString>(QStringLiteral("OLAK_1"))
            << QStringList{"MPREb_1", "MPREb_1"} << QStringList{"MPREb_1", "OLAK_1"};
        // Of the four track ids only MPREb_9 survives; OLAK_2 comes from the playlist itself.
        QTest::newRow("track ids with a dash or another prefix are left out")
            << playlist(QStringLiteral("OLAK_2")) << true << std::optional<QString>()
            << QStringList{"MPRE-b", "", "PL9", "MPREb_9"} << QStringList{"OLAK_2", "MPREb_9"};
        QTest::newRow("without a detail: the playlist's own ids")
            << playlist(QStringLiteral("MPREb_3"), QStringLiteral("OLAK_3")) << false << std::optional<QString>()
            << QStringList{} << QStringList{"MPREb_3", "OLAK_3"};
    }

    void albumIDs()
    {
        // From here on the local variable hides the helper function of the same name.
        QFETCH(Playlist, playlist);
        QFETCH(bool, hasDetail);
        QFETCH(std::optional<QString>, detailTarget);
        QFETCH(QStringList, trackAlbums);
        QFETCH(QStringList, expected);
        PlaylistDetail detail;
        detail.libraryTargetId = detailTarget;
        for (const QString &album : trackAlbums)
            detail.tracks.append(trackOn(album));
        const QSet<QString> ids = PlayerBarCurrentRoute::albumIDs(playlist, hasDetail ? &detail : nullptr);
        // Comparing as sets ignores order and repeats: two tracks on MPREb_1 give one entry.
        QCOMPARE(ids, QSet<QString>(expected.cbegin(), expected.cend()));
    }

    // Either the playlist's id or its library target may match, and an empty set matches nothing.
    // Without a target, MPREb_1 does not match OLAK_1 despite the shared number.
    void isAlbum()
    {
        const Playlist album = playlist(QStringLiteral("MPREb_1"), QStringLiteral("OLAK_1"));
        QVERIFY(!PlayerBarCurrentRoute::isAlbum(album, {}));
        QVERIFY(PlayerBarCurrentRoute::isAlbum(album, {QStringLiteral("OLAK_1")}));
        QVERIFY(PlayerBarCurrentRoute::isAlbum(album, {QStringLiteral("MPREb_1")}));
        QVERIFY(!PlayerBarCurrentRoute::isAlbum(playlist(QStringLiteral("MPREb_1")), {QStringLiteral("OLAK_1")}));
    }

    // Each section's stack returns to its root when its row is chosen again.
    void reselect_data()
    {
        QTest::addColumn<NavigationItem>("item");
        QTest::addColumn<int>("pushes");
        QTest::addColumn<int>("depthAfter");
        QTest::newRow("home pops a pushed page") << NavigationItem::home << 2 << 0;
        QTest::newRow("explore at its root stays") << NavigationItem::explore << 0 << 0;
        QTest::newRow("liked music through the same watcher") << NavigationItem::likedMusic << 1 << 0;
    }

    void reselect()
    {
        QFETCH(NavigationItem, item);
        QFETCH(int, pushes);
        QFETCH(int, depthAfter);
        Window w;
        // This first click only selects the section; the counter is still 0 when checked below.
        w.window->clickSection(item);
        NavigationPath *path = w.window->detailPath();
        QVERIFY(path);
        QVERIFY(w.window->detailKeepsStack());
        for (int i = 0; i < pushes; ++i)
            w.window->pushDestination(artist(QStringLiteral("UC%1").arg(i)));
        QCOMPARE(path->depth(), pushes);
        int changes = 0;
        connect(path, &NavigationPath::changed, this, [&] { ++changes; });
        // The item had no counter entry yet: its first reselection pops.
        QCOMPARE(w.window->reselectGeneration(item), 0);
        w.window->clickSection(item);
        QCOMPARE(path->depth(), depthAfter);
        // Popping two pages signals once, not once per page, and a stack already at its root
        // signals nothing.
        QCOMPARE(changes, pushes > 0 ? 1 : 0);
        // Another section's counter leaves this stack alone.
        w.window->pushDestination(artist(QStringLiteral("UCx")));
        // The ternary picks a section that differs from the row's item, so the page just pushed
        // must stay.
        w.window->reselectNavigationItem(item == NavigationItem::home ? NavigationItem::explore : NavigationItem::home);
        QCOMPARE(path->depth(), 1);
    }

    void watcherTakesTheCurrentCounterAsItsBaseline()
    {
        Window w;
        w.window->reselectNavigationItem(NavigationItem::charts);
        w.window->reselectNavigationItem(NavigationItem::charts);
        NavigationPath path(w.window->destinations());
        path.push(artist(QStringLiteral("UC1")));
        // Two reselections came before the watcher, so it must start from that count instead of
        // zero; otherwise the hand-emitted signal below would look like news and pop the page.
        // Only the third reselection does. The path is declared first so that it outlives the
        // watcher pointing to it.
        SidebarReselectWatcher watcher(w.window.get(), NavigationItem::charts, &path);
        // Construction is no change; a signal without a new value is none either.
        QCOMPARE(path.depth(), 1);
        emit w.window->reselectGenerationChanged(NavigationItem::charts);
        QCOMPARE(path.depth(), 1);
        w.window->reselectNavigationItem(NavigationItem::charts);
        QCOMPARE(path.depth(), 0);
    }

    // A page pushed onto a stack gets the action that pushes onto that stack.
    void pushedPageGetsItsStacksAction()
    {
        Window w;
        w.window->clickSection(NavigationItem::home);
        NavigationPath *home = w.window->sectionNavigationPath(NavigationItem::home);
        QCOMPARE(w.window->detailPath(), home);
        w.window->pushDestination(artist(QStringLiteral("UC1")));
        QCOMPARE(home->depth(), 1);
        auto *entry = qobject_cast<PageEntry *>(home->entries().constLast());
        auto *page = dynamic_cast<fakes::DestinationPage *>(entry->viewModel());
        QVERIFY(page);
        QVERIFY(page->navigation.openArtist && page->navigation.openAlbum);
        // Calling the page's action takes home from depth 1 to 2, while explore stays at 0.
        page->navigation.openAlbum(playlist(QStringLiteral("MPREb_1")));
        QCOMPARE(home->depth(), 2);
        QVERIFY(std::holds_alternative<Playlist>(home->values().constLast()));
        QCOMPARE(w.window->sectionNavigationPath(NavigationItem::explore)->depth(), 0);
        // Outside a stack the action is empty.
        PageEntry *loose = w.window->destinations().makePage(artist(QStringLiteral("UC2")), nullptr);
        auto *loosePage = dynamic_cast<fakes::DestinationPage *>(loose->viewModel());
        QVERIFY(loosePage->navigation.isEmpty());
        delete loose;
        // An action outliving its stack does nothing.
        PlayerBarNavigationAction stale;
        {
            NavigationPath gone(w.window->destinations());
            stale = PlayerBarNavigationAction::appending(&gone);
        }
        // The path was destroyed at the end of the inner scope. There is nothing left to compare,
        // so the test passes if this call returns without crashing.
        stale.openArtist(artist(QStringLiteral("UC3")));
    }
};

// The guiless main creates a QCoreApplication, so nothing here may need widgets or a display. The
// .moc include after it is required because a Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestPlayerBarNavigation)
#include "tst_playerbarnavigation.moc"
// The fake's meta-object code here, where its inline bodies are compiled anyway.
#include "moc_MainWindowFakes.cpp"
