/*
 * Checks how YouTubeFeedParser and YouTubeSearchParser pull videos, shorts, shelves, chips,
 * playlists and continuation tokens out of nested responses. The helpers build single items and
 * wrap them as a home grid or a shelf, and each test parses the assembled text and compares ids in
 * order. The feed walk and the search reading follow different rules: the walk looks at any depth,
 * drops duplicates and separates shorts, while the search reads fixed places and keeps repeats.
 * Expectations for one must not be carried over to the other.
 */
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubeSearchParser.h"

#include "VideoTestSupport.h"

#include <QtTest>

class TestYouTubeFeedParser : public QObject
{
    Q_OBJECT
private slots:
    void walkSortsAndExcludes();
    void rejectedShortsLockupStopsTheWalk();
    void failedRendererIsSearchedFurther();
    // The _data slots fill the rows for the slot named without the suffix. Those rows run against
    // that slot only, which is why a related check such as laterItemAfterTokenIsWalked builds its
    // own tree.
    void continuationTokens_data();
    void continuationTokens();
    void laterItemAfterTokenIsWalked();
    void continuationPages_data();
    void continuationPages();
    void homeShelvesAreNumberedWithoutGaps();
    void noGridNoShelves();
    void chips();
    void userPlaylists();
    void searchPage();
    void searchPageWithOnlyAToken();
    void searchContinuation_data();
    void searchContinuation();
};

using namespace tamro;

