/*
 * Checks how SongMetadataParser and RadioQueueParser read the queue panel of a "next" response:
 * one takes the song from the first entry, the other turns the entries into a list with a
 * continuation token. The helpers build JSON text from the inside out, from rating and library
 * toggles over a menu and a panel video to the whole response. The menu, like status and byline
 * steps are also called directly on a bare renderer, so a failing row points at one step. The two
 * parsers treat a missing panel differently: the first throws, the second returns an empty result
 * and may log.
 */
#include "ParserTestSupport.h"

#include "models/readers/ParsingHelpers.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/RadioQueueParser.h"
#include "services/api/parsers/SongMetadataParser.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// A "next" response whose queue panel holds `entries` (JSON array text).
QByteArray nextResponse(const QByteArray &entries, const QByteArray &panelExtra = {})
{
    // The extra text lands inside the panel object right after its contents array, so it has to
    // begin with a comma, as in ,"continuations":[...].
    return R"({"contents":{"singleColumnMusicWatchNextResultsRenderer":{"tabbedRenderer":{"watchNextTabbedResultsRenderer":
             {"tabs":[{"tabRenderer":{"content":{"musicQueueRenderer":{"content":{"playlistPanelRenderer":{"contents":)"
        + entries + panelExtra + "}}}}}}]}}}}}";
}

// Takes the members without their enclosing braces, so the output of several builders can be put
// side by side in one renderer.
QByteArray panelVideo(const QByteArray &fields)
{
    return R"({"playlistPanelVideoRenderer":{)" + fields + "}}";
}

// A panel video renderer whose menu holds `items` and `topLevelButtons`.
QByteArray menuRenderer(const QByteArray &items, const QByteArray &buttons = "[]")
{
    // Returns bare members too, so callers add the braces. The video id v1 is the one
    // ratingToggle() targets by default, which is what makes a rating count as belonging to this
    // renderer.
    return R"("videoId":"v1","menu":{"menuRenderer":{"items":)" + items + R"(,"topLevelButtons":)" + buttons + "}}";
}

// An add icon means the song is not in the library yet: the default endpoint holds the add token
// and the toggled one the remove token.
const QByteArray kLibraryAddToggle = R"({"toggleMenuServiceItemRenderer":{"defaultIcon":{"iconType":"LIBRARY_ADD"},
    "defaultServiceEndpoint":{"feedbackEndpoint":{"feedbackToken":"ADD1"}},
    "toggledServiceEndpoint":{"feedbackEndpoint":{"feedbackToken":"REM1"}}}})";
// Here the roles are swapped: the song is in the library, so the default endpoint removes and the
// toggled one adds. The different token numbers show which toggle a result came from.
const QByteArray kLibraryRemoveToggle = R"({"toggleMenuServiceItemRenderer":{"defaultIcon":{"iconType":"LIBRARY_REMOVE"},
    "defaultServiceEndpoint":{"feedbackEndpoint":{"feedbackToken":"REM2"}},
    "toggledServiceEndpoint":{"feedbackEndpoint":{"feedbackToken":"ADD2"}}}})";

// A rating toggle: the current endpoint is INDIFFERENT, the other one holds `otherStatus`.
QByteArray ratingToggle(bool toggled, const char *otherStatus, const char *targetVideoId = "v1")
{
    // Of the two endpoints just this one names a target video, so it is where a parser can find
    // out whose rating the item is.
    const QByteArray current = QByteArray(R"({"likeEndpoint":{"status":"INDIFFERENT","target":{"videoId":")")
        + targetVideoId + R"("}}})";
    const QByteArray other = QByteArray(R"({"likeEndpoint":{"status":")") + otherStatus + R"("}})";
    // With toggled set and "LIKE", the default side says LIKE and the toggled side INDIFFERENT;
    // with it unset the two change places. The icon is no library icon, so the item does not count
    // as library state.
    return QByteArray(R"({"toggleMenuServiceItemRenderer":{"defaultIcon":{"iconType":"FAVORITE"},"isToggled":)")
        + (toggled ? "true" : "false") + R"(,"defaultServiceEndpoint":)" + (toggled ? other : current)
        + R"(,"toggledServiceEndpoint":)" + (toggled ? current : other) + "}}";
}

} // namespace

