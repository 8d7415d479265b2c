/*
 * Feeds hand-built JSON pages to the library parser functions and compares the returned values,
 * ids and order included. Small helpers assemble renderer fragments as byte strings, the page
 * wrappers put them into a full response, and the parsed document's root goes to the function
 * being tested. Most tests are table-driven: a `_data` slot fills rows with a response and its
 * expected results, and the slot of the same name runs once per row. The two merge tests skip JSON
 * and build their lists directly. Absent optional values are turned into a marker string, so that
 * a plain text column can expect them.
 */
#include "ParserTestSupport.h"
#include "PlaylistTestSupport.h"

#include "services/api/parsers/LibraryContentParser.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace tamro::test::playlist_json;
using namespace tamro::LibraryContentParser;

namespace {

// Stands for an empty optional in the expected columns, so that a value that was never set can't
// be confused with one set to an empty string.
const QString kAbsent = QStringLiteral("<absent>");

// Builds a complete navigation endpoint object. The id and page type are spliced in without JSON
// escaping, as are the texts in the helpers below, so a quote or backslash in an argument has to
// be escaped by the caller.
QByteArray endpoint(const QByteArray &browseId, const char *pageType = nullptr)
{
    QByteArray browse = R"({"browseEndpoint":{"browseId":")" + browseId + "\"";
    if (pageType)
        browse += R"(,"browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":")"
            + QByteArray(pageType) + R"("}})";
    return browse + "}}";
}

// Builds one tile. `subtitleRuns` must be a complete JSON array, while `extra` is one or more bare
// members with no leading comma; they land inside the renderer object, next to the navigation
// endpoint.
QByteArray twoRow(const QByteArray &browseId, const QByteArray &title, const QByteArray &subtitleRuns = "[]",
                  const char *pageType = nullptr, const QByteArray &extra = {})
{
    return R"({"musicTwoRowItemRenderer":{"title":{"runs":[{"text":")" + title + R"("}]},"subtitle":{"runs":)"
        + subtitleRuns + R"(},"navigationEndpoint":)" + endpoint(browseId, pageType)
        + (extra.isEmpty() ? "" : "," + extra) + "}}";
}

// Builds the row form of an item: the title fills the first flex column and the subtitle runs fill
// the second. The arguments match those of `twoRow`, so a test can offer the same content in
// either shape.
QByteArray listItem(const QByteArray &browseId, const QByteArray &title, const QByteArray &subtitleRuns = "[]",
                    const char *pageType = nullptr)
{
    return R"({"musicResponsiveListItemRenderer":{"flexColumns":[{"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":")"
        + title + R"("}]}}},{"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":)" + subtitleRuns
        + R"(}}}],"navigationEndpoint":)" + endpoint(browseId, pageType) + "}}";
}

// `extra` becomes a sibling of `items` inside the renderer, which is where the continuations
// entries go. The result ends with the two braces that close the renderer and its wrapper; the
// landing page test cuts off exactly those two.
QByteArray grid(const QByteArray &items, const QByteArray &extra = {})
{
    return R"({"gridRenderer":{"items":[)" + items + "]" + (extra.isEmpty() ? "" : "," + extra) + "}}";
}

QByteArray textRuns(std::initializer_list<const char *> texts)
{
    QByteArray runs = "[";
    // The opening bracket already counts as one character, so a size above 1 means that a run has
    // been written and a comma is due. `{"a", "b"}` becomes `[{"text":"a"},{"text":"b"}]`, and an
    // empty list becomes `[]`.
    for (const char *text : texts)
        runs += (runs.size() > 1 ? "," : "") + QByteArray(R"({"text":")") + text + R"("})";
    return runs + "]";
}

// Builds the entry that sits among the items and carries the link to the next page. The endpoint
// is passed as a whole object, so that rows can vary where the token is nested or leave it out
// with `{}`.
QByteArray continuationItem(const QByteArray &endpointJson)
{
    return R"({"continuationItemRenderer":{"continuationEndpoint":)" + endpointJson + "}}";
}

// A bare top-level member for `singleColumnPage`, not an object of its own. With it an empty album
// grid is expected to be authoritative; without it, or with `logged_in` changed to 0, the same
// grid is not.
const QByteArray kTrusted = R"("responseContext":{"serviceTrackingParams":[{"service":"CSI","params":[{"key":"c","value":"WEB"}]},
    {"service":"GFEEDBACK","params":[{"key":"logged_in","value":"1"},{"key":"browse_id","value":"FEmusic_liked_albums"}]}]})";

