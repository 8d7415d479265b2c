// The video client's browse, search and account operations: what each one
// sends (endpoint, body, cache lifetime, retries, sign-in), which parser its
// answer reaches, Shorts gathering, and how writes clear the video cache.

#include "models/LoadingState.h"
#include "services/api/video/ChannelPageParser.h"
#include "services/api/video/WatchNextParser.h"
#include "services/api/video/YouTubeCommentsParser.h"
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubePlaylistPageParser.h"
#include "services/api/video/YouTubeSearchParser.h"

#include "VideoClientHarness.h"
#include "VideoTestSupport.h"
#include "support/Fixtures.h"

#include <QJsonArray>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace tamro::test::videoanswers;
using namespace std::chrono_literals;

namespace {

const QString kBrowse = QStringLiteral("browse");
const QString kSearch = QStringLiteral("search");

// Carries the metadata without which getChannel fails with a parse error. One arg call fills both
// placeholders in a single pass, so a percent sign in the inserted items is not taken for another
// placeholder.
QByteArray channelAnswer(const QString &id = QStringLiteral("UC1"))
{
    return QStringLiteral(R"({"metadata": {"channelMetadataRenderer": {"title": "Channel", "externalId": "%1"}},
        "contents": %2})")
        .arg(id, QString::fromUtf8(items(ids(QStringLiteral("c"), 2))))
        .toUtf8();
}

// One row of the table: a call together with the request and the behaviour expected of it.
// eachOperationSends checks each row in full, and writesClearTheVideoCache picks its rows by
// endpoint.
struct Operation
{
    // Also the name of the test row. The table fills it with string literals, so the pointer stays
    // valid for the whole run.
    const char *name;
    // Takes the client as an argument because each check runs the call on a new harness.
    std::function<Task<void>(YouTubeClient &)> call;
    QString endpoint;
    // The expected keys apart from the context. They are compared as a whole, so a missing key and
    // an extra one both fail.
    QJsonObject body;
    // Seconds; 0 for never cached.
    int ttl;
    // True for reads, which meet a lasting 502 three times. A write is sent once, as a repeat
    // could apply it a second time.
    bool retried;
    // Whether the call needs a signed-in user. If so, it must fail as notAuthenticated before
    // anything is sent.
    bool required;
    // An empty object is enough for the other rows; only the channel row replaces it, because its
    // parser needs metadata.
    QByteArray answer = "{}";
};

// Fits a call that returns a value into Operation::call by awaiting it and dropping the value. The
// type has to be written at each use, since it cannot be deduced from a lambda.
template<class T>
std::function<Task<void>(YouTubeClient &)> ignoring(std::function<Task<T>(YouTubeClient &)> call)
{
    // This lambda is a coroutine, and its captured call lives in the lambda object, not in the
    // coroutine's frame. The object must therefore outlive the task, which holds because the table
    // is static.
    return [call](YouTubeClient &client) -> Task<void> { co_await call(client); };
}

// Lets the rows below write keys and string values as plain literals. A key given twice would keep
// its last value, because insert replaces.
QJsonObject object(std::initializer_list<QPair<QString, QJsonValue>> members)
{
    QJsonObject result;
    for (const auto &[key, value] : members)
        result.insert(key, value);
    return result;
}

