/*
 * Checks the favorites entry of the item menus against a real favorites manager kept over a
 * temporary folder. The fixture links store, fake environment and scripted client into one menu
 * context, and resolve() gives the store an account scope, without which favorites cannot be
 * edited. Some tests build whole menus through ItemMenuBuilder to see whether and where the entry
 * appears. The others ask FavoritesContextMenu for the single entry, run its action and read the
 * store, since an entry's label is fixed when it is built while its action works on the current
 * pins.
 */
#include "ItemMenuFakes.h"
#include "support/ScriptedMusicClient.h"

#include "FavoritesContextMenu.h"
#include "ItemMenuBuilder.h"
#include "async/ManualClock.h"
#include "services/favorites/FavoritesFolder.h"
#include "services/favorites/FavoritesManager.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// The item menus' environment with a favorites store in memory.
struct Environment : FakeEnvironment
{
    using FakeEnvironment::FakeEnvironment;
    // Borrowed from the fixture, and null until the fixture's constructor sets it.
    FavoritesManager *favorites = nullptr;
    FavoritesManager *favoritesManager() const override { return favorites; }
};

Song song(const QString &videoId)
{
    Song s;
    s.id = videoId;
    s.videoId = videoId;
    s.title = QStringLiteral("Song ") + videoId;
    return s;
}

QStringList keys(const ContextMenuModel &menu)
{
    QStringList out;
    for (const MenuEntry &entry : menu.entries())
        out.append(entry.key);
    return out;
}

// Member order matters: the store is built from the directory and the clock, so they come first
// and are destroyed after it. The context holds pointers to sibling members, so a fixture must
// stay where it was built and not be copied.
struct Fixture
{
    ManualClock clock;
    QTemporaryDir dir;
    FavoritesManager store{std::make_unique<FavoritesFolder>(dir.path()), true, false, clock};
    Environment environment{clock};
    ScriptedMusicClient client{clock};
    MenuContext context;

    Fixture()
    {
        environment.favorites = &store;
        context.environment = &environment;
        context.client = &client;
        context.navigate = [](const NavigationDestination &) {};
    }
    // Separate from the constructor so that a test can also look at a store whose scope is still
    // unresolved.
    void resolve() { store.setActiveAccountScopeID(QStringLiteral("scope"), std::nullopt); }
};

} // namespace

