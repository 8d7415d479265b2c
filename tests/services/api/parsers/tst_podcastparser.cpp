/*
 * Drives the entry points of PodcastParser with JSON assembled from small builders: cards and rows
 * go into a carousel or list shelf, and those go into a page. Discovery and its continuation yield
 * sections of mixed shows and episodes, while show details and episode continuations yield plain
 * episode lists. Expected results are mostly compared as lists of ids, which checks selection and
 * order in one step. ApiLogCapture records what the parser logs, so that an unknown page layout
 * can be told from one that is merely empty. A recorded page at the end checks the same discovery
 * path on real data.
 */
#include "ParserTestSupport.h"

#include "models/readers/ParsingHelpers.h"
#include "services/api/parsers/PodcastParser.h"
#include "support/Fixtures.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// `sections` must be a whole JSON array with its brackets, unlike the item lists handed to
// carousel and listShelf, which add the brackets themselves.
QByteArray discoveryPage(const QByteArray &sections)
{
    return R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":)"
        + sections + "}}}}]}}}";
}

// The card has both a browse and a watch endpoint. With a show's browse id the card must become a
// show, and "ignored" must never appear as an id. Texts are inserted without escaping, so they
// must not contain quotes or backslashes.
QByteArray showCard(const char *id, const char *title)
{
    return QByteArray(R"({"musicTwoRowItemRenderer":{"title":{"runs":[{"text":")") + title
        + R"("}]},"subtitle":{"runs":[{"text":"Host"}]},"navigationEndpoint":{"browseEndpoint":{"browseId":")" + id
        + R"("},"watchEndpoint":{"videoId":"ignored"}}}})";
}

// The video id comes from `playlistItemData`; there is no navigation endpoint in this row.
QByteArray episodeRow(const char *videoId, const char *title)
{
    return QByteArray(R"({"musicResponsiveListItemRenderer":{"playlistItemData":{"videoId":")") + videoId
        + R"("},"flexColumns":[{"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":")" + title
        + R"("}]}}},{"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"The Show"}]}}}]}})";
}

