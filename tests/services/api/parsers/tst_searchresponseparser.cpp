/*
 * Checks how a whole search response, or a continuation page, becomes an ordered list of items and
 * at most one continuation token. The helpers build JSON from the inside out: rows go into a
 * shelf, shelves into a section list, and section lists into a page or its tabs. The parsed result
 * is then mostly reduced to identity strings, so that order and duplicates show in a single
 * comparison. The synthetic tests fix the rules for order, duplicates and tokens, and the last
 * three run the parser on stored fixture responses.
 */
#include "ParserTestSupport.h"

#include "services/api/parsers/SearchResponseParser.h"
#include "support/Fixtures.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Returns a bare member without enclosing braces, so the caller supplies the object and the
// commas. The title is pasted in as it is, so quotes and backslashes must already be escaped for
// JSON.
QByteArray flexTitle(const char *title)
{
    return QByteArray(R"("flexColumns":[{"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":")") + title
        + R"("}]}}}])";
}

// A playable row; `videoType` empty for none.
QByteArray songRow(const char *videoId, const char *title, const char *videoType = "")
{
    QByteArray overlay;
    // Looks at the first character, so an empty string is allowed but a null pointer is not.
    if (*videoType) {
        // The fragment brings its own leading comma, so leaving it out keeps the row valid JSON.
        // It repeats the row's video id because the video type sits inside a watch endpoint.
        overlay = QByteArray(R"(,"overlay":{"musicItemThumbnailOverlayRenderer":{"content":{"musicPlayButtonRenderer":
            {"playNavigationEndpoint":{"watchEndpoint":{"videoId":")") + videoId
            + R"(","watchEndpointMusicSupportedConfigs":{"watchEndpointMusicConfig":{"musicVideoType":")" + videoType
            + R"("}}}}}}}})";
    }
    return QByteArray(R"({"musicResponsiveListItemRenderer":{"playlistItemData":{"videoId":")") + videoId + R"("},)"
        + flexTitle(title) + overlay + "}}";
}

// The row has no page type and no label, so its kind has to come from the id: MPREb_a is expected
// as album:MPREb_a.
QByteArray albumRow(const char *browseId, const char *title)
{
    return QByteArray(R"({"musicResponsiveListItemRenderer":{"navigationEndpoint":{"browseEndpoint":{"browseId":")")
        + browseId + R"("}},)" + flexTitle(title) + "}}";
}

// Stands among the rows of a list as an entry of its own, so the caller must put a comma between
// it and its neighbours.
QByteArray continuationItem(const char *token)
{
    return QByteArray(R"({"continuationItemRenderer":{"continuationEndpoint":{"continuationCommand":{"token":")") + token
        + R"("}}}})";
}

