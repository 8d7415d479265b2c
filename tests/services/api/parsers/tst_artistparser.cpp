/*
 * Checks how ArtistParser turns browse-page JSON into artist details, song lists, discographies
 * and episode lists. Small builders paste QByteArray fragments together from the inside out: rows
 * and cards go into shelves, carousels or grids, and those go into a page with an optional header.
 * parseDetail then runs the parser on the page, and the result readers flatten the outcome into
 * string lists that can be compared in one step. The tests share no state, so each can run alone.
 * Two tests at the end of their groups read recorded pages instead of built ones.
 */
#include "ParserTestSupport.h"

#include "services/api/parsers/ArtistParser.h"
#include "support/Fixtures.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

// Declared before the builders: moc misreads raw strings that hold an odd
// number of quotes, which the JSON fragments below do.
class TestArtistParser : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds tests through the private slots. A slot whose name ends in _data fills a
    // table, and the slot of the same name without the suffix runs once for each row of it, so the
    // two names must stay in step.
    void pageWithoutSections_data();
    void pageWithoutSections();
    void immersiveHeader();
    void visualHeaderFillsInMissingName();
    void toggleMenuDecidesSubscription_data();
    void toggleMenuDecidesSubscription();
    void profileKindFromPageType_data();
    void profileKindFromPageType();
    void songsShelves();
    void hasMoreSongs_data();
    void hasMoreSongs();
    void carouselItemClassification_data();
    void carouselItemClassification();
    void mixedCarouselSectionsAndMoreEndpoint();
    void moreEndpointShapes_data();
    void moreEndpointShapes();
    void episodesAndPodcastsAddNoSections();
    void playlistCardAuthor_data();
    void playlistCardAuthor();
    void artistSongsPage_data();
    void artistSongsPage();
    void discographyPage();
    void episodesGridPage();
    void realArtistPage();
    void twoColumnLayout_data();
    void twoColumnLayout();
    void descriptionShelf_data();
    void descriptionShelf();
    void realNewerLayoutPages();
};

namespace {

// --- response builders -----------------------------------------------------

QByteArray page(const QByteArray &sections, const QByteArray &header = {})
{
    // The closing brackets at the end stop one brace short and leave the root object open. That
    // lets the header be added as a sibling of "contents" before the last brace is written.
    QByteArray response = R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[)"
        + sections + "]}}}}]}}";
    // The header argument is a whole JSON object, braces included. When it is empty the key is
    // left out altogether, so the parser meets a page with no header rather than one with an empty
    // header.
    if (!header.isEmpty())
        response += R"(,"header":)" + header;
    return response + "}";
}

// The same sections under the two-column layout: the first tab's column and
// the secondary column.
QByteArray twoColumnPage(const QByteArray &tabSections, const QByteArray &secondarySections = {})
{
    // The tab list is closed before "secondaryContents" begins, which makes the two siblings
    // inside the two-column renderer. Both section lists are written even when an argument is
    // empty, so an unused column appears as an empty array.
    return R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[)"
        + tabSections + R"(]}}}}],"secondaryContents":{"sectionListRenderer":{"contents":[)" + secondarySections
        + "]}}}}}";
}

// Text is pasted in without JSON escaping. A quote or a bare backslash in it would break the
// document, so callers pass plain words or text that is already valid inside a JSON string.
QByteArray runs(const QByteArray &text)
{
    return R"({"runs":[{"text":")" + text + R"("}]})";
}

// Yields a bare member, name and value without enclosing braces, so it can be placed among other
// members; the caller supplies the commas. The wanted address comes second, after a decoy ending
// in "small", so a test expecting it shows that the first entry is not the one chosen.
QByteArray thumbnail(const QByteArray &url)
{
    return R"("thumbnail":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://x/small"},{"url":")"
        + url + R"("}]}}})";
}

// Optional parts are left out instead of being written as empty strings. An absent page type and
// absent params are cases of their own in the tests below, and an empty value would be a different
// input.
QByteArray browseEndpoint(const QByteArray &browseId, const QByteArray &pageType = {}, const QByteArray &params = {})
{
    QByteArray endpoint = R"({"browseId":")" + browseId + '"';
    if (!params.isEmpty())
        endpoint += R"(,"params":")" + params + '"';
    if (!pageType.isEmpty())
        endpoint += R"(,"browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":")"
            + pageType + R"("}})";
    return endpoint + "}";
}

// A song row: title column, an artist column linked to "UCartist", an album
// column and a fixed duration column. Without a video id the row has none.
QByteArray songRow(const QByteArray &videoId, const QByteArray &title, const QByteArray &extra = {})
{
    // The renderer's members are added one after another, so the optional video id has to carry
    // its own trailing comma while `extra` gets a leading one. Putting `extra` at the end keeps
    // the row valid whether or not either part is present.
    QByteArray row = R"({"musicResponsiveListItemRenderer":{)";
    if (!videoId.isEmpty())
        row += R"("playlistItemData":{"videoId":")" + videoId + R"("},)";
    // Neighbouring string literals are joined by the compiler before any + is applied, so the
    // lines without an operator between them form one literal. Adding or removing a call between
    // them means adding or removing the + as well.
    row += R"("flexColumns":[{"musicResponsiveListItemFlexColumnRenderer":{"text":)" + runs(title) + R"(}},)"
        R"({"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"Singer","navigationEndpoint":{"browseEndpoint":)"
        + browseEndpoint("UCartist", "MUSIC_PAGE_TYPE_ARTIST") + R"(}}]}}},)"
        R"({"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"Record","navigationEndpoint":{"browseEndpoint":)"
        + browseEndpoint("MPRErecord") + R"(}}]}}}],)"
        R"("fixedColumns":[{"musicResponsiveListItemFixedColumnRenderer":{"text":)" + runs("3:25") + "}}]";
    if (!extra.isEmpty())
        row += ',' + extra;
    return row + "}}";
}

// `items` is pasted straight into the array, so it may be one row, several rows joined by commas,
// or nothing. `extra` holds further members of the shelf, such as a title or a bottom endpoint,
// without a leading comma.
QByteArray songsShelf(const QByteArray &items, const QByteArray &extra = {})
{
    QByteArray shelf = R"({"musicShelfRenderer":{"contents":[)" + items + "]";
    if (!extra.isEmpty())
        shelf += ',' + extra;
    return shelf + "}}";
}

// A two-row card opening `browseId`; an empty id gives a play-only card.
QByteArray twoRow(const QByteArray &browseId, const QByteArray &pageType = {}, const QByteArray &title = "Card",
                  const QByteArray &subtitleRuns = R"([{"text":"2021"}])")
{
    // A play-only card has a watch endpoint in place of a browse endpoint, so it offers no id to
    // classify. The first branch is wrapped in QByteArray because a plain literal and a
    // concatenation would otherwise differ in type.
    QByteArray navigation = browseId.isEmpty() ? QByteArray(R"({"watchEndpoint":{"videoId":"playOnly"}})")
                                               : R"({"browseEndpoint":)" + browseEndpoint(browseId, pageType) + "}";
    return R"({"musicTwoRowItemRenderer":{"title":)" + runs(title) + R"(,"subtitle":{"runs":)" + subtitleRuns
        + R"(},"thumbnailRenderer":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://img/)"
        + (browseId.isEmpty() ? QByteArray("play") : browseId) + R"("}]}}},"navigationEndpoint":)" + navigation + "}}";
}

// The result is a member for a carousel header, not an object. `commandKey` names the member that
// holds the endpoint, since the parser is expected to accept both "navigationEndpoint" and
// "command".
QByteArray moreButton(const QByteArray &browseId, const QByteArray &pageType, const QByteArray &params = {},
                      const char *commandKey = "navigationEndpoint")
{
    return R"("moreContentButton":{"buttonRenderer":{")" + QByteArray(commandKey) + R"(":{"browseEndpoint":)"
        + browseEndpoint(browseId, pageType, params) + "}}}";
}

QByteArray carousel(const QByteArray &items, const QByteArray &title = {}, const QByteArray &more = {})
{
    // Stays empty when there is neither a title nor a button, so the carousel then has no header
    // member at all. This is how the tests reach the default section titles.
    QByteArray header;
    if (!title.isEmpty() || !more.isEmpty()) {
        // Collects the header's members first, so that a button without a title does not start
        // with a stray comma. The separator below depends on whether the title was written.
        QByteArray members;
        if (!title.isEmpty())
            members = R"("title":)" + runs(title);
        if (!more.isEmpty())
            members += (members.isEmpty() ? "" : ",") + more;
        header = R"("header":{"musicCarouselShelfBasicHeaderRenderer":{)" + members + "}},";
    }
    return R"({"musicCarouselShelfRenderer":{)" + header + R"("contents":[)" + items + "]}}";
}

// Takes the remaining members as ready-made JSON without a trailing comma. Passing none gives a
// bare item that still counts as an episode if it has a video id.
QByteArray episodeItem(const QByteArray &videoId, const QByteArray &members)
{
    // A null id and an empty one mean different things here. A default-constructed QByteArray is
    // null and leaves "onTap" out, while QByteArray("") is not null and writes "onTap" with an
    // empty video id. Testing isEmpty() instead would merge the two cases.
    QByteArray item = R"({"musicMultiRowListItemRenderer":{)" + members;
    if (!videoId.isNull())
        item += QByteArray(members.isEmpty() ? "" : ",") + R"("onTap":{"watchEndpoint":{"videoId":")" + videoId + R"("}})";
    return item + "}}";
}