// Lets the data table of likeStatus() carry an optional, so that "no rating known" stays distinct
// from the indifferent rating.
Q_DECLARE_METATYPE(std::optional<LikeStatus>)

class TestWatchNextParsers : public QObject
{
    Q_OBJECT

private slots:
    void songMetadataReadsTheFirstPanelEntry();
    // Qt Test runs a slot once for each row its _data partner adds and pairs them by name, so the
    // two have to be renamed together.
    void songMetadataFailsWithoutAnEntry_data();
    void songMetadataFailsWithoutAnEntry();
    void bylineArtists();
    void menuLibraryState_data();
    void menuLibraryState();
    void likeStatus_data();
    void likeStatus();
    void radioQueueFirstPortion();
    void radioQueueTokens_data();
    void radioQueueTokens();
    void radioQueueWithoutPanelLogsTopKeys();
    void radioQueueContinuation();
};

void TestWatchNextParsers::songMetadataReadsTheFirstPanelEntry()
{
    // The entry is wrapped one level deeper than a plain panel video, and the parser has to reach
    // through primaryRenderer to the same inner renderer.
    const QByteArray wrapped = R"({"playlistPanelVideoWrapperRenderer":{"primaryRenderer":{"playlistPanelVideoRenderer":{
        "videoId":"served-id","title":{"runs":[{"text":"Wrapped Song"},{"text":" extra"}]},
        "lengthText":{"runs":[{"text":"1:02:03"}]},
        "thumbnail":{"thumbnails":[{"url":"https://img/1"},{"url":"//img/2"}]},
        "badges":[{"musicInlineBadgeRenderer":{"icon":{"iconType":"MUSIC_EXPLICIT_BADGE"}}}],
        "navigationEndpoint":{"watchEndpoint":{"watchEndpointMusicSupportedConfigs":{"watchEndpointMusicConfig":
            {"musicVideoType":"MUSIC_VIDEO_TYPE_ATV"}}}},
        "menu":{"menuRenderer":{"items":[)" + kLibraryRemoveToggle + R"(],
            "topLevelButtons":[{"likeButtonRenderer":{"likeStatus":"LIKE"}}]}}}}}})";
    // A second, complete entry that must leave no trace in the result, since the metadata come
    // from the first one.
    const QByteArray second = panelVideo(R"("videoId":"second","title":{"runs":[{"text":"Second"}]})");
    const JsonDocument document = jsonDocument(nextResponse("[" + wrapped + "," + second + "]"));

    const Song song = SongMetadataParser::parse(document.root(), QStringLiteral("asked-id"));
    // The id the caller asked for wins over the "served-id" inside the response.
    QCOMPARE(song.id, QStringLiteral("asked-id"));
    QCOMPARE(song.videoId, QStringLiteral("asked-id"));
    // The title is the text of the first run alone; " extra" is not appended, unlike the runs of a
    // search suggestion, which are joined.
    QCOMPARE(song.title, QStringLiteral("Wrapped Song"));
    // "1:02:03" is 1 * 3600 + 2 * 60 + 3 = 3723 seconds.
    QCOMPARE(song.duration, 3723.0);
    // The last thumbnail of the list is taken, and its address without a scheme gets https.
    QCOMPARE(song.thumbnailURL, QUrl(QStringLiteral("https://img/2")));
    QCOMPARE(song.musicVideoType, MusicVideoType::atv);
    QCOMPARE(song.isExplicit, true);
    QCOMPARE(song.likeStatus, LikeStatus::like);
    QCOMPARE(song.isInLibrary, true);
    // The pair is ordered add, remove. The toggle offers removal, so its toggled token ADD2 comes
    // first and its default token REM2 second.
    QCOMPARE(song.feedbackTokens, (FeedbackTokens{QStringLiteral("ADD2"), QStringLiteral("REM2")}));
    QVERIFY(song.isPlayable);
    QVERIFY(!song.album && !song.hasVideo && !song.playlistSetVideoId && !song.audioTrackVideoId);

    // Absent or unknown values leave their defaults.
    const JsonDocument bare = jsonDocument(nextResponse("[" + panelVideo(R"("navigationEndpoint":{"watchEndpoint":
        {"watchEndpointMusicSupportedConfigs":{"watchEndpointMusicConfig":{"musicVideoType":"MUSIC_VIDEO_TYPE_NEW"}}}},
        "lengthText":{"runs":[{"text":"soon"}]})") + "]"));
    const Song plain = SongMetadataParser::parse(bare.root(), QStringLiteral("b"));
    QCOMPARE(plain.title, QStringLiteral("Unknown"));
    QVERIFY(!plain.musicVideoType && !plain.duration && !plain.thumbnailURL && !plain.likeStatus && !plain.feedbackTokens);
    QCOMPARE(plain.isInLibrary, false);
    QCOMPARE(plain.isExplicit, false);
}