// Joins the ids in list order, so one string comparison checks the content, the order and any
// repeats together. An empty list gives an empty string.
QString ids(const QList<Album> &albums)
{
    QStringList list;
    for (const Album &album : albums)
        list.append(album.id);
    return list.join(u',');
}

// Writes artists as `id|name`, separated by semicolons. An unset optional gives the marker and a
// set but empty list gives an empty string, so the album rows can tell the two apart.
QString artistsText(const std::optional<QList<Artist>> &artists)
{
    if (!artists)
        return kAbsent;
    QStringList list;
    for (const Artist &artist : *artists)
        list.append(artist.id + u'|' + artist.name);
    return list.join(u';');
}

// Every message of the API category with its level, while it lives.
class LeveledLogCapture
{
public:
    // The message handler is a plain function with no user data, so it finds its object through
    // the static pointer. That allows one live instance at a time: a second would take over the
    // pointer and clear it when destroyed.
    LeveledLogCapture() : m_previous(qInstallMessageHandler(&LeveledLogCapture::handle)) { s_active = this; }
    ~LeveledLogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    QList<std::pair<QtMsgType, QString>> messages;

private:
    // Messages are recorded but not passed on to the previous handler, so nothing logged through
    // Qt is printed while a capture lives. Other categories are dropped here without being
    // recorded.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_active && context.category && qstrcmp(context.category, "tamro.API") == 0)
            s_active->messages.append({type, message});
    }
    static inline LeveledLogCapture *s_active = nullptr;
    QtMessageHandler m_previous;
};

} // namespace

// Qt Test finds the tests through the private slots and pairs a slot with its data table by the
// `_data` suffix. Renaming one of a pair without the other leaves the test without its rows.
class TestLibraryContentParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void landingPageSortsItemsByKind();
    void pagesWithoutSections_data();
    void pagesWithoutSections();
    void playlistItems();
    void albumItems_data();
    void albumItems();
    void libraryArtistsKeepEachChannelOnce();
    void uploadsTile_data();
    void uploadsTile();

    void savedAlbumsFirstPage_data();
    void savedAlbumsFirstPage();
    void savedAlbumsContinuation_data();
    void savedAlbumsContinuation();
    void mergedAlbums();
    void mergedPlaylists();
};

void TestLibraryContentParser::initTestCase()
{
    // The landing page test asserts on debug messages. With debug output off for this category,
    // they would be filtered out before reaching the capture's handler.
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.API.debug=true"));
}

