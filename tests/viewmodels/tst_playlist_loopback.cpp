// The playlist page's view model end to end: the real client against a
// loopback server serving a recorded playlist and album, and a further
// page built from the recorded rows.

#include "PlaylistFakes.h"
#include "playlist/PlaylistDetailViewModel.h"
#include "services/api/client/ClientHarness.h"
#include "services/player/PlaylistPlaybackActions.h"
#include "support/Fixtures.h"
#include "support/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// The id the playlist tests open with. The album test uses an id of its own.
const QString kPlaylistId = QStringLiteral("VLPLaZPMsuQNCsWn0iVMtGbaUXO6z-EdZaZm");

// A recorded row with another set video id: the same video listed again.
QJsonValue withSetVideoId(QJsonValue row, const QString &setVideoId)
{
    // QJsonObject hands out copies, so each level is changed as a copy and then put back from the
    // inside out. Without either of the two outer inserts the new id would be lost and the row
    // returned unchanged.
    QJsonObject item = row.toObject();
    QJsonObject renderer = item.value("musicResponsiveListItemRenderer").toObject();
    QJsonObject data = renderer.value("playlistItemData").toObject();
    data.insert("playlistSetVideoId", setVideoId);
    renderer.insert("playlistItemData", data);
    item.insert("musicResponsiveListItemRenderer", renderer);
    return item;
}

} // namespace

// Every test builds its own harness, likes and view model, so queued answers and recorded requests
// never carry over from one slot to the next.
class PlaylistLoopbackTest : public QObject
{
    Q_OBJECT

private slots:
    void recordedPlaylistPagesOn()
    {
        // `recorded` serves twice: it is parsed here to find the cursor and rows to expect, and
        // later handed to the server as the raw answer to the first request.
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("ytmusicapi-2024_03_get_playlist.json"));
        const QJsonObject page = QJsonDocument::fromJson(recorded).object();
        const QJsonObject shelf = playlistShelfOf(page);
        // A missing key or an empty array gives an undefined value at that step and an empty
        // string at the end, so a recording of another shape fails at the check below instead of
        // crashing here.
        const QString cursor = shelf.value("continuations")
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value("nextContinuationData")
                                   .toObject()
                                   .value("continuation")
                                   .toString();
        QVERIFY(!cursor.isEmpty());
        const QJsonArray rows = shelf.value("contents").toArray();
        // The last page: the first recorded row again under a new entry id,
        // and the sixth row exactly as already shown.
        const QJsonObject further{
            {"continuationContents",
             QJsonObject{{"musicPlaylistShelfContinuation",
                          QJsonObject{{"contents", QJsonArray{withSetVideoId(rows.at(0), QStringLiteral("NEWENTRY01")),
                                                              rows.at(5)}}}}}}};

        ClientHarness h;
        h.signIn();
        // The two answers for the same endpoint are used in the order they were queued: the
        // recording for the first load, the built page for the continuation.
        h.enqueue(QStringLiteral("browse"), recorded);
        h.enqueue(QStringLiteral("browse"), QJsonDocument(further).toJson(QJsonDocument::Compact));
        ScriptedLikes likes;
        Playlist opening;
        opening.id = kPlaylistId;
        opening.title = QStringLiteral("03 Jan");
        PlaylistDetailViewModel vm(opening, h.client.get(), &likes, h.clock);
        // The load has to finish before the detail is read, because the code below dereferences it
        // without a check.
        h.run(vm.ensureLoaded());

        QCOMPARE(vm.loadingState().kind(), LoadingState::Case::loaded);
        const PlaylistDetail &detail = *vm.playlistDetail();
        QCOMPARE(detail.tracks.size(), 100);
        QCOMPARE(detail.tracks.first().title, QStringLiteral("I Hate Everything (feat. Action Bronson)"));
        QCOMPARE(detail.tracks.first().videoId, QStringLiteral("3_R4ulvg8OY"));
        QCOMPARE(detail.tracks.last().title, QStringLiteral("The Only Living Boy in New York"));
        QCOMPARE(detail.tracks.last().videoId, QStringLiteral("sFAkPXxbIlQ"));
        // The stated total, not the number of loaded rows: 245 against 100 here, and still 245
        // once 101 rows are loaded.
        QCOMPARE(detail.trackCount, 245);
        QVERIFY(vm.hasMore());
        QCOMPARE(likes.opened.size(), 0);

        // Row 97 asks for the next page with the recorded cursor, signed in
        // as the rule for this playlist (the user's own) says.
        const bool requiresAuth = PlaylistPlaybackActions::continuationRequiresAuth(detail);
        // Checked by itself first. If it were false, the header comparison further down would pass
        // on a request that carries no authorization.
        QVERIFY(requiresAuth);
        // Drops the first load's browse request, so that the count of one below can only be the
        // continuation.
        h.server.clearRequests();
        // With rows 0 to 99 loaded, row 97 is the third from the end, close enough to start the
        // fetch.
        vm.loadMoreIfNeeded(97);
        // Two rows arrive but one is added, 100 + 1 = 101. The first video returns under a new set
        // video id and counts as another entry, while the sixth row returns with the id it already
        // has and is dropped.
        QTRY_COMPARE_WITH_TIMEOUT(vm.playlistDetail()->tracks.size(), 101, 20000);
        const auto requests = h.requestsTo(QStringLiteral("browse"));
        QCOMPARE(requests.size(), 1);
        // The cursor alone identifies the page; the playlist id is not sent along with it.
        QCOMPARE(ClientHarness::ownKeys(requests.first()), (QJsonObject{{"continuation", cursor}}));
        QCOMPARE(requests.first().hasHeader("authorization"), requiresAuth);

