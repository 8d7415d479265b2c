/*
 * Checks how HomeResponseParser turns feed JSON into HomeSection lists, using small inline
 * responses and one stored real response. The helpers wrap a JSON fragment in the nesting of a
 * first page, parse it and hand back the sections, so a test need spell out just the part it is
 * about. Table-driven tests take their input and expected values from the slot with the same name
 * plus `_data`. Where diagnostics matter, an ApiLogCapture is created before the parse and its
 * messages are compared as a whole list, order included. Continuation responses and tokens go
 * through their own parser entry points, called on a document that the test keeps.
 */
#include "ParserTestSupport.h"

#include "models/readers/ParsingHelpers.h"
#include "services/api/parsers/HomeResponseParser.h"
#include "support/Fixtures.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// A first feed page whose section list holds `sections` (a JSON array text).
QByteArray firstPage(const QByteArray &sections, const QByteArray &sectionListExtra = {})
{
    // The closing text must mirror the opening text: four braces end the section list, content,
    // tab renderer and tab entry, the bracket ends `tabs`, and three braces end the outer objects.
    // `sectionListExtra` lands right after the `contents` array, inside the section list object,
    // so a non-empty value has to start with a comma, as in `,"continuations":[...]`.
    return R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":
             {"sectionListRenderer":{"contents":)"
        + sections + sectionListExtra + "}}}}]}}}";
}

// Builds a card with a title and a browse target and no page type, so its kind has to come from
// the id; the tests pass ids starting with `MPREb_` and expect albums. Both arguments are pasted
// into the JSON unescaped, so they must not contain quotes or backslashes.
QByteArray twoRowAlbum(const char *id, const char *title)
{
    return QByteArray(R"({"musicTwoRowItemRenderer":{"title":{"runs":[{"text":")") + title
        + R"("}]},"navigationEndpoint":{"browseEndpoint":{"browseId":")" + id + R"("}}}})";
}

// Suits tests that need just the sections. The document is destroyed on return while callers go on
// reading the result, so the tests rely on sections that hold their own data. A test that also
// wants a continuation token has to keep its own JsonDocument.
QList<HomeSection> sectionsOf(const QByteArray &response)
{
    const JsonDocument document = jsonDocument(response);
    return HomeResponseParser::parse(document.root()).sections;
}

} // namespace

// Qt Test runs the private slots as test functions in declaration order, but treats a slot ending
// in `_data` as the table for its namesake and calls that namesake once per row. A new test
// therefore has to be declared here, and a table slot must match its test's name exactly.
class TestHomeResponseParser : public QObject
{
    Q_OBJECT

private slots:
    void unknownShapesGiveNoSectionsAndLogTopKeys_data();
    void unknownShapesGiveNoSectionsAndLogTopKeys();
    void shelfTitlesDefaultsAndCharts_data();
    void shelfTitlesDefaultsAndCharts();
    void sectionIdsFollowTitleAndFirstItem();
    void emptyShelfStopsTheSectionLookup();
    void itemSectionsTakeTheFirstShelfThatReads();
    void twoRowItems_data();
    void twoRowItems();
    void twoRowSongCarriesItsMetadata();
    void listItems();
    void navigationButtons_data();
    void navigationButtons();
    void continuationPages();
    void realExplorePage();
};

void TestHomeResponseParser::unknownShapesGiveNoSectionsAndLogTopKeys_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QStringList>("messages");

    // Keys are expected in sorted order, not in input order: `responseContext` comes first in the
    // JSON but second in the message. With no `contents` object there is nothing for a second
    // message to list, so one line is expected. The QByteArray wrapper matters because Qt Test
    // stores a bare string literal as a QString, which would not match the column type.
    QTest::newRow("no contents") << QByteArray(R"({"responseContext":{},"header":{}})")
                                 << QStringList{R"(HomeResponseParser: No standard structure found. Top keys: ["header", "responseContext"])"};
    QTest::newRow("other contents object")
        << QByteArray(R"({"contents":{"twoColumnBrowseResultsRenderer":{},"a":1},"b":2})")
        << QStringList{R"(HomeResponseParser: No standard structure found. Top keys: ["b", "contents"])",
                       R"(HomeResponseParser: Contents keys: ["a", "twoColumnBrowseResultsRenderer"])"};
    // The outer renderer is a known one, yet without a tab no section list can be reached, so this
    // counts as an unknown structure and both messages are expected.
    QTest::newRow("empty tabs")
        << QByteArray(R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":[]}}})")
        << QStringList{R"(HomeResponseParser: No standard structure found. Top keys: ["contents"])",
                       R"(HomeResponseParser: Contents keys: ["singleColumnBrowseResultsRenderer"])"};
    // Here the section list exists and is merely empty. That is a valid page with nothing on it,
    // so the result is empty as in the other rows but nothing may be logged.
    QTest::newRow("empty section list") << firstPage("[]") << QStringList{};
}

