/*
 * Drives a PlaylistDetailViewModel through loading, paging, like events and track removal, with
 * its client, like-status port and clock all faked. Requests stay held in the fake client until a
 * test answers, fails or cancels them, so each test decides the order in which replies arrive. Rig
 * owns the fakes and the view model, and its settle() lets the coroutines run on after each step.
 * Tests then compare the shown video ids, the total, the loading state and the requests sent. Ids
 * follow one pattern, video "v2" having set video id "sv2", so expected lists can be written by
 * hand.
 */
#include "PlaylistFakes.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "playlist/PlaylistDetailViewModel.h"
#include "playlist/PlaylistTrackListModel.h"
#include "services/api/APICache.h"
#include "services/api/YTMusicError.h"
#include "services/library/LibraryMutationActions.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace tamro;
using namespace std::chrono_literals;
using test::LogCapture;
using test::PlaylistClient;
using test::ScriptedLikes;
using Case = LoadingState::Case;

namespace {

// An empty title stands for the default, so track("a") is titled "Song a" by artist "Artist a"
// with id "UCa". Without a set id the song has no playlist entry id, so it cannot be picked out
// for removal the way the "s…" ids are.
Song track(const QString &videoId, const std::optional<QString> &setId = std::nullopt, const QString &title = {})
{
    Song s;
    s.id = videoId;
    s.videoId = videoId;
    s.title = title.isEmpty() ? QStringLiteral("Song ") + videoId : title;
    Artist artist;
    artist.id = QStringLiteral("UC") + videoId;
    artist.name = QStringLiteral("Artist ") + videoId;
    s.artists = {artist};
    s.playlistSetVideoId = setId;
    return s;
}

// `count` tracks "<prefix><from>"…, each with the set video id "s<prefix><n>".
QList<Song> tracks(int count, const QString &prefix = QStringLiteral("v"), int from = 0)
{
    QList<Song> list;
    // The end is from + count, not count: tracks(2, "v", 3) gives v3 and v4 with set ids sv3 and
    // sv4, which lets a later page continue where the first stopped.
    for (int i = from; i < from + count; ++i)
        list.append(track(prefix + QString::number(i), QStringLiteral("s") + prefix + QString::number(i)));
    return list;
}

// The total is not taken from the list: left out, it means the server sent no count, and a test
// may give one larger than the rows to stand for a playlist with further pages.
PlaylistDetail detailOf(const QString &id, QList<Song> list, std::optional<qint64> total = std::nullopt)
{
    PlaylistDetail d;
    d.id = id;
    d.title = QStringLiteral("List ") + id;
    d.thumbnailURL = QUrl(QStringLiteral("https://img.example/") + id);
    d.tracks = std::move(list);
    d.trackCount = total;
    return d;
}

Playlist playlistOf(const QString &id, const QString &title = QStringLiteral("Mix"))
{
    Playlist p;
    p.id = id;
    p.title = title;
    return p;
}

// Order and repeats are kept, so comparing two results also checks where a row sits and whether a
// video is listed twice.
QStringList ids(const QList<Song> &list)
{
    QStringList out;
    for (const Song &s : list)
        out.append(s.videoId);
    return out;
}

// The method names under which the fake client files its requests; count() and last() look them up
// by these strings.
const QString kPage = QStringLiteral("getPlaylistContinuation");
const QString kFirst = QStringLiteral("getPlaylist");

struct Rig
{
    // Declared ahead of the client, which is built with a reference to it.
    ManualClock clock;
    PlaylistClient client{clock};
    ScriptedLikes likes;
    // Declared last so that it is destroyed first: it was given pointers to the client and the
    // likes port and a reference to the clock, which must outlive it.
    std::unique_ptr<PlaylistDetailViewModel> vm;

    explicit Rig(const Playlist &playlist = playlistOf(QStringLiteral("PL1"))) { open(playlist); }
    void open(const Playlist &playlist)
    {
        vm = std::make_unique<PlaylistDetailViewModel>(playlist, &client, &likes, clock);
    }
    // Advancing by zero lets due work run without moving time, so tests of the retry delay keep
    // full control of the clock. One round can queue work for the next, as a resumed coroutine
    // sends a request or posts an event, hence several rounds rather than one.
    void settle()
    {
        for (int i = 0; i < 8; ++i) {
            clock.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    // Normally returns while the load is still waiting, because the request is held until
    // answered. Callers may drop the handle: loaded() does so and the load still completes.
    TaskHandle<void> start()
    {
        TaskHandle<void> handle = spawn(vm->ensureLoaded());
        settle();
        return handle;
    }
    // Answers the newest first-page request. To answer an older one, as when two loads overlap, a
    // test calls client.answer() with its index instead. No token means the playlist has no
    // further page.
    void answerFirst(const PlaylistDetail &detail, std::optional<QString> token = std::nullopt)
    {
        client.answer(client.last(kFirst), PlaylistTracksResponse{detail, std::move(token)});
        settle();
    }
    // Enough for an ordinary playlist or Liked Music. A radio playlist with a further page sends a
    // second request before it counts as loaded, so those tests answer that one themselves.
    void loaded(const PlaylistDetail &detail, std::optional<QString> token = std::nullopt)
    {
        start();
        answerFirst(detail, std::move(token));
    }
    // A page request must already be out, usually through more(); the newest one is answered.
    void answerPage(QList<Song> list, std::optional<QString> token)
    {
        client.answer(client.last(kPage), PlaylistContinuationResponse{std::move(list), std::move(token)});
        settle();
    }
    TaskHandle<void> more()
    {
        TaskHandle<void> handle = spawn(vm->loadMore());
        settle();
        return handle;
    }
    // Needs a loaded page, since it dereferences without a check. Use shown() where the page may
    // have been dropped: it gives an empty list then.
    const PlaylistDetail &detail() const { return *vm->playlistDetail(); }
    QStringList shown() const { return vm->playlistDetail() ? ids(detail().tracks) : QStringList(); }
    // An absent count reads as -1, so it cannot pass for an empty playlist's 0.
    qint64 total() const { return detail().trackCount.value_or(-1); }
    Case state() const { return vm->loadingState().kind(); }
};

// One step of a like-event script.
struct Step
{
    // likeWithSong, likeBare and unlike send an event to the view model. The answer and fail kinds
    // act on the newest getSong request. setUnliked changes the port's status without sending an
    // event, and switchAccount changes the port's account.
    enum Kind { likeWithSong, likeBare, unlike, answerSong, answerIncomplete, failSong, setUnliked, switchAccount };
    Kind kind;
    QString videoId;
    // Handed on as the event's addsLikedMusicMembership; unset means the event does not say.
    std::optional<bool> adds;
};

// Meant for the three event kinds; any kind but unlike comes out as a like. A bare like carries no
// song, which is what makes the view model fetch one.
LikeStatusPort::Event eventOf(const Step &step)
{
    LikeStatusPort::Event event;
    event.videoId = step.videoId;
    event.status = step.kind == Step::unlike ? LikeStatus::indifferent : LikeStatus::like;
    if (step.kind == Step::likeWithSong)
        event.song = track(step.videoId);
    event.addsLikedMusicMembership = step.adds;
    return event;
}

} // namespace

// Lets QList<Step> be a test data column. The macro specialises a Qt template, so it has to stand
// at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

class PlaylistDetailViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    // ---- ids and authors ---------------------------------------------------

