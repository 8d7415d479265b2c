/*
 * Feeds small JSON fragments to the item parser and compares what comes back: videos, channels,
 * playlists, thumbnail addresses and plain text. Most tests come in pairs, where a _data function
 * fills a table and Qt Test runs the slot of the same name once for each row. A slot fetches its
 * columns by name, splices them into fixed JSON, parses that with TAMRO_TREE and hands the root to
 * one parser function. An item the parser refuses shows up as an empty optional. The lockup tests
 * share one builder and replace just the part they are about.
 */
#include "services/api/video/YouTubeItemParser.h"

#include "VideoTestSupport.h"

#include <QtTest>

// Qt Test finds a table by the name of its slot plus _data, so the two must be renamed together.
// Column names are matched at run time as well: the string in addColumn and the variable in QFETCH
// have to agree in both name and type.
class TestYouTubeItemParser : public QObject
{
    Q_OBJECT
private slots:
    void dispatch_data();
    void dispatch();
    void classicRenderer();
    void ownerRuns_data();
    void ownerRuns();
    void rejectedRenderers_data();
    void rejectedRenderers();
    void rendererLiveRules_data();
    void rendererLiveRules();
    void lockupBadge_data();
    void lockupBadge();
    void lockupMetadataRows_data();
    void lockupMetadataRows();
    void lockupFields();
    void rejectedLockups_data();
    void rejectedLockups();
    void lockupShortDetection_data();
    void lockupShortDetection();
    void shorts_data();
    void shorts();
    void shortWithoutTitle();
    void bestSource_data();
    void bestSource();
    void thumbnailOfLockup_data();
    void thumbnailOfLockup();
    void watchedPercent_data();
    void watchedPercent();
    void channelHandleSwap_data();
    void channelHandleSwap();
    void rejectedChannels();
    void playlistLockups_data();
    void playlistLockups();
    void displayText_data();
    void displayText();
    void isShortContainer_data();
    void isShortContainer();
};

using namespace tamro;
using namespace tamro::YouTubeItemParser;

namespace {

// A video lockup; the parts are spliced in as raw JSON members.
QByteArray lockup(const QByteArray &extra = {}, const QByteArray &rows = R"([
      {"metadataParts": [{"text": {"content": "Chan"}}]},
      {"metadataParts": [{"text": {"content": "1.2K views"}}, {"text": {"content": "3 days ago"}}]}])",
                  const QByteArray &overlays = "[]", const QByteArray &command = R"({"watchEndpoint": {"videoId": "L1"}})")
{
    // The command names L1 while contentId is C1, so a test can tell which id the parser took.
    // command, overlays and rows each stand for a whole JSON value; extra goes in before the last
    // brace and so needs a leading comma. Several tests replace pieces of this text literally,
    // such as the content type, the title member or the width and height, and a change of spacing
    // here would make those replacements do nothing.
    return R"({"contentType": "LOCKUP_CONTENT_TYPE_VIDEO", "contentId": "C1",
      "rendererContext": {"commandContext": {"onTap": {"innertubeCommand": )" + command + R"(}}},
      "contentImage": {"thumbnailViewModel": {"image": {"sources": [{"url": "https://i.example/l.jpg", "width": 320, "height": 180}]},
                                              "overlays": )" + overlays + R"(}},
      "metadata": {"lockupMetadataViewModel": {"title": {"content": "Lockup title"},
         "metadata": {"contentMetadataViewModel": {"metadataRows": )" + rows + R"(}},
         "image": {"decoratedAvatarViewModel": {"rendererContext": {"commandContext": {"onTap": {"innertubeCommand":
             {"browseEndpoint": {"browseId": "UCowner"}}}}}}}}})"
           + extra + "}";
}

// Gives a complete overlays array with one overlay and one badge, ready to be the third argument
// of lockup().
QByteArray badgeOverlay(const QByteArray &text)
{
    return test::fill(R"([{"thumbnailBottomOverlayViewModel": {"badges": [{"thumbnailBadgeViewModel": {"text": "%1"}}]}}])", {text});
}

} // namespace