// The bare values that close a row are ttl, retried and required, then an answer if the default
// will not do. For example, "120, true, false" means cached for 120 seconds, retried, and usable
// signed out.
const QList<Operation> &operations()
{
    using C = YouTubeClient;
    // The rating and Watch Later rows capture this by copy, so they do not refer to the local
    // after the function has returned.
    const QString id = QStringLiteral("vid1");
    // Built on the first call and kept for the whole run, so references to its rows and the row
    // indexes handed out by the data functions stay valid.
    static const QList<Operation> table{
        {"search all", ignoring<YouTubeSearchResponse>([](C &c) { return c.search(QStringLiteral("cats"), YouTubeSearchFilter::all); }),
         kSearch, object({{"query", "cats"}}), 120, true, false},
        {"search videos", ignoring<YouTubeSearchResponse>([](C &c) { return c.search(QStringLiteral("cats"), YouTubeSearchFilter::videos); }),
         kSearch, object({{"query", "cats"}, {"params", "EgIQAQ=="}}), 120, true, false},
        {"search channels", ignoring<YouTubeSearchResponse>([](C &c) { return c.search(QStringLiteral("cats"), YouTubeSearchFilter::channels); }),
         kSearch, object({{"query", "cats"}, {"params", "EgIQAg=="}}), 120, true, false},
        {"search playlists", ignoring<YouTubeSearchResponse>([](C &c) { return c.search(QStringLiteral("cats"), YouTubeSearchFilter::playlists); }),
         kSearch, object({{"query", "cats"}, {"params", "EgIQAw=="}}), 120, true, false},
        {"search continuation", ignoring<std::optional<YouTubeSearchResponse>>([](C &c) { return c.getSearchContinuation(QStringLiteral("tok")); }),
         kSearch, object({{"continuation", "tok"}}), 0, true, false},
        {"watch next", ignoring<WatchNextData>([](C &c) { return c.getWatchNext(QStringLiteral("vid1")); }),
         QStringLiteral("next"), object({{"videoId", "vid1"}}), 0, true, false},
        {"comments", ignoring<YouTubeCommentsPage>([](C &c) { return c.getComments(QStringLiteral("ctok")); }),
         QStringLiteral("next"), object({{"continuation", "ctok"}}), 0, true, false},
        {"post comment", [](C &c) { return c.postComment(QStringLiteral("Nice"), QStringLiteral("params")); },
         QStringLiteral("comment/create_comment"), object({{"commentText", "Nice"}, {"createCommentParams", "params"}}), 0,
         false, true},
        {"comment action", [](C &c) { return c.performCommentAction(QStringLiteral("act")); },
         QStringLiteral("comment/perform_comment_action"), object({{"actions", QJsonArray{"act"}}}), 0, false, true},
        {"channel", ignoring<YouTubeChannelDetail>([](C &c) { return c.getChannel(QStringLiteral("UC1")); }),
         kBrowse, object({{"browseId", "UC1"}}), 3600, true, false, channelAnswer()},
        {"playlist", ignoring<YouTubePlaylistDetail>([](C &c) { return c.getPlaylist(QStringLiteral("PL1")); }),
         kBrowse, object({{"browseId", "VLPL1"}}), 1800, true, false},
        {"playlist continuation", ignoring<YouTubeFeed>([](C &c) { return c.getPlaylistContinuation(QStringLiteral("ltok")); }),
         kBrowse, object({{"continuation", "ltok"}}), 0, true, false},
        {"destination", ignoring<YouTubeFeed>([](C &c) { return c.getDestinationFeed(YouTubeDestination::gaming); }),
         kBrowse, object({{"browseId", "FEgaming_destination"}}), 300, true, false},
        {"private continuation", ignoring<YouTubeFeed>([](C &c) { return c.getPrivateFeedContinuation(QStringLiteral("ptok")); }),
         kBrowse, object({{"continuation", "ptok"}}), 0, true, true},
        {"subscriptions", ignoring<YouTubeFeed>([](C &c) { return c.getSubscriptionsFeed(); }),
         kBrowse, object({{"browseId", "FEsubscriptions"}}), 300, true, true},
        {"subscribed channels", ignoring<QList<YouTubeChannel>>([](C &c) { return c.getSubscribedChannels(); }),
         QStringLiteral("guide"), QJsonObject(), 300, true, true},
        {"history", ignoring<YouTubeFeed>([](C &c) { return c.getHistory(false); }),
         kBrowse, object({{"browseId", "FEhistory"}}), 120, true, true},
        {"history through the interface", ignoring<YouTubeFeed>([](C &c) { return static_cast<YouTubeClientProtocol &>(c).getHistory(); }),
         kBrowse, object({{"browseId", "FEhistory"}}), 120, true, true},
        {"user playlists", ignoring<QList<YouTubePlaylist>>([](C &c) { return c.getUserPlaylists(); }),
         kBrowse, object({{"browseId", "FEplaylist_aggregation"}}), 300, true, true},
        {"like", [id](C &c) { return c.rateVideo(id, YouTubeRating::like); },
         QStringLiteral("like/like"), object({{"target", object({{"videoId", "vid1"}})}}), 0, false, true},
        {"dislike", [id](C &c) { return c.rateVideo(id, YouTubeRating::dislike); },
         QStringLiteral("like/dislike"), object({{"target", object({{"videoId", "vid1"}})}}), 0, false, true},
        {"remove rating", [id](C &c) { return c.rateVideo(id, YouTubeRating::none); },
         QStringLiteral("like/removelike"), object({{"target", object({{"videoId", "vid1"}})}}), 0, false, true},
        {"subscribe", [](C &c) { return c.setSubscribed(true, QStringLiteral("UC1")); },
         QStringLiteral("subscription/subscribe"), object({{"channelIds", QJsonArray{"UC1"}}}), 0, false, true},
        {"unsubscribe", [](C &c) { return c.setSubscribed(false, QStringLiteral("UC1")); },
         QStringLiteral("subscription/unsubscribe"), object({{"channelIds", QJsonArray{"UC1"}}}), 0, false, true},
        {"add to Watch Later", [id](C &c) { return c.addToWatchLater(id); },
         QStringLiteral("browse/edit_playlist"),
         object({{"playlistId", "WL"},
                 {"actions", QJsonArray{object({{"addedVideoId", "vid1"}, {"action", "ACTION_ADD_VIDEO"}})}}}),
         0, false, true},
        {"remove from Watch Later", [id](C &c) { return c.removeFromWatchLater(id); },
         QStringLiteral("browse/edit_playlist"),
         object({{"playlistId", "WL"},
                 {"actions",
                  QJsonArray{object({{"removedVideoId", "vid1"}, {"action", "ACTION_REMOVE_VIDEO_BY_VIDEO_ID"}})}}}),
         0, false, true},
    };
    return table;
}

