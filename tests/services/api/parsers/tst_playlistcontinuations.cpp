/*
 * Checks how PlaylistParser reads a playlist's first page and its continuation replies: the tracks
 * found, the token for the next page, and the fields of a row. First pages go through
 * parseFirstPage, later ones straight to parsePlaylistContinuation. The JSON is put together from
 * small builders for rows, shelves and page layouts, and track lists are compared as joined video
 * ids, so order and missing rows show at once. The two results are linked: the shelf that supplies
 * the rows also affects which token counts.
 */
#include "ParserTestSupport.h"
#include "PlaylistTestSupport.h"

#include "services/api/parsers/PlaylistParser.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace tamro::test::playlist_json;

namespace {

const QString kAbsent = QStringLiteral("<absent>");

QString videoIds(const QList<Song> &songs)
{
    QStringList ids;
    for (const Song &song : songs)
        ids.append(song.videoId);
    return ids.join(u',');
}

QByteArray row(const char *id)
{
    return trackRow(id, QByteArray("Title ") + id);
}

// titleMember is one or more whole JSON members placed beside the rows, in the slot that other
// cases use for continuations; a case needing both joins them itself.
QByteArray titledShelf(const QByteArray &rows, const QByteArray &titleMember)
{
    return plainShelf(rows, titleMember);
}

// `depth` objects below the page's contents, the innermost holding one row.
QByteArray nestedRowsPage(int depth)
{
    QByteArray inner = R"({"contents":[)" + row("deep") + "]}";
    // Wraps from the inside out: a depth of 2 gives level, level, contents. The two deep search
    // rows that vary this number find the limit.
    for (int level = 0; level < depth; ++level)
        inner = R"({"level":)" + inner + "}";
    return R"({"contents":{"unknownRenderer":)" + inner + "}}";
}

PlaylistTracksResponse parseFirstPage(const QByteArray &json)
{
    const JsonDocument document = jsonDocument(json);
    return PlaylistParser::parsePlaylistWithContinuation(document.root(), QStringLiteral("PL1"));
}

} // namespace

class TestPlaylistContinuations : public QObject
{
    Q_OBJECT

private slots:
    void trackRowFields();
    void firstPageTracks_data();
    void firstPageTracks();
    void firstPageToken_data();
    void firstPageToken();
    void firstPageWithoutContentsLogsItsKeys();
    void continuationReplies_data();
    void continuationReplies();
};