// The items are not checked, which also lets a test mix cards and episodes in one grid.
QByteArray grid(const QByteArray &items)
{
    return R"({"gridRenderer":{"items":[)" + items + "]}}";
}

// --- result readers ------------------------------------------------------

template<class T, class Key>
QStringList mapped(const QList<T> &values, Key key)
{
    // Order and duplicates are kept, so comparing the resulting lists also checks the sequence in
    // which the parser appended its values, not just which values it found.
    QStringList out;
    for (const T &value : values)
        out.append(key(value));
    return out;
}

QStringList songIds(const QList<Song> &songs)
{
    return mapped(songs, [](const Song &song) { return song.videoId; });
}

QStringList albumIds(const QList<Album> &albums)
{
    return mapped(albums, [](const Album &album) { return album.id; });
}

// Gives one string per section in the form title/kind:id,id, such as
// "Mixed/albums:MPREone,MPREtwo". Title, kind, contents and order are all covered by a single list
// comparison, and a failure prints in readable form.
QStringList sectionSummary(const ArtistDetail &detail)
{
    return mapped(detail.orderedSections, [](const ArtistDetailSection &section) {
        QStringList ids;
        // The accessors return pointers that are null when the section holds another kind, so at
        // most one branch fills `ids`. Each pointer refers to data inside the section and is used
        // before the lambda ends.
        if (const auto *albums = section.content.asAlbums())
            ids = albumIds(*albums);
        else if (const auto *playlists = section.content.asPlaylists())
            ids = mapped(*playlists, [](const Playlist &playlist) { return playlist.id; });
        else if (const auto *artists = section.content.asArtists())
            ids = mapped(*artists, [](const Artist &artist) { return artist.id; });
        // The kind's integer value is the index, so this array must follow the order of the
        // enumerators and grow with them. A kind beyond the third would read past its end. Singles
        // have no name of their own here because their sections hold albums too.
        static const char *const kinds[] = {"albums", "playlists", "artists"};
        return section.title + '/' + kinds[int(section.content.kind())] + ':' + ids.join(',');
    });
}

// The default id begins with "UC", which makes it usable as a channel id. Tests that need to see a
// channel id come from the page pass an id with another prefix instead.
ArtistDetail parseDetail(const QByteArray &json, const QString &artistId = QStringLiteral("UCme"))
{
    // The document is a named local, so it outlives the parser's reading of its root. It is
    // destroyed on return, which means the detail handed back has to stand on its own.
    const JsonDocument document = jsonDocument(json);
    return ArtistParser::parseArtistDetail(document.root(), artistId);
}

} // namespace


void TestArtistParser::pageWithoutSections_data()
{
    // Column names are looked up as text at run time, so they must match the QFETCH variables in
    // the test, and the types must match too.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("artistId");
    QTest::addColumn<std::optional<QString>>("channelId");

    // With nothing on the page to read, the requested id serves as the channel id if it starts
    // with "UC". "MPLAUCabc" contains those letters but does not start with them, so the next row
    // expects no channel id.
    QTest::newRow("empty, channel id") << QByteArray("{}") << "UCabc" << std::optional<QString>("UCabc");
    QTest::newRow("empty, library id") << QByteArray("{}") << "MPLAUCabc" << std::optional<QString>();
    QTest::newRow("empty tab list") << QByteArray(R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":[]}}})")
                                    << "UCx" << std::optional<QString>("UCx");
    // Wrong types inside the path count as absent content. A string where a tab object belongs
    // must lead to the same empty result as an empty tab list.
    QTest::newRow("tabs not objects")
        << QByteArray(R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":["x"]}}})") << "FEx"
        << std::optional<QString>();
    // Covers both columns at once: the tab's content has no section list, and the secondary list
    // has a string where its array belongs.
    QTest::newRow("two-column layout without sections")
        << QByteArray(R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{}}}],)"
                      R"("secondaryContents":{"sectionListRenderer":{"contents":"none"}}}}})")
        << "UCx" << std::optional<QString>("UCx");
}

// Pins the full set of defaults for a page that offers nothing. A new field in the detail that
// should start out unset belongs among these checks.
void TestArtistParser::pageWithoutSections()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, artistId);
    QFETCH(std::optional<QString>, channelId);

    const ArtistDetail detail = parseDetail(json, artistId);
    QCOMPARE(detail.artist.id, artistId);
    // The name is the one field that gets a placeholder text. The other texts stay unset, so a
    // caller can tell that the page did not supply them.
    QCOMPARE(detail.artist.name, QStringLiteral("Unknown Artist"));
    QCOMPARE(detail.artist.profileKind, ArtistProfileKind::unknown);
    QCOMPARE(detail.channelId, channelId);
    QVERIFY(!detail.isSubscribed);
    QVERIFY(!detail.description && !detail.thumbnailURL && !detail.subscriberCount && !detail.mixPlaylistId);
    QVERIFY(detail.songs.isEmpty());
    QVERIFY(!detail.songsSectionTitle);
    QVERIFY(detail.orderedSections.isEmpty());
    QVERIFY(detail.albums.isEmpty() && detail.singles.isEmpty() && detail.playlistsByArtist.isEmpty());
    QVERIFY(detail.relatedArtists.isEmpty() && detail.episodes.isEmpty() && detail.podcasts.isEmpty());
    QVERIFY(detail.moreEndpoints.isEmpty());
    QVERIFY(!detail.hasMoreSongs);
    QVERIFY(!detail.songsBrowseId && !detail.songsParams);
}

void TestArtistParser::immersiveHeader()
{
    // Each member is built to tell two readings apart: a second title run that must not be joined,
    // spaces that are kept in some fields and trimmed in others, a thumbnail address without a
    // scheme, two subscriber counts, and two radio endpoints that disagree.
    const QByteArray header = R"({"musicImmersiveHeaderRenderer":{
        "title":{"runs":[{"text":"The Band"},{"text":" ignored"}]},
        "description":{"runs":[{"text":"  Line one\n"},{"text":"line two "}]},)"
        + thumbnail("//img/big") + R"(,
        "subscriptionButton":{"subscribeButtonRenderer":{"channelId":"UCchannel","subscribed":true,
            "subscriberCountText":{"runs":[{"text":"1.2M subscribers"}]},
            "shortSubscriberCountText":{"runs":[{"text":" 1.2M"}]},
            "subscribedButtonText":{"runs":[{"text":" Subscribed "}]},
            "unsubscribedButtonText":{"runs":[{"text":"Subscribe\n"}]}}},
        "monthlyListenerCount":{"runs":[{"text":" 3M monthly audience "}]},
        "startRadioButton":{"buttonRenderer":{"navigationEndpoint":{
            "watchPlaylistEndpoint":{"playlistId":"RDEMmix"},
            "watchEndpoint":{"playlistId":"RDother","videoId":"vOther"}}}}}})";

    // The requested id does not start with "UC", so the channel id checked below can come from the
    // subscribe button alone and not from the fallback.
    const ArtistDetail detail = parseDetail(page({}, header), QStringLiteral("MPLAUCme"));
    QCOMPARE(detail.artist.id, QStringLiteral("MPLAUCme"));
    QCOMPARE(detail.artist.name, QStringLiteral("The Band"));
    QCOMPARE(detail.artist.subtitle, std::nullopt);
    // The description joins all its runs and keeps the outer spaces and the line break, whereas
    // the title above takes its first run alone.
    QCOMPARE(detail.description, QStringLiteral("  Line one\nline two "));
    QCOMPARE(detail.thumbnailURL, QUrl(QStringLiteral("https://img/big")));
    QCOMPARE(detail.artist.thumbnailURL, detail.thumbnailURL);
    QCOMPARE(detail.channelId, QStringLiteral("UCchannel"));
    QVERIFY(detail.isSubscribed);
    // The subscriber count keeps its leading space, unlike the button texts and the audience
    // below, which are trimmed. Adding a trim to the count would break this check.
    QCOMPARE(detail.subscriberCount, QStringLiteral(" 1.2M"));
    QCOMPARE(detail.subscribedButtonText, QStringLiteral("Subscribed"));
    QCOMPARE(detail.unsubscribedButtonText, QStringLiteral("Subscribe"));
    QCOMPARE(detail.monthlyAudience, QStringLiteral("3M monthly audience"));
    // The playlist endpoint is preferred, and the other endpoint is then ignored as a whole. Its
    // video id must not be paired with a playlist it does not belong to, so no video id is
    // expected.
    QCOMPARE(detail.mixPlaylistId, QStringLiteral("RDEMmix"));
    QCOMPARE(detail.mixVideoId, std::nullopt);

    // Without the short count the long one is used; a blank audience is none.
    const QByteArray plain = R"({"musicImmersiveHeaderRenderer":{"title":{"runs":[{"text":"B"}]},
        "subscriptionButton":{"subscribeButtonRenderer":{"subscriberCountText":{"runs":[{"text":"5 subscribers"}]}}},
        "monthlyListenerCount":{"runs":[{"text":"  "}]}}})";
    const ArtistDetail other = parseDetail(page({}, plain));
    QCOMPARE(other.subscriberCount, QStringLiteral("5 subscribers"));
    QCOMPARE(other.monthlyAudience, std::nullopt);
    // This subscribe button carries no channel id, so the requested id, which starts with "UC", is
    // used.
    QCOMPARE(other.channelId, QStringLiteral("UCme"));
}