void TestHomeResponseParser::unknownShapesGiveNoSectionsAndLogTopKeys()
{
    QFETCH(QByteArray, response);
    QFETCH(QStringList, messages);
    // The capture has to exist before the parse, otherwise the messages would be gone by the time
    // they are compared. Comparing the complete list also makes an extra message fail the row.
    ApiLogCapture log;
    QVERIFY(sectionsOf(response).isEmpty());
    QCOMPARE(log.messages(), messages);
}

void TestHomeResponseParser::shelfTitlesDefaultsAndCharts_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("isChart");

    // The same single album sits in each shelf, so rows differ just in the wrapper and its header,
    // and the test body can check one fixed item id for all of them.
    const QByteArray item = twoRowAlbum("MPREb_1", "Album One");
    QTest::newRow("carousel with a chart title")
        << R"({"musicCarouselShelfRenderer":{"header":{"musicCarouselShelfBasicHeaderRenderer":{"title":{"runs":[{"text":"Today's Top 50"}]}}},"contents":[)"
               + item + "]}}"
        << "Today's Top 50" << true;
    // Paired with the row above: "Today's Top 50" marks a chart while "Top hits" does not, so the
    // word "Top" alone must not be enough.
    QTest::newRow("carousel with single chart words only")
        << R"({"musicCarouselShelfRenderer":{"header":{"musicCarouselShelfBasicHeaderRenderer":{"title":{"runs":[{"text":"Top hits"}]}}},"contents":[)"
               + item + "]}}"
        << "Top hits" << false;
    QTest::newRow("carousel without header") << R"({"musicCarouselShelfRenderer":{"contents":[)" + item + "]}}"
                                             << "Unknown Section" << false;
    // The title has two runs, "Listen again" and " now", and the expected value is the first run
    // alone. Joining the runs would give "Listen again now" and fail.
    QTest::newRow("music shelf") << R"({"musicShelfRenderer":{"title":{"runs":[{"text":"Listen again"},{"text":" now"}]},"contents":[)"
                                        + item + "]}}"
                                 << "Listen again" << false;
    QTest::newRow("card shelf without header") << R"({"musicCardShelfRenderer":{"contents":[)" + item + "]}}"
                                               << "Featured" << false;
    QTest::newRow("immersive carousel without header")
        << R"({"musicImmersiveCarouselShelfRenderer":{"contents":[)" + item + "]}}" << "Featured" << false;
    // A grid without a header falls back to the title "Charts" and is flagged as a chart, while
    // the next row has the same renderer titled "Genres" and is not. The renderer type by itself
    // thus does not make a section a chart. Grids also keep their entries under `items`, where the
    // shelves use `contents`.
    QTest::newRow("grid without header") << R"({"gridRenderer":{"items":[)" + item + "]}}" << "Charts" << true;
    QTest::newRow("grid with header")
        << R"({"gridRenderer":{"header":{"gridHeaderRenderer":{"title":{"runs":[{"text":"Genres"}]}}},"items":[)" + item
               + "]}}"
        << "Genres" << false;
}

void TestHomeResponseParser::shelfTitlesDefaultsAndCharts()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, title);
    QFETCH(bool, isChart);

    const QList<HomeSection> sections = sectionsOf(firstPage("[" + section + "]"));
    QCOMPARE(sections.size(), 1);
    QCOMPARE(sections[0].title, title);
    QCOMPARE(sections[0].isChart, isChart);
    QCOMPARE(sections[0].items.size(), 1);
    // An item id is the kind, a dash and the raw id, so this one comparison checks both that the
    // card became an album and that its browse id survived.
    QCOMPARE(sections[0].items[0].id(), QStringLiteral("album-MPREb_1"));
}