// An empty videoId column stands for "no video".
void TestYouTubeItemParser::dispatch_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("videoId");
    QTest::newRow("renderer") << QByteArray(R"({"videoRenderer": {"videoId": "R1", "title": {"simpleText": "T"}}})")
                              << "R1";
    // The renderer has no videoId and fails, while the lockup beside it would give L1. The
    // expected empty id shows that the first renderer object found settles the item and the lockup
    // is not tried afterwards.
    QTest::newRow("renderer before lockup, even when it fails")
        << QByteArray(R"({"videoRenderer": {"title": {"simpleText": "T"}}, "lockupViewModel": )" + lockup() + "}")
        << "";
    // Here videoRenderer holds a string, not an object, so it does not settle anything and the
    // search goes on to playlistVideoRenderer.
    QTest::newRow("key of another type is passed over")
        << QByteArray(R"({"videoRenderer": "x", "playlistVideoRenderer": {"videoId": "P1", "title": "T"}})") << "P1";
    QTest::newRow("rich item wrapping a renderer")
        << QByteArray(R"({"richItemRenderer": {"content": {"gridVideoRenderer": {"videoId": "G1", "title": "T"}}}})")
        << "G1";
    // The wrapper is opened and the lockup reached, but its content type is not video, so PL1 must
    // not come out as a video id.
    QTest::newRow("rich item wrapping a playlist lockup")
        << QByteArray(R"({"richItemRenderer": {"content": {"lockupViewModel": {"contentType": "LOCKUP_CONTENT_TYPE_PLAYLIST",
             "contentId": "PL1", "metadata": {"lockupMetadataViewModel": {"title": {"content": "P"}}}}}}})")
        << "";
    QTest::newRow("lockup") << QByteArray(R"({"lockupViewModel": )" + lockup() + "}") << "L1";
    // With null as command there is no watch endpoint to read L1 from, and contentId C1 takes its
    // place.
    QTest::newRow("lockup without command uses content id")
        << QByteArray(R"({"lockupViewModel": )" + lockup({}, "[]", "[]", "null") + "}") << "C1";
    // The item has an id and a title, yet gives nothing here; such items have to go through
    // shortFromShortsLockup().
    QTest::newRow("shorts lockup is left to the callers")
        << QByteArray(R"({"shortsLockupViewModel": {"entityId": "x-S1", "overlayMetadata": {"primaryText": "T"}}})")
        << "";
}

void TestYouTubeItemParser::dispatch()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, videoId);
    TAMRO_TREE(tree, item);
    const auto video = videoFromAnyItem(tree.root());
    // A missing video becomes a null QString, which Qt treats as equal to the empty string in the
    // table.
    QCOMPARE(video ? video->videoId : QString(), videoId);
}

void TestYouTubeItemParser::classicRenderer()
{
    // Each choice the parser makes has a rival in this text: ownerText against shortBylineText,
    // and the short view count against the full one. The middle title run has no text and is
    // skipped, so "Part " and "two" join to "Part two". The thumbnail address has no scheme and
    // gets https.
    TAMRO_TREE(tree, R"({"videoId": "V1", "title": {"runs": [{"text": "Part "}, {"bold": true}, {"text": "two"}]},
        "ownerText": {"runs": [{"text": "Owner", "navigationEndpoint": {"browseEndpoint": {"browseId": "UCo"}}}]},
        "shortBylineText": {"runs": [{"text": "Byline"}]},
        "lengthText": {"simpleText": "4:05"}, "shortViewCountText": {"simpleText": "5K views"},
        "viewCountText": {"simpleText": "5,123 views"}, "publishedTimeText": {"simpleText": "2 weeks ago"},
        "thumbnail": {"thumbnails": [{"url": "//i.example/a.jpg", "width": 120}]},
        "navigationEndpoint": {"watchEndpoint": {"videoId": "V1"}}})");
    const auto video = videoFromVideoRenderer(tree.root());
    QVERIFY(video);
    // Compares the whole struct, so a field filled by mistake fails too. The values follow the
    // member order of YouTubeVideo; the two booleans are isLive and isShort, and the last value is
    // watchedPercent.
    QCOMPARE(*video, (YouTubeVideo{"V1", "Part two", "Owner", "UCo", "4:05", "5K views", "2 weeks ago",
                                   QUrl("https://i.example/a.jpg"), false, false, std::nullopt}));
}

void TestYouTubeItemParser::ownerRuns_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<std::optional<QString>>("channelName");
    QTest::addColumn<std::optional<QString>>("channelId");
    QTest::newRow("byline when no owner text")
        << QByteArray(R"("shortBylineText": {"runs": [{"text": "B", "navigationEndpoint": {"browseEndpoint": {"browseId": "UCb"}}}]})")
        << std::optional<QString>("B") << std::optional<QString>("UCb");
    // One element that is not an object spoils the entire runs list, so "O" is lost as well and
    // the byline is read. The byline run has no endpoint, hence no channel id.
    QTest::newRow("owner runs with a non-object fall back")
        << QByteArray(R"("ownerText": {"runs": [{"text": "O"}, 3]}, "shortBylineText": {"runs": [{"text": "B"}]})")
        << std::optional<QString>("B") << std::optional<QString>();
    // An empty list is still a valid list, so ownerText is settled on and "B" is not used. Compare
    // the row above, where the list itself is refused.
    QTest::newRow("empty owner runs do not fall back")
        << QByteArray(R"("ownerText": {"runs": []}, "shortBylineText": {"runs": [{"text": "B"}]})")
        << std::optional<QString>() << std::optional<QString>();
    // Name and id are read independently, so a run without text can still supply the id.
    QTest::newRow("id without name") << QByteArray(R"("ownerText": {"runs": [{"navigationEndpoint": {"browseEndpoint": {"browseId": "UCx"}}}]})")
                                     << std::optional<QString>() << std::optional<QString>("UCx");
}