// The sign-in state goes into the key, so call this in the same state as the load whose entry is
// wanted. A key made signed out would miss an entry stored signed in.
QString cachedChannelKey(VideoClientHarness &h)
{
    return h.keyFor(kBrowse, object({{"browseId", "UC1"}}), h.auth.authState() == AuthState::loggedIn);
}

} // namespace

// Every test, and every inner block with a harness of its own, starts with an empty cache and
// signed out. State carries over only between calls on the same harness.
class TestYouTubeClientOperations : public QObject
{
    Q_OBJECT
private slots:
    void eachOperationSends_data();
    void eachOperationSends();
    void historyForcedRefreshReplacesTheEntry();
    void searchKeepsItsContinuation();
    void searchedPlaylistsKeepTheirCounts();
    void recordedAnswersReachTheirParsers();
    void playlistIdPrefixes_data();
    void playlistIdPrefixes();
    void channelWithoutMetadataFails();
    void failuresReadAsLoadingErrors_data();
    void failuresReadAsLoadingErrors();

    void shortsFromTheHomeFeedAlone();
    void shortsGatheredFromDestinations();
    void shortsFallBackToASearch();
    void shortsFailWithTheHomeFeed();

    void writesClearTheVideoCache_data();
    void writesClearTheVideoCache();
    void writeDropsAReadInFlight();
    void commentWritesAndFailedWritesClearNothing();
};

// Hands over only the index, and the test looks the operation up in the table. A row added there
// is therefore covered here without further work.
void TestYouTubeClientOperations::eachOperationSends_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < operations().size(); ++i)
        QTest::newRow(operations()[i].name) << i;
}

// Uses three separate harnesses so that no cached answer or sign-in reaches the next part: signed
// in with a usable answer, signed in with a failing server, and signed out.
void TestYouTubeClientOperations::eachOperationSends()
{
    QFETCH(int, row);
    const Operation &op = operations()[row];

    {
        VideoClientHarness h;
        // Operations that do not need an account are signed in here too, because they must send
        // the authorization header when there is one.
        h.signIn();
        h.respond(op.endpoint, op.answer);
        h.run(op.call(*h.client));
        const auto requests = h.requestsTo(op.endpoint);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(VideoClientHarness::ownKeys(requests.first()), op.body);
        QVERIFY(VideoClientHarness::bodyOf(requests.first()).value(QStringLiteral("context")).isObject());
        QVERIFY(requests.first().hasHeader("authorization"));

        // Cached for exactly its lifetime, or never.
        if (op.ttl > 0) {
            // With a ttl of 120 the clock moves on 119 seconds and the repeat is still served from
            // the cache. Two more seconds make 121, so the call after that has to send.
            h.clock.advance(std::chrono::seconds(op.ttl - 1));
            h.run(op.call(*h.client));
            QCOMPARE(h.server.requestCount(), 1);
            h.clock.advance(2s);
        }
        // For a ttl of 0 the clock has not been moved, so a second request straight after the
        // first shows that nothing was cached.
        h.run(op.call(*h.client));
        QCOMPARE(h.server.requestCount(), 2);
    }
    {
        // Reads retry a server failure, writes never do.
        VideoClientHarness h;
        h.signIn();
        // A standing answer, so each attempt meets the same 502 and the request count equals the
        // number of attempts.
        h.respond(op.endpoint, "{}", 502);
        QCOMPARE(errorKind(h.fail(op.call(*h.client))), int(YTMusicError::Kind::apiError));
        // Three is the first attempt and two retries.
        QCOMPARE(h.server.requestCount(), op.retried ? 3 : 1);
    }
    {
        VideoClientHarness h;
        h.respond(op.endpoint, op.answer);
        // A null pointer here means that the call succeeded, which is what rows usable signed out
        // expect.
        const auto failure = h.fail(op.call(*h.client));
        if (op.required) {
            QCOMPARE(errorKind(failure), int(YTMusicError::Kind::notAuthenticated));
            // No request at all: the call is refused on the client's side, not by an answer from
            // the server.
            QCOMPARE(h.server.requestCount(), 0);
        } else {
            QVERIFY(!failure);
            QVERIFY(!h.server.requests().first().hasHeader("cookie"));
        }
    }
}

// The forced refresh comes 10 seconds into a 120 second lifetime, when a plain call would still be
// served from the cache. The last plain call shows that the entry was replaced: it returns the
// forced feed with the count still at 2.
void TestYouTubeClientOperations::historyForcedRefreshReplacesTheEntry()
{
    VideoClientHarness h;
    h.signIn();
    h.enqueue(kBrowse, feed(ids(QStringLiteral("h"), 2)));
    h.enqueue(kBrowse, feed(ids(QStringLiteral("fresh"), 1)));
    h.run(h.client->getHistory(false));
    h.clock.advance(10s);
    const YouTubeFeed forced = h.run(h.client->getHistory(true));
    QCOMPARE(idsOf(forced.videos), ids(QStringLiteral("fresh"), 1));
    QCOMPARE(h.server.requestCount(), 2);
    QCOMPARE(h.run(h.client->getHistory()), forced);
    QCOMPARE(h.server.requestCount(), 2);
}