void TestPlaylistContinuations::trackRowFields()
{
    // The artist and the album share one column and are told apart by their browse ids, UCa and
    // MPREx.
    const QByteArray fullRow = R"({"musicResponsiveListItemRenderer":{
        "playlistItemData":{"videoId":"vid1","playlistSetVideoId":"SET1"},
        "flexColumns":[
          {"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"Song"}]}}},
          {"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[
             {"text":"Artist A","navigationEndpoint":{"browseEndpoint":{"browseId":"UCa"}}},{"text":" • "},
             {"text":"Album X","navigationEndpoint":{"browseEndpoint":{"browseId":"MPREx"}}}]}}}],
        "fixedColumns":[{"musicResponsiveListItemFixedColumnRenderer":{"text":{"runs":[{"text":"3:25"}]}}}],
        "thumbnail":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://img/small"},{"url":"https://img/row"}]}}},
        "navigationEndpoint":{"watchEndpoint":{"videoId":"vid1","watchEndpointMusicSupportedConfigs":
            {"watchEndpointMusicConfig":{"musicVideoType":"MUSIC_VIDEO_TYPE_OMV"}}}},
        "subtitleBadges":[{"musicInlineBadgeRenderer":{"icon":{"iconType":"MUSIC_EXPLICIT_BADGE"}}}],
        "musicItemRendererDisplayPolicy":"MUSIC_ITEM_RENDERER_DISPLAY_POLICY_GREY_OUT",
        "menu":{"menuRenderer":{"items":[{"menuNavigationItemRenderer":{"navigationEndpoint":{"browseEndpoint":{
            "browseId":"MPTCaudio1","browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":
            {"pageType":"MUSIC_PAGE_TYPE_TRACK_CREDITS"}}}}}}]}}}})";
    // The credits id MPTCvid2 names the row's own video, so no separate audio track is reported;
    // MPTCaudio1 in the row above names another and gives audio1.
    const QByteArray ownCredits = trackRow("vid2", "Plain", R"("menu":{"menuRenderer":{"items":[{"menuNavigationItemRenderer":
        {"navigationEndpoint":{"browseEndpoint":{"browseId":"MPTCvid2","browseEndpointContextSupportedConfigs":
        {"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_TRACK_CREDITS"}}}}}}]}})");
    const QByteArray noVideoId = trackRow({}, "No id");
    // Four rows give two tracks: the row without a video id is dropped, and the continuation row
    // supplies the token NEXT instead of a track.
    const QByteArray rows = fullRow + "," + ownCredits + "," + noVideoId + "," + continuationRow("NEXT");
    const QByteArray header = R"("header":{"musicDetailHeaderRenderer":{"title":{"runs":[{"text":"P"}]},
        "thumbnail":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://img/header"}]}}}}})";

    const PlaylistTracksResponse page = parseFirstPage(singleColumnPage(playlistShelf(rows), {}, header));
    QCOMPARE(videoIds(page.detail.tracks), QStringLiteral("vid1,vid2"));
    QCOMPARE(page.continuationToken, QStringLiteral("NEXT"));

    const Song &song = page.detail.tracks[0];
    QCOMPARE(song.id, QStringLiteral("vid1"));
    QCOMPARE(song.title, QStringLiteral("Song"));
    QCOMPARE(song.artists.size(), 1);
    QCOMPARE(song.artists[0].id, QStringLiteral("UCa"));
    QCOMPARE(song.artists[0].name, QStringLiteral("Artist A"));
    QVERIFY(song.album);
    QCOMPARE(song.album->id, QStringLiteral("MPREx"));
    QCOMPARE(song.album->title, QStringLiteral("Album X"));
    // 3:25 is 3 * 60 + 25 seconds.
    QCOMPARE(song.duration, 205.0);
    // The row's own artwork beats the header's, and the last thumbnail in its list is taken.
    QCOMPARE(song.thumbnailURL, QUrl(QStringLiteral("https://img/row")));
    // The grey-out display policy marks the track as not playable; a row without it is playable,
    // as the second track shows.
    QCOMPARE(song.isPlayable, false);
    QCOMPARE(song.musicVideoType, MusicVideoType::omv);
    QCOMPARE(song.isExplicit, true);
    QCOMPARE(song.playlistSetVideoId, QStringLiteral("SET1"));
    QCOMPARE(song.audioTrackVideoId, QStringLiteral("audio1"));
    QVERIFY(!song.hasVideo && !song.likeStatus && !song.isInLibrary && !song.feedbackTokens);

    const Song &plain = page.detail.tracks[1];
    QCOMPARE(plain.isExplicit, false);
    QVERIFY(!plain.audioTrackVideoId);
    QVERIFY(plain.isPlayable);
    // A first page's rows without artwork take the header's.
    QCOMPARE(plain.thumbnailURL, QUrl(QStringLiteral("https://img/header")));

    // A further page has no header to fall back to.
    const JsonDocument next = jsonDocument(R"({"continuationContents":{"musicPlaylistShelfContinuation":{"contents":[)"
                                           + ownCredits + "]}}}");
    // The vid2 row is used again, so the difference in its thumbnail comes from the page alone.
    const PlaylistContinuationResponse nextPage = PlaylistParser::parsePlaylistContinuation(next.root());
    QCOMPARE(videoIds(nextPage.tracks), QStringLiteral("vid2"));
    QVERIFY(!nextPage.tracks[0].thumbnailURL);
}