void TestYouTubeItemParser::ownerRuns()
{
    QFETCH(QByteArray, members);
    QFETCH(std::optional<QString>, channelName);
    QFETCH(std::optional<QString>, channelId);
    // members follows a comma, so it must hold at least one member and must not start with a comma
    // of its own.
    TAMRO_TREE(tree, R"({"videoId": "V", "title": "T", )" + members + "}");
    const auto video = videoFromVideoRenderer(tree.root());
    QVERIFY(video);
    QCOMPARE(video->channelName, channelName);
    QCOMPARE(video->channelId, channelId);
}

void TestYouTubeItemParser::rejectedRenderers_data()
{
    QTest::addColumn<QByteArray>("renderer");
    QTest::newRow("no id") << QByteArray(R"({"title": "T"})");
    // A number is not turned into text, so this counts as having no id.
    QTest::newRow("numeric id") << QByteArray(R"({"videoId": 5, "title": "T"})");
    QTest::newRow("no title") << QByteArray(R"({"videoId": "V"})");
    // Runs that yield no text mean a missing title, not an empty one.
    QTest::newRow("title runs without text") << QByteArray(R"({"videoId": "V", "title": {"runs": [{"x": 1}]}})");
}

void TestYouTubeItemParser::rejectedRenderers()
{
    QFETCH(QByteArray, renderer);
    TAMRO_TREE(tree, renderer);
    QVERIFY(!videoFromVideoRenderer(tree.root()));
}

// The two live marks differ in strength: the overlay counts only while there is no length text,
// the badge counts even beside one.
void TestYouTubeItemParser::rendererLiveRules_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<bool>("isLive");
    const QByteArray overlay = R"("thumbnailOverlays": [{"thumbnailOverlayTimeStatusRenderer": {"style": "LIVE"}}])";
    const QByteArray badge = R"("badges": [{"metadataBadgeRenderer": {"style": "BADGE_STYLE_TYPE_LIVE_NOW"}}])";
    QTest::newRow("overlay with length") << overlay + R"(, "lengthText": "1:00")" << false;
    QTest::newRow("overlay without length") << overlay << true;
    QTest::newRow("badge with length") << badge + R"(, "lengthText": "1:00")" << true;
    // The style is compared with its case, unlike the badge text of a lockup, where "LiVe" is
    // accepted.
    QTest::newRow("other overlay style") << QByteArray(R"("thumbnailOverlays": [{"thumbnailOverlayTimeStatusRenderer": {"style": "live"}}])")
                                         << false;
    // The live badge comes first in the list, but the string after it makes the whole list
    // unusable, the same rule as for owner runs.
    QTest::newRow("badges not all objects")
        << QByteArray(R"("badges": [{"metadataBadgeRenderer": {"style": "BADGE_STYLE_TYPE_LIVE_NOW"}}, "x"])") << false;
    QTest::newRow("nothing") << QByteArray(R"("lengthText": "1:00")") << false;
}

void TestYouTubeItemParser::rendererLiveRules()
{
    QFETCH(QByteArray, members);
    QFETCH(bool, isLive);
    TAMRO_TREE(tree, R"({"videoId": "V", "title": "T", )" + members + "}");
    // The fixed videoId and title are what lets the parser return a value here, so a row must not
    // override either of them.
    QCOMPARE(videoFromVideoRenderer(tree.root())->isLive, isLive);
}

// A lockup has one badge text for two purposes: it either marks the video as live or gives its
// length, and a text that is neither leaves both unset.
void TestYouTubeItemParser::lockupBadge_data()
{
    QTest::addColumn<QByteArray>("overlays");
    QTest::addColumn<std::optional<QString>>("lengthText");
    QTest::addColumn<bool>("isLive");
    QTest::newRow("live in any case") << badgeOverlay("LiVe") << std::optional<QString>() << true;
    QTest::newRow("time") << badgeOverlay("12:34") << std::optional<QString>("12:34") << false;
    QTest::newRow("other text") << badgeOverlay("NEW") << std::optional<QString>() << false;
    // The same badge object can sit under another overlay key with another list name, and both
    // spellings have to be read.
    QTest::newRow("legacy badge list")
        << QByteArray(R"([{"thumbnailOverlayBadgeViewModel": {"thumbnailBadges": [{"thumbnailBadgeViewModel": {"text": "3:00"}}]}}])")
        << std::optional<QString>("3:00") << false;
    // The first badge has no text and is passed over, so the search must go on into the next
    // overlay instead of ending at the first badge it meets.
    QTest::newRow("first badge with text wins")
        << QByteArray(R"([{"thumbnailBottomOverlayViewModel": {"badges": [{"thumbnailBadgeViewModel": {}}]}},
                         {"thumbnailBottomOverlayViewModel": {"badges": [{"thumbnailBadgeViewModel": {"text": "live"}}]}}])")
        << std::optional<QString>() << true;
    QTest::newRow("none") << QByteArray("[]") << std::optional<QString>() << false;
}

