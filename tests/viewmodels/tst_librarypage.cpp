/*
 * Drives the library page view model against a fake client and checks what a user would see:
 * filtered cards, subtitles, menus, grid sizes, offline and error states. Small builders make
 * playlists, albums, artists and shows, which go into a LibraryContent that the Fixture hands to
 * the client. Loading the page carries that content into page.items(), and the tests read it back
 * as id strings, so order is checked along with membership. Time and connectivity move only when a
 * test moves them, so a test has to load and settle before it looks at the items.
 */
#include "../services/library/FakeLibraryClient.h"

#include "ItemMenuFakes.h"
#include "NavigationPath.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "feed/FeedPorts.h"
#include "library/LibraryPageViewModel.h"
#include "menus/ContextMenuModel.h"
#include "platform/NetworkMonitor.h"
#include "platform/symbols/IconMap.h"
#include "services/library/LibraryViewModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using LibraryContentParser::LibraryContent;

namespace {

// Leaving out count keeps trackCount absent, which is not the same as 0: a playlist card then has
// no subtitle instead of "0 songs".
Playlist playlist(const QString &id, std::optional<qint64> count = {}, bool canDelete = false)
{
    Playlist p;
    p.id = id;
    p.title = QStringLiteral("Playlist ") + id;
    p.trackCount = count;
    p.canDelete = canDelete;
    return p;
}

// The artists get a name but no id, and with an empty list the artists field is not assigned. The
// click test depends on both cases when it checks the author of the pushed playlist.
Album album(const QString &id, const QStringList &artists = {}, std::optional<QString> year = {})
{
    Album a;
    a.id = id;
    a.title = QStringLiteral("Album ") + id;
    if (!artists.isEmpty()) {
        QList<Artist> list;
        for (const QString &name : artists) {
            Artist artist;
            artist.name = name;
            list.append(artist);
        }
        a.artists = list;
    }
    a.year = year;
    return a;
}

Artist artist(const QString &id)
{
    Artist a;
    a.id = id;
    a.name = QStringLiteral("Artist ") + id;
    return a;
}

PodcastShow show(const QString &id, std::optional<QString> author = {})
{
    PodcastShow s;
    s.id = id;
    s.title = QStringLiteral("Show ") + id;
    s.author = author;
    return s;
}

// The two conditions overlap on "full", which therefore gets uploads and everything else. "uploads
// only" meets just the first and "no uploads" just the second. A name that meets neither, such as
// "empty", yields content with nothing in it.
LibraryContent libraryNamed(const QString &name)
{
    LibraryContent content;
    if (name == u"full" || name == u"uploads only")
        content.uploadedSongsPlaylist = playlist(QStringLiteral("UP"), 3);
    if (name == u"full" || name == u"no uploads") {
        content.playlists = {playlist(QStringLiteral("PL1"), 4), playlist(QStringLiteral("PL2"))};
        content.albums = {album(QStringLiteral("MPREb_1"))};
        content.artists = {artist(QStringLiteral("UC1"))};
        content.podcastShows = {show(QStringLiteral("MPSP1"))};
    }
    return content;
}

// Item ids carry a prefix for their kind, as in "playlist-PL1" or "uploads-UP", so expected lists
// must spell it out. Model order is kept.
QStringList ids(const LibraryItemsModel &model)
{
    QStringList out;
    for (const LibraryItem &item : model.items())
        out.append(item.id());
    return out;
}

// Keys come back in menu order, which lets a test ask for the bottom entry with last().
QStringList labels(const ContextMenuModel &menu)
{
    QStringList out;
    for (const MenuEntry &entry : menu.entries())
        out.append(entry.key);
    return out;
}

// A page over a fake library client and a path of its own, loaded with `content`.
struct Fixture
{
    // Declaration order matters here. The clock comes before the client and the environment that
    // refer to it, the resolver before the path, and the page last because it is given pointers to
    // the others. Members are destroyed in reverse, so the page goes first while its services
    // still exist.
    ManualClock clock;
    FakeLibraryClient client{clock};
    NetworkMonitor network{NetworkMonitor::Backend::none};
    FakeEnvironment menus{clock};
    DestinationResolver resolver{DestinationResolver::Context{}};
    NavigationPath path{resolver};
    LibraryPageViewModel page{LibraryPageServices{&client, nullptr, &network, &menus}};