namespace {

// The key picks the renderer name, so one helper covers the video, grid and compact forms. The
// extra text follows the title inside the renderer and must start with a comma or be empty.
QByteArray renderer(const QByteArray &id, const QByteArray &key = "videoRenderer", const QByteArray &extra = {})
{
    return test::fill(R"({"%1": {"videoId": "%2", "title": {"simpleText": "T %2"}%3}})", {key, id, extra});
}

// Differs from a normal video only by its reelWatchEndpoint. The feed tests expect that to move it
// to the shorts, and the search test expects it to set isShort.
QByteArray shortRenderer(const QByteArray &id)
{
    return renderer(id, "videoRenderer", test::fill(R"(, "navigationEndpoint": {"reelWatchEndpoint": {"videoId": "%1"}})", {id}));
}

// The id is given only as part of entityId: "shorts-S2" has to come out as "S2".
QByteArray shortsLockup(const QByteArray &id)
{
    return test::fill(R"({"shortsLockupViewModel": {"entityId": "shorts-%1", "overlayMetadata": {"primaryText": {"content": "S"}}}})", {id});
}

// Only a null array gives an item without a token. QByteArray("") is not null in Qt and would
// produce a token member holding an empty text.
QByteArray continuationItem(const QByteArray &token)
{
    const QByteArray endpoint =
        token.isNull() ? QByteArray(R"({"x": 1})") : test::fill(R"({"continuationCommand": {"token": "%1"}})", {token});
    return R"({"continuationItemRenderer": {"continuationEndpoint": )" + endpoint + "}}";
}

// Duplicates and order survive, so the comparisons below also prove that repeats were dropped, or
// kept in the search case.
QStringList ids(const QList<YouTubeVideo> &videos)
{
    QStringList result;
    for (const YouTubeVideo &video : videos)
        result << video.videoId;
    return result;
}

// The first tab has no grid, so the parser must go on to the second instead of giving up. Both
// arguments are complete JSON arrays, and the braces closed here belong to objects opened in the
// earlier pieces.
QByteArray homeGrid(const QByteArray &contents, const QByteArray &chips = "[]")
{
    return R"({"contents": {"twoColumnBrowseResultsRenderer": {"tabs": [{"tabRenderer": {"content": {"sectionListRenderer": {}}}},
        {"tabRenderer": {"content": {"richGridRenderer": {"header": {"feedFilterChipBarRenderer": {"contents": )"
           + chips + R"(}}, "contents": )" + contents + "}}}}]}}}";
}

// The title is a whole member with its trailing comma, so a caller can pass either form of title,
// or an empty text for a shelf without one.
QByteArray shelf(const QByteArray &title, const QByteArray &contents)
{
    return R"({"richSectionRenderer": {"content": {"richShelfRenderer": {)" + title + R"("contents": )" + contents + "}}}}";
}

} // namespace

void TestYouTubeFeedParser::walkSortsAndExcludes()
{
    // A occurs in the header and again in the contents, and its first place decides the order. X1
    // and X2 sit below engagementPanels and playerOverlays, whose contents must not show up, while
    // C is found inside a wrapper below an arbitrary member.
    TAMRO_TREE(tree, R"({"header": )" + renderer("A") + R"(,
        "contents": [)" + renderer("B", "gridVideoRenderer") + "," + shortRenderer("S1") + "," + shortsLockup("S2") + "," + renderer("A") + R"(],
        "engagementPanels": [)" + renderer("X1") + R"(], "playerOverlays": )" + renderer("X2") + R"(,
        "deep": {"richItemRenderer": {"content": )" + renderer("C", "compactVideoRenderer") + "}}}");
    const YouTubeFeed feed = YouTubeFeedParser::parse(tree.root());
    // Document order, first occurrence kept.
    QCOMPARE(ids(feed.videos), QStringList({"A", "B", "C"}));
    // The renderer with a reel endpoint and the lockup end up in one list, in the order they were
    // met.
    QCOMPARE(ids(feed.shorts), QStringList({"S1", "S2"}));
    QVERIFY(!feed.continuation);
}

void TestYouTubeFeedParser::rejectedShortsLockupStopsTheWalk()
{
    // No id can be taken from "---", so the lockup gives no short. The object holding it is not
    // searched further either, which loses A in the member beside it. The walk as a whole goes on,
    // so B in the next array element is found.
    TAMRO_TREE(tree, R"([{"shortsLockupViewModel": {"entityId": "---"}, "more": )" + renderer("A") + "}, " + renderer("B") + "]");
    const YouTubeFeed feed = YouTubeFeedParser::parse(tree.root());
    QCOMPARE(ids(feed.videos), QStringList({"B"}));
    QVERIFY(feed.shorts.isEmpty());
}

void TestYouTubeFeedParser::failedRendererIsSearchedFurther()
{
    // No video from the outer item, so its members are walked.
    TAMRO_TREE(tree, R"({"videoRenderer": {"title": "no id", "inner": )" + renderer("I") + "}}");
    QCOMPARE(ids(YouTubeFeedParser::parse(tree.root()).videos), QStringList({"I"}));
}

void TestYouTubeFeedParser::continuationTokens_data()
{
    QTest::addColumn<QByteArray>("tree");
    QTest::addColumn<std::optional<QString>>("token");
    using S = std::optional<QString>;
    QTest::newRow("first token kept") << QByteArray("[" + continuationItem("t1") + "," + continuationItem("t2") + "]") << S("t1");
    // The first item has an endpoint but no token. It must not settle the result as empty, so t2
    // is taken from the next one.
    QTest::newRow("tokenless item leaves it unset")
        << QByteArray("[" + continuationItem(QByteArray()) + "," + continuationItem("t2") + "]") << S("t2");
    // The second item carries no token, only a video, so t1 must remain. That the video is found
    // is checked in laterItemAfterTokenIsWalked.
    QTest::newRow("later item searched like any object")
        << QByteArray("[" + continuationItem("t1") + R"(, {"continuationItemRenderer": {"x": )" + renderer("V") + "}}]")
        << S("t1");
}

void TestYouTubeFeedParser::continuationTokens()
{
    // QFETCH declares a local variable named after the column, so the parsed document needs a name
    // other than "tree".
    QFETCH(QByteArray, tree);
    QFETCH(std::optional<QString>, token);
    TAMRO_TREE(parsed, tree);
    QCOMPARE(YouTubeFeedParser::parse(parsed.root()).continuation, token);
}

void TestYouTubeFeedParser::laterItemAfterTokenIsWalked()
{
    // Once t1 is set, a further continuation item has no special meaning and is entered like any
    // other object, which brings out V.
    TAMRO_TREE(tree, "[" + continuationItem("t1") + R"(, {"continuationItemRenderer": {"x": )" + renderer("V") + "}}]");
    QCOMPARE(ids(YouTubeFeedParser::parse(tree.root()).videos), QStringList({"V"}));
}

void TestYouTubeFeedParser::continuationPages_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QStringList>("videos");
    QTest::addColumn<QStringList>("shorts");
    QTest::addColumn<std::optional<QString>>("token");
    using S = std::optional<QString>;
    // The items of both actions are joined in list order, giving A and then B. X lies outside the
    // actions and must stay out, because they already produced videos.
    QTest::newRow("append and reload actions")
        << QByteArray(R"({"onResponseReceivedActions": [
               {"appendContinuationItemsAction": {"continuationItems": [)" + renderer("A") + "," + continuationItem("t") + R"(]}},
               {"reloadContinuationItemsCommand": {"continuationItems": [)" + renderer("B") + R"(]}}],
             "elsewhere": )" + renderer("X") + "}")
        << QStringList({"A", "B"}) << QStringList() << S("t");
    // Without actions the whole answer is walked, so the result is the one an ordinary feed page
    // would give.
    QTest::newRow("no actions: whole answer")
        << QByteArray(R"({"contents": [)" + renderer("A") + "," + continuationItem("t") + "]}") << QStringList({"A"})
        << QStringList() << S("t");
    // With neither a video nor a token from the actions, the whole answer is walked as well. That
    // adds A and meets S1 a second time, so the shorts must be checked for duplicates across both
    // passes.
    QTest::newRow("only shorts: walked again, listed once")
        << QByteArray(R"({"onResponseReceivedActions": [{"appendContinuationItemsAction": {"continuationItems": [)" + shortsLockup("S1")
                      + R"(]}}], "other": )" + renderer("A") + "}")
        << QStringList({"A"}) << QStringList({"S1"}) << S();
    // A token alone counts as a result and prevents the second walk. A therefore stays out
    // although no video was found.
    QTest::newRow("token only: not walked again")
        << QByteArray(R"({"onResponseReceivedActions": [{"appendContinuationItemsAction": {"continuationItems": [)" + continuationItem("t")
                      + R"(]}}], "other": )" + renderer("A") + "}")
        << QStringList() << QStringList() << S("t");
    // The number 1 means the member is not accepted as a list of actions. The walk over the whole
    // answer then finds A in the same place.
    QTest::newRow("actions not a list of objects")
        << QByteArray(R"({"onResponseReceivedActions": [1, {"appendContinuationItemsAction": {"continuationItems": [)" + renderer("A")
                      + "]}}]}")
        << QStringList({"A"}) << QStringList() << S();
}

void TestYouTubeFeedParser::continuationPages()
{
    QFETCH(QByteArray, response);
    QFETCH(QStringList, videos);
    QFETCH(QStringList, shorts);
    QFETCH(std::optional<QString>, token);
    TAMRO_TREE(tree, response);
    const YouTubeFeed feed = YouTubeFeedParser::parseContinuation(tree.root());
    QCOMPARE(ids(feed.videos), videos);
    QCOMPARE(ids(feed.shorts), shorts);
    QCOMPARE(feed.continuation, token);
}

void TestYouTubeFeedParser::homeShelvesAreNumberedWithoutGaps()
{
    // Five grid entries, of which two become shelves. G is not in a shelf, the shelf with U has no
    // title, and the one titled "Shorts" holds no normal video. The Music shelf repeats M1 and
    // adds a short, and neither the repeat nor the short may appear among its videos.
    TAMRO_TREE(tree, homeGrid("[" + renderer("G") + "," + shelf("", "[" + renderer("U") + "]") + ","
                              + shelf(R"("title": {"runs": [{"text": "Music"}]},)", "[" + renderer("M1") + "," + renderer("M1") + "," + shortsLockup("MS") + "]") + ","
                              + shelf(R"("title": "Shorts",)", "[" + shortsLockup("S1") + "]") + ","
                              + shelf(R"("title": "News",)", "[" + renderer("N1") + "," + continuationItem("t") + "]") + "]"));
    const QList<YouTubeHomeSection> shelves = YouTubeFeedParser::parseHomeShelves(tree.root());
    QCOMPARE(shelves.size(), 2);
    // The number counts the shelves that were kept, not the grid positions: Music is the third
    // entry but gets 1, and News is the fifth but gets 2. The title is part of the id as well.
    QCOMPARE(shelves[0].id, "shelf-1-Music");
    QCOMPARE(shelves[0].title, "Music");
    QCOMPARE(ids(shelves[0].videos), QStringList({"M1"}));
    QCOMPARE(shelves[0].kind, YouTubeHomeSection::Kind::shelf);
    QCOMPARE(shelves[1].id, "shelf-2-News");
    QCOMPARE(ids(shelves[1].videos), QStringList({"N1"}));
}

void TestYouTubeFeedParser::noGridNoShelves()
{
    // One tab has no content and the other is a number. Both readers must pass over them and
    // return empty lists.
    TAMRO_TREE(tree, R"({"contents": {"twoColumnBrowseResultsRenderer": {"tabs": [{"tabRenderer": {}}, 3]}}})");
    QVERIFY(YouTubeFeedParser::parseHomeShelves(tree.root()).isEmpty());
    QVERIFY(YouTubeFeedParser::parseChips(tree.root()).isEmpty());
}

void TestYouTubeFeedParser::chips()
{
    // Six of the eight entries are dropped: the selected "All", the empty token, the absent token,
    // the second "Music", the one without text and the one that is not a chip. "Live" stays
    // because its isSelected is the text "true" and not a boolean.
    TAMRO_TREE(tree, homeGrid("[]", R"([
        {"chipCloudChipRenderer": {"text": {"runs": [{"text": "All"}]}, "isSelected": true,
           "navigationEndpoint": {"continuationCommand": {"token": "t0"}}}},
        {"chipCloudChipRenderer": {"text": {"simpleText": "Music"}, "isSelected": false,
           "navigationEndpoint": {"continuationCommand": {"token": "t1"}}}},
        {"chipCloudChipRenderer": {"text": {"simpleText": "Empty"}, "navigationEndpoint": {"continuationCommand": {"token": ""}}}},
        {"chipCloudChipRenderer": {"text": {"simpleText": "No token"}}},
        {"chipCloudChipRenderer": {"text": {"simpleText": "Music"}, "navigationEndpoint": {"continuationCommand": {"token": "t2"}}}},
        {"chipCloudChipRenderer": {"navigationEndpoint": {"continuationCommand": {"token": "t3"}}}},
        {"other": {}},
        {"chipCloudChipRenderer": {"text": "Live", "isSelected": "true", "navigationEndpoint": {"continuationCommand": {"token": "t4"}}}}])"));
    const QList<YouTubeHomeChip> chips = YouTubeFeedParser::parseChips(tree.root());
    // For a repeated label the first token is kept, so "Music" goes with t1 and not t2.
    QCOMPARE(chips, (QList<YouTubeHomeChip>{{"Music", "t1"}, {"Live", "t4"}}));
}

void TestYouTubeFeedParser::userPlaylists()
{
    const QByteArray playlistLockup = R"({"lockupViewModel": {"contentType": "LOCKUP_CONTENT_TYPE_PLAYLIST", "contentId": "PL1",
        "metadata": {"lockupMetadataViewModel": {"title": {"content": "Mine"}}}}})";
    // The same playlist stands in an engagement panel, inside a video lockup and on its own. The
    // video lockup must not be listed as a playlist, and PL1 may appear only once.
    TAMRO_TREE(tree, R"({"engagementPanels": [)" + playlistLockup + R"(], "b": [{"lockupViewModel": {"contentType": "LOCKUP_CONTENT_TYPE_VIDEO",
        "contentId": "V", "nested": )" + playlistLockup + R"(}}, )" + playlistLockup + "]}");
    const QList<YouTubePlaylist> playlists = YouTubeFeedParser::collectPlaylists(tree.root());
    QCOMPARE(playlists.size(), 1);
    QCOMPARE(playlists[0].playlistId, "PL1");
    QCOMPARE(playlists[0].title, "Mine");
}