void TestLibraryContentParser::landingPageSortsItemsByKind()
{
    // One tile for each kind the id prefix or page type can select, then three entries that must
    // yield nothing: an unknown prefix, an unknown renderer and a tile whose endpoint has no
    // browse id. The last entry is a row renderer, which a grid may hold as well.
    const QByteArray gridItems =
        twoRow("MPSPPshow", "A Show", textRuns({"Host Name"})) + "," + twoRow("MPREb_1", "An Album") + ","
        + twoRow("VLPLmine", "My List", textRuns({"Me"})) + "," + twoRow("RDCLAKradio", "Radio") + ","
        + twoRow("UCartist", "An Artist", "[]", "MUSIC_PAGE_TYPE_ARTIST") + ","
        + twoRow("MPLAUClib", "Library Artist", "[]", "MUSIC_PAGE_TYPE_LIBRARY_ARTIST") + ","
        + twoRow("FEmusic_unknown", "Skipped quietly") + R"(,{"somethingElse":{}},)"
        + R"({"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"No id"}]},"navigationEndpoint":{"watchEndpoint":{}}}},)"
        + listItem("PLrow", "Grid row");
    // These rows set prefix against page type. `FEalbum` has no known prefix and becomes an album
    // through its page type, while `MPSPPtyped` stays a show although its page type says album.
    // `RDCLAKrow` is skipped as a row, whereas the tile `RDCLAKradio` above counts as a playlist.
    const QByteArray shelfRows = listItem("PLshelf", "Shelf List") + "," + listItem("RDCLAKrow", "Row radio") + ","
        + listItem("FEalbum", "Typed Album", "[]", "MUSIC_PAGE_TYPE_ALBUM") + ","
        + listItem("MPSPPtyped", "Typed Show", "[]", "MUSIC_PAGE_TYPE_ALBUM")
        + R"(,{"musicResponsiveListItemRenderer":{"flexColumns":[]}})";
    // Cutting two braces off the grid reopens its section object, so the first brace added closes
    // only the grid and the shelf becomes a second renderer in the same section. The other section
    // nests its shelf one level deeper, inside an item section. Items from all three places must
    // be collected.
    const QByteArray sections = grid(gridItems).chopped(2) + R"(},"musicShelfRenderer":{"contents":[)" + shelfRows
        + "]}}," + R"({"itemSectionRenderer":{"contents":[{"other":{}},{"musicShelfRenderer":{"contents":[)"
        + listItem("OLAKnested", "Nested Album") + "]}}]}}";

    // Has to exist before the parser runs, since it records only what is logged during its
    // lifetime.
    LeveledLogCapture log;
    const JsonDocument document = jsonDocument(singleColumnPage(sections));
    const LibraryContent content = parseLibraryContent(document.root());

    QStringList playlists;
    for (const Playlist &playlist : content.playlists)
        playlists.append(playlist.id);
    // The order is that of the page, with grid items before shelf rows, and the ids keep the form
    // they had there, `VL` prefix included.
    QCOMPARE(playlists, QStringList({"VLPLmine", "RDCLAKradio", "PLrow", "PLshelf"}));
    QCOMPARE(ids(content.albums), QStringLiteral("MPREb_1,FEalbum,OLAKnested"));
    QCOMPARE(content.artists.size(), 2);
    QCOMPARE(content.artists[0].id, QStringLiteral("UCartist"));
    QCOMPARE(content.artists[0].profileKind, ArtistProfileKind::artist);
    // The library form of the id is kept here. `parseLibraryArtists`, tested further down, turns
    // the same prefix into the public `UC` form.
    QCOMPARE(content.artists[1].id, QStringLiteral("MPLAUClib"));
    QCOMPARE(content.artists[1].name, QStringLiteral("Library Artist"));
    QCOMPARE(content.podcastShows.size(), 2);
    QCOMPARE(content.podcastShows[0].id, QStringLiteral("MPSPPshow"));
    QCOMPARE(content.podcastShows[0].title, QStringLiteral("A Show"));
    QCOMPARE(content.podcastShows[0].author, QStringLiteral("Host Name"));
    QCOMPARE(content.podcastShows[1].id, QStringLiteral("MPSPPtyped"));
    // Parsing a landing page leaves the uploads tile and the account scope unset and reports both
    // sources as dedicated.
    QVERIFY(!content.uploadedSongsPlaylist && !content.accountScope);
    QCOMPARE(content.albumsSource, LibraryAlbumsSource::dedicated);
    QCOMPARE(content.artistsSource, LibraryArtistsSource::dedicated);

    QStringList messages;
    for (const auto &[type, message] : log.messages) {
        // The user's titles and ids never reach the log above debug level.
        QCOMPARE(type, QtDebugMsg);
        messages.append(message);
    }
    QVERIFY(messages.contains(QStringLiteral("parseLibraryItem: No browseId found")));
    QVERIFY(messages.contains(
        QStringLiteral(R"(parseLibraryItemFromResponsive: No browseId found, keys: ["flexColumns"])")));
    QVERIFY(messages.contains(QStringLiteral("parseLibraryItemFromResponsive: Skipping unknown prefix: RDCLAKrow")));
    QVERIFY(messages.contains(QStringLiteral("parseLibraryItem: Added album: An Album")));
    // The two item shapes differ in what they log: an unknown prefix is reported for a row, as
    // checked above, but not for a tile.
    QVERIFY(!messages.join(u'\n').contains(u"Skipping unknown prefix: FEmusic_unknown"));
}

