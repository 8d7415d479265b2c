/*
 * Exercises the tamro::ParsingHelpers functions with Qt Test, giving each one small JSON literals
 * or plain text and comparing the exact result. Builder functions put together JSON bytes for
 * runs, columns and list items. The fixture's json() parses them and stores each tree in one
 * shared member, so the views passed to the readers stay valid while the test object lives. Table
 * tests come in pairs: Qt Test calls the _data slot first to fill the rows, then the slot of the
 * same name once per row. Text that does not parse ends the whole run, so a mistyped literal
 * cannot pass as an expected empty result.
 */
#include "models/JsonValue.h"
#include "models/readers/ParsingHelpers.h"

#include <QLocale>
#include <QTest>

using namespace tamro;
namespace PH = tamro::ParsingHelpers;

namespace tamro {
// Readable failure output for artist comparisons.
char *toString(const Artist &artist)
{
    // QCOMPARE finds this overload by argument-dependent lookup, which is why it sits in the
    // namespace of Artist. Passing all three values in one arg() call replaces the markers in a
    // single pass, so an artist name that contains "%1" is not expanded again. The framework frees
    // the returned buffer.
    return QTest::toString(QStringLiteral("%1|%2|%3").arg(artist.id, artist.name, rawValue(artist.profileKind)));
}
} // namespace tamro

namespace parsinghelpers_test {

// Parsed JSON kept alive for the views the readers take.
struct Tree
{
    explicit Tree(const char *json) : document(JsonDocument::parse(json)) {}
    // The returned value is a view into document and must not be used after this Tree is gone.
    JsonValue root() const { return document.root(); }
    JsonDocument document;
};

// Parses the text, stores the tree in keep and returns its root. Each tree sits behind a
// unique_ptr, so its address stays the same when the vector grows while roots from earlier calls
// are still in use, as in textReaders().
JsonValue parsedRoot(std::vector<std::unique_ptr<Tree>> &keep, const QByteArray &json)
{
    keep.push_back(std::make_unique<Tree>(json.constData()));
    // Many rows expect std::nullopt, which broken JSON might also produce. Aborting here keeps a
    // typing error in a literal from looking like a passed test.
    if (!keep.back()->document.isValid())
        qFatal("bad test JSON: %s", json.constData());
    return keep.back()->root();
}

// Builds an expected artist. Fields other than the three set here keep their default values.
Artist linked(const QString &id, const QString &name, ArtistProfileKind kind)
{
    Artist artist;
    artist.id = id;
    artist.name = name;
    artist.profileKind = kind;
    return artist;
}

// Expected artist for a name without a link. The callers pass a 32-digit hexadecimal id instead of
// a browse id, and the kind is unknown because there is no page type to read it from.
Artist unlinked(const QString &id, const QString &name)
{
    return linked(id, name, ArtistProfileKind::unknown);
}

// A run linking to a browse page, with an optional page type.
QByteArray browseRun(const char *text, const char *browseId, const char *pageType = nullptr)
{
    // Stays empty when pageType is null, so the key is left out entirely. browseRun("Artist A",
    // "UCa") gives {"text":"Artist A","navigationEndpoint":{"browseEndpoint":{"browseId":"UCa"}}}.
    // The arguments are inserted without JSON escaping, so a quote or backslash in them would
    // break the document.
    QByteArray configs;
    if (pageType) {
        // The fragment starts with a comma because it follows browseId, and it closes only the two
        // objects it opens. The three braces added in the return below close the browse endpoint,
        // the navigation endpoint and the run.
        configs = QByteArray(R"(,"browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":")")
                  + pageType + "\"}}";
    }
    return QByteArray(R"({"text":")") + text + R"(","navigationEndpoint":{"browseEndpoint":{"browseId":")" + browseId
           + "\"" + configs + "}}}";
}

// Builds a run without a navigationEndpoint key, which is how the tests present unlinked text. The
// text is not escaped here either.
QByteArray plainRun(const char *text)
{
    return QByteArray(R"({"text":")") + text + "\"}";
}

// Turns finished run objects into a JSON array. An empty list gives "[]".
QByteArray runsJoined(const QList<QByteArray> &runs)
{
    QByteArray joined = "[";
    for (qsizetype i = 0; i < runs.size(); ++i) {
        // The comma goes before each element except the first, because JSON allows no trailing
        // comma.
        if (i > 0)
            joined += ',';
        joined += runs[i];
    }
    return joined + "]";
}

// A list item whose flex columns hold the given run lists.
QByteArray listItem(const QList<QByteArray> &columnRuns)
{
    // Each entry must already be a complete JSON array, from runsJoined() or a literal such as
    // "[]". The position in the list is the column position, and the readers depend on it: titles
    // come from the first column and subtitles from the second.
    QByteArray columns = "[";
    for (qsizetype i = 0; i < columnRuns.size(); ++i) {
        if (i > 0)
            columns += ',';
        columns += R"({"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":)" + columnRuns[i] + "}}}";
    }
    return R"({"flexColumns":)" + columns + "]}";
}

} // namespace parsinghelpers_test

using namespace parsinghelpers_test;

// Qt Test runs the private slots in the order they are declared. The _data slots are not tests
// themselves; they supply rows to the slot whose name they extend.
class TestParsingHelpers : public QObject
{
    Q_OBJECT

    std::vector<std::unique_ptr<Tree>> m_trees;
    // Trees pile up in m_trees for the whole run and are not released between slots or rows. A
    // root obtained here can therefore be kept in a local and used next to later ones.
    JsonValue json(const QByteArray &text) { return parsedRoot(m_trees, text); }

private slots:
    // Qt Test calls this slot once, before the first test.
    void initTestCase();

    // --- text and runs ---
    void textReaders();
    void flexColumnTexts();

    // --- links and ids ---
    void browseIdAndPageType();
    void videoId_data();
    void videoId();
    void musicVideoType();
    void explicitAndPlayable();
    void thumbnails_data();
    void thumbnails();