// Uses three shelves with the same title. The first two are identical and the third starts with
// another album, which separates the effect of the title from that of the first item.
void TestHomeResponseParser::sectionIdsFollowTitleAndFirstItem()
{
    const QByteArray shelf = R"({"musicShelfRenderer":{"title":{"runs":[{"text":"Mixed"}]},"contents":[)"
        + twoRowAlbum("MPREb_1", "One") + "," + twoRowAlbum("MPREb_2", "Two") + "]}}";
    const QByteArray otherFirst = R"({"musicShelfRenderer":{"title":{"runs":[{"text":"Mixed"}]},"contents":[)"
        + twoRowAlbum("MPREb_2", "Two") + "]}}";
    const QList<HomeSection> sections = sectionsOf(firstPage("[" + shelf + "," + shelf + "," + otherFirst + "]"));

    // Duplicates are kept: the parser removes nothing.
    QCOMPARE(sections.size(), 3);
    // The expected id is built from the title and the raw browse id of the first item, `MPREb_1`,
    // without the `album-` prefix. The second album, `MPREb_2`, does not enter it, so a change
    // further down a shelf keeps the section id stable.
    QCOMPARE(sections[0].id, ParsingHelpers::stableId(QStringLiteral("Mixed"), {QStringLiteral("MPREb_1")}));
    // Equal title and equal first item give equal ids, so section ids are not unique within a
    // page. Code that uses them as keys has to allow for repeats.
    QCOMPARE(sections[1].id, sections[0].id);
    QVERIFY(sections[2].id != sections[0].id);
}

void TestHomeResponseParser::emptyShelfStopsTheSectionLookup()
{
    // One section object carries two renderers: an empty music shelf and an item section whose
    // grid could be read. The expected result is no section at all, because finding the shelf key
    // settles the lookup even if the shelf yields nothing. Falling through to the item section
    // would produce one section with `MPREb_1`.
    const QByteArray section = R"({"musicShelfRenderer":{"contents":[]},"itemSectionRenderer":{"contents":[{"gridRenderer":{"items":[)"
        + twoRowAlbum("MPREb_1", "One") + "]}}]}}";
    ApiLogCapture log;
    QVERIFY(sectionsOf(firstPage("[" + section + "]")).isEmpty());
    // The renderer was recognised and was just empty, so it must not be reported as unrecognised.
    QVERIFY(log.messages().isEmpty());
}

void TestHomeResponseParser::itemSectionsTakeTheFirstShelfThatReads()
{
    const QByteArray carousel = R"({"musicCarouselShelfRenderer":{"contents":[)" + twoRowAlbum("MPREb_1", "One") + "]}}";
    // The unreadable `messageRenderer` comes first on purpose: the search inside the item section
    // has to go past it to reach the carousel, instead of giving up at the first element.
    const QByteArray readable = R"({"itemSectionRenderer":{"contents":[{"messageRenderer":{}},)" + carousel + "]}}";
    const QByteArray unreadable =
        R"({"itemSectionRenderer":{"contents":[{"messageRenderer":{}}]},"otherRenderer":{},"trackingParams":"x"})";

    // Three messages are expected from two sections. The readable section reports its skipped
    // `messageRenderer` and then succeeds, so it adds nothing more. The unreadable one reports its
    // inner `messageRenderer` and then itself, listing `itemSectionRenderer` and `otherRenderer`
    // but leaving out `trackingParams`.
    ApiLogCapture log;
    const QList<HomeSection> sections = sectionsOf(firstPage("[" + readable + "," + unreadable + "]"));
    QCOMPARE(sections.size(), 1);
    QCOMPARE(sections[0].items[0].id(), QStringLiteral("album-MPREb_1"));
    // Elements inside an item section are sections too, and are reported the same way.
    QCOMPARE(log.messages(),
             (QStringList{R"(HomeResponseParser: Unrecognized renderer(s): ["messageRenderer"])",
                          R"(HomeResponseParser: Unrecognized renderer(s): ["messageRenderer"])",
                          R"(HomeResponseParser: Unrecognized renderer(s): ["itemSectionRenderer", "otherRenderer"])"}));
}

