/*
 * Checks the text that the search and queue tools hand back to a model, and the JSON side of their
 * arguments and definitions. A search test stores a ready answer in a scripted client, runs the
 * tool, and splits its text into a heading and one line per item. A queue test does the same with
 * a fake player that holds songs and a current index. The tools reach their client or player
 * through a plain pointer, which is set before call() and must stay valid until runSync returns.
 */
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "models/SearchResponse.h"
#include "platform/ai/GenerationError.h"
#include "services/intelligence/MusicSearchTool.h"
#include "services/intelligence/QueueTool.h"
#include "support/FakeCommandPlayer.h"
#include "support/ScriptedMusicClient.h"

#include <QTest>

using namespace tamro;
using tamro::test::FakeCommandPlayer;
using tamro::test::ScriptedMusicClient;

namespace {

// Title and id both come from n, so song(3) is "Song 3" with id "v3" and an expected line can be
// computed from its number. Two artists by default make the ", " between names visible.
Song song(int n, const QStringList &artists = {QStringLiteral("A"), QStringLiteral("B")})
{
    Song song;
    song.title = QStringLiteral("Song %1").arg(n);
    song.videoId = QStringLiteral("v%1").arg(n);
    for (const QString &name : artists)
        song.artists.append(Artist{QString(), name});
    return song;
}

// Eight songs, then four of every other kind, then kinds the tool never lists.
SearchResponse everything()
{
    QList<SearchResultItem> items;
    for (int i = 1; i <= 8; ++i)
        items.append(SearchResultItem::song(song(i)));
    // The kinds alternate here, album, artist, playlist, four times over, so the grouped order
    // that the tests expect has to come from the tool.
    for (int i = 1; i <= 4; ++i) {
        Album album;
        album.id = QStringLiteral("MPRE%1").arg(i);
        album.title = QStringLiteral("Album %1").arg(i);
        // The first album gets no artist and, below, the first playlist no author, which brings
        // out the two different fallbacks: an empty name and "Unknown".
        if (i > 1)
            album.artists = QList<Artist>{Artist{QString(), QStringLiteral("Band")}};
        items.append(SearchResultItem::album(album));
        items.append(SearchResultItem::artist(Artist{QStringLiteral("UC%1").arg(i), QStringLiteral("Artist %1").arg(i)}));
        Playlist playlist;
        playlist.id = QStringLiteral("PL%1").arg(i);
        playlist.title = QStringLiteral("List %1").arg(i);
        if (i > 1)
            playlist.author = Artist{QString(), QStringLiteral("Curator")};
        items.append(SearchResultItem::playlist(playlist));
    }
    // These two have to stay last, because searchWithoutLines() cuts off the final two items to
    // get a response without anything to list.
    items.append(SearchResultItem::video(song(99)));
    items.append(SearchResultItem::profile(Artist{QStringLiteral("UCp"), QStringLiteral("Profile")}));
    return SearchResponse{items, std::nullopt};
}

} // namespace

class TestModelTools : public QObject
{
    Q_OBJECT

private:
    // Needed to build the scripted clients; no test here moves it.
    ManualClock clock;
    QString search(const SearchResponse &response, const QString &query, const QString &filter);

private slots:
    void searchLines_data();
    void searchLines();
    void searchLineTexts();
    void searchWithoutLines_data();
    void searchWithoutLines();
    void searchFailurePassesThrough();
    void queueLines_data();
    void queueLines();
    void emptyQueue();
    void argumentsAndDefinitions();
};

// Runs the search tool once against a client with a single ready answer. A wrong call to the
// client comes back as a text that no test expects, so the caller's own comparison fails.
QString TestModelTools::search(const SearchResponse &response, const QString &query, const QString &filter)
{
    ScriptedMusicClient client(clock);
    // The key contains the query with its spaces, so a tool that trimmed " daft punk " would ask
    // under a different key.
    client.ready.insert(ScriptedMusicClient::readyKey(QStringLiteral("search"), query), response);
    MusicSearchTool tool;
    tool.client = &client;
    const QString text = runSync(tool.call({query, filter}));
    // The query goes to the service exactly as the model wrote it.
    if (client.held.size() != 1 || client.held.first()->args != QStringList{query})
        return QStringLiteral("unexpected search call");
    return text;
}