// Each row breaks the path to the section list at a different depth: at the top, at the tabs, and
// at the sections themselves, where an object stands in place of the array.
void TestLibraryContentParser::pagesWithoutSections_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::newRow("no contents") << QByteArray(R"({"responseContext":{}})");
    QTest::newRow("empty tabs") << QByteArray(R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":[]}}})");
    QTest::newRow("sections of another type")
        << QByteArray(R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":
            {"sectionListRenderer":{"contents":{"gridRenderer":{}}}}}}]}}})");
}

void TestLibraryContentParser::pagesWithoutSections()
{
    QFETCH(QByteArray, response);
    const JsonDocument document = jsonDocument(response);
    // A page with no usable sections must give a result equal to a default-constructed one, so a
    // new field with another default after parsing would show up here.
    QCOMPARE(parseLibraryContent(document.root()), LibraryContent{});
    QVERIFY(parseLibraryArtists(document.root()).isEmpty());
}

// Covers the playlist fields that depend on the tile's subtitle and menu: the author and whether
// the list can be deleted.
void TestLibraryContentParser::playlistItems()
{
    const QByteArray deletable = R"("menu":{"menuRenderer":{"items":[{"menuServiceItemRenderer":{"serviceEndpoint":
        {"deletePlaylistEndpoint":{"playlistId":"PLmine"}}}}]}})";
    // Holds delete wording as visible text with no delete endpoint, which catches a check that
    // merely searches the serialized menu.
    const QByteArray textOnly = R"("menu":{"menuRenderer":{"items":[{"menuServiceItemRenderer":{"text":
        {"runs":[{"text":"see youtube.com/playlist/delete"}]}}}]}})";
    const JsonDocument document = jsonDocument(singleColumnPage(
        grid(twoRow("VLPLmine", "Mine", textRuns({"Maria"}), nullptr, deletable) + ","
             + twoRow("PLother", "Someone else's", "[]", nullptr, textOnly))));
    const QList<Playlist> playlists = parseLibraryContent(document.root()).playlists;

    QCOMPARE(playlists.size(), 2);
    const Playlist &mine = playlists[0];
    QCOMPARE(mine.id, QStringLiteral("VLPLmine"));
    QCOMPARE(mine.title, QStringLiteral("Mine"));
    QVERIFY(mine.author);
    // The subtitle name has no link and therefore no channel id, so the expected id is built from
    // a fixed prefix and the name itself. The second playlist has no subtitle runs and must have
    // no author at all.
    QCOMPARE(mine.author->id, QStringLiteral("inline:playlist-author:Maria"));
    QCOMPARE(mine.author->name, QStringLiteral("Maria"));
    QVERIFY(mine.canDelete);
    QVERIFY(!mine.description && !mine.trackCount && !mine.libraryTargetId && !mine.moodCategoryEndpoint);
    // Text naming the delete command does not make a playlist deletable.
    QVERIFY(!playlists[1].canDelete);
    QVERIFY(!playlists[1].author);
}

