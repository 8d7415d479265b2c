// The video-site parsers over the recorded real answers (skipped when the
// recordings are absent). Tokens are compared with the continuation that the
// recorded follow-up request actually sent.

#include "services/api/video/ChannelPageParser.h"
#include "services/api/video/GuideParser.h"
#include "services/api/video/WatchNextParser.h"
#include "services/api/video/YouTubeCommentsParser.h"
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubePlaylistPageParser.h"
#include "services/api/video/YouTubeSearchParser.h"

#include "support/Fixtures.h"

#include <QSet>
#include <QtTest>

// The figures and ids expected here belong to these particular recordings, so replacing a
// recording means updating them. Numbered files form chains: the token parsed from one answer is
// checked against the request that fetched the next. The last two tests instead run the parsers
// over whole groups of answers listed in the manifest.
class TestVideoRecordedAnswers : public QObject
{
    Q_OBJECT

private slots:
    void searchPages();
    void watchPage();
    void commentPages();
    void channelPages();
    void playlistPages();
    void everyParserOverEveryAnswer();
    void answersOfOtherEndpointsGiveEmptyResults_data();
    void answersOfOtherEndpointsGiveEmptyResults();
};

using namespace tamro;

namespace {

// The manifest lists files under their full names, so this prefix has to be in place both for
// loading a recording and for looking it up there.
const char kPrefix[] = "newpipe-";

// The index of the recordings, one entry per file with its site, endpoint and request. It owns the
// parsed document that the entries are read from.
struct Manifest
{
    JsonDocument document;

    // The "continuation" the recorded request for `file` sent.
    std::optional<QString> sentContinuation(const QString &file) const
    {
        // A linear search in which the first entry for a file decides, even if that entry has no
        // token.
        for (const JsonValue entry : document.root().elements()) {
            if (entry["file"].toString() == file)
                return entry.path("request_body_without_context", "continuation").string();
        }
        // A file that is not listed gives no token. Tests therefore also check that the parsed
        // token is set, since two unset optionals would compare equal.
        return std::nullopt;
    }

    // An empty `endpoint` selects the video site's files for every endpoint, while another value
    // must match the manifest's spelling exactly.
    QStringList videoSiteFiles(const QString &endpoint = {}) const
    {
        QStringList files;
        for (const JsonValue entry : document.root().elements()) {
            if (entry["site"].toString() == u"video site" && (endpoint.isEmpty() || entry["endpoint"].toString() == endpoint))
                files << entry["file"].toString();
        }
        return files;
    }
};

// A missing manifest and one that does not parse both come back as nullopt, so callers treat them
// alike.
std::optional<Manifest> loadManifest()
{
    const auto bytes = test::realFixture(QStringLiteral("MANIFEST.json"));
    if (!bytes)
        return std::nullopt;
    Manifest manifest{JsonDocument::parse(*bytes)};
    if (!manifest.document.isValid())
        return std::nullopt;
    return manifest;
}

// A macro, so that it can declare the variable in the test function itself. Tests use `manifest->`
// right after it without a check, which relies on TAMRO_WITHOUT_RECORDINGS leaving the function.
// It expands to two statements, so it cannot be the body of an unbraced `if`.
#define TAMRO_MANIFEST_OR_SKIP(var)                                 \
    const std::optional<Manifest> var = loadManifest();            \
    if (!var)                                                      \
        TAMRO_WITHOUT_RECORDINGS("recorded answers not available")

// Gives the full name of a recording, so file("a-2.json") is "newpipe-a-2.json".
QString file(const char *rest)
{
    return QLatin1StringView(kPrefix) + QLatin1StringView(rest);
}

// Keeps order and repeats. Tests that care about distinct videos put the result into a QSet.
QStringList ids(const QList<YouTubeVideo> &videos)
{
    QStringList result;
    for (const YouTubeVideo &video : videos)
        result << video.videoId;
    return result;
}

} // namespace

