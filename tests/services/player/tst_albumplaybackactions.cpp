/*
 * Checks how an album page becomes queue entries: the cleaning of artist names, the album details
 * that songs carry, and the fate of a request that is overtaken or loses its client. The metadata
 * tests call QueueSongMetadata directly with songs built here. The others go through
 * AlbumPlaybackActions, which asks the fake client for the page and hands the songs to the player;
 * the queue and the captured log then show the outcome. Holding the client's gate keeps a fetch
 * open while a test changes the player.
 */
#include "PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "support/EventWait.h"
#include "support/ScriptedMusicClient.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "async/WaiterList.h"
#include "models/Playlist.h"
#include "services/player/AlbumPlaybackActions.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace albumtest {

// Album pages held until the test releases them.
class AlbumClient final : public ScriptedMusicClient
{
public:
    using ScriptedMusicClient::ScriptedMusicClient;
    QList<Song> tracks;
    bool holds = false;
    WaiterList gate;
    QStringList requested;

    Task<PlaylistTracksResponse> getPlaylist(QString id) override
    {
        // Recorded ahead of the gate, so a test can see that a fetch has begun while it is still
        // held.
        requested.append(id);
        if (holds)
            co_await gate.wait();
        PlaylistTracksResponse response;
        response.detail.id = id;
        // Read after the gate, so tracks set while the fetch is held are the ones returned.
        response.detail.tracks = tracks;
        co_return response;
    }
};

// The clock is declared before the player and the client that are built on it, so it outlives
// both.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};
    AlbumClient client{clock};
    LogCapture log;
};

Artist artist(const QString &name)
{
    Artist a;
    a.id = QStringLiteral("id-") + name;
    a.name = name;
    a.profileKind = ArtistProfileKind::artist;
    return a;
}

// The two artists exercise the name rule: "Album" is dropped as a bare label and "Album, Band"
// becomes "Band". The count of 15 differs from the 12 tracks served in the play test, which shows
// whether a song carries the album's own number or the fetched one.
Album album()
{
    Album a;
    a.id = QStringLiteral("MPREb_1");
    a.title = QStringLiteral("Record");
    a.artists = QList<Artist>{artist("Album"), artist("Album, Band")};
    a.thumbnailURL = QUrl(QStringLiteral("https://example.com/cover.jpg"));
    a.year = QStringLiteral("2020");
    a.trackCount = 15;
    a.libraryTargetId = QStringLiteral("OLAK5uy_x");
    return a;
}

QStringList names(const QList<Artist> &artists)
{
    QStringList result;
    for (const Artist &a : artists)
        result.append(a.name);
    return result;
}

// The ids run from t0, so tracks(12) ends with t11 and an id tells a track's place on the page.
QList<Song> tracks(int count)
{
    QList<Song> result;
    for (int i = 0; i < count; ++i)
        result.append(song(QStringLiteral("t%1").arg(i)));
    return result;
}