void TestArtistParser::visualHeaderFillsInMissingName()
{
    // The immersive header has no title, and that is what brings the visual header into play. Both
    // then hold a thumbnail and a description, so the checks can show which header each value was
    // taken from.
    const QByteArray header = R"({
        "musicImmersiveHeaderRenderer":{"description":{"runs":[{"text":"About"}]},)"
        + thumbnail("https://img/immersive") + R"(,
            "monthlyListenerCount":{"runs":[{"text":"9 monthly audience"}]}},
        "musicVisualHeaderRenderer":{"title":{"runs":[{"text":"Channel Owner"}]},)"
        + thumbnail("https://img/visual") + R"(,
            "description":{"runs":[{"text":"not read"}]},
            "subscriptionButton":{"subscribeButtonRenderer":{"channelId":"UCvisual","subscribed":true}},
            "startRadioButton":{"buttonRenderer":{"navigationEndpoint":{"watchEndpoint":{"playlistId":"RDvisual","videoId":"vStart"}}}}}})";

    // An id starting with "FE" cannot serve as a channel id, so "UCvisual" below has to come from
    // the visual header's button.
    const ArtistDetail detail = parseDetail(page({}, header), QStringLiteral("FEchannel"));
    QCOMPARE(detail.artist.name, QStringLiteral("Channel Owner"));
    // The two headers are merged field by field. Name, thumbnail, channel, subscription and radio
    // come from the visual header, even though the immersive one has a thumbnail too, while
    // description and audience stay with the immersive header.
    QCOMPARE(detail.thumbnailURL, QUrl(QStringLiteral("https://img/visual")));
    QCOMPARE(detail.description, QStringLiteral("About"));
    QCOMPARE(detail.monthlyAudience, QStringLiteral("9 monthly audience"));
    QCOMPARE(detail.channelId, QStringLiteral("UCvisual"));
    QVERIFY(detail.isSubscribed);
    // Without a playlist endpoint the watch endpoint is used, and then it supplies both the
    // playlist id and the video id to start with.
    QCOMPARE(detail.mixPlaylistId, QStringLiteral("RDvisual"));
    QCOMPARE(detail.mixVideoId, QStringLiteral("vStart"));

    // A named immersive header keeps the visual header out entirely.
    const QByteArray named = R"({"musicImmersiveHeaderRenderer":{"title":{"runs":[{"text":"Named"}]}},
        "musicVisualHeaderRenderer":{"title":{"runs":[{"text":"Other"}]},)"
        + thumbnail("https://img/visual") + "}}";
    const ArtistDetail kept = parseDetail(page({}, named));
    QCOMPARE(kept.artist.name, QStringLiteral("Named"));
    // The named header has no thumbnail of its own, yet the visual one is not borrowed. The title
    // alone decides whether the second header is consulted, not which fields are still unset.
    QCOMPARE(kept.thumbnailURL, std::nullopt);
}

void TestArtistParser::toggleMenuDecidesSubscription_data()
{
    // Kept as raw JSON text rather than bool, so that a row can also supply a value of the wrong
    // type.
    QTest::addColumn<QByteArray>("buttonSubscribed");
    QTest::addColumn<QList<QByteArray>>("icons");
    QTest::addColumn<bool>("subscribed");

    QTest::newRow("button alone") << QByteArray("true") << QList<QByteArray>{} << true;
    // The icons are applied in order on top of the button's flag. Here the button says true,
    // SUBSCRIBED keeps it true, and NOTIFICATION_OFF then turns it to false.
    QTest::newRow("last recognised wins over button")
        << QByteArray("true") << QList<QByteArray>{"SUBSCRIBED", "NOTIFICATION_OFF"} << false;
    QTest::newRow("unknown icons change nothing") << QByteArray("true") << QList<QByteArray>{"SHARE", ""} << true;
    QTest::newRow("subscribed icon") << QByteArray("false") << QList<QByteArray>{"SUBSCRIBED"} << true;
    // SHARE comes last but is not recognised, so it does not undo what NOTIFICATION_ON decided. It
    // is the last recognised icon that counts, not the last item in the menu.
    QTest::newRow("notifications on after subscribe")
        << QByteArray("false") << QList<QByteArray>{"SUBSCRIBE", "NOTIFICATION_ON", "SHARE"} << true;
    // The inner quotes make this the JSON string "true". It must not be converted to a boolean, so
    // the artist stays unsubscribed.
    QTest::newRow("non-boolean flag ignored") << QByteArray(R"("true")") << QList<QByteArray>{} << false;
}

void TestArtistParser::toggleMenuDecidesSubscription()
{
    QFETCH(QByteArray, buttonSubscribed);
    QFETCH(QList<QByteArray>, icons);
    QFETCH(bool, subscribed);

    QByteArrayList items;
    for (const QByteArray &icon : icons)
        items.append(R"({"toggleMenuServiceItemRenderer":{"defaultIcon":{"iconType":")" + icon + R"("}}})");
    // An item with a different renderer ends every menu, so the parser has to step over entries
    // that are not toggles. It also means the menu is not empty in the rows that list no icons.
    items.append(R"({"menuNavigationItemRenderer":{}})");
    const QByteArray header = R"({"musicImmersiveHeaderRenderer":{
        "subscriptionButton":{"subscribeButtonRenderer":{"subscribed":)" + buttonSubscribed + R"(}},
        "menu":{"menuRenderer":{"items":[)" + items.join(',') + "]}}}}";
    QCOMPARE(parseDetail(page({}, header)).isSubscribed, subscribed);
}

// The page type can sit in several places. The rows cover each place by itself, then a conflict
// between two of them, and then values that cannot be used.
void TestArtistParser::profileKindFromPageType_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<ArtistProfileKind>("kind");

    QTest::newRow("top level") << QByteArray(R"({"pageType":"MUSIC_PAGE_TYPE_USER_CHANNEL"})") << ArtistProfileKind::profile;
    // Both places hold a type the parser knows, but they disagree, so the row shows which is asked
    // first: the top-level value gives an artist and the header's user channel is not used.
    QTest::newRow("top level wins over header")
        << QByteArray(R"({"pageType":"MUSIC_PAGE_TYPE_ARTIST","header":{"musicImmersiveHeaderRenderer":{"pageType":"MUSIC_PAGE_TYPE_USER_CHANNEL"}}})")
        << ArtistProfileKind::artist;
    QTest::newRow("browse config")
        << QByteArray(R"({"browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_LIBRARY_ARTIST"}}})")
        << ArtistProfileKind::artist;
    QTest::newRow("visual header")
        << QByteArray(R"({"header":{"musicVisualHeaderRenderer":{"pageType":"MUSIC_PAGE_TYPE_USER_CHANNEL"}}})")
        << ArtistProfileKind::profile;
    // A number at the top level does not end the search. It is passed over and the header's type
    // decides, giving an artist.
    QTest::newRow("non-text skipped")
        << QByteArray(R"({"pageType":7,"header":{"musicImmersiveHeaderRenderer":{"pageType":"MUSIC_PAGE_TYPE_ARTIST"}}})")
        << ArtistProfileKind::artist;
    // A page type that is valid text but names neither an artist nor a user channel leaves the
    // kind unknown instead of falling back to one of the two.
    QTest::newRow("other page type") << QByteArray(R"({"pageType":"MUSIC_PAGE_TYPE_ALBUM"})") << ArtistProfileKind::unknown;
}

void TestArtistParser::profileKindFromPageType()
{
    QFETCH(QByteArray, json);
    QFETCH(ArtistProfileKind, kind);
    QCOMPARE(parseDetail(json).artist.profileKind, kind);
}