    // --- durations and counts ---
    void parseDuration_data();
    void parseDuration();
    void accessibilityDuration_data();
    void accessibilityDuration();
    void durationFromColumns_data();
    void durationFromColumns();
    void songCount_data();
    void songCount();
    void chartSection_data();
    void chartSection();

    // Expected digests from `printf '<text>' | sha256sum`, first 32 digits.
    void stableId_data();
    void stableId();

    // --- metadata text ---
    void metadataText_data();
    void metadataText();
    void engagementCount_data();
    void engagementCount();

    // --- playlist entries and credits ---
    void playlistSetVideoId();
    void trackCreditsVideoId_data();
    void trackCreditsVideoId();

    // --- artists and albums ---
    void artistsFromSubtitle();
    void artistsFromFlexColumns();
    void firstNavigableArtist();
    void facepileArtist_data();
    void facepileArtist();
    void albumFromFlexColumns();
    void albumLibraryTargetId();
};

void TestParsingHelpers::initTestCase()
{
    // Fixes the default locale for the process, so that code consulting QLocale() gets the same
    // answers whatever the machine's regional settings are.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// --- text and runs ---

void TestParsingHelpers::textReaders()
{
    // The second run has no text and the third has a number as text. Both are skipped, and the
    // remaining texts are joined with nothing between them.
    const JsonValue runs = json(R"([{"text":"Hello"},{"bold":true},{"text":5},{"text":" world"}])");
    QCOMPARE(PH::joinedRunText(runs), QStringLiteral("Hello world"));
    // An empty list and a value that is not a list both give an empty string, not an error.
    // QCOMPARE treats null and empty QStrings as equal, so these two checks do not tell them
    // apart.
    QCOMPARE(PH::joinedRunText(json("[]")), QString());
    QCOMPARE(PH::joinedRunText(json(R"({"text":"not a list"})")), QString());

    const JsonValue card = json(R"({"title":{"runs":[{"text":"A"},{"text":"B"}]},
                                    "name":{"runs":[{"text":"N"}]},
                                    "subtitle":{"runs":[{"text":"x"},{"text":" • "},{"text":"y"}]}})");
    // A title is the first run only, so "A" and not "AB", while the subtitle further down joins
    // all its runs. The second argument names the key to read.
    QCOMPARE(PH::extractTitle(card, "title"), QStringLiteral("A"));
    QCOMPARE(PH::extractTitle(card, "name"), QStringLiteral("N"));
    QCOMPARE(PH::extractTitle(card, "missing"), std::nullopt);
    QCOMPARE(PH::extractSubtitle(card), QStringLiteral("x • y"));

    // A run that is a bare string instead of an object gives no title.
    QCOMPARE(PH::extractTitle(json(R"({"title":{"runs":["A"]}})"), "title"), std::nullopt);
    // The joined text is empty here, since one run holds "" and the other has no text. An empty
    // subtitle is reported as std::nullopt, not as an empty string.
    QCOMPARE(PH::extractSubtitle(json(R"({"subtitle":{"runs":[{"text":""},{"icon":1}]}})")), std::nullopt);
    QCOMPARE(PH::extractSubtitle(json(R"({"subtitle":{"runs":[]}})")), std::nullopt);
}

void TestParsingHelpers::flexColumnTexts()
{
    // The same split as for cards: the title is the first run of the first column, which drops
    // "Ignored", and the subtitle is the whole second column joined.
    const JsonValue two = json(listItem({R"([{"text":"Title"},{"text":"Ignored"}])",
                                         R"([{"text":"Artist"},{"text":" • "},{"text":"3:10"}])"}));
    QCOMPARE(PH::extractTitleFromFlexColumns(two), QStringLiteral("Title"));
    QCOMPARE(PH::extractSubtitleFromFlexColumns(two), QStringLiteral("Artist • 3:10"));

    const JsonValue one = json(listItem({R"([{"text":"Only"}])"}));
    QCOMPARE(PH::extractTitleFromFlexColumns(one), QStringLiteral("Only"));
    // With a single column there is no subtitle; the reader does not fall back to the title
    // column.
    QCOMPARE(PH::extractSubtitleFromFlexColumns(one), std::nullopt);

    const JsonValue empty = json(R"({"flexColumns":[]})");
    QCOMPARE(PH::extractTitleFromFlexColumns(empty), std::nullopt);
    QCOMPARE(PH::extractSubtitleFromFlexColumns(empty), std::nullopt);
    // The item does have a second column, but its only text is empty, and that counts as no
    // subtitle.
    QCOMPARE(PH::extractSubtitleFromFlexColumns(json(listItem({"[]", R"([{"text":""}])"}))), std::nullopt);
}

void TestParsingHelpers::browseIdAndPageType()
{
    const JsonValue card = json(R"({"navigationEndpoint":{"browseEndpoint":{"browseId":"MPREb_1",
        "browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_ALBUM"}}}}})");
    QCOMPARE(PH::extractBrowseId(card), QStringLiteral("MPREb_1"));
    // extractBrowseId() takes the whole item and walks to the endpoint itself, while
    // extractPageType() must be given the browse endpoint.
    QCOMPARE(PH::extractPageType(card["navigationEndpoint"]["browseEndpoint"]), QStringLiteral("MUSIC_PAGE_TYPE_ALBUM"));
    // A browse id that is a number is treated as absent and not converted to text.
    QCOMPARE(PH::extractBrowseId(json(R"({"navigationEndpoint":{"browseEndpoint":{"browseId":7}}})")), std::nullopt);
    QCOMPARE(PH::extractPageType(json(R"({"browseId":"x"})")), std::nullopt);
}