void TestWatchNextParsers::songMetadataFailsWithoutAnEntry_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::newRow("empty panel") << nextResponse("[]");
    // A usable video follows in second place, yet parsing still fails: the parser does not search
    // on past the first entry.
    QTest::newRow("first entry of another kind") << nextResponse(R"([{"automixPreviewVideoRenderer":{}},)"
                                                                 + panelVideo(R"("videoId":"x")") + "]");
    QTest::newRow("no contents") << QByteArray(R"({"responseContext":{}})");
}

void TestWatchNextParsers::songMetadataFailsWithoutAnEntry()
{
    QFETCH(QByteArray, response);
    const JsonDocument document = jsonDocument(response);
    try {
        SongMetadataParser::parse(document.root(), QStringLiteral("vid-42"));
        // Reached when parse() returns normally. Without it a parser that stopped throwing would
        // pass unnoticed.
        QFAIL("expected a parse error");
    } catch (const YTMusicError &error) {
        QCOMPARE(error.kind(), YTMusicError::Kind::parseError);
        QCOMPARE(error.message(), QStringLiteral("Failed to parse song metadata for vid-42"));
    }
}

void TestWatchNextParsers::bylineArtists()
{
    // The runs mix names, separators, a run without text and, after the bullet, album and year,
    // which are not artists.
    const JsonDocument document = jsonDocument(R"({"longBylineText":{"runs":[
        {"text":"Artist A","navigationEndpoint":{"browseEndpoint":{"browseId":"UCa"}}},{"text":" & "},
        {"text":" Artist B "},{"text":", "},{"text":"&"},{"href":"no text"},
        {"text":" • "},{"text":"Album"},{"text":" • "},{"text":"2020"}]}})");
    const QList<Artist> artists = SongMetadataParser::parseArtists(document.root());
    // " & " and ", " are separators and the textless run is skipped, leaving "Artist A", " Artist
    // B " and "&". Separators match with their blanks, so a lone "&" counts as a name. The first "
    // • " ends the list before "Album".
    QCOMPARE(artists.size(), 3);
    QCOMPARE(artists[0].id, QStringLiteral("UCa"));
    QCOMPARE(artists[0].name, QStringLiteral("Artist A"));
    // Names keep their blanks; an unlinked name gets the same id on every call.
    QCOMPARE(artists[1].name, QStringLiteral(" Artist B "));
    // The id is derived from the name with its blanks, so trimming the name in the parser would
    // change the id as well.
    QCOMPARE(artists[1].id, ParsingHelpers::stableId(QStringLiteral("artist"), {QStringLiteral(" Artist B ")}));
    QCOMPARE(artists[2].name, QStringLiteral("&"));
    for (const Artist &artist : artists)
        QCOMPARE(artist.profileKind, ArtistProfileKind::unknown);

    // A middle dot between blanks ends the artists just as the bullet does, so "Album" is not
    // counted.
    const JsonDocument middleDot = jsonDocument(R"({"longBylineText":{"runs":[{"text":"Solo"},{"text":" · "},{"text":"Album"}]}})");
    QCOMPARE(SongMetadataParser::parseArtists(middleDot.root()).size(), 1);
}