// The rows are joined by the caller with commas and without a trailing one. A null token leaves
// the whole continuations member out, whereas an empty string would write a token without text.
QByteArray shelf(const QByteArray &rows, const char *token = nullptr)
{
    QByteArray continuations;
    if (token)
        continuations = QByteArray(R"(,"continuations":[{"nextContinuationData":{"continuation":")") + token + R"("}}])";
    return R"({"musicShelfRenderer":{"contents":[)" + rows + "]" + continuations + "}}";
}

// Works like shelf, but wraps the token in reloadContinuationData instead of nextContinuationData,
// so the tests cover both forms.
QByteArray sectionList(const QByteArray &entries, const char *token = nullptr)
{
    QByteArray continuations;
    if (token)
        continuations = QByteArray(R"(,"continuations":[{"reloadContinuationData":{"continuation":")") + token + R"("}}])";
    return R"({"contents":[)" + entries + "]" + continuations + "}";
}

QByteArray page(const QByteArray &sectionListObject)
{
    return R"({"contents":{"sectionListRenderer":)" + sectionListObject + "}}";
}

// Needs at least one section list, since an empty list would leave a comma at the start of the
// tabs array and break the JSON.
QByteArray tabbedPage(const QList<QByteArray> &sectionLists)
{
    QByteArray tabs;
    for (const QByteArray &list : sectionLists) {
        if (!tabs.isEmpty())
            tabs += ',';
        tabs += R"({"tabRenderer":{"content":{"sectionListRenderer":)" + list + "}}}";
    }
    // A tab without content is added at the end of each tabbed page, so these tests also check
    // that such a tab is passed over.
    return R"({"contents":{"tabbedSearchResultsRenderer":{"tabs":[)" + tabs + R"(,{"tabRenderer":{}}]}}})";
}

// Keeps the order and any repeats, so a duplicate that slipped through would show up in the
// comparison.
QStringList identities(const SearchResponse &response)
{
    QStringList ids;
    for (const SearchResultItem &item : response.items)
        ids.append(item.contentIdentity());
    return ids;
}

SearchResponse parsed(const QByteArray &json)
{
    // The document ends with this function, so whatever the tests read from the returned response
    // must not depend on it.
    const JsonDocument document = jsonDocument(json);
    return SearchResponseParser::parse(document.root());
}

} // namespace

class TestSearchResponseParser : public QObject
{
    Q_OBJECT

private slots:
    void sectionListsAndTabs_data();
    void sectionListsAndTabs();
    void topResultCardComesFirstAndOnce();
    void tokenPrecedence_data();
    void tokenPrecedence();
    void unreadableItemStillOffersItsToken();
    void responseWithoutSectionListLogsTopKeys();
    void continuationPages();
    void realSongsPage();
    void realAlbumsPage();
    void realContinuationPages_data();
    void realContinuationPages();
};

void TestSearchResponseParser::sectionListsAndTabs_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QStringList>("expected");

    const QByteArray list1 = sectionList(shelf(songRow("s1", "One") + "," + albumRow("MPREb_a", "Album")));
    // The second s1 has another title and a video type, yet it is the same item, because the
    // identity decides. The first one keeps its place.
    const QByteArray list2 = sectionList(shelf(songRow("s2", "Two") + "," + songRow("s1", "One again", "MUSIC_VIDEO_TYPE_OMV")));
    // Puts the row into an itemSectionRenderer instead of a shelf, which must be searched for
    // items as well.
    const QByteArray list3 = sectionList(R"({"itemSectionRenderer":{"contents":[)" + albumRow("MPREb_b", "B") + "]}}");

    QTest::newRow("tabs in order, duplicates dropped")
        << tabbedPage({list1, list2, list3}) << QStringList{"video:s1", "album:MPREb_a", "video:s2", "album:MPREb_b"};
    // The section list stands beside the tabs here. If the tabs were read too, album:MPREb_a from
    // list1 would appear in the result.
    QTest::newRow("a section list wins over tabs")
        << QByteArray(R"({"contents":{"sectionListRenderer":)" + list2 + R"(,"tabbedSearchResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":)"
                      + list1 + "}}}]}}}")
        << QStringList{"video:s2", "video:s1"};
    // VLPL9 and PL9 name the same playlist: the identity leaves out the VL prefix, so the second
    // entry is dropped as a duplicate and one playlist remains.
    QTest::newRow("items straight in the section list")
        << page(sectionList(songRow("s3", "Three") + R"(,{"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"P"}]},
             "navigationEndpoint":{"browseEndpoint":{"browseId":"VLPL9"}}}},{"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"P"}]},
             "navigationEndpoint":{"browseEndpoint":{"browseId":"PL9"}}}})"))
        << QStringList{"video:s3", "playlist:PL9"};
}

void TestSearchResponseParser::sectionListsAndTabs()
{
    QFETCH(QByteArray, response);
    QFETCH(QStringList, expected);
    QCOMPARE(identities(parsed(response)), expected);
}