// Each row supplies the navigation endpoint of a card and the item id it should lead to. An empty
// id means that the card must be dropped.
void TestHomeResponseParser::twoRowItems_data()
{
    QTest::addColumn<QByteArray>("endpoint");
    QTest::addColumn<QString>("itemId");

    QTest::newRow("playlist by prefix") << QByteArray(R"({"browseEndpoint":{"browseId":"VLPL123"}})")
                                        << "playlist-VLPL123";
    // `VLPL123` alone reads as a playlist, as the row above shows. With an album page type the
    // same id must become an album, so the declared type is consulted before the prefix.
    QTest::newRow("page type wins over prefix")
        << QByteArray(R"({"browseEndpoint":{"browseId":"VLPL123","browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_ALBUM"}}}})")
        << "album-VLPL123";
    QTest::newRow("unknown page type falls back to prefix")
        << QByteArray(R"({"browseEndpoint":{"browseId":"OLAK5uy_x","browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_OTHER"}}}})")
        << "album-OLAK5uy_x";
    QTest::newRow("artist") << QByteArray(R"({"browseEndpoint":{"browseId":"UCabc"}})") << "artist-UCabc";
    // A watch endpoint would normally make the card a song, but without a `videoId` there is
    // nothing to play. The browse target beside it then decides, and its `RDAMPL1` id gives a
    // playlist.
    QTest::newRow("watch endpoint without video id reads the browse target")
        << QByteArray(R"({"watchEndpoint":{"playlistId":"RDx"},"browseEndpoint":{"browseId":"RDAMPL1"}})")
        << "playlist-RDAMPL1";
    QTest::newRow("library page is no item") << QByteArray(R"({"browseEndpoint":{"browseId":"FEmusic_library_landing"}})")
                                             << QString();
    // The endpoint is a JSON string where an object is expected. The wrong type has to be treated
    // like a missing endpoint.
    QTest::newRow("no endpoint object") << QByteArray(R"("text")") << QString();
}

void TestHomeResponseParser::twoRowItems()
{
    QFETCH(QByteArray, endpoint);
    QFETCH(QString, itemId);

    // All rows share this title and subtitle, so the checks on playlists and artists in the body
    // can use fixed texts whatever the endpoint is.
    const QByteArray item = R"({"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"Card"}]},
        "subtitle":{"runs":[{"text":"Playlist"},{"text":" • "},{"text":"Music Team"}]},"navigationEndpoint":)"
        + endpoint + "}}";
    const QList<HomeSection> sections = sectionsOf(firstPage(R"([{"musicShelfRenderer":{"contents":[)" + item + "]}}]"));
    // The shelf holds this one card, so when the card is dropped the shelf is left empty, and an
    // empty shelf gives no section.
    if (itemId.isEmpty()) {
        QVERIFY(sections.isEmpty());
        return;
    }
    QCOMPARE(sections.size(), 1);
    const HomeSectionItem &card = sections[0].items[0];
    QCOMPARE(card.id(), itemId);
    // The accessor yields null for other kinds, so this block runs just for the playlist rows. The
    // author name is the whole subtitle joined from its three runs. None of those runs links to a
    // profile, so the author id is made from the fixed prefix `inline:playlist-author:` and that
    // name.
    if (const Playlist *playlist = card.asPlaylist()) {
        QVERIFY(playlist->author);
        QCOMPARE(playlist->author->name, QStringLiteral("Playlist • Music Team"));
        QCOMPARE(playlist->author->id, QStringLiteral("inline:playlist-author:Playlist • Music Team"));
        QCOMPARE(playlist->author->profileKind, ArtistProfileKind::unknown);
        QVERIFY(!playlist->canDelete);
    }
    if (const Artist *artist = card.asArtist()) {
        QCOMPARE(artist->name, QStringLiteral("Card"));
        QCOMPARE(artist->profileKind, ArtistProfileKind::unknown);
    }
}