void TestArtistParser::songsShelves()
{
    // Extra members for the first row alone: a display policy that greys it out, an explicit badge
    // and a thumbnail. The second song lacks them and serves as the contrast.
    const QByteArray greyedOut = R"("musicItemRendererDisplayPolicy":"MUSIC_ITEM_RENDERER_DISPLAY_POLICY_GREY_OUT",)"
                                 R"("badges":[{"musicInlineBadgeRenderer":{"icon":{"iconType":"MUSIC_EXPLICIT_BADGE"}}}],)"
        + thumbnail("https://img/row");
    // Four shelves, of which the middle two count. The title is expected from the first of those
    // and the endpoint from the last. The outer two are there to show that a shelf without usable
    // contents influences neither.
    const QByteArray sections =
        // Without contents a shelf counts for nothing, title and endpoint included.
        R"({"musicShelfRenderer":{"title":{"runs":[{"text":"Ignored"}]},"bottomEndpoint":{"browseEndpoint":)"
        + browseEndpoint("VLignored", {}, "ignoredParams") + "}}},"
        + songsShelf(songRow("v1", "First", greyedOut) + ',' + songRow({}, "No id") + ',' + songRow("v2", "Second"),
                     R"("title":{"runs":[{"text":"Top songs"}]},"bottomEndpoint":{"browseEndpoint":)"
                         + browseEndpoint("VLfirst", {}, "firstParams") + "}")
        + ',' + songsShelf(songRow("v3", "Third"), R"("title":{"runs":[{"text":"More songs"}]},"bottomEndpoint":{"browseEndpoint":)"
                                                       + browseEndpoint("VLsecond") + "}")
        // Contents that are not all objects: ignored like missing ones.
        + ',' + R"({"musicShelfRenderer":{"contents":[1],"bottomEndpoint":{"browseEndpoint":{"browseId":"VLlater"}}}})";

    const ArtistDetail detail = parseDetail(page(sections));
    // Songs from all usable shelves are appended in page order. The row titled "No id" yields no
    // song, since there would be nothing to play or to identify it by.
    QCOMPARE(songIds(detail.songs), (QStringList{"v1", "v2", "v3"}));
    QCOMPARE(detail.songsSectionTitle, QStringLiteral("Top songs"));
    QVERIFY(detail.hasMoreSongs);
    // Each later endpoint replaces the earlier one. "VLlater" stands even further down the page,
    // but its shelf has unusable contents, so "VLsecond" remains.
    QCOMPARE(detail.songsBrowseId, QStringLiteral("VLsecond"));
    // The id and its params are replaced as a pair. The second endpoint has no params, so
    // "firstParams" must be cleared; keeping it would combine one endpoint's params with another's
    // id.
    QCOMPARE(detail.songsParams, std::nullopt);

    const Song &first = detail.songs[0];
    QCOMPARE(first.id, QStringLiteral("v1"));
    QCOMPARE(first.title, QStringLiteral("First"));
    QCOMPARE(first.artists.size(), 1);
    QCOMPARE(first.artists[0].id, QStringLiteral("UCartist"));
    QCOMPARE(first.artists[0].name, QStringLiteral("Singer"));
    QVERIFY(first.album);
    QCOMPARE(first.album->id, QStringLiteral("MPRErecord"));
    QCOMPARE(first.album->title, QStringLiteral("Record"));
    // The row's duration text "3:25" is converted to seconds: 3 * 60 + 25 = 205.
    QCOMPARE(first.duration, 205.0);
    QCOMPARE(first.thumbnailURL, QUrl(QStringLiteral("https://img/row")));
    // The grey-out policy makes the song unplayable but does not remove it from the list, so
    // callers have to look at this flag.
    QVERIFY(!first.isPlayable);
    QCOMPARE(first.isExplicit, true);
    // The row contains none of these details, so they must stay unset. That way a caller can tell
    // "not stated" from a real value.
    QVERIFY(!first.hasVideo && !first.musicVideoType && !first.likeStatus && !first.isInLibrary);
    QVERIFY(!first.feedbackTokens && !first.playlistSetVideoId && !first.audioTrackVideoId);

    const Song &second = detail.songs[1];
    QVERIFY(second.isPlayable);
    // Without a badge the flag is false, so a plain row is reported as not explicit. The
    // neighbouring checks likewise cover the defaults of an ordinary row.
    QCOMPARE(second.isExplicit, false);
    QCOMPARE(second.thumbnailURL, std::nullopt);

    // A row without a title still becomes a song.
    const ArtistDetail untitled = parseDetail(page(songsShelf(
        R"({"musicResponsiveListItemRenderer":{"playlistItemData":{"videoId":"v9"}}},{"other":{}})")));
    // The second item is an object with an unfamiliar renderer. It is skipped by itself and the
    // shelf still counts, in contrast to the shelf above whose contents hold a bare number.
    QCOMPARE(untitled.songs.size(), 1);
    QCOMPARE(untitled.songs[0].title, QStringLiteral("Unknown"));
    QVERIFY(untitled.songs[0].artists.isEmpty());
    QVERIFY(!untitled.songsSectionTitle);
}

// Two signs of further songs are tried separately: a "continuations" member and a bottom endpoint.
// The browse id and params are expected from the endpoint only.
void TestArtistParser::hasMoreSongs_data()
{
    QTest::addColumn<QByteArray>("shelfExtra");
    QTest::addColumn<bool>("hasMore");
    QTest::addColumn<std::optional<QString>>("browseId");
    QTest::addColumn<std::optional<QString>>("params");

    QTest::newRow("nothing more") << QByteArray() << false << std::optional<QString>() << std::optional<QString>();
    // The presence of the key is enough, even with a null value. More songs are announced here
    // without an id to open, so a caller must not take the flag as proof of a browse id.
    QTest::newRow("continuations key") << QByteArray(R"("continuations":null)") << true << std::optional<QString>()
                                       << std::optional<QString>();
    QTest::newRow("bottom endpoint") << QByteArray(R"("bottomEndpoint":{"browseEndpoint":)" + browseEndpoint("VLall", {}, "p") + "}")
                                     << true << std::optional<QString>("VLall") << std::optional<QString>("p");
    // An endpoint without a browse id cannot be opened, so it is dropped as a whole: the flag
    // stays false and the params are not kept either.
    QTest::newRow("endpoint without id")
        << QByteArray(R"("bottomEndpoint":{"browseEndpoint":{"params":"p"}})") << false << std::optional<QString>()
        << std::optional<QString>();
}

void TestArtistParser::hasMoreSongs()
{
    QFETCH(QByteArray, shelfExtra);
    QFETCH(bool, hasMore);
    QFETCH(std::optional<QString>, browseId);
    QFETCH(std::optional<QString>, params);

    const ArtistDetail detail = parseDetail(page(songsShelf(songRow("v1", "Song"), shelfExtra)));
    QCOMPARE(detail.hasMoreSongs, hasMore);
    QCOMPARE(detail.songsBrowseId, browseId);
    QCOMPARE(detail.songsParams, params);
}

// The rows set the id prefix, the page type and the shelf title against each other to fix which
// one decides. Several rows give a page type that contradicts the id on purpose.
void TestArtistParser::carouselItemClassification_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("shelfTitle");
    // The list the item lands in, or "none".
    QTest::addColumn<QString>("bucket");

    QTest::newRow("album") << twoRow("MPREa", "MUSIC_PAGE_TYPE_ALBUM") << QByteArray("Albums") << "albums";
    // The id prefix outranks the page type here: "OLAK" marks an album even though the endpoint
    // calls it a playlist.
    QTest::newRow("OLAK album despite playlist type")
        << twoRow("OLAKa", "MUSIC_PAGE_TYPE_PLAYLIST") << QByteArray("Albums") << "albums";
    QTest::newRow("untitled album shelf") << twoRow("MPREa") << QByteArray() << "albums";
    // Singles and albums share the same id prefix, so the shelf title separates them. The same
    // card "MPREa" lands in albums under no title and in singles under this one.
    QTest::newRow("singles title") << twoRow("MPREa") << QByteArray("Singles") << "singles";
    QTest::newRow("ep inside title") << twoRow("MPREa") << QByteArray("Latest EP") << "singles";
    QTest::newRow("title beginning with ep") << twoRow("MPREa") << QByteArray("EPs") << "singles";
    // "Deeper" contains the letters "ep" in the middle of a word, so a plain substring search
    // would wrongly file the album under singles. The two rows above show that the letters count
    // where a word begins.
    QTest::newRow("ep inside a word") << twoRow("MPREa") << QByteArray("Deeper cuts") << "albums";
    // The id has no telling prefix, so the page type decides, and the shelf being called "Albums"
    // makes no difference.
    QTest::newRow("playlist page type") << twoRow("FEsomething", "MUSIC_PAGE_TYPE_PLAYLIST") << QByteArray("Albums")
                                        << "playlists";
    QTest::newRow("RD prefix despite album type")
        << twoRow("RDmix", "MUSIC_PAGE_TYPE_ALBUM") << QByteArray() << "playlists";
    // The shelf title matters for albums alone: a playlist card on a shelf named "Singles" is
    // still a playlist.
    QTest::newRow("VL prefix") << twoRow("VLPLx") << QByteArray("Singles") << "playlists";
    QTest::newRow("PL prefix") << twoRow("PLx") << QByteArray() << "playlists";
    QTest::newRow("artist page type") << twoRow("FEartist", "MUSIC_PAGE_TYPE_USER_CHANNEL") << QByteArray() << "artists";
    QTest::newRow("UC prefix") << twoRow("UCx") << QByteArray() << "artists";
    QTest::newRow("MPLAUC prefix") << twoRow("MPLAUCx") << QByteArray() << "artists";
    // Shows are recognised by their id prefix before the page type is considered; otherwise this
    // card would end up among the related artists.
    QTest::newRow("show despite artist type") << twoRow("MPSPPshow", "MUSIC_PAGE_TYPE_ARTIST") << QByteArray()
                                              << "podcasts";
    // An id with neither a known prefix nor a page type is dropped, not guessed at from the shelf
    // it sits on.
    QTest::newRow("unknown id") << twoRow("FEmusic_charts") << QByteArray() << "none";
    QTest::newRow("play-only card") << twoRow({}) << QByteArray() << "none";
    // Newer pages link the title run instead of the card.
    const auto titleLinked = [](const QByteArray &browseId, const QByteArray &cardNavigation) {
        // `cardNavigation` must bring its own leading comma, because it is pasted directly after
        // the title member. Passing nothing gives a card whose one link is in its title.
        return R"({"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"T","navigationEndpoint":{"browseEndpoint":{"browseId":")"
            + browseId + R"("}}}]})" + cardNavigation + "}}";
    };
    QTest::newRow("album linked by its title") << titleLinked("MPREa", {}) << QByteArray() << "albums";
    QTest::newRow("show linked by its title") << titleLinked("MPSPPshow", {}) << QByteArray() << "podcasts";
    // The card's own navigation comes first, and having one at all settles the matter. Since it
    // opens a video, the album linked from the title is not used as a substitute.
    QTest::newRow("play-only card with a linked title")
        << titleLinked("MPREa", R"(,"navigationEndpoint":{"watchEndpoint":{"videoId":"v"}})") << QByteArray() << "none";
    QTest::newRow("renderer not an object") << QByteArray(R"({"musicTwoRowItemRenderer":[]})") << QByteArray() << "none";
    QTest::newRow("episode") << episodeItem("ep1", {}) << QByteArray() << "episodes";
    // Both arguments are null, so the item has no "onTap". Without a video id there is nothing to
    // play, and the item must not appear in any list.
    QTest::newRow("episode without video falls through")
        << episodeItem({}, {}) << QByteArray() << "none";
}