// Leaving out the title omits the whole header, which is how the tests reach the fallback section
// title.
QByteArray carousel(const QByteArray &items, const char *title = nullptr)
{
    // The header text ends with its own comma, so the object stays valid JSON whether or not the
    // header is present.
    QByteArray header;
    if (title)
        header = QByteArray(R"("header":{"musicCarouselShelfBasicHeaderRenderer":{"title":{"runs":[{"text":")") + title + R"("}]}}},)";
    return R"({"musicCarouselShelfRenderer":{)" + header + R"("contents":[)" + items + "]}}";
}

// A null token leaves out the continuation list altogether, which is different from a list with an
// empty token.
QByteArray listShelf(const QByteArray &items, const char *token = nullptr)
{
    // Here the comma comes first, because this member follows `contents`.
    QByteArray continuations;
    if (token)
        continuations = QByteArray(R"(,"continuations":[{"nextContinuationData":{"continuation":")") + token + R"("}}])";
    return R"({"musicShelfRenderer":{"contents":[)" + items + "]" + continuations + "}}";
}

// Works for shows and episodes alike, as the item supplies an id for either kind.
QStringList itemIds(const PodcastSection &section)
{
    QStringList ids;
    for (const PodcastSectionItem &item : section.items)
        ids.append(item.id());
    return ids;
}

QStringList episodeIds(const QList<PodcastEpisode> &episodes)
{
    QStringList ids;
    for (const PodcastEpisode &episode : episodes)
        ids.append(episode.id);
    return ids;
}

} // namespace

// The builders above are shared by all tests, but no state is: every test parses its own document.
class TestPodcastParser : public QObject
{
    Q_OBJECT

private slots:
    void discoveryShelves();
    void discoveryUnknownShape_data();
    void discoveryUnknownShape();
    void itemShapes();
    void multiRowShowFromSecondTitle();
    void multiRowDateAndLengthFromSubtitle_data();
    void multiRowDateAndLengthFromSubtitle();
    void multiRowProgress_data();
    void multiRowProgress();
    void continuationPage();
    void showDetailTwoColumns();
    void showDetailOneColumnFallback();
    void showDetailUnknownShape();
    void episodesContinuation();
    void durations_data();
    void durations();
    void realExplorePage();
};

// Five of the inputs look like shelves at the top level, and four sections come out. The carousel
// holding only a navigation button has no podcast item and vanishes; the item section contributes
// one section, not two.
void TestPodcastParser::discoveryShelves()
{
    const QByteArray sections = "[" + carousel(showCard("MPSPPa", "Show A") + "," + episodeRow("e1", "Ep 1"), "Top shows") + ","
        + carousel(showCard("MPSPPb", "Show B")) + "," + carousel(R"({"musicNavigationButtonRenderer":{}})") + ","
        + R"({"itemSectionRenderer":{"contents":[{"messageRenderer":{}},)" + listShelf(episodeRow("e2", "Ep 2")) + ","
        + listShelf(episodeRow("e3", "Ep 3")) + "]}}," + carousel(showCard("MPSPPa", "Show A again"), "Top shows") + "]";
    // Has to exist before the parser runs, or its messages would be missed.
    ApiLogCapture log;
    const JsonDocument document = jsonDocument(discoveryPage(sections));
    const QList<PodcastSection> result = PodcastParser::parseDiscovery(document.root());

    QCOMPARE(result.size(), 4);
    QCOMPARE(result[0].title, QStringLiteral("Top shows"));
    QCOMPARE(itemIds(result[0]), (QStringList{"MPSPPa", "e1"}));
    // The id is derived from the title and the first item alone; "e1" is in the section but not in
    // the seed.
    QCOMPARE(result[0].id, ParsingHelpers::stableId(QStringLiteral("Top shows"), {QStringLiteral("MPSPPa")}));
    // This carousel was built without a header, so it gets the default title.
    QCOMPARE(result[1].title, QStringLiteral("Podcasts"));
    // Only the first shelf of an item section counts.
    QCOMPARE(result[2].title, QStringLiteral("Podcasts"));
    QCOMPARE(itemIds(result[2]), QStringList{"e2"});
    // Same title and same first item, hence the same id, although the card's own title differs and
    // the second item is gone. Section ids are therefore stable but not unique within one page.
    QCOMPARE(result[3].id, result[0].id);
    // Dropping a shelf without usable items is normal and must not be logged.
    QVERIFY(log.messages().isEmpty());

    // An empty section list is still a known layout, so the result is empty and the log stays
    // silent.
    const JsonDocument empty = jsonDocument(discoveryPage("[]"));
    QVERIFY(PodcastParser::parseDiscovery(empty.root()).isEmpty());
    QVERIFY(log.messages().isEmpty());
}

void TestPodcastParser::discoveryUnknownShape_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("keys");
    // The message lists the top-level keys only; the nested `twoColumnBrowseResultsRenderer` does
    // not show up in it.
    QTest::newRow("two columns") << QByteArray(R"({"contents":{"twoColumnBrowseResultsRenderer":{}},"header":{}})")
                                 << R"(["contents", "header"])";
    QTest::newRow("nothing") << QByteArray("{}") << "[]";
}

// Comparing the complete list also proves that exactly one message is written.
void TestPodcastParser::discoveryUnknownShape()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, keys);
    ApiLogCapture log;
    const JsonDocument document = jsonDocument(response);
    QVERIFY(PodcastParser::parseDiscovery(document.root()).isEmpty());
    QCOMPARE(log.messages(), QStringList{"PodcastParser: No standard structure found. Top keys: " + keys});
}