void TestHomeResponseParser::twoRowSongCarriesItsMetadata()
{
    // The card packs in each detail a song can take from this layout: a second title run that must
    // be ignored, a linked artist followed by a separator and a view count, two thumbnails, an
    // explicit badge and a video type. The watch endpoint with a `videoId` is what makes it a
    // song.
    const QByteArray item = R"({"musicTwoRowItemRenderer":{
        "title":{"runs":[{"text":"Song A"},{"text":" - live"}]},
        "subtitle":{"runs":[{"text":"Artist A","navigationEndpoint":{"browseEndpoint":{"browseId":"UCa",
            "browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_ARTIST"}}}}},
            {"text":" • "},{"text":"1.3M views"}]},
        "thumbnailRenderer":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"//img/small"},{"url":"//img/large"}]}}},
        "subtitleBadges":[{"musicInlineBadgeRenderer":{"icon":{"iconType":"MUSIC_EXPLICIT_BADGE"}}}],
        "navigationEndpoint":{"watchEndpoint":{"videoId":"vid1","watchEndpointMusicSupportedConfigs":
            {"watchEndpointMusicConfig":{"musicVideoType":"MUSIC_VIDEO_TYPE_OMV"}}}}}})";
    const QList<HomeSection> sections = sectionsOf(firstPage(R"([{"musicShelfRenderer":{"contents":[)" + item + "]}}]"));
    QCOMPARE(sections.size(), 1);
    const Song *song = sections[0].items[0].asSong();
    QVERIFY(song);
    QCOMPARE(song->id, QStringLiteral("vid1"));
    QCOMPARE(song->videoId, QStringLiteral("vid1"));
    QCOMPARE(song->title, QStringLiteral("Song A"));
    // A count of one shows that the separator " • " and "1.3M views" were not taken for artists.
    QCOMPARE(song->artists.size(), 1);
    QCOMPARE(song->artists[0].id, QStringLiteral("UCa"));
    QCOMPARE(song->thumbnailURL, QUrl(QStringLiteral("https://img/large")));
    QCOMPARE(song->musicVideoType, MusicVideoType::omv);
    QCOMPARE(song->isExplicit, true);
    QVERIFY(song->isPlayable);
    // The card says nothing about these three values, so they must stay unset rather than get a
    // default such as a zero duration.
    QVERIFY(!song->album && !song->duration && !song->likeStatus);
}

void TestHomeResponseParser::listItems()
{
    // In the second column the browse id tells the runs apart: `UCs` makes "Singer" an artist and
    // `MPREb_a` makes "The Album" the album. The duration sits apart from them, in a fixed column.
    const QByteArray songRow = R"({"musicResponsiveListItemRenderer":{
        "playlistItemData":{"videoId":"vid2"},
        "flexColumns":[
          {"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"Row Song"}]}}},
          {"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[
             {"text":"Singer","navigationEndpoint":{"browseEndpoint":{"browseId":"UCs"}}},{"text":" • "},
             {"text":"The Album","navigationEndpoint":{"browseEndpoint":{"browseId":"MPREb_a"}}}]}}}],
        "fixedColumns":[{"musicResponsiveListItemFixedColumnRenderer":{"text":{"runs":[{"text":"3:25"}]}}}]}})";
    const QByteArray albumRow = R"({"musicResponsiveListItemRenderer":{
        "navigationEndpoint":{"browseEndpoint":{"browseId":"MPREb_b"}},
        "flexColumns":[
          {"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"Row Album"}]}}},
          {"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[
             {"text":"Band","navigationEndpoint":{"browseEndpoint":{"browseId":"UCb"}}}]}}}]}})";
    const QByteArray untitledPlaylistRow =
        R"({"musicResponsiveListItemRenderer":{"navigationEndpoint":{"browseEndpoint":{"browseId":"PLx"}}}})";
    // This row has neither a video id nor a browse target, so it cannot become an item. It must
    // disappear without taking the rest of the shelf with it, which is why four rows go in and
    // three items are expected.
    const QByteArray deadRow = R"({"musicResponsiveListItemRenderer":{"flexColumns":[]}})";

    const QList<HomeSection> sections = sectionsOf(firstPage(R"([{"musicShelfRenderer":{"contents":[)" + songRow + ","
                                                             + albumRow + "," + untitledPlaylistRow + "," + deadRow
                                                             + "]}}]"));
    QCOMPARE(sections.size(), 1);
    const QList<HomeSectionItem> &items = sections[0].items;
    QCOMPARE(items.size(), 3);

    const Song *song = items[0].asSong();
    QVERIFY(song);
    QCOMPARE(song->title, QStringLiteral("Row Song"));
    // The text "3:25" is turned into seconds: 3 × 60 + 25 = 205.
    QCOMPARE(song->duration, 205.0);
    QVERIFY(song->album);
    QCOMPARE(song->album->id, QStringLiteral("MPREb_a"));
    QCOMPARE(song->artists.size(), 1);
    QCOMPARE(song->artists[0].name, QStringLiteral("Singer"));

    const Album *album = items[1].asAlbum();
    QVERIFY(album);
    QCOMPARE(album->title, QStringLiteral("Row Album"));
    QVERIFY(album->artists);
    QCOMPARE(album->artists->size(), 1);
    QCOMPARE(album->artists->at(0).id, QStringLiteral("UCb"));

    const Playlist *playlist = items[2].asPlaylist();
    QVERIFY(playlist);
    // The row has no columns, so its title falls back to "Unknown". A missing title does not drop
    // an item whose browse id is usable.
    QCOMPARE(playlist->title, QStringLiteral("Unknown"));
    QVERIFY(!playlist->author);
}