void TestArtistParser::carouselItemClassification()
{
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, shelfTitle);
    QFETCH(QString, bucket);

    // One item makes up the whole page, so whatever appears in the lists can have come from that
    // item alone.
    const ArtistDetail detail = parseDetail(page(carousel(item, shelfTitle)));
    // The keys repeat the bucket names of the data table. A misspelt bucket there would match no
    // key and be treated like "none".
    const QMap<QString, qsizetype> sizes{{"albums", detail.albums.size()},
                                         {"singles", detail.singles.size()},
                                         {"playlists", detail.playlistsByArtist.size()},
                                         {"artists", detail.relatedArtists.size()},
                                         {"episodes", detail.episodes.size()},
                                         {"podcasts", detail.podcasts.size()}};
    // Checks every list, not just the expected one, so an item filed in two places fails as well.
    // For "none" no key matches and all six lists must be empty.
    for (auto it = sizes.begin(); it != sizes.end(); ++it)
        QCOMPARE(it.value(), it.key() == bucket ? 1 : 0);
    // Only albums, singles, playlists and artists make sections.
    const bool makesSection = bucket == u"albums" || bucket == u"singles" || bucket == u"playlists" || bucket == u"artists";
    QCOMPARE(detail.orderedSections.size(), makesSection ? 1 : 0);
}

void TestArtistParser::mixedCarouselSectionsAndMoreEndpoint()
{
    // The order of the cards matters. The play-only card leads but has no kind, so the playlist is
    // the first classified item. The two albums are split by an artist card to show that they are
    // still gathered into one section.
    const QByteArray mixed = carousel(twoRow({}) + ',' + twoRow("VLPLone", {}, "List", R"([{"text":"Playlist"}])") + ','
                                          + twoRow("MPREone", {}, "Record", R"([{"text":"Album"},{"text":" • "},{"text":"2019"}])")
                                          + ',' + twoRow("UCpal", "MUSIC_PAGE_TYPE_ARTIST", "Pal", R"([{"text":" 5 subscribers "}])")
                                          + ',' + twoRow("MPREtwo", {}, "Second", "[]"),
                                      "Mixed", moreButton("UCmore", "MUSIC_PAGE_TYPE_ARTIST", "moreParams"));
    // Same first kind again: no endpoint keeps the earlier one, a new one replaces it.
    const QByteArray withoutMore = carousel(twoRow("PLthree"), "Playlists");
    // No title, so the section name has to come from the kind of its contents. The button uses the
    // "command" form, which the shelf above does not.
    const QByteArray untitledAlbums = carousel(twoRow("MPREthree") + ',' + twoRow("MPREfour"), {},
                                               moreButton("MPADdisc", "MUSIC_PAGE_TYPE_ARTIST_DISCOGRAPHY", {}, "command"));
    const QByteArray untitledArtists = carousel(twoRow("UCfan"));
    const QByteArray untitledPlaylists = carousel(twoRow("RDfour"));

    const ArtistDetail detail =
        parseDetail(page(mixed + ',' + withoutMore + ',' + untitledAlbums + ',' + untitledArtists + ',' + untitledPlaylists));
    // A mixed carousel becomes one section per kind, each under the same title. Within it albums
    // come before playlists and artists, although the playlist card stands first. Sections of
    // different carousels keep page order and are not merged, hence three separate playlist
    // sections.
    QCOMPARE(sectionSummary(detail), (QStringList{
                                         "Mixed/albums:MPREone,MPREtwo",
                                         "Mixed/playlists:VLPLone",
                                         "Mixed/artists:UCpal",
                                         "Playlists/playlists:PLthree",
                                         "Albums/albums:MPREthree,MPREfour",
                                         "Artists/artists:UCfan",
                                         "Playlists/playlists:RDfour",
                                     }));
    // The flat lists run across all carousels, so the two mixed albums are followed by the two
    // from the untitled shelf. They hold the same items as the sections, without the grouping.
    QCOMPARE(albumIds(detail.albums), (QStringList{"MPREone", "MPREtwo", "MPREthree", "MPREfour"}));
    QCOMPARE(detail.playlistsByArtist.size(), 3);
    QCOMPARE(detail.relatedArtists.size(), 2);

    // Filed under the first classified item's kind; the play-only card is not one.
    QCOMPARE(detail.moreEndpoints.size(), 2);
    // Two later playlist carousels have no button, and they leave this endpoint in place. It is
    // filed under playlists although its own page type is artist: the key comes from the shelf's
    // items, the type from the link.
    QCOMPARE(detail.moreEndpoints.value(ArtistShelfKind::playlistsByArtist),
             (ShelfMoreEndpoint{"UCmore", QStringLiteral("moreParams"), ShelfMoreEndpoint::PageType::artist}));
    QCOMPARE(detail.moreEndpoints.value(ArtistShelfKind::albums),
             (ShelfMoreEndpoint{"MPADdisc", std::nullopt, ShelfMoreEndpoint::PageType::discography}));

    const Album &record = detail.albums[0];
    QCOMPARE(record.title, QStringLiteral("Record"));
    // The year is the text of the last subtitle run: "Album", " • ", "2019" gives "2019". The
    // album after it has an empty subtitle and therefore no year.
    QCOMPARE(record.year, QStringLiteral("2019"));
    QCOMPARE(record.thumbnailURL, QUrl(QStringLiteral("https://img/MPREone")));
    QVERIFY(!record.artists && !record.trackCount && !record.libraryTargetId);
    QCOMPARE(detail.albums[1].year, std::nullopt);

    const Artist &pal = detail.relatedArtists[0];
    QCOMPARE(pal.name, QStringLiteral("Pal"));
    QCOMPARE(pal.subtitle, QStringLiteral("5 subscribers"));
    QCOMPARE(pal.profileKind, ArtistProfileKind::artist);
    // This card was recognised as an artist by its "UC" prefix but carries no page type. The
    // prefix is enough to choose the list, not to tell an artist from a profile.
    QCOMPARE(detail.relatedArtists[1].profileKind, ArtistProfileKind::unknown);
    // The card builder's default subtitle. For an artist the text is passed on as a subtitle,
    // while the same text on an album card is its year.
    QCOMPARE(detail.relatedArtists[1].subtitle, QStringLiteral("2021"));

    const Playlist &list = detail.playlistsByArtist[0];
    QCOMPARE(list.title, QStringLiteral("List"));
    QVERIFY(!list.canDelete && !list.description && !list.trackCount && !list.libraryTargetId);

    // The replacing endpoint of a later carousel with the same first kind.
    const ArtistDetail replaced = parseDetail(page(
        carousel(twoRow("MPREa"), "Albums", moreButton("MPADfirst", "MUSIC_PAGE_TYPE_ARTIST_DISCOGRAPHY")) + ','
        + carousel(twoRow("MPREb"), "More albums", moreButton("MPADsecond", "MUSIC_PAGE_TYPE_ARTIST_DISCOGRAPHY"))));
    QCOMPARE(replaced.moreEndpoints.value(ArtistShelfKind::albums).browseId, QStringLiteral("MPADsecond"));
}