// Eight items go in and four come out. Dropped are a card with only a watch endpoint, a multi-row
// item without a tap target, a row leading to an album and a renderer that is no item at all.
void TestPodcastParser::itemShapes()
{
    const QByteArray items = "[" + showCard("MPSPPs", "A Show") + ","
        + R"({"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"Watch only"}]},"navigationEndpoint":{"watchEndpoint":{"videoId":"w"}}}},
        {"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"Episode card"}]},"subtitle":{"runs":[{"text":"Show "},{"text":"Name"}]},
            "navigationEndpoint":{"browseEndpoint":{"browseId":"MPEDx"},"watchEndpoint":{"videoId":"tw"}}}},
        {"musicMultiRowListItemRenderer":{"onTap":{"watchEndpoint":{"videoId":"mr"}},
            "subtitle":{"runs":[{"text":"Show X"},{"text":" • ","navigationEndpoint":{"browseEndpoint":{"browseId":"MPSPPx"}}}]},
            "durationText":{"runs":[{"text":"45 min"}]},"publishedTimeText":{"runs":[{"text":"Mar 3"}]},
            "description":{"runs":[{"text":"About "},{"text":"it"}]}}},
        {"musicMultiRowListItemRenderer":{"title":{"runs":[{"text":"No tap"}]}}},
        {"musicResponsiveListItemRenderer":{"navigationEndpoint":{"browseEndpoint":{"browseId":"MPSPPr"}}}},
        {"musicResponsiveListItemRenderer":{"navigationEndpoint":{"browseEndpoint":{"browseId":"MPREb_album"}}}},
        {"musicCarouselShelfRenderer":{}}])";
    // carousel adds its own brackets, so those around `items` are cut off first: for "[x]", mid(1,
    // 1) gives "x".
    const JsonDocument document = jsonDocument(discoveryPage("[" + carousel(items.mid(1, items.size() - 2)) + "]"));
    const QList<PodcastSection> sections = PodcastParser::parseDiscovery(document.root());
    QCOMPARE(sections.size(), 1);
    const QList<PodcastSectionItem> &cards = sections[0].items;
    // The surviving items keep their order. For the episode card the id is the video id "tw" and
    // not the browse id MPEDx, since an episode is identified by what can be played.
    QCOMPARE(itemIds(sections[0]), (QStringList{"MPSPPs", "tw", "mr", "MPSPPr"}));

    // asShow and asEpisode give a null pointer for the other kind, so each result is checked
    // before it is used.
    const PodcastShow *show = cards[0].asShow();
    QVERIFY(show);
    QCOMPARE(show->author, QStringLiteral("Host"));
    QVERIFY(!show->description && !show->episodeCount);

    const PodcastEpisode *card = cards[1].asEpisode();
    QVERIFY(card);
    // All subtitle runs are joined for a card, "Show " and "Name", instead of taking just the
    // first.
    QCOMPARE(card->showTitle, QStringLiteral("Show Name"));
    // A card has no fields for these, so they have to stay absent and not turn into empty texts.
    QVERIFY(!card->showBrowseId && !card->duration && !card->publishedDate);

    const PodcastEpisode *row = cards[2].asEpisode();
    QVERIFY(row);
    // The row has no title, which leads to a fallback name and not to the row being dropped; what
    // it cannot do without is the video id.
    QCOMPARE(row->title, QStringLiteral("Unknown Episode"));
    QCOMPARE(row->showTitle, QStringLiteral("Show X"));
    // The link sits on the separator run, not on the run with the show's name, so the search for
    // it must not end at the first run.
    QCOMPARE(row->showBrowseId, QStringLiteral("MPSPPx"));
    QCOMPARE(row->duration, QStringLiteral("45 min"));
    // 45 minutes times 60 gives 2700 seconds; the original text is kept beside it.
    QCOMPARE(row->durationSeconds, 2700);
    QCOMPARE(row->publishedDate, QStringLiteral("Mar 3"));
    QCOMPARE(row->description, QStringLiteral("About it"));

    // A show, too, needs only its id and takes a fallback title.
    QCOMPARE(cards[3].asShow()->title, QStringLiteral("Unknown Show"));
}

// The second title names the show only if it links to one. In the second row it has no link, so
// the show's name comes from the first subtitle run and no browse id is set.
void TestPodcastParser::multiRowShowFromSecondTitle()
{
    // The layout of recorded feeds: date and length in the subtitle, the show
    // as a linked second title.
    const JsonDocument document = jsonDocument(R"({"continuationContents":{"musicShelfContinuation":{"contents":[
        {"musicMultiRowListItemRenderer":{"onTap":{"watchEndpoint":{"videoId":"a"}},
            "subtitle":{"runs":[{"text":"2d ago"},{"text":" • "},{"text":"15 min"}]},
            "secondTitle":{"runs":[{"text":"Show Name","navigationEndpoint":{"browseEndpoint":{"browseId":"MPSPPshow"}}}]}}},
        {"musicMultiRowListItemRenderer":{"onTap":{"watchEndpoint":{"videoId":"b"}},
            "subtitle":{"runs":[{"text":"Plain Show"}]},
            "secondTitle":{"runs":[{"text":"Unlinked row"}]}}}]}}})");
    const QList<PodcastEpisode> episodes = PodcastParser::parseEpisodesContinuation(document.root()).episodes;
    QCOMPARE(episodes.size(), 2);
    QCOMPARE(episodes[0].showTitle, QStringLiteral("Show Name"));
    QCOMPARE(episodes[0].showBrowseId, QStringLiteral("MPSPPshow"));
    QCOMPARE(episodes[1].showTitle, QStringLiteral("Plain Show"));
    QVERIFY(!episodes[1].showBrowseId);
}