// Follows one search over two pages, the first read with parse() and the follow-up answer with
// parseContinuation().
void TestVideoRecordedAnswers::searchPages()
{
    TAMRO_MANIFEST_OR_SKIP(manifest);
    TAMRO_REAL_FIXTURE_OR_SKIP(firstBytes, file("search-youtubesearchextractor-all-2.json"));
    const JsonDocument first = JsonDocument::parse(firstBytes);
    const YouTubeSearchResponse page = YouTubeSearchParser::parse(first.root());
    QCOMPARE(page.videos.size(), 20);
    // Shorts are part of the same list as ordinary videos, so 7 of the 20 are flagged, not held
    // apart.
    QCOMPARE(std::count_if(page.videos.cbegin(), page.videos.cend(), [](const YouTubeVideo &v) { return v.isShort; }), 7);
    const YouTubeVideo &top = page.videos.front();
    QCOMPARE(top.videoId, "6GDBMbMU0ew");
    // Lengths and view counts are kept as the service's display text, not turned into numbers.
    QCOMPARE(top.lengthText, std::optional<QString>("2:16"));
    QCOMPARE(top.viewCountText, std::optional<QString>("1.8k views"));
    QCOMPARE(top.channelName, std::optional<QString>("BackMarkers F1 Show"));
    // Must come before the comparison: if the parser found no token and the manifest had none
    // either, the next line alone would pass.
    QVERIFY(page.continuation);
    QCOMPARE(page.continuation, manifest->sentContinuation(file("search-youtubesearchextractor-all-3.json")));

    TAMRO_REAL_FIXTURE_OR_SKIP(nextBytes, file("search-youtubesearchextractor-all-3.json"));
    const JsonDocument next = JsonDocument::parse(nextBytes);
    const YouTubeSearchResponse more = YouTubeSearchParser::parseContinuation(next.root());
    QCOMPARE(more.videos.size(), 24);
    QVERIFY(more.continuation);
    // Channels found among the results go to their own list and are not counted in the 24 videos.
    QCOMPARE(more.channels.size(), 1);
    QCOMPARE(more.channels[0].name, "test");
    QCOMPARE(more.channels[0].handle, std::optional<QString>("@tutorialismic"));
    QCOMPARE(more.channels[0].subscriberCountText, std::optional<QString>("234k subscribers"));
}

// Reads two recordings: one for title, channel, description and chapters, and another, recorded
// for comments, for the comments token.
void TestVideoRecordedAnswers::watchPage()
{
    TAMRO_MANIFEST_OR_SKIP(manifest);
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, file("stream-youtubestreamextractordefault-descriptionunboxing-8.json"));
    const JsonDocument document = JsonDocument::parse(bytes);
    const WatchNextData data = WatchNextParser::parse(document.root());
    QCOMPARE(data.videoTitle, std::optional<QString>("This Smartphone Changes Everything..."));
    QVERIFY(data.channel);
    QCOMPARE(data.channel->name, "Unbox Therapy");
    QCOMPARE(data.channel->channelId, "UCsTcErHg8oDvUnTzoqsYeNw");
    QCOMPARE(data.channel->handle, std::optional<QString>("@unboxtherapy"));
    // Set to false, not unset: the page does state that the channel is not subscribed to.
    QCOMPARE(data.isSubscribed, std::optional<bool>(false));
    QCOMPARE(data.related.size(), 20);
    // Fixes the order of the related videos as well as their number.
    QCOMPARE(data.related.front().videoId, "s7aOJYueEtI");
    // The engagement panel's text, not the shorter one in the secondary info.
    const JsonValue panel = document.root().path("engagementPanels", 6, "engagementPanelSectionListRenderer", "content",
                                                 "structuredDescriptionContentRenderer", "items", 1,
                                                 "expandableVideoDescriptionBodyRenderer", "attributedDescriptionBodyText", "content");
    // The indexes 6 and 1 in the path are positions in this one recording. Without this check, a
    // path that led nowhere could match an unset description.
    QVERIFY(panel.isString());
    QCOMPARE(data.descriptionText, panel.string());

    QList<double> starts;
    QList<double> ends;
    // Start and end times go into separate lists so that a failure shows the index of the chapter.
    // A missing end becomes -1, which no expected value equals.
    for (const YouTubeChapter &chapter : data.chapters) {
        starts << chapter.startTime;
        ends << chapter.endTime.value_or(-1);
    }
    QCOMPARE(starts, QList<double>({0, 30, 70, 170, 210, 275, 333}));
    // An end is not simply the next start: the third chapter runs from 70 to 120 while the fourth
    // begins at 170. The last one has an end too, 433, although no chapter follows it.
    QCOMPARE(ends, QList<double>({30, 70, 120, 210, 275, 333, 433}));

    // The comments token in "contents", reached before the engagement panels'.
    TAMRO_REAL_FIXTURE_OR_SKIP(repliesBytes, file("youtubecommentsextractor-replies-2.json"));
    const JsonDocument replies = JsonDocument::parse(repliesBytes);
    // This recording is named after replies but is a watch page. Its token is the one sent to
    // fetch the comments that commentPages() reads.
    const WatchNextData withComments = WatchNextParser::parse(replies.root());
    QVERIFY(withComments.commentsContinuation);
    QCOMPARE(withComments.commentsContinuation, manifest->sentContinuation(file("youtubecommentsextractor-replies-3.json")));
}