void TestWatchNextParsers::menuLibraryState_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<bool>("inLibrary");
    QTest::addColumn<bool>("hasTokens");
    QTest::addColumn<QString>("add");
    QTest::addColumn<QString>("remove");

    // The icon tells what the item would do next: offering removal means the song is in the
    // library.
    QTest::newRow("toggle showing remove") << "[" + kLibraryRemoveToggle + "]" << true << true << "ADD2" << "REM2";
    QTest::newRow("toggle showing add") << "[" + kLibraryAddToggle + "]" << false << true << "ADD1" << "REM1";
    // A plain service item without a token leaves the pair unset, in contrast to the toggle
    // without tokens further down.
    QTest::newRow("service add without token")
        << QByteArray(R"([{"menuServiceItemRenderer":{"icon":{"iconType":"LIBRARY_ADD"},"serviceEndpoint":{}}}])")
        << false << false << QString() << QString();
    // A plain service item has a single token. The filled bookmark means the song is in the
    // library, so "R" goes to remove and add stays unset.
    QTest::newRow("service bookmark remove")
        << QByteArray(R"([{"menuServiceItemRenderer":{"icon":{"iconType":"BOOKMARK"},
             "serviceEndpoint":{"feedbackEndpoint":{"feedbackToken":"R"}}}}])")
        << true << true << QString() << "R";
    // The like endpoint outweighs both the library icon and the feedback token next to it, so the
    // item changes neither the library state nor the tokens.
    QTest::newRow("toggle with a like endpoint is a rating")
        << QByteArray(R"([{"toggleMenuServiceItemRenderer":{"defaultIcon":{"iconType":"LIBRARY_ADD"},
             "defaultServiceEndpoint":{"likeEndpoint":{"status":"LIKE"},"feedbackEndpoint":{"feedbackToken":"A"}}}}])")
        << false << false << QString() << QString();
    // The first toggle sets the library state to true and the second does not reset it, but the
    // second does replace the tokens: ADD2/REM2 become ADD1/REM1. The order of menu items
    // therefore matters for the tokens.
    QTest::newRow("tokens of the last item, library state sticks")
        << "[" + kLibraryRemoveToggle + "," + kLibraryAddToggle + "]" << true << true << "ADD1" << "REM1";
    // The pair exists here with both halves unset, so a caller cannot conclude from its presence
    // that a token can be sent.
    QTest::newRow("toggle without tokens still stores the pair")
        << QByteArray(R"([{"toggleMenuServiceItemRenderer":{"defaultIcon":{"iconType":"BOOKMARK_BORDER"}}}])")
        << false << true << QString() << QString();
    // A feedback token alone is not enough; without a library or bookmark icon the item is
    // ignored.
    QTest::newRow("other icons") << QByteArray(R"([{"menuServiceItemRenderer":{"icon":{"iconType":"SHARE"},
             "serviceEndpoint":{"feedbackEndpoint":{"feedbackToken":"S"}}}}])")
                                 << false << false << QString() << QString();
}

void TestWatchNextParsers::menuLibraryState()
{
    QFETCH(QByteArray, items);
    QFETCH(bool, inLibrary);
    QFETCH(bool, hasTokens);
    QFETCH(QString, add);
    QFETCH(QString, remove);

    // The helper gives members without braces, and parseMenuData() wants the renderer object
    // itself rather than a whole response.
    const JsonDocument document = jsonDocument("{" + menuRenderer(items) + "}");
    const SongMetadataParser::MenuParseResult result = SongMetadataParser::parseMenuData(document.root());
    QCOMPARE(result.isInLibrary, inLibrary);
    QCOMPARE(result.feedbackTokens.has_value(), hasTokens);
    // Guards the dereferences below, since the rows without tokens leave the optional empty.
    if (hasTokens) {
        QCOMPARE(result.feedbackTokens->add.value_or(QString()), add);
        QCOMPARE(result.feedbackTokens->remove.value_or(QString()), remove);
        // value_or() above makes an unset token look like an empty one, so this line checks
        // separately that a missing add token is really unset.
        QCOMPARE(result.feedbackTokens->add.has_value(), !add.isEmpty());
    }
}