// The first page and the following one wrap their results differently, and both must reach the
// same response type. The first carries a token in an item beside the video section, the second
// has none and so leaves continuation empty.
void TestYouTubeClientOperations::searchKeepsItsContinuation()
{
    VideoClientHarness h;
    const QByteArray section = R"({"itemSectionRenderer": {"contents": )" + items(ids(QStringLiteral("v"), 2)) + "}}";
    h.respond(kSearch, R"({"contents": {"twoColumnSearchResultsRenderer": {"primaryContents": {"sectionListRenderer":
        {"contents": [)" + section + "," + continuationItem(QStringLiteral("next-page")) + "]}}}}}");
    const YouTubeSearchResponse response = h.run(h.client->search(QStringLiteral("cats"), YouTubeSearchFilter::all));
    QCOMPARE(response.continuation, std::optional<QString>(QStringLiteral("next-page")));
    QCOMPARE(idsOf(response.videos), ids(QStringLiteral("v"), 2));

    // Takes the place of the first standing answer on the same endpoint, so it has to be set after
    // the first search has run.
    h.respond(kSearch, R"({"onResponseReceivedCommands": [{"appendContinuationItemsAction": {"continuationItems":
        [{"itemSectionRenderer": {"contents": )" + items(ids(QStringLiteral("w"), 1)) + "}}]}}]}");
    const std::optional<YouTubeSearchResponse> page = h.run(h.client->getSearchContinuation(QStringLiteral("next-page")));
    // The page is an optional, so this check has to come before it is dereferenced.
    QVERIFY(page);
    QCOMPARE(idsOf(page->videos), ids(QStringLiteral("w"), 1));
    QVERIFY(!page->continuation);
}

void TestYouTubeClientOperations::searchedPlaylistsKeepTheirCounts()
{
    // The older lockup's badge on its thumbnail, the newer one's on its stack.
    const QByteArray older = R"({"lockupViewModel": {"contentType": "LOCKUP_CONTENT_TYPE_PLAYLIST", "contentId": "PLold",
        "contentImage": {"thumbnailViewModel": {"overlays": [{"thumbnailBottomOverlayViewModel": {"badges":
            [{"thumbnailBadgeViewModel": {"text": "3 videos"}}]}}]}},
        "metadata": {"lockupMetadataViewModel": {"title": {"content": "Old"}}}}})";
    const QByteArray newer = R"({"lockupViewModel": )" + stackedPlaylistLockup("PLnew", "102 videos") + "}";
    VideoClientHarness h;
    h.respond(kSearch, R"({"contents": {"twoColumnSearchResultsRenderer": {"primaryContents": {"sectionListRenderer":
        {"contents": [{"itemSectionRenderer": {"contents": [)" + older + "," + newer + "]}}]}}}}}");
    const YouTubeSearchResponse response = h.run(h.client->search(QStringLiteral("mix"), YouTubeSearchFilter::playlists));
    // Checked before indexing. The results keep the order of the answer, so 0 is PLold and 1 is
    // PLnew.
    QCOMPARE(response.playlists.size(), 2);
    QCOMPARE(response.playlists[0].videoCountText, std::optional<QString>(QStringLiteral("3 videos")));
    QCOMPARE(response.playlists[1].playlistId, QStringLiteral("PLnew"));
    QCOMPARE(response.playlists[1].videoCountText, std::optional<QString>(QStringLiteral("102 videos")));
}

