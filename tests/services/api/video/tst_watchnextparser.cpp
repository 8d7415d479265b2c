/*
 * Feeds hand-written watch-next JSON to WatchNextParser and compares what it extracts: title,
 * description, channel, subscription state, related videos, comments token and chapters. Small
 * helpers build the JSON as text, so a row can pass a number, a quoted string or null where the
 * parser expects one particular form. Functions ending in _data fill a table, and the function of
 * the same name then runs once per row. The chapter table calls chapters() directly and compares
 * through Span, a reduced copy of a chapter; most other tests go through parse().
 */
#include "services/api/video/WatchNextParser.h"

#include "VideoTestSupport.h"

#include <QtTest>

class TestWatchNextParser : public QObject
{
    Q_OBJECT
private slots:
    void primaryAndSecondaryInfo();
    void subscriptionState_data();
    void subscriptionState();
    void ownerWithoutIdIsNoChannel();
    void engagementPanelDescriptionWins();
    void descriptionOnlyFromTheAnswersPanels();
    void relatedVideos();
    void withoutContentsTheSearchesStillRun();
    void commentsToken_data();
    void commentsToken();
    void chapters_data();
    void chapters();
    void markerFields();
};

using namespace tamro;

namespace {

// `items` must be a complete JSON array. `extra` lands after the closed "contents" object but
// inside the root object, so it has to begin with a comma and hold further root members, such as
// an "engagementPanels" list.
QByteArray watch(const QByteArray &items, const QByteArray &extra = {})
{
    return R"({"contents": {"twoColumnWatchNextResults": {"results": {"results": {"contents": )" + items + "}}}}" + extra + "}";
}

// The title is put between quotes, but `start` goes in raw. That lets a row pass 65000 as a
// number, "90000" with its own quotes as text, or 1500.9 as a fraction.
QByteArray chapterRenderer(const QByteArray &title, const QByteArray &start)
{
    return test::fill(R"({"chapterRenderer": {"title": {"simpleText": "%1"}, "timeRangeStartMillis": %2}})", {title, start});
}

// A macro marker; `members` adds the endpoint, the repeat command or the time description.
QByteArray marker(const QByteArray &title, const QByteArray &members)
{
    // The comma in front of %2 means `members` cannot be empty. It takes bare members without
    // enclosing braces, joined by commas when there are several.
    return test::fill(R"({"macroMarkersListItemRenderer": {"title": {"simpleText": "%1"}, %2}})", {title, members});
}

// Both times are raw JSON in milliseconds, and passing null for the end gives a marker with a
// start but no end. The five closing braces match the five objects opened, so the result is one
// finished member that others can follow after a comma.
QByteArray repeat(const QByteArray &startMs, const QByteArray &endMs)
{
    return R"("repeatButton": {"toggleButtonViewModel": {"onTap": {"innertubeCommand": {"repeatChapterCommand": {"startTimeMs": )"
           + startMs + R"(, "endTimeMs": )" + endMs + "}}}}}";
}

// Ends in a comma, so another member must come after it in the same object.
QByteArray current(const QByteArray &videoId)
{
    return test::fill(R"("currentVideoEndpoint": {"watchEndpoint": {"videoId": "%1"}}, )", {videoId});
}

// The part of a chapter that the table rows check, with times in seconds. Time text and thumbnail
// are left out here and covered by markerFields(). The defaulted equality compares doubles
// exactly, which works because the expected values, such as 1.5 or 65, have exact binary forms.
struct Span
{
    QString title;
    double start;
    std::optional<double> end;
    std::optional<QString> videoId;
    bool operator==(const Span &) const = default;
};

QList<Span> spans(const QList<YouTubeChapter> &chapters)
{
    QList<Span> result;
    for (const YouTubeChapter &chapter : chapters)
        result.append({chapter.title, chapter.startTime, chapter.endTime, chapter.videoId});
    return result;
}

} // namespace

// Test table columns are stored by meta type, so this makes the list usable with addColumn() and
// QFETCH. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<Span>)

