/*
 * Builds small browse responses as JSON text, runs them through
 * PlaylistParser::parsePlaylistWithContinuation and compares the resulting PlaylistDetail field by
 * field. The table-driven tests come in pairs: a `_data` slot lists named rows, and the slot of
 * the same name fetches the columns by name and runs once per row. Most of them go through
 * parseDetail, which keeps only the detail. The last three tests read recorded pages instead and
 * call the parser directly, because they also check the continuation token. Optional fields are
 * turned into plain text before comparison, so one string column can express both a value and its
 * absence.
 */
#include "ParserTestSupport.h"
#include "PlaylistTestSupport.h"
#include "support/Fixtures.h"

#include "services/api/parsers/PlaylistParser.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace tamro::test::playlist_json;

namespace {

// Stands for an empty optional in the tables. It has to differ from the empty string, because a
// description that is present but empty is a separate expected result.
const QString kAbsent = QStringLiteral("<absent>");

// An optional holding "" comes back as "", not as the marker, so the two cases stay
// distinguishable in a failed comparison.
QString orAbsent(const std::optional<QString> &text)
{
    return text.value_or(kAbsent);
}

// URLs are compared in text form, which lets the thumbnail column hold an ordinary string.
QString orAbsent(const std::optional<QUrl> &url)
{
    return url ? url->toString() : kAbsent;
}

// Returns the rows without enclosing brackets, so callers can append further rows after a comma.
// These two rows are also why many tables expect a track count of 2: that is the parsed count when
// the header states none.
QByteArray twoRows()
{
    return trackRow("v1", "One") + "," + trackRow("v2", "Two");
}

// A single-column page with two tracks and `header` as the response's header.
QByteArray pageWithHeader(const QByteArray &header)
{
    // The third argument is spliced into the response as a bare `"key":value` member, so `header`
    // must be a complete JSON object.
    return singleColumnPage(playlistShelf(twoRows()), {}, R"("header":)" + header);
}

// One run object for splicing into a `runs` array. It carries both a browse id and an artist page
// type, so the author read from it gets the id UCartist instead of one made from its text.
const QByteArray kLinkedArtistRun = R"({"text":"Eminem","navigationEndpoint":{"browseEndpoint":{"browseId":"UCartist",
    "browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_ARTIST"}}}}})";

// Drops the continuation token. The default id matches no album form, so the library target stays
// out of the way in tests that are not about it.
PlaylistDetail parseDetail(const QByteArray &json, const QString &id = QStringLiteral("PLtest"))
{
    const JsonDocument document = jsonDocument(json);
    return PlaylistParser::parsePlaylistWithContinuation(document.root(), id).detail;
}

} // namespace

// Qt Test finds the private slots through the meta-object and calls them in order of declaration.
// A slot ending in `_data` is not a test itself but fills the table for its partner, so the two
// names must stay in step.
class TestPlaylistParser : public QObject
{
    Q_OBJECT

private slots:
    void headerShapes_data();
    void headerShapes();
    void headerAuthor_data();
    void headerAuthor();
    void headerMetadata_data();
    void headerMetadata();
    void trackCountIsTheLargerOfStatedAndParsed();
    void canDeleteFromAffordanceKeysOnly_data();
    void canDeleteFromAffordanceKeysOnly();
    void albumLibraryTargetId_data();
    void albumLibraryTargetId();

    void realAlbumPage();
    void realPlaylistPage();
    void realChartPlaylistPage();
};