void TestParsingHelpers::videoId_data()
{
    // QFETCH looks a column up by name and checks its type, so the names and types here must match
    // those in videoId().
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<std::optional<QString>>("expected");

    // A bare key and value without outer braces, so a row can append it to other keys or wrap it
    // alone in "{" and "}".
    const QByteArray overlay =
        R"("overlay":{"musicItemThumbnailOverlayRenderer":{"content":{"musicPlayButtonRenderer":{"playNavigationEndpoint":{"watchEndpoint":{"videoId":"fromOverlay"}}}}}})";
    // All three sources are present with different ids, which shows the order: playlist item data,
    // then the navigation endpoint, then the overlay's play button.
    QTest::newRow("playlist item data first")
        << QByteArray(R"({"playlistItemData":{"videoId":"fromData"},"navigationEndpoint":{"watchEndpoint":{"videoId":"fromNav"}},)"
                      + overlay + "}")
        << std::optional<QString>(QStringLiteral("fromData"));
    // Any string ends the search, even an empty one, so "fromNav" is not reached. The expected
    // value is an optional holding "", which differs from std::nullopt.
    QTest::newRow("empty string counts as found")
        << QByteArray(R"({"playlistItemData":{"videoId":""},"navigationEndpoint":{"watchEndpoint":{"videoId":"fromNav"}}})")
        << std::optional<QString>(QString(""));
    // The first source holds the number 12. It is not a string, so the search moves on to the
    // navigation endpoint.
    QTest::newRow("navigation endpoint second")
        << QByteArray(R"({"playlistItemData":{"videoId":12},"navigationEndpoint":{"watchEndpoint":{"videoId":"fromNav"}},)"
                      + overlay + "}")
        << std::optional<QString>(QStringLiteral("fromNav"));
    QTest::newRow("overlay last") << QByteArray("{" + overlay + "}")
                                  << std::optional<QString>(QStringLiteral("fromOverlay"));
    QTest::newRow("none") << QByteArray(R"({"navigationEndpoint":{"browseEndpoint":{"browseId":"x"}}})")
                          << std::optional<QString>();
}

void TestParsingHelpers::videoId()
{
    QFETCH(QByteArray, item);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(PH::extractVideoId(json(item)), expected);
}

void TestParsingHelpers::musicVideoType()
{
    const char *overlayAtv =
        R"("overlay":{"musicItemThumbnailOverlayRenderer":{"content":{"musicPlayButtonRenderer":{"playNavigationEndpoint":{"watchEndpoint":{"watchEndpointMusicSupportedConfigs":{"watchEndpointMusicConfig":{"musicVideoType":"MUSIC_VIDEO_TYPE_ATV"}}}}}}}})";
    // Both places carry a known type, and the item's own endpoint wins over the play button.
    const JsonValue navOmv = json(QByteArray(R"({"navigationEndpoint":{"watchEndpoint":{"watchEndpointMusicSupportedConfigs":{"watchEndpointMusicConfig":{"musicVideoType":"MUSIC_VIDEO_TYPE_OMV"}}}},)")
                                  + overlayAtv + "}");
    QCOMPARE(PH::extractMusicVideoType(navOmv), MusicVideoType::omv);

    // An unknown type on the item's own endpoint falls through to the play button.
    const JsonValue navUnknown = json(QByteArray(R"({"navigationEndpoint":{"watchEndpoint":{"watchEndpointMusicSupportedConfigs":{"watchEndpointMusicConfig":{"musicVideoType":"music_video_type_omv"}}}},)")
                                      + overlayAtv + "}");
    // The unknown value is the OMV name in lower case, so type names are matched with regard to
    // case.
    QCOMPARE(PH::extractMusicVideoType(navUnknown), MusicVideoType::atv);
    QCOMPARE(PH::extractMusicVideoType(json(R"({"navigationEndpoint":{"watchEndpoint":{}}})")), std::nullopt);
}

void TestParsingHelpers::explicitAndPlayable()
{
    // The two badges differ only in iconType, so the checks below depend on that value and not on
    // the mere presence of a badge.
    const char *explicitBadge = R"({"musicInlineBadgeRenderer":{"icon":{"iconType":"MUSIC_EXPLICIT_BADGE"}}})";
    const char *otherBadge = R"({"musicInlineBadgeRenderer":{"icon":{"iconType":"LIBRARY_SAVED"}}})";
    // The explicit badge comes second, so the search has to go past a badge that does not match.
    QVERIFY(PH::extractIsExplicit(json(QByteArray(R"({"badges":[)") + otherBadge + "," + explicitBadge + "]}")));
    // The badges list exists but has no explicit entry, and subtitleBadges is still looked at.
    QVERIFY(PH::extractIsExplicit(json(QByteArray(R"({"badges":[)") + otherBadge + R"(],"subtitleBadges":[)"
                                       + explicitBadge + "]}")));
    // A badge list that is not a list of objects is not read.
    QVERIFY(!PH::extractIsExplicit(json(QByteArray(R"({"badges":["x",)") + explicitBadge + "]}")));
    QVERIFY(!PH::extractIsExplicit(json(QByteArray(R"({"badges":[)") + otherBadge + "]}")));

    // An item counts as playable unless its policy says otherwise. A missing policy, the default
    // policy and a policy that is a number all pass; the grey-out policy in the last check is the
    // one refused.
    QVERIFY(PH::isPlayableMusicItem(json("{}")));
    QVERIFY(PH::isPlayableMusicItem(json(R"({"musicItemRendererDisplayPolicy":"MUSIC_ITEM_RENDERER_DISPLAY_POLICY_DEFAULT"})")));
    QVERIFY(PH::isPlayableMusicItem(json(R"({"musicItemRendererDisplayPolicy":3})")));
    QVERIFY(!PH::isPlayableMusicItem(json(R"({"musicItemRendererDisplayPolicy":"MUSIC_ITEM_RENDERER_DISPLAY_POLICY_GREY_OUT"})")));
}