// An empty `id` marks a button that must yield no item. The other text columns stay empty where
// the tile is expected to lack that value.
void TestHomeResponseParser::navigationButtons_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("thumbnail");
    // Empty: no mood endpoint, or no params.
    QTest::addColumn<QString>("moodBrowseId");
    QTest::addColumn<QString>("moodParams");

    // The tile id joins browse id and params with an underscore, which keeps categories sharing
    // one browse id apart. The colour 16711680 is 0xFF0000 and is written as `#FF0000` into the
    // description. Of the two icons the last is taken and completed with `https`.
    QTest::newRow("mood tile with params")
        << QByteArray(R"({"buttonText":{"runs":[{"text":"Chill"}]},"solid":{"leftStripeColor":16711680},
             "iconImage":{"thumbnails":[{"url":"https://a/1"},{"url":"//icons/chill"}]},
             "clickCommand":{"browseEndpoint":{"browseId":"FEmusic_moods_and_genres_category","params":"p1"}}})")
        << "FEmusic_moods_and_genres_category_p1"
        << "#FF0000" << "https://icons/chill" << "FEmusic_moods_and_genres_category" << "p1";
    // 4288988671 is 0xFFA4C5FF; keeping the low 24 bits leaves `#A4C5FF`. The number is larger
    // than a signed 32-bit integer can hold, so it must be read into a wider type. Without params
    // the id is the bare browse id, with no trailing underscore.
    QTest::newRow("high bits of the colour are dropped")
        << QByteArray(R"({"buttonText":{"runs":[{"text":"Party"}]},"solid":{"leftStripeColor":4288988671},
             "iconImage":{"thumbnails":[{"url":"https://icons/party"}]},
             "clickCommand":{"browseEndpoint":{"browseId":"FEmusic_moods_and_genres"}}})")
        << "FEmusic_moods_and_genres"
        << "#A4C5FF" << "https://icons/party" << "FEmusic_moods_and_genres" << QString();
    // The id is still built from browse id and params, giving `FEmusic_charts_c`, but this target
    // is not a mood page, so no mood endpoint is expected.
    QTest::newRow("other browse target")
        << QByteArray(R"({"buttonText":{"runs":[{"text":"Charts"}]},
             "clickCommand":{"browseEndpoint":{"browseId":"FEmusic_charts","params":"c"}}})")
        << "FEmusic_charts_c" << QString() << QString() << QString() << QString();
    QTest::newRow("no browse id") << QByteArray(R"({"buttonText":{"runs":[{"text":"X"}]},"clickCommand":{}})")
                                  << QString() << QString() << QString() << QString() << QString();
}