void TestYouTubeItemParser::lockupBadge()
{
    QFETCH(QByteArray, overlays);
    QFETCH(std::optional<QString>, lengthText);
    QFETCH(bool, isLive);
    // Metadata rows are left empty so that the overlays alone decide the result.
    TAMRO_TREE(tree, lockup({}, "[]", overlays));
    const auto video = videoFromLockup(tree.root());
    QVERIFY(video);
    QCOMPARE(video->lengthText, lengthText);
    QCOMPARE(video->isLive, isLive);
}

// Rows are told apart by position, the first being the channel and the next the details. Within
// the details, the text decides which one is the view count.
void TestYouTubeItemParser::lockupMetadataRows_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<std::optional<QString>>("channelName");
    QTest::addColumn<std::optional<QString>>("viewCountText");
    QTest::addColumn<std::optional<QString>>("publishedText");
    using S = std::optional<QString>;
    // The age stands before the views here, and "VIEWS" is in capitals: the view count is found by
    // its word in any case, not by its place.
    QTest::newRow("channel, views and age")
        << QByteArray(R"([{"metadataParts": [{"text": {"content": "Chan"}}]},
             {"metadataParts": [{"text": {"content": "3 days ago"}}, {"text": {"content": "1.2K VIEWS"}}]}])")
        << S("Chan") << S("1.2K VIEWS") << S("3 days ago");
    // With no view word, the first detail is taken as the view count. "Members" is left over but
    // does not become the published text.
    QTest::newRow("no view word takes the first detail")
        << QByteArray(R"([{"metadataParts": [{"text": {"content": "Chan"}}]},
             {"metadataParts": [{"text": {"content": "Premieres soon"}}, {"text": {"content": "Members"}}]}])")
        << S("Chan") << S("Premieres soon") << S();
    // A single row is read as the channel row whatever it says, so "28 views" lands in channelName
    // and the second part is not used.
    QTest::newRow("one row only")
        << QByteArray(R"([{"metadataParts": [{"text": {"content": "28 views"}}, {"text": {"content": "13 days ago"}}]}])")
        << S("28 views") << S() << S();
    // Rows without text go before positions are counted. Otherwise the first row would be taken
    // for the channel row and "Chan" for a detail.
    QTest::newRow("rows without text are dropped")
        << QByteArray(R"([{"metadataParts": [{"text": {}}]}, {"other": 1},
             {"metadataParts": [{"text": {"content": "Chan"}}]}, {"metadataParts": [{"text": {"content": "9 views"}}]}])")
        << S("Chan") << S("9 views") << S();
    // The number 1 makes the list invalid as a whole, so even the good first row gives no channel.
    // The video itself is still returned.
    QTest::newRow("rows not a list of objects") << QByteArray(R"([{"metadataParts": [{"text": {"content": "Chan"}}]}, 1])")
                                                << S() << S() << S();
}

void TestYouTubeItemParser::lockupMetadataRows()
{
    QFETCH(QByteArray, rows);
    QFETCH(std::optional<QString>, channelName);
    QFETCH(std::optional<QString>, viewCountText);
    QFETCH(std::optional<QString>, publishedText);
    TAMRO_TREE(tree, lockup({}, rows));
    const auto video = videoFromLockup(tree.root());
    QVERIFY(video);
    QCOMPARE(video->channelName, channelName);
    QCOMPARE(video->viewCountText, viewCountText);
    QCOMPARE(video->publishedText, publishedText);
}

void TestYouTubeItemParser::lockupFields()
{
    // All defaults: L1 from the command wins over C1, the channel id comes from the avatar's
    // browse endpoint, and with no overlays there is neither length nor progress.
    TAMRO_TREE(tree, lockup());
    const auto video = videoFromLockup(tree.root());
    QVERIFY(video);
    QCOMPARE(*video, (YouTubeVideo{"L1", "Lockup title", "Chan", "UCowner", std::nullopt, "1.2K views",
                                   "3 days ago", QUrl("https://i.example/l.jpg"), false, false, std::nullopt}));
}

void TestYouTubeItemParser::rejectedLockups_data()
{
    QTest::addColumn<QByteArray>("lockup");
    // All else stays as in an accepted lockup, so the content type alone causes the refusal.
    QTest::newRow("playlist content type") << QByteArray(lockup().replace("LOCKUP_CONTENT_TYPE_VIDEO", "LOCKUP_CONTENT_TYPE_PLAYLIST"));
    // Both sources of an id have to go: the empty command removes L1 and the replacement removes
    // C1. With either left in, the lockup would be accepted.
    QTest::newRow("no ids") << QByteArray(lockup({}, "[]", "[]", "{}").replace(R"("contentId": "C1",)", ""));
    QTest::newRow("no title") << QByteArray(lockup().replace(R"("title": {"content": "Lockup title"},)", ""));
}