void TestSearchResponseParser::topResultCardComesFirstAndOnce()
{
    // The card yields an item from its own title, and its contents add further rows after that
    // one.
    const QByteArray card = R"({"musicCardShelfRenderer":{"title":{"runs":[{"text":"Top Artist",
        "navigationEndpoint":{"browseEndpoint":{"browseId":"UCtop","browseEndpointContextSupportedConfigs":
        {"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_ARTIST"}}}}}]},
        "subtitle":{"runs":[{"text":"Artist"},{"text":" • "},{"text":"2M subscribers"}]},
        "contents":[)" + songRow("s9", "Hit") + "]}}";
    // Repeats the artist and s9 from the card and adds only s10 as new. The artist row carries no
    // page type here, so the duplicate has to be recognised by its identity.
    const QByteArray shelfBelow = shelf(R"({"musicResponsiveListItemRenderer":{"navigationEndpoint":{"browseEndpoint":{"browseId":"UCtop"}},)"
                                        + flexTitle("Top Artist") + "}}," + songRow("s9", "Hit") + "," + songRow("s10", "Other"));
    const SearchResponse response = parsed(page(sectionList(card + "," + shelfBelow)));
    QCOMPARE(identities(response), (QStringList{"artist:UCtop", "video:s9", "video:s10"}));
    // Relies on the comparison above: QCOMPARE leaves the test on failure, so the first item is
    // known to be an artist before the pointer is used.
    const Artist *artist = response.items[0].asArtist();
    QCOMPARE(artist->name, QStringLiteral("Top Artist"));
    // The leading kind label and the separator are not part of the subtitle.
    QCOMPARE(artist->subtitle, QStringLiteral("2M subscribers"));
}

void TestSearchResponseParser::tokenPrecedence_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("token");

    // Both levels offer a token here, and the one nearer to the items wins. The next row takes the
    // shelf's token away, so the one of the section list is used.
    QTest::newRow("shelf before section list") << page(sectionList(shelf(songRow("a", "A"), "SHELF"), "LIST")) << "SHELF";
    QTest::newRow("section list when the shelf has none") << page(sectionList(shelf(songRow("a", "A")), "LIST")) << "LIST";
    // The doubled backslash leaves \n in the JSON text, which the JSON parser turns into a real
    // line break inside the token.
    QTest::newRow("blanks and line breaks trimmed")
        << page(sectionList(shelf(songRow("a", "A"), "  SPACED\\n"))) << "SPACED";
    // A token of blanks must count as absent after trimming; otherwise it would take the place of
    // LATER in the second shelf.
    QTest::newRow("a blank token leaves room for a later one")
        << page(sectionList(shelf(songRow("a", "A"), "   ") + "," + shelf(songRow("b", "B"), "LATER"))) << "LATER";
    QTest::newRow("first tab's token wins")
        << tabbedPage({sectionList(shelf(songRow("a", "A"), "TAB1")), sectionList(shelf(songRow("b", "B"), "TAB2"))})
        << "TAB1";
    QTest::newRow("continuation item at the end of a shelf")
        << page(sectionList(shelf(songRow("a", "A") + "," + continuationItem("ITEM")))) << "ITEM";
    QTest::newRow("no token") << page(sectionList(shelf(songRow("a", "A")))) << QString();
}

void TestSearchResponseParser::tokenPrecedence()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, token);
    // A missing token is compared as an empty string, which is what the last row of the table
    // expects.
    QCOMPARE(parsed(response).continuationToken.value_or(QString()), token);
}

void TestSearchResponseParser::unreadableItemStillOffersItsToken()
{
    // One entry holds two renderers. The row has neither a title nor an id and gives no item, but
    // the token beside it must still be read.
    const QByteArray entry = R"({"musicResponsiveListItemRenderer":{"flexColumns":[]},
        "continuationItemRenderer":{"continuationEndpoint":{"continuationCommand":{"token":"KEPT"}}}})";
    const SearchResponse response = parsed(page(sectionList(entry)));
    QVERIFY(response.items.isEmpty());
    QCOMPARE(response.continuationToken, QStringLiteral("KEPT"));
}

void TestSearchResponseParser::responseWithoutSectionListLogsTopKeys()
{
    // The capture has to exist before parsing starts, since the message is logged during the call.
    ApiLogCapture log;
    const SearchResponse response = parsed(R"({"trackingParams":"x","responseContext":{},"contents":{"other":{}}})");
    QVERIFY(response.items.isEmpty() && !response.continuationToken);
    // The keys are expected in alphabetical order, not in the order of the JSON above. A contents
    // object alone is not enough to avoid the message, because it holds no section list.
    QCOMPARE(log.messages(),
             QStringList{R"(SearchResponseParser: Failed to find a search section list. Top keys: ["contents", "responseContext", "trackingParams"])"});
}

