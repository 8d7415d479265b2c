/*
 * Runs playlist playback against a scripted client and compares the player's queue, the requests
 * made and the loading flag with what each case expects. A test first fills in the client's
 * answers (a first page, later pages keyed by token, an optional full list), then starts playback
 * through the rig and waits for the task. Because the client logs requests in order, a superfluous
 * or missing fetch fails a test even when the queue comes out right. The last tests call the
 * merging, sign-in and subtraction helpers directly, without a rig.
 */
#include "PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "support/ScriptedMusicClient.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "async/WaiterList.h"
#include "services/api/parsers/PlaylistParser.h"
#include "services/player/PlaylistPlaybackActions.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace playlisttest {

Song track(const QString &videoId, bool playable = true)
{
    Song s = song(videoId);
    s.isPlayable = playable;
    return s;
}

// Order and duplicates are kept, so comparing the result checks both.
QStringList ids(const QList<Song> &songs)
{
    QStringList result;
    for (const Song &s : songs)
        result.append(s.videoId);
    return result;
}

QStringList ids(const QList<QueueEntry> &entries)
{
    QStringList result;
    for (const QueueEntry &e : entries)
        result.append(e.song->videoId);
    return result;
}

// Each call is logged before it answers, throws or waits. A test can therefore watch the size of
// requests to learn that a call has been reached, even one that is still held.
class PlaylistClient final : public ScriptedMusicClient
{
public:
    using ScriptedMusicClient::ScriptedMusicClient;
    PlaylistTracksResponse first;
    std::optional<QList<Song>> allTracks; // absent: the request fails
    QHash<QString, PlaylistContinuationResponse> pages;
    // A continuation for this token waits on gate until the test calls resumeAll(); other tokens
    // answer at once.
    std::optional<QString> heldToken;
    WaiterList gate;
    QStringList requests;

    Task<PlaylistTracksResponse> getPlaylist(QString id) override
    {
        requests.append(QStringLiteral("page(%1)").arg(id));
        co_return first;
    }
    Task<QList<Song>> getPlaylistAllTracks(QString id) override
    {
        requests.append(QStringLiteral("all(%1)").arg(id));
        if (!allTracks)
            throw Error(QStringLiteral("no queue"));
        co_return *allTracks;
    }
    Task<PlaylistContinuationResponse> getPlaylistContinuation(QString token, bool requiresAuth) override
    {
        requests.append(QStringLiteral("more(%1,%2)").arg(token).arg(requiresAuth ? "auth" : "anonymous"));
        if (heldToken == token)
            co_await gate.wait();
        // A token without a scripted page gets a default-constructed response, not an error.
        co_return pages.value(token);
    }
};

// Member order matters: the player is built from prefs, web and clock, and the client from clock,
// so those come first and are destroyed last.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};
    PlaylistClient client{clock};
    LogCapture log;
    Playlist playlist;

    explicit Rig(const QString &id = QStringLiteral("PL1"))
    {
        playlist.id = id;
        playlist.title = QStringLiteral("Mixtape");
        playlist.thumbnailURL = QUrl(QStringLiteral("https://example.com/list.jpg"));
        client.first.detail.id = id;
    }
    void page(const QString &token, const QList<Song> &tracks, std::optional<QString> next = std::nullopt)
    {
        PlaylistContinuationResponse response;
        response.tracks = tracks;
        response.continuationToken = next;
        client.pages.insert(token, response);
    }
    // The task works on members of this rig, so a test has to wait for the handle before the rig
    // leaves scope.
    TaskHandle<void> play() { return PlaylistPlaybackActions::playPlaylist(playlist, client, player); }
};

