// The video client's home feed: the first load with its cached bytes and
// off-main-thread decoding, the paging epoch, and topic feeds.

#include "services/api/video/YouTubeFeedParser.h"

#include "VideoClientHarness.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace tamro::test::videoanswers;
using namespace std::chrono_literals;

namespace {

// The first load, later pages and topic feeds all go to this one endpoint, so queued answers must
// stand in the order of the calls that use them.
const QString kBrowse = QStringLiteral("browse");

// Runs the parsers directly on the answer's bytes. A match shows that the client hands on what
// they yield, not that the parsers themselves are right.
YouTubeHomeBundle expectedBundle(const QByteArray &answer)
{
    const JsonDocument document = JsonDocument::parse(answer);
    return YouTubeHomeBundle{YouTubeFeedParser::parse(document.root()), YouTubeFeedParser::parseChips(document.root()),
                             YouTubeFeedParser::parseHomeShelves(document.root())};
}

// Gives the exception a finished handle ended with, or null if it ended normally. The tests spin
// until isFinished() before calling it, because the wait below is given 0.
template<class T>
std::exception_ptr failureOfHandle(const TaskHandle<T> &handle)
{
    try {
        waitFor(handle, 0);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

// Each slot builds its own harness, so cache, server, clock and sign-in start fresh and no slot
// depends on another.
class TestYouTubeClientHome : public QObject
{
    Q_OBJECT
private slots:
    void firstLoadDecodesOnAPoolThread();
    void lastPageEndsThePaging();
    void pagesFollowTheContinuation();
    void pageOfAnOlderLoadIsDiscarded();
    void accountResetDuringALoadLeavesPagingEmpty();
    void answerIsCachedAsBytesForFiveMinutes();
    void signedOutAnswerIsNeverServedSignedIn();
    void languageChangeInFlightKeepsTheAnswerOutOfTheCache();
    void cancelledCallerIsReleasedAtOnce();
    void identityMovingDuringTheDecodeCancels();
    void unusableAnswers();
    void topicFeedsAreCachedAndLeavePagingAlone();
};

void TestYouTubeClientHome::firstLoadDecodesOnAPoolThread()
{
    // Written by the job before it decodes and read only after run() has returned the bundle,
    // which needs that decode. It must outlive the job, which holds a reference to it.
    QThread *decodedOn = nullptr;
    const BackgroundExecutor recording = [&decodedOn](std::function<void()> job) {
        defaultBackgroundExecutor()([job = std::move(job), &decodedOn] {
            decodedOn = QThread::currentThread();
            job();
        });
    };
    VideoClientHarness h(recording);
    // The chip and the shelf checked below are not passed in here; home() adds them itself.
    const QByteArray answer = home(ids(QStringLiteral("v"), 3), {QStringLiteral("s1")}, QStringLiteral("page-2"));
    h.respond(kBrowse, answer);

    const YouTubeHomeBundle bundle = h.run(h.client->getHomeBundle(false));
    QCOMPARE(bundle, expectedBundle(answer));
    QCOMPARE(bundle.feed.continuation, std::optional<QString>(QStringLiteral("page-2")));
    QCOMPARE(bundle.chips.size(), 1);
    QCOMPARE(bundle.chips.first().continuation, QStringLiteral("chip-music"));
    QCOMPARE(bundle.shelves.size(), 1);
    QCOMPARE(idsOf(bundle.feed.shorts), QStringList{QStringLiteral("s1")});
    QVERIFY(decodedOn);
    // The application object lives on the thread running this test, so any other thread means that
    // the decode left the main one.
    QVERIFY(decodedOn != QCoreApplication::instance()->thread());
    QVERIFY(h.client->hasMoreHomeFeed());

    const RecordedRequest request = h.requestsTo(kBrowse).first();
    // The whole object is compared, so an extra key fails as well as a missing one.
    QCOMPARE(VideoClientHarness::ownKeys(request), (QJsonObject{{QStringLiteral("browseId"), QStringLiteral("FEwhat_to_watch")}}));
    QVERIFY(VideoClientHarness::bodyOf(request).value(QStringLiteral("context")).isObject());
}

// Without a continuation in the answer, asking for a page gives an empty optional and sends
// nothing: the count stays at the 1 of the first load.
void TestYouTubeClientHome::lastPageEndsThePaging()
{
    VideoClientHarness h;
    h.respond(kBrowse, home(ids(QStringLiteral("v"), 2)));
    h.run(h.client->getHomeBundle(false));
    QVERIFY(!h.client->hasMoreHomeFeed());
    QVERIFY(!h.run(h.client->getHomeFeedContinuation()));
    QCOMPARE(h.server.requestCount(), 1);
}

// Each answer sets the token for the next request: the load brings page-2, the first page brings
// page-3, and the second page brings none, which ends the paging.
void TestYouTubeClientHome::pagesFollowTheContinuation()
{
    VideoClientHarness h;
    h.enqueue(kBrowse, home(ids(QStringLiteral("v"), 2), {}, QStringLiteral("page-2")));
    h.enqueue(kBrowse, continuationPage(ids(QStringLiteral("p"), 2), QStringLiteral("page-3")));
    h.enqueue(kBrowse, continuationPage(ids(QStringLiteral("q"), 1)));
    h.run(h.client->getHomeBundle(false));

    const std::optional<YouTubeFeed> second = h.run(h.client->getHomeFeedContinuation());
    QVERIFY(second);
    QCOMPARE(idsOf(second->videos), ids(QStringLiteral("p"), 2));
    QVERIFY(h.client->hasMoreHomeFeed());
    const std::optional<YouTubeFeed> third = h.run(h.client->getHomeFeedContinuation());
    QCOMPARE(idsOf(third->videos), ids(QStringLiteral("q"), 1));
    QVERIFY(!h.client->hasMoreHomeFeed());

    const auto requests = h.requestsTo(kBrowse);
    QCOMPARE(requests.size(), 3);
    QCOMPARE(VideoClientHarness::ownKeys(requests[1]), (QJsonObject{{QStringLiteral("continuation"), QStringLiteral("page-2")}}));
    QCOMPARE(VideoClientHarness::ownKeys(requests[2]), (QJsonObject{{QStringLiteral("continuation"), QStringLiteral("page-3")}}));
    // Pages are never cached.
    QCOMPARE(h.cache.count(), 1);

    // A failed page keeps its token for another try.
    h.enqueue(kBrowse, home(ids(QStringLiteral("v"), 2), {}, QStringLiteral("page-2")));
    // Forced, because the entry cached above could answer a plain load. The queued answer would
    // then be left over for the page request.
    h.run(h.client->getHomeBundle(true));
    h.enqueue(kBrowse, "{}", 404);
    QVERIFY(h.fail(h.client->getHomeFeedContinuation()));
    // If the failure had dropped the token, this would be false and the feed would end early.
    QVERIFY(h.client->hasMoreHomeFeed());
}

// Overlaps a page request with a reload. If the late page were accepted, stale-token would
// overwrite new-page and later pages would continue the old feed.
void TestYouTubeClientHome::pageOfAnOlderLoadIsDiscarded()
{
    EveryLevelLogCapture log;
    VideoClientHarness h;
    h.enqueue(kBrowse, home(ids(QStringLiteral("v"), 2), {}, QStringLiteral("old-page")));
    h.run(h.client->getHomeBundle(false));

    h.enqueue(kBrowse, continuationPage(ids(QStringLiteral("p"), 2), QStringLiteral("stale-token")), 200, 200);
    h.enqueue(kBrowse, home(ids(QStringLiteral("w"), 2), {}, QStringLiteral("new-page")));
    const auto page = spawn(h.client->getHomeFeedContinuation());
    // The page request must reach the server before the reload starts. This makes it belong to the
    // older load and settles which queued answer each call gets.
    QVERIFY(VideoClientHarness::spinUntil([&] { return h.server.requestCount() == 2; }));
    const auto reload = spawn(h.client->getHomeBundle(true));
    // A discarded page is an empty optional, not an error, just like asking when there are no more
    // pages.
    QVERIFY(!driveWithClock(page, h.clock));
    driveWithClock(reload, h.clock);

    QCOMPARE(log.count(QStringLiteral("Discarding stale YouTube home continuation after feed reload")), 1);
    QVERIFY(h.client->hasMoreHomeFeed());
    // An empty page will do, since only the token in the request is checked.
    h.enqueue(kBrowse, continuationPage({}));
    h.run(h.client->getHomeFeedContinuation());
    QCOMPARE(VideoClientHarness::ownKeys(h.requestsTo(kBrowse).last()).value(QStringLiteral("continuation")).toString(),
             QStringLiteral("new-page"));
}

// The caller still gets its whole bundle, token included, but the client must not take that token
// into its own paging after the reset.
void TestYouTubeClientHome::accountResetDuringALoadLeavesPagingEmpty()
{
    GatedExecutor gate;
    VideoClientHarness h(gate.executor());
    h.respond(kBrowse, home(ids(QStringLiteral("v"), 2), {}, QStringLiteral("page-2")));
    const auto load = spawn(h.client->getHomeBundle(false));
    // One pending job means that the answer has arrived and its decode is held back, so the reset
    // falls between the two.
    QVERIFY(VideoClientHarness::spinUntil([&] { return gate.pending() == 1; }));
    h.client->resetSessionStateForAccountSwitch();
    gate.release();
    const YouTubeHomeBundle bundle = driveWithClock(load, h.clock);
    QCOMPARE(bundle.feed.continuation, std::optional<QString>(QStringLiteral("page-2")));
    QVERIFY(!h.client->hasMoreHomeFeed());
}

// Tests both sides of 300 seconds: at 299 the entry still answers, and 301 seconds after its
// replacement the load sends again.
void TestYouTubeClientHome::answerIsCachedAsBytesForFiveMinutes()
{
    VideoClientHarness h;
    const QByteArray first = home(ids(QStringLiteral("v"), 2), {}, QStringLiteral("page-2"));
    const QByteArray second = home(ids(QStringLiteral("w"), 3));
    h.enqueue(kBrowse, first);
    h.enqueue(kBrowse, second);
    h.respond(kBrowse, home(ids(QStringLiteral("x"), 1)));

    QCOMPARE(h.run(h.client->getHomeBundle(false)), expectedBundle(first));
    h.clock.advance(299s);
    QCOMPARE(h.run(h.client->getHomeBundle(false)), expectedBundle(first));
    QCOMPARE(h.server.requestCount(), 1);
    // The cached answer serves the paging too.
    QVERIFY(h.client->hasMoreHomeFeed());

    const QString key = *h.client->homeDataCacheKey(
        QJsonObject{{QStringLiteral("browseId"), QStringLiteral("FEwhat_to_watch")}}, false);
    // The entry holds the answer's bytes unchanged, so a load served from it has to decode them
    // again.
    QCOMPARE(h.cache.getData(key), std::optional<QByteArray>(first));

    // A forced load sends and replaces the entry.
    QCOMPARE(h.run(h.client->getHomeBundle(true)), expectedBundle(second));
    QCOMPARE(h.server.requestCount(), 2);
    // The second answer has no continuation, so the reload also closes the paging that the first
    // one opened.
    QVERIFY(!h.client->hasMoreHomeFeed());
    QCOMPARE(h.run(h.client->getHomeBundle(false)), expectedBundle(second));
    QCOMPARE(h.server.requestCount(), 2);

    // Counted from the forced load, which stored the entry anew, not from the first load.
    h.clock.advance(301s);
    h.run(h.client->getHomeBundle(false));
    QCOMPARE(h.server.requestCount(), 3);
}

// Signing in while the entry is still fresh must lead to a second request. Both entries are then
// kept side by side, hence the count of 2.
void TestYouTubeClientHome::signedOutAnswerIsNeverServedSignedIn()
{
    VideoClientHarness h;
    h.respond(kBrowse, home(ids(QStringLiteral("v"), 2)));
    h.run(h.client->getHomeBundle(false));
    QVERIFY(!h.requestsTo(kBrowse).first().hasHeader("cookie"));

    h.signIn();
    h.run(h.client->getHomeBundle(false));
    QCOMPARE(h.server.requestCount(), 2);
    QVERIFY(h.requestsTo(kBrowse).last().hasHeader("cookie"));
    QCOMPARE(h.cache.count(), 2);
}

void TestYouTubeClientHome::languageChangeInFlightKeepsTheAnswerOutOfTheCache()
{
    VideoClientHarness h;
    const QByteArray answer = home(ids(QStringLiteral("v"), 2));
    h.respond(kBrowse, answer);
    // The signal comes once the server has the request, so the language changes after sending and
    // before the answer is stored. The caller still gets the bundle, but nothing is cached.
    QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server,
                     [&] { h.language.code = QStringLiteral("fr"); });
    QCOMPARE(h.run(h.client->getHomeBundle(false)), expectedBundle(answer));
    QCOMPARE(h.cache.count(), 0);
}

void TestYouTubeClientHome::cancelledCallerIsReleasedAtOnce()
{
    GatedExecutor gate;
    VideoClientHarness h(gate.executor());
    h.respond(kBrowse, home(ids(QStringLiteral("v"), 2), {}, QStringLiteral("page-2")));
    const auto load = spawn(h.client->getHomeBundle(false));
    QVERIFY(VideoClientHarness::spinUntil([&] { return gate.pending() == 1; }));

    load.cancel();
    // Finished while the decode is still held back.
    QVERIFY(VideoClientHarness::spinUntil([&] { return load.isFinished(); }));
    // The job is still waiting, so the handle finished without the decode having run.
    QCOMPARE(gate.pending(), 1);
    // These tests expect -1 for a cancelled load, where a service error gives the number of its
    // kind.
    QCOMPARE(errorKind(failureOfHandle(load)), -1);

    // The late result changes nothing.
    gate.release();
    // That nothing happens cannot be waited for as a condition, so the event loop runs for a fixed
    // time in which a late change would show.
    QTest::qWait(50);
    QCOMPARE(h.cache.count(), 0);
    QVERIFY(!h.client->hasMoreHomeFeed());
}

// Unlike the session reset above, a switch of account cancels the load itself. The answer belongs
// to the earlier account, so neither the cache nor the paging may take it.
void TestYouTubeClientHome::identityMovingDuringTheDecodeCancels()
{
    GatedExecutor gate;
    VideoClientHarness h(gate.executor());
    h.signIn();
    h.respond(kBrowse, home(ids(QStringLiteral("v"), 2), {}, QStringLiteral("page-2")));
    const auto load = spawn(h.client->getHomeBundle(false));
    QVERIFY(VideoClientHarness::spinUntil([&] { return gate.pending() == 1; }));
    h.switchAccount();
    gate.release();
    QVERIFY(VideoClientHarness::spinUntil([&] { return load.isFinished(); }));
    QCOMPARE(errorKind(failureOfHandle(load)), -1);
    QCOMPARE(h.cache.count(), 0);
    QVERIFY(!h.client->hasMoreHomeFeed());
}

void TestYouTubeClientHome::unusableAnswers()
{
    VideoClientHarness h;
    h.enqueue(kBrowse, "[]");
    const auto notObject = h.fail(h.client->getHomeBundle(false));
    QCOMPARE(errorKind(notObject), int(YTMusicError::Kind::parseError));
    QCOMPARE(musicError(notObject)->message(), QStringLiteral("Response is not a JSON object"));
    // If this answer were stored, plain loads would keep failing from the cache until the entry
    // ran out.
    QCOMPARE(h.cache.count(), 0);

    // A cached answer that no longer decodes fails the load; a forced load
    // fetches a fresh one.
    const QString key = *h.client->homeDataCacheKey(
        QJsonObject{{QStringLiteral("browseId"), QStringLiteral("FEwhat_to_watch")}}, false);
    // Puts unreadable bytes under the key the home load looks up. The count staying at 1 shows
    // that the load failed on them without sending.
    h.cache.setData(key, "{broken", 300);
    QCOMPARE(errorKind(h.fail(h.client->getHomeBundle(false))), int(YTMusicError::Kind::parseError));
    QCOMPARE(h.server.requestCount(), 1);
    h.respond(kBrowse, home(ids(QStringLiteral("v"), 1)));
    h.run(h.client->getHomeBundle(true));
    QCOMPARE(h.server.requestCount(), 2);
    // The forced load stored its answer over the broken entry, so this plain load needs no third
    // request.
    h.run(h.client->getHomeBundle(false));
    QCOMPARE(h.server.requestCount(), 2);
}

// A topic is requested with its chip's token as the continuation. The topic's own token, music-2,
// goes to the caller and must not replace the grid's page-2.
void TestYouTubeClientHome::topicFeedsAreCachedAndLeavePagingAlone()
{
    VideoClientHarness h;
    h.enqueue(kBrowse, home(ids(QStringLiteral("v"), 2), {}, QStringLiteral("page-2")));
    h.run(h.client->getHomeBundle(false));

    // Two answers for four topic calls: the first plain call and the forced one send, and the
    // other two are served from the cache.
    h.enqueue(kBrowse, continuationPage(ids(QStringLiteral("m"), 2), QStringLiteral("music-2")));
    h.enqueue(kBrowse, continuationPage(ids(QStringLiteral("n"), 1)));
    const YouTubeFeed topic = h.run(h.client->getHomeTopicFeed(QStringLiteral("chip-music"), false));
    QCOMPARE(idsOf(topic.videos), ids(QStringLiteral("m"), 2));
    QCOMPARE(topic.continuation, std::optional<QString>(QStringLiteral("music-2")));
    QCOMPARE(VideoClientHarness::ownKeys(h.requestsTo(kBrowse).last()),
             (QJsonObject{{QStringLiteral("continuation"), QStringLiteral("chip-music")}}));

    QCOMPARE(h.run(h.client->getHomeTopicFeed(QStringLiteral("chip-music"), false)), topic);
    QCOMPARE(h.server.requestCount(), 2);
    const YouTubeFeed forced = h.run(h.client->getHomeTopicFeed(QStringLiteral("chip-music"), true));
    QCOMPARE(idsOf(forced.videos), ids(QStringLiteral("n"), 1));
    QCOMPARE(h.server.requestCount(), 3);
    QCOMPARE(h.run(h.client->getHomeTopicFeed(QStringLiteral("chip-music"), false)), forced);

    // The grid's own paging is untouched.
    QVERIFY(h.client->hasMoreHomeFeed());
    h.enqueue(kBrowse, continuationPage({}));
    h.run(h.client->getHomeFeedContinuation());
    QCOMPARE(VideoClientHarness::ownKeys(h.requestsTo(kBrowse).last()).value(QStringLiteral("continuation")).toString(),
             QStringLiteral("page-2"));
}

// Provides a QCoreApplication without a GUI, whose event loop the waits above rely on.
QTEST_GUILESS_MAIN(TestYouTubeClientHome)
#include "tst_youtubeclienthome.moc"