// Values in a row are streamed in the order in which the columns are added, and their types must
// match the column types. String literals are accepted for QString columns, but a plain 2 would be
// an int, hence the qint64 casts.
void TestPlaylistParser::headerShapes_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("thumbnail");
    QTest::addColumn<QString>("author");
    QTest::addColumn<qint64>("trackCount");
    QTest::addColumn<QString>("duration");

    // Without a header only the title has a fallback text. The count still comes out as 2, from
    // the rows.
    QTest::newRow("no header") << singleColumnPage(playlistShelf(twoRows())) << "Unknown Playlist" << kAbsent
                               << kAbsent << kAbsent << qint64(2) << kAbsent;
    // Even a page with no content has a count, 0, and not an absent one; headerShapes relies on
    // this when it requires a value.
    QTest::newRow("empty page") << QByteArray("{}") << "Unknown Playlist" << kAbsent << kAbsent << kAbsent << qint64(0)
                                << kAbsent;

    QTest::newRow("detail header") << pageWithHeader(R"({"musicDetailHeaderRenderer":{
            "title":{"runs":[{"text":"Road Trip"},{"text":" - only the first run"}]},
            "description":{"runs":[{"text":"Songs "},{"text":"for the car"}]},
            "thumbnail":{"croppedSquareThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://img/s"},{"url":"//img/l"}]}}},
            "subtitle":{"runs":[{"text":"Playlist"},{"text":" • "},{"text":"Maria"},{"text":" • "},{"text":"2024"}]},
            "secondSubtitle":{"runs":[{"text":"120 songs"},{"text":" • "},{"text":"6 hours, 5 minutes"}]}}})")
                                   << "Road Trip" << "Songs for the car" << "https://img/l" << "Maria" << qint64(120)
                                   << "6 hours, 5 minutes";

    // A title equal to the fallback text counts as not set, so the next header shape may still
    // supply one. This row also shows a track count being read from the subtitle: 30 against 2
    // parsed rows.
    QTest::newRow("immersive header replaces a default title")
        << pageWithHeader(R"({"musicDetailHeaderRenderer":{"title":{"runs":[{"text":"Unknown Playlist"}]}},
            "musicImmersiveHeaderRenderer":{"title":{"runs":[{"text":"Real Title"}]},"description":{"runs":[{"text":"Immersive"}]},
            "subtitle":{"runs":[{"text":"Curator"},{"text":" • "},{"text":"30 songs"}]}}})")
        << "Real Title" << "Immersive" << kAbsent << "Curator" << qint64(30) << kAbsent;

    // A description with no runs becomes an empty string that counts as present, so the immersive
    // header must not overwrite it. The title "T" is kept for the same reason: the first shape
    // that sets a field wins.
    QTest::newRow("empty detail description is kept")
        << pageWithHeader(R"({"musicDetailHeaderRenderer":{"title":{"runs":[{"text":"T"}]},"description":{"runs":[]}},
            "musicImmersiveHeaderRenderer":{"title":{"runs":[{"text":"Other"}]},"description":{"runs":[{"text":"Other"}]}}})")
        << "T" << "" << kAbsent << kAbsent << qint64(2) << kAbsent;

    // In this shape the artwork sits under `foregroundThumbnail`, and the subtitle gives no author
    // even though "Nobody" would pass for a name elsewhere.
    QTest::newRow("visual header") << pageWithHeader(R"({"musicVisualHeaderRenderer":{"title":{"runs":[{"text":"Visual"}]},
            "foregroundThumbnail":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://img/v"}]}}},
            "subtitle":{"runs":[{"text":"Nobody"}]}}})")
                                   << "Visual" << kAbsent << "https://img/v" << kAbsent << qint64(2) << kAbsent;

    // The wrapped detail header is read like a top-level one. Its subtitle holds only a content
    // kind and a year, so the author comes from the second subtitle, next to the count and the
    // duration.
    QTest::newRow("editable header") << pageWithHeader(R"({"musicEditablePlaylistDetailHeaderRenderer":{"header":{
            "musicDetailHeaderRenderer":{"title":{"runs":[{"text":"Mine"}]},
            "subtitle":{"runs":[{"text":"Playlist"},{"text":" • "},{"text":"2023"}]},
            "secondSubtitle":{"runs":[{"text":"Ana"},{"text":" • "},{"text":"7 songs"},{"text":" • "},{"text":"25 minutes"}]}}}}})")
                                     << "Mine" << kAbsent << kAbsent << "Ana" << qint64(7) << "25 minutes";

    // Shared by the next three rows. The author stands in `straplineTextOne` here, not in the
    // subtitle, and the description text lies one level deeper, inside a description shelf.
    const QByteArray responsive = R"({"musicResponsiveHeaderRenderer":{"title":{"runs":[{"text":"Revival"}]},
        "thumbnail":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://img/r"}]}}},
        "straplineTextOne":{"runs":[)" + kLinkedArtistRun + R"(]},
        "subtitle":{"runs":[{"text":"Album"},{"text":" • "},{"text":"2017"}]},
        "secondSubtitle":{"runs":[{"text":"19 songs"},{"text":" • "},{"text":"1 hour, 17 minutes"}]},
        "description":{"musicDescriptionShelfRenderer":{"description":{"runs":[{"text":"About it"}]}}}}})";
    // Here the header is an entry among the page's sections and there is no top-level `header`
    // member at all.
    QTest::newRow("responsive header in the sections")
        << twoColumnPage(responsive, playlistShelf(twoRows())) << "Revival" << "About it" << "https://img/r" << "Eminem"
        << qint64(19) << "1 hour, 17 minutes";
    // Wrapping the same header in the editable one must change none of the expected values of the
    // row above.
    QTest::newRow("responsive header inside the editable header")
        << twoColumnPage(R"({"musicEditablePlaylistDetailHeaderRenderer":{"header":)" + responsive + "}}",
                         playlistShelf(twoRows()))
        << "Revival" << "About it" << "https://img/r" << "Eminem" << qint64(19) << "1 hour, 17 minutes";
    // Headers are merged field by field. The top one keeps its title "Detail" and its duration "4
    // minutes", and the responsive one adds description, artwork and author. The top header states
    // no track count, so 19 comes from the responsive header.
    QTest::newRow("responsive header fills what the top header left")
        << twoColumnPage(responsive, playlistShelf(twoRows()),
                         R"("header":{"musicDetailHeaderRenderer":{"title":{"runs":[{"text":"Detail"}]},
                            "secondSubtitle":{"runs":[{"text":"4 minutes"}]}}})")
        << "Detail" << "About it" << "https://img/r" << "Eminem" << qint64(19) << "4 minutes";
}