    // Content and autoFinish are set before a test can start a load. With autoFinish on, requests
    // complete without the test answering them; the failure test switches it off to hold a request
    // open.
    explicit Fixture(const LibraryContent &content = {})
    {
        page.setNavigationPath(&path);
        client.library = content;
        client.autoFinish = true;
    }
    // Advancing by zero lets work that is due now run without any time passing, so a test can step
    // through asynchronous code and still stay at the same instant.
    void settle() { clock.advance(std::chrono::milliseconds(0)); }
    void load()
    {
        auto loading = spawn(page.load());
        settle();
        // By default a failed QVERIFY returns only from the function it stands in. Here that ends
        // load(), the failure is recorded, and the calling test goes on to its own checks.
        QVERIFY(loading.isFinished());
    }
    // The row is looked up in the currently filtered items, so it holds only until the filter or
    // content changes. An id that is not shown gives -1.
    int row(const QString &id) const { return int(ids(*page.items()).indexOf(id)); }
};

} // namespace

class TestLibraryPage : public QObject
{
    Q_OBJECT

private slots:
    // Filters travel as int because the test sets them through setSelectedFilterValue. An empty
    // emptyTitle means the row expects items, and the title is then not compared.
    void filterItems_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("emptyTitle");

        // Uploads lead the unfiltered list although their filter comes after Playlists and Albums
        // in allCases(). The other kinds follow as playlists, albums, artists and podcasts.
        const QStringList full{"uploads-UP", "playlist-PL1", "playlist-PL2", "album-MPREb_1", "artist-UC1",
                               "podcast-MPSP1"};
        QTest::newRow("all: uploads first") << "full" << int(LibraryFilter::All) << full << "";
        QTest::newRow("playlists") << "full" << int(LibraryFilter::Playlists)
                                   << QStringList{"playlist-PL1", "playlist-PL2"} << "";
        QTest::newRow("albums") << "full" << int(LibraryFilter::Albums) << QStringList{"album-MPREb_1"} << "";
        QTest::newRow("uploads") << "full" << int(LibraryFilter::Uploads) << QStringList{"uploads-UP"} << "";
        QTest::newRow("artists") << "full" << int(LibraryFilter::Artists) << QStringList{"artist-UC1"} << "";
        QTest::newRow("podcasts") << "full" << int(LibraryFilter::Podcasts) << QStringList{"podcast-MPSP1"} << "";
        QTest::newRow("uploads only, all") << "uploads only" << int(LibraryFilter::All)
                                           << QStringList{"uploads-UP"} << "";
        QTest::newRow("uploads only, playlists") << "uploads only" << int(LibraryFilter::Playlists) << QStringList{}
                                                 << "No playlists yet";
        QTest::newRow("no uploads") << "no uploads" << int(LibraryFilter::Uploads) << QStringList{}
                                    << "No uploaded songs yet";
        QTest::newRow("all empty") << "empty" << int(LibraryFilter::All) << QStringList{} << "Your library is empty";
    }
    void filterItems()
    {
        QFETCH(QString, library);
        QFETCH(int, filter);
        QFETCH(QStringList, expected);
        QFETCH(QString, emptyTitle);

        Fixture f(libraryNamed(library));
        f.load();
        // The spy is attached after the load so that resets caused by filling the model are not
        // counted.
        QSignalSpy resets(f.page.items(), &QAbstractItemModel::modelReset);
        // A fresh page already has All selected, so choosing it must leave the count at 0. Any
        // other filter must give exactly 1, also when the result is empty, as with "uploads only"
        // under Playlists.
        f.page.setSelectedFilterValue(filter);
        QCOMPARE(ids(*f.page.items()), expected);
        QCOMPARE(f.page.items()->count(), expected.size());
        if (!emptyTitle.isEmpty())
            QCOMPARE(f.page.emptyTitle(), emptyTitle);
        // One model update per filter change, none for the same filter again.
        QCOMPARE(resets.count(), filter == LibraryFilter::All ? 0 : 1);
        f.page.setSelectedFilterValue(filter);
        QCOMPARE(resets.count(), filter == LibraryFilter::All ? 0 : 1);
    }

    // Raw values match exactly, including case: "Playlists" is found while "playlists" and a null
    // string give no value. The joined list fixes both the spelling and the order of allCases().
    void filterKeys()
    {
        QCOMPARE(LibraryFilter::fromRawValue(QStringLiteral("Playlists")), std::optional(LibraryFilter::Playlists));
        QVERIFY(!LibraryFilter::fromRawValue(QStringLiteral("playlists")));
        QVERIFY(!LibraryFilter::fromRawValue(QString()));
        QStringList raw;
        for (LibraryFilter::Value filter : LibraryFilter::allCases())
            raw.append(LibraryFilter::rawValue(filter));
        QCOMPARE(raw, (QStringList{"All", "Playlists", "Albums", "Uploads", "Artists", "Podcasts"}));
        QCOMPARE(LibraryFilter::emptySymbol(LibraryFilter::Uploads), QStringLiteral("tray.and.arrow.up.fill"));
        // Every empty state draws a glyph, not a blank.
        for (LibraryFilter::Value filter : LibraryFilter::allCases())
            QVERIFY2(IconMap::codePoint(LibraryFilter::emptySymbol(filter)) != 0,
                     qPrintable(LibraryFilter::emptySymbol(filter)));
    }

    // A playlist and the uploads with one id are two items.
    void sameIdDistinctItems()
    {
        // Both entries use the id "X", so only the kind prefix can tell them apart. Without it, a
        // lookup by id could land on the wrong card.
        LibraryContent content;
        content.playlists = {playlist(QStringLiteral("X"))};
        content.uploadedSongsPlaylist = playlist(QStringLiteral("X"));
        Fixture f(content);
        f.load();
        QCOMPARE(ids(*f.page.items()), (QStringList{"uploads-X", "playlist-X"}));
    }

    // An empty year string stands for an absent year. The line and the subtitle differ only when
    // there is neither artist nor year: the line is then empty and the subtitle falls back to
    // "Album".
    void albumLine_data()
    {
        QTest::addColumn<QStringList>("artists");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("artists and year") << QStringList{"A"} << "2020" << "A \u2022 2020" << "A \u2022 2020";
        QTest::newRow("year only") << QStringList{} << "2020" << "2020" << "2020";
        QTest::newRow("neither") << QStringList{} << "" << "" << "Album";
    }
    void albumLine()
    {
        QFETCH(QStringList, artists);
        QFETCH(QString, year);
        QFETCH(QString, line);
        QFETCH(QString, subtitle);
        const Album a = album(QStringLiteral("MPREb_1"), artists, year.isEmpty() ? std::nullopt : std::optional(year));
        QCOMPARE(LibraryCards::albumLine(a), line);
        QCOMPARE(LibraryItem::album(a).subtitle(), std::optional(subtitle));
        QCOMPARE(LibraryItem::album(a).subtitleLineLimit(), 1);
    }

    // An album card pushes its playlist: inline author id, or none.
    void albumClickPushesItsPlaylist()
    {
        // Albums are the only content here, so rows 0 and 1 are MPREb_a and MPREb_b, and the path
        // receives them in that order.
        LibraryContent content;
        content.albums = {album(QStringLiteral("MPREb_a"), {QStringLiteral("A"), QStringLiteral("B")}),
                          album(QStringLiteral("MPREb_b"))};
        Fixture f(content);
        f.load();
        f.page.activate(0);
        f.page.activate(1);
        QCOMPARE(f.path.depth(), 2);
        // The path holds a variant, and get_if gives null when another type was pushed. The check
        // that follows must therefore come before the pointer is used.
        const auto *withArtists = std::get_if<Playlist>(&f.path.values()[0]);
        QVERIFY(withArtists);
        QCOMPARE(withArtists->id, QStringLiteral("MPREb_a"));
        QVERIFY(withArtists->author);
        QCOMPARE(withArtists->author->name, content.albums[0].artistsDisplay());
        // Two artists become a single author whose name is their joined display text. As the
        // artists have no ids of their own, the author's id is derived from that text together
        // with "album-artist".
        QCOMPARE(withArtists->author->id, Artist::inlineId(content.albums[0].artistsDisplay(), QStringLiteral("album-artist")));
        QVERIFY(!withArtists->canDelete);
        const auto *without = std::get_if<Playlist>(&f.path.values()[1]);
        QVERIFY(without && !without->author);
    }

    void cardSubtitles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count"); // -1: absent
        QTest::addColumn<QString>("subtitle"); // "-": none
        // Zero is a real count and is spelled out. Only an absent count drops the subtitle, and
        // for uploads it is replaced by "Uploads" instead.
        QTest::newRow("playlist, 0 songs") << int(LibraryItem::Kind::playlist) << 0 << "0 songs";
        QTest::newRow("playlist, 12 songs") << int(LibraryItem::Kind::playlist) << 12 << "12 songs";
        QTest::newRow("playlist, no count") << int(LibraryItem::Kind::playlist) << -1 << "-";
        QTest::newRow("uploads, no count") << int(LibraryItem::Kind::uploadedSongs) << -1 << "Uploads";
        QTest::newRow("uploads, 3 songs") << int(LibraryItem::Kind::uploadedSongs) << 3 << "3 songs";
    }
    void cardSubtitles()
    {
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(QString, subtitle);
        const Playlist p = playlist(QStringLiteral("PL"), count < 0 ? std::nullopt : std::optional<qint64>(count));
        // The rows use two kinds only, so whatever is not a playlist is built as the uploads card.
        const LibraryItem item = LibraryItem::Kind(kind) == LibraryItem::Kind::playlist ? LibraryItem::playlist(p)
                                                                                         : LibraryItem::uploadedSongs(p);
        QCOMPARE(item.subtitle(), subtitle == u"-" ? std::nullopt : std::optional(subtitle));
    }

    // A show without an author has no subtitle at all, whereas an artist card has the fixed word
    // "Artist" whatever its name.
    void podcastAndArtistCards()
    {
        QVERIFY(!LibraryItem::podcast(show(QStringLiteral("S"))).subtitle());
        QCOMPARE(LibraryItem::podcast(show(QStringLiteral("S"), QStringLiteral("Host"))).subtitle(),
                 std::optional(QStringLiteral("Host")));
        QCOMPARE(LibraryItem::artist(artist(QStringLiteral("UC"))).subtitle(), std::optional(QStringLiteral("Artist")));
        QVERIFY(LibraryItem::artist(artist(QStringLiteral("UC"))).isRound());
    }

    // The uploads card has no menu; "Delete Playlist…" only when deletable.
    void cardMenus()
    {
        LibraryContent content;
        content.uploadedSongsPlaylist = playlist(QStringLiteral("UP"));
        // Only PLmine is built with canDelete set, and that flag is what the two menus are
        // compared on.
        content.playlists = {playlist(QStringLiteral("PLkeep")), playlist(QStringLiteral("PLmine"), 2, true)};
        Fixture f(content);
        f.load();
        QVERIFY(!f.page.itemMenu(f.row(QStringLiteral("uploads-UP"))));
        // qobject_cast passes null through and also gives null for another type, so one QVERIFY
        // covers both a missing menu and an unexpected object.
        auto *keep = qobject_cast<ContextMenuModel *>(f.page.itemMenu(f.row(QStringLiteral("playlist-PLkeep"))));
        QVERIFY(keep);
        QVERIFY(!labels(*keep).contains(QStringLiteral("Delete Playlist…")));
        auto *mine = qobject_cast<ContextMenuModel *>(f.page.itemMenu(f.row(QStringLiteral("playlist-PLmine"))));
        QVERIFY(mine);
        QCOMPARE(labels(*mine).last(), QStringLiteral("Delete Playlist…"));
        QVERIFY(mine->entries().last().destructive);
        QCOMPARE(mine->entries().last().symbol, QStringLiteral("trash"));
    }

    void gridColumns_data()
    {
        // The rows fit columns of 160 to 200 with gaps of 18. Two columns need 160 + 18 + 160 =
        // 338, so 337 still gives one, capped at 200. At 1000, six would need 1050, so five share
        // 1000 - 4 * 18 = 928, which is 185.6 each. Below 160 the single column shrinks to the
        // width available.
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("columnWidth");
        QTest::newRow("160") << 160.0 << 1 << 160.0;
        QTest::newRow("337") << 337.0 << 1 << 200.0;
        QTest::newRow("338") << 338.0 << 2 << 160.0;
        QTest::newRow("1000") << 1000.0 << 5 << 185.6;
        QTest::newRow("narrow") << 100.0 << 1 << 100.0;
    }
    void gridColumns()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QFETCH(qreal, columnWidth);
        QCOMPARE(LibraryPageViewModel::columnCount(width), columns);
        // QCOMPARE compares floating-point values with a tolerance, so 185.6 need not match to the
        // last bit.
        QCOMPARE(LibraryPageViewModel::columnWidth(width), columnWidth);
    }

    // Offline over loaded content shows "No Connection"; back online the
    // same filter and items.
    void offlineKeepsContent()
    {
        Fixture f(libraryNamed(QStringLiteral("full")));
        f.load();
        // A filter other than the default is chosen, so a reset to All on reconnecting would show
        // up in the checks below.
        f.page.setSelectedFilter(LibraryFilter::Albums);
        QSignalSpy connected(&f.page, &LibraryPageViewModel::isConnectedChanged);
        f.network.updatePath({false});
        QVERIFY(!f.page.isConnected());
        f.network.updatePath({true});
        QVERIFY(f.page.isConnected());
        // One signal for going offline and one for coming back.
        QCOMPARE(connected.count(), 2);
        QCOMPARE(f.page.selectedFilter(), LibraryFilter::Albums);
        QCOMPARE(ids(*f.page.items()), QStringList{"album-MPREb_1"});
        QCOMPARE(f.page.loadingStateValue(), int(PageLoadState::Loaded));
    }

    void failedLoadShowsTheError()
    {
        Fixture f;
        // The request must stay pending so that the test can fail it by hand.
        f.client.autoFinish = false;
        auto loading = spawn(f.page.load());
        f.settle();
        // Index 0 is the first request. The settle before it lets the load reach the client, and
        // the one after it lets the failure travel back to the page.
        f.client.fail(0);
        f.settle();
        QCOMPARE(f.page.loadingStateValue(), int(PageLoadState::Failed));
        QVERIFY(!f.page.errorTitle().isEmpty());
        // Try Again refreshes.
        f.client.autoFinish = true;
        f.page.requestRefresh();
        f.settle();
        // The failed request and the refresh make two. The library is empty, yet the state ends as
        // Loaded, since an empty answer is not a failure.
        QCOMPARE(f.client.count(QStringLiteral("getLibraryContent")), 2);
        QCOMPARE(f.page.loadingStateValue(), int(PageLoadState::Loaded));
    }

    // A reload mark while a page is pushed waits for the root; then one reload.
    void reloadMarkWaitsForTheRoot()
    {
        Fixture f(libraryNamed(QStringLiteral("full")));
        // The first request comes from appeared() itself, so Fixture::load() is not used; calling
        // it as well would disturb the counts.
        f.page.appeared();
        f.settle();
        QCOMPARE(f.client.count(QStringLiteral("getLibraryContent")), 1);
        // With an artist on the path the page is no longer the root, which is what holds the
        // reload back.
        f.path.push(artist(QStringLiteral("UC1")));
        f.page.library().markNeedsReloadOnActivation();
        f.settle();
        QCOMPARE(f.client.count(QStringLiteral("getLibraryContent")), 1);
        f.path.pop();
        f.settle();
        QCOMPARE(f.client.count(QStringLiteral("getLibraryContent")), 2);
        // Settling again without a new mark shows that the reload used the mark up: the count
        // stays at 2.
        f.settle();
        QCOMPARE(f.client.count(QStringLiteral("getLibraryContent")), 2);
        // Hidden, a mark does nothing.
        f.page.disappeared();
        f.page.library().markNeedsReloadOnActivation();
        f.settle();
        QCOMPARE(f.client.count(QStringLiteral("getLibraryContent")), 2);
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLibraryPage)
#include "tst_librarypage.moc"