void TestParsingHelpers::thumbnails_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<std::optional<QString>>("expected");

    // The answer is chosen by position, not by any size in the entry.
    QTest::newRow("last entry wins")
        << QByteArray(R"({"thumbnail":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://a/small"},{"url":"https://a/large"}]}}}})")
        << std::optional<QString>(QStringLiteral("https://a/large"));
    // The list is walked backwards: the third entry has only a width, so the second one supplies
    // the address.
    QTest::newRow("last without url uses the one before")
        << QByteArray(R"({"thumbnail":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://a/1"},{"url":"https://a/2"},{"width":9}]}}}})")
        << std::optional<QString>(QStringLiteral("https://a/2"));
    // Text starting with two slashes gets "https:" put in front of it.
    QTest::newRow("scheme-relative gets https")
        << QByteArray(R"({"thumbnails":[{"url":"//img/x.jpg"}]})")
        << std::optional<QString>(QStringLiteral("https://img/x.jpg"));
    // A plain http address is returned as it is and not raised to https.
    QTest::newRow("other text unchanged")
        << QByteArray(R"({"thumbnails":[{"url":"http://img/x.jpg"}]})")
        << std::optional<QString>(QStringLiteral("http://img/x.jpg"));
    // The item's own list stands first in the JSON, yet the renderer's list is used. The order of
    // lookup is set by the reader and not by the order of keys.
    QTest::newRow("renderer before item's own list")
        << QByteArray(R"({"thumbnails":[{"url":"https://own"}],"thumbnailRenderer":{"croppedSquareThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://cropped"}]}}}})")
        << std::optional<QString>(QStringLiteral("https://cropped"));
    // Finding a list is not enough to end the search. The first one has an entry but no address,
    // so the foreground thumbnail is tried.
    QTest::newRow("list without url tries the next path")
        << QByteArray(R"({"thumbnail":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"width":1}]}}},"foregroundThumbnail":{"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[{"url":"https://fg"}]}}}})")
        << std::optional<QString>(QStringLiteral("https://fg"));
    QTest::newRow("none") << QByteArray(R"({"thumbnail":{"thumbnails":[]}})") << std::optional<QString>();
}

void TestParsingHelpers::thumbnails()
{
    QFETCH(QByteArray, item);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(PH::extractLastThumbnailURLString(json(item)), expected);
}

void TestParsingHelpers::parseDuration_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("expected");
    // The typed parameter turns whole numbers and std::nullopt into std::optional<double>.
    // Streaming 225 directly would add an int, which does not match the column's type.
    auto row = [](const char *name, const QString &text, std::optional<double> expected) {
        QTest::newRow(name) << text << expected;
    };
    // 3 * 60 + 45 = 225.
    row("m:ss", QStringLiteral("3:45"), 225);
    // 1 * 3600 + 2 * 60 + 3 = 3723.
    row("h:mm:ss", QStringLiteral("1:02:03"), 3723);
    // Two or three parts are needed. One part and four parts are both refused.
    row("one part", QStringLiteral("45"), std::nullopt);
    row("four parts", QStringLiteral("1:2:3:4"), std::nullopt);
    // Counting the empty parts would make four and fail. Dropping them leaves "3" and "45", which
    // is 225 seconds.
    row("empty parts dropped", QStringLiteral("::3:45"), 225);
    // Parts are not trimmed, so "45 " is not a number and the whole text is refused.
    row("trailing space", QStringLiteral("3:45 "), std::nullopt);
    // A sign belongs to its part: 1 * 60 - 5 = 55.
    row("signs", QStringLiteral("+1:-5"), 55);
    row("bare sign", QStringLiteral("-:5"), std::nullopt);
    row("empty", QString(), std::nullopt);
    row("part beyond 64 bits", QStringLiteral("99999999999999999999:00"), std::nullopt);
    // The minutes fit into a signed 64-bit integer, but times 60 they give 9223372036854775860,
    // which is 53 above the largest value. The overflow must be noticed and must not wrap around.
    row("total overflows", QStringLiteral("153722867280912931:0"), std::nullopt);
    // Digits of other scripts are refused, although they are digits in Unicode.
    row("non-ASCII digits", QStringLiteral("٣:٤٥"), std::nullopt);
}

void TestParsingHelpers::parseDuration()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(PH::parseDuration(text), expected);
}

void TestParsingHelpers::accessibilityDuration_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<std::optional<double>>("expected");
    // 3 * 60 + 25 = 205.
    QTest::newRow("minutes and seconds") << QStringLiteral("3 minutes, 25 seconds") << std::optional<double>(205);
    QTest::newRow("case ignored") << QStringLiteral("2 MINUTES") << std::optional<double>(120);
    // A total of zero is reported as no duration at all.
    QTest::newRow("zero") << QStringLiteral("0 minutes 0 seconds") << std::optional<double>();
    // The hour adds nothing to the result; only 5 * 60 = 300 is counted.
    QTest::newRow("hours not read") << QStringLiteral("1 hour 5 minutes") << std::optional<double>(300);
    // The numbers are found anywhere in the label and the singular "minute" is accepted: 60 + 23 =
    // 83.
    QTest::newRow("inside a play label")
        << QStringLiteral("Play I Hate Everything - The Alchemist - 1 minute, 23 seconds") << std::optional<double>(83);
    // The unreadable minutes count as zero without spoiling the rest, so the 7 seconds remain.
    QTest::newRow("too many digits count as zero")
        << QStringLiteral("99999999999999999999 minutes, 7 seconds") << std::optional<double>(7);
    QTest::newRow("no units") << QStringLiteral("Play Boom Boom Boom - MocroManiac") << std::optional<double>();
}

void TestParsingHelpers::accessibilityDuration()
{
    QFETCH(QString, label);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(PH::extractDurationFromAccessibilityLabel(label), expected);
}