// QTEST compares a value with the named column of the current row, so each optional is first
// reduced to the column's plain type.
void TestPlaylistParser::headerShapes()
{
    QFETCH(QByteArray, response);
    const PlaylistDetail detail = parseDetail(response);

    // The id is the one passed in by the caller, whatever the page contains, including the empty
    // page.
    QCOMPARE(detail.id, QStringLiteral("PLtest"));
    QTEST(detail.title, "title");
    QTEST(orAbsent(detail.description), "description");
    QTEST(orAbsent(detail.thumbnailURL), "thumbnail");
    QTEST(detail.author ? detail.author->name : kAbsent, "author");
    // QVERIFY leaves the function on failure, so the dereference on the next line is reached only
    // when a count exists.
    QVERIFY(detail.trackCount.has_value());
    QTEST(*detail.trackCount, "trackCount");
    QTEST(orAbsent(detail.duration), "duration");
}

// The rows settle which run of which subtitle becomes the author, and what id it gets. A run
// without a link gets the id "inline:playlist-author:" followed by the name.
void TestPlaylistParser::headerAuthor_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("authorId");
    QTest::addColumn<QString>("authorName");

    // The name is trimmed before use, so the spaces around it reach neither the name nor the id
    // built from it.
    QTest::newRow("text runs give an inline author")
        << QByteArray(R"({"musicDetailHeaderRenderer":{"subtitle":{"runs":[{"text":"Playlist"},{"text":" • "},
            {"text":" Maria Lopez "},{"text":" • "},{"text":"2024"}]}}})")
        << "inline:playlist-author:Maria Lopez" << "Maria Lopez";
    // With a link, the browse id is used as it stands and no inline id is made.
    QTest::newRow("linked artist") << QByteArray(R"({"musicDetailHeaderRenderer":{"subtitle":{"runs":[{"text":"Album"},
            {"text":" • "},)" + kLinkedArtistRun + R"(]}}})")
                                   << "UCartist" << "Eminem";
    // A link alone does not make a run an author: "Album" is skipped as a content kind although it
    // points to an id starting with UC, and the next usable run is taken.
    QTest::newRow("a linked content kind is no author")
        << QByteArray(R"({"musicDetailHeaderRenderer":{"subtitle":{"runs":[{"text":"Album","navigationEndpoint":
            {"browseEndpoint":{"browseId":"UCkind"}}},{"text":" • "},{"text":"Curator"}]}}})")
        << "inline:playlist-author:Curator" << "Curator";
    // Every run here is something that must not be mistaken for a name: content kinds, a
    // separator, a view count, a year, item counts, lengths in both notations and an audience
    // figure. Letting a single one through would produce an author and break the row.
    QTest::newRow("metadata only") << QByteArray(R"({"musicDetailHeaderRenderer":{"subtitle":{"runs":[{"text":"Single"},
            {"text":"•"},{"text":"1,234 views"},{"text":"2019"},{"text":"12 songs"},{"text":"3:20"},{"text":"4 episodes"},
            {"text":"2 hours, 1 minute"},{"text":"9K monthly audience"},{"text":"Uploads"}]}}})")
                                   << kAbsent << kAbsent;
    // Both subtitles contain a usable name, so only the order of the search decides.
    QTest::newRow("subtitle beats second subtitle")
        << QByteArray(R"({"musicDetailHeaderRenderer":{"subtitle":{"runs":[{"text":"First"}]},
            "secondSubtitle":{"runs":[{"text":"Curator B"}]}}})")
        << "inline:playlist-author:First" << "First";
    QTest::newRow("second subtitle when the subtitle has none")
        << QByteArray(R"({"musicDetailHeaderRenderer":{"subtitle":{"runs":[{"text":"Playlist"}]},
            "secondSubtitle":{"runs":[{"text":"Curator B"}]}}})")
        << "inline:playlist-author:Curator B" << "Curator B";
    // The first author found stays, even when a later header offers a linked one with a real id.
    QTest::newRow("a later shape never replaces the author")
        << QByteArray(R"({"musicDetailHeaderRenderer":{"subtitle":{"runs":[{"text":"First"}]}},
            "musicImmersiveHeaderRenderer":{"subtitle":{"runs":[)" + kLinkedArtistRun + R"(]}}})")
        << "inline:playlist-author:First" << "First";
}

