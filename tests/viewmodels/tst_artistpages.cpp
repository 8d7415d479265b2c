/*
 * Drives the artist page, its view model and the smaller list pages against a scripted client
 * whose calls stay held until a test answers, fails or cancels them. Helpers build songs, albums
 * and details, and a Rig owns the clock, the client, the playback and subscription recorders and
 * the account that its pages share. The usual path is to load a page, trigger an action, drain,
 * settle the held call, drain again, and then compare the page's state, the navigation stack or
 * what the recorders saw. A missing drain leaves the coroutine short of the state being checked.
 * Data-driven tests take their rows from the slot with the same name plus _data.
 */
#include "ArtistFakes.h"
#include "ItemMenuFakes.h"
#include "ItemMenuBuilder.h"
#include "artist/ArtistDetailPageViewModel.h"
#include "artist/ArtistListPages.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "likes/LikeButtonModel.h"
#include "platform/diagnostics/HapticService.h"
#include "services/likes/SongLikeStatusManager.h"
#include "support/LogCapture.h"
#include "support/ScriptedMusicClient.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;
using test::HeldSubscriptions;
using test::RecordingArtistPlayback;
using test::ScriptedMusicClient;
using Case = LoadingState::Case;
using PageType = ShelfMoreEndpoint::PageType;

namespace artistpages_test {

// An empty id falls back to the video id and an empty title to one built from it, so song("a") has
// id "a" and title "Song a". Giving another id, as in song("a", "other"), makes a song that agrees
// with the first by video id alone.
Song song(const QString &videoId, const QString &id = {}, const QString &title = {})
{
    Song s;
    s.videoId = videoId;
    s.id = id.isEmpty() ? videoId : id;
    s.title = title.isEmpty() ? QStringLiteral("Song ") + videoId : title;
    return s;
}

// Numbering starts at zero: songs(3) gives v0, v1 and v2, and songs(0) an empty list. A separate
// prefix per answer lets a test tell which answer a list came from.
QList<Song> songs(int count, const QString &prefix = QStringLiteral("v"))
{
    QList<Song> list;
    for (int i = 0; i < count; ++i)
        list.append(song(prefix + QString::number(i)));
    return list;
}

// The artists stay absent unless given, which is not the same as an empty list. cardsAndNavigation
// needs an album without them to reach the author id for an unknown artist.
Album album(const QString &id, std::optional<QList<Artist>> artists = std::nullopt)
{
    Album a;
    a.id = id;
    a.title = QStringLiteral("Album ") + id;
    a.artists = std::move(artists);
    return a;
}

Artist artistRef(const QString &id, const QString &name, ArtistProfileKind kind = ArtistProfileKind::artist)
{
    Artist a;
    a.id = id;
    a.name = name;
    a.profileKind = kind;
    return a;
}

// The artist id is UC1 whatever the name, and there is no channel, browse id, shelf, thumbnail or
// more endpoint. A test adds just the fields whose effect it checks.
ArtistDetail detailOf(const QString &name = QStringLiteral("Band"), QList<Song> top = songs(3))
{
    ArtistDetail detail;
    detail.artist = artistRef(QStringLiteral("UC1"), name);
    detail.songs = std::move(top);
    return detail;
}

// An account that allows personal actions or not.
class Account : public FeedAccountPort
{
public:
    // Plain and writable, so that headerButtons can switch it off before its page is loaded.
    bool personal = true;
    bool allowsPersonalActions() const override { return personal; }
    bool hasFavorites() const override { return false; }
    bool isLiked(const Song &) const override { return false; }
};

// Declare a Rig before the pages made from it: they are handed the addresses of its members, and
// locals are destroyed in reverse order. Within the Rig, the clock has to come before the client,
// which is constructed from it.
struct Rig
{
    ManualClock clock;
    ScriptedMusicClient client{clock};
    RecordingArtistPlayback playback;
    HeldSubscriptions subscriptions;
    Account account;

    void drain()
    {
        // Several rounds, because work resumed in one round can post events or timers that a later
        // round has to run. The count is a fixed bound and not a wait for idleness, so a longer
        // chain of steps would need more rounds.
        for (int i = 0; i < 6; ++i) {
            // Advancing by zero lets the clock handle what is already due without moving the time.
            clock.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    ArtistServices services()
    {
        // The last member is a callable that returns the same number on each call, so whatever is
        // drawn from it repeats between runs.
        return ArtistServices{&playback, &subscriptions, [] { return quint32(7); }};
    }
    // Hands back a page that knows just its opening artist. No request goes out until a test calls
    // load() or shows the page.
    std::unique_ptr<ArtistDetailPageViewModel> page(const Artist &opening = artistRef(QStringLiteral("UC1"),
                                                                                    QStringLiteral("Band")))
    {
        return std::make_unique<ArtistDetailPageViewModel>(opening, &client, services(), &account);
    }
    // A page loaded with `detail`.
    std::unique_ptr<ArtistDetailPageViewModel> loaded(const ArtistDetail &detail)
    {
        // The page opens with the detail's own artist, so completing the fetched detail from the
        // opening one cannot bring in a foreign name or kind.
        auto model = page(detail.artist);
        spawn(model->viewModel()->load());
        // The load has to run up to its request first, or last() would find no new getArtist call
        // to answer.
        drain();
        // Looked up by name and newest first, because one rig may load several pages and hold
        // calls of other kinds.
        client.answer(client.last(QStringLiteral("getArtist")), detail);
        // Lets the load resume and store the detail before the page is handed out.
        drain();
        return model;
    }
};

QStringList titles(const QList<ArtistDetailPageViewModel::Shelf> &shelves)
{
    QStringList list;
    for (const auto &shelf : shelves)
        list.append(shelf.title);
    return list;
}

// Order and duplicates are kept, so comparing two of these lists also compares the order of the
// songs.
QStringList videoIds(const QList<Song> &list)
{
    QStringList ids;
    for (const Song &s : list)
        ids.append(s.videoId);
    return ids;
}

// The entries of a menu as keys ("-" a separator); "<none>" for no menu.
QStringList menuKeys(QObject *menu)
{
    auto *model = qobject_cast<ContextMenuModel *>(menu);
    if (!model)
        return {QStringLiteral("<none>")};
    QStringList keys;
    for (const MenuEntry &entry : model->entries())
        keys.append(entry.kind == MenuEntryKind::Separator ? QStringLiteral("-") : entry.key);
    return keys;
}

// A page with every fixed shelf, or with ordered playlist and artist
// sections, each holding one item.
ArtistDetail shelvedDetail(bool ordered)
{
    // This song credits the page's own artist UC1 and has an album, which lets songRowMenus check
    // that the artist entry is left out while the album entry stays.
    Song top = song(QStringLiteral("v0"));
    top.artists = {artistRef(QStringLiteral("UC1"), QStringLiteral("Band"))};
    top.album = album(QStringLiteral("MPREb_top"));
    // The order is relied on: row 0 is v9, without artist or album, and row 1 is v0 with both.
    // songRowLikes and songRowMenus address the rows by these positions.
    ArtistDetail detail = detailOf(QStringLiteral("Band"), {song(QStringLiteral("v9")), top});
    ArtistEpisode episode;
    episode.id = QStringLiteral("ep");
    episode.title = QStringLiteral("Episode");
    detail.episodes = {episode};
    Playlist list;
    list.id = QStringLiteral("VLPLx");
    list.title = QStringLiteral("List");
    Artist fan = artistRef(QStringLiteral("UCfan"), QStringLiteral("Fan"));
    PodcastShow show;
    show.id = QStringLiteral("MPSPPshow");
    show.title = QStringLiteral("Show");
    detail.podcasts = {show};
    // Episodes and podcasts are set for both forms. The branches differ in the shelves between
    // them: ordered sections on one side, the four fixed lists on the other.
    if (ordered) {
        detail.orderedSections = {
            ArtistDetailSection{QStringLiteral("Featured on"), ArtistDetailSectionContent::playlists({list})},
            ArtistDetailSection{QStringLiteral("Fans"), ArtistDetailSectionContent::artists({fan})}};
    } else {
        detail.albums = {album(QStringLiteral("MPREb_a"))};
        detail.singles = {album(QStringLiteral("MPREb_s"))};
        detail.playlistsByArtist = {list};
        detail.relatedArtists = {fan};
    }
    return detail;
}

} // namespace
using namespace artistpages_test;

// Qt Test runs the private slots in the order they are declared and treats a slot ending in _data
// as the row source of its namesake. The class has no data members, so tests hand nothing to each
// other through it.
class ArtistPagesTest : public QObject
{
    Q_OBJECT

private slots:
    // ---- models ------------------------------------------------------------