// Covers how a subtitle is split into a date and a length, and when the dedicated fields take
// precedence over it.
void TestPodcastParser::multiRowDateAndLengthFromSubtitle_data()
{
    QTest::addColumn<QByteArray>("fields");
    // The optional types are part of the column type, which is why each expected value below is
    // wrapped explicitly, including the empty ones.
    QTest::addColumn<std::optional<QString>>("published");
    QTest::addColumn<std::optional<QString>>("duration");
    QTest::addColumn<std::optional<qint64>>("seconds");

    // With a linked show here, the whole subtitle is free for date and length. The text ends in a
    // comma and so has to be followed by another member.
    const QByteArray linkedShow =
        R"("secondTitle":{"runs":[{"text":"Show","navigationEndpoint":{"browseEndpoint":{"browseId":"MPSPPshow"}}}]},)";
    const auto subtitle = [](const QByteArray &runs) { return R"("subtitle":{"runs":)" + runs + "}"; };
    const QByteArray dateAndLength = subtitle(R"([{"text":"2d ago"},{"text":" • "},{"text":"15 min"}])");
    QTest::newRow("separate runs") << linkedShow + dateAndLength << std::optional<QString>("2d ago")
                                   << std::optional<QString>("15 min") << std::optional<qint64>(900);
    // Date and length may share one run, so the text is split at the bullet and not only at run
    // borders. The comma within the date is no separator. 1:02:03 is 3600 + 120 + 3 = 3723
    // seconds.
    QTest::newRow("one run") << linkedShow + subtitle(R"([{"text":"Mar 3, 2024 • 1:02:03"}])")
                             << std::optional<QString>("Mar 3, 2024") << std::optional<QString>("1:02:03")
                             << std::optional<qint64>(3723);
    // 3 * 3600 + 8 * 60 = 11280. The subtitle route understands hour and minute words, whereas
    // parseDurationToSeconds refuses "1 hr 5 min" in the durations table.
    QTest::newRow("hours and minutes") << linkedShow + subtitle(R"([{"text":"2d ago"},{"text":" • "},{"text":"3 hr 8 min"}])")
                                       << std::optional<QString>("2d ago") << std::optional<QString>("3 hr 8 min")
                                       << std::optional<qint64>(11280);
    // A length in first position must not be taken for a date. 12 * 60 + 18 = 738.
    QTest::newRow("length only") << linkedShow + subtitle(R"([{"text":"12 min 18 sec"}])") << std::optional<QString>()
                                 << std::optional<QString>("12 min 18 sec") << std::optional<qint64>(738);
    // When the row has its own texts, the subtitle values "2d ago" and "15 min" are both ignored.
    QTest::newRow("own texts win")
        << linkedShow + dateAndLength
               + R"(,"durationText":{"runs":[{"text":"45 min"}]},"publishedTimeText":{"runs":[{"text":"Mar 3"}]})"
        << std::optional<QString>("Mar 3") << std::optional<QString>("45 min") << std::optional<qint64>(2700);
    // The fallback works for each field separately: the length is the row's own, and only the
    // missing date is taken from the subtitle.
    QTest::newRow("own length, date from the subtitle")
        << linkedShow + dateAndLength + R"(,"durationText":{"runs":[{"text":"45 min"}]})"
        << std::optional<QString>("2d ago") << std::optional<QString>("45 min") << std::optional<qint64>(2700);
    // Without a linked second title the first run names the show.
    QTest::newRow("first run is the show") << subtitle(R"([{"text":"2024 in 5 min"},{"text":" • "},{"text":"3 min"}])")
                                           << std::optional<QString>() << std::optional<QString>("3 min")
                                           << std::optional<qint64>(180);
    // Text that is neither a date nor a length is discarded, not stored as one. "5 min left over"
    // starts like a length but has to match as a whole.
    QTest::newRow("words only") << linkedShow + subtitle(R"([{"text":"Soon"},{"text":" • "},{"text":"5 min left over"}])")
                                << std::optional<QString>() << std::optional<QString>() << std::optional<qint64>();
}