// The table holds only the header object; pageWithHeader adds the surrounding page with its two
// rows.
void TestPlaylistParser::headerAuthor()
{
    QFETCH(QByteArray, header);
    const PlaylistDetail detail = parseDetail(pageWithHeader(header));
    QTEST(detail.author ? detail.author->id : kAbsent, "authorId");
    QTEST(detail.author ? detail.author->name : kAbsent, "authorName");
}

// Only the runs of the second subtitle vary. An expected count of 2 therefore means that the text
// gave no count and the parsed rows decided.
void TestPlaylistParser::headerMetadata_data()
{
    QTest::addColumn<QByteArray>("secondSubtitleRuns");
    QTest::addColumn<qint64>("trackCount");
    QTest::addColumn<QString>("duration");

    QTest::newRow("count and natural duration")
        << QByteArray(R"([{"text":"120 songs"},{"text":" • "},{"text":"6 hours, 5 minutes"}])") << qint64(120)
        << "6 hours, 5 minutes";
    // Both texts pass as durations, and the later run overwrites the earlier one.
    QTest::newRow("the last duration wins")
        << QByteArray(R"([{"text":"45:10"},{"text":" • "},{"text":"1 hour"}])") << qint64(2) << "1 hour";
    // The plus sign is accepted as part of a duration and the text is kept unchanged, not
    // converted to a number.
    QTest::newRow("count with a plus sign before hours") << QByteArray(R"([{"text":"5+ hours"}])") << qint64(2)
                                                         << "5+ hours";
    // `\n` is a JSON escape inside the raw string, so the parser sees a real line break, which is
    // trimmed off together with the leading space.
    QTest::newRow("clock form") << QByteArray(R"([{"text":" 1:02:03 \n"}])") << qint64(2) << "1:02:03";
    // A number followed by a word is not enough; the word has to be a time unit.
    QTest::newRow("view count is no duration") << QByteArray(R"([{"text":"1,234 views"}])") << qint64(2) << kAbsent;
    // The run is judged as a whole: "about" rules it out although "1 hour" on its own would be
    // accepted.
    QTest::newRow("words outside the unit letters") << QByteArray(R"([{"text":"about 1 hour"}])") << qint64(2)
                                                    << kAbsent;
    // The thousands separator is dropped before conversion, and "tracks" works just like "songs".
    QTest::newRow("track count") << QByteArray(R"([{"text":"3,000 tracks"}])") << qint64(3000) << kAbsent;
}