    void sectionIds_data()
    {
        // An id is made of the content kind, the section title and the id of the first item,
        // joined by colons.
        QTest::addColumn<ArtistDetailSection>("section");
        QTest::addColumn<QString>("id");
        // Two albums go in but just X shows in the id, so adding items after the first leaves a
        // section's id unchanged.
        QTest::newRow("albums") << ArtistDetailSection{QStringLiteral("Albums"),
                                                       ArtistDetailSectionContent::albums({album("X"), album("Y")})}
                                << "albums:Albums:X";
        // Without a first item the last part becomes the word "empty", so the id keeps its three
        // parts.
        QTest::newRow("empty artists") << ArtistDetailSection{QStringLiteral("Fans"),
                                                              ArtistDetailSectionContent::artists({})}
                                       << "artists:Fans:empty";
        Playlist playlist;
        playlist.id = QStringLiteral("PL1");
        QTest::newRow("playlists") << ArtistDetailSection{QStringLiteral("Live"),
                                                          ArtistDetailSectionContent::playlists({playlist})}
                                   << "playlists:Live:PL1";
    }
    void sectionIds()
    {
        QFETCH(ArtistDetailSection, section);
        QFETCH(QString, id);
        QCOMPARE(section.id(), id);
    }

    void sectionEqualityAndHashing()
    {
        // With no items on either side, the content kind is all that can tell the two apart, so it
        // has to take part in both equality and the hash.
        const auto emptyAlbums = ArtistDetailSectionContent::albums({});
        const auto emptyPlaylists = ArtistDetailSectionContent::playlists({});
        QVERIFY(emptyAlbums != emptyPlaylists);
        // Unequal values are in general allowed to share a hash. This check asks for more than the
        // hash contract does, to show that the kind is mixed in.
        QVERIFY(qHash(emptyAlbums) != qHash(emptyPlaylists));

        const auto forward = ArtistDetailSectionContent::albums({album("A"), album("B")});
        // The same albums in reverse order make a different content: the comparison respects order
        // and is not a set comparison.
        const auto backward = ArtistDetailSectionContent::albums({album("B"), album("A")});
        QVERIFY(forward != backward);

        const ArtistDetailSection a{QStringLiteral("Albums"), forward};
        // Built from separate albums rather than copied from the first section, so the equality
        // has to come from comparing values.
        const ArtistDetailSection b{QStringLiteral("Albums"), ArtistDetailSectionContent::albums({album("A"), album("B")})};
        QCOMPARE(a, b);
        // Both sides use the same seed, since equal values need to hash alike only under one seed.
        QCOMPARE(qHash(a, 5), qHash(b, 5));
        // Same content under another title: the title is part of a section's identity.
        const ArtistDetailSection singles{QStringLiteral("Singles"), forward};
        QVERIFY(a != singles);
    }

    void destinationsEqualityAndHashing()
    {
        const ArtistSeeAllDestination base{QStringLiteral("Band"), QStringLiteral("Albums"),
                                           ShelfMoreEndpoint{QStringLiteral("MPAD"), QStringLiteral("p"),
                                                             PageType::discography}};
        ArtistSeeAllDestination same = base;
        QCOMPARE(same, base);
        QCOMPARE(qHash(same, 3), qHash(base, 3));

        ArtistSeeAllDestination otherType = base;
        // Name, section title, browse id and params all stay equal, so the page type alone has to
        // separate the two destinations.
        otherType.endpoint.pageType = PageType::artist;
        QVERIFY(otherType != base);
        QVERIFY(qHash(otherType) != qHash(base));

        ArtistSeeAllDestination absentParams = base;
        absentParams.endpoint.params = std::nullopt;
        ArtistSeeAllDestination emptyParams = base;
        // A present but empty string against an absent one. Qt treats null and empty strings as
        // equal, so the difference has to come from the optional, in equality as well as in the
        // hash.
        emptyParams.endpoint.params = QString();
        QVERIFY(absentParams != emptyParams);
        QVERIFY(qHash(absentParams) != qHash(emptyParams));

        // Songs are the same song by video id: a retitled song is the same page.
        TopSongsDestination top{QStringLiteral("UC1"), QStringLiteral("Band"), QStringLiteral("Top songs"),
                                {song("a"), song("b")}, QStringLiteral("VLx"), std::nullopt};
        TopSongsDestination retitled = top;
        // Changes the title on one of the two songs while its video id stays, so equality and hash
        // must both ignore the title.
        retitled.songs[1].title = QStringLiteral("Another title");
        QCOMPARE(retitled, top);
        QCOMPARE(qHash(retitled, 9), qHash(top, 9));
        TopSongsDestination emptyParamsTop = top;
        // The original has no songs params at all; the copy has an empty string, and that must
        // count as another destination.
        emptyParamsTop.songsParams = QString();
        QVERIFY(emptyParamsTop != top);
        QVERIFY(qHash(emptyParamsTop) != qHash(top));
    }

    // ---- the artist view model -----------------------------------------------

    void merge_data()
    {
        // The first four columns are input. Those from "name" on are expectations, which QTEST
        // looks up by these exact names.
        QTest::addColumn<QString>("fetchedName");
        QTest::addColumn<bool>("fetchedHasThumbnail");
        QTest::addColumn<int>("fetchedKind");
        QTest::addColumn<QString>("openingName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("artistThumbnail");
        const int artist = int(ArtistProfileKind::artist), profile = int(ArtistProfileKind::profile),
                  unknown = int(ArtistProfileKind::unknown);
        // Nothing to complete: the fetched detail as it came, without the opening subtitle.
        QTest::newRow("as fetched") << "Band" << true << artist << "Opening" << "Band" << "https://f/1" << artist << "" << "";
        // One gap is enough to complete the detail: the name comes from the opening artist, the
        // fetched thumbnail stays and is also put on the artist, and the opening subtitle comes
        // along.
        QTest::newRow("unknown name") << "Unknown Artist" << true << artist << "Opening" << "Opening" << "https://f/1"
                                      << artist << "opening subtitle" << "https://f/1";
        // The opening name is no better than the fetched one, so there is nothing to complete and
        // the artist's subtitle and thumbnail stay empty.
        QTest::newRow("both unknown") << "Unknown Artist" << true << artist << "Unknown Artist" << "Unknown Artist"
                                      << "https://f/1" << artist << "" << "";
        // The opening thumbnail fills the gap on the detail and on its artist, while the fetched
        // name stays.
        QTest::newRow("no thumbnail") << "Band" << false << artist << "Opening" << "Band" << "https://o/1" << artist
                                      << "opening subtitle" << "https://o/1";
        // The kind comes from the opening artist, which merge() creates as a profile; that is why
        // the expected kind is profile although no input column says so.
        QTest::newRow("unknown kind") << "Band" << true << unknown << "Opening" << "Band" << "https://f/1" << profile
                                      << "opening subtitle" << "https://f/1";
    }
    void merge()
    {
        QFETCH(QString, fetchedName);
        QFETCH(bool, fetchedHasThumbnail);
        QFETCH(int, fetchedKind);
        QFETCH(QString, openingName);
        ArtistDetail fetched = detailOf(fetchedName);
        fetched.artist.profileKind = ArtistProfileKind(fetchedKind);
        if (fetchedHasThumbnail)
            fetched.thumbnailURL = QUrl(QStringLiteral("https://f/1"));
        // The kind, thumbnail and subtitle differ from anything the fetched detail holds, so a
        // value in the result shows which side it came from.
        Artist opening = artistRef(QStringLiteral("UC1"), openingName, ArtistProfileKind::profile);
        opening.thumbnailURL = QUrl(QStringLiteral("https://o/1"));
        opening.subtitle = QStringLiteral("opening subtitle");

        const ArtistDetail merged = ArtistDetailViewModel::merged(fetched, opening);
        QTEST(merged.artist.name, "name");
        // The dereference relies on each row ending with a thumbnail, from the fetched detail or
        // else from the opening artist.
        QTEST(merged.thumbnailURL->toString(), "thumbnail");
        // An absent thumbnail becomes an empty string here, which is how the rows write "not set".
        QTEST(merged.artist.thumbnailURL.value_or(QUrl()).toString(), "artistThumbnail");
        QTEST(int(merged.artist.profileKind), "kind");
        QTEST(merged.artist.subtitle.value_or(QString()), "subtitle");
        QCOMPARE(merged.artist.id, fetched.artist.id);
    }

    void displayedSongs_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        // The rows sit around the cap of five: 5 songs are shown in full, while 6 are cut to 5.
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("6") << 6 << 5;
    }
    void displayedSongs()
    {
        QFETCH(int, count);
        Rig rig;
        auto page = rig.page();
        // Before any load there is no detail, and the list is then empty rather than an error.
        QVERIFY(page->viewModel()->displayedSongs().isEmpty());
        page = rig.loaded(detailOf(QStringLiteral("Band"), songs(count)));
        QTEST(int(page->viewModel()->displayedSongs().size()), "shown");
        // The link appears only when songs are hidden: with 5 there is nothing more to see, with 6
        // there is.
        QCOMPARE(page->songsSeeAll(), count > 5);
    }