// Goes from a page of comments to the replies of its first comment, using the recorded requests as
// the link between them.
void TestVideoRecordedAnswers::commentPages()
{
    TAMRO_MANIFEST_OR_SKIP(manifest);
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, file("youtubecommentsextractor-replies-3.json"));
    const JsonDocument document = JsonDocument::parse(bytes);
    const YouTubeCommentsPage page = YouTubeCommentsParser::parse(document.root());
    QCOMPARE(page.comments.size(), 20);
    const YouTubeComment &first = page.comments.front();
    QCOMPARE(first.id, "UgwSOM0QHBLysE3vZE54AaABAg");
    QCOMPARE(first.author, "@kurzgesagt");
    QCOMPARE(first.likeCountText, std::optional<QString>("9.8k"));
    // Having replies is optional for a comment: 18 of the 20 carry a token for them and the other
    // two leave it unset.
    QCOMPARE(std::count_if(page.comments.cbegin(), page.comments.cend(),
                           [](const YouTubeComment &c) { return c.repliesContinuation.has_value(); }),
             18);
    QVERIFY(first.repliesContinuation);
    // This is the comment's own token, which loads its replies. The page has a separate one,
    // checked next, for more comments.
    QCOMPARE(first.repliesContinuation, manifest->sentContinuation(file("youtubecommentsextractor-replies-4.json")));
    QVERIFY(page.continuation);
    // Recorded signed out: nothing can be acted on.
    for (const YouTubeComment &comment : page.comments)
        QVERIFY(!comment.likeAction && !comment.unlikeAction && !comment.dislikeAction && !comment.undislikeAction);

    TAMRO_REAL_FIXTURE_OR_SKIP(replyBytes, file("youtubecommentsextractor-replies-4.json"));
    const JsonDocument replyDocument = JsonDocument::parse(replyBytes);
    const YouTubeCommentsPage replies = YouTubeCommentsParser::parse(replyDocument.root());
    QCOMPARE(replies.comments.size(), 10);
    // A reply's id is its parent's id, a dot and a further part. Including the dot in the prefix
    // means the parent's own id would not pass as a reply.
    for (const YouTubeComment &reply : replies.comments)
        QVERIFY2(reply.id.startsWith(first.id + u'.'), qPrintable(reply.id));
}

// One answer is read by two parsers: ChannelPageParser for the channel and its videos, and
// YouTubeFeedParser for the token of the next page.
void TestVideoRecordedAnswers::channelPages()
{
    TAMRO_MANIFEST_OR_SKIP(manifest);
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, file("youtubechanneltabextractor-videos-3.json"));
    const JsonDocument document = JsonDocument::parse(bytes);
    const auto detail = ChannelPageParser::parse(document.root(), QStringLiteral("UCTwECeGqMZee77BjdoYtI2Q"));
    QVERIFY(detail);
    QCOMPARE(detail->channel.channelId, "UCTwECeGqMZee77BjdoYtI2Q");
    QCOMPARE(detail->channel.name, "Creative Commons");
    QCOMPARE(detail->channel.handle, std::optional<QString>("@creativecommons"));
    // The lower-case "k" is the recording's own spelling, passed on unchanged.
    QCOMPARE(detail->channel.subscriberCountText, std::optional<QString>("8.84k subscribers"));
    QCOMPARE(detail->videos.size(), 30);
    QCOMPARE(detail->videos.front().videoId, "BD-LB23rRBE");
    QCOMPARE(detail->videos.front().lengthText, std::optional<QString>("1:07:34"));

    // The same root as above, read now as a feed to get at its continuation.
    const YouTubeFeed feed = YouTubeFeedParser::parse(document.root());
    QVERIFY(feed.continuation);
    QCOMPARE(feed.continuation, manifest->sentContinuation(file("youtubechanneltabextractor-videos-4.json")));

    TAMRO_REAL_FIXTURE_OR_SKIP(nextBytes, file("youtubechanneltabextractor-videos-4.json"));
    const JsonDocument next = JsonDocument::parse(nextBytes);
    const YouTubeFeed more = YouTubeFeedParser::parseContinuation(next.root());
    const QStringList firstIds = ids(detail->videos);
    // Collects what the second page adds. Ids already on the first page are left out and the set
    // merges repeats, so 30 means thirty different new videos.
    QSet<QString> added;
    for (const QString &id : ids(more.videos)) {
        if (!firstIds.contains(id))
            added.insert(id);
    }
    QCOMPARE(added.size(), 30);
}