// Sends each recorded answer through the client and, apart from it, straight through the parser it
// is meant for, then compares the two. The checks for content come first, since two empty results
// would also match and prove nothing.
void TestYouTubeClientOperations::recordedAnswersReachTheirParsers()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(search, QStringLiteral("newpipe-search-youtubesearchextractor-all-2.json"));
    TAMRO_REAL_FIXTURE_OR_SKIP(searchMore, QStringLiteral("newpipe-search-youtubesearchextractor-all-3.json"));
    TAMRO_REAL_FIXTURE_OR_SKIP(watch, QStringLiteral("newpipe-stream-youtubestreamextractordefault-descriptionunboxing-8.json"));
    TAMRO_REAL_FIXTURE_OR_SKIP(comments, QStringLiteral("newpipe-youtubecommentsextractor-replies-3.json"));
    TAMRO_REAL_FIXTURE_OR_SKIP(channel, QStringLiteral("newpipe-youtubechanneltabextractor-videos-3.json"));
    TAMRO_REAL_FIXTURE_OR_SKIP(playlist, QStringLiteral("newpipe-youtubeplaylistextractor-timelesspophits-2.json"));
    TAMRO_REAL_FIXTURE_OR_SKIP(playlistPage, QStringLiteral("newpipe-youtubeplaylistextractor-timelesspophits-3.json"));
    TAMRO_REAL_FIXTURE_OR_SKIP(playlistEnd, QStringLiteral("newpipe-youtubeplaylistextractor-timelesspophits-4.json"));
    // Returns the document rather than its root. The temporary then lives to the end of the full
    // expression, so the parser reads from a document that still exists.
    const auto root = [](const QByteArray &bytes) { return std::make_shared<JsonDocument>(JsonDocument::parse(bytes)); };

    VideoClientHarness h;
    h.respond(kSearch, search);
    const YouTubeSearchResponse found = h.run(h.client->search(QStringLiteral("test"), YouTubeSearchFilter::all));
    QVERIFY(!found.videos.isEmpty());
    QCOMPARE(idsOf(found.videos), idsOf(YouTubeSearchParser::parse(root(search)->root()).videos));

    h.respond(kSearch, searchMore);
    const auto more = h.run(h.client->getSearchContinuation(QStringLiteral("tok")));
    QVERIFY(!more->videos.isEmpty());
    QCOMPARE(idsOf(more->videos), idsOf(YouTubeSearchParser::parseContinuation(root(searchMore)->root()).videos));

    h.respond(QStringLiteral("next"), watch);
    const WatchNextData data = h.run(h.client->getWatchNext(QStringLiteral("cV5TjZCJkuA")));
    QVERIFY(data.videoTitle);
    QCOMPARE(data, WatchNextParser::parse(root(watch)->root()));

    // The watch page and the comments use the same endpoint, so the standing answer is changed
    // between the two calls. Neither kind of answer is cached, so the second call does reach the
    // server.
    h.respond(QStringLiteral("next"), comments);
    const YouTubeCommentsPage page = h.run(h.client->getComments(QStringLiteral("tok")));
    QVERIFY(!page.comments.isEmpty());
    QCOMPARE(page, YouTubeCommentsParser::parse(root(comments)->root()));

    // The client and the parser must be given the same id, because the parser takes it as an
    // argument and the results are compared whole.
    const QString channelId = QStringLiteral("UCTwECeGqMZee77BjdoYtI2Q");
    h.respond(kBrowse, channel);
    const YouTubeChannelDetail detail = h.run(h.client->getChannel(channelId));
    QVERIFY(!detail.videos.isEmpty());
    QCOMPARE(detail, *ChannelPageParser::parse(root(channel)->root(), channelId));

    const QString playlistId = QStringLiteral("PLMC9KNkIncKtPzgY-5rmhvj7fax8fdxoj");
    h.respond(kBrowse, playlist);
    const YouTubePlaylistDetail list = h.run(h.client->getPlaylist(playlistId));
    QVERIFY(!list.playlist.title.isEmpty());
    QCOMPARE(list, YouTubePlaylistPageParser::parse(root(playlist)->root(), playlistId));
    // The page as the service sends it now: its videos beside a header-only tab.
    VideoClientHarness today;
    // Needs a harness of its own: the first one now has this playlist id in its cache and would
    // serve the earlier recording again.
    today.respond(kBrowse, playlistPage);
    const YouTubePlaylistDetail shown = today.run(today.client->getPlaylist(playlistId));
    QCOMPARE(shown.videos.size(), 100);
    QCOMPARE(shown.videos.front().videoId, QStringLiteral("euCqAq6BRa4"));
    QVERIFY(shown.continuation);
    // Its next page, asked for by the token it ended with, is the last.
    today.respond(kBrowse, playlistEnd);
    const YouTubeFeed end = today.run(today.client->getPlaylistContinuation(*shown.continuation));
    // Compares with the token that the page itself returned, so the check holds for whatever token
    // the recording contains.
    QCOMPARE(VideoClientHarness::ownKeys(today.requestsTo(kBrowse).last()),
             object({{"continuation", *shown.continuation}}));
    QCOMPARE(end.videos.size(), 100);
    QCOMPARE(end.videos.front().videoId, QStringLiteral("Il-an3K9pjg"));
    QVERIFY(!end.continuation);
}

// "given" is what the caller passes, "browseId" what is sent, and "parsedId" what the parser gets.
// The VL prefix is added only if missing, so PL123 and VLPL123 both send VLPL123, and it is
// removed for the parser, so VLLL is read as LL.
void TestYouTubeClientOperations::playlistIdPrefixes_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("browseId");
    QTest::addColumn<QString>("parsedId");
    QTest::addColumn<bool>("required");
    QTest::newRow("plain id") << "PL123" << "VLPL123" << "PL123" << false;
    QTest::newRow("prefixed id") << "VLPL123" << "VLPL123" << "PL123" << false;
    // The two personal lists need sign-in, one written without the prefix and one with it, so the
    // rule must hold for both spellings.
    QTest::newRow("Watch Later") << "WL" << "VLWL" << "WL" << true;
    QTest::newRow("liked videos, prefixed") << "VLLL" << "VLLL" << "LL" << true;
}

void TestYouTubeClientOperations::playlistIdPrefixes()
{
    QFETCH(QString, given);
    QFETCH(QString, browseId);
    QFETCH(QString, parsedId);
    QFETCH(bool, required);

    VideoClientHarness h;
    h.respond(kBrowse, "{}");
    // The failing call comes before signIn(), as it only fails while signed out. All rows then
    // load signed in.
    if (required)
        QCOMPARE(errorKind(h.fail(h.client->getPlaylist(given))), int(YTMusicError::Kind::notAuthenticated));
    h.signIn();
    // An answer with nothing recognisable: the parser's id doubles as the title.
    const YouTubePlaylistDetail detail = h.run(h.client->getPlaylist(given));
    QCOMPARE(detail.playlist.playlistId, parsedId);
    // The parser is given the id without its prefix, so a prefix left on by the client would show
    // up in this comparison.
    QCOMPARE(detail, YouTubePlaylistPageParser::parse(JsonDocument::parse("{}").root(), parsedId));
    QCOMPARE(VideoClientHarness::ownKeys(h.requestsTo(kBrowse).first()), object({{"browseId", browseId}}));
}