    // Covers the load guard and both ways a first load can end without a detail: cancelled, which
    // leaves no error, and failed.
    void loadWhileLoadingSendsNothingAndCancellationReturnsToIdle()
    {
        Rig rig;
        auto page = rig.page();
        ArtistDetailViewModel *model = page->viewModel();
        TaskHandle<void> first = spawn(model->load());
        rig.drain();
        spawn(model->load());
        // A refresh is held to the same rule as a second load: with one request in flight, neither
        // may send another.
        spawn(model->refresh());
        rig.drain();
        QCOMPARE(rig.client.count(QStringLiteral("getArtist")), 1);
        QCOMPARE(rig.client.held[0]->args, QStringList{QStringLiteral("UC1")});
        QCOMPARE(model->loadingState().kind(), Case::loading);

        // The index is the call's position in the order of sending. Settled calls keep their
        // place, so the next request below is number 1.
        rig.client.cancel(0);
        rig.drain();
        // A cancelled load counts as not started, which allows the next load() to send a request
        // again.
        QCOMPARE(model->loadingState().kind(), Case::idle);
        QVERIFY(!model->artistDetail());

        spawn(model->load());
        rig.drain();
        rig.client.fail(1);
        rig.drain();
        QCOMPARE(model->loadingState().kind(), Case::error);
        // The error is read after the state was compared with Case::error, because QCOMPARE leaves
        // the test on a mismatch and so guards the dereference.
        QVERIFY(model->loadingState().loadingError()->isRetryable);
    }

    // Follows three answers in turn on one model: empty, failed and full. Only the full one is
    // stored, so the first two leave the next fetch to ask the client again.
    void getAllSongs()
    {
        Rig rig;
        ArtistDetail detail = detailOf(QStringLiteral("Band"), songs(2, QStringLiteral("top")));
        detail.songsBrowseId = QStringLiteral("VLsongs");
        detail.songsParams = QStringLiteral("pp");
        auto page = rig.loaded(detail);
        ArtistDetailViewModel *model = page->viewModel();

        // An empty answer is not kept: the listed songs come back.
        std::optional<QList<Song>> result;
        // Clears the last result, starts a new fetch and drains. The result then stays empty until
        // the held call is settled, unless the model can answer from a list it kept.
        auto fetch = [&] {
            result.reset();
            // The model and the result pointer are parameters and not captures. Parameters are
            // copied into the coroutine frame, while captures would live in this temporary lambda,
            // which is gone when the coroutine resumes.
            spawn([](ArtistDetailViewModel *m, std::optional<QList<Song>> *out) -> Task<void> {
                *out = co_await m->getAllSongs();
            }(model, &result));
            rig.drain();
        };
        fetch();
        QCOMPARE(rig.client.held.last()->args, (QStringList{QStringLiteral("VLsongs"), QStringLiteral("pp")}));
        rig.client.answer(rig.client.last(QStringLiteral("getArtistSongs")), QList<Song>());
        rig.drain();
        QCOMPARE(videoIds(*result), (QStringList{"top0", "top1"}));
        QVERIFY(!model->allSongs());

        // A failure falls back to the songs present after the wait.
        fetch();
        // The reloaded detail lists another song, so the fallback shows whether it used the songs
        // from before the wait or from after it.
        ArtistDetail reloaded = detail;
        reloaded.songs = songs(1, QStringLiteral("new"));
        // This refresh runs while the getArtistSongs call is still held. Its answer must arrive
        // before the failure below, or the fallback would still find the old songs.
        spawn(model->refresh());
        rig.drain();
        rig.client.answer(rig.client.last(QStringLiteral("getArtist")), reloaded);
        rig.drain();
        // getArtist is the newest call by now, so the older songs call is found by its name.
        rig.client.fail(rig.client.last(QStringLiteral("getArtistSongs")));
        rig.drain();
        QCOMPARE(videoIds(*result), QStringList{"new0"});

        // A full list is kept, also across a refresh.
        fetch();
        rig.client.answer(rig.client.last(QStringLiteral("getArtistSongs")), songs(8, QStringLiteral("all")));
        rig.drain();
        QCOMPARE(result->size(), 8);
        spawn(model->refresh());
        rig.drain();
        rig.client.answer(rig.client.last(QStringLiteral("getArtist")), reloaded);
        rig.drain();
        // Counted after the refresh and before the fetch, so an equal count afterwards proves that
        // the eight songs came from the kept list.
        const int calls = rig.client.count(QStringLiteral("getArtistSongs"));
        fetch();
        QCOMPARE(result->size(), 8);
        QCOMPARE(rig.client.count(QStringLiteral("getArtistSongs")), calls);
    }

    // The subscription calls are numbered over the whole test: 0 fails, 1 succeeds, and 2 succeeds
    // after its detail is gone.
    void toggleSubscription()
    {
        Rig rig;
        // No detail, then no channel: nothing is sent.
        auto page = rig.page();
        // This page has no detail yet. The one loaded next has a detail but no channel id, and
        // neither may reach the subscription service.
        spawn(page->viewModel()->toggleSubscription());
        rig.drain();
        page = rig.loaded(detailOf());
        spawn(page->viewModel()->toggleSubscription());
        rig.drain();
        QVERIFY(rig.subscriptions.calls.isEmpty());
        QVERIFY(!page->viewModel()->isSubscribing());

        ArtistDetail detail = detailOf();
        detail.channelId = QStringLiteral("UCchannel");
        page = rig.loaded(detail);
        ArtistDetailViewModel *model = page->viewModel();
        spawn(model->toggleSubscription());
        rig.drain();
        QVERIFY(model->isSubscribing());
        QCOMPARE(rig.subscriptions.calls.last().channelId, QStringLiteral("UCchannel"));
        // The call carries the wanted state rather than the current one: the detail is not
        // subscribed, so true is sent.
        QVERIFY(rig.subscriptions.calls.last().subscribed);
        rig.subscriptions.fail(0);
        rig.drain();
        QVERIFY(!model->isSubscribing());
        // The detail is not marked ahead of the answer, so a failed toggle has nothing to undo.
        QVERIFY(!model->artistDetail()->isSubscribed);
        QCOMPARE(model->subscriptionError().value_or(QString()),
                 QStringLiteral("Failed to update subscription. Please try again."));

        // The next toggle clears the text; success marks the detail.
        QSignalSpy detailChanges(model, &ArtistDetailViewModel::artistDetailChanged);
        spawn(model->toggleSubscription());
        rig.drain();
        // Checked while the call is still held: the text goes away when the toggle starts, not
        // when it succeeds.
        QVERIFY(!model->subscriptionError());
        rig.subscriptions.succeed(1);
        rig.drain();
        QVERIFY(model->artistDetail()->isSubscribed);
        QCOMPARE(detailChanges.size(), 1);
        QCOMPARE(page->subscribeText(), QStringLiteral("Subscribed"));

        // A success after a refresh cleared the detail only ends the toggle.
        spawn(model->toggleSubscription());
        rig.drain();
        // The detail is marked subscribed by now, so the third toggle asks for false.
        QVERIFY(!rig.subscriptions.calls.last().subscribed);
        spawn(model->refresh());
        rig.drain();
        rig.subscriptions.succeed(2);
        rig.drain();
        QVERIFY(!model->isSubscribing());
        // The refresh dropped the detail and its own answer is still held, so the successful
        // toggle has nothing to mark and must cope with that.
        QVERIFY(!model->artistDetail());
        rig.client.answer(rig.client.last(QStringLiteral("getArtist")), detail);
        rig.drain();
        QVERIFY(!model->artistDetail()->isSubscribed);
    }

