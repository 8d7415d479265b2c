// The item menus as data: the builders' entries per sign-in state, options
// and ids, the dispatchers, the playlist menu's library entry and the
// add-to-playlist submenu's flows on a scripted client and a manual clock.

#include "ItemMenuFakes.h"
#include "support/ScriptedMusicClient.h"

#include "AddToPlaylistMenuModel.h"
#include "ItemMenuBuilder.h"
#include "ItemMenuEnvironment.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QTest>

// Lets QtTest carry a Playlist as a table column, which playlistMenu_data and its QFETCH rely on.
// The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(tamro::Playlist)

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace itemmenus_test {

// The entries as keys: "-" a separator, "Key>" a submenu, "Key(off)" a
// disabled entry.
QStringList keys(const ContextMenuModel *menu)
{
    QStringList out;
    // A dispatcher may return no menu at all. The marker keeps that case apart from a menu that
    // exists but has no entries, which gives an empty list.
    if (!menu)
        return {QStringLiteral("<none>")};
    // This walks the raw entries, not visibleRows(), so separators at the end or next to each
    // other appear in the result. That is why some expected lists below end with "-".
    for (const MenuEntry &entry : menu->entries()) {
        switch (entry.kind) {
        case MenuEntryKind::Separator: out << QStringLiteral("-"); break;
        case MenuEntryKind::Submenu: out << entry.key + u'>'; break;
        case MenuEntryKind::Note: out << entry.key + QStringLiteral("(note)"); break;
        // The enabled flag shows up for actions only; a disabled submenu or note would look the
        // same here as an enabled one.
        case MenuEntryKind::Action: out << (entry.enabled ? entry.key : entry.key + QStringLiteral("(off)")); break;
        }
    }
    return out;
}

// The key must be in the menu. A missing one gives a negative row, and the assertion stops a debug
// build there instead of reading outside the list. Tests that can't be sure of an entry ask
// indexOf() themselves first.
const MenuEntry &entryFor(const ContextMenuModel *menu, const QString &key)
{
    const int row = menu->indexOf(key);
    Q_ASSERT(row >= 0);
    return menu->entries().at(row);
}

Artist artist(const QString &id, const QString &name = QStringLiteral("Someone"),
              ArtistProfileKind kind = ArtistProfileKind::unknown)
{
    Artist a;
    a.id = id;
    a.name = name;
    a.profileKind = kind;
    return a;
}

// Builds a song whose id and videoId differ on purpose of the checks: "vid1" in a log line proves
// that the action used the video id and not "song-id". Each artist id serves as the artist's name
// too, and without an album id the album stays unset rather than empty.
Song song(const QStringList &artistIds = {}, const QString &albumId = {})
{
    Song s;
    s.id = QStringLiteral("song-id");
    s.videoId = QStringLiteral("vid1");
    s.title = QStringLiteral("Song A");
    s.thumbnailURL = QUrl(QStringLiteral("https://i.example/song.jpg"));
    for (const QString &id : artistIds)
        s.artists.append(artist(id, id));
    if (!albumId.isEmpty()) {
        Album album;
        album.id = albumId;
        album.title = QStringLiteral("Album");
        s.album = album;
    }
    return s;
}

Playlist playlist(const QString &id)
{
    Playlist p;
    p.id = id;
    p.title = QStringLiteral("List");
    return p;
}

// One test's world: the fakes, the clock they share and records of what the menus did. The clock
// comes first because env and client are built on it. The owner is declared after all three, so
// what it owns is destroyed while they still exist; the tests themselves never delete the menus
// they build with it.
struct Fixture
{
    ManualClock clock;
    FakeEnvironment env{clock};
    ScriptedMusicClient client{clock};
    QObject owner;
    QList<NavigationDestination> navigated;
    int played = 0;

    // Builds what a page would hand to a menu. Without withPlay the play function stays empty, and
    // without withClient the client is null, so each can be left out on its own. The lambdas point
    // into this fixture, so a menu's actions must not be triggered once the fixture is gone.
    MenuContext context(bool withPlay = false, bool withClient = true)
    {
        MenuContext c;
        c.environment = &env;
        c.client = withClient ? &client : nullptr;
        if (withPlay)
            c.play = [this] { ++played; };
        c.navigate = [this](const NavigationDestination &value) { navigated.append(value); };
        return c;
    }
    // Lets work that is already due run without moving the time. Tests call it after starting
    // something asynchronous or answering a request, so that the effects are in place before they
    // compare.
    void settle() { clock.advance(0ms); }
};

const QStringList kQueue{QStringLiteral("Play Next"), QStringLiteral("Add to Queue")};

} // namespace
using namespace itemmenus_test;