// Covers a playlist spread over three answers: a first one without videos, a reload with 100 and
// an append with the last 100. The later two are read both as playlist pages and as feeds, and
// both readings must agree.
void TestVideoRecordedAnswers::playlistPages()
{
    TAMRO_MANIFEST_OR_SKIP(manifest);
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, file("youtubeplaylistextractor-timelesspophits-2.json"));
    const JsonDocument document = JsonDocument::parse(bytes);
    const YouTubePlaylistDetail detail = YouTubePlaylistPageParser::parse(document.root(), QStringLiteral("PLMC9KNkIncKtPzgY-5rmhvj7fax8fdxoj"));
    // The expected title is taken from the recording's own microformat. The check below it rules
    // out a match between two empty strings, and a fallback to the id would fail here.
    QCOMPARE(detail.playlist.title, document.root().path("microformat", "microformatDataRenderer", "title").toString());
    QVERIFY(!detail.playlist.title.isEmpty());
    QCOMPARE(detail.playlist.videoCountText, std::optional<QString>("200 videos"));
    // With no videos on the page there is nothing to take a thumbnail or first video id from, so
    // both must be unset. The count of 200 still comes through, as it does not depend on the list.
    QVERIFY(detail.videos.isEmpty());
    QVERIFY(!detail.playlist.thumbnailURL && !detail.playlist.firstVideoId);

    // The videos come in a reload continuation, then an append one.
    TAMRO_REAL_FIXTURE_OR_SKIP(thirdBytes, file("youtubeplaylistextractor-timelesspophits-3.json"));
    TAMRO_REAL_FIXTURE_OR_SKIP(fourthBytes, file("youtubeplaylistextractor-timelesspophits-4.json"));
    const JsonDocument third = JsonDocument::parse(thirdBytes);
    const JsonDocument fourth = JsonDocument::parse(fourthBytes);
    // Read as the page they are, the playlist shows them and knows its next page.
    const YouTubePlaylistDetail page = YouTubePlaylistPageParser::parse(third.root(), QStringLiteral("PLMC9KNkIncKtPzgY-5rmhvj7fax8fdxoj"));
    // The reload answer must give the same title as the first one, not fall back to the playlist
    // id.
    QCOMPARE(page.playlist.title, detail.playlist.title);
    QCOMPARE(page.videos.size(), 100);
    QCOMPARE(page.playlist.firstVideoId, std::optional<QString>("euCqAq6BRa4"));
    QVERIFY(page.playlist.thumbnailURL);
    QCOMPARE(page.continuation, manifest->sentContinuation(file("youtubeplaylistextractor-timelesspophits-4.json")));
    // The final page: it has videos, but no token, which is how a caller sees the end of the
    // playlist.
    const YouTubePlaylistDetail last = YouTubePlaylistPageParser::parse(fourth.root(), QStringLiteral("PLMC9KNkIncKtPzgY-5rmhvj7fax8fdxoj"));
    QCOMPARE(last.videos.size(), 100);
    QCOMPARE(last.playlist.firstVideoId, std::optional<QString>("Il-an3K9pjg"));
    QVERIFY(!last.continuation);
    // The same two answers through the feed parser, which has to handle both the reload and the
    // append form.
    const YouTubeFeed reload = YouTubeFeedParser::parseContinuation(third.root());
    const YouTubeFeed append = YouTubeFeedParser::parseContinuation(fourth.root());
    QCOMPARE(reload.videos.size(), 100);
    QCOMPARE(append.videos.size(), 100);
    const QStringList all = ids(reload.videos) + ids(append.videos);
    // 200 distinct ids out of 100 + 100 means that the pages do not overlap and neither repeats a
    // video. It also agrees with the "200 videos" shown by the first page.
    QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), 200);
    QCOMPARE(reload.videos.front().videoId, "euCqAq6BRa4");
    QCOMPARE(reload.videos.front().channelName, std::optional<QString>("DJ Snake"));
    QCOMPARE(reload.videos.front().lengthText, std::optional<QString>("3:26"));
    QVERIFY(reload.continuation);
    QCOMPARE(reload.continuation, manifest->sentContinuation(file("youtubeplaylistextractor-timelesspophits-4.json")));
    QVERIFY(!append.continuation);
}