void TestHomeResponseParser::navigationButtons()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, id);
    QFETCH(QString, description);
    QFETCH(QString, thumbnail);
    QFETCH(QString, moodBrowseId);
    QFETCH(QString, moodParams);

    const QList<HomeSection> sections =
        sectionsOf(firstPage(R"([{"gridRenderer":{"items":[{"musicNavigationButtonRenderer":)" + button + "}]}}]"));
    if (id.isEmpty()) {
        QVERIFY(sections.isEmpty());
        return;
    }
    QCOMPARE(sections.size(), 1);
    const Playlist *tile = sections[0].items[0].asPlaylist();
    QVERIFY(tile);
    QCOMPARE(tile->id, id);
    // `value_or` treats a missing value like an empty one, so the rows can write a plain empty
    // string for "not set". The same holds for the thumbnail below.
    QCOMPARE(tile->description.value_or(QString()), description);
    QCOMPARE(tile->thumbnailURL.value_or(QUrl()), QUrl(thumbnail));
    QCOMPARE(tile->moodCategoryEndpoint.has_value(), !moodBrowseId.isEmpty());
    if (tile->moodCategoryEndpoint) {
        QCOMPARE(tile->moodCategoryEndpoint->browseId, moodBrowseId);
        QCOMPARE(tile->moodCategoryEndpoint->params.value_or(QString()), moodParams);
        // The comparison above cannot tell absent params from empty ones, so presence is checked
        // on its own: a button without params must leave the optional unset.
        QCOMPARE(tile->moodCategoryEndpoint->params.has_value(), !moodParams.isEmpty());
    }
    QVERIFY(!tile->canDelete && !tile->author && !tile->trackCount);
}

void TestHomeResponseParser::continuationPages()
{
    const QByteArray carousel = R"({"musicCarouselShelfRenderer":{"header":{"musicCarouselShelfBasicHeaderRenderer":
        {"title":{"runs":[{"text":"First"}]}}},"contents":[)" + twoRowAlbum("MPREb_1", "One") + "]}}";
    // The shelf continuation is written before the section list continuation, yet the section
    // list's "First" is expected at index 0. The result order therefore comes from the parser and
    // not from the JSON. The shelf part has no title and becomes "Unknown Section".
    const QByteArray both = R"({"continuationContents":{
        "musicShelfContinuation":{"contents":[)" + twoRowAlbum("MPREb_3", "Three") + R"(]},
        "sectionListContinuation":{"contents":[)" + carousel + R"(],
            "continuations":[{"nextContinuationData":{"continuation":"NEXT2"}}]}}})";
    const JsonDocument document = jsonDocument(both);
    ApiLogCapture log;
    const QList<HomeSection> sections = HomeResponseParser::parseContinuation(document.root());
    QCOMPARE(sections.size(), 2);
    QCOMPARE(sections[0].title, QStringLiteral("First"));
    QCOMPARE(sections[1].title, QStringLiteral("Unknown Section"));
    QCOMPARE(HomeResponseParser::extractContinuationTokenFromContinuation(document.root()), QStringLiteral("NEXT2"));

    // The shelf alone still gives a section, but its token "X" must not be returned: the token
    // asked for is the one that continues the section list, not one belonging to a single shelf.
    const JsonDocument shelfOnly = jsonDocument(R"({"continuationContents":{"musicShelfContinuation":{"contents":[)"
                                                + twoRowAlbum("MPREb_3", "Three")
                                                + R"(],"continuations":[{"nextContinuationData":{"continuation":"X"}}]}}})");
    QCOMPARE(HomeResponseParser::parseContinuation(shelfOnly.root()).size(), 1);
    QVERIFY(!HomeResponseParser::extractContinuationTokenFromContinuation(shelfOnly.root()));

    // A continuation of unknown shape gives an empty list without any message, unlike a first
    // page, which logs its keys. The capture made earlier is still active here, so the check below
    // covers all the continuation parses in this test.
    const JsonDocument unknown = jsonDocument(R"({"onResponseReceivedActions":[]})");
    QVERIFY(HomeResponseParser::parseContinuation(unknown.root()).isEmpty());
    QVERIFY(log.messages().isEmpty());

    const JsonDocument first =
        jsonDocument(firstPage("[" + carousel + "]", R"(,"continuations":[{"nextContinuationData":{"continuation":"NEXT1"}}])"));
    QCOMPARE(HomeResponseParser::extractContinuationToken(first.root()), QStringLiteral("NEXT1"));
    // The token is the number 7 instead of a string. It must count as missing and not be converted
    // to the text "7".
    const JsonDocument wrongType =
        jsonDocument(firstPage("[]", R"(,"continuations":[{"nextContinuationData":{"continuation":7}}])"));
    QVERIFY(!HomeResponseParser::extractContinuationToken(wrongType.root()));
}