void TestArtistParser::moreEndpointShapes_data()
{
    // Holds a header member without a leading comma, as the carousel builder expects. An unset
    // endpoint in the second column means the button must be ignored.
    QTest::addColumn<QByteArray>("more");
    QTest::addColumn<std::optional<ShelfMoreEndpoint>>("endpoint");

    using PageType = ShelfMoreEndpoint::PageType;
    QTest::newRow("navigation endpoint") << moreButton("VLall", "MUSIC_PAGE_TYPE_PLAYLIST", "p")
                                         << std::optional(ShelfMoreEndpoint{"VLall", QStringLiteral("p"), PageType::playlist});
    QTest::newRow("command")
        << moreButton("MPADx", "MUSIC_PAGE_TYPE_ARTIST_DISCOGRAPHY", {}, "command")
        << std::optional(ShelfMoreEndpoint{"MPADx", std::nullopt, PageType::discography});
    // Both forms are present and point to different places, so the result shows which is read
    // first. All parts come from the command; nothing is mixed in from the other endpoint.
    QTest::newRow("command wins over navigation")
        << QByteArray(R"("moreContentButton":{"buttonRenderer":{"command":{"browseEndpoint":)"
                      + browseEndpoint("UCcmd", "MUSIC_PAGE_TYPE_ARTIST") + R"(},"navigationEndpoint":{"browseEndpoint":)"
                      + browseEndpoint("VLnav", "MUSIC_PAGE_TYPE_PLAYLIST") + "}}}")
        << std::optional(ShelfMoreEndpoint{"UCcmd", std::nullopt, PageType::artist});
    // Three page types can be opened as a "more" page: playlist, artist and discography. An album
    // type is known elsewhere in the parser but yields no endpoint here, even with a valid browse
    // id.
    QTest::newRow("unknown page type") << moreButton("MPREx", "MUSIC_PAGE_TYPE_ALBUM") << std::optional<ShelfMoreEndpoint>();
    QTest::newRow("no page type") << moreButton("VLx", {}) << std::optional<ShelfMoreEndpoint>();
    // The page type alone is fine, but without an id there is nothing to open, so no endpoint may
    // be stored.
    QTest::newRow("no browse id")
        << QByteArray(R"("moreContentButton":{"buttonRenderer":{"navigationEndpoint":{"browseEndpoint":{"browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_PLAYLIST"}}}}}})")
        << std::optional<ShelfMoreEndpoint>();
}

void TestArtistParser::moreEndpointShapes()
{
    QFETCH(QByteArray, more);
    QFETCH(std::optional<ShelfMoreEndpoint>, endpoint);

    // The card "PLx" is a playlist, which fixes the key under which the endpoint is looked up
    // below.
    const ArtistDetail detail = parseDetail(page(carousel(twoRow("PLx"), "Shelf", more)));
    // The size is checked before the lookup because value() returns a default-constructed endpoint
    // for an absent key and would not report the absence itself.
    QCOMPARE(detail.moreEndpoints.size(), endpoint ? 1 : 0);
    if (endpoint)
        QCOMPARE(detail.moreEndpoints.value(ArtistShelfKind::playlistsByArtist), *endpoint);

    // Without a classified item no endpoint is filed.
    QVERIFY(parseDetail(page(carousel(twoRow({}), "Videos", more))).moreEndpoints.isEmpty());
}

void TestArtistParser::episodesAndPodcastsAddNoSections()
{
    // The episode has both a live badge and a button in its carousel header, so one shelf covers
    // the live flag and the filing of an episode endpoint.
    const QByteArray episodes =
        carousel(episodeItem("ep1", R"("title":{"runs":[{"text":"Live now"}]},"badges":[{"liveBadgeRenderer":{}}])"),
                 "Episodes", moreButton("VLeps", "MUSIC_PAGE_TYPE_PLAYLIST"));
    // The second show has just a browse id, with neither title nor subtitle, and is used to check
    // the defaults.
    const QByteArray shows = carousel(twoRow("MPSPPshow", {}, "The Show", R"([{"text":"Host"},{"text":" & Co"}])") + ','
                                          + R"({"musicTwoRowItemRenderer":{"navigationEndpoint":{"browseEndpoint":{"browseId":"MPSPPbare"}}}})",
                                      "Podcasts", moreButton("UCpods", "MUSIC_PAGE_TYPE_ARTIST"));

    const ArtistDetail detail = parseDetail(page(episodes + ',' + shows));
    // Episodes and shows are delivered through their own lists, so a caller that draws a page from
    // the ordered sections alone would not display them. Their "more" endpoints are kept all the
    // same, as the checks below show.
    QVERIFY(detail.orderedSections.isEmpty());
    QCOMPARE(detail.episodes.size(), 1);
    QCOMPARE(detail.episodes[0].title, QStringLiteral("Live now"));
    QVERIFY(detail.episodes[0].isLive);
    QCOMPARE(detail.moreEndpoints.value(ArtistShelfKind::episodes).browseId, QStringLiteral("VLeps"));
    QCOMPARE(detail.moreEndpoints.value(ArtistShelfKind::podcasts).browseId, QStringLiteral("UCpods"));

    QCOMPARE(detail.podcasts.size(), 2);
    const PodcastShow &show = detail.podcasts[0];
    QCOMPARE(show.id, QStringLiteral("MPSPPshow"));
    QCOMPARE(show.title, QStringLiteral("The Show"));
    // The author joins all subtitle runs, "Host" and " & Co", unlike the author of a playlist
    // card, who is taken from a single run.
    QCOMPARE(show.author, QStringLiteral("Host & Co"));
    QCOMPARE(show.thumbnailURL, QUrl(QStringLiteral("https://img/MPSPPshow")));
    QVERIFY(!show.description && !show.episodeCount);
    QCOMPARE(detail.podcasts[1].title, QStringLiteral("Unknown Show"));
    QCOMPARE(detail.podcasts[1].author, std::nullopt);
}

void TestArtistParser::playlistCardAuthor_data()
{
    QTest::addColumn<QByteArray>("subtitleRuns");
    QTest::addColumn<std::optional<Artist>>("author");

    // The surrounding spaces in the text are there to show that a linked name is trimmed too.
    const QByteArray linked = R"({"text":" Linked ","navigationEndpoint":{"browseEndpoint":)"
        + browseEndpoint("UClinked", "MUSIC_PAGE_TYPE_USER_CHANNEL") + "}}";
    // A linked run is preferred even though plain text stands before it. The link supplies the id,
    // and its page type makes this author a profile.
    QTest::newRow("linked artist after plain text")
        << QByteArray(R"([{"text":"Playlist"},{"text":" • "},)" + linked + "]")
        << std::optional(Artist{"UClinked", "Linked", std::nullopt, std::nullopt, ArtistProfileKind::profile});
    // Without a link the first run that is neither blank nor a separator is taken, here "Playlist"
    // after trimming, and not "Someone". An id is made from a fixed prefix plus that name, so it
    // is an identifier but not one that can be browsed to.
    QTest::newRow("first plain run, whatever it says")
        << QByteArray(R"([{"text":"  "},{"text":"•"},{"text":" Playlist "},{"text":"Someone"}])")
        << std::optional(Artist{"inline:playlist-author:Playlist", "Playlist", std::nullopt, std::nullopt,
                                ArtistProfileKind::unknown});
    QTest::newRow("only separators") << QByteArray(R"([{"text":" • "},{"text":""}])") << std::optional<Artist>();
    // Puts a JSON null where the run array belongs, which must behave like a subtitle without any
    // usable text.
    QTest::newRow("no runs") << QByteArray("null") << std::optional<Artist>();
}

void TestArtistParser::playlistCardAuthor()
{
    QFETCH(QByteArray, subtitleRuns);
    QFETCH(std::optional<Artist>, author);

    const ArtistDetail detail = parseDetail(page(carousel(twoRow("VLPLx", {}, "List", subtitleRuns))));
    QCOMPARE(detail.playlistsByArtist.size(), 1);
    // Compares the whole optional author, so id, name and profile kind are covered, and so is the
    // case where none is expected.
    QCOMPARE(detail.playlistsByArtist[0].author, author);
}

void TestArtistParser::artistSongsPage_data()
{
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QStringList>("videoIds");

    const QByteArray musicShelf = songsShelf(songRow("m1", "A") + ',' + songRow("m2", "B"));
    const QByteArray playlistShelf = R"({"musicPlaylistShelfRenderer":{"contents":[)" + songRow("p1", "C") + "]}}";
    QTest::newRow("music shelf") << musicShelf << QStringList{"m1", "m2"};
    QTest::newRow("playlist shelf only") << playlistShelf << QStringList{"p1"};
    // The playlist shelf stands first on the page, yet the music shelf supplies the songs. The
    // choice goes by the type of shelf, not by position, and the two are not combined.
    QTest::newRow("music shelf wins") << QByteArray(playlistShelf + ',' + musicShelf) << QStringList{"m1", "m2"};
    // What counts is whether the music shelf produced songs, not whether it exists. Its one row
    // has no video id, so the playlist shelf is used after all.
    QTest::newRow("music rows without ids")
        << QByteArray(songsShelf(songRow({}, "A")) + ',' + playlistShelf) << QStringList{"p1"};
    // Several music shelves are added up in page order instead of stopping at the first.
    QTest::newRow("several music shelves")
        << QByteArray(musicShelf + ',' + songsShelf(songRow("m3", "C"))) << QStringList{"m1", "m2", "m3"};
    QTest::newRow("nothing") << QByteArray(R"({"musicShelfRenderer":{"contents":{}}})") << QStringList{};
}

void TestArtistParser::artistSongsPage()
{
    QFETCH(QByteArray, sections);
    QFETCH(QStringList, videoIds);

    // The document is kept in a variable so that it lives until the returned song list has been
    // compared.
    const JsonDocument document = jsonDocument(page(sections));
    QCOMPARE(songIds(ArtistParser::parseArtistSongs(document.root())), videoIds);
}