void TestPlaylistParser::headerMetadata()
{
    QFETCH(QByteArray, secondSubtitleRuns);
    const PlaylistDetail detail =
        parseDetail(pageWithHeader(R"({"musicDetailHeaderRenderer":{"secondSubtitle":{"runs":)" + secondSubtitleRuns
                                   + "}}}"));
    // No row expects -1, so a missing count shows up as a failed comparison.
    QTEST(detail.trackCount.value_or(-1), "trackCount");
    QTEST(orAbsent(detail.duration), "duration");
}

// The header may state more tracks than the page lists, or fewer. The result is the larger of the
// two numbers: 2 stated against 3 rows gives 3, while 500 stated against 3 rows gives 500.
void TestPlaylistParser::trackCountIsTheLargerOfStatedAndParsed()
{
    const QByteArray threeRows = twoRows() + "," + trackRow("v3", "Three");
    // The explicit QByteArray gives the concatenation a class operand; two adjacent character
    // pointers could not be added.
    auto stated = [&](const char *count) {
        return singleColumnPage(playlistShelf(threeRows), {},
                                R"("header":{"musicDetailHeaderRenderer":{"secondSubtitle":{"runs":[{"text":")"
                                    + QByteArray(count) + R"("}]}}})");
    };
    QCOMPARE(parseDetail(stated("2 songs")).trackCount, 3);
    QCOMPARE(parseDetail(stated("500 songs")).trackCount, 500);
    // A large stated count leaves the track list as parsed, so trackCount must not be used as the
    // size of `tracks`.
    QCOMPARE(parseDetail(stated("500 songs")).tracks.size(), 3);
}

// Deletability follows from the presence of certain JSON keys, at any depth outside the listed
// items. The rows with false place the same words or keys where they must not count.
void TestPlaylistParser::canDeleteFromAffordanceKeysOnly_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("canDelete");

    // The endpoint object is empty: the key alone decides, not what it contains.
    QTest::newRow("delete endpoint deep in a menu")
        << singleColumnPage(playlistShelf(twoRows()), {},
                            R"("menu":{"items":[{"menuServiceItemRenderer":{"serviceEndpoint":{"deletePlaylistEndpoint":{}}}}]})")
        << true;
    // An editable header is sufficient by itself, even with nothing inside.
    QTest::newRow("editable header") << pageWithHeader(R"({"musicEditablePlaylistDetailHeaderRenderer":{}})") << true;
    // Titles and descriptions are written by users: text never decides.
    QTest::newRow("description naming the delete URL")
        << pageWithHeader(R"({"musicDetailHeaderRenderer":{"title":{"runs":[{"text":"x"}]},
            "description":{"runs":[{"text":"see https://example.invalid/PLAYLIST/DELETE?list=1"}]}}})")
        << false;
    QTest::newRow("title naming the delete command")
        << pageWithHeader(R"({"musicDetailHeaderRenderer":{"title":{"runs":[{"text":"playlist/delete"}]}}})") << false;
    // Affordances of listed songs and cards belong to those items.
    QTest::newRow("another playlist's card")
        << singleColumnPage(playlistShelf(twoRows()) + R"(,{"musicCarouselShelfRenderer":{"contents":[
            {"musicTwoRowItemRenderer":{"menu":{"items":[{"deletePlaylistEndpoint":{"playlistId":"PLother"}}]}}}]}})")
        << false;
    // The same key as in the first row, but inside a track, so the search has to stop at the rows.
    QTest::newRow("a song row's menu")
        << singleColumnPage(playlistShelf(trackRow("v1", "One", R"("menu":{"deletePlaylistEndpoint":{}})")))
        << false;
    QTest::newRow("none") << singleColumnPage(playlistShelf(twoRows())) << false;
}