void TestYouTubeItemParser::rejectedLockups()
{
    // This local hides the builder function of the same name, so lockup() cannot be called below
    // this line.
    QFETCH(QByteArray, lockup);
    TAMRO_TREE(tree, lockup);
    QVERIFY(!videoFromLockup(tree.root()));
}

// Two signs make a lockup a short: where its command leads, and a thumbnail taller than it is
// wide. Rows about the command keep the landscape size, and rows about the size keep a plain watch
// command, so each sign is tested without the other.
void TestYouTubeItemParser::lockupShortDetection_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<bool>("isShort");
    const QByteArray watch = R"({"watchEndpoint": {"videoId": "L1"}})";
    QTest::newRow("reel endpoint") << QByteArray(R"({"reelWatchEndpoint": {"videoId": "L1"}})") << QByteArray(R"("width": 320, "height": 180)") << true;
    QTest::newRow("shorts url")
        << QByteArray(R"({"commandMetadata": {"webCommandMetadata": {"url": "/shorts/L1"}}, "watchEndpoint": {"videoId": "L1"}})")
        << QByteArray(R"("width": 320, "height": 180)") << true;
    // There is no watch endpoint in this command, so the video is built with the id C1; just the
    // isShort flag is compared.
    QTest::newRow("watch url") << QByteArray(R"({"commandMetadata": {"webCommandMetadata": {"url": "/watch?v=L1"}}})")
                               << QByteArray(R"("width": 320, "height": 180)") << false;
    QTest::newRow("portrait thumbnail") << watch << QByteArray(R"("width": 405, "height": 720)") << true;
    QTest::newRow("landscape thumbnail") << watch << QByteArray(R"("width": 720, "height": 405)") << false;
    // By a bare comparison 720 > 0 would be portrait. A width of zero says nothing about the
    // shape, so it must not count.
    QTest::newRow("zero width") << watch << QByteArray(R"("width": 0, "height": 720)") << false;
    // 405 by 720 would be portrait as numbers, but sizes written as strings are not converted.
    QTest::newRow("text sizes") << watch << QByteArray(R"("width": "405", "height": "720")") << false;
}

void TestYouTubeItemParser::lockupShortDetection()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, size);
    QFETCH(bool, isShort);
    QByteArray text = lockup({}, "[]", "[]", command);
    // lockup() has no parameter for the size, so it is swapped in the finished text. The search
    // string must match the builder exactly, or each row would run with 320 by 180.
    text.replace(R"("width": 320, "height": 180)", size);
    TAMRO_TREE(tree, text);
    const auto video = videoFromLockup(tree.root());
    QVERIFY(video);
    QCOMPARE(video->isShort, isShort);
}

void TestYouTubeItemParser::shorts_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QString>("videoId");
    // The entity id would give "c", so R1 can come only from the endpoint.
    QTest::newRow("reel endpoint wins")
        << QByteArray(R"("onTap": {"innertubeCommand": {"reelWatchEndpoint": {"videoId": "R1"}}}, "entityId": "a-b-c")") << "R1";
    QTest::newRow("third piece of entity id") << QByteArray(R"("entityId": "shorts-item-S3")") << "S3";
    // Once the dashes at the end are gone, "a--S4" is left, and S4 is its last piece. If they were
    // kept, the text would end in empty pieces.
    QTest::newRow("trailing dashes dropped") << QByteArray(R"("entityId": "a--S4--")") << "S4";
    QTest::newRow("entity id without dash") << QByteArray(R"("entityId": "S5")") << "S5";
    // Nothing remains after the dashes are dropped, and an empty id means no video instead of a
    // video with an empty id.
    QTest::newRow("only dashes") << QByteArray(R"("entityId": "---")") << "";
    QTest::newRow("no id") << QByteArray(R"("entityId": 7)") << "";
}

void TestYouTubeItemParser::shorts()
{
    QFETCH(QByteArray, members);
    QFETCH(QString, videoId);
    // The thumbnail sits in a thumbnailViewModel inside another thumbnailViewModel, one level
    // deeper than in an ordinary lockup.
    TAMRO_TREE(tree, R"({"overlayMetadata": {"primaryText": {"content": "Short"}, "secondaryText": {"content": "1M views"}},
        "thumbnailViewModel": {"thumbnailViewModel": {"image": {"sources": [{"url": "https://i.example/s.jpg", "width": 10}]}}}, )"
                         + members + "}");
    const auto shortVideo = shortFromShortsLockup(tree.root());
    QCOMPARE(shortVideo ? shortVideo->videoId : QString(), videoId);
    // Rows that expect a refusal end here; the comparison below needs a value.
    if (!shortVideo)
        return;
    // isShort is true without any reel command or portrait size, since this kind of item is a
    // short by itself. Channel, length and age stay unset.
    QCOMPARE(*shortVideo, (YouTubeVideo{videoId, "Short", std::nullopt, std::nullopt, std::nullopt, "1M views",
                                        std::nullopt, QUrl("https://i.example/s.jpg"), false, true, std::nullopt}));
}