void TestPodcastParser::multiRowDateAndLengthFromSubtitle()
{
    QFETCH(QByteArray, fields);
    QFETCH(std::optional<QString>, published);
    QFETCH(std::optional<QString>, duration);
    QFETCH(std::optional<qint64>, seconds);
    // `fields` follows a comma, so it must hold at least one member and must not start with a
    // comma itself.
    const JsonDocument document = jsonDocument(R"({"continuationContents":{"musicShelfContinuation":{"contents":[
        {"musicMultiRowListItemRenderer":{"onTap":{"watchEndpoint":{"videoId":"p"}},)" + fields + "}}]}}}");
    const PodcastEpisodesContinuation page = PodcastParser::parseEpisodesContinuation(document.root());
    // Checked first, because the lines below index the list.
    QCOMPARE(page.episodes.size(), 1);
    QCOMPARE(page.episodes[0].publishedDate, published);
    QCOMPARE(page.episodes[0].duration, duration);
    QCOMPARE(page.episodes[0].durationSeconds, seconds);
}

// Progress is a fraction from 0 to 1 here, while the JSON gives a percentage. The first two rows
// mark the limit: 95 counts as played, 94 does not.
void TestPodcastParser::multiRowProgress_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("played");
    QTest::newRow("94 percent") << QByteArray(R"(,"playbackProgress":{"playbackProgressPercentage":94})") << 0.94 << false;
    QTest::newRow("95 percent") << QByteArray(R"(,"playbackProgress":{"playbackProgressPercentage":95})") << 0.95 << true;
    // The played text overrides the percentage in both results: the flag is set and the progress
    // becomes 1.0 instead of 0.1. Capital letters do not matter.
    QTest::newRow("played text wins")
        << QByteArray(R"(,"playbackProgress":{"playbackProgressPercentage":10},"playedText":{"runs":[{"text":"PLAYED"}]})")
        << 1.0 << true;
    // The text has to be the word alone. A longer phrase that merely begins with it leaves the
    // decision to the percentage, and 10 is below the limit.
    QTest::newRow("other played text")
        << QByteArray(R"(,"playbackProgress":{"playbackProgressPercentage":10},"playedText":{"runs":[{"text":"Played 1 day ago"}]})")
        << 0.1 << false;
    // The percentage is read as an integer only, so 9.5 counts as missing and gives 0.0, not
    // 0.095.
    QTest::newRow("fractional percentage") << QByteArray(R"(,"playbackProgress":{"playbackProgressPercentage":9.5})") << 0.0
                                           << false;
    QTest::newRow("none") << QByteArray() << 0.0 << false;
}

void TestPodcastParser::multiRowProgress()
{
    QFETCH(QByteArray, fields);
    QFETCH(double, progress);
    QFETCH(bool, played);
    // In contrast to the date and length test, `fields` brings its own leading comma, so that the
    // last row can leave it empty.
    const JsonDocument document = jsonDocument(R"({"continuationContents":{"musicShelfContinuation":{"contents":[
        {"musicMultiRowListItemRenderer":{"onTap":{"watchEndpoint":{"videoId":"p"}})" + fields + "}}]}}}");
    const PodcastEpisodesContinuation page = PodcastParser::parseEpisodesContinuation(document.root());
    QCOMPARE(page.episodes.size(), 1);
    // For doubles QCOMPARE tolerates tiny rounding differences, so the result of a division by 100
    // need not match the literal bit for bit.
    QCOMPARE(page.episodes[0].playbackProgress, progress);
    QCOMPARE(page.episodes[0].isPlayed, played);
}