// Each test builds its menus in a fresh Fixture, so log lines, navigation records and the account
// owner do not carry over from one table row to the next. The slots ending in _data fill the table
// for the slot of the same name, which QtTest then runs once per row.
class TestItemMenus : public QObject
{
    Q_OBJECT

private slots:
    void songMenu_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("withPlay");
        QTest::addColumn<bool>("withClient");
        // -1 no toggle, 0 toggle not in library, 1 toggle in library
        QTest::addColumn<int>("toggle");
        QTest::addColumn<QString>("rating"); // "", "liked", "disliked"
        QTest::addColumn<QStringList>("artists");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QStringList>("expected");

        // "inline:artist:A" leads to no page, but the second artist does, and that is enough for
        // "Go to Artist". The row has sign-in, a play function and a client, so the parts that
        // depend on them all appear.
        QTest::newRow("signed in, everything, inline then UC, MPREb")
            << true << true << true << -1 << QString() << QStringList{"inline:artist:A", "UCsecond"} << "MPREb_1"
            << QStringList{"Play", "-", "Like", "Dislike", "-", "Start Radio", "Add to Library", "Add to Playlist>",
                           "-", "Share", "-", "Play Next", "Add to Queue", "-", "Go to Artist", "Go to Album"};
        // Signed out, the rating, library and playlist entries are gone, together with their
        // separators. An id starting with MPLAUC still counts as an artist page, while the hyphen
        // in the OLAK5uy id rules out "Go to Album"; the row with OLAK5uyabc below is the
        // counterpart that has it.
        QTest::newRow("signed out, nothing, MPLAUC, OLAK with -")
            << false << false << false << -1 << QString() << QStringList{"MPLAUCx"} << "OLAK5uy-abc"
            << QStringList{"Start Radio", "-", "Share", "-", "Play Next", "Add to Queue", "-", "Go to Artist"};
        // The client alone is not enough for "Add to Playlist": the submenu needs sign-in as well.
        // The "disliked" row tests the other half, signed in but without a client, and has no
        // submenu either.
        QTest::newRow("signed out with a client has no submenu")
            << false << true << true << -1 << QString() << QStringList{} << QString()
            << QStringList{"Play", "-", "Start Radio", "-", "Share", "-", "Play Next", "Add to Queue"};
        // MPLA must be followed by UC to count as an artist, and a library page is no album, so
        // the menu ends after the queue entries. A toggle that says "in library" turns the entry
        // into its removal form.
        QTest::newRow("toggle in library, MPLA not UC, FEmusic album")
            << true << false << true << 1 << QString() << QStringList{"MPLAxyz"} << "FEmusic_library"
            << QStringList{"Like", "Dislike", "-", "Start Radio", "Remove from Library", "Add to Playlist>", "-",
                           "Share", "-", "Play Next", "Add to Queue"};
        // For a liked song a single "Unlike" takes the place of both rating entries, whereas the
        // disliked row below keeps "Like" next to "Remove Dislike". The two cases are not mirror
        // images.
        QTest::newRow("liked, toggle not in library, OLAK album only")
            << true << false << false << 0 << "liked" << QStringList{} << "OLAK5uyabc"
            << QStringList{"Unlike", "-", "Start Radio", "Add to Library", "-", "Share", "-", "Play Next",
                           "Add to Queue", "-", "Go to Album"};
        QTest::newRow("disliked")
            << true << false << false << -1 << "disliked" << QStringList{"UCone", "UCtwo"} << QString()
            << QStringList{"Like", "Remove Dislike", "-", "Start Radio", "Add to Library", "-", "Share", "-",
                           "Play Next", "Add to Queue", "-", "Go to Artist"};
    }
    void songMenu()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, withPlay);
        QFETCH(bool, withClient);
        QFETCH(int, toggle);
        QFETCH(QString, rating);
        QFETCH(QStringList, artists);
        QFETCH(QString, album);
        QFETCH(QStringList, expected);
        Fixture f;
        f.env.signedIn = signedIn;
        if (rating == u"liked")
            f.env.liked.insert(QStringLiteral("vid1"));
        if (rating == u"disliked")
            f.env.disliked.insert(QStringLiteral("vid1"));
        SongMenuOptions options;
        int toggled = 0;
        // The first field says whether the song is in the library, the second is what the entry
        // calls. With -1 the option stays unset, and the entry goes to the environment instead.
        if (toggle >= 0)
            options.libraryToggle = SongLibraryToggle{toggle == 1, [&toggled] { ++toggled; }};
        ContextMenuModel *menu =
            ItemMenuBuilder::songMenu(song(artists, album), options, f.context(withPlay, withClient), &f.owner);
        QCOMPARE(keys(menu), expected);

        // The library entry acts on the toggle when there is one.
        const QString libraryKey = toggle == 1 ? QStringLiteral("Remove from Library") : QStringLiteral("Add to Library");
        // Signed-out rows have no library entry, so there is nothing to trigger. In the others the
        // result must land in exactly one place: the counter when a toggle was given, the
        // environment's log when not.
        if (menu->indexOf(libraryKey) >= 0) {
            menu->trigger(menu->indexOf(libraryKey));
            if (toggle >= 0)
                QCOMPARE(toggled, 1);
            else
                QCOMPARE(f.env.log, QStringList{"addSongToLibrary:vid1"});
        }
    }

    void songMenuActions()
    {
        Fixture f;
        ContextMenuModel *menu = ItemMenuBuilder::songMenu(song({"inline:artist:A", "UCsecond"}, "MPREb_1"), {},
                                                           f.context(true), &f.owner);
        // The row is looked up anew for each key, so the loop does not depend on positions staying
        // the same after an action. The order of the keys is also the order expected in the log,
        // where Play and the two navigation entries are missing because they go through the
        // context's functions.
        for (const char *key : {"Play", "Like", "Dislike", "Start Radio", "Share", "Play Next", "Add to Queue",
                                "Go to Artist", "Go to Album"})
            menu->trigger(menu->indexOf(QString::fromUtf8(key)));
        QCOMPARE(f.played, 1);
        QCOMPARE(f.env.log, (QStringList{"like:vid1", "dislike:vid1", "startRadio:vid1",
                                         "share:https://music.youtube.com/watch?v=vid1", "playNext:vid1",
                                         "addToQueue:vid1"}));
        // The second artist, the first with a navigable id; the album as a
        // playlist page with the song's artwork.
        QCOMPARE(f.navigated.size(), 2);
        // std::get throws if the destination holds another type, so these lines check the kind of
        // page as well as its id.
        QCOMPARE(std::get<Artist>(f.navigated[0]).id, QStringLiteral("UCsecond"));
        const Playlist albumPage = std::get<Playlist>(f.navigated[1]);
        QCOMPARE(albumPage.id, QStringLiteral("MPREb_1"));
        QCOMPARE(albumPage.thumbnailURL, std::optional(QUrl(QStringLiteral("https://i.example/song.jpg"))));
        QCOMPARE(entryFor(menu, QStringLiteral("Start Radio")).symbol, QStringLiteral("dot.radiowaves.left.and.right"));
        QCOMPARE(entryFor(menu, QStringLiteral("Go to Album")).symbol, QStringLiteral("square.stack"));
    }

    void separatorsCollapse()
    {
        ContextMenuModel menu;
        menu.setEntries({MenuEntry::separator(), MenuEntry::make("Play", "play.fill", [] {}), MenuEntry::separator(),
                         MenuEntry::separator(), MenuEntry::make("Share", "square.and.arrow.up", [] {}),
                         MenuEntry::separator()});
        // Rows count from 0: separators at 0, 2, 3 and 5, Play at 1, Share at 4. The leading and
        // trailing separators go, and of the pair at 2 and 3 the second stays. The numbers remain
        // indexes into the full entry list, so a visible row can be used with entries() directly.
        QCOMPARE(menu.visibleRows(), (QVariantList{1, 3, 4}));
    }

    void playlistMenu_data()
    {
        QTest::addColumn<Playlist>("playlist");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QStringList>("expected");
        // The user is signed in, so it is the id that removes the library entry here. The next row
        // guards against too wide a rule: an id that merely begins with RDPN still has the entry.
        QTest::newRow("VLLM has no library entry")
            << playlist("VLLM") << true << false << QStringList{"View Playlist", "-", "Play", "-", "Share"};
        QTest::newRow("longer RDPN id has one")
            << playlist("RDPNabc") << true << false
            << QStringList{"View Playlist", "-", "Play", "-", "Add to Library", "Share"};
        // The id looks like an ordinary playlist, so the endpoint alone marks this one as a mood
        // category. The row after it is the reverse, with the telling id and no endpoint; either
        // sign is enough to drop "Play".
        Playlist mood = playlist("PLmood");
        mood.moodCategoryEndpoint = MoodCategoryEndpoint{QStringLiteral("FEmusic_moods_and_genres_category"), {}};
        QTest::newRow("mood endpoint: no Play")
            << mood << true << false << QStringList{"View Playlist", "-", "Add to Library", "Share"};
        QTest::newRow("mood id: no Play")
            << playlist("FEmusic_moods_and_genres_category") << true << false
            << QStringList{"View Playlist", "-", "Add to Library", "Share"};
        QTest::newRow("signed out") << playlist("PLx") << false << false
                                    << QStringList{"View Playlist", "-", "Play", "-", "Share"};
        // A change in progress keeps the entry in its place and disables it, so the rows of the
        // menu do not shift while the change runs.
        QTest::newRow("pending change: disabled")
            << playlist("PLx") << true << true
            << QStringList{"View Playlist", "-", "Play", "-", "Add to Library(off)", "Share"};
    }
    void playlistMenu()
    {
        QFETCH(Playlist, playlist);
        QFETCH(bool, signedIn);
        QFETCH(bool, pending);
        QFETCH(QStringList, expected);
        Fixture f;
        f.env.signedIn = signedIn;
        if (pending)
            f.env.pending.insert(playlist.id);
        // The context has no play function here, yet most rows expect "Play": for a playlist that
        // entry doesn't depend on the page's function, unlike for songs and episodes.
        QCOMPARE(keys(ItemMenuBuilder::playlistMenu(playlist, f.context(), &f.owner)), expected);
    }

    void collectionMenus()
    {
        Fixture f;
        Album album;
        album.id = QStringLiteral("MPREb_1");
        ContextMenuModel *albumMenu = ItemMenuBuilder::albumMenu(album, false, f.context(), &f.owner);
        QCOMPARE(keys(albumMenu), (QStringList{"View Album", "-", "Play", "Play Next", "Add to Queue", "-", "Share"}));
        // With no play function in the context, all three actions are expected in the
        // environment's log, each with the album's id.
        for (const char *key : {"Play", "Play Next", "Add to Queue"})
            albumMenu->trigger(albumMenu->indexOf(QString::fromUtf8(key)));
        QCOMPARE(f.env.log, (QStringList{"playAlbum:MPREb_1", "playAlbumNext:MPREb_1", "addAlbumToQueue:MPREb_1"}));

        // One character differs from the id above, a hyphen for the underscore, and with it
        // "Share" disappears. Its separator stays as the last raw entry. The flag passed as true
        // changes the wording and the symbol of the first entry, not the playing actions.
        album.id = QStringLiteral("MPREb-1");
        ContextMenuModel *audiobook = ItemMenuBuilder::albumMenu(album, true, f.context(), &f.owner);
        QCOMPARE(keys(audiobook), (QStringList{"View Audiobook", "-", "Play", "Play Next", "Add to Queue", "-"}));
        QCOMPARE(entryFor(audiobook, QStringLiteral("View Audiobook")).symbol, QStringLiteral("books.vertical"));

        ContextMenuModel *profile = ItemMenuBuilder::artistMenu(
            artist("UCp", "P", ArtistProfileKind::profile), f.context(), &f.owner);
        QCOMPARE(keys(profile), (QStringList{"View Profile", "-", "Share"}));
        // An artist with an inline id has no page to share, so the entry is left out although the
        // menu itself is still built.
        QCOMPARE(keys(ItemMenuBuilder::artistMenu(artist("inline:artist:X"), f.context(), &f.owner)),
                 (QStringList{"View Artist", "-"}));

        PodcastShow show;
        show.id = QStringLiteral("MPSPPx");
        QCOMPARE(keys(ItemMenuBuilder::showMenu(show, f.context(), &f.owner)),
                 (QStringList{"View Podcast", "-", "Share"}));
        // The same show with an id that lacks the MPSPP prefix loses "Share", in the same way as
        // the album and the artist above.
        show.id = QStringLiteral("Lx");
        QCOMPARE(keys(ItemMenuBuilder::showMenu(show, f.context(), &f.owner)), (QStringList{"View Podcast", "-"}));
    }

    void episodeMenu_data()
    {
        QTest::addColumn<bool>("withPlay");
        QTest::addColumn<bool>("showTitle");
        QTest::addColumn<bool>("showId");
        QTest::addColumn<bool>("showsViewPodcast");
        QTest::addColumn<QStringList>("expected");
        // These four entries do not depend on any column, so the rows differ only in what stands
        // before and after them.
        const QStringList tail{"Play Next", "Add to Queue", "-", "Share"};
        QTest::newRow("full") << true << true << true << true
                              << QStringList{"Play", "-"} + tail + QStringList{"-", "View Podcast"};
        // "View Podcast" needs three things together: a show title, a show browse id and the
        // caller's flag. This row and the next two each take one away and expect the same shorter
        // menu, without the separator that would have led to it.
        QTest::newRow("no show title") << true << false << true << true << QStringList{"Play", "-"} + tail;
        QTest::newRow("no show browse id") << true << true << false << true << QStringList{"Play", "-"} + tail;
        QTest::newRow("view podcast off") << true << true << true << false << QStringList{"Play", "-"} + tail;
        QTest::newRow("no play") << false << true << true << true << tail + QStringList{"-", "View Podcast"};
    }
    void episodeMenu()
    {
        QFETCH(bool, withPlay);
        QFETCH(bool, showTitle);
        QFETCH(bool, showId);
        QFETCH(bool, showsViewPodcast);
        QFETCH(QStringList, expected);
        Fixture f;
        PodcastEpisode episode;
        episode.id = QStringLiteral("ep1");
        episode.title = QStringLiteral("Episode");
        episode.thumbnailURL = QUrl(QStringLiteral("https://i.example/ep.jpg"));
        if (showTitle)
            episode.showTitle = QStringLiteral("Show");
        if (showId)
            episode.showBrowseId = QStringLiteral("MPSPPshow");
        ContextMenuModel *menu = ItemMenuBuilder::episodeMenu(episode, showsViewPodcast, f.context(withPlay), &f.owner);
        QCOMPARE(keys(menu), expected);
        if (menu->indexOf(QStringLiteral("View Podcast")) >= 0) {
            menu->trigger(menu->indexOf(QStringLiteral("View Podcast")));
            // The page is built from what the episode knows about its show: the browse id becomes
            // the show's id, and the episode's own picture stands in for the show's. Author and
            // episode count are unknown at this point and must stay unset, not be filled with a
            // blank or zero.
            const PodcastShow show = std::get<PodcastShow>(f.navigated.value(0));
            QCOMPARE(show.id, QStringLiteral("MPSPPshow"));
            QCOMPARE(show.title, QStringLiteral("Show"));
            QCOMPARE(show.thumbnailURL, episode.thumbnailURL);
            QVERIFY(!show.author && !show.episodeCount);
        }
    }

    void dispatchers()
    {
        Fixture f;
        // The same playlist goes through both dispatchers, to show that they differ: the shelf
        // gives no menu for it, while search gives one without "Play".
        Playlist mood = playlist("FEmusic_moods_and_genres_category");
        // Shelves: a mood category has no menu; only songs get the page's play.
        QCOMPARE(keys(ItemMenuBuilder::homeItemMenu(HomeSectionItem::playlist(mood), f.context(true), &f.owner)),
                 QStringList{"<none>"});
        QCOMPARE(keys(ItemMenuBuilder::homeItemMenu(HomeSectionItem::song(song()), f.context(true), &f.owner)).first(),
                 QStringLiteral("Play"));
        Album album;
        album.id = QStringLiteral("MPREb_1");
        ContextMenuModel *albumMenu = ItemMenuBuilder::homeItemMenu(HomeSectionItem::album(album), f.context(true), &f.owner);
        // The context does carry a play function, but for an album it must not be used. The count
        // stays 0 and the action shows up in the environment's log, so the whole album plays and
        // not the page's single item.
        albumMenu->trigger(albumMenu->indexOf(QStringLiteral("Play")));
        QCOMPARE(f.played, 0);
        QCOMPARE(f.env.log, QStringList{"playAlbum:MPREb_1"});
        QCOMPARE(keys(ItemMenuBuilder::homeItemMenu(HomeSectionItem::artist(artist("UCa")), f.context(true), &f.owner)),
                 (QStringList{"View Artist", "-", "Share"}));

        // Search: the same mood playlist gets its menu, without Play.
        QCOMPARE(keys(ItemMenuBuilder::searchItemMenu(SearchResultItem::playlist(mood), f.context(true), &f.owner)),
                 (QStringList{"View Playlist", "-", "Add to Library", "Share"}));
        // A video result gets the song menu, so comparing its first three entries is enough to
        // recognize it.
        QCOMPARE(keys(ItemMenuBuilder::searchItemMenu(SearchResultItem::video(song()), f.context(true), &f.owner))
                     .mid(0, 3),
                 (QStringList{"Play", "-", "Like"}));
        QCOMPARE(
            keys(ItemMenuBuilder::searchItemMenu(SearchResultItem::audiobook(album), f.context(true), &f.owner)).first(),
            QStringLiteral("View Audiobook"));
        // Both results are made with profile(), but the artist's own profileKind decides the
        // wording. With kind artist the entry reads "View Artist", and with kind profile, in the
        // next check, "View Profile".
        QCOMPARE(keys(ItemMenuBuilder::searchItemMenu(
                          SearchResultItem::profile(artist("UCp", "P", ArtistProfileKind::artist)), f.context(true),
                          &f.owner))
                     .first(),
                 QStringLiteral("View Artist"));
        QCOMPARE(keys(ItemMenuBuilder::searchItemMenu(
                          SearchResultItem::profile(artist("UCp", "P", ArtistProfileKind::profile)), f.context(true),
                          &f.owner))
                     .first(),
                 QStringLiteral("View Profile"));
        PodcastEpisode episode;
        episode.id = QStringLiteral("ep1");
        episode.showTitle = QStringLiteral("Show");
        episode.showBrowseId = QStringLiteral("MPSPPshow");
        // Unlike an album, an episode gets its "Play" from the page's function, and search leaves
        // "View Podcast" switched on.
        QCOMPARE(keys(ItemMenuBuilder::searchItemMenu(SearchResultItem::podcastEpisode(episode), f.context(true),
                                                      &f.owner)),
                 (QStringList{"Play", "-", "Play Next", "Add to Queue", "-", "Share", "-", "View Podcast"}));
        PodcastShow show;
        show.id = QStringLiteral("MPSPPx");
        QCOMPARE(keys(ItemMenuBuilder::searchItemMenu(SearchResultItem::podcastShow(show), f.context(true), &f.owner)),
                 (QStringList{"View Podcast", "-", "Share"}));
    }

    void albumDetailPlaylist_data()
    {
        QTest::addColumn<QStringList>("artistNames");
        QTest::addColumn<bool>("hasArtwork");
        QTest::addColumn<QString>("authorName"); // "<none>": no author
        QTest::addColumn<QString>("authorId");
        QTest::newRow("no artwork, no artists") << QStringList{} << false << "<none>" << QString();
        // Several artists become one author: the names are joined with ", " and the joined text is
        // also the end of the id.
        QTest::newRow("two artists") << QStringList{"A", "B"} << true << "A, B" << "inline:album-artist:A, B";
        // A name of one space is a name for display and stays as it is, but it can't identify
        // anyone, so the id ends in "unknown" instead.
        QTest::newRow("blank name") << QStringList{" "} << true << " " << "inline:album-artist:unknown";
    }
    void albumDetailPlaylist()
    {
        QFETCH(QStringList, artistNames);
        QFETCH(bool, hasArtwork);
        QFETCH(QString, authorName);
        QFETCH(QString, authorId);
        Album album;
        album.id = QStringLiteral("MPREb_1");
        album.title = QStringLiteral("Album");
        album.trackCount = 9;
        album.libraryTargetId = QStringLiteral("target");
        if (hasArtwork)
            album.thumbnailURL = QUrl(QStringLiteral("https://i.example/album.jpg"));
        if (!artistNames.isEmpty()) {
            QList<Artist> artists;
            // These ids look like real artist pages. None of them may turn up in the result, where
            // the author gets an inline id even if there is a single artist.
            for (const QString &name : artistNames)
                artists.append(artist(QStringLiteral("UC") + name, name));
            album.artists = artists;
        }
        // The fallback counts only when the album has no picture of its own. It differs from the
        // album's address, so the comparison below can tell which of the two was taken.
        const QUrl fallback(QStringLiteral("https://i.example/fallback.jpg"));
        const Playlist made = ItemMenuBuilder::albumDetailPlaylist(album, fallback);
        QCOMPARE(made.id, album.id);
        QCOMPARE(made.title, album.title);
        QCOMPARE(made.trackCount, std::optional<qint64>(9));
        QCOMPARE(made.libraryTargetId, album.libraryTargetId);
        QVERIFY(!made.canDelete && !made.description && !made.moodCategoryEndpoint);
        QCOMPARE(made.thumbnailURL, hasArtwork ? album.thumbnailURL : std::optional(fallback));
        if (authorName == u"<none>") {
            QVERIFY(!made.author);
        } else {
            QVERIFY(made.author);
            QCOMPARE(made.author->name, authorName);
            QCOMPARE(made.author->id, authorId);
            QCOMPARE(made.author->profileKind, ArtistProfileKind::unknown);
        }
    }

    // ---- the playlist menu's library entry ----------------------------------

    void toggleLibrary_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("ownerChanges");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("success") << false << false << QStringList{"library:PLx:add", "haptic"};
        QTest::newRow("failure") << true << false << QStringList{"library:PLx:add", "alert"};
        // Once the account has changed, the outcome belongs to someone else: neither the alert nor
        // the haptic signal follows. The write itself is in the log because it had already
        // started.
        QTest::newRow("failure after an account change") << true << true << QStringList{"library:PLx:add"};
        QTest::newRow("success after an account change") << false << true << QStringList{"library:PLx:add"};
    }
    void toggleLibrary()
    {
        QFETCH(bool, fails);
        QFETCH(bool, ownerChanges);
        QFETCH(QStringList, log);
        Fixture f;
        if (fails)
            f.env.libraryError = std::make_exception_ptr(Error(QStringLiteral("refused")));
        // The hook switches the account while the write is running, after it was logged and before
        // its result is handled. That is a later moment than in
        // toggleLibraryForAnotherOwnerDoesNothing, where nothing has been written yet.
        if (ownerChanges)
            f.env.duringLibraryWrite = [&f] { f.env.owner = MusicAccountMutationOwner{QStringLiteral("B"), 2}; };
        PlaylistMenuModel *menu = ItemMenuBuilder::playlistMenu(playlist("PLx"), f.context(), &f.owner);
        const int row = menu->indexOf(QStringLiteral("Add to Library"));
        // A second choice while the first runs starts nothing.
        menu->trigger(row);
        menu->trigger(row);
        // The flag is set as soon as trigger() returns, before the clock has run anything. This is
        // what turns the second trigger away, and the single library line in the expected log
        // confirms it.
        QVERIFY(menu->isUpdatingLibrary());
        QVERIFY(!menu->entries().at(row).enabled);
        f.settle();
        f.clock.advance(1s);
        QCOMPARE(f.env.log, log);
        // The flag must clear in all four rows, including failure and an account change, or the
        // entry would stay disabled for as long as the menu exists.
        QVERIFY(!menu->isUpdatingLibrary());
        QVERIFY(menu->entries().at(row).enabled);
    }

    void toggleLibraryForAnotherOwnerDoesNothing()
    {
        Fixture f;
        PlaylistMenuModel *menu = ItemMenuBuilder::playlistMenu(playlist("PLx"), f.context(), &f.owner);
        menu->trigger(menu->indexOf(QStringLiteral("Add to Library")));
        // The account changes between the choice and the first run of the work it queued. The
        // owner is compared before anything is sent, so the log stays empty and not even the write
        // appears.
        f.env.owner = MusicAccountMutationOwner{QStringLiteral("B"), 2};
        f.settle();
        f.clock.advance(2s);
        QVERIFY(f.env.log.isEmpty());
        QVERIFY(!menu->isUpdatingLibrary());
    }

    // ---- the add-to-playlist submenu -----------------------------------------

    void addToPlaylistLoading_data()
    {
        QTest::addColumn<int>("afterSeconds");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("expected");
        const QStringList failed{"Unable to Load Playlists(note)", "Retry Loading Playlists"};
        // The two times lie on either side of the time limit for loading. The list at 11 s also
        // shows that a playlist that already has the song is listed but can't be chosen.
        QTest::newRow("answer at 11 s") << 11 << false << QStringList{"My Playlist 1", "<b>x</b>(off)"};
        QTest::newRow("answer at 13 s is dropped") << 13 << false << failed;
        QTest::newRow("error at 1 s") << 1 << true << failed;
    }
    void addToPlaylistLoading()
    {
        QFETCH(int, afterSeconds);
        QFETCH(bool, fails);
        QFETCH(QStringList, expected);
        Fixture f;
        AddToPlaylistMenuModel menu(song(), &f.client, &f.env);
        QCOMPARE(keys(&menu), QStringList{"Loading Playlists…(note)"});
        menu.appeared();
        f.settle();
        QCOMPARE(f.client.pending(), QStringList{"getAddToPlaylistOptions"});
        QCOMPARE(f.client.held.last()->args, QStringList{"vid1"});
        // The time stops 1 ms short of the planned moment to see the state just before it. At
        // 0.999 s and 10.999 s the menu is still loading; at 12.999 s the limit has passed, so
        // that row skips the check.
        f.clock.advance(std::chrono::seconds(afterSeconds) - 1ms);
        if (afterSeconds <= 12)
            QVERIFY(menu.loadState() == AddToPlaylistMenuModel::LoadState::loading);
        f.clock.advance(1ms);
        AddToPlaylistMenu answer;
        answer.options.append(AddToPlaylistOption{QStringLiteral("PL1"), QStringLiteral("My Playlist 1")});
        AddToPlaylistOption selected{QStringLiteral("PL2"), QStringLiteral("<b>x</b>")};
        selected.isSelected = true;
        answer.options.append(selected);
        // When the limit has passed, the request may already be finished, and then there is
        // nothing left to answer. The expected entries are the failure ones in either case.
        if (fails)
            f.client.fail(0);
        else if (!f.client.held.first()->done)
            f.client.answer(0, answer);
        f.settle();
        QCOMPARE(keys(&menu), expected);
        if (!fails && afterSeconds < 12) {
            QCOMPARE(menu.entries().at(0).symbol, QStringLiteral("music.note.list"));
            QCOMPARE(menu.entries().at(1).symbol, QStringLiteral("checkmark.circle.fill"));
            // The title is kept as plain text, tags included, because playlist names come from
            // users and must not be read as markup.
            QCOMPARE(menu.entries().at(1).label, QStringLiteral("<b>x</b>"));
            menu.trigger(0);
            QCOMPARE(f.env.log, QStringList{"addSongToPlaylist:vid1:PL1"});
        }
    }

    void addToPlaylistRetry()
    {
        Fixture f;
        AddToPlaylistMenuModel menu(song(), &f.client, &f.env);
        menu.appeared();
        f.settle();
        f.client.fail(0);
        f.settle();
        // Showing it again does not retry; Retry does, without the cache.
        menu.appeared();
        f.settle();
        // The count is still 1 after the failure and the second appeared(), so a failed load stays
        // failed until the user asks again. Finished requests remain in the held list, which is
        // why the retry is answered below with index 1 and not 0.
        QCOMPARE(f.client.held.size(), 1);
        QVERIFY(f.env.log.isEmpty());
        menu.trigger(menu.indexOf(QStringLiteral("Retry Loading Playlists")));
        f.settle();
        // Without dropping the cache first, the retry could get an earlier result back instead of
        // sending a new request.
        QCOMPARE(f.env.log, QStringList{"dropCache"});
        QCOMPARE(f.client.pending(), QStringList{"getAddToPlaylistOptions"});
        f.client.answer(1, AddToPlaylistMenu{});
        f.settle();
        QCOMPARE(keys(&menu), QStringList{"No Playlists(note)"});
    }

    void addToPlaylistCreate_data()
    {
        QTest::addColumn<QString>("outcome"); // "created", "nameRequired", "created elsewhere"
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("loads");
        // The last column counts the requests for the list. A successful creation loads it a
        // second time so that the new playlist can appear; a missing name or a changed account
        // leaves it at the first load.
        QTest::newRow("created") << "created" << QStringList{"No Playlists(note)", "-", "Create Playlist…"} << 2;
        QTest::newRow("blank name")
            << "nameRequired" << QStringList{"Playlist Name Required(note)", "Retry Loading Playlists"} << 1;
        QTest::newRow("created after an account change")
            << "created elsewhere" << QStringList{"No Playlists(note)", "-", "Create Playlist…"} << 1;
    }
    void addToPlaylistCreate()
    {
        QFETCH(QString, outcome);
        QFETCH(QStringList, expected);
        QFETCH(int, loads);
        Fixture f;
        AddToPlaylistMenuModel menu(song(), &f.client, &f.env);
        menu.appeared();
        f.settle();
        AddToPlaylistMenu answer;
        // The entry for creating a playlist depends on this flag and not on the options, so it
        // appears below the "No Playlists" note even when the list is empty.
        answer.canCreatePlaylist = true;
        f.client.answer(0, answer);
        f.settle();
        QCOMPARE(keys(&menu), (QStringList{"No Playlists(note)", "-", "Create Playlist…"}));
        menu.trigger(menu.indexOf(QStringLiteral("Create Playlist…")));
        f.settle();
        QCOMPARE(f.env.dialogs.size(), 1);
        // The fake keeps the dialog instead of showing one, so the test plays the user's part by
        // calling its callbacks. Working on a copy keeps them usable whatever happens to the list
        // of dialogs.
        const FakeEnvironment::Dialog dialog = f.env.dialogs.first();
        QCOMPARE(dialog.text, QStringLiteral("Create a private playlist and add \"Song A\" to it."));
        QCOMPARE(dialog.request.videoIds, QStringList{"vid1"});
        QCOMPARE(dialog.request.thumbnailURL, song().thumbnailURL);
        QVERIFY(dialog.request.isValid());

        // The callback claims the creation. It returns true and disables the entry the first time,
        // and false while that creation runs. Asking the menu for another dialog in that time has
        // no effect either, so one song can't start two playlists.
        QVERIFY(dialog.onWillCreate());
        QCOMPARE(keys(&menu), (QStringList{"No Playlists(note)", "-", "Creating Playlist…(off)"}));
        // A second creation is refused while one runs.
        QVERIFY(!dialog.onWillCreate());
        menu.presentCreatePlaylistDialog();
        QCOMPARE(f.env.dialogs.size(), 1);

        if (outcome == u"created elsewhere") {
            // The request looks at the current owner each time isValid() is called: it was valid
            // when the dialog opened and no longer is after the switch, without having been
            // changed itself.
            f.env.owner = MusicAccountMutationOwner{QStringLiteral("B"), 2};
            QVERIFY(!dialog.request.isValid());
        }
        // The completion takes either a failure or the new playlist. In the "created elsewhere"
        // case it reports success as well, so it is the changed owner that keeps the menu from
        // loading again.
        if (outcome == u"nameRequired")
            dialog.completion(SongActionsHelper::PlaylistCreationFailure::nameRequired());
        else
            dialog.completion(playlist("PLnew"));
        f.settle();
        QCOMPARE(f.client.count(QStringLiteral("getAddToPlaylistOptions")), loads);
        if (loads == 2) {
            // The cache goes before the second load, as with a retry; an old list would not
            // contain the playlist just created.
            QCOMPARE(f.env.log, QStringList{"dropCache"});
            f.client.answer(1, answer);
            f.settle();
        }
        QCOMPARE(keys(&menu), expected);
        // The creation is over in all three outcomes, so the flag clears even when the result was
        // ignored. If it stayed set, no further playlist could be created from this menu.
        QVERIFY(!menu.isCreatingPlaylist());
    }
};

// The menus are plain data here and no window is opened, so an application without GUI support is
// enough.
QTEST_GUILESS_MAIN(TestItemMenus)
#include "tst_itemmenus.moc"