    void ids_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("likedMusic");
        QTest::addColumn<bool>("radio");
        QTest::addColumn<bool>("auth");
        QTest::newRow("LM") << "LM" << true << false << true;
        QTest::newRow("VLLM") << "VLLM" << true << false << true;
        // One leading "VL" is accepted before "LM", as in the row above, but not two.
        QTest::newRow("VLVLLM") << "VLVLLM" << false << false << false;
        // "RD" counts at the start of the id, while "RDCLAK" counts anywhere in it. That is why
        // "xRDCLAK5uy" is a radio and "PLRDx" is not.
        QTest::newRow("RD") << "RDAMVMx" << false << true << false;
        QTest::newRow("RDCLAK inside") << "xRDCLAK5uy" << false << true << false;
        QTest::newRow("RD later") << "PLRDx" << false << false << false;
        QTest::newRow("OLAK") << "OLAK5uy_a" << false << false << false;
        QTest::newRow("MPRE") << "MPREb_a" << false << false << false;
        // Neither Liked Music nor a radio, yet its pages are asked for signed in: the auth column
        // cannot be derived from the other two.
        QTest::newRow("uploads") << "FEmusic_library_privately_owned_tracks" << false << false << true;
        QTest::newRow("SE") << "SE" << false << false << false;
    }
    void ids()
    {
        QFETCH(QString, id);
        QFETCH(bool, likedMusic);
        QFETCH(bool, radio);
        QFETCH(bool, auth);
        QCOMPARE(PlaylistDetailViewModel::isLikedMusicID(id), likedMusic);
        QCOMPARE(PlaylistDetailViewModel::isRadioPlaylistID(id), radio);

        // The page request carries the rule; a deletable playlist always
        // asks signed in.
        for (const bool canDelete : {false, true}) {
            // A fresh rig for each pass, so the counts below start from zero.
            Rig rig(playlistOf(id));
            rig.start();
            PlaylistDetail d = detailOf(id, tracks(5));
            d.canDelete = canDelete;
            rig.answerFirst(d, QStringLiteral("c1"));
            // The token is needed for more() to send the page request whose arguments are checked.
            if (radio) {
                // A radio's first load also asks for the whole queue. An empty answer leaves the
                // browse page and its cursor in place, so the request for "c1" can still follow.
                rig.client.answer(rig.client.last(QStringLiteral("getPlaylistAllTracks")), QList<Song>{});
                rig.settle();
            }
            // Liked Music opens one scope on the likes port for its load; other playlists open
            // none.
            QCOMPARE(rig.likes.opened.size(), likedMusic ? 1 : 0);
            rig.more();
            QCOMPARE(rig.client.count(kPage), 1);
            // The arguments are the cursor and the sign-in mode. A radio with canDelete set
            // therefore goes from "anon" to "auth".
            QCOMPARE(rig.client.held[rig.client.last(kPage)]->args,
                     (QStringList{"c1", auth || canDelete ? "auth" : "anon"}));
        }
    }