// Describes how subtitle runs split into artists and year. Type words such as "Album", "Single" or
// "EP" and the separators must not turn into artists.
void TestLibraryContentParser::albumItems_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("artists");
    QTest::addColumn<QString>("year");

    QTest::newRow("unlinked name and year")
        << twoRow("MPREb_a", "T", textRuns({"Album", " • ", "Some Band", " • ", "2019"}))
        << "inline:library-album-artist:Some Band|Some Band" << "2019";
    QTest::newRow("only type and year") << twoRow("MPREb_a", "T", textRuns({"Single", " • ", "2020"})) << kAbsent
                                        << "2020";
    // 1850 looks like a year but isn't accepted as one, so the text falls through to the artist
    // name and the year stays unset.
    QTest::newRow("a year outside the range is a name")
        << twoRow("MPREb_a", "T", textRuns({"EP", " • ", "1850"})) << "inline:library-album-artist:1850|1850"
        << kAbsent;
    // Once runs link to artists, only the linked ones count. "Duo again" repeats `UCduo` and is
    // dropped, so the first name stays; its endpoint also shows that the id prefix is enough
    // without a page type. The `MPLAUC` id is kept as given.
    QTest::newRow("linked artists, each id once")
        << twoRow("MPREb_a", "T", R"([{"text":"Album"},{"text":" • "},
            {"text":"Duo","navigationEndpoint":)" + endpoint("UCduo", "MUSIC_PAGE_TYPE_ARTIST") + R"(},{"text":" & "},
            {"text":"Duo again","navigationEndpoint":)" + endpoint("UCduo") + R"(},{"text":" & "},
            {"text":"Guest","navigationEndpoint":)" + endpoint("MPLAUCguest") + R"(},{"text":" • "},{"text":"2001"}])")
        << "UCduo|Duo;MPLAUCguest|Guest" << "2001";
    // A link whose target is not an artist is treated like plain text: the name is kept, under an
    // inline id rather than the link's id.
    QTest::newRow("a link elsewhere is no artist")
        << twoRow("MPREb_a", "T", R"([{"text":"Label","navigationEndpoint":)" + endpoint("FEmusic_label") + "}]")
        << "inline:library-album-artist:Label|Label" << kAbsent;
    QTest::newRow("list item with the second column")
        << listItem("MPREb_a", "T", textRuns({"Band", " • ", "1999"})) << "inline:library-album-artist:Band|Band"
        << "1999";
    // With no second column there is nothing to read as a subtitle, so the artists must be unset
    // and not an empty list.
    QTest::newRow("list item with one column")
        << QByteArray(R"({"musicResponsiveListItemRenderer":{"flexColumns":[{"musicResponsiveListItemFlexColumnRenderer":
            {"text":{"runs":[{"text":"T"}]}}}],"navigationEndpoint":)" + endpoint("OLAKone") + "}}")
        << kAbsent << kAbsent;
}

// Each row is a single item in a grid, so exactly one album must come back. Every row uses the
// title "T", which is why it isn't a column of the table.
void TestLibraryContentParser::albumItems()
{
    QFETCH(QByteArray, item);
    const JsonDocument document = jsonDocument(singleColumnPage(grid(item)));
    const QList<Album> albums = parseLibraryContent(document.root()).albums;
    QCOMPARE(albums.size(), 1);
    QCOMPARE(albums[0].title, QStringLiteral("T"));
    QTEST(artistsText(albums[0].artists), "artists");
    QTEST(albums[0].year.value_or(kAbsent), "year");
    QVERIFY(!albums[0].trackCount);
}

// `MPLAUCsame` and `UCsame` name one channel. The library form is converted to the public one
// before duplicates are compared, across the grid and the shelf, and the first occurrence supplies
// the name. The album tile is ignored.
void TestLibraryContentParser::libraryArtistsKeepEachChannelOnce()
{
    const JsonDocument document = jsonDocument(singleColumnPage(
        grid(twoRow("MPLAUCsame", "Library form", "[]", "MUSIC_PAGE_TYPE_LIBRARY_ARTIST") + ","
             + twoRow("MPREb_album", "Not an artist"))
        + "," + plainShelf(listItem("UCsame", "Public form") + "," + listItem("UCother", "Other"))));
    const QList<Artist> artists = parseLibraryArtists(document.root());
    QCOMPARE(artists.size(), 2);
    QCOMPARE(artists[0].id, QStringLiteral("UCsame"));
    QCOMPARE(artists[0].name, QStringLiteral("Library form"));
    QCOMPARE(artists[0].profileKind, ArtistProfileKind::artist);
    QCOMPARE(artists[1].id, QStringLiteral("UCother"));
}