void TestSearchResponseParser::continuationPages()
{
    // The actions are written first in the JSON, so the order expected below is the parser's own
    // and not that of the text.
    const JsonDocument actions = jsonDocument(R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)"
                                              + songRow("c1", "C1") + "," + songRow("c1", "C1 again") + ","
                                              + continuationItem("NEXT") + R"(]}}],
        "onResponseReceivedCommands":[{"reloadContinuationItemsCommand":{"continuationItems":[)" + albumRow("MPREb_c", "C")
                                              + "]}}]}");
    const SearchResponse fromActions = SearchResponseParser::parseContinuation(actions.root());
    // Commands come before actions, duplicates within the page dropped.
    QCOMPARE(identities(fromActions), (QStringList{"album:MPREb_c", "video:c1"}));
    // The commands are read first but hold no token, so the search has to go on to the end of the
    // actions.
    QCOMPARE(fromActions.continuationToken, QStringLiteral("NEXT"));

    // In this form of page, the rows and the token lie directly in the shelf continuation, without
    // a section list around them.
    const JsonDocument shelfPage = jsonDocument(R"({"continuationContents":{"musicShelfContinuation":{"contents":[)"
                                                + songRow("d1", "D1") + R"(],"continuations":[{"nextContinuationData":{"continuation":"D"}}]}}})");
    const SearchResponse fromShelf = SearchResponseParser::parseContinuation(shelfPage.root());
    QCOMPARE(identities(fromShelf), QStringList{"video:d1"});
    QCOMPARE(fromShelf.continuationToken, QStringLiteral("D"));

    // An empty continuation is an ordinary result: no items, no token and, unlike a first page
    // without a section list, no log message. The capture starts after the two earlier parses, so
    // it covers only this one.
    const JsonDocument other = jsonDocument(R"({"continuationContents":{"sectionListContinuation":{"contents":[]}}})");
    ApiLogCapture log;
    const SearchResponse empty = SearchResponseParser::parseContinuation(other.root());
    QVERIFY(empty.items.isEmpty() && !empty.continuationToken);
    QVERIFY(log.messages().isEmpty());
}

void TestSearchResponseParser::realSongsPage()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, "newpipe-search-youtubemusicsearchextractor-musicsongs-0.json");
    const JsonDocument document = JsonDocument::parse(bytes);
    const SearchResponse response = SearchResponseParser::parse(document.root());

    QCOMPARE(response.items.size(), 20);
    // As many songs as items means that each row was read as a song and none as another kind.
    QCOMPARE(response.songs().size(), 20);
    // The expected token is read from the fixture itself. It belongs to the second entry of the
    // first tab's section list, hence the index 1.
    const JsonValue shelfToken = document.root().path("contents", "tabbedSearchResultsRenderer", "tabs", 0, "tabRenderer",
                                                      "content", "sectionListRenderer", "contents", 1, "musicShelfRenderer",
                                                      "continuations", 0, "nextContinuationData", "continuation");
    // Makes a wrong path fail here, before its value is used as the expected token.
    QVERIFY(shelfToken.isString());
    QCOMPARE(response.continuationToken, shelfToken.string());

    const Song first = response.songs().first();
    QCOMPARE(first.videoId, QStringLiteral("HhQGHxWZCd0"));
    QCOMPARE(first.title, QStringLiteral("Boom Boom Boom"));
    QCOMPARE(first.musicVideoType, MusicVideoType::atv);
    QCOMPARE(first.hasVideo, false);
    // In seconds: 2 * 60 + 51 = 171.
    QCOMPARE(first.duration, 171.0);
    QCOMPARE(first.artists.size(), 1);
    QCOMPARE(first.artists[0].name, QStringLiteral("MocroManiac"));
    QCOMPARE(first.artists[0].id, QStringLiteral("UCbavYW_bduz7PMrVuv0rJLA"));
    // The album is optional and must be known to exist before its id is read.
    QVERIFY(first.album);
    QCOMPARE(first.album->id, QStringLiteral("MPREb_xO8k7KwxIXy"));
    QCOMPARE(response.songs().at(1).title, QStringLiteral("Maniac"));
    QCOMPARE(response.songs().last().videoId, QStringLiteral("n3XhDsdx4mk"));
}