    void stripSongCountAuthor_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<QString>>("expected");
        const auto s = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
        QTest::newRow("count") << s("Name • 1,234 songs") << s("Name");
        QTest::newRow("one track") << s("Name • 1 track") << s("Name");
        QTest::newRow("one song") << s("Name • 1 song") << s("Name");
        // These digits are joined by a separator other than the comma of the first row, so the
        // text is not taken for a count and stays whole. The next row has the same kind of digits
        // without a separator and is cut.
        QTest::newRow("arabic-indic digits") << s("Name • ١٬٢ tracks") << s("Name • ١٬٢ tracks");
        QTest::newRow("arabic-indic count") << s("Name • ١٢٣ songs") << s("Name");
        // Nothing is left once the count is cut, so the result is no author at all rather than one
        // with an empty name.
        QTest::newRow("count alone") << s(" • 1,234 songs") << std::optional<QString>();
        QTest::newRow("leading bullet") << s(" • Name") << s("Name");
        QTest::newRow("tabs trimmed") << s("\tName\t") << s("Name");
        // Trimming takes tabs and spaces from the ends but leaves a line break.
        QTest::newRow("line break kept") << s("Name\n") << s("Name\n");
        QTest::newRow("other words") << s("Name • 3 albums") << s("Name • 3 albums");
        QTest::newRow("absent") << std::optional<QString>() << std::optional<QString>();
    }
    void stripSongCountAuthor()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<QString>, expected);
        std::optional<Artist> artist;
        if (name) {
            artist = Artist{};
            // The id and the kind are filled in to show that stripping changes the name and
            // carries the rest over.
            artist->id = QStringLiteral("UC1");
            artist->name = *name;
            artist->profileKind = ArtistProfileKind::profile;
        }
        const std::optional<Artist> stripped = PlaylistDetailViewModel::stripSongCountAuthor(artist);
        // Compared first because QCOMPARE leaves the function on a mismatch, so *expected below is
        // never read while empty.
        QCOMPARE(stripped.has_value(), expected.has_value());
        if (stripped) {
            QCOMPARE(stripped->name, *expected);
            QCOMPARE(stripped->id, QStringLiteral("UC1"));
            QCOMPARE(stripped->profileKind, ArtistProfileKind::profile);
        }
    }

    // ---- initial load --------------------------------------------------------

    void concurrentEnsureLoadedShareOneRequest()
    {
        Rig rig;
        // Both calls are spawned before anything is answered, so the second finds the first one's
        // load under way and must wait on it instead of sending its own request.
        TaskHandle<void> first = spawn(rig.vm->ensureLoaded());
        TaskHandle<void> second = spawn(rig.vm->ensureLoaded());
        rig.settle();
        QCOMPARE(rig.client.count(kFirst), 1);
        QVERIFY(!first.isFinished() && !second.isFinished());
        rig.answerFirst(detailOf(QStringLiteral("PL1"), tracks(3)));
        QVERIFY(first.isFinished() && second.isFinished());
        QCOMPARE(rig.state(), Case::loaded);
        // Loaded (or failed) pages are not loaded again.
        rig.start();
        QCOMPARE(rig.client.count(kFirst), 1);
    }

    void refreshDuringLoadIgnoresEarlierResponse()
    {
        Rig rig;
        rig.start();
        // The first load's request, index 0, is still held; the refresh does not wait for it and
        // sends index 1.
        TaskHandle<bool> refresh = spawn(rig.vm->performRefresh());
        rig.settle();
        QCOMPARE(rig.client.count(kFirst), 2);
        // Answered in reverse order: the refresh gets its two tracks first, then the older load's
        // five arrive late and must not replace them.
        rig.client.answer(1, PlaylistTracksResponse{detailOf(QStringLiteral("PL1"), tracks(2, "new")), {}});
        rig.settle();
        rig.client.answer(0, PlaylistTracksResponse{detailOf(QStringLiteral("PL1"), tracks(5, "old")), {}});
        rig.settle();
        QCOMPARE(rig.shown(), (QStringList{"new0", "new1"}));
        // The refresh reports success for its own load, whatever became of the load it overtook.
        QVERIFY(waitFor(refresh, 0));
    }

    void radioPlaylists_data()
    {
        QTest::addColumn<int>("queue");
        QTest::addColumn<int>("shownCount");
        QTest::addColumn<bool>("hasMore");
        // The queue replaces the browse page when it is longer: 250 against 100 shows 250 rows,
        // sets the total to 250 and ends paging. An equal queue, or a failed one, leaves the 100
        // rows and their cursor, so there is still more to load. A queue of -1 stands for the
        // failure.
        QTest::newRow("queue longer") << 250 << 250 << false;
        QTest::newRow("queue as long") << 100 << 100 << true;
        QTest::newRow("queue fails") << -1 << 100 << true;
    }
    void radioPlaylists()
    {
        QFETCH(int, queue);
        QFETCH(int, shownCount);
        QFETCH(bool, hasMore);
        Rig rig(playlistOf(QStringLiteral("RDCLAK5uy_x")));
        rig.start();
        QList<Song> browse = tracks(100);
        // The queue's copy of v0 leaves this flag at its default, so finding it false afterwards
        // proves the browse page's value was carried into the longer list.
        browse[0].isPlayable = false;
        rig.answerFirst(detailOf(QStringLiteral("RDCLAK5uy_x"), browse), QStringLiteral("c1"));
        const qsizetype call = rig.client.last(QStringLiteral("getPlaylistAllTracks"));
        QCOMPARE(rig.client.held[call]->args, QStringList{"RDCLAK5uy_x"});
        // The browse page alone does not finish the load; the state stays loading until the queue
        // request ends, even when it ends in failure.
        QCOMPARE(rig.state(), Case::loading);
        if (queue < 0)
            rig.client.fail(call);
        else
            rig.client.answer(call, tracks(queue));
        rig.settle();
        QCOMPARE(rig.state(), Case::loaded);
        QCOMPARE(rig.detail().tracks.size(), shownCount);
        QCOMPARE(rig.vm->hasMore(), hasMore);
        // The queue's list keeps what the browse page knew of each video.
        QVERIFY(!rig.detail().tracks.first().isPlayable);
        if (!hasMore)
            QCOMPARE(rig.total(), 250);
    }

    void mergesTheOpeningPlaylist()
    {
        Playlist opening = playlistOf(QStringLiteral("PLx"), QStringLiteral("Road Trip"));
        opening.trackCount = 40;
        opening.author = Artist{};
        // The opening playlist's author goes through the same count stripping, so "Ann • 12 songs"
        // is shown as "Ann".
        opening.author->name = QString::fromUtf8("Ann • 12 songs");
        opening.canDelete = true;
        Rig rig(opening);
        rig.start();
        // The fetched id differs from the opening one by its "VL" prefix; the page keeps the id it
        // was opened with.
        PlaylistDetail fetched = detailOf(QStringLiteral("VLPLx"), tracks(3));
        // This title is treated as no title, so the opening playlist's "Road Trip" is used.
        fetched.title = QStringLiteral("Unknown Playlist");
        fetched.thumbnailURL.reset();
        rig.answerFirst(fetched);
        QCOMPARE(rig.detail().id, QStringLiteral("PLx"));
        QCOMPARE(rig.detail().title, QStringLiteral("Road Trip"));
        QCOMPARE(rig.detail().author->name, QStringLiteral("Ann"));
        // The fetched page gave no count, so the opening playlist's 40 stands; the three loaded
        // rows are not counted instead.
        QCOMPARE(rig.total(), 40);
        QVERIFY(rig.detail().canDelete);
        QCOMPARE(rig.detail().thumbnailURL, rig.detail().tracks.first().thumbnailURL);

        // Both unknown and a thumbnail present: shown as fetched.
        Rig plain(playlistOf(QStringLiteral("PLy"), QStringLiteral("Unknown Playlist")));
        plain.start();
        PlaylistDetail unknown = detailOf(QStringLiteral("VLPLy"), tracks(2));
        unknown.title = QStringLiteral("Unknown Playlist");
        plain.answerFirst(unknown);
        // With no usable title on either side the fetched page stays as it came, so here the id
        // keeps its prefix, unlike in the first half.
        QCOMPARE(plain.detail().id, QStringLiteral("VLPLy"));
        QVERIFY(!plain.detail().trackCount);
    }

    void failuresKeepWhatIsShown()
    {
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(3)));
        LogCapture log;
        // A forced load keeps the present rows up while it runs, so a failure can put the state to
        // error and still leave the three tracks showing.
        spawn(rig.vm->load(true));
        rig.settle();
        rig.client.fail(rig.client.last(kFirst), QStringLiteral("offline"));
        rig.settle();
        QCOMPARE(rig.state(), Case::error);
        QVERIFY(rig.vm->loadingState().loadingError());
        QCOMPARE(rig.shown(), (QStringList{"v0", "v1", "v2"}));
        QCOMPARE(log.matching(QStringLiteral("Failed to load playlist: offline"), QtCriticalMsg).size(), 1);

        // A refresh drops the page first.
        TaskHandle<bool> refresh = spawn(rig.vm->performRefresh());
        rig.settle();
        rig.client.fail(rig.client.last(kFirst));
        rig.settle();
        QVERIFY(!waitFor(refresh, 0));
        // Unlike load(true), a refresh lets go of the page before it asks, so after a failure
        // there is nothing left to show.
        QVERIFY(!rig.vm->playlistDetail());
        QCOMPARE(rig.state(), Case::error);

        // A cancelled load ends idle, quietly.
        log.clear();
        spawn(rig.vm->load(true));
        rig.settle();
        // Cancelling is told apart from failing: the state goes to idle, not error, and no failure
        // is logged.
        rig.client.cancel(rig.client.last(kFirst));
        rig.settle();
        QCOMPARE(rig.state(), Case::idle);
        QVERIFY(log.matching(QStringLiteral("Failed")).isEmpty());
    }

    void likedMusicScopes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("ending");
        // Two ids times nine endings give 18 rows. Whichever way a load ends, each scope opened on
        // the likes port has to be closed again, which balanced() checks at the end.
        for (const char *id : {"LM", "VLLM"}) {
            for (const char *ending : {"one page", "pages kept", "failure", "cancellation", "supersession",
                                       "account switch", "invalidation", "teardown", "teardown mid-load"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(id, ending))) << id << ending;
        }
    }
    void likedMusicScopes()
    {
        QFETCH(QString, id);
        QFETCH(QString, ending);
        Rig rig(playlistOf(id, QStringLiteral("Liked Music")));
        rig.start();
        QCOMPARE(rig.likes.opened.size(), 1);
        const PlaylistDetail page = detailOf(id, tracks(5), 10);
        Case expected = Case::loaded;
        if (ending == QLatin1String("one page")) {
            rig.answerFirst(page);
        } else if (ending == QLatin1String("pages kept")) {
            // A cursor remains, so the scope outlives the first page; it is closed once the last
            // page has come or the page is let go.
            rig.answerFirst(page, QStringLiteral("c1"));
            QCOMPARE(rig.likes.closed.size(), 0);
            rig.more();
            rig.answerPage(tracks(5, "w"), std::nullopt);
        } else if (ending == QLatin1String("failure")) {
            rig.client.fail(rig.client.last(kFirst));
            expected = Case::error;
        } else if (ending == QLatin1String("cancellation")) {
            rig.client.cancel(rig.client.last(kFirst));
            expected = Case::idle;
        } else if (ending == QLatin1String("supersession")) {
            // The second load opens its own scope while the first is still waiting. The late
            // answer to request 0 then closes the first scope, leaving one open until the second
            // load is answered.
            spawn(rig.vm->load(true));
            rig.settle();
            QCOMPARE(rig.likes.opened.size(), 2);
            rig.client.answer(0, PlaylistTracksResponse{page, QStringLiteral("c1")});
            rig.settle();
            QCOMPARE(rig.likes.closed.size(), 1);
            rig.answerFirst(page);
        } else if (ending == QLatin1String("account switch")) {
            // The account changes while the request is out, so the answer belongs to the earlier
            // account: it is not shown, and the load ends idle.
            rig.likes.switchAccount(QStringLiteral("other"));
            rig.answerFirst(page, QStringLiteral("c1"));
            expected = Case::idle;
        } else if (ending == QLatin1String("invalidation")) {
            rig.answerFirst(page, QStringLiteral("c1"));
            // Here the change comes after the page is up. The next loadMore() notices it before
            // asking, so no page request is sent, the page is dropped and the scope closed.
            rig.likes.switchAccount(QStringLiteral("other"));
            rig.more();
            QCOMPARE(rig.client.count(kPage), 0);
            QVERIFY(!rig.vm->playlistDetail());
            expected = Case::idle;
        } else if (ending == QLatin1String("teardown")) {
            rig.answerFirst(page, QStringLiteral("c1"));
            // Destroying the view model has to close the scope it still holds, whether a page is
            // loaded or, as below, the request is still out.
            rig.vm.reset();
        } else if (ending == QLatin1String("teardown mid-load")) {
            rig.vm.reset();
        }
        rig.settle();
        QVERIFY(rig.likes.balanced());
        // The teardown endings have no view model left to ask for its state.
        if (rig.vm)
            QCOMPARE(rig.state(), expected);
    }

    // ---- paging --------------------------------------------------------------

    void rowsNearTheEndAskForMore_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("requests");
        // With 100 rows, the last three (97, 98 and 99) trigger the next page; row 96 is one short
        // of that.
        QTest::newRow("96") << 96 << 0;
        QTest::newRow("97") << 97 << 1;
        QTest::newRow("98") << 98 << 1;
        QTest::newRow("99") << 99 << 1;
    }
    void rowsNearTheEndAskForMore()
    {
        QFETCH(int, row);
        QFETCH(int, requests);
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(100)), QStringLiteral("c1"));
        rig.vm->loadMoreIfNeeded(row);
        rig.settle();
        QCOMPARE(rig.client.count(kPage), requests);
    }

    // A further page refused (4xx) comes back the same: the last rows made
    // again ask nothing until the list loads anew. A failure a retry may
    // mend is asked again by the next row.
    void aRefusedPageWaitsForTheListToLoadAnew_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requests");
        // Three rows are reported in turn. After a 404 the later two ask nothing, giving 1
        // request; after a 503 each asks again, giving 3.
        QTest::newRow("404") << 404 << 1;
        QTest::newRow("503") << 503 << 3;
    }
    void aRefusedPageWaitsForTheListToLoadAnew()
    {
        QFETCH(int, status);
        QFETCH(int, requests);
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(100)), QStringLiteral("c1"));
        for (int row : {97, 98, 99}) {
            rig.vm->loadMoreIfNeeded(row);
            rig.settle();
            // Fails a request only if this row sent one. Without the check, last() would hand back
            // the request already refused.
            if (rig.state() == Case::loadingMore) {
                rig.client.fail(rig.client.last(kPage),
                                std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("HTTP %1").arg(status), status)));
                rig.settle();
            }
        }
        QCOMPARE(rig.client.count(kPage), requests);
        // The failure is on record in both cases; what differs is whether the next row may try
        // again.
        QCOMPARE(rig.vm->nextPageFailure()->failed(), true);
        if (status >= 500)
            return;
        // Loaded anew, the list asks for its further page again.
        spawn(rig.vm->load(true));
        rig.settle();
        rig.answerFirst(detailOf(QStringLiteral("PL1"), tracks(100)), QStringLiteral("c1"));
        QVERIFY(!rig.vm->nextPageFailure()->failed());
        rig.vm->loadMoreIfNeeded(99);
        rig.settle();
        // One request from before the reload and one after it: the new load cleared the recorded
        // failure.
        QCOMPARE(rig.client.count(kPage), 2);
    }

    void concurrentPageFetchesShareOneRequest()
    {
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(100), 300), QStringLiteral("c1"));
        QSignalSpy appended(rig.vm.get(), &PlaylistDetailViewModel::tracksAppended);
        // Two rows and a drain ask before any request has gone out. All three must join one fetch,
        // or the same page would be appended more than once.
        rig.vm->loadMoreIfNeeded(99);
        rig.vm->loadMoreIfNeeded(98);
        TaskHandle<void> drain = spawn(rig.vm->loadAllRemaining());
        rig.settle();
        QCOMPARE(rig.client.count(kPage), 1);
        QCOMPARE(rig.state(), Case::loadingMore);
        // No token: the shared page is the last, so the drain ends with it instead of asking on.
        rig.answerPage(tracks(100, "v", 100), std::nullopt);
        QVERIFY(drain.isFinished());
        QCOMPARE(rig.client.count(kPage), 1);
        QCOMPARE(appended.size(), 1);
        // One signal for the page. Its argument is 100, which here is both the index of the first
        // new row and the number of rows added.
        QCOMPARE(appended.first().at(0).value<qsizetype>(), 100);
        QCOMPARE(rig.detail().tracks.size(), 200);
        // The server's total stands even though paging has ended with 200 rows loaded.
        QCOMPARE(rig.total(), 300);
        QVERIFY(!rig.vm->hasMore());
        QCOMPARE(rig.state(), Case::loaded);
    }

    // A playlist's further pages, asked one after another (the first page
    // holds v0..v9 under c1): each page is "<new|shown>/<the cursor it
    // offers>". A cursor already used in this load, or the second page in a
    // row with no new song whatever its cursor, ends the list as the page
    // comes; one page with nothing new goes on. Checked by the requests
    // made: each cursor asked for once, none after the end.
    void paginationStops_data()
    {
        QTest::addColumn<QStringList>("pages");
        // c1 was used to fetch this very page, so getting it back would start a loop: the list
        // ends after one request.
        QTest::newRow("a cursor already used handed back") << QStringList{"new/c1"};
        QTest::newRow("a cycle c1 -> c2 -> c1") << QStringList{"new/c2", "new/c1"};
        QTest::newRow("nothing new, then under its own cursor") << QStringList{"shown/c2", "shown/c2"};
        // No cursor repeats here, so it is the second page in a row without a new song that ends
        // the list.
        QTest::newRow("a new cursor each time with nothing new") << QStringList{"shown/c2", "shown/c3"};
        // Pages with nothing new come first and third, with a new one between them that restarts
        // the count, so the list runs on to the page without a cursor.
        QTest::newRow("one page with nothing new goes on") << QStringList{"shown/c2", "new/c3", "shown/c4", "new/"};
    }
    void paginationStops()
    {
        QFETCH(QStringList, pages);
        LogCapture log;
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(10)), QStringLiteral("c1"));
        // The cursors expected so far, starting with the first page's. Before each answer its
        // length must equal the number of requests and its last entry the cursor just asked for.
        QStringList asked{QStringLiteral("c1")};
        int fresh = 10;
        for (const QString &page : std::as_const(pages)) {
            QVERIFY(rig.vm->hasMore());
            rig.more();
            QCOMPARE(rig.client.count(kPage), asked.size());
            QCOMPARE(rig.client.held[rig.client.last(kPage)]->args.first(), asked.last());
            const bool isNew = page.startsWith(QLatin1String("new"));
            const QString cursor = page.section(u'/', 1);
            // A "shown" page is v0 to v2, already in the list, while a "new" one carries on from
            // the first unused number. An empty cursor turns into no token.
            rig.answerPage(isNew ? tracks(10, "v", fresh) : tracks(3), cursor.isEmpty() ? std::nullopt : std::optional(cursor));
            fresh += isNew ? 10 : 0;
            asked.append(cursor);
        }
        // Ended as the last page came: nothing more is asked for.
        QVERIFY(!rig.vm->hasMore());
        rig.more();
        QCOMPARE(rig.client.count(kPage), pages.size());
        QCOMPARE(rig.state(), Case::loaded);
        QCOMPARE(rig.detail().tracks.size(), fresh);
        // Ending on a repeated cursor or a second empty-handed page logs one critical line. Ending
        // because the server offers no cursor, as in the last row, logs none.
        QCOMPARE(log.matching(QStringLiteral("Stopping playlist pagination"), QtCriticalMsg).size(),
                 pages.last().endsWith(u'/') ? 0 : 1);
    }

    // The list's last rows made (its end in view), a page of a few new rows
    // or of none is applied while the list is busy, so its rows made then
    // ask nothing: the list asks for its next page itself, to its true end,
    // each cursor once.
    void aPageWithTheEndMadeAsksTheNext_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("one new song a page") << QStringList{"new/c2", "new/c3", "new/"};
        QTest::newRow("a page with nothing new goes on") << QStringList{"shown/c2", "new/"};
    }
    void aPageWithTheEndMadeAsksTheNext()
    {
        QFETCH(QStringList, pages);
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(10)), QStringLiteral("c1"));
        // The last of the ten rows is reported this one time. Later requests must come from the
        // list itself, which remembers that its end was in view.
        rig.vm->loadMoreIfNeeded(9);
        rig.settle();
        int fresh = 10;
        for (qsizetype page = 0; page < pages.size(); ++page) {
            // Read before this page is answered: the request for it has already gone out without
            // another row being reported.
            QCOMPARE(rig.client.count(kPage), page + 1);
            const bool isNew = pages[page].startsWith(QLatin1String("new"));
            const QString cursor = pages[page].section(u'/', 1);
            rig.answerPage(isNew ? tracks(1, "v", fresh) : tracks(2), cursor.isEmpty() ? std::nullopt : std::optional(cursor));
            fresh += isNew ? 1 : 0;
        }
        // The page without a cursor sets off no further request.
        QCOMPARE(rig.client.count(kPage), pages.size());
        QVERIFY(!rig.vm->hasMore());
        QCOMPARE(rig.detail().tracks.size(), fresh);
        QCOMPARE(rig.state(), Case::loaded);
    }

    // A list all in view makes its rows as the model resets or grows, inside
    // the signal, as a ListView lays out a reset at once: the first page's
    // rows are made before the list knows it has more, a further page's while
    // it is still busy. Each list must still page to its end, each page once,
    // and stay busy from one page to the next (read in the turn after each
    // page, before the next is asked): its end never shows at rest early.
    // A view that lays out later makes the rows some turns after they came,
    // between the page's end and its run's: the list still pages to its end.
    void rowsMadeAsTheyComeStillPageToTheEnd_data()
    {
        QTest::addColumn<bool>("refreshed");
        QTest::addColumn<int>("firstRows");
        QTest::addColumn<int>("pageRows");
        QTest::addColumn<int>("turnsLater");
        // Zero turns makes the rows inside the signal; one and three put the work off by that many
        // passes of the event loop.
        for (int turns : {0, 1, 3}) {
            const char *when = turns == 0 ? "in the signal" : turns == 1 ? "a turn later" : "three turns later";
            QTest::addRow("all in view, one new row a page, %s", when) << false << 3 << 1 << turns;
            QTest::addRow("all in view, a few new rows a page, %s", when) << false << 3 << 4 << turns;
            QTest::addRow("a longer page in view, one new row a page, %s", when) << false << 12 << 1 << turns;
            QTest::addRow("refreshed, all in view, %s", when) << true << 3 << 1 << turns;
        }
    }
    void rowsMadeAsTheyComeStillPageToTheEnd()
    {
        QFETCH(bool, refreshed);
        QFETCH(int, firstRows);
        QFETCH(int, pageRows);
        QFETCH(int, turnsLater);
        Rig rig;
        // Declared after the rig, so this model is destroyed before the view model it reads from.
        PlaylistTrackListModel rows(rig.vm.get());
        PlaylistDetailViewModel *vm = rig.vm.get();
        // Reports rows as a view would, from `first` to the end. It captures itself by reference
        // to requeue with one turn less, so the function object has to outlive the queued calls.
        std::function<void(int, int)> makeLater = [&rows, vm, &makeLater](int first, int turns) {
            if (turns > 0) {
                QMetaObject::invokeMethod(
                    vm, [&makeLater, first, turns] { makeLater(first, turns - 1); }, Qt::QueuedConnection);
                return;
            }
            // The row count is read when the rows are made, not when the signal came, so rows
            // added in the meantime are reported too.
            for (int row = first; row < rows.rowCount(); ++row)
                vm->loadMoreIfNeeded(row);
        };
        connect(&rows, &QAbstractItemModel::modelReset, vm, [&] { makeLater(0, turnsLater); });
        connect(&rows, &QAbstractItemModel::rowsInserted, vm,
                [&](const QModelIndex &, int first, int) { makeLater(first, turnsLater); });
        QList<Case> afterEachPage;
        // The queued connection reads the state in the turn after the append, when a list that had
        // wrongly come to rest would show as loaded.
        connect(
            vm, &PlaylistDetailViewModel::tracksAppended, vm, [&] { afterEachPage.append(rig.state()); },
            Qt::QueuedConnection);
        if (refreshed) {
            // The list is first loaded whole, without a cursor, so the refresh has to start paging
            // afresh on a list that had already ended.
            rig.loaded(detailOf(QStringLiteral("PL1"), tracks(firstRows)));
            spawn(rig.vm->performRefresh());
            rig.settle();
        } else {
            rig.start();
        }
        rig.answerFirst(detailOf(QStringLiteral("PL1"), tracks(firstRows)), QStringLiteral("c1"));
        constexpr int pages = 4;
        int fresh = firstRows;
        for (int page = 1; page <= pages; ++page) {
            // No row is reported by the test here: the request for this page must have come from
            // the rows made by the model's signals.
            QCOMPARE(rig.client.count(kPage), page);
            QCOMPARE(rig.client.held.last()->args.first(), QStringLiteral("c%1").arg(page));
            // The "n" prefix keeps these ids apart from the first page's "v" ones, so each page
            // does bring new songs.
            rig.answerPage(tracks(pageRows, "n", fresh),
                           page < pages ? std::optional(QStringLiteral("c%1").arg(page + 1)) : std::nullopt);
            fresh += pageRows;
        }
        QCOMPARE(rig.client.count(kPage), pages);
        QVERIFY(!rig.vm->hasMore());
        QCOMPARE(rows.rowCount(), fresh);
        QCOMPARE(rig.state(), Case::loaded);
        // Rows made later leave the list at rest until they are: a ListView
        // makes them in its next layout, before the frame that would show it.
        if (turnsLater == 0)
            QCOMPARE(afterEachPage,
                     (QList<Case>{Case::loadingMore, Case::loadingMore, Case::loadingMore, Case::loaded}));
    }

    void removedEntryLowersTheTotalOncePerLoad()
    {
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(5), 5));
        const auto snapshot = rig.vm->beginOptimisticTrackRemoval(QStringLiteral("sv2"));
        QVERIFY(snapshot);
        // Confirming makes the view model remember sv2, so later loads leave that entry out even
        // if the server still lists it.
        rig.vm->confirmTrackRemoval(*snapshot);

        spawn(rig.vm->performRefresh());
        rig.settle();
        rig.answerFirst(detailOf(QStringLiteral("PL1"), tracks(3, "a"), 20), QStringLiteral("c1"));
        // The removed entry is not on this page, so the server's 20 is not lowered yet.
        QCOMPARE(rig.total(), 20);
        rig.more();
        // sv2 turns up here and is left out, which lowers the total once: 20 - 1 = 19. Only n1
        // joins the list.
        rig.answerPage({track(QStringLiteral("v2"), QStringLiteral("sv2")), track(QStringLiteral("n1"))},
                       QStringLiteral("c2"));
        QCOMPARE(rig.shown(), (QStringList{"a0", "a1", "a2", "n1"}));
        QCOMPARE(rig.total(), 19);
        QSignalSpy totals(rig.vm.get(), &PlaylistDetailViewModel::trackCountChanged);
        rig.more();
        // The same entry on yet another page is left out again, but this load has already counted
        // it: the total stays 19 and no change is signalled.
        rig.answerPage({track(QStringLiteral("v2"), QStringLiteral("sv2"))}, QStringLiteral("c3"));
        QCOMPARE(rig.total(), 19);
        QCOMPARE(totals.size(), 0);
        QVERIFY(rig.vm->hasMore());
    }

    void failingDrainGivesUpAfterEightTries()
    {
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(100)), QStringLiteral("c1"));
        LogCapture log;
        TaskHandle<void> drain = spawn(rig.vm->loadAllRemaining());
        rig.settle();
        const Instant began = rig.clock.now();
        for (int attempt = 1; attempt <= 8; ++attempt) {
            QCOMPARE(rig.client.count(kPage), attempt);
            // A failed try does not use up the cursor; each one asks for c1 again.
            QCOMPARE(rig.client.held.last()->args.first(), QStringLiteral("c1"));
            rig.client.fail(rig.client.last(kPage));
            rig.settle();
            // The state goes back to loaded between tries, not to error, since the rows already
            // there remain valid.
            QCOMPARE(rig.state(), Case::loaded);
            // The wait between tries is 250 ms: nothing is sent after 249, and one more
            // millisecond lets the drain go on.
            rig.clock.advance(249ms);
            rig.settle();
            QCOMPARE(rig.client.count(kPage), attempt);
            rig.clock.advance(1ms);
            rig.settle();
        }
        QVERIFY(drain.isFinished());
        QCOMPARE(rig.client.count(kPage), 8);
        // Eight rounds of 250 ms make 2000 ms, which also shows that settle() itself moves no
        // time.
        QCOMPARE(rig.clock.now() - began, Duration(8 * 250ms));
        // Each failed request says so itself (the client's line); the page adds none.
        QVERIFY(log.matching(QString(), QtCriticalMsg).isEmpty());
        QCOMPARE(rig.detail().tracks.size(), 100);
        // Giving up keeps the cursor, so the rest can still be asked for later.
        QVERIFY(rig.vm->hasMore());
    }

    void refreshMidDrainDropsThePageInFlight()
    {
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(100)), QStringLiteral("c1"));
        // The drain's request for c1 stays held while the refresh below replaces the list it was
        // meant for.
        TaskHandle<void> drain = spawn(rig.vm->loadAllRemaining());
        rig.settle();
        QCOMPARE(rig.client.count(kPage), 1);
        spawn(rig.vm->performRefresh());
        rig.settle();
        rig.answerFirst(detailOf(QStringLiteral("PL1"), tracks(3, "b")));
        // Answers the drain's old request after the refresh is done. Its 50 tracks and its c2
        // belong to the earlier list, so neither may be taken over.
        rig.answerPage(tracks(50, "old"), QStringLiteral("c2"));
        // Passes one retry delay, in case the drain is waiting it out. It must end there and not
        // ask again with a cursor of the old list.
        rig.clock.advance(250ms);
        rig.settle();
        QVERIFY(drain.isFinished());
        QCOMPARE(rig.shown(), (QStringList{"b0", "b1", "b2"}));
        QCOMPARE(rig.client.count(kPage), 1);
        QCOMPARE(rig.state(), Case::loaded);
    }

    // A playlist may list a video twice, each entry with its own set video id.
    void repeatedVideoOnALaterPage()
    {
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), {track("a", "s1"), track("b", "s2")}, 5), QStringLiteral("c1"));
        rig.more();
        // The entry id decides what is a repeat: "a" under s3 is a second entry and is kept, while
        // "a" under s1 is already shown and is dropped.
        rig.answerPage({track("a", "s3"), track("c", "s4"), track("a", "s1")}, std::nullopt);
        QCOMPARE(rig.shown(), (QStringList{"a", "b", "a", "c"}));
        QCOMPARE(rig.detail().tracks.at(2).playlistSetVideoId, QStringLiteral("s3"));
        QCOMPARE(rig.total(), 5);

        // Liked Music lists a video once.
        Rig liked(playlistOf(QStringLiteral("LM")));
        // The same video under s3 is dropped here, because in Liked Music the video id decides and
        // not the entry id.
        liked.loaded(detailOf(QStringLiteral("LM"), {track("a", "s1"), track("b", "s2")}, 5), QStringLiteral("c1"));
        liked.more();
        liked.answerPage({track("a", "s3"), track("c", "s4")}, std::nullopt);
        QCOMPARE(liked.shown(), (QStringList{"a", "b", "c"}));
        QVERIFY(liked.likes.balanced());
    }

    // ---- Liked Music -------------------------------------------------------

    void likedMusicReconciliation_data()
    {
        QTest::addColumn<std::optional<qint64>>("serverTotal");
        QTest::addColumn<bool>("deferredAddsMembership");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("totalAfterFetch");
        // The first two rows both end at 119 and differ in when n9 counts. With n9 listed in
        // membershipAddedVideoIDs the total is 118 until its song goes in, then 119. Without a
        // server total the shown rows are counted: 4, then 5.
        QTest::newRow("120 - 2 + 1") << std::optional<qint64>(120) << false << qint64(119) << qint64(119);
        QTest::newRow("membership counted on insert") << std::optional<qint64>(120) << true << qint64(118)
                                                      << qint64(119);
        QTest::newRow("no server total") << std::optional<qint64>() << false << qint64(4) << qint64(5);
    }
    void likedMusicReconciliation()
    {
        QFETCH(std::optional<qint64>, serverTotal);
        QFETCH(bool, deferredAddsMembership);
        QFETCH(qint64, total);
        QFETCH(qint64, totalAfterFetch);
        Rig rig(playlistOf(QStringLiteral("VLLM")));
        // The "Loading..." title marks a song whose details are still missing. It is held back
        // from the list and fetched first.
        Song pending = track(QStringLiteral("n9"), std::nullopt, QStringLiteral("Loading..."));
        LikedMusicReconciliation r;
        r.reconciledTracks = {pending, track("p1")};
        r.reconciledTracks.append(tracks(3));
        r.removedVideoIDs = {QStringLiteral("x1"), QStringLiteral("x2")};
        r.insertedVideoIDs = {QStringLiteral("n9"), QStringLiteral("p1")};
        if (deferredAddsMembership)
            r.membershipAddedVideoIDs = {QStringLiteral("n9")};
        rig.likes.reconciliations = {r};
        // The status is looked up again when the fetched song comes; without a like on record it
        // would not be inserted.
        rig.likes.statuses.insert(QStringLiteral("n9"), LikeStatus::like);
        rig.start();
        rig.answerFirst(detailOf(QStringLiteral("VLLM"), tracks(3), serverTotal));
        // The reconciliation is asked for once, with deduplication on.
        QCOMPARE(rig.likes.deduplicatingFlags, QList<bool>{true});
        // n9 was first in the reconciled list but is not shown yet; the complete p1 goes in at
        // once.
        QCOMPARE(rig.shown(), (QStringList{"p1", "v0", "v1", "v2"}));
        QCOMPARE(rig.total(), total);
        // The incomplete song is fetched and goes in on top.
        QCOMPARE(rig.client.held.last()->args, QStringList{"n9"});
        rig.client.answer(rig.client.last(QStringLiteral("getSong")), track(QStringLiteral("n9")));
        rig.settle();
        QCOMPARE(rig.shown().first(), QStringLiteral("n9"));
        QCOMPARE(rig.detail().tracks.first().likeStatus, LikeStatus::like);
        QCOMPARE(rig.total(), totalAfterFetch);
        QVERIFY(rig.likes.balanced());
    }

    void likeEvents_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("fetches");
        const QStringList base{"v0", "v1", "v2"};
        using S = Step;
        // Each script starts from a total of 10. A new like goes in on top and raises it to 11.
        QTest::newRow("like with song") << "LM" << base << QList<Step>{{S::likeWithSong, "n1", {}}}
                                        << QStringList{"n1", "v0", "v1", "v2"} << qint64(11) << 0;
        // v1 is already listed, so neither its place nor the total changes, even though the event
        // says it adds a membership.
        QTest::newRow("like of a shown song") << "LM" << base << QList<Step>{{S::likeWithSong, "v1", true}} << base
                                              << qint64(10) << 0;
        QTest::newRow("bare like fetched") << "VLLM" << base
                                           << QList<Step>{{S::likeBare, "n1", {}}, {S::answerSong, "n1", {}}}
                                           << QStringList{"n1", "v0", "v1", "v2"} << qint64(11) << 1;
        // The song is inserted, but with adds false it does not raise the total.
        QTest::newRow("like adding no membership")
            << "LM" << base << QList<Step>{{S::likeBare, "n1", false}, {S::answerSong, "n1", {}}}
            << QStringList{"n1", "v0", "v1", "v2"} << qint64(10) << 1;
        // The unlike takes the total from 10 to 9, and liking again brings it back to 10 although
        // adds is false. The song returns on top, not to its old place.
        QTest::newRow("unlike, then like again") << "LM" << base
                                                 << QList<Step>{{S::unlike, "v1", {}}, {S::likeWithSong, "v1", false}}
                                                 << QStringList{"v1", "v0", "v2"} << qint64(10) << 0;
        QTest::newRow("unlike of shown") << "LM" << base << QList<Step>{{S::unlike, "v1", {}}}
                                         << QStringList{"v0", "v2"} << qint64(9) << 0;
        // Both rows of v1 go, yet it was one like, so the total drops by one: 10 to 9.
        QTest::newRow("duplicate rows lower once") << "LM" << QStringList{"v0", "v1", "v1"}
                                                   << QList<Step>{{S::unlike, "v1", {}}} << QStringList{"v0"}
                                                   << qint64(9) << 0;
        // The fetch cannot be called back, so its answer still arrives after the unlike and has to
        // be ignored.
        QTest::newRow("unlike during fetch") << "LM" << base
                                             << QList<Step>{{S::likeBare, "n1", {}}, {S::unlike, "n1", {}},
                                                            {S::answerSong, "n1", {}}}
                                             << base << qint64(10) << 1;
        // No event tells the view model here; it has to look the status up when the song arrives.
        QTest::newRow("status no longer like") << "LM" << base
                                               << QList<Step>{{S::likeBare, "n1", {}}, {S::setUnliked, "n1", {}},
                                                              {S::answerSong, "n1", {}}}
                                               << base << qint64(10) << 1;
        // Each bare like sends its own fetch and only the second is answered. That one inserts the
        // song, so the first fetch left waiting does no harm.
        QTest::newRow("two likes, second inserts")
            << "LM" << base
            << QList<Step>{{S::likeBare, "n1", {}}, {S::likeBare, "n1", {}}, {S::answerSong, "n1", {}}}
            << QStringList{"n1", "v0", "v1", "v2"} << qint64(11) << 2;
        QTest::newRow("fetch fails") << "LM" << base
                                     << QList<Step>{{S::likeBare, "n1", {}}, {S::failSong, "n1", {}}} << base
                                     << qint64(10) << 1;
        QTest::newRow("incomplete fetch") << "LM" << base
                                          << QList<Step>{{S::likeBare, "n1", {}}, {S::answerIncomplete, "n1", {}}}
                                          << base << qint64(10) << 1;
        // The fetched song belongs to the account that was active when the like came, so it is not
        // added after the switch.
        QTest::newRow("account switch during fetch")
            << "LM" << base
            << QList<Step>{{S::likeBare, "n1", {}}, {S::switchAccount, {}, {}}, {S::answerSong, "n1", {}}} << base
            << qint64(10) << 1;
        QTest::newRow("event after account switch")
            << "LM" << base << QList<Step>{{S::switchAccount, {}, {}}, {S::likeWithSong, "n1", {}}} << base
            << qint64(10) << 0;
        QTest::newRow("not Liked Music") << "PL1" << base << QList<Step>{{S::likeWithSong, "n1", {}}} << base
                                         << qint64(10) << 0;
    }
    void likeEvents()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, initial);
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, shown);
        QFETCH(qint64, total);
        QFETCH(int, fetches);
        Rig rig(playlistOf(id));
        QList<Song> rows;
        for (const QString &videoId : initial)
            rows.append(track(videoId));
        rig.loaded(detailOf(id, rows, 10));
        LogCapture log;
        for (const Step &step : steps) {
            switch (step.kind) {
            case Step::likeWithSong:
            case Step::likeBare:
                // Set ahead of the event, as the port's status is what a later song answer is
                // checked against.
                rig.likes.statuses.insert(step.videoId, LikeStatus::like);
                rig.vm->handleLikeStatusChange(eventOf(step));
                break;
            case Step::unlike:
                rig.likes.statuses.insert(step.videoId, LikeStatus::indifferent);
                rig.vm->handleLikeStatusChange(eventOf(step));
                break;
            case Step::setUnliked:
                rig.likes.statuses.insert(step.videoId, LikeStatus::indifferent);
                break;
            case Step::answerSong:
                rig.client.answer(rig.client.last(QStringLiteral("getSong")), track(step.videoId));
                break;
            case Step::answerIncomplete:
                rig.client.answer(rig.client.last(QStringLiteral("getSong")),
                                  track(step.videoId, std::nullopt, QStringLiteral("Loading...")));
                break;
            case Step::failSong:
                rig.client.fail(rig.client.last(QStringLiteral("getSong")), QStringLiteral("gone"));
                break;
            case Step::switchAccount:
                rig.likes.switchAccount(QStringLiteral("second"));
                break;
            }
            rig.settle();
        }
        QCOMPARE(rig.shown(), shown);
        QCOMPARE(rig.total(), total);
        QCOMPARE(rig.client.count(QStringLiteral("getSong")), fetches);
        // The top row differs from the first one only when a like put a song there, and that song
        // must carry its like status.
        if (shown.first() != initial.first())
            QCOMPARE(rig.detail().tracks.first().likeStatus, LikeStatus::like);
        QVERIFY(rig.likes.balanced());
        if (QTest::currentDataTag() == QLatin1String("fetch fails"))
            QCOMPARE(log.matching(QStringLiteral("Live sync: failed to fetch metadata for liked song n1: gone")).size(),
                     1);
    }

    void likeEventsWaitForALoadedPage()
    {
        Rig rig(playlistOf(QStringLiteral("LM")));
        rig.start();
        // Sent while the first page is still on its way: the event neither waits for the page nor
        // starts a fetch, and the answered page is shown as the server gave it.
        rig.vm->handleLikeStatusChange(eventOf({Step::likeWithSong, QStringLiteral("n1"), {}}));
        rig.answerFirst(detailOf(QStringLiteral("LM"), tracks(2), 2));
        QCOMPARE(rig.shown(), (QStringList{"v0", "v1"}));
        QCOMPARE(rig.client.count(QStringLiteral("getSong")), 0);
    }

    // ---- removal -------------------------------------------------------------

    void removal_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<std::optional<qint64>>("serverTotal");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<int>("pagesBetween");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<std::optional<qint64>>("totalAfter");
        const auto n = [](qint64 v) { return std::optional<qint64>(v); };
        QTest::newRow("only row") << 1 << n(1) << "sv0" << 0 << true << QStringList{} << n(0);
        // An unknown total stays unknown; it is not worked out from the rows.
        QTest::newRow("no total") << 2 << std::optional<qint64>() << "sv0" << 0 << true << QStringList{"v1"}
                                  << std::optional<qint64>();
        QTest::newRow("third of five fails") << 5 << n(5) << "sv2" << 0 << false
                                             << QStringList{"v0", "v1", "v2", "v3", "v4"} << n(5);
        // The rollback puts v2 back between v1 and v3 and keeps p0 and p1, which were loaded in
        // the meantime, rather than restoring the list as it was at the removal.
        QTest::newRow("fails after two pages")
            << 5 << n(9) << "sv2" << 2 << false << QStringList{"v0", "v1", "v2", "v3", "v4", "p0", "p1"} << n(9);
        QTest::newRow("confirmed") << 5 << n(5) << "sv2" << 0 << true << QStringList{"v0", "v1", "v3", "v4"} << n(4);
    }
    void removal()
    {
        QFETCH(int, rows);
        QFETCH(std::optional<qint64>, serverTotal);
        QFETCH(QString, remove);
        QFETCH(int, pagesBetween);
        QFETCH(bool, accepted);
        QFETCH(QStringList, after);
        QFETCH(std::optional<qint64>, totalAfter);
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(rows), serverTotal),
                   pagesBetween ? std::optional(QStringLiteral("c1")) : std::nullopt);
        QSignalSpy removing(rig.vm.get(), &PlaylistDetailViewModel::isRemovingTrackChanged);
        const auto snapshot = rig.vm->beginOptimisticTrackRemoval(remove);
        QVERIFY(snapshot);
        QVERIFY(rig.vm->isRemovingTrack());
        // Cutting the leading "s" turns the entry id into the video id: "sv2" becomes "v2".
        QVERIFY(!rig.shown().contains(remove.mid(1)));
        // One at a time.
        QVERIFY(!rig.vm->beginOptimisticTrackRemoval(QStringLiteral("sv0")));
        for (int page = 0; page < pagesBetween; ++page) {
            rig.more();
            // With two pages between, the first offers c2 and the second none, so paging has ended
            // before the removal is settled.
            rig.answerPage({track(QStringLiteral("p%1").arg(page), QStringLiteral("sp%1").arg(page))},
                           page + 1 < pagesBetween ? std::optional(QStringLiteral("c%1").arg(page + 2)) : std::nullopt);
        }
        if (accepted)
            rig.vm->confirmTrackRemoval(*snapshot);
        else
            waitFor(spawn(rig.vm->rollbackTrackRemoval(*snapshot)));
        QVERIFY(!rig.vm->isRemovingTrack());
        // One change when the removal began and one when it ended, for confirm and rollback alike.
        QCOMPARE(removing.size(), 2);
        QCOMPARE(rig.shown(), after);
        QCOMPARE(rig.detail().trackCount, totalAfter);
        // Finished: a stale snapshot changes nothing, a new removal works.
        rig.vm->confirmTrackRemoval(*snapshot);
        QCOMPARE(rig.shown(), after);
        if (!after.isEmpty()) {
            QVERIFY(rig.vm->beginOptimisticTrackRemoval(QStringLiteral("s") + after.last()));
            QVERIFY(rig.vm->isRemovingTrack());
        }
        QVERIFY(!rig.vm->beginOptimisticTrackRemoval(QStringLiteral("nope")));
    }

    // The page was reloaded meanwhile: the failure brings back the page as
    // it was, and paging goes on from its cursor.
    void rollbackAfterAReload()
    {
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(3), 9), QStringLiteral("c1"));
        rig.more();
        // At the removal the page holds v0 to v4, a total of 9 and cursor c2; the rollback has to
        // come back to this.
        rig.answerPage(tracks(2, "v", 3), QStringLiteral("c2"));
        const auto snapshot = rig.vm->beginOptimisticTrackRemoval(QStringLiteral("sv1"));
        QVERIFY(snapshot);

        spawn(rig.vm->load(true));
        rig.settle();
        rig.answerFirst(detailOf(QStringLiteral("PL1"), tracks(3), 9), QStringLiteral("c1"));
        // The reloaded page still lists v1, but its removal is pending, so it stays hidden and the
        // total is 9 - 1 = 8.
        QCOMPARE(rig.shown(), (QStringList{"v0", "v2"}));
        QCOMPARE(rig.total(), 8);
        rig.more();
        rig.answerPage(tracks(2, "v", 3), QStringLiteral("c2"));
        rig.more();
        // Paging goes past the point of the removal, to v6 and cursor c3.
        rig.answerPage(tracks(2, "v", 5), QStringLiteral("c3"));

        waitFor(spawn(rig.vm->rollbackTrackRemoval(*snapshot)));
        // v5 and v6 go again and the cursor falls back to c2, so rows and cursor match. Keeping c3
        // would skip those two songs for good.
        QCOMPARE(rig.shown(), (QStringList{"v0", "v1", "v2", "v3", "v4"}));
        QCOMPARE(rig.total(), 9);
        QVERIFY(rig.vm->hasMore());
        QCOMPARE(rig.state(), Case::loaded);
        rig.more();
        QCOMPARE(rig.client.held.last()->args.first(), QStringLiteral("c2"));
        rig.answerPage(tracks(2, "v", 5), std::nullopt);
        // The five restored rows plus v5 and v6, fetched again from c2.
        QCOMPARE(rig.detail().tracks.size(), 7);
    }

    void waitersResumeInOrderOnceIdle()
    {
        Rig rig;
        rig.loaded(detailOf(QStringLiteral("PL1"), tracks(3)));
        // With no removal under way the wait ends at once; otherwise this line would not get past
        // waitFor().
        waitFor(spawn(rig.vm->waitForTrackRemovalToFinish()));
        const auto snapshot = rig.vm->beginOptimisticTrackRemoval(QStringLiteral("sv0"));
        QList<int> order;
        QList<bool> sawRemoving;
        PlaylistDetailViewModel *vm = rig.vm.get();
        for (int i = 1; i <= 3; ++i) {
            // The lists are captured by reference and written only after the removal ends, so they
            // must outlive the three coroutines.
            spawn([vm, i, &order, &sawRemoving]() -> Task<void> {
                co_await vm->waitForTrackRemovalToFinish();
                order.append(i);
                sawRemoving.append(vm->isRemovingTrack());
            });
        }
        rig.settle();
        QVERIFY(order.isEmpty());
        rig.vm->confirmTrackRemoval(*snapshot);
        rig.settle();
        QCOMPARE(order, (QList<int>{1, 2, 3}));
        // The flag is cleared before the waiters resume, so a waiter may begin its own removal
        // straight away.
        QCOMPARE(sawRemoving, (QList<bool>{false, false, false}));
    }

    void throughTheLibraryPipeline_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("confirmed") << true;
        QTest::newRow("rolled back") << false;
    }
    void throughTheLibraryPipeline()
    {
        QFETCH(bool, accepted);
        Rig rig(playlistOf(QStringLiteral("PLmine")));
        APICache cache{rig.clock};
        LibraryMutationBroadcaster broadcaster;
        LibraryMutationActions actions{broadcaster, cache, rig.clock};
        rig.loaded(detailOf(QStringLiteral("PLmine"), tracks(3), 3));
        // The library action drives the view model: it hides the row, sends the request through
        // the client, then confirms or rolls back by the result.
        TaskHandle<void> run = spawn(actions.removeSongFromPlaylist(rig.detail().tracks.at(1), *rig.vm, rig.client));
        rig.settle();
        const qsizetype call = rig.client.last(QStringLiteral("removeSongFromPlaylist"));
        // The request names the video, its entry and the playlist, in that order.
        QCOMPARE(rig.client.held[call]->args, (QStringList{"v1", "sv1", "PLmine"}));
        // The row is gone before the server has answered.
        QCOMPARE(rig.shown(), (QStringList{"v0", "v2"}));
        QVERIFY(rig.vm->isRemovingTrack());
        if (accepted)
            rig.client.answer(call, 0);
        else
            rig.client.fail(call);
        rig.settle();
        QVERIFY(run.isFinished());
        QVERIFY(!rig.vm->isRemovingTrack());
        QCOMPARE(rig.shown(), (accepted ? QStringList{"v0", "v2"} : QStringList{"v0", "v1", "v2"}));
        QCOMPARE(rig.total(), accepted ? 2 : 3);
        // A confirmed entry stays out of every later load.
        spawn(rig.vm->performRefresh());
        rig.settle();
        // The server still lists all three. After a confirmed removal sv1 is filtered out and the
        // total is 3 - 1 = 2; after a rollback nothing was remembered, so all three show.
        rig.answerFirst(detailOf(QStringLiteral("PLmine"), tracks(3), 3));
        QCOMPARE(rig.shown(), (accepted ? QStringList{"v0", "v2"} : QStringList{"v0", "v1", "v2"}));
        QCOMPARE(rig.total(), accepted ? 2 : 3);
    }
};

QTEST_GUILESS_MAIN(PlaylistDetailViewModelTest)
#include "tst_playlistdetailviewmodel.moc"