void TestParsingHelpers::durationFromColumns_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<std::optional<double>>("expected");

    // Worth 4 * 60 + 1 = 241 seconds. Each source in this table gives a different number, so the
    // result shows which one was used.
    const QByteArray label =
        R"("overlay":{"musicItemThumbnailOverlayRenderer":{"content":{"musicPlayButtonRenderer":{"accessibilityPlayData":{"accessibilityData":{"label":"Play x - 4 minutes, 1 second"}}}}}})";
    // Holds two durations in the second column, 2:00 and 3:30, to show from which end the runs are
    // read.
    const QByteArray flexWithDuration =
        R"("flexColumns":[{"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"Song"}]}}},{"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"2:00"},{"text":" • "},{"text":"3:30"}]}}}])";

    // The fixed column gives 5 * 60 + 4 = 304 and is preferred to the 210 seconds of the flex
    // columns.
    QTest::newRow("fixed column")
        << QByteArray(R"({"fixedColumns":[{"musicResponsiveListItemFixedColumnRenderer":{"text":{"runs":[{"text":"5:04"}]}}}],)"
                      + flexWithDuration + "}")
        << std::optional<double>(304);
    // Once a fixed column has text, its answer is final. "Live" is no duration, so the result is
    // empty even though the flex columns and the label would give 210 and 241.
    QTest::newRow("fixed column that is no duration decides")
        << QByteArray(R"({"fixedColumns":[{"musicResponsiveListItemFixedColumnRenderer":{"text":{"runs":[{"text":"Live"}]}}}],)"
                      + flexWithDuration + "," + label + "}")
        << std::optional<double>();
    // A fixed column without runs decides nothing, and the next one gives 61.
    QTest::newRow("fixed column without text passed over")
        << QByteArray(R"({"fixedColumns":[{"musicResponsiveListItemFixedColumnRenderer":{"text":{}}},{"musicResponsiveListItemFixedColumnRenderer":{"text":{"runs":[{"text":"1:01"}]}}}]})")
        << std::optional<double>(61);
    // Reading from the end meets 3:30 first, giving 210 and not the 120 of 2:00.
    QTest::newRow("flex runs from the end") << QByteArray("{" + flexWithDuration + "}") << std::optional<double>(210);
    // The last run looks like a time but has a navigationEndpoint key. Even an empty one marks it
    // as a link, so it is passed over and 1:00 gives 60. This keeps a song or album named like a
    // time from being taken for the length.
    QTest::newRow("linked runs never parsed")
        << QByteArray(R"({"flexColumns":[{"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[{"text":"1:00"},{"text":"9:99","navigationEndpoint":{}}]}}}]})")
        << std::optional<double>(60);
    QTest::newRow("spoken label last") << QByteArray("{" + label + "}") << std::optional<double>(241);
    QTest::newRow("nothing") << QByteArray(R"({"flexColumns":[]})") << std::optional<double>();
}

void TestParsingHelpers::durationFromColumns()
{
    QFETCH(QByteArray, item);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(PH::extractDurationFromFlexColumns(json(item)), expected);
}

void TestParsingHelpers::songCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("expected");
    // Gives each expected value the exact column type, as the helper in parseDuration_data() does.
    auto row = [](const char *name, const QString &text, std::optional<qint64> expected) {
        QTest::newRow(name) << text << expected;
    };
    row("songs", QStringLiteral("12 songs"), 12);
    // Commas inside the number are removed before it is read.
    row("grouped tracks", QStringLiteral("1,234 tracks"), 1234);
    // The full stop after the unit does not prevent the match.
    row("punctuation around", QStringLiteral("Album, 1 song."), 1);
    row("capitalised unit", QStringLiteral("3 Tracks"), 3);
    // A point is not accepted as grouping, so this is neither 1234 nor 234.
    row("decimal point", QStringLiteral("1.234 songs"), std::nullopt);
    row("unit alone", QStringLiteral("songs"), std::nullopt);
    // The number is the one directly before the unit; "5+" belongs to the hours and is ignored.
    row("bullet line", QStringLiteral("245 tracks • 5+ hours"), 245);
    // A unit without a number before it does not end the search, so "7 tracks" is still found.
    row("bad candidate then good", QStringLiteral("many songs and 7 tracks"), 7);
    row("non-ASCII digits", QStringLiteral("١٢ songs"), std::nullopt);
    // A no-break space separates number and unit just like an ordinary space.
    row("other whitespace", QStringLiteral("8\u00a0songs"), 8);
}

void TestParsingHelpers::songCount()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(PH::extractSongCount(text), expected);
}

void TestParsingHelpers::chartSection_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("expected");
    // The titles that match do so in any case and at any position, as "Video CHARTS" shows.
    QTest::newRow("top 100") << QStringLiteral("Top 100 Songs Global") << true;
    QTest::newRow("trending") << QStringLiteral("Trending now") << true;
    QTest::newRow("charts") << QStringLiteral("Video CHARTS") << true;
    QTest::newRow("weekly top") << QStringLiteral("Weekly Top Hits") << true;
    QTest::newRow("daily mix") << QStringLiteral("Daily Mix") << false;
    // Guards the difference between "Top 10" and "Top 100": the shorter text must not match.
    QTest::newRow("top 10") << QStringLiteral("Top 10") << false;
}

void TestParsingHelpers::chartSection()
{
    QFETCH(QString, title);
    QFETCH(bool, expected);
    QCOMPARE(PH::isChartSection(title), expected);
}

void TestParsingHelpers::stableId_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("components");
    QTest::addColumn<QString>("expected");
    QTest::newRow("abc") << QStringLiteral("abc") << QStringList() << QStringLiteral("ba7816bf8f01cfea414140de5dae2223");
    // The row name spells out the text that is hashed, with the title and the components joined by
    // a bar.
    QTest::newRow("a|b|c") << QStringLiteral("a") << QStringList{QStringLiteral("b"), QStringLiteral("c")}
                           << QStringLiteral("a52dd81bfd5e4e66d96b9f598382f6cb");
    QTest::newRow("empty") << QString() << QStringList() << QStringLiteral("e3b0c44298fc1c149afbf4c8996fb924");
    QTest::newRow("empty component") << QStringLiteral("x") << QStringList{QString()}
                                     << QStringLiteral("a10629cfa782abfe970abb6e7517c772");
    // The digest is taken over UTF-8 bytes, so a name with an accented letter gets the same id on
    // every platform. Another encoding would change the id.
    QTest::newRow("UTF-8") << QStringLiteral("artist") << QStringList{QStringLiteral("Björk")}
                           << QStringLiteral("3f9e7d635e274a8073565b3b269c7b53");
}

void TestParsingHelpers::stableId()
{
    QFETCH(QString, title);
    QFETCH(QStringList, components);
    QFETCH(QString, expected);
    QCOMPARE(PH::stableId(title, components), expected);
}