void TestLibraryContentParser::uploadsTile_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("hasTile");
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("trackCount");
    QTest::addColumn<QString>("thumbnail");

    // Builds the page header with a title and a count text, from which the parser is expected to
    // read the number: "12 songs" gives 12.
    auto header = [](const char *title, const char *count) {
        return QByteArray(R"("header":{"musicDetailHeaderRenderer":{"title":{"runs":[{"text":")") + title
            + R"("}]},"secondSubtitle":{"runs":[{"text":")" + count + R"("}]}}})";
    };
    const QByteArray rowWithArt = trackRow("u1", "Up", R"("thumbnail":{"thumbnails":[{"url":"https://img/track"}]})");
    // Neither tracks nor a count means no tile. The remaining columns are fillers, because the
    // test returns before reading them.
    QTest::newRow("no tracks, no count") << singleColumnPage(playlistShelf({})) << false << "" << qint64(0) << "";
    // The count alone is enough for a tile. The header's placeholder title is replaced by
    // "Uploaded Songs", and with no tracks there is no thumbnail.
    QTest::newRow("no tracks, a count") << singleColumnPage(playlistShelf({}), {}, header("Unknown Playlist", "12 songs"))
                                        << true << "Uploaded Songs" << qint64(12) << kAbsent;
    // Five rows are listed although the header says 3, and 5 is expected; in the row above, 12
    // wins over no tracks. The larger number is kept. The header carries no image, so the
    // thumbnail comes from the track that has one.
    QTest::newRow("more tracks than the count")
        << singleColumnPage(playlistShelf(rowWithArt + "," + trackRow("u2", "b") + "," + trackRow("u3", "c") + ","
                                          + trackRow("u4", "d") + "," + trackRow("u5", "e")),
                            {}, header("My Uploads", "3 songs"))
        << true << "My Uploads" << qint64(5) << "https://img/track";
}

void TestLibraryContentParser::uploadsTile()
{
    QFETCH(QByteArray, response);
    QFETCH(bool, hasTile);
    const JsonDocument document = jsonDocument(response);
    const auto tile = parseUploadedSongsPlaylist(document.root());
    QCOMPARE(tile.has_value(), hasTile);
    // Reached with no tile only in the row that expects none, since the comparison before it fails
    // otherwise. The return keeps the dereferences below valid.
    if (!tile)
        return;
    QCOMPARE(tile->id, QStringLiteral("FEmusic_library_privately_owned_tracks"));
    QTEST(tile->title, "title");
    // No row expects -1, so an unset count fails the comparison instead of passing as 0.
    QTEST(tile->trackCount.value_or(-1), "trackCount");
    QTEST(tile->thumbnailURL ? tile->thumbnailURL->toString() : kAbsent, "thumbnail");
    QVERIFY(tile->author);
    QCOMPARE(tile->author->id, QStringLiteral("inline:library-upload:Uploads"));
    QCOMPARE(tile->author->name, QStringLiteral("Uploads"));
    QVERIFY(!tile->canDelete && !tile->description && !tile->libraryTargetId);
}