void TestModelTools::searchLines_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("prefixes");
    // The limits differ by kind: of the 8 songs 5 are listed, of the 4 albums, artists and
    // playlists 3 each, which makes 14 lines.
    const QStringList songs(5, QStringLiteral("SONG"));
    const QStringList others = QStringList(3, QStringLiteral("ALBUM")) + QStringList(3, QStringLiteral("ARTIST"))
        + QStringList(3, QStringLiteral("PLAYLIST"));
    QTest::newRow("every kind") << "" << songs + others;
    QTest::newRow("all") << "all" << songs + others;
    // Naming one kind does not raise its limit: still 5 songs, although 8 are there and nothing
    // else competes for room.
    QTest::newRow("songs") << "songs" << songs;
    QTest::newRow("playlists") << "playlists" << QStringList(3, QStringLiteral("PLAYLIST"));
}

void TestModelTools::searchLines()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, prefixes);
    const QString text = search(everything(), QStringLiteral(" daft punk "), filter);
    QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeFirst(), QStringLiteral("Search results for ' daft punk ':"));
    QStringList seen;
    // Takes the text before the first colon, so the colon inside "[videoId: v1]" does not matter
    // and a song line gives "SONG".
    for (const QString &line : lines)
        seen.append(line.section(QLatin1Char(':'), 0, 0));
    QCOMPARE(seen, prefixes);
}

void TestModelTools::searchLineTexts()
{
    // Index 0 is the heading, 1 to 5 are songs, 6 to 8 albums, 9 to 11 artists and 12 to 14
    // playlists, which gives the 15 lines checked at the end.
    const QStringList lines = search(everything(), QStringLiteral("x"), QString()).split(QLatin1Char('\n'));
    QCOMPARE(lines[1], QStringLiteral("SONG: \"Song 1\" by A, B [videoId: v1]"));
    // An album without artists leaves its artist part empty.
    QCOMPARE(lines[6], QStringLiteral("ALBUM: \"Album 1\" by  [browseId: MPRE1]"));
    QCOMPARE(lines[7], QStringLiteral("ALBUM: \"Album 2\" by Band [browseId: MPRE2]"));
    QCOMPARE(lines[9], QStringLiteral("ARTIST: Artist 1 [channelId: UC1]"));
    QCOMPARE(lines[12], QStringLiteral("PLAYLIST: \"List 1\" by Unknown [playlistId: PL1]"));
    QCOMPARE(lines[13], QStringLiteral("PLAYLIST: \"List 2\" by Curator [playlistId: PL2]"));
    QCOMPARE(lines.size(), 15);
}

void TestModelTools::searchWithoutLines_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("onlyUnlistedKinds");
    QTest::newRow("only videos and profiles") << "" << true;
    // Filters are compared exactly. "Songs" and "videos" are not treated as an empty filter, which
    // would list everything; they select nothing, even though the response holds songs and a
    // video.
    QTest::newRow("filter in another case") << "Songs" << false;
    QTest::newRow("filter of an unlisted kind") << "videos" << false;
}

void TestModelTools::searchWithoutLines()
{
    QFETCH(QString, filter);
    QFETCH(bool, onlyUnlistedKinds);
    SearchResponse response = everything();
    // With 22 items, mid(20) leaves the video and the profile.
    if (onlyUnlistedKinds)
        response.items = response.items.mid(response.items.size() - 2);
    QCOMPARE(search(response, QStringLiteral("q "), filter), QStringLiteral("No results found for 'q '"));
}

// A failed search must reach the caller as the client's own Error. Turning it into the "No
// results" text would tell the model that the search had worked.
void TestModelTools::searchFailurePassesThrough()
{
    ScriptedMusicClient client(clock);
    client.ready.insert(ScriptedMusicClient::readyKey(QStringLiteral("search"), QStringLiteral("q")),
                        std::make_exception_ptr(Error(QStringLiteral("offline"))));
    MusicSearchTool tool;
    tool.client = &client;
    QVERIFY_THROWS_EXCEPTION(Error, runSync(tool.call({QStringLiteral("q"), QString()})));
}

void TestModelTools::queueLines_data()
{
    // The current index counts from 0, and -1 means that nothing plays. marked is the listed line
    // that should carry the playing mark, or -1 if none does.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("current");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("marked");
    QTest::addColumn<QString>("tail");
    QTest::newRow("25 of limit 20") << 25 << 2 << qint64(20) << 20 << 2 << "... and 5 more tracks";
    QTest::newRow("limit 0 is 20") << 25 << 0 << qint64(0) << 20 << 0 << "... and 5 more tracks";
    // Any limit below 1 in these rows counts as 20: with 22 songs and a limit of -4, 20 are listed
    // and 2 are left for the tail.
    QTest::newRow("negative limit is 20") << 22 << -1 << qint64(-4) << 20 << -1 << "... and 2 more tracks";
    QTest::newRow("limit past the end") << 3 << 1 << qint64(50) << 3 << 1 << "";
    // Index 7 lies outside the 5 listed lines, so no line is marked.
    QTest::newRow("playing beyond the limit") << 10 << 7 << qint64(5) << 5 << -1 << "... and 5 more tracks";
}