void TestPlaylistParser::canDeleteFromAffordanceKeysOnly()
{
    QFETCH(QByteArray, response);
    QTEST(parseDetail(response).canDelete, "canDelete");
}

// The id passed in picks the route: an album playlist id is returned directly, an album browse id
// starts a search through the headers, and other ids give no target.
void TestPlaylistParser::albumLibraryTargetId_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("libraryTargetId");

    // Both headers contain a matching id, so the result reveals which is searched first. The first
    // button's PLnotAnAlbum has to be passed over, and the match lies under the arbitrary key `x`,
    // which shows that the search descends through unknown objects.
    const QByteArray detailFirst = twoColumnPage(
        R"({"musicResponsiveHeaderRenderer":{"buttons":[{"playlistId":"PLnotAnAlbum"},{"x":{"playlistId":"OLAKresponsive"}}]}})",
        playlistShelf(twoRows()), R"("header":{"musicDetailHeaderRenderer":{"menu":{"playlistId":"OLAKdetail"}}})");
    // The empty response shows that this route needs nothing from the page.
    QTest::newRow("album playlist id is its own target") << QByteArray("{}") << "OLAK5uy_self" << "OLAK5uy_self";
    QTest::newRow("album browse id: responsive header searched first") << detailFirst << "MPREb_1" << "OLAKresponsive";
    QTest::newRow("album browse id: detail header")
        << pageWithHeader(R"({"musicDetailHeaderRenderer":{"menu":{"playlistId":"OLAKdetail"}}})") << "MPREb_1"
        << "OLAKdetail";
    // A row's menu may name a different album, so an id found only there is not taken.
    QTest::newRow("album browse id: rows are not searched")
        << singleColumnPage(playlistShelf(trackRow("v1", "One", R"("menu":{"playlistId":"OLAKrow"})"))) << "MPREb_1"
        << kAbsent;
    // Uses the page that gave a target two rows earlier; the only difference is the id passed in.
    QTest::newRow("other ids have none") << detailFirst << "PLsomething" << kAbsent;
}

void TestPlaylistParser::albumLibraryTargetId()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, id);
    const PlaylistDetail detail = parseDetail(response, id);
    QCOMPARE(detail.id, id);
    QTEST(orAbsent(detail.libraryTargetId), "libraryTargetId");
}