// A continuation may contain sections, a bare carousel or both. The bare carousel has no title of
// its own and becomes a section named "More".
void TestPodcastParser::continuationPage()
{
    const JsonDocument document = jsonDocument(R"({"continuationContents":{
        "musicCarouselShelfContinuation":{"contents":[)" + episodeRow("m1", "More 1") + R"(]},
        "sectionListContinuation":{"contents":[)" + carousel(showCard("MPSPPc", "C"), "Shelf") + R"(]}}})");
    const QList<PodcastSection> sections = PodcastParser::parseContinuation(document.root());
    QCOMPARE(sections.size(), 2);
    // The carousel comes first in the JSON but second in the result: the order is set by the
    // parser, not by the document.
    QCOMPARE(sections[0].title, QStringLiteral("Shelf"));
    QCOMPARE(sections[1].title, QStringLiteral("More"));
    QCOMPARE(sections[1].id, ParsingHelpers::stableId(QStringLiteral("More"), {QStringLiteral("m1")}));

    // The bare carousel also has to work when no section list accompanies it.
    const JsonDocument onlyCarousel = jsonDocument(R"({"continuationContents":{"musicCarouselShelfContinuation":{"contents":[)"
                                                   + showCard("MPSPPd", "D") + "]}}}");
    const QList<PodcastSection> more = PodcastParser::parseContinuation(onlyCarousel.root());
    QCOMPARE(more.size(), 1);
    QCOMPARE(more[0].title, QStringLiteral("More"));

    // Unknown items give no section at all, rather than an empty one titled "More".
    const JsonDocument nothing = jsonDocument(R"({"continuationContents":{"musicCarouselShelfContinuation":{"contents":[{"x":{}}]}}})");
    QVERIFY(PodcastParser::parseContinuation(nothing.root()).isEmpty());
}