    // ---- the artist page -----------------------------------------------------

    void albumShelfKind_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("singles");
        // The title alone decides the kind. "single" counts in any letter case, and "ep" or "eps"
        // counts as a word of its own, so "Live eps" is singles while "Deep cuts" stays albums.
        QTest::newRow("Singles & EPs") << "Singles & EPs" << true;
        QTest::newRow("Albums") << "Albums" << false;
        QTest::newRow("EP start") << "EPs and more" << true;
        QTest::newRow("word EP") << "Live eps" << true;
        QTest::newRow("ep inside a word") << "Deep cuts" << false;
        QTest::newRow("SINGLE upper") << "BEST SINGLES" << true;
    }
    void albumShelfKind()
    {
        QFETCH(QString, title);
        QFETCH(bool, singles);
        QCOMPARE(ArtistDetailPageViewModel::albumShelfKind(title),
                 singles ? ArtistShelfKind::singles : ArtistShelfKind::albums);
    }

    // Loads the same detail twice, first with the fixed shelves and then with ordered sections
    // added, to show which shelves the sections displace.
    void shelfOrder()
    {
        Rig rig;
        ArtistDetail detail = detailOf();
        detail.albums = {album("a")};
        detail.singles = {album("s")};
        Playlist playlist;
        playlist.id = QStringLiteral("PL");
        detail.playlistsByArtist = {playlist};
        detail.relatedArtists = {artistRef(QStringLiteral("UC2"), QStringLiteral("Other"))};
        ArtistEpisode episode;
        episode.id = QStringLiteral("e1");
        detail.episodes = {episode};
        PodcastShow show;
        show.id = QStringLiteral("MPSP");
        detail.podcasts = {show};
        auto page = rig.loaded(detail);
        // The top songs are not among these shelves. Items of each kind are present, so this is
        // the complete fixed order.
        QCOMPARE(titles(page->shelves()),
                 (QStringList{"Latest episodes", "Albums", "Singles & EPs", "Playlists", "Fans might also like",
                              "Podcasts"}));

        // The page's own order replaces exactly the four fixed shelves.
        detail.orderedSections = {ArtistDetailSection{QStringLiteral("Fans"), ArtistDetailSectionContent::artists({})},
                                  ArtistDetailSection{QStringLiteral("Albums"),
                                                      ArtistDetailSectionContent::albums({album("x")})}};
        page = rig.loaded(detail);
        const auto shelves = page->shelves();
        // Episodes stay first and podcasts last. The empty "Fans" section still gets its shelf,
        // and the fixed singles, playlists and related artists are gone although the detail still
        // holds them.
        QCOMPARE(titles(shelves), (QStringList{"Latest episodes", "Fans", "Albums", "Podcasts"}));
        // The key is the section's id, and its x shows that the album comes from the section and
        // not from the fixed list, whose album is a.
        QCOMPARE(shelves[2].key, QStringLiteral("albums:Albums:x"));
        // The card type follows the section's content kind, so it is known even without items.
        QCOMPARE(shelves[1].card, ArtistDetailPageViewModel::Card::artist);
    }

    // Each row names the shelf, the kind its endpoint is stored under, the endpoint's page type
    // and the page that should open, with "none" where no link is offered.
    void seeAll_data()
    {
        QTest::addColumn<QString>("shelfTitle");
        QTest::addColumn<int>("shelfKind");
        QTest::addColumn<int>("endpointKind");
        QTest::addColumn<int>("pageType");
        QTest::addColumn<QString>("opens");
        const int albums = int(ArtistShelfKind::albums), singles = int(ArtistShelfKind::singles),
                  playlists = int(ArtistShelfKind::playlistsByArtist), episodes = int(ArtistShelfKind::episodes);
        QTest::newRow("albums discography") << "Albums" << albums << albums << int(PageType::discography)
                                            << "discography";
        QTest::newRow("singles title, singles endpoint") << "Singles" << singles << singles
                                                         << int(PageType::discography) << "discography";
        // The endpoint is stored under albums while the shelf asks for singles. The lookup goes by
        // kind, so nothing is found and no link is offered.
        QTest::newRow("singles title, albums endpoint") << "Singles" << singles << albums
                                                        << int(PageType::discography) << "none";
        // A playlist page type leads to a Playlist destination instead of the see-all one, so the
        // test reads another variant alternative for this row.
        QTest::newRow("playlist page type") << "Playlists by Band" << playlists << playlists
                                            << int(PageType::playlist) << "playlist";
        QTest::newRow("episodes, page type artist") << "Latest episodes" << episodes << episodes
                                                    << int(PageType::artist) << "episodes";
        // Routed by page type this would open an episodes list of nothing.
        QTest::newRow("playlists, page type artist") << "Playlists by Band" << playlists << playlists
                                                     << int(PageType::artist) << "none";
    }
    void seeAll()
    {
        QFETCH(QString, shelfTitle);
        QFETCH(int, shelfKind);
        QFETCH(int, endpointKind);
        QFETCH(int, pageType);
        QFETCH(QString, opens);
        Rig rig;
        ArtistDetail detail = detailOf();
        // Stored under the endpoint kind, which a row may choose differently from the shelf kind
        // used for the lookup.
        detail.moreEndpoints.insert(ArtistShelfKind(endpointKind),
                                    ShelfMoreEndpoint{QStringLiteral("MORE"), QStringLiteral("pp"), PageType(pageType)});
        auto page = rig.loaded(detail);
        // Built by hand because the detail has no items for these shelves. The title and kind are
        // all that this test fills in.
        ArtistDetailPageViewModel::Shelf shelf;
        shelf.title = shelfTitle;
        shelf.kind = ArtistShelfKind(shelfKind);
        const std::optional<NavigationDestination> destination = page->seeAllDestination(shelf);
        if (opens == QLatin1String("none")) {
            QVERIFY(!destination);
            return;
        }
        QVERIFY(destination);
        // Resolving the destination shows which page really opens. Discography and episodes share
        // one destination type and can only be told apart this way.
        const DestinationPage resolved = resolveDestination(*destination, false);
        if (opens == QLatin1String("playlist")) {
            // std::get throws when the variant holds another type, so a wrong kind of destination
            // fails the test here.
            const Playlist &playlist = std::get<Playlist>(*destination);
            QCOMPARE(playlist.id, QStringLiteral("MORE"));
            QCOMPARE(playlist.title, shelfTitle);
            // The endpoint supplies no author, so the playlist gets a made-up author id that
            // carries the artist's name.
            QCOMPARE(playlist.author->id, QStringLiteral("inline:playlist-author:Band"));
            QCOMPARE(resolved.kind, PageKind::PlaylistDetail);
        } else {
            const auto &seeAll = std::get<ArtistSeeAllDestination>(*destination);
            QCOMPARE(seeAll.artistName, QStringLiteral("Band"));
            QCOMPARE(seeAll.sectionTitle, shelfTitle);
            QCOMPARE(seeAll.endpoint.params, std::optional<QString>(QStringLiteral("pp")));
            QCOMPARE(resolved.kind, opens == QLatin1String("episodes") ? PageKind::ArtistEpisodesList
                                                                      : PageKind::ArtistDiscography);
        }
    }