// Nothing in a recorded answer makes a parser fail or stop.
void TestVideoRecordedAnswers::everyParserOverEveryAnswer()
{
    // The parsers' results are dropped below: the test passes if each call returns, whatever kind
    // of answer it was given.
    TAMRO_MANIFEST_OR_SKIP(manifest);
    const QStringList files = manifest->videoSiteFiles();
    // Without this, an empty file list would let the loop run zero times and the test pass having
    // checked nothing.
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        // Loaded directly, not through the skipping macro, so a file that the manifest lists but
        // that cannot be loaded fails the test and is named in the message.
        const auto bytes = test::realFixture(name);
        QVERIFY2(bytes, qPrintable(name));
        const JsonDocument document = JsonDocument::parse(*bytes);
        QVERIFY2(document.isValid(), qPrintable(name));
        const JsonValue root = document.root();
        YouTubeFeedParser::parse(root);
        YouTubeFeedParser::parseContinuation(root);
        YouTubeFeedParser::parseHomeShelves(root);
        YouTubeFeedParser::parseChips(root);
        YouTubeFeedParser::collectPlaylists(root);
        YouTubeSearchParser::parse(root);
        YouTubeSearchParser::parseContinuation(root);
        WatchNextParser::parse(root);
        YouTubeCommentsParser::parse(root);
        GuideParser::subscribedChannels(root);
        ChannelPageParser::parse(root, QStringLiteral("UC"));
        YouTubePlaylistPageParser::parse(root, QStringLiteral("PL"));
    }
}

// The strings are compared with the manifest's "endpoint" values, so they must be spelled as they
// are there. Each one also names its row.
void TestVideoRecordedAnswers::answersOfOtherEndpointsGiveEmptyResults_data()
{
    QTest::addColumn<QString>("endpoint");
    for (const char *endpoint : {"player", "visitor_id", "reel/reel_item_watch", "navigation/resolve_url"})
        QTest::newRow(endpoint) << QString::fromLatin1(endpoint);
}

// These answers hold no feed, search, comments or page for the parsers to read, so each parser
// must give its own form of "nothing" instead of picking up stray data.
void TestVideoRecordedAnswers::answersOfOtherEndpointsGiveEmptyResults()
{
    QFETCH(QString, endpoint);
    TAMRO_MANIFEST_OR_SKIP(manifest);
    const QStringList files = manifest->videoSiteFiles(endpoint);
    // Guards against a misspelled endpoint, which would select no files and pass unnoticed.
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        // Here a file that is not available skips the row, whereas everyParserOverEveryAnswer()
        // fails on it.
        TAMRO_REAL_FIXTURE_OR_SKIP(bytes, name);
        const JsonDocument document = JsonDocument::parse(bytes);
        const JsonValue root = document.root();
        QCOMPARE(YouTubeFeedParser::parse(root), YouTubeFeed::empty);
        QCOMPARE(YouTubeFeedParser::parseContinuation(root), YouTubeFeed::empty);
        QVERIFY(YouTubeFeedParser::parseHomeShelves(root).isEmpty());
        QVERIFY(YouTubeFeedParser::parseChips(root).isEmpty());
        QVERIFY(YouTubeFeedParser::collectPlaylists(root).isEmpty());
        // Both ways of reading a search answer must come out empty, in all three lists and in the
        // token.
        for (const YouTubeSearchResponse &search : {YouTubeSearchParser::parse(root), YouTubeSearchParser::parseContinuation(root)})
            QVERIFY(search.videos.isEmpty() && search.channels.isEmpty() && search.playlists.isEmpty() && !search.continuation);
        QCOMPARE(WatchNextParser::parse(root), WatchNextData::empty);
        QCOMPARE(YouTubeCommentsParser::parse(root), YouTubeCommentsPage());
        QVERIFY(GuideParser::subscribedChannels(root).isEmpty());
        // Without channel metadata there is no detail at all, even though an id was passed in.
        QVERIFY(!ChannelPageParser::parse(root, QStringLiteral("UCx")));
        // The playlist parser has no such "no result" form. It returns a detail with the given id
        // as both id and title, and everything else unset or empty.
        QCOMPARE(YouTubePlaylistPageParser::parse(root, QStringLiteral("PLx")),
                 (YouTubePlaylistDetail{{"PLx", "PLx", std::nullopt, std::nullopt, std::nullopt, std::nullopt}, {}}));
    }
}

QTEST_GUILESS_MAIN(TestVideoRecordedAnswers)
#include "tst_videorecordedanswers.moc"