void TestWatchNextParsers::likeStatus_data()
{
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<std::optional<LikeStatus>>("expected");

    // The unknown status "OTHER" is passed over and the next button gives INDIFFERENT. That counts
    // as an answer, so the LIKE in the menu toggle is not consulted.
    QTest::newRow("direct indifferent wins over a toggle")
        << "{" + menuRenderer("[" + ratingToggle(true, "LIKE") + "]",
                              R"([{"likeButtonRenderer":{"likeStatus":"OTHER"}},{"likeButtonRenderer":{"likeStatus":"INDIFFERENT"}}])")
               + "}"
        << std::optional(LikeStatus::indifferent);
    // With isToggled true the default endpoint holds LIKE and the toggled one INDIFFERENT, so the
    // rating is read from the default side.
    QTest::newRow("toggled rating, liked") << "{" + menuRenderer("[" + ratingToggle(true, "LIKE") + "]") + "}"
                                           << std::optional(LikeStatus::like);
    QTest::newRow("toggled rating, disliked") << "{" + menuRenderer("[" + ratingToggle(true, "DISLIKE") + "]") + "}"
                                              << std::optional(LikeStatus::dislike);
    // With isToggled false the default endpoint is the INDIFFERENT one, and the expected DISLIKE
    // sits on the toggled side.
    QTest::newRow("untoggled rating reads the toggled side")
        << "{" + menuRenderer("[" + ratingToggle(false, "DISLIKE") + "]") + "}" << std::optional(LikeStatus::dislike);
    // The target is v2 while the renderer is v1, so the result is unset rather than indifferent.
    QTest::newRow("rating of another video is skipped")
        << "{" + menuRenderer("[" + ratingToggle(true, "LIKE", "v2") + "]") + "}" << std::optional<LikeStatus>();
    // Skipping an item for another video must not end the scan: the first toggle targets v2, the
    // second v1.
    QTest::newRow("later matching item decides")
        << "{" + menuRenderer("[" + ratingToggle(true, "LIKE", "v2") + "," + ratingToggle(true, "DISLIKE") + "]") + "}"
        << std::optional(LikeStatus::dislike);
    QTest::newRow("no rating information") << "{" + menuRenderer("[" + kLibraryAddToggle + "]") + "}"
                                           << std::optional<LikeStatus>();
    // Without a menu the rating is unknown, which is not the same as INDIFFERENT.
    QTest::newRow("no menu") << QByteArray(R"({"videoId":"v1"})") << std::optional<LikeStatus>();
}

void TestWatchNextParsers::likeStatus()
{
    QFETCH(QByteArray, renderer);
    QFETCH(std::optional<LikeStatus>, expected);
    const JsonDocument document = jsonDocument(renderer);
    QCOMPARE(SongMetadataParser::parseLikeStatus(document.root()), expected);
}

void TestWatchNextParsers::radioQueueFirstPortion()
{
    // Five entries go in: a full video, a wrapped one, one without a video id, one of another kind
    // and a repeat of the first id. The third and fourth are to be dropped without ending the
    // walk.
    const QByteArray entries = "["
        + panelVideo(R"("videoId":"a","title":{"runs":[{"text":"Song A"}]},"lengthText":{"runs":[{"text":"3:25"}]},
             "longBylineText":{"runs":[{"text":"Band"},{"text":" • "},{"text":"Album"}]},
             "thumbnail":{"thumbnails":[{"url":"//img/a"}]},
             "navigationEndpoint":{"watchEndpoint":{"watchEndpointMusicSupportedConfigs":{"watchEndpointMusicConfig":{"musicVideoType":"MUSIC_VIDEO_TYPE_OMV"}}}},
             "menu":{"menuRenderer":{"items":[)" + kLibraryRemoveToggle + R"(],"topLevelButtons":[{"likeButtonRenderer":{"likeStatus":"LIKE"}}]}})")
        + R"(,{"playlistPanelVideoWrapperRenderer":{"primaryRenderer":{"playlistPanelVideoRenderer":{"videoId":"b"}}}})"
        + "," + panelVideo(R"("title":{"runs":[{"text":"No id"}]})") + R"(,{"automixPreviewVideoRenderer":{}},)"
        + panelVideo(R"("videoId":"a")") + "]";
    const JsonDocument document =
        jsonDocument(nextResponse(entries, R"(,"continuations":[{"nextRadioContinuationData":{"continuation":"R1"}}])"));

    const RadioQueueResult result = RadioQueueParser::parse(document.root());
    QCOMPARE(result.continuationToken, QStringLiteral("R1"));
    // The songs are a, b and a again, in the order of the panel.
    QCOMPARE(result.songs.size(), 3);
    const Song &first = result.songs[0];
    QCOMPARE(first.id, QStringLiteral("a"));
    QCOMPARE(first.title, QStringLiteral("Song A"));
    // "3:25" is 3 * 60 + 25 = 205 seconds.
    QCOMPARE(first.duration, 205.0);
    QCOMPARE(first.artists.size(), 1);
    QCOMPARE(first.artists[0].name, QStringLiteral("Band"));
    QCOMPARE(first.thumbnailURL, QUrl(QStringLiteral("https://img/a")));
    QCOMPARE(first.likeStatus, LikeStatus::like);
    QCOMPARE(first.isExplicit, false);
    // Queue songs carry no library state and no video type.
    QVERIFY(!first.isInLibrary && !first.feedbackTokens && !first.musicVideoType && !first.hasVideo);
    // An entry with nothing but a video id is enough for a song, with "Unknown" as its title; a
    // title without an id is not.
    QCOMPARE(result.songs[1].id, QStringLiteral("b"));
    QCOMPARE(result.songs[1].title, QStringLiteral("Unknown"));
    QVERIFY(!result.songs[1].likeStatus);
    // Repeats are kept.
    QCOMPARE(result.songs[2].id, QStringLiteral("a"));
}