    // The first four columns are the conditions, the last three the expected label and buttons.
    // The mix column serves as both, since the mix button depends on the mix id alone.
    void headerButtons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("mix");
        QTest::addColumn<bool>("channel");
        QTest::addColumn<bool>("personal");
        QTest::addColumn<QString>("typeLabel");
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<bool>("subscribe");
        QTest::newRow("artist, all") << int(ArtistProfileKind::artist) << true << true << true << "Artist" << true
                                     << true;
        // A profile gets no shuffle although it has songs, and it can still be subscribed to.
        QTest::newRow("profile") << int(ArtistProfileKind::profile) << false << true << true << "Profile" << false
                                 << true;
        // An unknown kind gives an empty label and hides shuffle, but it does not hide mix or
        // subscribe.
        QTest::newRow("unknown kind") << int(ArtistProfileKind::unknown) << true << true << true << "" << false << true;
        QTest::newRow("no channel") << int(ArtistProfileKind::artist) << false << false << true << "Artist" << true
                                    << false;
        // The channel is there, but the account refuses personal actions, and that alone hides
        // subscribe. Shuffle and mix do not depend on the account.
        QTest::newRow("signed out or guest") << int(ArtistProfileKind::artist) << true << true << false << "Artist"
                                             << true << false;
    }
    void headerButtons()
    {
        QFETCH(int, kind);
        QFETCH(bool, mix);
        QFETCH(bool, channel);
        QFETCH(bool, personal);
        Rig rig;
        rig.account.personal = personal;
        ArtistDetail detail = detailOf();
        detail.artist.profileKind = ArtistProfileKind(kind);
        if (mix)
            detail.mixPlaylistId = QStringLiteral("RDmix");
        if (channel)
            detail.channelId = QStringLiteral("UCc");
        auto page = rig.loaded(detail);
        QTEST(page->typeLabel(), "typeLabel");
        QTEST(page->showsShuffle(), "shuffle");
        QCOMPARE(page->showsMix(), mix);
        QTEST(page->showsSubscribe(), "subscribe");

        if (mix) {
            page->playMix();
            rig.drain();
            QCOMPARE(rig.playback.mixes.size(), 1);
            // The first member of the recorded pair is the mix id, which must arrive unchanged
            // from the detail.
            QCOMPARE(rig.playback.mixes[0].first, QStringLiteral("RDmix"));
        }
    }

    void subscribeTexts_data()
    {
        QTest::addColumn<bool>("subscribed");
        QTest::addColumn<QString>("serviceText");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("text");
        // The count follows the button text after one space.
        QTest::newRow("default with count") << false << "" << "4.41M" << "Subscribe 4.41M";
        // An empty count adds no space either, so the text is exactly "Subscribe".
        QTest::newRow("empty count") << false << "" << "" << "Subscribe";
        // A text from the service replaces the default wording, and the count is still appended to
        // it.
        QTest::newRow("service text") << true << "Unsubscribe now" << "12" << "Unsubscribe now 12";
    }
    void subscribeTexts()
    {
        QFETCH(bool, subscribed);
        QFETCH(QString, serviceText);
        QFETCH(QString, count);
        Rig rig;
        ArtistDetail detail = detailOf();
        detail.isSubscribed = subscribed;
        detail.subscriberCount = count;
        // The conditional picks the field itself, so the assignment goes to the text that matches
        // the state. With an empty column both fields stay unset and the default wording applies.
        if (!serviceText.isEmpty())
            (subscribed ? detail.subscribedButtonText : detail.unsubscribedButtonText) = serviceText;
        auto page = rig.loaded(detail);
        QTEST(page->subscribeText(), "text");
    }

    // "all" is the fetched full list, "rows" what the page shows, "clicked" a row in the latter,
    // and "start" the expected index in the former.
    void startIndex_data()
    {
        QTest::addColumn<QList<Song>>("all");
        QTest::addColumn<QList<Song>>("rows");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("start");
        const Song a = song("a"), b = song("b"), c = song("c");
        // Row 2 is the second a on the page, so playback starts at the second a of the full list:
        // c, a, b, a gives index 3 and not 1.
        QTest::newRow("second occurrence") << QList<Song>{c, a, b, a} << QList<Song>{a, b, a} << 2 << 3;
        // Listed twice, once in the full list under another id: matched by video.
        QTest::newRow("video-only match") << QList<Song>{c, song("a", "other")} << QList<Song>{a, b, a} << 0 << 1;
        // The clicked song d is missing from the full list, and its row 3 lies past the end of two
        // songs, so playback starts at 0.
        QTest::newRow("missing, row 3 of 2") << QList<Song>{b, c} << QList<Song>{b, c, a, song("d")} << 3 << 0;
        // The clicked song y is missing too, but row 2 exists in a list of three, so the row
        // number itself is the start.
        QTest::newRow("missing, row in range") << QList<Song>{b, c, song("x")} << QList<Song>{b, c, song("y")} << 2
                                               << 2;
    }
    void startIndex()
    {
        QFETCH(QList<Song>, all);
        QFETCH(QList<Song>, rows);
        QFETCH(int, clicked);
        Rig rig;
        ArtistDetail detail = detailOf(QStringLiteral("Band"), rows);
        // With a browse id the click first fetches the full list, which gives the test a call to
        // answer with a list unlike the rows.
        detail.songsBrowseId = QStringLiteral("VLall");
        auto page = rig.loaded(detail);
        page->playTopSong(clicked);
        rig.drain();
        rig.client.answer(rig.client.last(QStringLiteral("getArtistSongs")), all);
        rig.drain();
        QCOMPARE(rig.playback.installs.size(), 1);
        // The fetched list is what plays, in its own order; the rows serve just to find the start.
        QCOMPARE(videoIds(rig.playback.installs[0].songs), videoIds(all));
        QTEST(rig.playback.installs[0].start, "start");
    }

    // The page is left while the full list loads and the load then fails:
    // nothing plays, and the log says why as it does on the page.
    void leftMidFetchSaysWhyNothingPlays()
    {
        Rig rig;
        ArtistDetail detail = detailOf(QStringLiteral("Band"), songs(2));
        detail.songsBrowseId = QStringLiteral("VLall");
        auto page = rig.loaded(detail);
        // Capturing starts after the page has loaded, so what it records comes from the click
        // onwards.
        test::LogCapture log;
        page->playTopSong(0);
        rig.drain();
        // Destroys the page while the songs call is held. The rest of the fetch must get through
        // the failure without the page and still log it.
        page.reset();
        rig.client.fail(rig.client.last(QStringLiteral("getArtistSongs")));
        rig.drain();
        QVERIFY(rig.playback.installs.isEmpty());
        QVERIFY(log.contains(QStringLiteral("Failed to fetch all songs")));
    }

    void secondClickSupersedesFirstAndShuffleDropsStaleIntent()
    {
        Rig rig;
        ArtistDetail detail = detailOf(QStringLiteral("Band"), songs(4));
        detail.songsBrowseId = QStringLiteral("VLall");
        auto page = rig.loaded(detail);
        page->playTopSong(0);
        rig.drain();
        page->playTopSong(2);
        rig.drain();
        // The index of the second click's request. The two requests were sent back to back, so the
        // first click's is the one before it.
        const qsizetype second = rig.client.last(QStringLiteral("getArtistSongs"));
        QCOMPARE(rig.client.count(QStringLiteral("getArtistSongs")), 2);
        // The newer request is answered first. The older answer then arrives late and must not
        // replace or repeat the playback already installed.
        rig.client.answer(second, songs(4));
        rig.drain();
        rig.client.answer(second - 1, songs(4));
        rig.drain();
        QCOMPARE(rig.playback.installs.size(), 1);
        QCOMPARE(rig.playback.installs[0].start, 2);

        // Shuffle under an intent superseded while the list loads installs nothing;
        // the next one plays the list it kept.
        auto other = rig.loaded(detail);
        other->shuffleAllSongs();
        // Called before any drain, so it comes right after the shuffle. The shuffle must have
        // taken its intent inside its own call: an intent taken during the drain would be the
        // newest one, and the shuffle would play.
        rig.playback.beginIntent();
        rig.drain();
        rig.client.answer(rig.client.last(QStringLiteral("getArtistSongs")), songs(4));
        rig.drain();
        QCOMPARE(rig.playback.installs.size(), 1);

        // No call is answered this time. The list fetched for the dropped shuffle was kept, so
        // this one can play after a drain alone.
        other->shuffleAllSongs();
        rig.drain();
        QCOMPARE(rig.playback.installs.size(), 2);
        const auto &shuffled = rig.playback.installs[1];
        QCOMPARE(shuffled.start, 0);
        // The shuffled order is left open. Sorting both sides checks that each song occurs exactly
        // once, and single-digit suffixes sort as text in numeric order.
        QStringList sorted = videoIds(shuffled.songs);
        sorted.sort();
        QCOMPARE(sorted, videoIds(songs(4)));
    }