void TestPlaylistContinuations::firstPageTracks_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("videoIds");

    QTest::newRow("playlist shelf wins over a later suggestions shelf")
        << singleColumnPage(playlistShelf(row("a")) + ","
                            + titledShelf(row("s"), R"("title":{"runs":[{"text":"SUGGESTIONS"}]})"))
        << "a";
    // Three suggestion shelves are recognised by different places: a title with blanks around it,
    // a header given as simpleText, and a strapline with nested runs. The shelves a and b on
    // either side are joined in page order.
    QTest::newRow("plain shelves without the suggestion shelves")
        << singleColumnPage(plainShelf(row("a")) + "," + titledShelf(row("s1"), R"("title":{"runs":[{"text":" Suggested "}]})")
                            + "," + titledShelf(row("s2"), R"("header":{"simpleText":"More suggestions"})") + ","
                            + titledShelf(row("s3"), R"("strapline":{"x":{"runs":[{"text":"Suggestions for you"}]}})")
                            + "," + plainShelf(row("b")))
        << "a,b";
    // In the two-column layout the first argument fills the tab and the second the secondary
    // contents; here the tab holds a header and the tracks sit in the second.
    QTest::newRow("secondary section list")
        << twoColumnPage(R"({"musicResponsiveHeaderRenderer":{}})", playlistShelf(row("a") + "," + row("b"))) << "a,b";
    QTest::newRow("two-column tab section list") << twoColumnPage(plainShelf(row("a")), {}) << "a";
    // No known shelf is present, so the parser falls back to a deep search, which must gather rows
    // from both list elements and not stop at the first.
    QTest::newRow("deep search, all elements of a list")
        << QByteArray(R"({"contents":{"newRenderer":{"parts":[{"contents":[)" + row("a") + R"(]},{"contents":[)"
                      + row("b") + "]}]}}}")
        << "a,b";
    QTest::newRow("deep search reaches depth 9") << nestedRowsPage(9) << "deep";
    // Nine levels still reach the row and ten do not, so this pair pins the search limit; changing
    // it means changing both rows.
    QTest::newRow("deep search stops before depth 10") << nestedRowsPage(10) << "";
    // A single text element makes the whole list unusable, so even the good row a is lost.
    QTest::newRow("rows must be a list of objects")
        << singleColumnPage(R"({"musicPlaylistShelfRenderer":{"contents":[)" + row("a") + R"(,"text"]}})") << "";
}

void TestPlaylistContinuations::firstPageTracks()
{
    QFETCH(QByteArray, response);
    QTEST(videoIds(parseFirstPage(response).detail.tracks), "videoIds");
}

void TestPlaylistContinuations::firstPageToken_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("token");

    QTest::newRow("playlist shelf continuations")
        << singleColumnPage(playlistShelf(row("a"), nextContinuations("SHELF"))) << "SHELF";
    // The playlist shelf has no token, which means the playlist has ended. LIST belongs to the
    // section list and must not be taken in its place, or a finished playlist would keep loading.
    QTest::newRow("ended playlist shelf overrides the section list")
        << singleColumnPage(playlistShelf(row("a")), nextContinuations("LIST")) << kAbsent;
    // The same section list token is valid once the rows come from a plain shelf.
    QTest::newRow("section list token without a playlist shelf")
        << singleColumnPage(plainShelf(row("a")), nextContinuations("LIST")) << "LIST";
    QTest::newRow("continuation row ends the shelf")
        << singleColumnPage(playlistShelf(row("a") + "," + continuationRow("ROW"))) << "ROW";
    // Put before row a, ROW is not taken as a token, because the parser looks at the last row.
    QTest::newRow("only the last row is a continuation row")
        << singleColumnPage(playlistShelf(continuationRow("ROW") + "," + row("a"))) << kAbsent;
    // Both sources are present, and the token from the shelf's continuations wins over the one in
    // the row.
    QTest::newRow("shelf continuations before the continuation row")
        << singleColumnPage(playlistShelf(row("a") + "," + continuationRow("ROW"), nextContinuations("SHELF")))
        << "SHELF";
    // The title text ends with a comma because two members are passed as one. The shelf's rows are
    // not playlist tracks, so its token must not be used to load the next page.
    QTest::newRow("suggestion shelf token ignored")
        << singleColumnPage(titledShelf(row("a"), R"("title":{"runs":[{"text":"Suggestions"}]},)"
                                                      + nextContinuations("SUGGESTED")))
        << kAbsent;
    QTest::newRow("plain shelf token") << singleColumnPage(plainShelf(row("a"), nextContinuations("PLAIN"))) << "PLAIN";
    QTest::newRow("secondary contents")
        << twoColumnPage(R"({"musicResponsiveHeaderRenderer":{}})", playlistShelf(row("a"), nextContinuations("SECOND")))
        << "SECOND";
    QTest::newRow("two-column tab shelf") << twoColumnPage(plainShelf(row("a"), nextContinuations("TAB")), {}) << "TAB";
}