void TestYouTubeItemParser::shortWithoutTitle()
{
    // The id is good and a secondary text exists, but that text must not stand in for the missing
    // title.
    TAMRO_TREE(tree, R"({"entityId": "S1", "overlayMetadata": {"secondaryText": {"content": "1M views"}}})");
    QVERIFY(!shortFromShortsLockup(tree.root()));
}

void TestYouTubeItemParser::bestSource_data()
{
    QTest::addColumn<QByteArray>("sources");
    QTest::addColumn<std::optional<QUrl>>("url");
    using U = std::optional<QUrl>;
    // a/2 and a/3 tie at 480, and a later source has to be wider, not just as wide, to replace the
    // earlier one.
    QTest::newRow("first of the widest") << QByteArray(R"([{"url": "https://a/1", "width": 120}, {"url": "https://a/2", "width": 480},
                                                         {"url": "https://a/3", "width": 480}])")
                                         << U(QUrl("https://a/2"));
    // A missing width counts as 0, so both tie and the first stays.
    QTest::newRow("no widths: the first") << QByteArray(R"([{"url": "https://a/1"}, {"url": "https://a/2"}])") << U(QUrl("https://a/1"));
    // 480.0 is a whole number in value but written as a double, so it counts as 0 and loses to
    // width 1.
    QTest::newRow("width written as a double counts as 0")
        << QByteArray(R"([{"url": "https://a/1", "width": 1}, {"url": "https://a/2", "width": 480.0}])") << U(QUrl("https://a/1"));
    QTest::newRow("fractional width counts as 0")
        << QByteArray(R"([{"url": "https://a/1", "width": 1}, {"url": "https://a/2", "width": 480.5}])") << U(QUrl("https://a/1"));
    QTest::newRow("scheme-relative") << QByteArray(R"([{"url": "//a/1"}])") << U(QUrl("https://a/1"));
    // Width 2 beats 1 before the address is looked at. The chosen source then has none, and the
    // parser gives up instead of going back to a/1.
    QTest::newRow("chosen without url, no other tried")
        << QByteArray(R"([{"url": "https://a/1", "width": 1}, {"width": 2}])") << U();
    // The space in the host makes the address invalid, which gives no value, not an invalid QUrl.
    QTest::newRow("invalid url") << QByteArray(R"([{"url": "http://exa mple/"}])") << U();
    QTest::newRow("empty url") << QByteArray(R"([{"url": ""}])") << U();
    QTest::newRow("empty list") << QByteArray("[]") << U();
}

void TestYouTubeItemParser::bestSource()
{
    QFETCH(QByteArray, sources);
    QFETCH(std::optional<QUrl>, url);
    TAMRO_TREE(tree, sources);
    QCOMPARE(bestSourceURL(tree.root()), url);
}

void TestYouTubeItemParser::thumbnailOfLockup_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<std::optional<QUrl>>("url");
    using U = std::optional<QUrl>;
    const QByteArray collection = R"("collectionThumbnailViewModel": {"primaryThumbnail": {"thumbnailViewModel": {"image": {"sources": [{"url": "https://c/1"}]}}}})";
    QTest::newRow("collection fallback") << QByteArray("{" + collection + "}") << U(QUrl("https://c/1"));
    // Having sources is enough to settle on the first view model, even though its only source has
    // no address. The collection, which would give c/1, is not asked.
    QTest::newRow("view-model sources settle it")
        << QByteArray(R"({"thumbnailViewModel": {"image": {"sources": [{"width": 3}]}}, )" + collection + "}") << U();
    QTest::newRow("not an object") << QByteArray("[]") << U();
}

void TestYouTubeItemParser::thumbnailOfLockup()
{
    QFETCH(QByteArray, image);
    QFETCH(std::optional<QUrl>, url);
    TAMRO_TREE(tree, R"({"contentImage": )" + image + "}");
    QCOMPARE(thumbnailURLFromLockup(tree.root()), url);
}

// A row may list several values separated by commas; each becomes an overlay of its own, in that
// order.
void TestYouTubeItemParser::watchedPercent_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<std::optional<int>>("percent");
    using P = std::optional<int>;
    // 0 does not end the search, so the second overlay supplies 37.
    QTest::newRow("zero passed over") << QByteArray("0, 37") << P(37);
    QTest::newRow("capped") << QByteArray("250") << P(100);
    // The fraction is cut off, not rounded, which would give 43.
    QTest::newRow("truncated") << QByteArray("42.9") << P(42);
    // 0.5 is cut to 0, and 0 counts as no progress.
    QTest::newRow("below one") << QByteArray("0.5") << P();
    QTest::newRow("negative") << QByteArray("-5") << P();
    QTest::newRow("text") << QByteArray(R"("50")") << P();
    // This is 2^64 - 1, too large for a signed 64-bit integer. It gives no value, where 250 is
    // capped to 100.
    QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << P();
    // Converting a double this large to an integer type is undefined in C++, so its range matters
    // before any conversion.
    QTest::newRow("huge double") << QByteArray("1e300") << P();
}

// Both the renderer's resume overlay and the lockup's progress bar.
void TestYouTubeItemParser::watchedPercent()
{
    QFETCH(QByteArray, values);
    QFETCH(std::optional<int>, percent);
    QByteArray rendererOverlays;
    QByteArray lockupOverlays;
    // The comma is the separator, so no value may contain one. The space left in front of " 37"
    // means nothing in JSON.
    for (const QByteArray &value : values.split(',')) {
        rendererOverlays += QByteArray(rendererOverlays.isEmpty() ? "" : ",")
                            + R"({"thumbnailOverlayResumePlaybackRenderer": {"percentDurationWatched": )" + value + "}}";
        lockupOverlays += QByteArray(lockupOverlays.isEmpty() ? "" : ",")
                          + R"({"thumbnailBottomOverlayViewModel": {"progressBar": {"thumbnailOverlayProgressBarViewModel": {"startPercent": )"
                          + value + "}}}}";
    }
    // The same values go through both parsers and must give the same percentage, so a change to
    // the rule in one of them fails here.
    TAMRO_TREE(renderer, R"({"videoId": "V", "title": "T", "thumbnailOverlays": [)" + rendererOverlays + "]}");
    QCOMPARE(videoFromVideoRenderer(renderer.root())->watchedPercent, percent);
    TAMRO_TREE(lockupTree, lockup({}, "[]", "[" + lockupOverlays + "]"));
    QCOMPARE(videoFromLockup(lockupTree.root())->watchedPercent, percent);
}

// The field a text sits in does not tell what it is. A text starting with @ is the handle, and the
// other one becomes the subscriber text.
void TestYouTubeItemParser::channelHandleSwap_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<std::optional<QString>>("handle");
    QTest::addColumn<std::optional<QString>>("subscribers");
    using S = std::optional<QString>;
    QTest::newRow("handle in subscriber field")
        << QByteArray(R"("subscriberCountText": {"simpleText": "@chan"}, "videoCountText": {"simpleText": "1.2M subscribers"})")
        << S("@chan") << S("1.2M subscribers");
    QTest::newRow("regular order")
        << QByteArray(R"("subscriberCountText": {"simpleText": "1.2M subscribers"}, "videoCountText": {"simpleText": "@chan"})")
        << S("@chan") << S("1.2M subscribers");
    QTest::newRow("no handle: video count text wins")
        << QByteArray(R"("subscriberCountText": {"simpleText": "1.2M subscribers"}, "videoCountText": {"simpleText": "300 videos"})")
        << S() << S("300 videos");
    // The handle must not show up a second time as subscriber text. A bare string is also accepted
    // in place of a text object.
    QTest::newRow("only a handle") << QByteArray(R"("subscriberCountText": "@chan")") << S("@chan") << S();
    QTest::newRow("neither") << QByteArray(R"("x": 1)") << S() << S();
}

void TestYouTubeItemParser::channelHandleSwap()
{
    QFETCH(QByteArray, members);
    QFETCH(std::optional<QString>, handle);
    QFETCH(std::optional<QString>, subscribers);
    TAMRO_TREE(tree, R"({"channelId": "UC1", "title": {"simpleText": "Chan"}, )" + members + "}");
    const auto channel = channelFromChannelRenderer(tree.root());
    QVERIFY(channel);
    QCOMPARE(channel->handle, handle);
    QCOMPARE(channel->subscriberCountText, subscribers);
}

void TestYouTubeItemParser::rejectedChannels()
{
    TAMRO_TREE(noId, R"({"title": "Chan"})");
    QVERIFY(!channelFromChannelRenderer(noId.root()));
    // An empty runs list yields no text, so the title counts as missing although the member is
    // there.
    TAMRO_TREE(noTitle, R"({"channelId": "UC1", "title": {"runs": []}})");
    QVERIFY(!channelFromChannelRenderer(noTitle.root()));
}

void TestYouTubeItemParser::playlistLockups_data()
{
    QTest::addColumn<QByteArray>("lockup");
    QTest::addColumn<std::optional<QString>>("videoCountText");
    using S = std::optional<QString>;
    // Turns the video lockup into a playlist by its content type alone. C1 then serves as the
    // playlist id, and L1 from the watch command as the first video.
    const auto playlist = [](const QByteArray &overlays, const QByteArray &rows) {
        return lockup({}, rows, overlays).replace("LOCKUP_CONTENT_TYPE_VIDEO", "LOCKUP_CONTENT_TYPE_PLAYLIST");
    };
    // The count is the second detail and in capitals, so it has to be found by its word in any
    // case, past "Updated today".
    const QByteArray rows = R"([{"metadataParts": [{"text": {"content": "Owner"}}]},
                                {"metadataParts": [{"text": {"content": "Updated today"}}, {"text": {"content": "12 VIDEOS"}}]}])";
    // Both sources hold a count, 50 in the badge and 12 in the rows, and the badge wins.
    QTest::newRow("badge first") << playlist(badgeOverlay("50 videos"), rows) << S("50 videos");
    QTest::newRow("text with video") << playlist("[]", rows) << S("12 VIDEOS");
    QTest::newRow("none") << playlist("[]", R"([{"metadataParts": [{"text": {"content": "Owner"}}]}])") << S();
    // This lockup comes from the shared test support. It must carry the same title, owner, first
    // video and thumbnail as the builder here, because the slot compares them for each row.
    QTest::newRow("badge on a stack's primary thumbnail") << test::stackedPlaylistLockup("C1", "102 videos")
        << S("102 videos");
}

