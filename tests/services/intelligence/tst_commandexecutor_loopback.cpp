// The executor over the real music client on a loopback server, answering
// with a recorded songs search and a recorded playlist.

#include "IntelligenceTestSupport.h"
#include "../api/client/ClientHarness.h"
#include "services/intelligence/CommandExecutor.h"
#include "support/FakeCommandPlayer.h"
#include "support/Fixtures.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

// Unlike the scripted client, this setup also runs request building and response parsing, so it
// catches songs that are lost or reordered between the service's page and the queue.
class TestCommandExecutorLoopback : public QObject
{
    Q_OBJECT

private slots:
    void playSearchInstallsTheRecordedSongs();
    void moodDiscoveryReadsTheRecordedPlaylist();
};

void TestCommandExecutorLoopback::playSearchInstallsTheRecordedSongs()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(page, "newpipe-search-youtubemusicsearchextractor-musicsongs-0.json");
    ClientHarness h;
    // One recorded page answers the search path for the whole test, whatever the query.
    h.respond(QStringLiteral("search"), page);
    FakeCommandPlayer player;
    CommandExecutor executor(*h.client, player);
    // The empty description makes the executor name the first song, which ties the message to the
    // parsed title further down.
    const CommandExecutor::Outcome outcome = h.run(
        executor.execute(CommandExecutor::Request::playSearch(QStringLiteral("mocromaniac"), QString()), std::nullopt));
    QVERIFY(outcome.shouldDismiss);
    QCOMPARE(player.entries.size(), 20);
    QCOMPARE(player.entries.first().song->videoId, QStringLiteral("HhQGHxWZCd0"));
    QCOMPARE(*outcome.resultMessage, QStringLiteral("Playing \"%1\"").arg(player.entries.first().song->title));
    // In the service's order: the first 20 songs of the parsed page.
    const QList<Song> parsed = h.run(h.client->searchSongs(QStringLiteral("mocromaniac")));
    for (int i = 0; i < 20; ++i)
        QCOMPARE(player.entries[i].song->videoId, parsed[i].videoId);
}

// A Moods & Genres card named as the mood is the first candidate; its
// playlist, as recorded, gives the first 25 tracks in order.
void TestCommandExecutorLoopback::moodDiscoveryReadsTheRecordedPlaylist()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(recorded, "ytmusicapi-2024_03_get_playlist.json");
    // A small hand-written page with one shelf, "Moods", holding one card, "Chill". The browse id
    // of the card is what should lead the executor to the playlist.
    const QByteArray moods = QByteArray(R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":)")
        + R"({"sectionListRenderer":{"contents":[{"musicCarouselShelfRenderer":{"header":{"musicCarouselShelfBasicHeaderRenderer":)"
        + R"({"title":{"runs":[{"text":"Moods"}]}}},"contents":[{"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"Chill"}]},)"
        + R"("subtitle":{"runs":[{"text":"Playlist"}]},"navigationEndpoint":{"browseEndpoint":{"browseId":"VLPLrecordedChill"}}}}]}}]}}}}]}}})";
    ClientHarness h;
    QStringList browsed;
    // Every browse id except the overview page gets the recorded playlist, so a good result does
    // not prove that the right card was followed. The ids are collected to check that separately.
    h.server.setHandler(ClientHarness::path(QStringLiteral("browse")), [&](const RecordedRequest &request) {
        const QString browseId = QJsonDocument::fromJson(request.body)["browseId"].toString();
        browsed.append(browseId);
        return FixtureResponse::json(browseId == QLatin1String("FEmusic_moods_and_genres") ? moods : recorded);
    });
    FakeCommandPlayer player;
    CommandExecutor executor(*h.client, player);
    // The intent has a mood but no query, and its "chill" differs in case from the card's title.
    const std::optional<QList<Song>> songs = h.run(executor.findSongsFromMoodsAndGenres(
        intentOf(MusicAction::play, QString(), {}, {}, QStringLiteral("chill")), QStringLiteral("play something chill")));
    // An empty optional would mean that no candidate matched, which is the case where the executor
    // falls back to search.
    QVERIFY(songs);
    QCOMPARE(songs->size(), 25);
    QCOMPARE(songs->first().videoId, QStringLiteral("3_R4ulvg8OY"));
    QCOMPARE(browsed.first(), QStringLiteral("FEmusic_moods_and_genres"));
    // Checked before the index is used, since QVERIFY leaves the test on failure.
    QVERIFY(browsed.size() >= 2);
    // Compares the end only, so the id may be sent with or without the leading "VL".
    QVERIFY(browsed[1].endsWith(QStringLiteral("PLrecordedChill")));
    // In the recording's order.
    const PlaylistTracksResponse parsed = h.run(h.client->getPlaylist(QStringLiteral("VLPLrecordedChill")));
    for (int i = 0; i < 25; ++i)
        QCOMPARE(songs->at(i).videoId, parsed.detail.tracks.at(i).videoId);
}

QTEST_GUILESS_MAIN(TestCommandExecutorLoopback)
#include "tst_commandexecutor_loopback.moc"