// Alongside the albums and tokens, the table fixes when a page counts as authoritative. An empty
// grid needs the matching tracking values; a foreign item among the albums or a continuation
// without a usable token takes the status away.
void TestLibraryContentParser::savedAlbumsFirstPage_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("albumIds");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<bool>("authoritative");

    const QByteArray albumA = twoRow("MPREb_A", "A");
    const QByteArray albumB = twoRow("MPREb_B", "B");
    QTest::newRow("trusted empty grid") << singleColumnPage(grid({}), {}, kTrusted) << "" << QStringList() << true;
    QTest::newRow("untrusted empty grid") << singleColumnPage(grid({})) << "" << QStringList() << false;
    // The replacement hits only the `logged_in` entry, since the other values in the block are not
    // "1".
    QTest::newRow("another account's tracking values")
        << singleColumnPage(grid({}), {}, QByteArray(kTrusted).replace("\"value\":\"1\"", "\"value\":\"0\"")) << ""
        << QStringList() << false;
    // When a shelf stands beside it, a grid that contributes no albums is left out of the
    // judgement, so neither its emptiness nor the playlist tile in the next row costs the page its
    // authoritative status.
    QTest::newRow("an empty grid beside a shelf is passed over")
        << singleColumnPage(grid({}) + "," + plainShelf(listItem("MPREb_S", "S")), {}, kTrusted) << "MPREb_S"
        << QStringList() << true;
    QTest::newRow("a grid without albums beside a shelf is passed over")
        << singleColumnPage(grid(twoRow("VLPL1", "P")) + "," + plainShelf(listItem("MPREb_S", "S")), {}, kTrusted)
        << "MPREb_S" << QStringList() << true;
    QTest::newRow("a playlist tile among albums")
        << singleColumnPage(grid(albumA + "," + twoRow("VLPL1", "P"))) << "MPREb_A" << QStringList() << false;
    QTest::newRow("continuation item without a token")
        << singleColumnPage(grid(albumA + "," + continuationItem("{}"))) << "MPREb_A" << QStringList() << false;
    QTest::newRow("grid continuations") << singleColumnPage(grid(albumA, nextContinuations("T"))) << "MPREb_A"
                                        << QStringList{"T"} << true;
    // The token may sit in any command of the executor, not just the first: here the first command
    // has none and the second holds "C".
    QTest::newRow("token of a command executor")
        << singleColumnPage(grid(albumA + ","
                                 + continuationItem(R"({"commandExecutorCommand":{"commands":[{"x":{}},
                                       {"continuationCommand":{"token":"C"}}]}})")))
        << "MPREb_A" << QStringList{"C"} << true;
    // With both forms in one grid, only the token from the continuations entry is listed.
    QTest::newRow("continuations entry before a continuation item")
        << singleColumnPage(grid(albumA + "," + continuationItem(R"({"continuationCommand":{"token":"ITEM"}})"),
                                 nextContinuations("ENTRY")))
        << "MPREb_A" << QStringList{"ENTRY"} << true;
    // Albums from both containers are joined in page order, while their shared token appears once,
    // so the same next page isn't requested twice.
    QTest::newRow("a token found twice is listed once")
        << singleColumnPage(grid(albumA, nextContinuations("T")) + ","
                            + plainShelf(listItem("MPREb_B", "B"), nextContinuations("T")))
        << "MPREb_A,MPREb_B" << QStringList{"T"} << true;
    // Containers are also found under unfamiliar keys when the usual section path doesn't exist.
    // The items A, A, B come out as A, B.
    QTest::newRow("containers outside the sections, repeats once")
        << QByteArray(R"({"elsewhere":{"x":[)" + grid(albumA + "," + albumA + "," + albumB) + "]}}")
        << "MPREb_A,MPREb_B" << QStringList() << true;
    // Finding no container is different from finding an empty one, and is not authoritative.
    QTest::newRow("no container") << QByteArray(R"({"contents":{}})") << "" << QStringList() << false;
}

void TestLibraryContentParser::savedAlbumsFirstPage()
{
    QFETCH(QByteArray, response);
    const JsonDocument document = jsonDocument(response);
    const LibraryAlbumsPage page = parseLibraryAlbumsPage(document.root());
    QTEST(ids(page.albums), "albumIds");
    QTEST(page.continuationTokens, "tokens");
    QTEST(page.isAuthoritative, "authoritative");
}