namespace QTest {
// Gives a failed comparison readable text. The span One from 0 to 65 of video vid prints as
// One@0-65[vid], and a missing end or video prints as none.
template<>
char *toString(const Span &span)
{
    const QString text = QStringLiteral("%1@%2-%3[%4]").arg(span.title).arg(span.start).arg(
        span.end ? QString::number(*span.end) : QStringLiteral("none"), span.videoId.value_or(QStringLiteral("none")));
    // Qt Test releases the returned text with delete[], so it must come from qstrdup() and not
    // point into the temporary byte array.
    return qstrdup(text.toUtf8().constData());
}
} // namespace QTest

void TestWatchNextParser::primaryAndSecondaryInfo()
{
    // Two primary and two secondary renderers, to show that they combine differently. The last
    // primary renderer counts as a whole, while the second secondary one, holding nothing but a
    // blank description, must not wipe out what the first one gave.
    TAMRO_TREE(tree, watch(R"([
        {"videoPrimaryInfoRenderer": {"title": {"runs": [{"text": "Old"}]}, "relativeDateText": {"simpleText": "1 year ago"}}},
        {"videoPrimaryInfoRenderer": {"title": {"runs": [{"text": "Title"}]},
           "viewCount": {"videoViewCountRenderer": {"viewCount": {"simpleText": "1,234 views"}}}},
         "videoSecondaryInfoRenderer": {"attributedDescription": {"content": "First description"},
           "owner": {"videoOwnerRenderer": {"title": {"runs": [{"text": "Owner"}]},
             "navigationEndpoint": {"browseEndpoint": {"browseId": "UCo", "canonicalBaseUrl": "/c/OwnerName/"}},
             "subscriberCountText": {"simpleText": "5K subscribers"},
             "thumbnail": {"thumbnails": [{"url": "https://i.example/o.jpg"}]}}},
           "subscribeButton": {"subscribeButtonRenderer": {"subscribed": false}}}},
        {"videoSecondaryInfoRenderer": {"attributedDescription": {"content": " \n\t "}}}])"));
    const WatchNextData data = WatchNextParser::parse(tree.root());
    QCOMPARE(data.videoTitle, std::optional<QString>("Title"));
    // A later primary renderer replaces the date with its absence.
    QVERIFY(!data.publishedText);
    QCOMPARE(data.viewCountText, std::optional<QString>("1,234 views"));
    // The later description is only a space, a newline and a tab, which counts as no text, so the
    // earlier one stays.
    QCOMPARE(data.descriptionText, std::optional<QString>("First description"));
    // The third value comes from canonicalBaseUrl: "/c/OwnerName/" loses its prefix and its
    // closing slash and becomes "OwnerName".
    QCOMPARE(data.channel, std::optional<YouTubeChannel>(YouTubeChannel{
                               "UCo", "Owner", "OwnerName", "5K subscribers", std::nullopt, QUrl("https://i.example/o.jpg")}));
    // False is a known answer and differs from an empty optional, which means that the response
    // did not say.
    QCOMPARE(data.isSubscribed, std::optional<bool>(false));
}

// Only a real JSON boolean gives a state. A missing flag, the text "true" or another kind of
// button all leave it unknown, rather than being read as not subscribed.
void TestWatchNextParser::subscriptionState_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<std::optional<bool>>("isSubscribed");
    QTest::newRow("true") << QByteArray(R"({"subscribeButtonRenderer": {"subscribed": true}})") << std::optional<bool>(true);
    QTest::newRow("missing flag") << QByteArray(R"({"subscribeButtonRenderer": {}})") << std::optional<bool>();
    QTest::newRow("text flag") << QByteArray(R"({"subscribeButtonRenderer": {"subscribed": "true"}})") << std::optional<bool>();
    QTest::newRow("no renderer") << QByteArray(R"({"buttonRenderer": {}})") << std::optional<bool>();
}

void TestWatchNextParser::subscriptionState()
{
    QFETCH(QByteArray, button);
    QFETCH(std::optional<bool>, isSubscribed);
    TAMRO_TREE(tree, watch(R"([{"videoSecondaryInfoRenderer": {"subscribeButton": )" + button + "}}]"));
    QCOMPARE(WatchNextParser::parse(tree.root()).isSubscribed, isSubscribed);
}

// The owner has a title but no browse id. A channel without an id is left out completely instead
// of being returned half filled.
void TestWatchNextParser::ownerWithoutIdIsNoChannel()
{
    TAMRO_TREE(tree, watch(R"([{"videoSecondaryInfoRenderer": {"owner": {"videoOwnerRenderer": {"title": "Owner"}}}}])"));
    QVERIFY(!WatchNextParser::parse(tree.root()).channel);
}