class TestPlaylistPlaybackActions : public QObject
{
    Q_OBJECT

private slots:
    void pagesFollowTheFirstOne_data()
    {
        QTest::addColumn<QList<Song>>("second");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("pages in order") << QList<Song>{track("c"), track("d")} << QStringList{"a", "b", "c", "d", "e"}
                                        << QStringList{"page(PL1)", "more(t1,anonymous)", "more(t2,anonymous)"};
        // The page holds one track but none that can be played. It adds nothing to the queue, yet
        // its token t2 is still followed and brings in e.
        QTest::newRow("unplayable page goes on") << QList<Song>{track("c", false)} << QStringList{"a", "b", "e"}
                                                 << QStringList{"page(PL1)", "more(t1,anonymous)",
                                                                "more(t2,anonymous)"};
        // With no tracks at all the page ends the loading, so t2 is not requested and e never
        // arrives.
        QTest::newRow("empty page ends despite its token")
            << QList<Song>{} << QStringList{"a", "b"} << QStringList{"page(PL1)", "more(t1,anonymous)"};
    }
    void pagesFollowTheFirstOne()
    {
        QFETCH(QList<Song>, second);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, requests);
        Rig rig;
        // The unplayable x sits between a and b to show that filtering applies to the first page
        // as well; no expected queue contains it.
        rig.client.first.detail.tracks = {track("a"), track("x", false), track("b")};
        rig.client.first.continuationToken = QStringLiteral("t1");
        rig.page("t1", second, QStringLiteral("t2"));
        rig.page("t2", {track("e")});
        bool sawLoading = false;
        // The flag is back to false once the task is done, so the handler latches any true value
        // seen on the way. It must be connected before play().
        QObject::connect(&rig.player, &PlayerService::isQueueLoadingChanged, &rig.player,
                         [&] { sawLoading = sawLoading || rig.player.isQueueLoading(); });
        waitFor(rig.play());
        QVERIFY(sawLoading);
        QVERIFY(!rig.player.isQueueLoading());
        QCOMPARE(ids(rig.player.queueEntries()), expected);
        QCOMPARE(rig.client.requests, requests);
        QCOMPARE(rig.player.queueEntries().first().song->thumbnailURL, rig.playlist.thumbnailURL);
    }

    void noTokenNoLoadingPeriod()
    {
        Rig rig;
        rig.client.first.detail.tracks = {track("a"), track("b")};
        bool sawLoading = false;
        QObject::connect(&rig.player, &PlayerService::isQueueLoadingChanged, &rig.player,
                         [&] { sawLoading = sawLoading || rig.player.isQueueLoading(); });
        waitFor(rig.play());
        QVERIFY(!sawLoading);
        QCOMPARE(ids(rig.player.queueEntries()), QStringList({"a", "b"}));
        QCOMPARE(rig.client.requests, QStringList{"page(PL1)"});
    }

    void newPlaybackWhileLoadingDropsThePage()
    {
        Rig rig;
        rig.client.first.detail.tracks = {track("a")};
        rig.client.first.continuationToken = QStringLiteral("t1");
        rig.page("t1", {track("b")}, QStringLiteral("t2"));
        rig.client.heldToken = QStringLiteral("t1");
        const TaskHandle<void> task = rig.play();
        // The second request is the one for t1, logged just before it waits on the gate. From here
        // the load is suspended in the middle of a page.
        QTRY_COMPARE(rig.client.requests.size(), 2);
        QVERIFY(rig.player.isQueueLoading());
        const qint64 before = rig.player.queueLoadGeneration;
        // A new playback takes over and opens its own loading period, whose generation differs
        // from the one the held request started under.
        rig.player.prepareForNewPlaybackContext();
        const qint64 replaced = rig.player.beginQueueLoading();
        QVERIFY(replaced != before);
        // Only now does page t1 come back with b, too late for the playback that asked for it.
        rig.client.gate.resumeAll();
        waitFor(task);
        QCOMPARE(rig.log.matching("Discarding playlist continuations because a new playback started").size(), 1);
        QCOMPARE(ids(rig.player.queueEntries()), QStringList{"a"});
        // The newer period stays open: the old request does not end it.
        QVERIFY(rig.player.isQueueLoading());
        // Page t1 carried the token t2; a count still at 2 shows that it was not followed.
        QCOMPARE(rig.client.requests.size(), 2);
    }

    void radioLikePlaylists_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QList<Song>>>("all");
        QTest::addColumn<QStringList>("expected");
        // Here b claims to be playable, against the browse page below. The browse page wins, so
        // q1, b, q3 is queued as q1, q3.
        const QList<Song> longer{track("q1"), track("b", true), track("q3")};
        QTest::newRow("RD prefix, complete list") << "RDAMxyz" << std::optional<QList<Song>>(longer)
                                                  << QStringList{"q1", "q3"};
        QTest::newRow("RDCLAK inside") << "VLRDCLAK5uy" << std::optional<QList<Song>>(longer)
                                       << QStringList{"q1", "q3"};
        // One track against the two on the browse page: the shorter list is not used, and the
        // browse page without its unplayable b leaves a.
        QTest::newRow("shorter list") << "RDAMxyz" << std::optional<QList<Song>>(QList<Song>{track("q1")})
                                      << QStringList{"a"};
        // An absent list makes the client throw; playback falls back to the browse page and the
        // task still finishes.
        QTest::newRow("all-tracks failure") << "RDAMxyz" << std::optional<QList<Song>>() << QStringList{"a"};
    }
    void radioLikePlaylists()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<QList<Song>>, all);
        QFETCH(QStringList, expected);
        Rig rig(id);
        // The browse page marks b unplayable; the radio list does not know.
        rig.client.first.detail.tracks = {track("a"), track("b", false)};
        // The request list checked below has no continuation call, so this token goes unused for
        // such playlists, even when the full list fails.
        rig.client.first.continuationToken = QStringLiteral("never");
        rig.client.allTracks = all;
        waitFor(rig.play());
        QCOMPARE(ids(rig.player.queueEntries()), expected);
        QCOMPARE(rig.client.requests, QStringList({QStringLiteral("page(%1)").arg(id), QStringLiteral("all(%1)").arg(id)}));
        QVERIFY(!rig.player.isQueueLoading());
    }

    void playabilityMerge()
    {
        Song browsed = track("a", false);
        Song withAudio = track("c");
        withAudio.audioTrackVideoId = QStringLiteral("c-audio");
        Song ownAudio = track("c");
        ownAudio.audioTrackVideoId = QStringLiteral("own");
        // The result follows the second list in order and length, while the first only supplies
        // facts by video: a becomes unplayable, z keeps its own mark without a counterpart, and
        // the plain c gains c-audio. The other c already has an audio track and keeps it.
        const QList<Song> merged = PlaylistPlaybackActions::tracksForPlaylistPlayback(
            {browsed, withAudio}, {track("a"), track("z", false), track("c"), ownAudio});
        QCOMPARE(ids(merged), QStringList({"a", "z", "c", "c"}));
        QVERIFY(!merged.at(0).isPlayable);
        QVERIFY(!merged.at(1).isPlayable);
        QCOMPARE(merged.at(2).audioTrackVideoId, std::optional<QString>(QStringLiteral("c-audio")));
        QCOMPARE(merged.at(3).audioTrackVideoId, std::optional<QString>(QStringLiteral("own")));
    }

    void requiresAuth_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("canDelete");
        QTest::addColumn<bool>("expected");
        QTest::newRow("liked music") << "VLLM" << false << true;
        QTest::newRow("liked music without prefix") << "LM" << false << true;
        QTest::newRow("uploads") << "FEmusic_library_privately_owned_tracks" << false << true;
        // Ownership decides here: the id has the same form as in the next row, and only canDelete
        // differs.
        QTest::newRow("owned") << "VLPLmine" << true << true;
        QTest::newRow("someone else's") << "VLPLtheirs" << false << false;
    }
    void requiresAuth()
    {
        QFETCH(QString, id);
        QFETCH(bool, canDelete);
        QFETCH(bool, expected);
        PlaylistDetail detail;
        detail.id = id;
        detail.canDelete = canDelete;
        QCOMPARE(PlaylistPlaybackActions::continuationRequiresAuth(detail), expected);
    }

    void remainingTracksIsAMultiset()
    {
        const Song a = track("A");
        const Song b = track("B");
        // Each A in the first list uses up one A in the second. Two of the three in A, B, A, A are
        // taken from the front, which leaves B, A.
        QCOMPARE(ids(PlaylistPlaybackActions::remainingTracks({a, a}, {a, b, a, a})), QStringList({"B", "A"}));

        Song emptySet = track("A");
        emptySet.playlistSetVideoId = QString();
        Song set1 = track("A");
        set1.playlistSetVideoId = QStringLiteral("s1");
        // The set1 entry can account for only one A, so the plain a has to be matched by the entry
        // with the empty set id. An empty id thus counts like a missing one, and only B remains.
        const QList<Song> left = PlaylistPlaybackActions::remainingTracks({emptySet, set1}, {set1, a, b});
        QCOMPARE(ids(left), QStringList{"B"});
    }
};

} // namespace playlisttest

// The web view is a fake, so the tests need no GUI application.
QTEST_GUILESS_MAIN(playlisttest::TestPlaylistPlaybackActions)
#include "tst_playlistplaybackactions.moc"