// A feed is readable JSON with videos in it, yet it has no channel metadata and must fail, not
// give a nameless channel. The count of 1 shows that a parse failure is not sent again.
void TestYouTubeClientOperations::channelWithoutMetadataFails()
{
    VideoClientHarness h;
    h.respond(kBrowse, feed(ids(QStringLiteral("v"), 2)));
    const auto failure = h.fail(h.client->getChannel(QStringLiteral("UC1")));
    QCOMPARE(errorKind(failure), int(YTMusicError::Kind::parseError));
    QCOMPARE(musicError(failure)->message(), QStringLiteral("Could not parse channel page"));
    QCOMPARE(h.server.requestCount(), 1);
}

// ---- Shorts --------------------------------------------------------------------------------------

void TestYouTubeClientOperations::failuresReadAsLoadingErrors_data()
{
    // A number is used as the HTTP status, "empty" stands for a successful answer of {}, and
    // "dropped" for a connection closed by the server.
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("retryable");
    // The lines the failure leaves, by how they begin; each says what it was for.
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("not found") << "404" << "Server Error" << "Something went wrong (Error 404)." << false
                               << QStringList{"YouTube API error: HTTP 404"};
    QTest::newRow("expired session") << "401" << "Authentication Required"
                                     << "Your session has expired. Please sign in again." << false
                                     << QStringList{"YouTube auth error: HTTP 401"};
    // The exchange itself succeeds here and only the parsing fails, so no line about the request
    // is expected in the log.
    QTest::newRow("unreadable page") << "empty" << "Data Error" << "Unable to load content. Please try again." << false
                                     << QStringList{};
    // Only the start of the line is fixed, up to the open bracket; what follows may vary.
    QTest::newRow("connection dropped") << "dropped" << "Connection Error"
                                        << "Unable to connect. Please check your internet connection." << true
                                        << QStringList{QStringLiteral("YouTube request failed (")};
}

// What a page of the video mode shows for each failure of a real request,
// and what the log says of it.
void TestYouTubeClientOperations::failuresReadAsLoadingErrors()
{
    QFETCH(QString, outcome);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, retryable);
    QFETCH(QStringList, lines);

    VideoClientHarness h;
    h.signIn();
    FixtureResponse response = FixtureResponse::json("{}");
    if (outcome == QLatin1String("dropped"))
        response.dropConnection = true;
    else if (outcome != QLatin1String("empty"))
        response.status = outcome.toInt();
    // Set as the server's default, so every request meets the same outcome, including any retry.
    h.server.setDefaultResponse(response);

    EveryLevelLogCapture log;
    const std::exception_ptr failure = h.fail(h.client->getChannel(QStringLiteral("UC1")));
    QVERIFY(failure);
    const LoadingError error = LoadingError::from(failure);
    QCOMPARE(error.title, title);
    QCOMPARE(error.message, message);
    QCOMPARE(error.isRetryable, retryable);
    QStringList said;
    // Lines are chosen by their ending, so other log output does not disturb the test. A line
    // about the request that lacked this ending would be missed and make the count wrong.
    for (const QString &line : log.lines()) {
        if (line.endsWith(QLatin1String(" for browse of a channel")))
            said.append(line);
    }
    // The sizes must agree before the loop, which reads lines with an index that runs over said.
    // QCOMPARE leaves the function if they differ.
    QCOMPARE(said.size(), lines.size());
    for (qsizetype i = 0; i < said.size(); ++i)
        QVERIFY2(said[i].startsWith(QStringLiteral("tamro.API ") + lines[i]), qPrintable(said[i]));
}

// Three shorts in the home feed are enough for the client to stop there: it asks no destination,
// even though that is far fewer than the 30 it gathers below.
void TestYouTubeClientOperations::shortsFromTheHomeFeedAlone()
{
    VideoClientHarness h;
    h.respond(kBrowse, home(ids(QStringLiteral("v"), 2), ids(QStringLiteral("s"), 3), QStringLiteral("page-2")));
    QCOMPARE(idsOf(h.run(h.client->getShorts())), ids(QStringLiteral("s"), 3));
    QCOMPARE(h.server.requestCount(), 1);
    QCOMPARE(VideoClientHarness::ownKeys(h.server.requests().first()).value(QStringLiteral("browseId")).toString(),
             QStringLiteral("FEwhat_to_watch"));
    // The home grid's paging is not touched.
    QVERIFY(!h.client->hasMoreHomeFeed());
    // A cached home answer serves the next call.
    h.run(h.client->getShorts());
    QCOMPARE(h.server.requestCount(), 1);
}