void TestArtistParser::discographyPage()
{
    // Albums are mixed with a playlist, an artist and an episode, which have to be left out. The
    // untitled album has an "OLAK" id, so that prefix is covered here as well as in carousels.
    const QByteArray first = grid(twoRow("MPREa", "MUSIC_PAGE_TYPE_ALBUM", "First", R"([{"text":"Album"},{"text":" • "},{"text":"2020"}])")
                                  + ',' + twoRow("VLPLx") + ',' + twoRow("UCx") + ','
                                  + R"({"musicTwoRowItemRenderer":{"navigationEndpoint":{"browseEndpoint":{"browseId":"OLAKuntitled"}},"subtitle":{"runs":[{"text":"Single"},{"text":"whatever"}]}}})"
                                  + ',' + episodeItem("ep", {}));
    const QByteArray second = grid(twoRow("MPREb", {}, "Second", "[]"));
    // A song shelf and a grid with unusable items stand between the two good grids. They must be
    // passed over without ending the search, or "MPREb" would be lost.
    const QByteArray sections = first + ',' + songsShelf(songRow("v", "Song")) + ',' + R"({"gridRenderer":{"items":[1]}},)" + second;

    const JsonDocument document = jsonDocument(page(sections));
    const QList<Album> albums = ArtistParser::parseArtistDiscography(document.root());
    QCOMPARE(albumIds(albums), (QStringList{"MPREa", "OLAKuntitled", "MPREb"}));
    QCOMPARE(albums[0].title, QStringLiteral("First"));
    QCOMPARE(albums[0].year, QStringLiteral("2020"));
    QCOMPARE(albums[0].thumbnailURL, QUrl(QStringLiteral("https://img/MPREa")));
    QVERIFY(!albums[0].artists && !albums[0].trackCount && !albums[0].libraryTargetId);
    QCOMPARE(albums[1].title, QStringLiteral("Unknown Album"));
    // The last run is taken as it stands, with no check that it looks like a year: "Single"
    // followed by "whatever" gives "whatever". Code that wants a number has to test the text
    // itself.
    QCOMPARE(albums[1].year, QStringLiteral("whatever"));
    QCOMPARE(albums[1].thumbnailURL, std::nullopt);
    QCOMPARE(albums[2].year, std::nullopt);

    // A page without contents gives an empty list. The temporary document lives until the end of
    // this full expression, so the parser can still read its root.
    QVERIFY(ArtistParser::parseArtistDiscography(jsonDocument("{}").root()).isEmpty());
}

void TestArtistParser::episodesGridPage()
{
    // The first item has every field, the second has an empty subtitle and description plus a live
    // badge, the third has an empty video id, and the last is an album card. Only the first two
    // should come through from this grid.
    const QByteArray items =
        episodeItem("e1", R"("title":{"runs":[{"text":"Pilot"},{"text":" [ignored]"}]},)"
                          R"("subtitle":{"runs":[{"text":"Jan 1"},{"text":" • "},{"text":"30 min"}]},)"
                          R"("description":{"runs":[{"text":"All about "},{"text":"it"}]},)"
                          R"("thumbnail":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://img/e1"}]}}},)"
                          R"("badges":[{"musicInlineBadgeRenderer":{}}])")
        + ',' + episodeItem("e2", R"("subtitle":{"runs":[{"text":""}]},"description":{"runs":[]},"badges":[{"liveBadgeRenderer":{}}])")
        + ',' + episodeItem("", R"("title":{"runs":[{"text":"Empty id"}]})") + ',' + twoRow("MPREa");
    const QByteArray sections = grid(items) + ',' + grid(episodeItem("e3", {}));

    const JsonDocument document = jsonDocument(page(sections));
    const QList<ArtistEpisode> episodes = ArtistParser::parseArtistEpisodesGrid(document.root());
    // Two episodes from the first grid plus "e3" from the second. The item titled "Empty id" and
    // the album card are not counted.
    QCOMPARE(episodes.size(), 3);
    // The video id fills the first two fields. The title uses its first run alone, so " [ignored]"
    // is cut off, while subtitle and description join all of theirs. A badge of another type does
    // not make the episode live.
    QCOMPARE(episodes[0], (ArtistEpisode{"e1", "e1", "Pilot", QStringLiteral("Jan 1 • 30 min"), QStringLiteral("All about it"),
                                         QUrl(QStringLiteral("https://img/e1")), false}));
    // Text that comes out empty is stored as unset, not as an empty string, and an absent title
    // becomes "Unknown".
    QCOMPARE(episodes[1], (ArtistEpisode{"e2", "e2", "Unknown", std::nullopt, std::nullopt, std::nullopt, true}));
    QCOMPARE(episodes[2].id, QStringLiteral("e3"));
}

void TestArtistParser::realArtistPage()
{
    // The macro introduces `bytes`, so the name is chosen here and not declared anywhere else in
    // the test.
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, "ytmusicapi-2026_05_get_artist1.json");
    const JsonDocument document = JsonDocument::parse(bytes);
    // Checked before anything is read, so a damaged recording is reported as such and not as a
    // long list of wrong fields.
    QVERIFY(document.isValid());
    const QString artistId = QStringLiteral("UCJwGWV914kBlV4dKRn7AEFA");
    const ArtistDetail detail = ArtistParser::parseArtistDetail(document.root(), artistId);

    QCOMPARE(detail.artist.id, artistId);
    QCOMPARE(detail.artist.name, QStringLiteral("Hatsune Miku"));
    QVERIFY(detail.description && detail.description->startsWith(u"Hatsune Miku, officially code-named CV01"));
    QVERIFY(detail.thumbnailURL);
    // Comparing just the end of the address is enough to pin the image variant that was chosen.
    QVERIFY(detail.thumbnailURL->toString().endsWith(u"=w2880-h1200-p-l90-rj"));
    QCOMPARE(detail.channelId, artistId);
    QVERIFY(!detail.isSubscribed);
    QCOMPARE(detail.subscriberCount, QStringLiteral("4.41M"));
    QCOMPARE(detail.subscribedButtonText, QStringLiteral("Subscribed"));
    QCOMPARE(detail.unsubscribedButtonText, QStringLiteral("Subscribe"));
    QCOMPARE(detail.monthlyAudience, QStringLiteral("16.1M monthly audience"));
    QCOMPARE(detail.mixPlaylistId, QStringLiteral("RDEMA703AE9PNaNYb3T-XAhR9g"));
    QCOMPARE(detail.mixVideoId, std::nullopt);

    QCOMPARE(detail.songsSectionTitle, QStringLiteral("Top songs"));
    QCOMPARE(songIds(detail.songs), (QStringList{"ibjWftkJrd4", "G2PDJTkFiA8", "E938KHTMCac", "nHGW_wUfqkQ", "17JZKJlx5uI"}));
    const Song &first = detail.songs.first();
    QCOMPARE(first.title, QStringLiteral("メズマライザー - Mesmerizer (feat. Hatsune Miku&Kasane Teto)"));
    // A row may credit several artists. They must keep the order of the row, since the first of
    // them is examined separately below.
    QCOMPARE(mapped(first.artists, [](const Artist &a) { return a.name; }),
             (QStringList{"32ki", "Hatsune Miku", "Kasane Teto"}));
    QCOMPARE(first.artists[0].id, QStringLiteral("UCFQwlbXuZQLsnUcL01Ip6_w"));
    QVERIFY(first.album);
    QCOMPARE(first.album->id, QStringLiteral("MPREb_NGwQppgBRiS"));
    QCOMPARE(first.album->title, QStringLiteral("Mesmerizer"));
    QVERIFY(first.isPlayable);
    QVERIFY(first.thumbnailURL);
    const Song &last = detail.songs.last();
    QCOMPARE(last.title, QStringLiteral("M@GICAL☆CURE! LOVE SHOT! - M@GICAL CURE! LOVE SHOT! (feat. Hatsune Miku)"));
    QCOMPARE(mapped(last.artists, [](const Artist &a) { return a.name; }), (QStringList{"SAWTOWNE", "Hatsune Miku"}));
    QCOMPARE(last.album->id, QStringLiteral("MPREb_FOBPpBVGYq2"));
    QVERIFY(detail.hasMoreSongs);
    QCOMPARE(detail.songsBrowseId, QStringLiteral("VLOLAK5uy_nEdP9bp8c7oZ_p_4F7ipSRnfZt32crS94"));
    // The params stay exactly as the page gives them, with "%3D" not decoded. Decoding them here
    // would change the value that is later handed back in a request.
    QCOMPARE(detail.songsParams, QStringLiteral("ggMCCAI%3D"));

    // The videos carousel only plays, so it adds nothing.
    QCOMPARE(mapped(detail.orderedSections, [](const ArtistDetailSection &section) { return section.title; }),
             (QStringList{"Albums", "Singles & EPs", "Featured on", "Playlists by Hatsune Miku", "Fans might also like"}));
    // The albums and singles shelves fill separate lists even though both kinds of section hold
    // albums. "Singles & EPs" is sent to singles by its title.
    QCOMPARE(detail.albums.size(), 10);
    QCOMPARE(detail.albums.first().id, QStringLiteral("MPREb_KKkciImCChF"));
    QCOMPARE(detail.albums.first().title, QStringLiteral("Reincarnation 2"));
    QCOMPARE(detail.albums.first().year, QStringLiteral("2026"));
    QCOMPARE(detail.albums.last().title, QStringLiteral("Eve Syndrome"));
    QCOMPARE(detail.singles.size(), 10);
    QCOMPARE(detail.singles.first().title, QStringLiteral("KOWARECHATTA!!"));
    QCOMPARE(detail.singles.first().year, QStringLiteral("2026"));
    QCOMPARE(detail.playlistsByArtist.size(), 20);
    QCOMPARE(detail.playlistsByArtist.first().id, QStringLiteral("VLRDCLAK5uy_l1KtZGPvyDnNbeWHcAjbO510X-aAxixK4"));
    QCOMPARE(detail.playlistsByArtist.last().title, QStringLiteral("39ch Originals"));
    QCOMPARE(detail.relatedArtists.size(), 7);
    QCOMPARE(detail.relatedArtists.first().name, QStringLiteral("Kasane Teto"));
    QCOMPARE(detail.relatedArtists.first().subtitle, QStringLiteral("29.6K subscribers"));
    QCOMPARE(detail.relatedArtists.first().profileKind, ArtistProfileKind::artist);
    QVERIFY(detail.episodes.isEmpty() && detail.podcasts.isEmpty());

    // Five sections but three endpoints: one each for albums, singles and playlists. A section
    // without an endpoint is normal, so callers must not expect one for every shelf.
    QCOMPARE(detail.moreEndpoints.size(), 3);
    QCOMPARE(detail.moreEndpoints.value(ArtistShelfKind::albums),
             (ShelfMoreEndpoint{"MPADUCR29q3hGlpPRDrR1bk_8XqQ", QStringLiteral("ggMIegYIARoCAQI%3D"),
                                ShelfMoreEndpoint::PageType::discography}));
    // Singles have a key of their own and do not overwrite the albums endpoint, although both
    // shelves contain album cards.
    QCOMPARE(detail.moreEndpoints.value(ArtistShelfKind::singles).params, QStringLiteral("ggMIegYIAhoCAQI%3D"));
    QCOMPARE(detail.moreEndpoints.value(ArtistShelfKind::playlistsByArtist).browseId,
             QStringLiteral("UCR29q3hGlpPRDrR1bk_8XqQ"));
    QCOMPARE(detail.moreEndpoints.value(ArtistShelfKind::playlistsByArtist).pageType, ShelfMoreEndpoint::PageType::artist);
}