void TestParsingHelpers::metadataText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    auto row = [](const QString &text, bool expected) {
        // The text doubles as the row name. The pointer from qPrintable lives until the end of
        // this statement, which is long enough because newRow copies the name.
        QTest::newRow(qPrintable(text)) << text << expected;
    };
    // Kind words, any case, surrounding spaces ignored.
    row(QStringLiteral("Song"), true);
    row(QStringLiteral("ALBUM"), true);
    row(QStringLiteral(" Single "), true);
    row(QStringLiteral("Альбом"), true);
    row(QStringLiteral("podcast episode"), true);
    row(QStringLiteral("lista de reproducción"), true);
    row(QStringLiteral("EP"), true);
    // Engagement counts.
    row(QStringLiteral("1.2M views"), true);
    // "No" stands in for the number here.
    row(QStringLiteral("No views"), true);
    row(QStringLiteral("12K subscribers"), true);
    // A magnitude letter and a plus sign may follow the digits.
    row(QStringLiteral("10K+ plays"), true);
    row(QStringLiteral("333k\u00a0plays"), true);
    // Three words do not fit the pattern of a number and a unit, so the spelled-out magnitude is
    // refused.
    row(QStringLiteral("1.2 million views"), false);
    // Durations and counts.
    row(QStringLiteral("3:45"), true);
    row(QStringLiteral("4 minutes"), true);
    row(QStringLiteral("1 hour, 5 minutes"), true);
    row(QStringLiteral("Minutemen"), true);
    row(QStringLiteral("Hours and Hours"), false);
    row(QStringLiteral("12 songs"), true);
    // The unit word has no number before it, so this is a name and not a count.
    row(QStringLiteral("Songs of Faith"), false);
    // Years.
    row(QStringLiteral("2019"), true);
    row(QStringLiteral(" 2024 "), true);
    // This row and the next mark the limits: 1899 is too early and 2101 too late, while 2019 and
    // 2024 are accepted.
    row(QStringLiteral("1899"), false);
    row(QStringLiteral("2101"), false);
    // Five digits are not a year, even though the first four would be.
    row(QStringLiteral("20245"), false);
    // Names.
    row(QStringLiteral("Night Owls"), false);
    row(QStringLiteral("Max'C"), false);
    // Digits within a name do not make it metadata.
    row(QStringLiteral("Blink-182"), false);
}

void TestParsingHelpers::metadataText()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(PH::isMetadataText(text), expected);
}

void TestParsingHelpers::engagementCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // isMetadataText() accepts "12 songs" through its counting rule, but this narrower check must
    // not, because songs are content and not engagement.
    QTest::newRow("songs are no engagement") << QStringLiteral("100 songs") << false;
    QTest::newRow("grouped") << QStringLiteral("1,234 views") << true;
    // The number has to be written in digits; "no" is the word accepted in its place.
    QTest::newRow("word number") << QStringLiteral("one view") << false;
    QTest::newRow("no plays") << QStringLiteral("NO PLAYS") << true;
    QTest::newRow("episodes") << QStringLiteral("2 episodes") << true;
    // The unit must follow the number directly.
    QTest::newRow("three words") << QStringLiteral("1 new view") << false;
}

void TestParsingHelpers::engagementCount()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(PH::isEnglishEngagementCount(text), expected);
}

void TestParsingHelpers::playlistSetVideoId()
{
    // The actions are arranged so that the first has the wrong kind, the second the right kind but
    // an empty id, and only the third can be used.
    const char *menu = R"("menu":{"menuRenderer":{"items":[{"menuServiceItemRenderer":{"serviceEndpoint":{"playlistEditEndpoint":{"actions":[
        {"action":"ACTION_ADD_VIDEO","setVideoId":"wrong"},
        {"action":"ACTION_REMOVE_VIDEO","setVideoId":""},
        {"action":"ACTION_REMOVE_VIDEO","setVideoId":"SET2"}]}}}}]}})";
    QCOMPARE(PH::extractPlaylistSetVideoId(json(R"({"playlistItemData":{"playlistSetVideoId":"SET1"}})")),
             QStringLiteral("SET1"));
    // An empty id in the item data counts as missing and the menu is searched. This differs from
    // extractVideoId(), where an empty string is a hit.
    QCOMPARE(PH::extractPlaylistSetVideoId(json(QByteArray(R"({"playlistItemData":{"playlistSetVideoId":""},)") + menu + "}")),
             QStringLiteral("SET2"));
    // The edit endpoint is found inside nested arrays under an unrelated key, so the search covers
    // the whole tree and not just the menu path.
    QCOMPARE(PH::extractPlaylistSetVideoId(json(R"({"a":[[{"playlistEditEndpoint":{"actions":[{"action":"ACTION_REMOVE_VIDEO","setVideoId":"DEEP"}]}}]]})")),
             QStringLiteral("DEEP"));
    QCOMPARE(PH::extractPlaylistSetVideoId(json(R"({"playlistItemData":{"videoId":"v"}})")), std::nullopt);
}

void TestParsingHelpers::trackCreditsVideoId_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<std::optional<QString>>("expected");
    // Builds one complete menu entry. The rows join the entries with commas inside an array
    // themselves.
    auto menuItem = [](const char *browseId, const char *pageType) {
        return QByteArray(R"({"menuNavigationItemRenderer":{"navigationEndpoint":{"browseEndpoint":{"browseId":")")
               + browseId
               + R"(","browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":")"
               + pageType + "\"}}}}}}";
    };
    const char *credits = "MUSIC_PAGE_TYPE_TRACK_CREDITS";
    // The result is what follows the four-character prefix: "MPTCabc123" becomes "abc123".
    QTest::newRow("credits entry") << QByteArray("[" + menuItem("MPTCabc123", credits) + "]")
                                   << std::optional<QString>(QStringLiteral("abc123"));
    // An entry with the right page type and prefix but nothing after it ends the search with no
    // result; the usable second entry is not tried.
    QTest::newRow("bare prefix ends the search")
        << QByteArray("[" + menuItem("MPTC", credits) + "," + menuItem("MPTCnext", credits) + "]")
        << std::optional<QString>();
    // An entry with another prefix is merely skipped, unlike the bare prefix above.
    QTest::newRow("other prefix passed over")
        << QByteArray("[" + menuItem("MPREx", credits) + "," + menuItem("MPTCv2", credits) + "]")
        << std::optional<QString>(QStringLiteral("v2"));
    // The prefix alone is not enough; the page type has to match as well.
    QTest::newRow("other page type passed over")
        << QByteArray("[" + menuItem("MPTCnope", "MUSIC_PAGE_TYPE_ALBUM") + "]") << std::optional<QString>();
}