    // Clicks are addressed by shelf and then item. The episode makes shelf 0 and the albums shelf
    // 1.
    void cardsAndNavigation()
    {
        Rig rig;
        ArtistDetail detail = detailOf(QStringLiteral("Band"), songs(6));
        detail.albums = {album("blank"), album("named", QList<Artist>{artistRef("UCa", " Someone ")})};
        ArtistEpisode episode;
        episode.id = QStringLiteral("ep");
        episode.isLive = true;
        detail.episodes = {episode};
        detail.songsBrowseId = QStringLiteral("VLall");
        auto page = rig.loaded(detail);
        // A stack with its resolver, to see what the clicks push.
        DestinationResolver resolver(DestinationResolver::Context{});
        NavigationPath path(resolver);
        page->setNavigationPath(&path);

        page->activate(1, 0);
        const Playlist opened = std::get<Playlist>(path.values().last());
        QCOMPARE(opened.id, QStringLiteral("blank"));
        QCOMPARE(opened.author->id, QStringLiteral("inline:album-artist:unknown"));
        QVERIFY(!opened.canDelete);
        page->activate(1, 1);
        // The artist's name is handed on as it came, with the spaces around it kept.
        QCOMPARE(std::get<Playlist>(path.values().last()).author->name, QStringLiteral(" Someone "));

        page->activate(0, 0);
        rig.drain();
        QCOMPARE(rig.playback.episodes.size(), 1);
        // The second member is the playback generation, which has to be the recorder's current one
        // for the start to count as up to date.
        QCOMPARE(rig.playback.episodes[0].second, rig.playback.generation);
        // The rows reach the view as nested maps and lists, so the flag is read the same way here:
        // shelf, its items, the first item, isLive.
        QCOMPARE(page->shelfRows()[0].toMap()[QStringLiteral("items")].toList()[0].toMap()[QStringLiteral("isLive")],
                 QVariant(true));

        page->openTopSongs();
        const auto top = std::get<TopSongsDestination>(path.values().last());
        // All six songs go along, not just the five that the page displays.
        QCOMPARE(top.songs.size(), 6);
        QCOMPARE(top.title, QStringLiteral("Top songs"));
        QCOMPARE(top.songsBrowseId, std::optional<QString>(QStringLiteral("VLall")));
        QCOMPARE(top.artistId, QStringLiteral("UC1"));
    }

    // Showing a page starts its load, and hiding it ends an unfinished one. The calls are counted
    // at each step to see when a new request goes out.
    void leavingDuringFirstLoadCancelsAndShowingAgainLoads()
    {
        Rig rig;
        auto page = rig.page();
        page->setShown(true);
        rig.drain();
        QCOMPARE(rig.client.count(QStringLiteral("getArtist")), 1);
        page->setShown(false);
        rig.drain();
        // The request itself has ended. Leaving the page does not merely ignore an answer that
        // arrives later.
        QVERIFY(rig.client.held[0]->done);
        QCOMPARE(page->viewModel()->loadingState().kind(), Case::idle);
        page->setShown(true);
        rig.drain();
        QCOMPARE(rig.client.count(QStringLiteral("getArtist")), 2);
        // Index 0 is the cancelled request, so the repeated load is number 1.
        rig.client.answer(1, detailOf());
        rig.drain();
        // Shown again once loaded: no further load.
        page->setShown(false);
        page->setShown(true);
        rig.drain();
        QCOMPARE(rig.client.count(QStringLiteral("getArtist")), 2);
        QCOMPARE(page->loadingStateValue(), int(PageLoadState::Loaded));
    }

    // ---- item menus ------------------------------------------------------------

    // Each card kind hands out its item's menu; its first entry opens what
    // the card opens. Episodes have none.
    void cardMenus_data()
    {
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<QString>("shelf");
        QTest::addColumn<QString>("firstKey");
        QTest::addColumn<QString>("opens");
        QTest::newRow("episodes") << false << "Latest episodes" << "<none>" << QString();
        QTest::newRow("albums") << false << "Albums" << "View Album" << "Playlist:MPREb_a";
        QTest::newRow("singles") << false << "Singles & EPs" << "View Album" << "Playlist:MPREb_s";
        QTest::newRow("fixed playlists") << false << "Playlists" << "View Playlist" << "Playlist:VLPLx";
        QTest::newRow("related artists") << false << "Fans might also like" << "View Artist" << "Artist:UCfan";
        QTest::newRow("podcasts") << false << "Podcasts" << "View Podcast" << "PodcastShow:MPSPPshow";
        QTest::newRow("ordered playlists") << true << "Featured on" << "View Playlist" << "Playlist:VLPLx";
        QTest::newRow("ordered artists") << true << "Fans" << "View Artist" << "Artist:UCfan";
    }

    // Checks the menu of the shelf's first card in three steps: absent without an environment,
    // absent past the last item, then present with the expected first entry.
    void cardMenus()
    {
        QFETCH(bool, ordered);
        QFETCH(QString, shelf);
        QFETCH(QString, firstKey);
        QFETCH(QString, opens);
        Rig rig;
        // Declared before the page, which is given its address below, so that it is destroyed
        // after the page.
        test::FakeEnvironment env(rig.clock);
        auto page = rig.loaded(shelvedDetail(ordered));
        DestinationResolver resolver(DestinationResolver::Context{});
        NavigationPath path(resolver);
        page->setNavigationPath(&path);
        // indexOf returns -1 for an absent title. The check that follows stops the test before
        // that value is used as a shelf index.
        const int index = titles(page->shelves()).indexOf(shelf);
        QVERIFY(index >= 0);
        // Without the menus' environment no card has a menu.
        QCOMPARE(menuKeys(page->cardMenu(index, 0)), QStringList{QStringLiteral("<none>")});
        page->setItemMenus(&env);
        // Each shelf holds one item, so item 1 is past the end even with the environment set.
        QCOMPARE(menuKeys(page->cardMenu(index, 1)), QStringList{QStringLiteral("<none>")});

        auto *menu = qobject_cast<ContextMenuModel *>(page->cardMenu(index, 0));
        QCOMPARE(menuKeys(menu).value(0, QStringLiteral("<none>")), firstKey);
        // Playlist cards get the more specific menu model. The other card kinds must not, and
        // casting a missing menu gives null, which counts as false.
        QCOMPARE(bool(qobject_cast<PlaylistMenuModel *>(menu)), firstKey == QLatin1String("View Playlist"));
        // For episodes the menu is null, so the row ends here before anything is triggered.
        if (opens.isEmpty())
            return;
        // Triggers the first entry, the "View" one, whose push must match what the card itself
        // opens.
        menu->trigger(0);
        QCOMPARE(path.values().size(), 1);
        // The type goes in front of the id, so a push of the wrong destination type fails even if
        // its id is right.
        const QString pushed = std::visit(
            [](const auto &value) -> QString {
                using T = std::decay_t<decltype(value)>;
                // The branches must be constexpr: an untaken one is not compiled for the type at
                // hand, so the variant may hold types that have no id.
                if constexpr (std::is_same_v<T, Playlist>)
                    return QStringLiteral("Playlist:") + value.id;
                else if constexpr (std::is_same_v<T, Artist>)
                    return QStringLiteral("Artist:") + value.id;
                else if constexpr (std::is_same_v<T, PodcastShow>)
                    return QStringLiteral("PodcastShow:") + value.id;
                else
                    return QStringLiteral("other");
            },
            path.values().last());
        QCOMPARE(pushed, opens);
    }