void TestArtistParser::twoColumnLayout_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("songs");
    QTest::addColumn<QStringList>("sections");

    // The same two fragments are placed in different columns by the rows, so a difference in the
    // result can only come from the layout.
    const QByteArray shelf = songsShelf(songRow("v1", "One"));
    const QByteArray albums = carousel(twoRow("MPREa", {}, "A"), "Albums");
    QTest::newRow("first tab") << twoColumnPage(shelf + ',' + albums) << QStringList{"v1"}
                               << QStringList{"Albums/albums:MPREa"};
    QTest::newRow("secondary column") << twoColumnPage({}, albums) << QStringList{}
                                      << QStringList{"Albums/albums:MPREa"};
    // The tab's column is read before the secondary one, so "Singles" precedes "Albums". The song
    // shelf is found in the secondary column as well.
    QTest::newRow("first tab, then secondary column")
        << twoColumnPage(carousel(twoRow("MPREb", {}, "B"), "Singles"), shelf + ',' + albums) << QStringList{"v1"}
        << QStringList{"Singles/albums:MPREb", "Albums/albums:MPREa"};
    // A page with single-column sections is read as before, whatever else it holds.
    const QByteArray both =
        R"({"contents":{"twoColumnBrowseResultsRenderer":{"secondaryContents":{"sectionListRenderer":{"contents":[)" + albums
        + R"(]}}},"singleColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[)"
        + shelf + "]}}}}]}}}";
    // The two-column part stands first in the text and holds an album carousel, yet no section is
    // expected. Once single-column sections are found, the other layout is not added to them.
    QTest::newRow("single column wins") << both << QStringList{"v1"} << QStringList{};
}

void TestArtistParser::twoColumnLayout()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, songs);
    QFETCH(QStringList, sections);

    const ArtistDetail detail = parseDetail(json);
    QCOMPARE(songIds(detail.songs), songs);
    QCOMPARE(sectionSummary(detail), sections);
    // The same page goes through the song-page entry point too, so both ways into the parser have
    // to understand both layouts.
    const JsonDocument document = jsonDocument(json);
    QCOMPARE(songIds(ArtistParser::parseArtistSongs(document.root())), songs);
}

void TestArtistParser::descriptionShelf_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<QString>>("description");

    // Split into two runs, so the expected text also shows that the shelf's runs are joined.
    const QByteArray shelf = R"({"musicDescriptionShelfRenderer":{"description":{"runs":[{"text":"From "},{"text":"the shelf"}]}}})";
    const QByteArray immersive = R"({"musicImmersiveHeaderRenderer":{"title":{"runs":[{"text":"Band"}]}}})";
    const QByteArray described =
        R"({"musicImmersiveHeaderRenderer":{"title":{"runs":[{"text":"Band"}]},"description":{"runs":[{"text":"From the header"}]}}})";
    QTest::newRow("header without one") << page(shelf, immersive) << std::optional<QString>("From the shelf");
    QTest::newRow("no header") << page(songsShelf(songRow("v1", "One")) + ',' + shelf)
                               << std::optional<QString>("From the shelf");
    // The shelf is a fallback: with a description in the header it is not used, and the two texts
    // are not joined.
    QTest::newRow("header wins") << page(shelf, described) << std::optional<QString>("From the header");
    // A shelf whose text is blank does not end the search; the next description shelf is tried. A
    // blank text must not be stored either, or it would hide the real one.
    QTest::newRow("blank shelf skipped")
        << page(R"({"musicDescriptionShelfRenderer":{"description":{"runs":[{"text":" "}]}}},)" + shelf, immersive)
        << std::optional<QString>("From the shelf");
    // The description is a plain string instead of an object with runs. It is not read as text, so
    // the field stays unset.
    QTest::newRow("shelf without runs") << page(R"({"musicDescriptionShelfRenderer":{"description":"x"}})", immersive)
                                        << std::optional<QString>();
    QTest::newRow("two-column page") << twoColumnPage({}, shelf) << std::optional<QString>("From the shelf");
}

void TestArtistParser::descriptionShelf()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<QString>, description);

    const ArtistDetail detail = parseDetail(json);
    QCOMPARE(detail.description, description);
    // A description shelf contributes text but no section, so callers that draw the ordered
    // sections do not get an extra entry for it.
    QVERIFY(detail.orderedSections.isEmpty());
}

// Recorded pages in the service's newer layouts: the sections of a two-column
// page, and a description given in a shelf.
void TestArtistParser::realNewerLayoutPages()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(twoColumnBytes, "ytmusicapi-2026_07_get_artist_two_column.json");
    const JsonDocument twoColumn = JsonDocument::parse(twoColumnBytes);
    QVERIFY(twoColumn.isValid());
    // The requested id has a prefix that rules it out as a channel id and differs from the one
    // checked below, so the channel id must have been read from the page.
    const ArtistDetail detail = ArtistParser::parseArtistDetail(twoColumn.root(), QStringLiteral("MPLAUCrequested"));
    QCOMPARE(detail.artist.id, QStringLiteral("MPLAUCrequested"));
    QCOMPARE(detail.artist.name, QStringLiteral("Test Artist"));
    QCOMPARE(detail.channelId, QStringLiteral("UCTestChannelId"));
    QVERIFY(!detail.isSubscribed);
    QVERIFY(!detail.description);
    QVERIFY(detail.songs.isEmpty());
    // The title is set although the song list is empty, so a caller should decide whether to show
    // the songs section by looking at the songs and not at the title.
    QCOMPARE(detail.songsSectionTitle, QStringLiteral("Songs"));
    QCOMPARE(sectionSummary(detail), QStringList{"Albums/albums:MPREb_test123"});
    QCOMPARE(detail.albums.size(), 1);
    QCOMPARE(detail.albums[0].title, QStringLiteral("Test Album"));
    QCOMPARE(detail.albums[0].year, QStringLiteral("2024"));
    QVERIFY(detail.singles.isEmpty() && detail.playlistsByArtist.isEmpty() && detail.relatedArtists.isEmpty());

    TAMRO_REAL_FIXTURE_OR_SKIP(hashtagBytes, "ytmusicapi-2026_07_get_artist_hashtag.json");
    const JsonDocument hashtag = JsonDocument::parse(hashtagBytes);
    QVERIFY(hashtag.isValid());
    const ArtistDetail described = ArtistParser::parseArtistDetail(hashtag.root(), QStringLiteral("UCrHXgjbVIX4tNY_8vy6C2ug"));
    QCOMPARE(described.artist.name, QStringLiteral("Zacardi Cortez"));
    QCOMPARE(described.channelId, QStringLiteral("UCrHXgjbVIX4tNY_8vy6C2ug"));
    // The text is expected without any sections or songs beside it, so the description is found
    // even when the page yields nothing else.
    QCOMPARE(described.description, QStringLiteral("his fourth #1Billboard Gospel Airplay single"));
    QVERIFY(described.songs.isEmpty());
    QVERIFY(described.orderedSections.isEmpty());
}

// Starts the tests with a core application and no GUI, so they run without a display. The
// generated .moc file must be included after this because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestArtistParser)
#include "tst_artistparser.moc"