void TestWatchNextParsers::radioQueueTokens_data()
{
    QTest::addColumn<QByteArray>("panelExtra");
    QTest::addColumn<QString>("token");
    QTest::newRow("no continuations") << QByteArray() << QString();
    // The token "P" is present, but under a key that the radio queue does not follow, so the
    // result has none.
    QTest::newRow("only the plain form")
        << QByteArray(R"(,"continuations":[{"nextContinuationData":{"continuation":"P"}}])") << QString();
    // Looking at the first entry alone is part of the expected behaviour: the right key in second
    // place is not found.
    QTest::newRow("radio form in the second entry")
        << QByteArray(R"(,"continuations":[{},{"nextRadioContinuationData":{"continuation":"P"}}])") << QString();
}

void TestWatchNextParsers::radioQueueTokens()
{
    QFETCH(QByteArray, panelExtra);
    QFETCH(QString, token);
    const JsonDocument document = jsonDocument(nextResponse("[" + panelVideo(R"("videoId":"a")") + "]", panelExtra));
    const RadioQueueResult result = RadioQueueParser::parse(document.root());
    QCOMPARE(result.songs.size(), 1);
    // The missing token is turned into a null string so that it can be compared with the table's
    // column.
    QCOMPARE(result.continuationToken.value_or(QString()), token);
}

void TestWatchNextParsers::radioQueueWithoutPanelLogsTopKeys()
{
    const JsonDocument document = jsonDocument(R"({"responseContext":{},"currentVideoEndpoint":{}})");
    // Has to exist before parse() is called, or the message would be missed. The keys in it are
    // sorted, though the input has responseContext first.
    ApiLogCapture log;
    const RadioQueueResult result = RadioQueueParser::parse(document.root());
    QVERIFY(result.songs.isEmpty());
    QVERIFY(!result.continuationToken);
    QCOMPARE(log.messages(),
             QStringList{R"(RadioQueueParser: Failed to parse radio queue structure. Top keys: ["currentVideoEndpoint", "responseContext"])"});
}

void TestWatchNextParsers::radioQueueContinuation()
{
    // Follow-up portions come under continuationContents instead of the tabs of the first
    // response, but songs and token inside the panel have the same shape.
    const JsonDocument document = jsonDocument(R"({"continuationContents":{"playlistPanelContinuation":{
        "contents":[{"playlistPanelVideoRenderer":{"videoId":"c"}},{"playlistPanelVideoRenderer":{"videoId":"d"}}],
        "continuations":[{"nextRadioContinuationData":{"continuation":"R2"}}]}}})");
    const RadioQueueResult result = RadioQueueParser::parseContinuation(document.root());
    QCOMPARE(result.songs.size(), 2);
    QCOMPARE(result.songs[1].videoId, QStringLiteral("d"));
    QCOMPARE(result.continuationToken, QStringLiteral("R2"));

    const JsonDocument other = jsonDocument(R"({"responseContext":{}})");
    // An unusable continuation gives an empty result in silence, whereas parse() logs the top keys
    // in the same situation.
    ApiLogCapture log;
    const RadioQueueResult empty = RadioQueueParser::parseContinuation(other.root());
    QVERIFY(empty.songs.isEmpty() && !empty.continuationToken);
    QVERIFY(log.messages().isEmpty());
}

QTEST_GUILESS_MAIN(TestWatchNextParsers)
#include "tst_watchnextparsers.moc"
