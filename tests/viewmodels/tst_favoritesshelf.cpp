/*
 * Exercises the favorites shelf on top of a real favorites manager, with recorded play actions and
 * a navigation path of its own. The fixture fills a resolved scope with four songs; tests then
 * drag, move or tap by row and read the outcome from the store's order, the recorded plays or the
 * path's depth. Rows are positions in the store's current order, so they have to be looked up
 * again after a change.
 */
#include "ItemMenuFakes.h"

#include "NavigationPath.h"
#include "async/ManualClock.h"
#include "feed/FeedPorts.h"
#include "library/FavoritesShelfModel.h"
#include "menus/ContextMenuModel.h"
#include "services/favorites/FavoritesFolder.h"
#include "services/favorites/FavoritesManager.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Plays of single songs are the one thing recorded. The other actions do nothing, and the prefetch
// task simply completes.
struct RecordingActions : FeedActionsPort
{
    QStringList played;
    void playSongWithRadio(const Song &song) override { played.append(song.videoId); }
    void playPlaylist(const Playlist &) override {}
    void toggleLike(const Song &, bool) override {}
    Task<void> prefetchImages(QList<QUrl>, QSizeF, int) override { co_return; }
};

FavoriteItem songItem(const QString &videoId)
{
    Song song;
    song.id = videoId;
    song.videoId = videoId;
    song.title = videoId;
    return FavoriteItem::make(FavoriteItem::ItemType::song(song));
}

QStringList order(const FavoritesManager &store)
{
    QStringList out;
    for (const FavoriteItem &item : store.items())
        out.append(item.contentId());
    return out;
}

// A null pointer or an object of another type gives an empty list, so a check that an entry is
// absent also passes when there is no menu at all.
QStringList keys(const QObject *menu)
{
    QStringList out;
    if (const auto *model = qobject_cast<const ContextMenuModel *>(menu)) {
        for (const MenuEntry &entry : model->entries())
            out.append(entry.key);
    }
    return out;
}

// A resolved scope holding A B C D, a shelf over it on its own stack.
struct Fixture
{
    ManualClock clock;
    QTemporaryDir dir;
    FavoritesManager store{std::make_unique<FavoritesFolder>(dir.path()), true, false, clock};
    RecordingActions actions;
    FakeEnvironment menus{clock};
    DestinationResolver resolver{DestinationResolver::Context{}};
    NavigationPath path{resolver};
    FavoritesShelfModel shelf{FavoritesShelfServices{&store, &actions, &menus, nullptr}};