    // The song rows' menus: the artist is not offered, the album is; Play
    // plays the row as its click does; out-of-range rows have none.
    void songRowMenus()
    {
        Rig rig;
        test::FakeEnvironment env(rig.clock);
        auto page = rig.loaded(shelvedDetail(false));
        page->setItemMenus(&env);
        // The page has two songs, so row 2 is the first one out of range.
        QCOMPARE(menuKeys(page->topSongMenu(2)), QStringList{QStringLiteral("<none>")});
        auto *menu = qobject_cast<ContextMenuModel *>(page->topSongMenu(1));
        QVERIFY(menu);
        const QStringList keys = menuKeys(menu);
        QCOMPARE(keys.first(), QStringLiteral("Play"));
        QVERIFY(keys.contains(QStringLiteral("Go to Album")));
        QVERIFY(!keys.contains(QStringLiteral("Go to Artist")));
        QVERIFY(keys.contains(QStringLiteral("Add to Playlist")));
        menu->trigger(0);
        rig.drain();
        QCOMPARE(rig.playback.installs.size(), 1);
        // The page has no browse id, so the listed songs play without a fetch, starting at the
        // clicked row.
        QCOMPARE(rig.playback.installs[0].start, 1);

        // The top songs page: the same menu; Play plays the list from the row.
        TopSongsDestination destination{QStringLiteral("UC1"), QStringLiteral("Band"), QStringLiteral("Top songs"),
                                        page->viewModel()->artistDetail()->songs, std::nullopt, std::nullopt};
        // Built from the songs of the loaded page, so row 1 is the same song and its menu can be
        // compared key by key.
        TopSongsPageViewModel topSongs(destination, &rig.client, &rig.playback);
        QCOMPARE(menuKeys(topSongs.itemMenu(1)), QStringList{QStringLiteral("<none>")});
        topSongs.setItemMenus(&env);
        QCOMPARE(menuKeys(topSongs.itemMenu(1)), keys);
        QCOMPARE(menuKeys(topSongs.itemMenu(-1)), QStringList{QStringLiteral("<none>")});
        qobject_cast<ContextMenuModel *>(topSongs.itemMenu(1))->trigger(0);
        rig.drain();
        QCOMPARE(rig.playback.queues.size(), 1);
        // This page records a queue and not an install. The second member is the row where the
        // queue starts.
        QCOMPARE(rig.playback.queues[0].second, 1);

        // The discography grid's cards: the album menu.
        const ArtistSeeAllDestination all{QStringLiteral("Band"), QStringLiteral("Albums"),
                                          ShelfMoreEndpoint{QStringLiteral("MPAD"), std::nullopt,
                                                            PageType::discography}};
        ArtistDiscographyPageViewModel discography(all, &rig.client);
        discography.setItemMenus(&env);
        // Loads through the view model without showing the page: the menus depend on the albums
        // present, not on the page being shown.
        spawn(discography.viewModel()->load());
        rig.drain();
        rig.client.answer(rig.client.last(QStringLiteral("getArtistDiscography")), QList<Album>{album("MPREb_d")});
        rig.drain();
        QCOMPARE(menuKeys(discography.itemMenu(0)).value(0), QStringLiteral("View Album"));
        QCOMPARE(menuKeys(discography.itemMenu(1)), QStringList{QStringLiteral("<none>")});
    }

    // The song rows' like controls: none without a like store; with one,
    // the row's song, acting only signed in.
    void songRowLikes()
    {
        // Adds a like store that can be switched on during the test. It starts as null, so the
        // first checks see an environment that has none.
        struct WithLikes : test::FakeEnvironment
        {
            using FakeEnvironment::FakeEnvironment;
            SongLikeStatusManager *store = nullptr;
            SongLikeStatusManager *likeStatusManager() const override { return store; }
        };
        Rig rig;
        WithLikes env(rig.clock);
        auto page = rig.loaded(shelvedDetail(false));
        TopSongsDestination destination{QStringLiteral("UC1"), QStringLiteral("Band"), QStringLiteral("Top songs"),
                                        page->viewModel()->artistDetail()->songs, std::nullopt, std::nullopt};
        TopSongsPageViewModel topSongs(destination, &rig.client, &rig.playback);
        page->setItemMenus(&env);
        topSongs.setItemMenus(&env);
        // The environment is already set here, so the missing store alone is the reason for the
        // missing controls.
        QVERIFY(!page->topSongLike(0));
        QVERIFY(!topSongs.songLike(0));

        SongLikeStatusManager likes;
        // The pages keep the environment they were given. Setting the store now must be enough,
        // with no second setItemMenus call.
        env.store = &likes;
        for (bool signedIn : {true, false}) {
            env.signedIn = signedIn;
            // The caller owns the returned control and deletes it here. That works because it has
            // no parent, as checked below; a parent would delete it as well.
            std::unique_ptr<QObject> detailRow(page->topSongLike(1));
            std::unique_ptr<QObject> listRow(topSongs.songLike(0));
            auto *onPage = qobject_cast<LikeButtonModel *>(detailRow.get());
            auto *onList = qobject_cast<LikeButtonModel *>(listRow.get());
            QVERIFY(onPage && onList);
            // The two pages are asked for different rows, 1 and 0, so each control has to take its
            // song from the row and not from a fixed place.
            QCOMPARE(onPage->videoId(), QStringLiteral("v0"));
            QCOMPARE(onList->videoId(), QStringLiteral("v9"));
            // Signed out, the control still exists but refuses to act, unlike the case without a
            // store, where there is no control.
            QCOMPARE(onPage->allowsActions(), signedIn);
            QCOMPARE(onList->allowsActions(), signedIn);
            QVERIFY(!onPage->parent());
        }
        QVERIFY(!page->topSongLike(2));
        QVERIFY(!topSongs.songLike(2));
    }

    // Subscribe plays the toggle haptic in the click.
    void subscribeHaptic()
    {
        Rig rig;
        ArtistDetail detail = detailOf();
        detail.channelId = QStringLiteral("UCchannel");
        auto page = rig.loaded(detail);
        // With feedback off, the service logs that it skipped the toggle, and that message is the
        // visible sign that the haptic was asked for.
        HapticService::setFeedbackEnabledSource([] { return false; });
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.Haptic.debug=true"));
        // Must be registered before the click. Qt Test fails the test if the expected message does
        // not arrive.
        QTest::ignoreMessage(QtDebugMsg, "Haptic feedback disabled, skipping toggle");
        page->toggleSubscription();
        // The debug output is switched off again before the drain, so the message has to come from
        // the click itself; one sent later in the coroutine would go unseen and fail the test.
        QLoggingCategory::setFilterRules(QString());
        rig.drain();
        QCOMPARE(rig.subscriptions.calls.size(), 1);
    }

    // ---- the small pages ---------------------------------------------------------