void TestWatchNextParser::engagementPanelDescriptionWins()
{
    // Three candidates compete with the short description. In the first panel the attributed text
    // is blank, so the legacy runs beside it are used, joined without a separator: "Legacy\n" and
    // "text" give "Legacy\ntext". That panel has then supplied a text, so "Later" is not reached.
    TAMRO_TREE(tree, watch(R"([{"videoSecondaryInfoRenderer": {"attributedDescription": {"content": "Short one"}}}])",
                           R"(, "engagementPanels": [{"a": {"attributedDescriptionBodyText": {"content": "  "},
                                "descriptionBodyText": {"runs": [{"text": "Legacy\n"}, {"text": "text"}]}}},
                              {"attributedDescriptionBodyText": {"content": "Later"}}])"));
    QCOMPARE(WatchNextParser::parse(tree.root()).descriptionText, std::optional<QString>("Legacy\ntext"));
}

void TestWatchNextParser::descriptionOnlyFromTheAnswersPanels()
{
    // Three decoys carry the right key in the wrong place: outside the panels, under an
    // "engagementPanels" that is an object and not a list, and in a panel list that is not at the
    // root. None may be taken as the description.
    TAMRO_TREE(tree, R"({"contents": {"attributedDescriptionBodyText": {"content": "Not a panel"}},
        "engagementPanels": {"attributedDescriptionBodyText": {"content": "Panels not a list"}},
        "x": {"engagementPanels": [{"attributedDescriptionBodyText": {"content": "Nested panels"}}]}})");
    QVERIFY(!WatchNextParser::parse(tree.root()).descriptionText);
}

void TestWatchNextParser::relatedVideos()
{
    TAMRO_TREE(tree, R"({"contents": {"twoColumnWatchNextResults": {"secondaryResults": {"secondaryResults": {"results": [
        {"compactVideoRenderer": {"videoId": "R1", "title": "One"}},
        {"lockupViewModel": {"contentType": "LOCKUP_CONTENT_TYPE_VIDEO", "contentId": "R2",
           "metadata": {"lockupMetadataViewModel": {"title": {"content": "Two"}}}}},
        {"compactVideoRenderer": {"videoId": "R1", "title": "One again"}}]}}}},
        "engagementPanels": [{"compactVideoRenderer": {"videoId": "X", "title": "Not related"}}]})");
    const WatchNextData data = WatchNextParser::parse(tree.root());
    // Both renderer kinds are read, and the repeated R1 is dropped in favour of its first
    // appearance, so its title stays "One". The video inside the engagement panel is not counted,
    // since related videos come from the secondary results.
    QCOMPARE(data.related.size(), 2);
    QCOMPARE(data.related[0].videoId, "R1");
    QCOMPARE(data.related[0].title, "One");
    QCOMPARE(data.related[1].videoId, "R2");
}

void TestWatchNextParser::withoutContentsTheSearchesStillRun()
{
    // There is no "contents" at the root, yet description, chapters and comments token can all be
    // found in the panels. Title and related videos depend on "contents" and stay empty.
    TAMRO_TREE(tree, R"({"engagementPanels": [{"attributedDescriptionBodyText": {"content": "Desc"}},
        {"macroMarkersListItemRenderer": {"title": "Intro", "timeDescription": {"simpleText": "0:00"}}},
        {"itemSectionRenderer": {"sectionIdentifier": "comment-item-section",
           "contents": [{"continuationItemRenderer": {"continuationEndpoint": {"continuationCommand": {"token": "ctok"}}}}]}}]})");
    const WatchNextData data = WatchNextParser::parse(tree.root());
    QCOMPARE(data.descriptionText, std::optional<QString>("Desc"));
    QCOMPARE(data.chapters.size(), 1);
    QCOMPARE(data.commentsContinuation, std::optional<QString>("ctok"));
    QVERIFY(!data.videoTitle && data.related.isEmpty());
}