void TestYouTubeItemParser::playlistLockups()
{
    QFETCH(QByteArray, lockup);
    QFETCH(std::optional<QString>, videoCountText);
    TAMRO_TREE(tree, lockup);
    const auto playlist = playlistFromLockup(tree.root());
    QVERIFY(playlist);
    QCOMPARE(playlist->playlistId, "C1");
    QCOMPARE(playlist->title, "Lockup title");
    QCOMPARE(playlist->channelName, std::optional<QString>("Owner"));
    QCOMPARE(playlist->videoCountText, videoCountText);
    QCOMPARE(playlist->firstVideoId, std::optional<QString>("L1"));
    QCOMPARE(playlist->thumbnailURL, std::optional<QUrl>(QUrl("https://i.example/l.jpg")));
    // The video parser must refuse the same tree, or one playlist could appear in a list as a
    // video too.
    QVERIFY(!videoFromLockup(tree.root()));
}

// The forms are tried in a fixed order: simpleText, then content, then runs. A member of the wrong
// type is passed over and the next form is tried.
void TestYouTubeItemParser::displayText_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<std::optional<QString>>("text");
    using S = std::optional<QString>;
    // An empty simpleText is an answer, so the result is an empty string and "c" is not used.
    // S("") and S() are different results here.
    QTest::newRow("empty simple text") << QByteArray(R"({"simpleText": "", "content": "c"})") << S("");
    QTest::newRow("content") << QByteArray(R"({"content": "c", "runs": [{"text": "r"}]})") << S("c");
    // The run whose text is a number is left out and the others are still joined. This differs
    // from a run that is not an object, which spoils the list.
    QTest::newRow("runs joined") << QByteArray(R"({"runs": [{"text": "a"}, {"text": 1}, {"text": "b"}]})") << S("ab");
    // Runs that join to nothing give no value, unlike an empty simpleText.
    QTest::newRow("runs without text") << QByteArray(R"({"runs": [{"text": ""}, {}]})") << S();
    QTest::newRow("runs not all objects") << QByteArray(R"({"runs": [{"text": "a"}, "b"]})") << S();
    QTest::newRow("simple text of another type") << QByteArray(R"({"simpleText": 3, "content": "c"})") << S("c");
    QTest::newRow("bare string") << QByteArray(R"("plain")") << S("plain");
    QTest::newRow("number") << QByteArray("12") << S();
    QTest::newRow("array") << QByteArray(R"(["a"])") << S();
}