class TestFavoritesMenu : public QObject
{
    Q_OBJECT

private slots:
    // No entry in any kind's menu while the favorites cannot be edited.
    void absentWhileNotEditable_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("resolved");
        QTest::addColumn<bool>("entry");
        // Being signed in and having a resolved scope are both required. This row and the next
        // take away one condition at a time, so neither can stand in for the other.
        QTest::newRow("signed out, initializing, signing in or guest") << false << true << false;
        QTest::newRow("unresolved scope") << true << false << false;
        QTest::newRow("signed in, resolved") << true << true << true;
    }
    void absentWhileNotEditable()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, resolved);
        QFETCH(bool, entry);
        Fixture f;
        f.environment.signedIn = signedIn;
        if (resolved)
            f.resolve();
        Album album;
        album.id = QStringLiteral("MPREb_1");
        Playlist playlist;
        playlist.id = QStringLiteral("PL1");
        Artist artist;
        artist.id = QStringLiteral("UC1");
        PodcastShow show;
        show.id = QStringLiteral("MPSP1");
        // The builders are given a null parent, so the unique_ptrs are the owners. Passing a
        // parent as well would give the menus two owners.
        std::unique_ptr<ContextMenuModel> menus[] = {
            std::unique_ptr<ContextMenuModel>(ItemMenuBuilder::songMenu(song(QStringLiteral("v1")), {}, f.context, nullptr)),
            std::unique_ptr<ContextMenuModel>(ItemMenuBuilder::albumMenu(album, false, f.context, nullptr)),
            std::unique_ptr<ContextMenuModel>(ItemMenuBuilder::playlistMenu(playlist, f.context, nullptr)),
            std::unique_ptr<ContextMenuModel>(ItemMenuBuilder::artistMenu(artist, f.context, nullptr)),
            std::unique_ptr<ContextMenuModel>(ItemMenuBuilder::showMenu(show, f.context, nullptr)),
        };
        for (const auto &menu : menus)
            QCOMPARE(keys(*menu).contains(QStringLiteral("Add to Favorites")), entry);
    }

    // A song's favorites entry leads the signed-in group, ahead of the ratings,
    // with or without a Play entry before it.
    void songMenuLeadsWithFavorites_data()
    {
        QTest::addColumn<bool>("withPlay");
        QTest::newRow("no Play") << false;
        QTest::newRow("after Play") << true;
    }
    void songMenuLeadsWithFavorites()
    {
        QFETCH(bool, withPlay);
        Fixture f;
        f.environment.signedIn = true;
        f.resolve();
        // The Play entry depends on this callback being set in the context; an empty function is
        // enough to make it appear.
        if (withPlay)
            f.context.play = [] {};
        std::unique_ptr<ContextMenuModel> menu(ItemMenuBuilder::songMenu(song(QStringLiteral("v1")), {}, f.context, nullptr));
        QStringList entries;
        // Separators are turned into "-" so that the group borders can be compared along with the
        // entries.
        for (const MenuEntry &entry : menu->entries())
            entries.append(entry.kind == MenuEntryKind::Separator ? QStringLiteral("-") : entry.key);
        const QStringList head = withPlay ? QStringList{"Play", "-"} : QStringList{};
        const QStringList expected = head + QStringList{"Add to Favorites", "Like", "Dislike", "-"};
        // Just the head is compared, four entries without Play and six with it, so later groups
        // can change freely. The count below then makes sure the favorites entry does not turn up
        // again further down.
        QCOMPARE(entries.mid(0, expected.size()), expected);
        QCOMPARE(entries.count(QStringLiteral("Add to Favorites")), 1);
    }

    void addsWithTheClocksTime()
    {
        Fixture f;
        f.resolve();
        // The pin time must come from the injected clock, not the system's. This whole number of
        // milliseconds is far below 2^53, so the double holds it exactly and the comparison after
        // the action can be strict.
        f.clock.setWallMilliseconds(1'700'000'000'000.0);
        std::optional<MenuEntry> entry = FavoritesContextMenu::menuItem(song(QStringLiteral("v1")), &f.environment);
        QVERIFY(entry);
        QCOMPARE(entry->key, QStringLiteral("Add to Favorites"));
        QCOMPARE(entry->symbol, QStringLiteral("heart"));
        entry->action();
        QCOMPARE(f.store.items().size(), 1);
        QCOMPARE(f.store.items().first().contentId(), QStringLiteral("v1"));
        QCOMPARE(f.store.items().first().pinnedAt.toDateTime().toMSecsSinceEpoch(), 1'700'000'000'000);
        // Asked for anew, because an entry already built keeps its old key and symbol.
        std::optional<MenuEntry> again = FavoritesContextMenu::menuItem(song(QStringLiteral("v1")), &f.environment);
        QCOMPARE(again->key, QStringLiteral("Remove from Favorites"));
        QCOMPARE(again->symbol, QStringLiteral("heart.slash"));
    }

    // A menu built before a pin removes the pin it did not show; one built
    // before an unpin does not pin twice.
    void staleMenuRechecks()
    {
        Fixture f;
        f.resolve();
        // Both entries are built while nothing is pinned, so both say "Add to Favorites".
        std::optional<MenuEntry> before = FavoritesContextMenu::menuItem(song(QStringLiteral("v1")), &f.environment);
        std::optional<MenuEntry> other = FavoritesContextMenu::menuItem(song(QStringLiteral("v1")), &f.environment);
        other->action();
        QVERIFY(f.store.isPinned(QStringLiteral("v1")));
        QCOMPARE(before->key, QStringLiteral("Add to Favorites"));
        // The label still says add, but the action looks at the store when it runs. It finds the
        // pin made by the other entry and removes it, so two add entries run in turn cancel out.
        before->action();
        QVERIFY(!f.store.isPinned(QStringLiteral("v1")));
        QVERIFY(f.store.items().isEmpty());
    }

    // Pins match by content id: an album and a playlist with one id share it.
    void albumAndPlaylistShareThePin()
    {
        Fixture f;
        f.resolve();
        Album album;
        album.id = QStringLiteral("SAME");
        Playlist playlist;
        playlist.id = QStringLiteral("SAME");
        // Only the album is pinned; the playlist's entry must still offer removal, as the lookup
        // ignores the item's kind.
        FavoritesContextMenu::menuItem(album, &f.environment)->action();
        QCOMPARE(FavoritesContextMenu::menuItem(playlist, &f.environment)->key, QStringLiteral("Remove from Favorites"));
    }
};

QTEST_GUILESS_MAIN(TestFavoritesMenu)
#include "tst_favoritesmenu.moc"