void TestParsingHelpers::trackCreditsVideoId()
{
    QFETCH(QByteArray, items);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(PH::extractTrackCreditsVideoId(json(R"({"menu":{"menuRenderer":{"items":)" + items + "}}}")), expected);
}

void TestParsingHelpers::artistsFromSubtitle()
{
    // The bullet divides the subtitle into groups, while " & " joins names within one group. The
    // cases below depend on this difference.
    const QByteArray sep = plainRun(" • ");
    // Kind word, two linked artists, an album link and a duration.
    const JsonValue card = json(R"({"subtitle":{"runs":)"
                                + runsJoined({plainRun("Song"), sep, browseRun("Artist A", "UCa"), plainRun(" & "),
                                              browseRun("Artist B", "UCb", "MUSIC_PAGE_TYPE_ARTIST"), sep,
                                              browseRun("Album X", "MPREx", "MUSIC_PAGE_TYPE_ALBUM"), sep,
                                              plainRun("3:45")})
                                + "}}");
    // The first artist has no page type and is recognised by its id, so its kind stays unknown.
    // The extra parentheses keep the preprocessor from splitting the list at its commas into
    // further macro arguments.
    QCOMPARE(PH::extractArtists(card), (QList<Artist>{linked("UCa", "Artist A", ArtistProfileKind::unknown),
                                                      linked("UCb", "Artist B", ArtistProfileKind::artist)}));

    // An unlinked name beside a linked one stays; another group's unlinked name goes.
    const JsonValue mixed = json(R"({"subtitle":{"runs":)"
                                 + runsJoined({plainRun("Other Name"), sep, browseRun(" Artist A ", "UCa"),
                                               plainRun(" & "), plainRun("Guest B")})
                                 + "}}");
    // "Guest B" shares a group with the linked artist and is kept, while "Other Name" stands
    // before the bullet and is dropped. The linked name is also trimmed.
    QCOMPARE(PH::extractArtists(mixed),
             (QList<Artist>{linked("UCa", "Artist A", ArtistProfileKind::unknown),
                            unlinked(QStringLiteral("870c4a6cb0b41955607cdb1269c06bda"), "Guest B")}));

    // Without any link: the first group that names someone.
    const JsonValue plain = json(R"({"subtitle":{"runs":)"
                                 + runsJoined({plainRun("Video"), sep, plainRun("Solo Name"), sep, plainRun("Second")})
                                 + "}}");
    // "Video" is a kind word, so its group names nobody. "Solo Name" is taken from the next group,
    // and "Second" is not added.
    QCOMPARE(PH::extractArtists(plain),
             (QList<Artist>{unlinked(QStringLiteral("657563f78173b27e92d45d50ca6adc75"), "Solo Name")}));

    // A profile link is an artist by its page type even without the channel prefix.
    const JsonValue profile = json(R"({"subtitle":{"runs":)"
                                   + runsJoined({browseRun("Someone", "XYZ", "MUSIC_PAGE_TYPE_USER_CHANNEL")}) + "}}");
    QCOMPARE(PH::extractArtists(profile), (QList<Artist>{linked("XYZ", "Someone", ArtistProfileKind::profile)}));

    QCOMPARE(PH::extractArtists(json(R"({"subtitle":{"runs":[]}})")), QList<Artist>());
    // A kind word and a year are both metadata, so no artist is made up from them.
    QCOMPARE(PH::extractArtists(json(R"({"subtitle":{"runs":)" + runsJoined({plainRun("Album"), sep, plainRun("2019")})
                                     + "}}")),
             QList<Artist>());
}

void TestParsingHelpers::artistsFromFlexColumns()
{
    const QByteArray title = R"([{"text":"Track"}])";
    // Mixes links with and without a page type, a profile link whose id has no artist prefix, and
    // a name without a link.
    const JsonValue linkedItem =
        json(listItem({title, runsJoined({browseRun("One", "UC1", "MUSIC_PAGE_TYPE_ARTIST"), plainRun(", "),
                                          browseRun("Two", "MPLAUC2"), plainRun(" & "),
                                          browseRun("Page Only", "XYZ", "MUSIC_PAGE_TYPE_USER_CHANNEL"),
                                          plainRun("Unlinked")})}));
    // "Page Only" is left out although extractArtists() accepts such a profile link: here the id
    // decides, and the page type only sets the kind. "Unlinked" is dropped because linked artists
    // were found.
    QCOMPARE(PH::extractArtistsFromFlexColumns(linkedItem),
             (QList<Artist>{linked("UC1", "One", ArtistProfileKind::artist),
                            linked("MPLAUC2", "Two", ArtistProfileKind::unknown)}));

    // No artist link: only the first unlinked name that is not metadata.
    const JsonValue upload = json(listItem({title, runsJoined({plainRun("Song"), plainRun(" • "),
                                                               browseRun("Album", "MPREa"),
                                                               plainRun("Fallback Name"), plainRun("Later Name")})}));
    // "Song" and the bullet are not names and the album run is a link, so the first candidate is
    // "Fallback Name". The search stops there.
    QCOMPARE(PH::extractArtistsFromFlexColumns(upload),
             (QList<Artist>{unlinked(QStringLiteral("b5ce83e7f88184f52a63452bf4db955e"), "Fallback Name")}));

    // The title column is not searched, so an item with nothing else has no artists.
    QCOMPARE(PH::extractArtistsFromFlexColumns(json(listItem({title}))), QList<Artist>());
    QCOMPARE(PH::extractArtistsFromFlexColumns(json(listItem({title, runsJoined({plainRun("4:20")})}))), QList<Artist>());
}