    Fixture()
    {
        // The scope has to be resolved before songs are added, since favorites cannot be edited
        // without one.
        store.setActiveAccountScopeID(QStringLiteral("scope"), std::nullopt);
        // A new favorite goes to the front, so adding D, C, B, A leaves the order A B C D.
        for (const QString &id : {QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")})
            store.add(songItem(id));
        shelf.setNavigationPath(&path);
    }
    int row(const QString &id) const { return int(order(store).indexOf(id)); }
};

} // namespace

class TestFavoritesShelf : public QObject
{
    Q_OBJECT

private slots:
    void drops_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("after");
        // The dragged item ends up at the index the target had. A goes from 0 to C's index 2,
        // giving B C A D; in the next row D goes from 3 to B's index 1, giving A D B C.
        QTest::newRow("A on C") << "A" << "C" << true << QStringList{"B", "C", "A", "D"};
        QTest::newRow("D on B") << "D" << "B" << true << QStringList{"A", "D", "B", "C"};
        QTest::newRow("on itself") << "B" << "B" << false << QStringList{"A", "B", "C", "D"};
    }
    void drops()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(bool, moved);
        QFETCH(QStringList, after);
        Fixture f;
        QCOMPARE(order(f.store), (QStringList{"A", "B", "C", "D"}));
        const QString payload = f.shelf.dragPayload(f.row(dragged));
        f.shelf.dragStarted(f.row(dragged));
        QVERIFY(f.shelf.isDragging());
        // The row that drops B on itself returns false and keeps the order, yet the drag must end
        // in that case too.
        QCOMPARE(f.shelf.drop(payload, f.row(target)), moved);
        QVERIFY(!f.shelf.isDragging());
        QCOMPARE(order(f.store), after);
    }

    // What is not a favorite, or comes while the scope is unresolved,
    // changes nothing; the move entries are off then too.
    void dropsAndMovesOffWhileNotEditable()
    {
        Fixture f;
        QVERIFY(!f.shelf.drop(QStringLiteral("{\"not\":\"a favorite\"}"), 2));
        QVERIFY(!f.shelf.drop(QStringLiteral("text/plain from elsewhere"), 2));
        QVERIFY(keys(f.shelf.itemMenu(0)).contains(QStringLiteral("Move to Top")));
        // Taken while the scope is still resolved, so the payload is a valid one and the later
        // refusal comes from the lost scope, not from its content.
        const QString payload = f.shelf.dragPayload(0);
        f.store.setActiveAccountScopeID(std::nullopt, std::nullopt);
        QVERIFY(!f.shelf.canEdit());
        QVERIFY(!f.shelf.drop(payload, 2));
        QVERIFY(!keys(f.shelf.itemMenu(0)).contains(QStringLiteral("Move to Top")));
    }

    void moveEntries()
    {
        Fixture f;
        auto *menu = qobject_cast<ContextMenuModel *>(f.shelf.itemMenu(f.row(QStringLiteral("C"))));
        QVERIFY(menu);
        const QStringList labels = keys(menu);
        QCOMPARE(labels.mid(labels.size() - 2), (QStringList{"Move to Top", "Move to End"}));
        // keys() returns one string per entry, so a position in the labels is also the index that
        // trigger() expects.
        menu->trigger(int(labels.indexOf(QStringLiteral("Move to Top"))));
        QCOMPARE(order(f.store), (QStringList{"C", "A", "B", "D"}));
    }

    void taps()
    {
        Fixture f;
        f.shelf.tap(f.row(QStringLiteral("B")));
        // A song plays straight away and leaves the navigation path untouched.
        QCOMPARE(f.actions.played, QStringList{"B"});
        QCOMPARE(f.path.depth(), 0);

        Album album;
        album.id = QStringLiteral("MPREb_1");
        album.title = QStringLiteral("Album");
        Artist artist;
        artist.name = QStringLiteral("Someone");
        album.artists = QList<Artist>{artist};
        album.libraryTargetId = QStringLiteral("PLtarget");
        f.store.add(FavoriteItem::make(FavoriteItem::ItemType::album(album)));
        // The album was added last, so it is in row 0.
        f.shelf.tap(0);
        QCOMPARE(f.path.depth(), 1);
        // Albums are opened as a Playlist destination; get_if gives null if the path holds another
        // kind.
        const auto *opened = std::get_if<Playlist>(&f.path.values().first());
        QVERIFY(opened);
        QCOMPARE(opened->id, QStringLiteral("MPREb_1"));
        QVERIFY(opened->author);
        QCOMPARE(opened->author->name, QStringLiteral("Someone"));
        // The artist was given no id, so the author's id is derived from the name and the
        // "album-artist" tag.
        QCOMPARE(opened->author->id, Artist::inlineId(QStringLiteral("Someone"), QStringLiteral("album-artist")));
        // The album's library target must not be carried over to the opened playlist.
        QVERIFY(!opened->libraryTargetId);
        // Still the one play from tapping B: opening an album starts nothing.
        QCOMPARE(f.actions.played.size(), 1);
    }

    void gradients()
    {
        QCOMPARE(FavoritesShelfModel::gradientForTitle(QStringLiteral("Same")),
                 FavoritesShelfModel::gradientForTitle(QStringLiteral("Same")));
        // Multiples of 7919 give 2000 different digit strings as titles, the largest being
        // 15830081, which fits in an int. Both hues must stay in the half-open range from 0 up to
        // but not including 1.
        for (int i = 0; i < 2000; ++i) {
            const auto [hue1, hue2] = FavoritesShelfModel::huesForTitle(QString::number(i * 7919));
            QVERIFY(hue1 >= 0 && hue1 < 1);
            QVERIFY(hue2 >= 0 && hue2 < 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestFavoritesShelf)
#include "tst_favoritesshelf.moc"