void TestYouTubeItemParser::displayText()
{
    QFETCH(QByteArray, value);
    QFETCH(std::optional<QString>, text);
    TAMRO_TREE(tree, value);
    // The qualified name is needed because the local variable text hides the function.
    QCOMPARE(YouTubeItemParser::text(tree.root()), text);
    QVERIFY(!YouTubeItemParser::text(JsonValue()));
}

void TestYouTubeItemParser::isShortContainer_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("isShort");
    // The presence of the key decides, so even null counts.
    QTest::newRow("reel endpoint of any value") << QByteArray(R"({"reelWatchEndpoint": null})") << true;
    QTest::newRow("shorts url") << QByteArray(R"({"commandMetadata": {"webCommandMetadata": {"url": "/shorts/x"}}})") << true;
    // The address has to begin with /shorts/; finding it further in is not enough.
    QTest::newRow("url not at the start") << QByteArray(R"({"commandMetadata": {"webCommandMetadata": {"url": "x/shorts/"}}})") << false;
    // The word is an array element here, not a key.
    QTest::newRow("not an object") << QByteArray(R"(["reelWatchEndpoint"])") << false;
}

void TestYouTubeItemParser::isShortContainer()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, isShort);
    TAMRO_TREE(tree, value);
    QCOMPARE(YouTubeItemParser::isShort(tree.root()), isShort);
}


// Starts a QCoreApplication, so the tests need no display. The .moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestYouTubeItemParser)
#include "tst_youtubeitemparser.moc"