void TestHomeResponseParser::realExplorePage()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, "ytmusicapi-2025_11_get_explore.json");
    const JsonDocument document = JsonDocument::parse(bytes);
    QVERIFY(document.isValid());
    // Calls the parser directly instead of using the helper because the same document is needed
    // again for the token check.
    const QList<HomeSection> sections = HomeResponseParser::parse(document.root()).sections;

    // The episodes carousel holds only multi-row items, which feeds do not show.
    QStringList titles;
    for (const HomeSection &section : sections)
        titles.append(section.title);
    // A failed comparison leaves the test function, so the indexed access below is reached only
    // when these five sections are there in this order.
    QCOMPARE(titles, (QStringList{"Charts", "New albums & singles", "Moods & genres", "Trending", "New music videos"}));
    QVERIFY(!HomeResponseParser::extractContinuationToken(document.root()));

    const HomeSection &shortcuts = sections[0];
    QVERIFY(shortcuts.isChart);
    QCOMPARE(shortcuts.items.size(), 4);
    QCOMPARE(shortcuts.items[0].asPlaylist()->title, QStringLiteral("New releases"));
    QCOMPARE(shortcuts.items[0].asPlaylist()->id, QStringLiteral("FEmusic_new_releases"));

    const HomeSection &albums = sections[1];
    QCOMPARE(albums.items.size(), 24);
    const Album *callMe = albums.items[0].asAlbum();
    QVERIFY(callMe);
    QCOMPARE(callMe->id, QStringLiteral("MPREb_MqfseelUgsR"));
    QCOMPARE(callMe->title, QStringLiteral("Call Me"));
    QVERIFY(callMe->artists && callMe->artists->size() == 1);
    QCOMPARE(callMe->artists->at(0).id, QStringLiteral("UCN6c895fJ3zo1hwG4fPYq_A"));
    QVERIFY(callMe->thumbnailURL && callMe->thumbnailURL->toString().contains(u"w544-h544"));
    // Repeats the id rule of the small examples on real data: section title plus the raw id of the
    // first item.
    QCOMPARE(albums.id, ParsingHelpers::stableId(albums.title, {callMe->id}));

    const HomeSection &moods = sections[2];
    QCOMPARE(moods.items.size(), 39);
    const Playlist *chill = moods.items[0].asPlaylist();
    QCOMPARE(chill->title, QStringLiteral("Chill"));
    // The expected id is the browse id `FEmusic_moods_and_genres_category`, an underscore and the
    // params that are compared separately below.
    QCOMPARE(chill->id, QStringLiteral("FEmusic_moods_and_genres_category_ggMPOg1uX1JOQWZFeDByc2Jm"));
    QCOMPARE(chill->description, QStringLiteral("#A4C5FF"));
    QVERIFY(chill->moodCategoryEndpoint);
    QCOMPARE(chill->moodCategoryEndpoint->params, QStringLiteral("ggMPOg1uX1JOQWZFeDByc2Jm"));
    QCOMPARE(moods.items.last().asPlaylist()->title, QStringLiteral("Soundtracks & musicals"));

    const HomeSection &trending = sections[3];
    // The title "Trending" is enough to set the chart flag, even though it has none of the words
    // of "Today's Top 50".
    QVERIFY(trending.isChart);
    QCOMPARE(trending.items.size(), 20);
    const Song *first = trending.items[0].asSong();
    QVERIFY(first);
    QCOMPARE(first->videoId, QStringLiteral("qNw8ejrI0nM"));
    QCOMPARE(first->title, QStringLiteral("BZRP Music Sessions #0/66"));
    QCOMPARE(first->artists.size(), 1);
    QCOMPARE(first->artists[0].name, QStringLiteral("Daddy Yankee"));
    QCOMPARE(first->artists[0].id, QStringLiteral("UCXRloA7YFgCfd6sU2_Y12cA"));

    const HomeSection &videos = sections[4];
    QCOMPARE(videos.items.size(), 24);
    const Song *video = videos.items[0].asSong();
    QCOMPARE(video->videoId, QStringLiteral("BWYIt1UNbyQ"));
    QCOMPARE(video->title, QStringLiteral("mil preguntas"));
    QCOMPARE(video->musicVideoType, MusicVideoType::omv);
    QCOMPARE(video->artists.size(), 1);
    QCOMPARE(video->artists[0].name, QStringLiteral("Zhamira"));
}

// The guiless variant starts a core application without a GUI, which is enough for parsing. The
// `.moc` include after it is needed because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestHomeResponseParser)
#include "tst_homeresponseparser.moc"