// The home feed has no shorts and news brings 20. Sports brings 17, of which two are repeats, so
// 35 different ones are known. The result is cut to 30, leaving room for the first ten of sports.
void TestYouTubeClientOperations::shortsGatheredFromDestinations()
{
    VideoClientHarness h;
    // The queued answers go out in order: to the home feed, then news, then sports.
    h.enqueue(kBrowse, home(ids(QStringLiteral("v"), 2)));
    h.enqueue(kBrowse, feed({}, ids(QStringLiteral("news"), 20)));
    // Sports repeats two of news, then brings 15 new ones.
    h.enqueue(kBrowse, feed({}, QStringList{QStringLiteral("news3"), QStringLiteral("news7")} + ids(QStringLiteral("sport"), 15)));
    // Answers any request after the queue is used up. A fourth request would show that gathering
    // went on although 30 had been reached.
    h.respond(kBrowse, feed({}, ids(QStringLiteral("never"), 5)));

    const QList<YouTubeVideo> shorts = h.run(h.client->getShorts());
    QCOMPARE(idsOf(shorts), ids(QStringLiteral("news"), 20) + ids(QStringLiteral("sport"), 10));

    const auto requests = h.requestsTo(kBrowse);
    QCOMPARE(requests.size(), 3);
    QCOMPARE(VideoClientHarness::ownKeys(requests[1]).value(QStringLiteral("browseId")).toString(),
             QStringLiteral("FEnews_destination"));
    QCOMPARE(VideoClientHarness::ownKeys(requests[2]).value(QStringLiteral("browseId")).toString(),
             QStringLiteral("FEsports_destination"));
}

// Covers three ways to reach the search: destinations that fail, destinations that answer without
// shorts, and a search that fails as well.
void TestYouTubeClientOperations::shortsFallBackToASearch()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(search, QStringLiteral("newpipe-search-youtubesearchextractor-all-2.json"));
    {
        VideoClientHarness h;
        h.enqueue(kBrowse, home(ids(QStringLiteral("v"), 2)));
        // The queued home answer is used first, so this 404 meets the destinations only. Their
        // failures are passed over and do not fail the call.
        h.respond(kBrowse, "{}", 404);
        h.respond(kSearch, search);
        const QList<YouTubeVideo> shorts = h.run(h.client->getShorts());

        const JsonDocument document = JsonDocument::parse(search);
        // The search answer is read by the feed parser, not the search parser, and repeats are
        // removed. The expectation is built the same way; the 22 belongs to this recording.
        const QList<YouTubeVideo> expected = YouTubeFeedParser::deduplicate(YouTubeFeedParser::parse(document.root()).shorts);
        QCOMPARE(shorts.size(), 22);
        QCOMPARE(shorts, expected);

        QStringList asked;
        // Leaves out the first request, which is the home feed. What remains must be the
        // destinations in their fixed order.
        for (const RecordedRequest &request : h.requestsTo(kBrowse).mid(1))
            asked << VideoClientHarness::ownKeys(request).value(QStringLiteral("browseId")).toString();
        QCOMPARE(asked, (QStringList{"FEnews_destination", "FEsports_destination", "FEgaming_destination",
                                     "FElearning_destination", "FElive_destination"}));
        QCOMPARE(VideoClientHarness::ownKeys(h.requestsTo(kSearch).first()), object({{"query", "#shorts"}}));
    }
    {
        // Destinations without shorts, and a search without them: empty, no error.
        VideoClientHarness h;
        h.respond(kBrowse, feed(ids(QStringLiteral("v"), 2)));
        h.respond(kSearch, feed(ids(QStringLiteral("w"), 2)));
        QVERIFY(h.run(h.client->getShorts()).isEmpty());
        // One request for the home feed and one for each of the five destinations.
        QCOMPARE(h.requestsTo(kBrowse).size(), 6);
    }
    {
        VideoClientHarness h;
        h.respond(kBrowse, "{}", 404);
        h.respond(kSearch, "{}", 404);
        // A queued answer goes ahead of the standing one even when it is added later, so the home
        // feed loads and everything after it gets the 404.
        h.enqueue(kBrowse, home({}));
        // Failing destinations alone are passed over, but with the search failing too there is
        // nothing left to try, and the caller gets an error instead of an empty list.
        QCOMPARE(errorKind(h.fail(h.client->getShorts())), int(YTMusicError::Kind::apiError));
    }
}

// A failing home feed ends the call at once, unlike a failing destination. The 403 reads as
// notAuthenticated, and the count of 1 shows that no retry, destination or search followed.
void TestYouTubeClientOperations::shortsFailWithTheHomeFeed()
{
    VideoClientHarness h;
    h.respond(kBrowse, "{}", 403);
    QCOMPARE(errorKind(h.fail(h.client->getShorts())), int(YTMusicError::Kind::notAuthenticated));
    QCOMPARE(h.server.requestCount(), 1);
}

// ---- Writes and the cache -----------------------------------------------------------------------