void TestYouTubeFeedParser::searchPage()
{
    const QByteArray channel = R"({"channelRenderer": {"channelId": "UC1", "title": {"simpleText": "Chan"}}})";
    const QByteArray playlist = R"({"lockupViewModel": {"contentType": "LOCKUP_CONTENT_TYPE_PLAYLIST", "contentId": "PL1",
        "metadata": {"lockupMetadataViewModel": {"title": {"content": "P"}}}}})";
    // A shelf inside a section, with a video that a walk at any depth would find. The search reads
    // only the direct contents of a section, so N must not appear.
    const QByteArray nestedShelf = R"({"shelfRenderer": {"content": {"verticalListRenderer": {"items": [)" + renderer("N") + "]}}}}";
    // The section with B follows both continuation items, which shows that a token does not end
    // the reading of later sections.
    TAMRO_TREE(tree, R"({"contents": {"twoColumnSearchResultsRenderer": {"primaryContents": {"sectionListRenderer": {"contents": [
        {"itemSectionRenderer": {"contents": [)" + renderer("A") + "," + channel + "," + nestedShelf + "," + shortRenderer("S") + ","
                         + playlist + "," + renderer("A") + R"(]}}, )" + continuationItem("t1") + "," + continuationItem("t2") + R"(,
        {"itemSectionRenderer": {"contents": [)" + renderer("B") + "]}}]}}}}}");
    const YouTubeSearchResponse result = YouTubeSearchParser::parse(tree.root());
    // Not de-duplicated; shorts stay among the videos; nested shelves unread.
    QCOMPARE(ids(result.videos), QStringList({"A", "S", "A", "B"}));
    // Index 1 is S: channels and shelves take no place in the video list, so the short directly
    // follows the first A.
    QVERIFY(result.videos[1].isShort);
    QCOMPARE(result.channels.size(), 1);
    QCOMPARE(result.channels[0].channelId, "UC1");
    QCOMPARE(result.playlists.size(), 1);
    QCOMPARE(result.playlists[0].playlistId, "PL1");
    // The first of the two tokens is kept, as in the feed walk. The comments parser takes the last
    // one instead.
    QCOMPARE(result.continuation, std::optional<QString>("t1"));
}