class TestAlbumPlaybackActions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot first, then the test once per row. The bare label "Album" becomes
    // "Unknown Artist", while missing or blank text gives no artist at all.
    void fallbackArtistNames_data()
    {
        QTest::addColumn<std::optional<QString>>("fallback");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << std::optional<QString>() << QStringList{};
        QTest::newRow("Album between spaces") << std::optional<QString>(" \n Album \t") << QStringList{"Unknown Artist"};
        QTest::newRow("Album prefix") << std::optional<QString>("Album, Band") << QStringList{"Band"};
        QTest::newRow("words before Album,") << std::optional<QString>("Live Album,\t The Band ")
                                             << QStringList{"The Band"};
        // The cut is made after "Album," and later commas stay, so this gives one artist called
        // "Band, Friends", not two.
        QTest::newRow("commas after Album,") << std::optional<QString>("Live Album, Band, Friends")
                                             << QStringList{"Band, Friends"};
        QTest::newRow("spaces only") << std::optional<QString>("   ") << QStringList{};
        QTest::newRow("plain name") << std::optional<QString>(" Singer ") << QStringList{"Singer"};
    }
    void fallbackArtistNames()
    {
        QFETCH(std::optional<QString>, fallback);
        QFETCH(QStringList, expected);
        // No album is passed, so the fallback text is what supplies the artist.
        const QList<Song> prepared = QueueSongMetadata::songsForQueue({song("a")}, fallback, std::nullopt);
        QCOMPARE(names(prepared.first().artists), expected);
        if (!expected.isEmpty()) {
            QCOMPARE(prepared.first().artists.first().id, QStringLiteral("unknown"));
            QCOMPARE(prepared.first().artists.first().profileKind, ArtistProfileKind::unknown);
        }
    }

    // Covers a song without artists, one with just the label, and one with names, an album and a
    // cover of its own.
    void artistListsAreCleaned()
    {
        Song bare = song("a");
        Song labelled = song("b");
        labelled.artists = {artist("Album")};
        Song own = song("c");
        own.artists = {artist("Album, Singer"), artist("Guest")};
        Album other;
        other.id = QStringLiteral("other");
        own.album = other;
        own.thumbnailURL = QUrl(QStringLiteral("https://example.com/own.jpg"));

        // albumSongs replaces the album that `own` came with but keeps its cover. The songs left
        // without a usable artist take the cleaned album artists.
        const QList<Song> prepared =
            QueueSongMetadata::albumSongs({bare, labelled, own}, album(), QueueSongMetadata::Enqueue{});
        QCOMPARE(names(prepared.at(0).artists), QStringList{"Band"});
        // Cleaning changes the name alone; the id is still the one made from "Album, Band".
        QCOMPARE(prepared.at(0).artists.first().id, QStringLiteral("id-Album, Band"));
        QCOMPARE(names(prepared.at(1).artists), QStringList{"Band"});
        QCOMPARE(names(prepared.at(2).artists), QStringList({"Singer", "Guest"}));
        QCOMPARE(prepared.at(2).album->id, album().id);
        QCOMPARE(prepared.at(2).thumbnailURL, own.thumbnailURL);
        QCOMPARE(prepared.at(0).thumbnailURL, album().thumbnailURL);

        // songsForQueue fills gaps instead: `own` keeps its album and `bare` gets the given one
        // with its cover. Without fallback text `bare` stays without artists, although the album
        // has some.
        const QList<Song> forQueue = QueueSongMetadata::songsForQueue({own, bare}, std::nullopt, album());
        QCOMPARE(forQueue.at(0).album->id, QStringLiteral("other"));
        QCOMPARE(forQueue.at(1).album->id, album().id);
        QCOMPARE(forQueue.at(1).thumbnailURL, album().thumbnailURL);
        QVERIFY(forQueue.at(1).artists.isEmpty());
    }

    void playAndEnqueueCarryDifferentAlbums()
    {
        Rig rig;
        rig.client.tracks = tracks(12);
        waitFor(AlbumPlaybackActions::playAlbum(album(), rig.client, rig.player));
        QCOMPARE(rig.client.requested, QStringList{album().id});
        QCOMPARE(rig.player.queueEntries().size(), 12);
        for (const QueueEntry &entry : rig.player.queueEntries()) {
            // A played song carries the number of fetched tracks, 12, in place of the album's 15.
            // The year stays and the library target is dropped.
            QCOMPARE(entry.song->album->trackCount, std::optional<qint64>(12));
            QCOMPARE(entry.song->album->year, std::optional<QString>(QStringLiteral("2020")));
            QVERIFY(!entry.song->album->libraryTargetId);
            QCOMPARE(names(*entry.song->album->artists), QStringList{"Band"});
        }
        QCOMPARE(rig.player.currentIndex(), 0);
        QCOMPARE(rig.log.matching("Playing album 'Record' (12 songs)").size(), 1);

        waitFor(AlbumPlaybackActions::addAlbumToQueueLast(album(), rig.client, rig.player));
        QCOMPARE(rig.player.queueEntries().size(), 24);
        const Song queued = rig.player.queueEntries().last().song;
        // An enqueued song carries a different album: the count stays 15 and the year is left out.
        QCOMPARE(queued.album->trackCount, std::optional<qint64>(15));
        QVERIFY(!queued.album->year);
        QCOMPARE(rig.log.matching("Added album 'Record' (12 songs) to end of queue").size(), 1);

        waitFor(AlbumPlaybackActions::addAlbumToQueueNext(album(), rig.client, rig.player));
        QCOMPARE(rig.player.queueEntries().size(), 36);
        // Index 1 held t1 before this call. Finding t0 there shows that the new block starts right
        // after the current song.
        QCOMPARE(rig.player.queueEntries().at(1).song->videoId, QStringLiteral("t0"));
        QCOMPARE(rig.log.matching("Added album 'Record' (12 songs) to play next").size(), 1);
    }

    void staleRequestsAreDropped_data()
    {
        QTest::addColumn<bool>("play");
        QTest::newRow("radio during an album fetch") << true;
        QTest::newRow("queue replaced during an enqueue fetch") << false;
    }
    void staleRequestsAreDropped()
    {
        QFETCH(bool, play);
        Rig rig;
        rig.client.tracks = tracks(3);
        rig.client.holds = true;
        // With one entry in the queue, an album track let through would raise the size checked
        // below.
        rig.player.setQueue(entries({"x"}));
        const TaskHandle<void> task = play ? AlbumPlaybackActions::playAlbum(album(), rig.client, rig.player)
                                           : AlbumPlaybackActions::addAlbumToQueueNext(album(), rig.client, rig.player);
        // The request must be under way before the player changes, or it would not be the older of
        // the two.
        QTRY_COMPARE(rig.client.requested.size(), 1);
        if (play)
            rig.player.beginMusicPlaybackIntent();
        else
            rig.player.prepareForNewPlaybackContext();
        // Drops what the change itself logged, so the counts below belong to the overtaken
        // request.
        rig.log.clear();
        rig.client.gate.resumeAll();
        waitFor(task);
        QCOMPARE(rig.player.queueEntries().size(), 1);
        // An overtaken play logs one discard line; an overtaken enqueue ends without mentioning
        // the album.
        QCOMPARE(rig.log.matching("Discarding stale album playback request after newer playback intent").size(),
                 play ? 1 : 0);
        if (!play)
            QCOMPARE(rig.log.matching("album").size(), 0);
    }

    // The fetch starts from the event loop: a client (with its player) gone
    // before that first turn is never called, and the task ends.
    void aClientGoneBeforeTheFetchIsNeverCalled_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("play") << 0;
        QTest::newRow("play next") << 1;
    }
    void aClientGoneBeforeTheFetchIsNeverCalled()
    {
        QFETCH(int, action);
        auto rig = std::make_unique<Rig>();
        rig->client.tracks = tracks(3);
        const TaskHandle<void> task = action == 0
                                          ? AlbumPlaybackActions::playAlbum(album(), rig->client, rig->player)
                                          : AlbumPlaybackActions::addAlbumToQueueNext(album(), rig->client, rig->player);
        // The event loop has not turned since the action was called, so the fetch has not started
        // when the client and player go. The handle lives outside the rig and can still be asked.
        rig.reset();
        QVERIFY(tamro::test::waitUntil([&] { return task.isFinished(); }, 5000));
    }
};

} // namespace albumtest

// The tasks need an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(albumtest::TestAlbumPlaybackActions)
#include "tst_albumplaybackactions.moc"