void TestPlaylistContinuations::firstPageToken()
{
    QFETCH(QByteArray, response);
    QTEST(parseFirstPage(response).continuationToken.value_or(kAbsent), "token");
}

void TestPlaylistContinuations::firstPageWithoutContentsLogsItsKeys()
{
    // Declared before the call because it has to be in place when the parser logs.
    ApiLogCapture log;
    const PlaylistTracksResponse page = parseFirstPage(R"({"responseContext":{},"header":{}})");
    QVERIFY(!page.continuationToken);
    QVERIFY(page.detail.tracks.isEmpty());
    // The keys appear in document order, responseContext before header, so a sorted key list would
    // fail.
    QVERIFY(log.messages().contains(
        QStringLiteral(R"(No contents key found in playlist response. Top keys: ["responseContext", "header"])")));
    QVERIFY(log.messages().contains(QStringLiteral("parsePlaylistWithContinuation: tracks=0, hasToken=false")));
}

void TestPlaylistContinuations::continuationReplies_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("videoIds");
    QTest::addColumn<QString>("token");

    QTest::newRow("playlist shelf continuation")
        << QByteArray(R"({"continuationContents":{"musicPlaylistShelfContinuation":{"contents":[)" + row("a") + ","
                      + row("b") + "]," + nextContinuations("N") + "}}}")
        << "a,b" << "N";
    QTest::newRow("shelf continuation ending in a continuation row")
        << QByteArray(R"({"continuationContents":{"musicShelfContinuation":{"contents":[)" + row("a") + ","
                      + continuationRow("R") + "]}}}")
        << "a" << "R";
    QTest::newRow("append action form")
        << QByteArray(R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)"
                      + row("a") + "," + row("b") + "," + continuationRow("R2") + "]}}]}")
        << "a,b" << "R2";
    QTest::newRow("neither form") << QByteArray(R"({"continuationContents":{"other":{}}})") << "" << kAbsent;
    // The token of a page without tracks is dropped unless the other form has tracks.
    QTest::newRow("only a continuation row")
        << QByteArray(R"({"continuationContents":{"musicShelfContinuation":{"contents":[)" + continuationRow("R")
                      + "]}}}")
        << "" << kAbsent;
    // The first form has no rows, so its token X is dropped along with it. The append form
    // supplies b, and as its list ends without a continuation row, the token is absent.
    QTest::newRow("empty first form falls to the append form")
        << QByteArray(R"({"continuationContents":{"musicPlaylistShelfContinuation":{"contents":[],)"
                      + nextContinuations("X") + R"(}},"onResponseReceivedActions":[{"appendContinuationItemsAction":
                      {"continuationItems":[)" + row("b") + "]}}]}")
        << "b" << kAbsent;
    QTest::newRow("section list with a playlist shelf")
        << QByteArray(R"({"continuationContents":{"sectionListContinuation":{"contents":[)"
                      + playlistShelf(row("a"), nextContinuations("P")) + "]," + nextContinuations("L") + "}}}")
        << "a" << "P";
    // The rule from the first page holds here as well: a playlist shelf without a token ends the
    // paging in spite of L.
    QTest::newRow("section list: an ended playlist shelf overrides the list token")
        << QByteArray(R"({"continuationContents":{"sectionListContinuation":{"contents":[)" + playlistShelf(row("a"))
                      + "]," + nextContinuations("L") + "}}}")
        << "a" << kAbsent;
    // No playlist shelf is present, so L counts, and the suggestion row s is filtered as on the
    // first page.
    QTest::newRow("section list: plain shelves without suggestions, list token")
        << QByteArray(R"({"continuationContents":{"sectionListContinuation":{"contents":[)" + plainShelf(row("a")) + ","
                      + titledShelf(row("s"), R"("title":{"runs":[{"text":"Suggestions"}]})") + "],"
                      + nextContinuations("L") + "}}}")
        << "a" << "L";
}

void TestPlaylistContinuations::continuationReplies()
{
    QFETCH(QByteArray, response);
    const JsonDocument document = jsonDocument(response);
    const PlaylistContinuationResponse page = PlaylistParser::parsePlaylistContinuation(document.root());
    QTEST(videoIds(page.tracks), "videoIds");
    QTEST(page.continuationToken.value_or(kAbsent), "token");
}

QTEST_GUILESS_MAIN(TestPlaylistContinuations)
#include "tst_playlistcontinuations.moc"