void TestYouTubeFeedParser::searchPageWithOnlyAToken()
{
    // No section at all, only the token. The lists must be empty, but the token still has to come
    // through so that a next page can be asked for.
    TAMRO_TREE(tree, R"({"contents": {"twoColumnSearchResultsRenderer": {"primaryContents": {"sectionListRenderer": {"contents": [)"
                         + continuationItem("t1") + "]}}}}}");
    const YouTubeSearchResponse result = YouTubeSearchParser::parse(tree.root());
    QVERIFY(result.videos.isEmpty() && result.channels.isEmpty() && result.playlists.isEmpty());
    QCOMPARE(result.continuation, std::optional<QString>("t1"));
}

void TestYouTubeFeedParser::searchContinuation_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QStringList>("videos");
    QTest::addColumn<std::optional<QString>>("token");
    using S = std::optional<QString>;
    // One element for a command list, holding a section and two tokens, so the rows for commands
    // and actions can share it and expect the same result.
    const QByteArray items = R"({"appendContinuationItemsAction": {"continuationItems": [{"itemSectionRenderer": {"contents": [)"
                             + renderer("A") + "]}}," + continuationItem("t1") + "," + continuationItem("t2") + "]}}";
    QTest::newRow("commands") << QByteArray(R"({"onResponseReceivedCommands": [)" + items + "]}") << QStringList({"A"}) << S("t1");
    QTest::newRow("actions when no commands") << QByteArray(R"({"onResponseReceivedActions": [)" + items + "]}")
                                              << QStringList({"A"}) << S("t1");
    // The commands member exists, though it is empty, and that alone rules out the actions. Only a
    // missing member leads to them, as in the row before.
    QTest::newRow("commands first")
        << QByteArray(R"({"onResponseReceivedCommands": [], "onResponseReceivedActions": [)" + items + "]}") << QStringList() << S();
    // The renderer is not wrapped in an itemSectionRenderer and is therefore not read, unlike in a
    // feed continuation, where videos stand directly among the items.
    QTest::newRow("renderers directly in the items")
        << QByteArray(R"({"onResponseReceivedCommands": [{"appendContinuationItemsAction": {"continuationItems": [)" + renderer("A")
                      + "]}}]}")
        << QStringList() << S();
}

void TestYouTubeFeedParser::searchContinuation()
{
    QFETCH(QByteArray, response);
    QFETCH(QStringList, videos);
    QFETCH(std::optional<QString>, token);
    TAMRO_TREE(tree, response);
    const YouTubeSearchResponse result = YouTubeSearchParser::parseContinuation(tree.root());
    QCOMPARE(ids(result.videos), videos);
    QCOMPARE(result.continuation, token);
}


// Supplies main with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestYouTubeFeedParser)
#include "tst_youtubefeedparser.moc"