void TestPlaylistParser::realAlbumPage()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, "ytmusicapi-2024_03_get_album.json");
    const JsonDocument document = JsonDocument::parse(bytes);
    // Keeps the complete response, since the token is checked as well as the detail.
    const PlaylistTracksResponse response =
        PlaylistParser::parsePlaylistWithContinuation(document.root(), QStringLiteral("MPREb_4pL8gzRtw1p"));
    // Refers into `response`, which therefore has to stay in scope for the rest of the test.
    const PlaylistDetail &detail = response.detail;

    QCOMPARE(detail.id, QStringLiteral("MPREb_4pL8gzRtw1p"));
    QCOMPARE(detail.title, QStringLiteral("Revival"));
    QVERIFY(detail.author);
    QCOMPARE(detail.author->name, QStringLiteral("Eminem"));
    QCOMPARE(detail.author->id, QStringLiteral("UCedvOgsKFzcK3hA5taf3KoQ"));
    QCOMPARE(detail.author->profileKind, ArtistProfileKind::artist);
    QVERIFY(detail.description && detail.description->startsWith(u"Revival is the ninth studio album"));
    QCOMPARE(detail.duration, QStringLiteral("1 hour, 17 minutes"));
    QCOMPARE(detail.trackCount, 19);
    // The page was requested by its browse id, so this target had to be found in the headers.
    QCOMPARE(detail.libraryTargetId, QStringLiteral("OLAK5uy_nMr9h2VlS-2PULNz3M3XVXQj_P3C2bqaY"));
    QVERIFY(!detail.canDelete);
    // All 19 tracks fit on this page, so there is nothing left to load.
    QVERIFY(!response.continuationToken);
    // Kept in a variable because the first track is expected to have the very same URL.
    const QUrl cover(QStringLiteral("https://lh3.googleusercontent.com/b-euORTq-_MSzc3SyI0QOjLqnCBJbWuMmH1YlyJKAVvJfOpPqv3bFH-KSDoQwV9e8Xey1X2NRo9xZ2U=w544-h544-l90-rj"));
    QCOMPARE(detail.thumbnailURL, cover);

    // Has to come before first(), which must not be called on an empty list.
    QCOMPARE(detail.tracks.size(), 19);
    const Song &first = detail.tracks.first();
    QCOMPARE(first.title, QStringLiteral("Walk On Water (feat. Beyoncé)"));
    QCOMPARE(first.videoId, QStringLiteral("iKLU7z_xdYQ"));
    // Track lengths are in seconds as floating point: 304 is 5:04.
    QCOMPARE(first.duration, 304.0);
    QCOMPARE(first.isExplicit, true);
    QCOMPARE(first.musicVideoType, MusicVideoType::atv);
    // Album rows carry no artwork of their own: they take the album's.
    QCOMPARE(first.thumbnailURL, cover);
    QCOMPARE(detail.tracks.at(1).title, QStringLiteral("Believe"));
    QCOMPARE(detail.tracks.last().title, QStringLiteral("Arose"));
    QCOMPARE(detail.tracks.last().videoId, QStringLiteral("635PLB6sHf8"));
    QCOMPARE(detail.tracks.last().duration, 275.0);
}