// The page contains competing data on purpose: an older top-level header and a one-column layout
// beside the two-column one. Values from the responsive header must win, and the one-column
// episodes must not be read.
void TestPodcastParser::showDetailTwoColumns()
{
    // The play button has no toggle state and is passed over. The first toggle says true, and the
    // second one's false must not undo that.
    const QByteArray header = R"({"musicResponsiveHeaderRenderer":{"title":{"runs":[{"text":"Real Title"}]},
        "subtitle":{"runs":[{"text":"Real Host"}]},"description":{"runs":[{"text":"Desc"}]},
        "thumbnail":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://art/show"}]}}},
        "buttons":[{"musicPlayButtonRenderer":{}},{"toggleButtonRenderer":{"isToggled":true}},{"toggleButtonRenderer":{"isToggled":false}}]}})";
    // Four shelves follow in the second column: two with a list and a token, one with a list only
    // and one with a token only.
    const QByteArray response = R"({"header":{"musicDetailHeaderRenderer":{"title":{"runs":[{"text":"Old Title"}]},
        "subtitle":{"runs":[{"text":"Old Host"}]},"thumbnail":{"thumbnails":[{"url":"https://art/old"}]}}},
        "contents":{
          "twoColumnBrowseResultsRenderer":{
            "tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[)" + header + R"(]}}}}],
            "secondaryContents":{"sectionListRenderer":{"contents":[)"
        + listShelf(episodeRow("e1", "One") + "," + showCard("MPSPPx", "Dropped"), "T1") + "," + listShelf(episodeRow("e2", "Two"), "T2")
        + "," + listShelf(episodeRow("e3", "Three")) + R"(,{"musicShelfRenderer":{"continuations":[{"nextContinuationData":{"continuation":"T4"}}]}}]}}},
          "singleColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[)"
        + listShelf(episodeRow("never", "Never")) + "]}}}}]}}}";
    const JsonDocument document = jsonDocument(response);
    const PodcastShowDetail detail = PodcastParser::parseShowDetail(document.root(), QStringLiteral("MPSPPasked"));

    // The id is the one asked for, as the page itself is not consulted for it.
    QCOMPARE(detail.show.id, QStringLiteral("MPSPPasked"));
    QCOMPARE(detail.show.title, QStringLiteral("Real Title"));
    QCOMPARE(detail.show.author, QStringLiteral("Real Host"));
    QCOMPARE(detail.show.description, QStringLiteral("Desc"));
    QCOMPARE(detail.show.thumbnailURL, QUrl(QStringLiteral("https://art/show")));
    QVERIFY(detail.isSubscribed);
    // Episodes of all shelves are joined in page order. The show card between them is dropped, and
    // "never" from the other layout stays out.
    QCOMPARE(episodeIds(detail.episodes), (QStringList{"e1", "e2", "e3"}));
    // The count is the number of episodes parsed from this page, so it can grow once more pages
    // are loaded.
    QCOMPARE(detail.show.episodeCount, 3);
    // The last shelf with a list that has a token wins; a shelf without a list is skipped.
    QCOMPARE(detail.continuationToken, QStringLiteral("T2"));
}

// The two-column layout is present but empty, so its mere existence must not block the fallback to
// one column.
void TestPodcastParser::showDetailOneColumnFallback()
{
    const QByteArray response = R"({"header":{"musicDetailHeaderRenderer":{"title":{"runs":[{"text":"Show"}]},
        "description":{"runs":[]}}},
        "contents":{"twoColumnBrowseResultsRenderer":{"secondaryContents":{"sectionListRenderer":{"contents":[]}}},
          "singleColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[)"
        + listShelf(episodeRow("a", "A"), "FIRST") + "," + listShelf(episodeRow("b", "B"), "SECOND") + "]}}}}]}}}";
    const JsonDocument document = jsonDocument(response);
    const PodcastShowDetail detail = PodcastParser::parseShowDetail(document.root(), QStringLiteral("MPSPPone"));
    QCOMPARE(detail.show.title, QStringLiteral("Show"));
    // An empty list of runs gives a description that is present and empty. An absent optional
    // would not compare equal to an empty string.
    QCOMPARE(detail.show.description, QString());
    QCOMPARE(episodeIds(detail.episodes), (QStringList{"a", "b"}));
    // The first token wins in this layout, whereas with two columns the last one does. Sharing one
    // loop between the two layouts would have to preserve that difference.
    QCOMPARE(detail.continuationToken, QStringLiteral("FIRST"));
    QVERIFY(!detail.isSubscribed);
}

// A page of unknown layout still gives a usable result: the id asked for, a count of 0 and nothing
// else. The title stays empty and does not become "Unknown Show" as it does for a discovery row.
void TestPodcastParser::showDetailUnknownShape()
{
    const JsonDocument document = jsonDocument(R"({"contents":{"somethingElse":{}}})");
    const PodcastShowDetail detail = PodcastParser::parseShowDetail(document.root(), QStringLiteral("MPSPPz"));
    QCOMPARE(detail.show.id, QStringLiteral("MPSPPz"));
    QCOMPARE(detail.show.title, QString());
    QCOMPARE(detail.show.episodeCount, 0);
    QVERIFY(!detail.show.author && !detail.show.description && !detail.show.thumbnailURL);
    QVERIFY(detail.episodes.isEmpty() && !detail.continuationToken && !detail.isSubscribed);
}

// Episode lists accept episodes only, so the show card between the two rows is left out without
// disturbing their order.
void TestPodcastParser::episodesContinuation()
{
    const JsonDocument document = jsonDocument(R"({"continuationContents":{"musicShelfContinuation":{"contents":[)"
                                               + episodeRow("x", "X") + "," + showCard("MPSPPdrop", "S") + "," + episodeRow("y", "Y")
                                               + R"(],"continuations":[{"nextContinuationData":{"continuation":"NEXT"}}]}}})");
    const PodcastEpisodesContinuation page = PodcastParser::parseEpisodesContinuation(document.root());
    QCOMPARE(episodeIds(page.episodes), (QStringList{"x", "y"}));
    QCOMPARE(page.continuationToken, QStringLiteral("NEXT"));

    // A shelf without a `contents` list gives an empty page and no token, which ends the loading
    // of further pages.
    const JsonDocument other = jsonDocument(R"({"continuationContents":{"musicShelfContinuation":{}}})");
    const PodcastEpisodesContinuation empty = PodcastParser::parseEpisodesContinuation(other.root());
    QVERIFY(empty.episodes.isEmpty() && !empty.continuationToken);
}

// Two notations are understood, a number followed by " min" and parts separated by colons.
// Everything else must give no value, never a partly correct one.
void TestPodcastParser::durations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("seconds"); // -1: none
    QTest::newRow("minutes") << "45 min" << qint64(2700);
    // Minutes are not limited to 59 in this form: 90 * 60 = 5400.
    QTest::newRow("90 min") << "90 min" << qint64(5400);
    // Two parts mean minutes and seconds: 4 * 60 + 5 = 245. With three parts the first one is
    // hours.
    QTest::newRow("m:ss") << "4:05" << qint64(245);
    QTest::newRow("59:59") << "59:59" << qint64(3599);
    QTest::newRow("h:mm:ss") << "1:02:03" << qint64(3723);
    QTest::newRow("1:00:00") << "1:00:00" << qint64(3600);
    QTest::newRow("words") << "1 hr 5 min" << qint64(-1);
    // A bare number has no unit, so it is refused instead of being taken for seconds or minutes.
    QTest::newRow("one number") << "12" << qint64(-1);
    // The readable 30 must not be returned alone; one bad part invalidates the whole text.
    QTest::newRow("one readable piece") << "x:30" << qint64(-1);
    // The suffix is matched with its exact case, unlike the played text of a multi-row item.
    QTest::newRow("upper-case suffix") << "5 MIN" << qint64(-1);
    // The number itself fits into 64 bits, but multiplied by 60 it is about 6e19 and exceeds the
    // limit of roughly 9.2e18. The result has to be none, not a wrapped value.
    QTest::newRow("minutes overflow") << "999999999999999999 min" << qint64(-1);
    // The same check for hours: the product with 3600 is about 3.6e19.
    QTest::newRow("hours overflow") << "9999999999999999:00:00" << qint64(-1);
    // The first part is the largest signed 64-bit number, so it can be read but not converted from
    // minutes to seconds.
    QTest::newRow("sum overflow") << "9223372036854775807:0" << qint64(-1);
}

void TestPodcastParser::durations()
{
    QFETCH(QString, text);
    QFETCH(qint64, seconds);
    const auto parsed = PodcastParser::parseDurationToSeconds(text);
    // -1 is not a possible length, so it can represent the missing value in the table.
    QCOMPARE(parsed.value_or(-1), seconds);
}

void TestPodcastParser::realExplorePage()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, "ytmusicapi-2025_11_get_explore.json");
    const JsonDocument document = JsonDocument::parse(bytes);
    const QList<PodcastSection> sections = PodcastParser::parseDiscovery(document.root());

    // Album cards, tiles and video cards are no podcast items; episode rows and
    // the trending rows (list items with a video id) are.
    QCOMPARE(sections.size(), 2);
    QCOMPARE(sections[0].title, QStringLiteral("Popular episodes"));
    QCOMPARE(sections[0].items.size(), 24);
    // Points into `sections`, which stays unchanged for the rest of the test.
    const PodcastEpisode *first = sections[0].items[0].asEpisode();
    QVERIFY(first);
    QCOMPARE(first->id, QStringLiteral("C1HSXeW-8MU"));
    QCOMPARE(first->title, QStringLiteral("Tom Swarbrick Starts to Doubt That Diversity Is Our Strength"));
    QCOMPARE(first->thumbnailURL, QUrl(QStringLiteral("https://i.ytimg.com/vi/C1HSXeW-8MU/hq720.jpg")));
    QCOMPARE(first->description, QStringLiteral("..."));
    QCOMPARE(first->showTitle, QStringLiteral("The Podcast of the Lotus Eaters"));
    QCOMPARE(first->showBrowseId, QStringLiteral("MPSPPLHMWulFK2VUvY_T-fdXrMYB-KO8MfOjz6"));
    // Date and length come from the subtitle ("2d ago • 15 min").
    QCOMPARE(first->publishedDate, QStringLiteral("2d ago"));
    QCOMPARE(first->duration, QStringLiteral("15 min"));
    QCOMPARE(first->durationSeconds, 900);
    // The first item alone would not show that the subtitle was split correctly throughout, so
    // date, length and seconds are required of all 24.
    for (const PodcastSectionItem &item : sections[0].items) {
        QVERIFY(item.asEpisode()->publishedDate);
        QVERIFY(item.asEpisode()->duration && item.asEpisode()->durationSeconds);
    }
    // Index 23 is the last item, given the size of 24 checked above.
    QCOMPARE(sections[0].items[23].id(), QStringLiteral("P3rPkeapzAw"));
    QCOMPARE(sections[1].title, QStringLiteral("Trending"));
    QCOMPARE(sections[1].items.size(), 20);
}

// The parser needs no window system, so a main function without a GUI application is enough. The
// generated moc code follows because the test class has no header of its own.
QTEST_GUILESS_MAIN(TestPodcastParser)
#include "tst_podcastparser.moc"