void TestWatchNextParser::commentsToken_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<std::optional<QString>>("token");
    using S = std::optional<QString>;
    // A null token gives a section with empty contents. The test is isNull() and not isEmpty(), so
    // an empty but non-null token would still produce a continuation command.
    const auto section = [](const QByteArray &identifier, const QByteArray &token) {
        const QByteArray contents = token.isNull() ? QByteArray("[]")
                                                   : test::fill(R"([{"x": {"continuationCommand": {"token": "%1"}}}])", {token});
        return test::fill(R"({"itemSectionRenderer": {"sectionIdentifier": "%1", "contents": %2}})", {identifier, contents});
    };
    // The matching section in "contents" has no token, and it still ends the search: the answer is
    // nothing, not "late" from the panels.
    QTest::newRow("first section ends the search, token or not")
        << QByteArray(R"({"contents": [)" + section("comment-item-section", QByteArray()) + R"(], "engagementPanels": [)"
                      + section("comment-item-section", "late") + "]}")
        << S();
    QTest::newRow("other sections are passed")
        << QByteArray("[" + section("related", "r") + "," + section("comment-item-section", "c") + "]") << S("c");
    QTest::newRow("identifier matched exactly")
        << QByteArray("[" + section("Comment-item-section", "x") + "]") << S();
    // Inside the chosen section the search does go on. The number 5 is skipped and the text "t"
    // further along is taken.
    QTest::newRow("token must be text")
        << QByteArray(R"([{"itemSectionRenderer": {"sectionIdentifier": "comment-item-section",
             "a": {"continuationCommand": {"token": 5}}, "b": {"continuationCommand": {"token": "t"}}}}])")
        << S("t");
}

void TestWatchNextParser::commentsToken()
{
    QFETCH(QByteArray, response);
    QFETCH(std::optional<QString>, token);
    TAMRO_TREE(tree, response);
    QCOMPARE(WatchNextParser::parse(tree.root()).commentsContinuation, token);
}