void TestPlaylistParser::realPlaylistPage()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, "ytmusicapi-2024_03_get_playlist.json");
    const JsonDocument document = JsonDocument::parse(bytes);
    const PlaylistTracksResponse response =
        PlaylistParser::parsePlaylistWithContinuation(document.root(), QStringLiteral("VLPLaZPMsuQNCsWn0iVMtGbaUXO6z-EdZaZm"));
    const PlaylistDetail &detail = response.detail;

    // The user's own playlist: its header sits inside the editable header.
    QCOMPARE(detail.title, QStringLiteral("03 Jan "));
    QVERIFY(detail.author);
    QCOMPARE(detail.author->name, QStringLiteral("An Se"));
    QCOMPARE(detail.author->id, QStringLiteral("UCUX1nzkfAaWhXMYSAlMMbmw"));
    // The profile kind cannot be told from the id: this one starts with UC just like the album
    // artist's, yet the kind differs.
    QCOMPARE(detail.author->profileKind, ArtistProfileKind::profile);
    QCOMPARE(detail.description, QStringLiteral("Created by Playlist Generator Bot, @spotify_youtube_playlist_bot"));
    // The header's 245 exceeds the 100 rows parsed below, so the stated number is kept.
    QCOMPARE(detail.trackCount, 245);
    QCOMPARE(detail.duration, QStringLiteral("5+ hours"));
    QVERIFY(detail.canDelete);
    // This is a playlist id, not an album's, so no target is looked up.
    QVERIFY(!detail.libraryTargetId);

    QCOMPARE(detail.tracks.size(), 100);
    const Song &first = detail.tracks.first();
    QCOMPARE(first.title, QStringLiteral("I Hate Everything (feat. Action Bronson)"));
    QCOMPARE(first.videoId, QStringLiteral("3_R4ulvg8OY"));
    QCOMPARE(first.playlistSetVideoId, QStringLiteral("56B44F6D10557CC6"));
    QCOMPARE(first.duration, 83.0);
    QCOMPARE(first.artists.size(), 1);
    QCOMPARE(first.artists[0].name, QStringLiteral("The Alchemist"));
    QCOMPARE(first.artists[0].id, QStringLiteral("UC2Eotb0QaPkaJI4Cw4oHZ6Q"));
    QVERIFY(first.thumbnailURL && first.thumbnailURL->toString().contains(u"w120-h120"));
    const Song &last = detail.tracks.last();
    QCOMPARE(last.title, QStringLiteral("The Only Living Boy in New York"));
    QCOMPARE(last.videoId, QStringLiteral("sFAkPXxbIlQ"));
    // value(0) gives a default-constructed artist when the list is empty, so a missing artist
    // fails the comparison without an out-of-range access.
    QCOMPARE(last.artists.value(0).name, QStringLiteral("Simon & Garfunkel"));

    // The playlist shelf's own token, not the section list's.
    const JsonValue shelfToken = document.root().path("contents", "twoColumnBrowseResultsRenderer", "secondaryContents",
                                                      "sectionListRenderer", "contents", 0, "musicPlaylistShelfRenderer",
                                                      "continuations", 0, "nextContinuationData", "continuation");
    // Makes sure that the path really leads to a token; otherwise the next comparison would rest
    // on a missing value.
    QVERIFY(shelfToken.isString());
    QCOMPARE(response.continuationToken, shelfToken.string());
    QVERIFY(response.continuationToken->startsWith(u"4qmFsgL5ARIkVkxQTGFaUE1zdVFOQ3NXbjBp"));
}

void TestPlaylistParser::realChartPlaylistPage()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, "ytmusicapi-2025_01_get_playlist_chart.json");
    const JsonDocument document = JsonDocument::parse(bytes);
    // The id is arbitrary here, as nothing below depends on it.
    const PlaylistTracksResponse response =
        PlaylistParser::parsePlaylistWithContinuation(document.root(), QStringLiteral("VLchart"));
    const PlaylistDetail &detail = response.detail;

    QCOMPARE(detail.title, QStringLiteral("Trending 20 Spain"));
    QCOMPARE(detail.description, QStringLiteral("Today's ranking of the hottest songs on YouTube."));
    QCOMPARE(detail.trackCount, 20);
    // The header's text is taken over literally and not recalculated from the tracks, the first of
    // which alone lasts 151 seconds.
    QCOMPARE(detail.duration, QStringLiteral("0 seconds"));
    QVERIFY(detail.thumbnailURL && detail.thumbnailURL->toString().endsWith(u"=s1200"));
    QVERIFY(!detail.canDelete);
    QVERIFY(!response.continuationToken);

    QCOMPARE(detail.tracks.size(), 20);
    const Song &first = detail.tracks.first();
    QCOMPARE(first.title,
             QStringLiteral("Por un pendejo no se llora (Salud mi Reina) - MTZ Manuel Turizo | Video Oficial"));
    QCOMPARE(first.videoId, QStringLiteral("DTugpIRhuZw"));
    QCOMPARE(first.duration, 151.0);
    QCOMPARE(first.artists.value(0).name, QStringLiteral("Manuel Turizo"));
    QCOMPARE(first.artists.value(0).id, QStringLiteral("UCfh2j2Dq-aSeLhzuPOsnhVg"));
    QCOMPARE(detail.tracks.last().title, QStringLiteral("TA3AL"));
    QCOMPARE(detail.tracks.last().videoId, QStringLiteral("4R5zsoxjARk"));
    QCOMPARE(detail.tracks.last().artists.value(0).name, QStringLiteral("DYSTINCT"));
}

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPlaylistParser)
#include "tst_playlistparser.moc"