void TestModelTools::queueLines()
{
    QFETCH(int, size);
    QFETCH(int, current);
    QFETCH(qint64, limit);
    QFETCH(int, listed);
    QFETCH(int, marked);
    QFETCH(QString, tail);
    FakeCommandPlayer player;
    QList<Song> songs;
    for (int i = 1; i <= size; ++i)
        songs.append(song(i));
    player.setQueue(songs, current);
    QueueTool tool;
    tool.playerService = &player;
    QStringList lines = runSync(tool.call({limit})).split(QLatin1Char('\n'));
    QCOMPARE(lines.takeFirst(), QStringLiteral("Current Queue (%1 tracks):").arg(size));
    // With nothing left over the text still ends in a line break, so split() gives a last empty
    // string, which matches the empty tail. Taking it off leaves just the song lines to count.
    QCOMPARE(lines.takeLast(), tail);
    QCOMPARE(lines.size(), listed);
    for (int i = 0; i < listed; ++i) {
        const QString mark = i == marked ? QStringLiteral("\u25B6 NOW PLAYING") : QStringLiteral("  ");
        // arg() replaces both the number and the repeated %1 in title and id, so index 0 expects
        // 1, "Song 1" and v1.
        QCOMPARE(lines[i], mark + QStringLiteral(" %1. \"Song %1\" by A, B [videoId: v%1]").arg(i + 1));
    }
}

// An empty queue gets a sentence of its own, without the heading and its count of 0.
void TestModelTools::emptyQueue()
{
    FakeCommandPlayer player;
    QueueTool tool;
    tool.playerService = &player;
    QCOMPARE(runSync(tool.call({20})), QStringLiteral("Queue is empty. No tracks are queued."));
}

// Both argument forms need every property; the definitions are the chat
// servers' function form.
void TestModelTools::argumentsAndDefinitions()
{
    // False means exactly one thing, a decodingFailure. Success and other GenerationError kinds
    // give true, so the negated checks below cannot pass on an unrelated error.
    const auto decodes = [](auto read) {
        try {
            read();
            return true;
        } catch (const GenerationError &error) {
            return error.kind() != GenerationError::Kind::decodingFailure;
        }
    };
    QVERIFY(!decodes([] { MusicSearchTool::Arguments::fromGeneratedContent(GeneratedContent::fromJson("{\"query\":\"x\"}")); }));
    // The filter may be empty but not absent, as the check above shows.
    QCOMPARE(MusicSearchTool::Arguments::fromGeneratedContent(GeneratedContent::fromJson("{\"query\":\"x\",\"filter\":\"\"}")).query,
             QStringLiteral("x"));
    QVERIFY(!decodes([] { QueueTool::Arguments::fromGeneratedContent(GeneratedContent::fromJson("{}")); }));
    // A fraction is refused, not rounded. A negative whole number is accepted at this stage, and
    // it is the tool that later treats it as 20.
    QVERIFY(!decodes([] { QueueTool::Arguments::fromGeneratedContent(GeneratedContent::fromJson("{\"limit\":2.5}")); }));
    QCOMPARE(QueueTool::Arguments::fromGeneratedContent(GeneratedContent::fromJson("{\"limit\":-3}")).limit, -3);
    // The text stops right after the digit, and more could follow, turning 1 into 15. The partial
    // form therefore leaves the limit unset until the number is known to be complete.
    QVERIFY(!QueueTool::Arguments::PartiallyGenerated::fromGeneratedContent(GeneratedContent::fromPartialJson("{\"limit\":1")).limit);

    // Neither tool has its pointer set here, so definition() must not reach for the client or the
    // player.
    MusicSearchTool search;
    QueueTool queue;
    const QByteArray searchDefinition = search.definition().toJson();
    QVERIFY(searchDefinition.startsWith("{\"type\":\"function\",\"function\":{\"name\":\"searchMusic\",\"description\":\""));
    // The arguments' own schema has to appear in the definition byte for byte, so what the model
    // is told and what the decoder expects share one source.
    QVERIFY(searchDefinition.contains("\"parameters\":" + MusicSearchTool::Arguments::generationSchema().toJson()));
    QVERIFY(queue.definition().toJson().contains("\"name\":\"getQueue\""));
    QVERIFY(queue.definition().toJson().contains("Maximum number of tracks to return (default 20)"));
}

QTEST_GUILESS_MAIN(TestModelTools)
#include "tst_modeltools.moc"