void TestWatchNextParser::chapters_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QList<Span>>("expected");
    using V = std::optional<QString>;
    using E = std::optional<double>;
    // When chapter renderers exist they decide the list, and markers merely add end times. "Two"
    // starts at 65000 ms, so it becomes 65 and takes the end 130 from its marker. "Extra" has no
    // renderer and is left out, the second "One" is dropped, and the result is ordered by start.
    QTest::newRow("renderers take the markers' end times")
        << QByteArray(R"({)" + current("vid") + R"("a": [)" + chapterRenderer("Two", "65000") + "," + chapterRenderer("One", "0") + ","
                      + chapterRenderer("Three", "130000") + "," + chapterRenderer("One", "0") + "], \"b\": ["
                      + marker("One", repeat("0", "65000")) + "," + marker("Two", repeat("65000", "130000")) + ","
                      + marker("Three", repeat("130000", "200000")) + "," + marker("Extra", repeat("300000", "310000")) + "]}")
        << QList<Span>{{"One", 0, E(65), V("vid")}, {"Two", 65, E(130), V("vid")}, {"Three", 130, E(200), V("vid")}};
    // A marker naming another video is dropped, while one naming none takes the current id.
    // "1:02:03" is 3600 + 120 + 3 = 3723 seconds.
    QTest::newRow("markers of another video are dropped")
        << QByteArray(R"({)" + current("vid") + R"("m": [)"
                      + marker("Other", R"("onTap": {"watchEndpoint": {"videoId": "zzz", "startTimeSeconds": 5}})") + ","
                      + marker("Own", R"("onTap": {"watchEndpoint": {"videoId": "vid", "startTimeSeconds": 7}})") + ","
                      + marker("Bare", R"("timeDescription": {"simpleText": "1:02:03"})") + "]}")
        << QList<Span>{{"Own", 7, E(), V("vid")}, {"Bare", 3723, E(), V("vid")}};
    // With no current video there is nothing to filter by, so A keeps its own id and B has none.
    // "12:05" is 12 * 60 + 5 = 725, here given as a plain string instead of a simpleText object.
    QTest::newRow("without a current video markers keep their own")
        << QByteArray(R"({"m": [)" + marker("A", R"("onTap": {"watchEndpoint": {"videoId": "own", "startTimeSeconds": 1}})") + ","
                      + marker("B", R"("timeDescription": "12:05")") + "]}")
        << QList<Span>{{"A", 1, E(), V("own")}, {"B", 725, E(), V()}};
    QTest::newRow("empty current video id counts as absent")
        << QByteArray(R"({)" + current("") + R"("m": [)" + marker("A", R"("timeDescription": "0:05")") + "]}")
        << QList<Span>{{"A", 5, E(), V()}};
    // A time needs two or three parts without inner spaces, and the total must not overflow: the
    // largest 64-bit number taken as minutes is dropped. Empty parts are skipped before counting,
    // so "1::05" reads as 1:05, which is 65, and not as 1:00:05.
    QTest::newRow("time texts that are dropped")
        << QByteArray(R"({"m": [)" + marker("Single", R"("timeDescription": "5")") + "," + marker("Four", R"("timeDescription": "1:2:3:4")")
                      + "," + marker("Spaced", R"("timeDescription": "1: 05")") + "," + marker("Overflow", R"("timeDescription": "9223372036854775807:00")")
                      + "," + marker("Kept", R"("timeDescription": "1::05")") + "]}")
        << QList<Span>{{"Kept", 65, E(), V()}};
    // The repeat command comes first, then the tap endpoint's seconds, then the time text. "Cmd"
    // therefore starts at 1.5 and not at 9 or 20. Seconds may be written as text, and a value too
    // large to use falls through to the next source, giving 30 from "0:30".
    QTest::newRow("start sources in order")
        << QByteArray(R"({"m": [)"
                      + marker("Cmd", repeat("1500", "null") + R"(, "onTap": {"watchEndpoint": {"startTimeSeconds": 9}}, "timeDescription": "0:20")")
                      + "," + marker("Seconds", R"("onTap": {"watchEndpoint": {"startTimeSeconds": "9"}}, "timeDescription": "0:20")") + ","
                      + marker("Overflowing seconds", R"("onTap": {"watchEndpoint": {"startTimeSeconds": 9223372036854775807}}, "timeDescription": "0:30")")
                      + "]}")
        << QList<Span>{{"Cmd", 1.5, E(), V()}, {"Seconds", 9, E(), V()}, {"Overflowing seconds", 30, E(), V()}};
    // Digits in quotes are accepted, but "90 000" drops the whole chapter. A fraction is cut to
    // whole milliseconds first, so 1500.9 becomes 1500 and then 1.5 seconds.
    QTest::newRow("start millis as text")
        << QByteArray("[" + chapterRenderer("Digits", R"("90000")") + "," + chapterRenderer("Spaced", R"("90 000")") + ","
                      + chapterRenderer("Fraction", "1500.9") + "]")
        << QList<Span>{{"Fraction", 1.5, E(), V()}, {"Digits", 90, E(), V()}};
    // The two B markers share title and start, so they become one chapter that takes the end the
    // first one lacked. A and B both start at 1 second, and the title settles their order.
    QTest::newRow("duplicates merge end times, ties sort by title")
        << QByteArray("[" + marker("B", repeat("1000", "null")) + "," + marker("A", repeat("1000", "2000")) + ","
                      + marker("B", repeat("1000", "3000")) + "]")
        << QList<Span>{{"A", 1, E(2), V()}, {"B", 1, E(3), V()}};
}

void TestWatchNextParser::chapters()
{
    QFETCH(QByteArray, response);
    QFETCH(QList<Span>, expected);
    TAMRO_TREE(tree, response);
    QCOMPARE(spans(WatchNextParser::chapters(tree.root())), expected);
}

void TestWatchNextParser::markerFields()
{
    TAMRO_TREE(tree, R"({"m": {"macroMarkersListItemRenderer": {"title": {"simpleText": "Intro"}, "timeDescription": {"simpleText": "0:30"},
        "onTap": {"watchEndpoint": {"videoId": "v", "startTimeSeconds": 30}},
        "thumbnail": {"thumbnails": [{"url": "https://i.example/c.jpg"}]}}}})");
    const QList<YouTubeChapter> chapters = WatchNextParser::chapters(tree.root());
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Comparing whole chapters also covers the time text and thumbnail that Span leaves
    // out.
    QCOMPARE(chapters, (QList<YouTubeChapter>{{"v", "Intro", 30, std::nullopt, "0:30", QUrl("https://i.example/c.jpg")}}));
    // The id joins video, start in milliseconds and title, so 30 seconds appears as 30000.
    QCOMPARE(chapters[0].id(), "v-30000-Intro");
}


QTEST_GUILESS_MAIN(TestWatchNextParser)
#include "tst_watchnextparser.moc"