void TestYouTubeClientOperations::writesClearTheVideoCache_data()
{
    QTest::addColumn<int>("row");
    // Picks the ratings, subscriptions and playlist edits by endpoint, so a new row on one of
    // these is tested without a change here. Comment writes are left out, as they must not clear
    // anything.
    for (int i = 0; i < operations().size(); ++i) {
        const QString endpoint = operations()[i].endpoint;
        if (endpoint.startsWith(QLatin1String("like/")) || endpoint.startsWith(QLatin1String("subscription/"))
            || endpoint == QLatin1String("browse/edit_playlist"))
            QTest::newRow(operations()[i].name) << i;
    }
}

// Fills the cache with two video entries and one that is not from the video client, runs the
// write, and expects just that last one to remain.
void TestYouTubeClientOperations::writesClearTheVideoCache()
{
    QFETCH(int, row);
    const Operation &op = operations()[row];
    VideoClientHarness h;
    h.signIn();
    // The channel and the home load both go to browse and share this answer. The count of 3 below
    // shows that both were stored.
    h.respond(kBrowse, channelAnswer());
    // The content means nothing to the client on purpose: clearing must follow from the write
    // succeeding, not from what its answer says.
    h.respond(op.endpoint, R"({"unexpected": ["anything"]})");
    h.run(h.client->getChannel(QStringLiteral("UC1")));
    h.run(h.client->getHomeBundle(false));
    const std::shared_ptr<const JsonDocument> musicEntry = std::make_shared<const JsonDocument>(JsonDocument::parse("{}"));
    // The key starts with the name of an endpoint the video client uses too, so clearing by
    // endpoint name alone would wrongly remove it.
    h.cache.set(QStringLiteral("browse:music-entry"), musicEntry, 300);
    QCOMPARE(h.cache.count(), 3);

    h.run(op.call(*h.client));
    // Only the video side goes; the music client's entry stays.
    QCOMPARE(h.cache.count(), 1);
    QVERIFY(h.cache.contains(QStringLiteral("browse:music-entry")));

    // The set-up and the write have already sent requests, so the reload is measured as one more
    // than the count at this point.
    const int before = h.server.requestCount();
    h.run(h.client->getChannel(QStringLiteral("UC1")));
    QCOMPARE(h.server.requestCount(), before + 1);
}

// A read that began before the write still reaches its caller but must not be stored, because its
// answer may show the state before the write. If it were cached, it would bring back what the
// write had just cleared.
void TestYouTubeClientOperations::writeDropsAReadInFlight()
{
    VideoClientHarness h;
    h.signIn();
    // The read's answer ends only once the write is done, however long the
    // write's connection takes.
    h.server.setResponse(VideoClientHarness::path(kBrowse), FixtureResponse::heldJson(channelAnswer()));
    h.respond(QStringLiteral("like/like"), "{}");
    const auto read = spawn(h.client->getChannel(QStringLiteral("UC1")));
    // The read must have reached the server before the write starts. Otherwise it could be a read
    // made after the write, and the overlap would not be tested.
    QVERIFY(VideoClientHarness::spinUntil([&] { return h.requestsTo(kBrowse).size() == 1; }));
    h.run(h.client->rateVideo(QStringLiteral("vid1"), YouTubeRating::like));
    // Confirms that the two overlap: the write is complete while the read still waits for the end
    // of its answer.
    QVERIFY(!read.isFinished());
    h.server.finishHeldAnswers({});
    QCOMPARE(driveWithClock(read, h.clock).channel.channelId, QStringLiteral("UC1"));
    // Looks for the read's own entry, and the count after it rules out one stored under another
    // key.
    QVERIFY(!h.cache.contains(cachedChannelKey(h)));
    QCOMPARE(h.cache.count(), 0);
}

// Keeps one channel entry through two comment writes and a like that fails. Clearing must depend
// both on the kind of write and on its success.
void TestYouTubeClientOperations::commentWritesAndFailedWritesClearNothing()
{
    VideoClientHarness h;
    h.signIn();
    h.respond(kBrowse, channelAnswer());
    h.respond(QStringLiteral("comment/create_comment"), R"({"actionResults": [{"status": "STATUS_FAILED"}]})");
    h.respond(QStringLiteral("comment/perform_comment_action"), "{}");
    // A standing 500. The like endpoint would clear the cache on success, so what is tested here
    // is the failure alone.
    h.respond(QStringLiteral("like/like"), "{}", 500);
    h.run(h.client->getChannel(QStringLiteral("UC1")));

    h.run(h.client->postComment(QStringLiteral("Hello"), QStringLiteral("p")));
    h.run(h.client->performCommentAction(QStringLiteral("a")));
    QVERIFY(h.fail(h.client->rateVideo(QStringLiteral("vid1"), YouTubeRating::like)));
    QVERIFY(h.cache.contains(cachedChannelKey(h)));
    h.run(h.client->getChannel(QStringLiteral("UC1")));
    // Still the one request from the first channel load, so the second was served from the entry
    // that survived.
    QCOMPARE(h.requestsTo(kBrowse).size(), 1);
}

// The test runs on a QCoreApplication, whose event loop serves the fixture server and the client
// in one process.
QTEST_GUILESS_MAIN(TestYouTubeClientOperations)
#include "tst_youtubeclientoperations.moc"