        const PlaylistDetail &merged = *vm.playlistDetail();
        const Song &repeat = merged.tracks.last();
        QCOMPARE(repeat.videoId, QStringLiteral("3_R4ulvg8OY"));
        QCOMPARE(repeat.playlistSetVideoId, QStringLiteral("NEWENTRY01"));
        // The first row keeps its own entry id, so the list now holds one video twice, told apart
        // only by the set video id.
        QCOMPARE(merged.tracks.first().playlistSetVideoId, QStringLiteral("56B44F6D10557CC6"));
        QCOMPARE(merged.trackCount, 245);
        // The built page has no continuation of its own, which ends the paging.
        QVERIFY(!vm.hasMore());
        QCOMPARE(vm.loadingState().kind(), LoadingState::Case::loaded);
    }

    // A further page the service refuses: one line asks for it and one says
    // what failed, the request's, naming no id.
    void aFailedFurtherPageIsLoggedOnce()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("ytmusicapi-2024_03_get_playlist.json"));
        ClientHarness h;
        h.signIn();
        h.enqueue(QStringLiteral("browse"), recorded);
        h.enqueue(QStringLiteral("browse"), "{}", 404);
        ScriptedLikes likes;
        Playlist opening;
        opening.id = kPlaylistId;
        PlaylistDetailViewModel vm(opening, h.client.get(), &likes, h.clock);
        h.run(vm.ensureLoaded());
        // Without a further page the call below would ask for nothing, and the wait for a failure
        // would run out.
        QVERIFY(vm.hasMore());
        // Starts after the first load, so the lines of that load are not among those compared
        // below.
        LogCapture log;
        vm.loadMoreIfNeeded(97);
        QTRY_VERIFY_WITH_TIMEOUT(vm.nextPageFailure()->failed(), 20000);
        // A failed further page is reported through nextPageFailure() and leaves the loading state
        // alone, so the rows already loaded stay usable.
        QCOMPARE(vm.loadingState().kind(), LoadingState::Case::loaded);
        const QStringList asked = log.matching(QStringLiteral("continuation"), QtInfoMsg);
        const QStringList failed = log.failures();
        QCOMPARE(asked, QStringList{QStringLiteral("Fetching playlist continuation")});
        QCOMPARE(failed, QStringList{QStringLiteral("API error: HTTP 404 for browse continuation")});
    }

    // A first page the service refuses or cuts short: the request's line is
    // the one line that says so; the page's own is debug.
    void aFailedFirstPageIsLoggedOnce_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("line");
        QTest::newRow("404") << QByteArray("{}") << 404 << "API error: HTTP 404 for browse of a playlist";
        // The status says success but the JSON stops inside an object, so this row fails while
        // parsing and not on the HTTP status.
        QTest::newRow("cut short") << QByteArray(R"({"contents":{)") << 200
                                   << "Unreadable answer (Response is not valid JSON) for browse of a playlist";
    }
    void aFailedFirstPageIsLoggedOnce()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, line);
        ClientHarness h;
        h.signIn();
        // Set as a standing answer instead of a queued one, so a second attempt would be answered
        // as well. The request count of one below therefore shows that no second attempt is made.
        h.respond(QStringLiteral("browse"), body, status);
        ScriptedLikes likes;
        Playlist opening;
        opening.id = kPlaylistId;
        PlaylistDetailViewModel vm(opening, h.client.get(), &likes, h.clock);
        LogCapture log;
        h.run(vm.ensureLoaded());
        QCOMPARE(vm.loadingState().kind(), LoadingState::Case::error);
        QCOMPARE(vm.loadingState().loadingError()->isRetryable, false);
        QCOMPARE(h.server.requestCount(), 1);
        QCOMPARE(log.failures(), QStringList{line});
    }

    void recordedAlbum()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("ytmusicapi-2024_03_get_album.json"));
        ClientHarness h;
        // One standing answer serves both fetches of this test: the direct getPlaylist() call and
        // the view model's own load.
        h.respond(QStringLiteral("browse"), recorded);
        ScriptedLikes likes;
        Playlist opening;
        opening.id = QStringLiteral("MPREb_4pL8gzRtw1p");
        opening.title = QStringLiteral("Revival");
        // The client's own parse of the same answer is the yardstick for the id, description and
        // thumbnail, which are compared below without spelling them out.
        const PlaylistDetail parsed = h.run(h.client->getPlaylist(opening.id)).detail;
        PlaylistDetailViewModel vm(opening, h.client.get(), &likes, h.clock);
        h.run(vm.ensureLoaded());

        QCOMPARE(vm.loadingState().kind(), LoadingState::Case::loaded);
        const PlaylistDetail &detail = *vm.playlistDetail();
        QCOMPARE(detail.tracks.size(), 19);
        QCOMPARE(detail.tracks.first().title, QStringLiteral("Walk On Water (feat. Beyoncé)"));
        // The header as the service gave it.
        QCOMPARE(detail.id, parsed.id);
        QCOMPARE(detail.title, QStringLiteral("Revival"));
        QCOMPARE(detail.author->name, QStringLiteral("Eminem"));
        QCOMPARE(detail.description, parsed.description);
        QCOMPARE(detail.thumbnailURL, parsed.thumbnailURL);
        QCOMPARE(detail.trackCount, 19);
        QCOMPARE(detail.duration, QStringLiteral("1 hour, 17 minutes"));
        // An album's library target is a different id from the one the page was opened with.
        QCOMPARE(detail.libraryTargetId, QStringLiteral("OLAK5uy_nMr9h2VlS-2PULNz3M3XVXQj_P3C2bqaY"));
        QVERIFY(!vm.hasMore());
    }
};

// Runs on a QCoreApplication without a GUI. The .moc include after it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(PlaylistLoopbackTest)
#include "tst_playlist_loopback.moc"