    void topSongs()
    {
        Rig rig;
        // No browse id means there is no longer list to ask for: the page counts as loaded at once
        // and holds no client call.
        TopSongsDestination without{QStringLiteral("UC1"), QStringLiteral("Band"), QStringLiteral("Top songs"),
                                    songs(3), std::nullopt, std::nullopt};
        TopSongsPageViewModel plain(without, &rig.client, &rig.playback);
        plain.setShown(true);
        rig.drain();
        QCOMPARE(plain.viewModel()->loadingState().kind(), Case::loaded);
        QVERIFY(rig.client.held.isEmpty());
        plain.playSong(2);
        rig.drain();
        QCOMPARE(rig.playback.queues.size(), 1);
        // The second member is the start row, and the first holds the whole given list.
        QCOMPARE(rig.playback.queues[0].second, 2);
        QCOMPARE(rig.playback.queues[0].first.size(), 3);

        TopSongsDestination with = without;
        with.songsBrowseId = QStringLiteral("VLall");
        // A failure, a cancellation or an empty answer keep the given songs.
        for (int outcome = 0; outcome < 3; ++outcome) {
            // A fresh page for each outcome, because a page that has finished loading would send
            // nothing in the next round.
            TopSongsPageViewModel page(with, &rig.client, &rig.playback);
            page.setShown(true);
            rig.drain();
            const qsizetype call = rig.client.last(QStringLiteral("getArtistSongs"));
            QCOMPARE(page.viewModel()->loadingState().kind(), Case::loading);
            if (outcome == 0)
                rig.client.fail(call);
            else if (outcome == 1)
                page.setShown(false);
            else
                rig.client.answer(call, QList<Song>());
            rig.drain();
            // A cancelled load ends as loaded too, unlike on the discography and episodes pages,
            // which go back to idle. The given songs are already there to show.
            QCOMPARE(page.viewModel()->loadingState().kind(), Case::loaded);
            QCOMPARE(videoIds(page.viewModel()->songs()), videoIds(songs(3)));
            // Loaded whatever the outcome: showing again fetches nothing.
            page.setShown(false);
            page.setShown(true);
            rig.drain();
            // The newest songs call still has the remembered index, so showing the page again sent
            // nothing.
            QCOMPARE(rig.client.last(QStringLiteral("getArtistSongs")), call);
        }
        TopSongsPageViewModel page(with, &rig.client, &rig.playback);
        page.setShown(true);
        rig.drain();
        rig.client.answer(rig.client.last(QStringLiteral("getArtistSongs")), songs(9, QStringLiteral("full")));
        rig.drain();
        // A non-empty answer replaces the three given songs with the nine fetched ones.
        QCOMPARE(page.rows().size(), 9);
    }

    void discographyAndEpisodes()
    {
        Rig rig;
        const ArtistSeeAllDestination destination{QStringLiteral("Band"), QStringLiteral("Singles"),
                                                  ShelfMoreEndpoint{QStringLiteral("MPAD"), std::nullopt,
                                                                    PageType::discography}};
        ArtistDiscographyPageViewModel discography(destination, &rig.client);
        discography.setShown(true);
        rig.drain();
        // A second load while the first is in flight; the count below must stay at one.
        spawn(discography.viewModel()->load());
        rig.drain();
        QCOMPARE(rig.client.count(QStringLiteral("getArtistDiscography")), 1);
        // The destination has no params, and the scripted client records that absence as "-".
        QCOMPARE(rig.client.held[0]->args, (QStringList{QStringLiteral("MPAD"), QStringLiteral("-")}));
        discography.setShown(false);
        rig.drain();
        QCOMPARE(discography.viewModel()->loadingState().kind(), Case::idle);
        discography.setShown(true);
        rig.drain();
        rig.client.answer(rig.client.last(QStringLiteral("getArtistDiscography")), QList<Album>());
        rig.drain();
        // An empty discography is a finished load and not an error.
        QCOMPARE(discography.viewModel()->loadingState().kind(), Case::loaded);
        QVERIFY(discography.albumRows().isEmpty());
        // Loaded, a reload runs: its failure keeps the albums and shows the error.
        spawn(discography.viewModel()->load());
        rig.drain();
        rig.client.answer(rig.client.last(QStringLiteral("getArtistDiscography")), QList<Album>{album("a")});
        rig.drain();
        // Retry loads again although the page is loaded, which gives the test a failure with an
        // album already in place.
        discography.retry();
        rig.drain();
        rig.client.fail(rig.client.last(QStringLiteral("getArtistDiscography")));
        rig.drain();
        QCOMPARE(discography.loadingStateValue(), int(PageLoadState::Failed));
        // The state reads as failed while the album fetched before stays in the list.
        QCOMPARE(discography.viewModel()->albums().size(), 1);
        QCOMPARE(discography.title(), QStringLiteral("Singles"));

        // The same browse endpoint with the page type that belongs to episodes.
        ArtistSeeAllDestination episodesDestination = destination;
        episodesDestination.endpoint.pageType = PageType::artist;
        ArtistEpisodesListPageViewModel episodes(episodesDestination, &rig.client, &rig.playback);
        episodes.setShown(true);
        rig.drain();
        spawn(episodes.viewModel()->load());
        rig.drain();
        QCOMPARE(rig.client.count(QStringLiteral("getArtistEpisodesList")), 1);
        rig.client.answer(rig.client.last(QStringLiteral("getArtistEpisodesList")), QList<ArtistEpisode>());
        rig.drain();
        QCOMPARE(episodes.viewModel()->loadingState().kind(), Case::loaded);
        QVERIFY(episodes.episodeRows().isEmpty());
        // As with the discography, a loaded page can be loaded again. The first answer was empty,
        // and this one supplies the episode to play.
        episodes.retry();
        rig.drain();
        ArtistEpisode one;
        one.id = QStringLiteral("e");
        one.title = QStringLiteral("Episode");
        rig.client.answer(rig.client.last(QStringLiteral("getArtistEpisodesList")), QList<ArtistEpisode>{one});
        rig.drain();
        episodes.playEpisode(0);
        rig.drain();
        QCOMPARE(rig.playback.episodes.size(), 1);
        QCOMPARE(rig.playback.episodes[0].first.id, QStringLiteral("e"));
    }

    // Both small pages: a second load while loading asks nothing, leaving
    // the page cancels its load back to idle, and showing it again loads again.
    void smallPageLeftDuringLoad_data()
    {
        QTest::addColumn<bool>("episodesPage");
        QTest::newRow("discography") << false;
        QTest::newRow("episodes") << true;
    }

    void smallPageLeftDuringLoad()
    {
        QFETCH(bool, episodesPage);
        Rig rig;
        const ArtistSeeAllDestination destination{
            QStringLiteral("Band"), QStringLiteral("Shelf"),
            ShelfMoreEndpoint{QStringLiteral("MPAD"), std::nullopt,
                              episodesPage ? PageType::artist : PageType::discography}};
        const QString call = episodesPage ? QStringLiteral("getArtistEpisodesList")
                                          : QStringLiteral("getArtistDiscography");
        // A generic lambda, so the same steps run on two page types. A failed QCOMPARE returns
        // from the lambda alone, which is enough because nothing follows either call to it.
        auto check = [&](auto &page) {
            page.setShown(true);
            rig.drain();
            spawn(page.viewModel()->load());
            rig.drain();
            QCOMPARE(rig.client.count(call), 1);
            // The first call is still unanswered, so hiding the page ends that load.
            page.setShown(false);
            rig.drain();
            QCOMPARE(page.viewModel()->loadingState().kind(), Case::idle);
            QCOMPARE(page.loadingStateValue(), int(PageLoadState::Idle));
            page.setShown(true);
            rig.drain();
            QCOMPARE(rig.client.count(call), 2);
            // The second load is left unanswered, so the page is also destroyed with a call in
            // flight.
            QCOMPARE(page.viewModel()->loadingState().kind(), Case::loading);
        };
        if (episodesPage) {
            ArtistEpisodesListPageViewModel page(destination, &rig.client, &rig.playback);
            check(page);
        } else {
            ArtistDiscographyPageViewModel page(destination, &rig.client);
            check(page);
        }
    }

    void discographyColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        // Even a very narrow grid keeps one column. The last two rows pin the step from two to
        // three: 511 still gives 2, and exactly 512 gives 3.
        QTest::newRow("narrow") << 100.0 << 1;
        QTest::newRow("472") << 472.0 << 2;
        QTest::newRow("511") << 511.0 << 2;
        QTest::newRow("512") << 512.0 << 3;
    }
    void discographyColumns()
    {
        QFETCH(double, width);
        Rig rig;
        // An empty destination will do, since nothing is loaded and the column count is asked for
        // by width alone.
        ArtistDiscographyPageViewModel page(ArtistSeeAllDestination{}, &rig.client);
        QTEST(page.columnCount(width), "columns");
    }
};

// Runs the tests on a QCoreApplication without any GUI, which gives drain() an event queue to
// process. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(ArtistPagesTest)
#include "tst_artistpages.moc"