void TestParsingHelpers::firstNavigableArtist()
{
    // This reader takes the run list itself, not an item around it.
    const JsonValue runs = json(runsJoined({plainRun("•"), browseRun("Album", "MPREa", "MUSIC_PAGE_TYPE_ALBUM"),
                                            browseRun("Artist", "UCx"), browseRun("Later", "UCy")}));
    QCOMPARE(PH::extractFirstNavigableArtist(runs), linked("UCx", "Artist", ArtistProfileKind::unknown));
    // An unlinked name is not used as a fallback, unlike in the two list readers above.
    QCOMPARE(PH::extractFirstNavigableArtist(json(runsJoined({plainRun("Name"), browseRun("Album", "MPREa")}))),
             std::nullopt);
}

void TestParsingHelpers::facepileArtist_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<std::optional<Artist>>("expected");
    // content is placed inside a string, while command must be a complete JSON object because it
    // becomes the value of innertubeCommand.
    auto facepile = [](const char *content, const char *command) {
        return QByteArray(R"({"facepile":{"avatarStackViewModel":{"text":{"content":")") + content
               + R"("},"rendererContext":{"commandContext":{"onTap":{"innertubeCommand":)" + command + "}}}}}}";
    };
    const char *artistCommand = R"({"browseEndpoint":{"browseId":"UCowner","browseEndpointContextSupportedConfigs":{"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_USER_CHANNEL"}}}})";
    // The spaces around the name are trimmed, and the kind comes from the page type of the link.
    QTest::newRow("linked owner") << facepile(" Owner ", artistCommand)
                                  << std::optional<Artist>(linked("UCowner", "Owner", ArtistProfileKind::profile));
    // A good link does not help when nothing is left of the name after trimming.
    QTest::newRow("blank name") << facepile("   ", artistCommand) << std::optional<Artist>();
    QTest::newRow("no browse endpoint") << facepile("Owner", R"({"urlEndpoint":{"url":"https://x"}})")
                                        << std::optional<Artist>();
    // A browse endpoint is present, but neither its id nor a page type marks an artist.
    QTest::newRow("not an artist link")
        << facepile("Owner", R"({"browseEndpoint":{"browseId":"VLPL1"}})") << std::optional<Artist>();
}

void TestParsingHelpers::facepileArtist()
{
    QFETCH(QByteArray, header);
    QFETCH(std::optional<Artist>, expected);
    QCOMPARE(PH::extractFacepileArtist(json(header)), expected);
}

void TestParsingHelpers::albumFromFlexColumns()
{
    const QByteArray title = R"([{"text":"Track"}])";
    const QByteArray artist = runsJoined({browseRun("Artist", "UC1")});
    const auto album = PH::extractAlbumFromFlexColumns(
        json(listItem({title, artist, runsJoined({plainRun(" • "), browseRun(" Album Title ", "MPREb_1")})})));
    // QVERIFY leaves the slot on failure, so the dereferences below cannot reach an empty
    // optional.
    QVERIFY(album);
    QCOMPARE(album->id, QStringLiteral("MPREb_1"));
    // The album title keeps its outer spaces, whereas the artist readers trim their names.
    QCOMPARE(album->title, QStringLiteral(" Album Title "));
    QCOMPARE(album->artists, std::nullopt);
    QCOMPARE(album->libraryTargetId, std::nullopt);

    // The album link may already stand in the second column, and an id with the OLAK prefix is
    // accepted as well as one with MPRE.
    const auto libraryAlbum =
        PH::extractAlbumFromFlexColumns(json(listItem({title, runsJoined({browseRun("Saved", "OLAK5uy_x")})})));
    QVERIFY(libraryAlbum);
    QCOMPARE(libraryAlbum->id, QStringLiteral("OLAK5uy_x"));

    // Only columns two to four are read.
    QCOMPARE(PH::extractAlbumFromFlexColumns(json(listItem({title, artist, "[]", "[]",
                                                            runsJoined({browseRun("Far", "MPREfar")})}))),
             std::nullopt);
    // An album link in the first column is ignored, because that column is the title.
    QCOMPARE(PH::extractAlbumFromFlexColumns(json(listItem({runsJoined({browseRun("First", "MPREfirst")})}))),
             std::nullopt);
    QCOMPARE(PH::extractAlbumFromFlexColumns(json(R"({"flexColumns":[]})")), std::nullopt);
}

void TestParsingHelpers::albumLibraryTargetId()
{
    // The outer playlistId lacks the OLAK prefix, so the search carries on into the child instead
    // of stopping at the first playlistId.
    QCOMPARE(PH::extractAlbumLibraryTargetId(json(R"({"playlistId":"PL1","child":{"playlistId":"OLAK5uy_1"}})")),
             QStringLiteral("OLAK5uy_1"));
    QCOMPARE(PH::extractAlbumLibraryTargetId(json(R"({"a":[[[{"x":1},{"playlistId":"OLAKdeep"}]]]})")),
             QStringLiteral("OLAKdeep"));
    // When playlistId holds an object and not a string, the search goes into that object.
    QCOMPARE(PH::extractAlbumLibraryTargetId(json(R"({"playlistId":{"playlistId":"OLAKinner"}})")),
             QStringLiteral("OLAKinner"));
    // The prefix counts only for the value of a playlistId key. The bare string has no key, and
    // "RDx" has another prefix.
    QCOMPARE(PH::extractAlbumLibraryTargetId(json(R"(["OLAKstring",{"playlistId":"RDx"}])")), std::nullopt);
    QCOMPARE(PH::extractAlbumLibraryTargetId(json(R"("OLAK")")), std::nullopt);
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc file must be included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestParsingHelpers)
#include "tst_parsinghelpers.moc"