void TestSearchResponseParser::realAlbumsPage()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, "newpipe-search-youtubemusicsearchextractor-musicalbums-1.json");
    const JsonDocument document = JsonDocument::parse(bytes);
    const SearchResponse response = SearchResponseParser::parse(document.root());

    QCOMPARE(response.items.size(), 20);
    QCOMPARE(response.albums().size(), 20);
    // Compares only the beginning of the long token. The presence test comes first, so the
    // dereference behind it is not reached without a token.
    QVERIFY(response.continuationToken && response.continuationToken->startsWith(u"EosGEgZheHdlbGwagAZFZy1L"));

    const Album first = response.albums().first();
    QCOMPARE(first.id, QStringLiteral("MPREb_vZWvfhIenLQ"));
    QCOMPARE(first.title, QStringLiteral("I Found U"));
    QCOMPARE(first.year, QStringLiteral("2007"));
    QVERIFY(first.artists);
    // The size is compared before at() is called, because at() must not be given an index beyond
    // the end.
    QCOMPARE(first.artists->size(), 2);
    QCOMPARE(first.artists->at(0).name, QStringLiteral("Axwell"));
    QCOMPARE(first.artists->at(0).id, QStringLiteral("UCVHd1kzg39HqZSbr5VhBejA"));
    QCOMPARE(first.artists->at(1).name, QStringLiteral("Max'C"));
    // An EP is an album too.
    QCOMPARE(response.albums().at(3).title, QStringLiteral("Watch The Sunrise (feat. Steve Edwards)"));
    QCOMPARE(response.albums().at(3).year, QStringLiteral("2005"));
    QCOMPARE(response.albums().last().title, QStringLiteral("Dorm Room: Electronic"));
}

void TestSearchResponseParser::realContinuationPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("firstIdentity");
    QTest::addColumn<QString>("firstTitle");
    QTest::addColumn<QString>("lastIdentity");
    // Holds only the first characters of the expected token, which the test compares with
    // startsWith.
    QTest::addColumn<QString>("tokenStart");

    QTest::newRow("songs") << "newpipe-search-youtubemusicsearchextractor-musicsongs-1.json"
                           << "video:TSkFOru_vqQ" << "Afstand" << "video:Go2qRCPVmzI" << "ErIDEgttb2Nyb21hbmlhYxqiA0Vn";
    QTest::newRow("albums") << "newpipe-search-youtubemusicsearchextractor-musicalbums-2.json"
                            << "album:MPREb_VJIpMBxEI4I" << "INCOGNITO" << "album:MPREb_X3h9Ylatapk"
                            << "EosGEgZheHdlbGwagAZFZy1L";
}

void TestSearchResponseParser::realContinuationPages()
{
    QFETCH(QString, file);
    QFETCH(QString, firstIdentity);
    QFETCH(QString, firstTitle);
    QFETCH(QString, lastIdentity);
    QFETCH(QString, tokenStart);
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, file);
    const JsonDocument document = JsonDocument::parse(bytes);
    const SearchResponse response = SearchResponseParser::parseContinuation(document.root());

    // Both fixtures hold 20 items, so the number is no column of the table. Comparing it first
    // also makes sure that first() and last() aren't called on an empty list.
    QCOMPARE(response.items.size(), 20);
    QCOMPARE(response.items.first().contentIdentity(), firstIdentity);
    QCOMPARE(response.items.first().title(), firstTitle);
    QCOMPARE(response.items.last().contentIdentity(), lastIdentity);
    QVERIFY(response.continuationToken && response.continuationToken->startsWith(tokenStart));
}

// As the parser needs no window, a QCoreApplication is enough. The moc include below supplies the
// meta-object through which QTest finds the slots.
QTEST_GUILESS_MAIN(TestSearchResponseParser)
#include "tst_searchresponseparser.moc"