// Continuation responses arrive in several envelopes: a grid, a shelf or an append action. The
// columns are those of the first-page table, but the rules for an empty page differ.
void TestLibraryContentParser::savedAlbumsContinuation_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("albumIds");
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<bool>("authoritative");

    const QByteArray albumA = twoRow("MPREb_A", "A");
    const QByteArray albumB = twoRow("MPREb_B", "B");
    QTest::newRow("grid continuation")
        << QByteArray(R"({"continuationContents":{"gridContinuation":{"items":[)" + albumA + "," + albumB + "],"
                      + nextContinuations("T") + "}}}")
        << "MPREb_A,MPREb_B" << QStringList{"T"} << true;
    QTest::newRow("shelf continuation")
        << QByteArray(R"({"continuationContents":{"musicShelfContinuation":{"contents":[)" + listItem("MPREb_L", "L")
                      + "]}}}")
        << "MPREb_L" << QStringList() << true;
    QTest::newRow("append action")
        << QByteArray(R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" + albumA
                      + "," + continuationItem(R"({"continuationCommand":{"token":"C"}})") + "]}}]}")
        << "MPREb_A" << QStringList{"C"} << true;
    // The append action comes first in the JSON, yet only the album of the grid continuation is
    // expected, so the choice doesn't depend on the order of the keys.
    QTest::newRow("grid continuation wins over an append action")
        << QByteArray(R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" + albumB
                      + R"(]}}],"continuationContents":{"gridContinuation":{"items":[)" + albumA + "]}}}")
        << "MPREb_A" << QStringList() << true;
    // The `continuations` key announces more pages even though its list is empty. With no token to
    // follow, the page can't be authoritative.
    QTest::newRow("announced without a token")
        << QByteArray(R"({"continuationContents":{"gridContinuation":{"items":[)" + albumA + R"(],"continuations":[]}}})")
        << "MPREb_A" << QStringList() << false;
    QTest::newRow("a playlist among the items")
        << QByteArray(R"({"continuationContents":{"gridContinuation":{"items":[)" + albumA + ","
                      + twoRow("VLPL1", "P") + "]}}}")
        << "MPREb_A" << QStringList() << false;
    // Unlike an empty first page, an empty continuation is authoritative without tracking values,
    // as long as it announces nothing further.
    QTest::newRow("empty and unannounced")
        << QByteArray(R"({"continuationContents":{"gridContinuation":{"items":[]}}})") << "" << QStringList() << true;
    // The array isn't empty, but its entry is a number rather than an item. No album results, and
    // the page must not pass for a truly empty one.
    QTest::newRow("items of another type")
        << QByteArray(R"({"continuationContents":{"gridContinuation":{"items":[1]}}})") << "" << QStringList() << false;
    QTest::newRow("no container") << QByteArray(R"({"continuationContents":{}})") << "" << QStringList() << false;
}

void TestLibraryContentParser::savedAlbumsContinuation()
{
    QFETCH(QByteArray, response);
    const JsonDocument document = jsonDocument(response);
    const LibraryAlbumsPage page = parseLibraryAlbumsContinuation(document.root());
    QTEST(ids(page.albums), "albumIds");
    QTEST(page.continuationTokens, "tokens");
    QTEST(page.isAuthoritative, "authoritative");
}

// The first list is taken over unchanged, repeats included, as A, A shows. From the second, an
// album is added only if its id hasn't been seen yet, in either list. So A, B merged with B, C, C
// gives A, B, C, and B keeps the title from the first list.
void TestLibraryContentParser::mergedAlbums()
{
    auto albums = [](std::initializer_list<const char *> albumIds, const QString &title) {
        QList<Album> list;
        for (const char *id : albumIds)
            list.append(Album{QString::fromLatin1(id), title, {}, {}, {}, {}, {}});
        return list;
    };
    const QList<Album> merged = mergedLibraryAlbums(albums({"A", "B"}, "dedicated"), albums({"B", "C", "C"}, "fallback"));
    QCOMPARE(ids(merged), QStringLiteral("A,B,C"));
    QCOMPARE(merged[1].title, QStringLiteral("dedicated"));
    QCOMPARE(ids(mergedLibraryAlbums(albums({"A", "A"}, "d"), {})), QStringLiteral("A,A"));
    QCOMPARE(ids(mergedLibraryAlbums({}, albums({"C", "C"}, "f"))), QStringLiteral("C"));
}

// Ids are compared without their `VL` prefix, but the playlist kept retains the form it came with.
// `VLPL1` and `PL2` repeat entries of the first list and are dropped; `VLPL3` is new, and the
// `PL3` after it is then a repeat.
void TestLibraryContentParser::mergedPlaylists()
{
    auto playlist = [](const char *id) {
        Playlist value;
        value.id = QString::fromLatin1(id);
        return value;
    };
    const QList<Playlist> merged = mergedLibraryPlaylists({playlist("PL1"), playlist("VLPL2")},
                                                          {playlist("VLPL1"), playlist("PL2"), playlist("VLPL3"),
                                                           playlist("PL3")});
    QStringList idsInOrder;
    for (const Playlist &value : merged)
        idsInOrder.append(value.id);
    QCOMPARE(idsInOrder, QStringList({"PL1", "VLPL2", "VLPL3"}));
}

// Runs the tests with a core application and no GUI. The moc include after it is needed because
// the `Q_OBJECT` class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLibraryContentParser)
#include "tst_librarycontentparser.moc"
