/*
 * Drives a YTMusicClient against a local fixture server and checks, operation by operation, what
 * it sends, what it returns, what it caches and which paging state it keeps. A test builds its own
 * ClientHarness, so tokens, cached answers and recorded requests do not pass from one test to the
 * next. The usual path is to queue or set answers, run a client call to its end, then compare the
 * request bodies and their count with what was expected. Answers have to be in place before the
 * call, and a request count that does not grow is how these tests recognise a cache hit or an
 * early refusal. Time moves through the harness clock, so cache lifetimes are crossed without
 * waiting.
 */
#include "services/api/YTMusicError.h"
#include "services/api/parsers/ArtistDetail.h"
#include "services/api/parsers/ArtistParser.h"
#include "services/api/parsers/RadioQueueParser.h"
#include "services/api/parsers/SearchResponseParser.h"

#include "ClientHarness.h"
#include "support/Fixtures.h"
#include "support/LogCapture.h"

#include <QJsonArray>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

// A carousel per id, each holding one item of that id: an album, or a
// podcast show where `shows`.
QByteArray shelves(const QStringList &ids, bool shows = false)
{
    // Ids are pasted into the JSON text without escaping, so they must be plain text with no
    // quotes or backslashes. The id "a" gives the titles "Shelf a" and "Item a" and the browse id
    // "MPREb_a", or "MPSPPa" with `shows`. An empty list joins to nothing and gives "[]", which is
    // still valid JSON.
    QByteArrayList shelves;
    for (const QString &id : ids) {
        shelves.append(R"({"musicCarouselShelfRenderer":{"header":{"musicCarouselShelfBasicHeaderRenderer":{"title":{"runs":[{"text":"Shelf )"
                       + id.toUtf8() + R"("}]}}},"contents":[{"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"Item )" + id.toUtf8()
                       + R"("}]},"navigationEndpoint":{"browseEndpoint":{"browseId":")" + (shows ? "MPSPP" : "MPREb_") + id.toUtf8() + R"("}}}}]}})");
    }
    return '[' + shelves.join(',') + ']';
}

// A null `token` makes a first page that offers no further page. The test is for null and not for
// length: a pointer to an empty string would still write a continuation, one with an empty token.
QByteArray firstPage(const char *token, const QStringList &sections = {}, bool shows = false)
{
    // The leading comma belongs to this fragment, so leaving the fragment out keeps the object
    // valid. It lands beside "contents" inside sectionListRenderer.
    const QByteArray continuations =
        token ? QByteArray(R"(,"continuations":[{"nextContinuationData":{"continuation":")") + token + "\"}}]" : QByteArray();
    return R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":)"
        + shelves(sections, shows) + continuations + "}}}}]}}}";
}

// The same sections and token as firstPage, but under
// continuationContents.sectionListContinuation, the place where a further page carries them. The
// two shapes are not interchangeable: an answer has to match the kind of request it is queued for.
QByteArray continuationPage(const char *token, const QStringList &sections = {}, bool shows = false)
{
    // The token rule of firstPage holds here too: null means that this is the last page.
    const QByteArray continuations =
        token ? QByteArray(R"(,"continuations":[{"nextContinuationData":{"continuation":")") + token + "\"}}]" : QByteArray();
    return R"({"continuationContents":{"sectionListContinuation":{"contents":)" + shelves(sections, shows) + continuations + "}}}";
}

// `entries` is the inside of the contents array, objects joined by commas and without brackets,
// because the closing bracket is added below. The token sits under nextRadioContinuationData, not
// under the nextContinuationData that the feed pages use.
QByteArray radioPage(const QByteArray &entries, const char *token = nullptr)
{
    const QByteArray continuations =
        token ? QByteArray(R"(,"continuations":[{"nextRadioContinuationData":{"continuation":")") + token + "\"}}]"
              : QByteArray();
    return R"({"contents":{"singleColumnMusicWatchNextResultsRenderer":{"tabbedRenderer":{"watchNextTabbedResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"musicQueueRenderer":{"content":{"playlistPanelRenderer":{"contents":[)"
        + entries + "]" + continuations + "}}}}}}]}}}}}";
}

} // namespace

// Qt Test runs the private slots and takes the rows of a data-driven test from the slot of the
// same name with `_data` at its end. A new test therefore has to be declared here as a slot, and
// renaming one half of such a pair separates the test from its rows.
class TestYTMusicClientOperations : public QObject
{
    Q_OBJECT
private slots:
    // Feeds and paging.
    void feedFirstPageAndContinuation();
    void aFeedEndsAtATokenItHad_data();
    void aFeedEndsAtATokenItHad();
    void feedRequests_data();
    void feedRequests();
    void olderFirstPageNeverSetsTheToken();
    void accountSwitchDropsLateContinuation();
    void failedOrCancelledContinuationKeepsPaging();
    void historyNeedsSessionAndIsNotCached();
    void podcastsFeedAndShow();
    // Search.
    void searchRequests_data();
    void searchRequests();
    void searchResultsComeFromTheParser();
    void searchContinuationAfterAccountSwitchIsCancelled();
    void suggestions();
    // Song metadata, radio and mix queues.
    void queueRequests();
    void songMetadataIsCachedUnlessUnreadable();
    // Lyrics.
    void lyricsReads();
    void lyricsPageFailureFailsBoth();
    // Artist pages.
    void artistPageFillsMissingDurations();
    void artistDurationFailureKeepsThePage();
    void artistListPages();
    // Changes of the user's content.
    void mutationRequests_data();
    void mutationRequests();
    void guestModeSendsNoMutation();
    void mutationsInvalidateTheirCaches();
    void emptyFeedbackTokensSendNothing();
    void podcastShowIdRule_data();
    void podcastShowIdRule();
    // Accounts.
    void accountsList();
};

// ---------------------------------------------------------------- feeds ----

// A feed whose token the client keeps: a further page that offers a token
// the feed already had, or the second in a row with no section new to the
// feed whatever its token, ends it with one line, each token asked for
// once; one page with nothing new goes on, and a feed with one new section
// a page goes to its true end. A new first page starts afresh.
void TestYTMusicClientOperations::aFeedEndsAtATokenItHad_data()
{
    // Both feeds go through the same rows because the client keeps a token for each of them. The
    // flag picks the client methods and also the kind of item in the shelves, shows for podcasts
    // and albums for home.
    QTest::addColumn<bool>("podcasts");
    QTest::addColumn<QStringList>("pages");
    // The first page and then each further page: "<its sections>/<the token it offers>".
    for (const bool podcasts : {false, true}) {
        const char *feed = podcasts ? "podcasts" : "home";
        QTest::addRow("%s, its own token handed back", feed) << podcasts << QStringList{"a/T1", "b/T1"};
        QTest::addRow("%s, a cycle T1 -> T2 -> T1", feed) << podcasts << QStringList{"a/T1", "b/T2", "c/T1"};
        // All three pages hold section "a". The page for T1 is the first further page with nothing
        // new and the page for T2 is the second in a row, so paging must end there although T3 has
        // not been seen before.
        QTest::addRow("%s, a new token each time with nothing new", feed)
            << podcasts << QStringList{"a/T1", "a/T2", "a/T3"};
        // The middle page repeats "a", but the next one brings "b" and no token. This is the
        // natural end of the feed, so no line is expected in the log.
        QTest::addRow("%s, one page with nothing new goes on", feed) << podcasts << QStringList{"a/T1", "a/T2", "b/"};
        QStringList growing{"a/T1"};
        // Page 1 becomes "a,s1/T2", page 9 "a,s9/T10" and page 10 "a,s10/" with no token, eleven
        // pages with the first. Since "a" comes back each time, a rule that ended the feed at a
        // page holding anything already seen would fail this row.
        for (int page = 1; page <= 10; ++page)
            growing.append(QStringLiteral("a,s%1/").arg(page) + (page < 10 ? QStringLiteral("T%1").arg(page + 1) : QString()));
        QTest::addRow("%s, one new section each time to its true end", feed) << podcasts << growing;
    }
}

void TestYTMusicClientOperations::aFeedEndsAtATokenItHad()
{
    QFETCH(bool, podcasts);
    QFETCH(QStringList, pages);
    LogCapture log;
    ClientHarness h;
    // Home is forced so that the second call of this lambda, at the end of the test, really
    // fetches a new first page. Podcasts are asked for without such a flag.
    const auto first = [&] {
        if (podcasts)
            h.run(h.client->getPodcasts());
        else
            h.run(h.client->getHome(true));
    };
    // Whether a page came.
    const auto further = [&] {
        // Each arm is reduced to a bool before the choice, so the two continuations need not
        // return the same type.
        return podcasts ? h.run(h.client->getPodcastsContinuation()).has_value()
                        : h.run(h.client->getHomeContinuation()).has_value();
    };
    const auto hasMore = [&] { return podcasts ? h.client->hasMorePodcastsSections() : h.client->hasMoreHomeSections(); };
    // For "a,s1/T2" this gives "a" and "s1", and tokenOf gives "T2". For "b/" the token comes out
    // empty, which this test reads as the end of the feed.
    const auto sectionsOf = [](const QString &page) { return page.section(u'/', 0, 0).split(u',', Qt::SkipEmptyParts); };
    const auto tokenOf = [](const QString &page) {
        const QByteArray token = page.section(u'/', 1).toUtf8();
        return token;
    };
    // The bytes are kept in a named variable because firstPage receives only a pointer into them,
    // here and again at the end of the test.
    const QByteArray firstToken = tokenOf(pages.first());
    h.enqueue(QStringLiteral("browse"), firstPage(firstToken.constData(), sectionsOf(pages.first()), podcasts));
    for (const QString &page : pages.mid(1)) {
        const QByteArray token = tokenOf(page);
        // constData() of an empty QByteArray is not null, so an empty token has to be turned into
        // nullptr by hand. Otherwise the last page would offer a continuation with an empty token
        // instead of none.
        h.enqueue(QStringLiteral("browse"), continuationPage(token.isEmpty() ? nullptr : token.constData(), sectionsOf(page), podcasts));
    }
    first();
    // The feed must offer more before each further page and give one for each request. With
    // "a/T1", "b/T1" the loop runs once: T1 is asked for, and its page hands T1 back.
    for (qsizetype page = 1; page < pages.size(); ++page) {
        QVERIFY2(hasMore(), qPrintable(pages[page]));
        QVERIFY2(further(), qPrintable(pages[page]));
    }
    // After the end the client both reports no more and answers a further call with nothing. The
    // request count then proves that this last call sent nothing: two pages mean two requests.
    QVERIFY(!hasMore());
    QVERIFY(!further());
    QCOMPARE(h.requestsTo(QStringLiteral("browse")).size(), pages.size());
    // The critical line is expected only where the last page still offered a token, that is where
    // the client cut the feed short. A last page such as "b/" ends the feed by itself and leaves
    // no line.
    QCOMPARE(log.matching(QStringLiteral("pagination after"), QtCriticalMsg).size(), tokenOf(pages.last()).isEmpty() ? 0 : 1);
    // A new first page (the cached one, for podcasts): its token's page comes again.
    h.enqueue(QStringLiteral("browse"), firstPage(firstToken.constData(), sectionsOf(pages.first()), podcasts));
    first();
    QVERIFY(hasMore());
    QVERIFY(further());
}

// Follows one token chain from start to end. Asking for a further page before there is a first one
// is no error: it gives nullopt and reaches no server.
void TestYTMusicClientOperations::feedFirstPageAndContinuation()
{
    ClientHarness h;
    QVERIFY(!h.client->hasMoreHomeSections());
    QCOMPARE(h.run(h.client->getHomeContinuation()), std::nullopt);
    QCOMPARE(h.server.requestCount(), 0);

    // Queued answers are used up in order, one for each request, so the first page offers T1, the
    // page for T1 offers T2, and the page for T2 ends the feed.
    h.enqueue(QStringLiteral("browse"), firstPage("T1"));
    h.enqueue(QStringLiteral("browse"), continuationPage("T2"));
    h.enqueue(QStringLiteral("browse"), continuationPage(nullptr));
    h.run(h.client->getHome(false));
    QVERIFY(h.client->hasMoreHomeSections());
    // Tokens are kept per feed: the one that home just received must not make explore look as if
    // it had more.
    QVERIFY(!h.client->hasMoreExploreSections());
    QVERIFY(h.run(h.client->getHomeContinuation()).has_value());
    QVERIFY(h.client->hasMoreHomeSections());
    QVERIFY(h.run(h.client->getHomeContinuation()).has_value());
    QVERIFY(!h.client->hasMoreHomeSections());

    const auto requests = h.requestsTo(QStringLiteral("browse"));
    QCOMPARE(requests.size(), 3);
    // The whole object is compared, so a further page must carry its token alone. A browseId sent
    // along with the continuation would fail here.
    QCOMPARE(ClientHarness::ownKeys(requests[0]), (QJsonObject{{QStringLiteral("browseId"), QStringLiteral("FEmusic_home")}}));
    QCOMPARE(ClientHarness::ownKeys(requests[1]), (QJsonObject{{QStringLiteral("continuation"), QStringLiteral("T1")}}));
    QCOMPARE(ClientHarness::ownKeys(requests[2]), (QJsonObject{{QStringLiteral("continuation"), QStringLiteral("T2")}}));

    // The first page is cached; a forced refresh sends again.
    h.respond(QStringLiteral("browse"), firstPage("T9"));
    // The count stays at 3, the three pages already fetched, which shows that the T9 answer was
    // not touched. The forced call then makes it 4 and takes T9, so paging is open again after it
    // had reached its end.
    h.run(h.client->getHome(false));
    QCOMPARE(h.server.requestCount(), 3);
    h.run(h.client->getHome(true));
    QCOMPARE(h.server.requestCount(), 4);
    QVERIFY(h.client->hasMoreHomeSections());
}

void TestYTMusicClientOperations::feedRequests_data()
{
    // The number selects one feed in the three switches of feedRequests. The value 3 is taken by
    // their default branch, so a fifth feed needs a case of its own there.
    QTest::addColumn<int>("feed");
    QTest::addColumn<QString>("browseId");
    QTest::newRow("explore") << 0 << "FEmusic_explore";
    QTest::newRow("charts") << 1 << "FEmusic_charts";
    QTest::newRow("moods") << 2 << "FEmusic_moods_and_genres";
    QTest::newRow("new releases") << 3 << "FEmusic_new_releases";
}

void TestYTMusicClientOperations::feedRequests()
{
    QFETCH(int, feed);
    QFETCH(QString, browseId);
    ClientHarness h;
    // The queued page serves the first request, and the standing answer set after it serves
    // whatever comes next. If the repeated first() below went to the server, it would take the
    // standing answer and the count of 2 would fail.
    h.enqueue(QStringLiteral("browse"), firstPage("F1"));
    h.respond(QStringLiteral("browse"), continuationPage(nullptr));
    YTMusicClient &c = *h.client;
    // The return type is deduced from the branches, so this compiles only while the four
    // first-page calls return the same type. The same goes for the continuations in `next`.
    const auto first = [&] {
        switch (feed) {
        case 0:
            return c.getExplore();
        case 1:
            return c.getCharts();
        case 2:
            return c.getMoodsAndGenres();
        default:
            return c.getNewReleases();
        }
    };
    const auto next = [&] {
        switch (feed) {
        case 0:
            return c.getExploreContinuation();
        case 1:
            return c.getChartsContinuation();
        case 2:
            return c.getMoodsAndGenresContinuation();
        default:
            return c.getNewReleasesContinuation();
        }
    };
    const auto more = [&] {
        switch (feed) {
        case 0:
            return c.hasMoreExploreSections();
        case 1:
            return c.hasMoreChartsSections();
        case 2:
            return c.hasMoreMoodsAndGenresSections();
        default:
            return c.hasMoreNewReleasesSections();
        }
    };
    h.run(first());
    QVERIFY(more());
    h.run(first()); // within 300 s: from the cache
    // The page has to come although the last first() was a cache hit, so a hit must leave the feed
    // with a token that can still be used.
    QVERIFY(h.run(next()));
    QVERIFY(!more());
    const auto requests = h.requestsTo(QStringLiteral("browse"));
    QCOMPARE(requests.size(), 2);
    QCOMPARE(ClientHarness::ownKeys(requests[0]).value(QStringLiteral("browseId")).toString(), browseId);
}

// Two first-page requests for the same feed overlap, and the one that was sent earlier is answered
// last. The token has to come from the request that started later, not from the answer that
// arrived later.
void TestYTMusicClientOperations::olderFirstPageNeverSetsTheToken()
{
    ClientHarness h;
    // The older answer ends only after the newer one, however long the
    // newer request's connection takes.
    h.server.enqueueResponse(ClientHarness::path(QStringLiteral("browse")), FixtureResponse::heldJson(firstPage("OLD")));
    h.enqueue(QStringLiteral("browse"), firstPage("NEW"));
    h.respond(QStringLiteral("browse"), continuationPage(nullptr));

    auto older = spawn(h.client->getExplore());
    // Start the second only once the first has been sent.
    while (h.server.requestCount() < 1)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // Answers are handed out in the order in which requests arrive. Had this call reached the
    // server first, it would have taken the held OLD page and the roles would be swapped.
    auto newer = spawn(h.client->getExplore());
    driveWithClock(newer, h.clock);
    // Confirms that the overlap is real. If the older call had already ended, the test would pass
    // without having tried a late answer.
    QVERIFY(!older.isFinished());
    h.server.finishHeldAnswers({});
    driveWithClock(older, h.clock);
    QVERIFY(h.client->hasMoreExploreSections());
    // The token itself cannot be read from outside, so it is shown by spending it: the next
    // request must carry NEW.
    h.run(h.client->getExploreContinuation());
    QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("browse")).last()).value(QStringLiteral("continuation")).toString(),
             QStringLiteral("NEW"));
}

// Switches the account while a further page is under way. The late page must be dropped, both as a
// result and as a cache entry, and the tokens of all feeds filled here must go, including that of
// home, which had no request running.
void TestYTMusicClientOperations::accountSwitchDropsLateContinuation()
{
    ClientHarness h;
    h.enqueue(QStringLiteral("browse"), firstPage("T1"));
    h.run(h.client->getCharts());
    h.enqueue(QStringLiteral("browse"), firstPage("H1"));
    h.run(h.client->getHome(false));
    QCOMPARE(h.cache.count(), 2);

    FixtureResponse slow = FixtureResponse::json(continuationPage("T2"));
    // The delay keeps the answer back while the requestReceived handler below performs the switch,
    // so the answer belongs to the earlier session when it arrives.
    slow.delayMs = 100;
    h.server.setResponse(ClientHarness::path(QStringLiteral("browse")), slow);
    QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server,
                     [&](const RecordedRequest &) { h.client->resetSessionStateForAccountSwitch(); });
    // For a feed the dropped page shows up as nullopt, not as a failure. Search differs, as
    // searchContinuationAfterAccountSwitchIsCancelled shows.
    QCOMPARE(h.run(h.client->getChartsContinuation()), std::nullopt);
    QVERIFY(!h.client->hasMoreChartsSections());
    QVERIFY(!h.client->hasMoreHomeSections());
    // The cache was emptied and the late answer not stored.
    QCOMPARE(h.cache.count(), 0);
}

// A token may be given up only after its page has arrived. Here T1 is asked for three times, once
// cancelled, once failed and once answered, and it is used up by the last.
void TestYTMusicClientOperations::failedOrCancelledContinuationKeepsPaging()
{
    ClientHarness h;
    h.enqueue(QStringLiteral("browse"), firstPage("T1"));
    h.run(h.client->getNewReleases());

    // Cancelled while in flight: the token stays.
    FixtureResponse slow = FixtureResponse::json(continuationPage("T2"));
    slow.delayMs = 300;
    h.server.enqueueResponse(ClientHarness::path(QStringLiteral("browse")), slow);
    auto handle = spawn(h.client->getNewReleasesContinuation());
    // The first page was request one, so a count of two means that the continuation has reached
    // the server. Cancelling earlier would test a call that had not been sent.
    while (h.server.requestCount() < 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    handle.cancel();
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle));
    QVERIFY(h.client->hasMoreNewReleasesSections());

    // A failure keeps it too: the next try asks for the same page.
    h.enqueue(QStringLiteral("browse"), "{}", 404);
    QCOMPARE(errorKind(h.fail(h.client->getNewReleasesContinuation())), int(YTMusicError::Kind::apiError));
    QVERIFY(h.client->hasMoreNewReleasesSections());
    h.enqueue(QStringLiteral("browse"), continuationPage(nullptr));
    QVERIFY(h.run(h.client->getNewReleasesContinuation()).has_value());
    QVERIFY(!h.client->hasMoreNewReleasesSections());
    const auto requests = h.requestsTo(QStringLiteral("browse"));
    // One first page and three tries for T1 make four. The 404 thus cost a single request, and the
    // loop checks that each of the three tries carried T1 again.
    QCOMPARE(requests.size(), 4);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(ClientHarness::ownKeys(requests[i]).value("continuation").toString(), QStringLiteral("T1"));
}

// Without a session the call is refused before anything is sent. With one, two calls in a row make
// two requests, whereas the other feeds' first pages come from the cache when repeated like this.
void TestYTMusicClientOperations::historyNeedsSessionAndIsNotCached()
{
    ClientHarness h;
    h.respond(QStringLiteral("browse"), firstPage("HT"));
    QCOMPARE(errorKind(h.fail(h.client->getHistory())), int(YTMusicError::Kind::notAuthenticated));
    QCOMPARE(h.server.requestCount(), 0);

    h.signIn();
    h.run(h.client->getHistory());
    h.run(h.client->getHistory());
    QCOMPARE(h.server.requestCount(), 2);
    QVERIFY(h.client->hasMoreHistorySections());

    // Its next page demands the session; the failure keeps the token.
    h.auth.state = AuthState::loggedOut;
    // Signing out does not clear the token by itself. The refusal comes before the request, so the
    // count stays at 2 and the same page can be asked for after the next sign-in.
    QCOMPARE(errorKind(h.fail(h.client->getHistoryContinuation())), int(YTMusicError::Kind::notAuthenticated));
    QVERIFY(h.client->hasMoreHistorySections());
    QCOMPARE(h.server.requestCount(), 2);
}

// Covers the podcasts feed and then a single show, which have separate paging: the client keeps
// the feed's token itself, while the caller passes in the token for a show's further episodes.
void TestYTMusicClientOperations::podcastsFeedAndShow()
{
    ClientHarness h;
    h.enqueue(QStringLiteral("browse"), firstPage("P1"));
    h.run(h.client->getPodcasts());
    QVERIFY(h.client->hasMorePodcastsSections());
    QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("browse")).last()),
             (QJsonObject{{QStringLiteral("browseId"), QStringLiteral("FEmusic_podcasts")}}));

    // A network failure of the next page leaves the feed able to go on.
    FixtureResponse dropped = FixtureResponse::json("{}");
    dropped.dropConnection = true;
    h.server.setResponse(ClientHarness::path(QStringLiteral("browse")), dropped);
    QCOMPARE(errorKind(h.fail(h.client->getPodcastsContinuation())), int(YTMusicError::Kind::networkError));
    QVERIFY(h.client->hasMorePodcastsSections());

    // An account switch while the first page is in flight: shelves, no token.
    h.clock.advance(301s);
    FixtureResponse slow = FixtureResponse::json(firstPage("P2"));
    slow.delayMs = 100;
    h.server.setResponse(ClientHarness::path(QStringLiteral("browse")), slow);
    auto connection = QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server,
                                       [&](const RecordedRequest &) { h.client->resetSessionStateForAccountSwitch(); });
    h.run(h.client->getPodcasts());
    // The handler must go before the show calls below. It would reset the session during each of
    // their requests and so spoil the check that their answers stay cached.
    QObject::disconnect(connection);
    QVERIFY(!h.client->hasMorePodcastsSections());

    // A show page and its further episodes, each cached for 30 minutes.
    h.server.clearRequests();
    h.respond(QStringLiteral("browse"), "{}");
    h.run(h.client->getPodcastShow(QStringLiteral("MPSPPLabc")));
    h.run(h.client->getPodcastShow(QStringLiteral("MPSPPLabc")));
    h.run(h.client->getPodcastEpisodesContinuation(QStringLiteral("E1")));
    // The further episodes were stored just before, so this leaves them one second short of their
    // 1800. Four calls are then served by two requests, one for the show and one for E1.
    h.clock.advance(1799s);
    h.run(h.client->getPodcastEpisodesContinuation(QStringLiteral("E1")));
    const auto requests = h.requestsTo(QStringLiteral("browse"));
    QCOMPARE(requests.size(), 2);
    QCOMPARE(ClientHarness::ownKeys(requests[0]), (QJsonObject{{QStringLiteral("browseId"), QStringLiteral("MPSPPLabc")}}));
    QCOMPARE(ClientHarness::ownKeys(requests[1]), (QJsonObject{{QStringLiteral("continuation"), QStringLiteral("E1")}}));
}

// --------------------------------------------------------------- search ----

void TestYTMusicClientOperations::searchRequests_data()
{
    // The number selects the call in searchRequests. An empty `params` means that the key must be
    // absent from the body, not that it is sent empty. The two song searches expect the same
    // value, so their requests are identical.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("params");
    QTest::newRow("search") << 0 << QString();
    QTest::newRow("songs") << 1 << "EgWKAQIIAWoMEA4QChADEAQQCRAF";
    QTest::newRow("songs with pagination") << 2 << "EgWKAQIIAWoMEA4QChADEAQQCRAF";
    QTest::newRow("videos") << 3 << "EgWKAQIQAWoMEA4QChADEAQQCRAF";
    QTest::newRow("albums") << 4 << "EgWKAQIYAWoMEA4QChADEAQQCRAF";
    QTest::newRow("artists") << 5 << "EgWKAQIgAWoMEA4QChADEAQQCRAF";
    QTest::newRow("profiles") << 6 << "EgWKAQJYAWoMEA4QChADEAQQCRAF";
    QTest::newRow("featured playlists") << 7 << "EgeKAQQoADgBagwQDhAKEAMQBBAJEAU=";
    QTest::newRow("community playlists") << 8 << "EgeKAQQoAEABagwQDhAKEAMQBBAJEAU=";
    QTest::newRow("podcasts") << 9 << "EgWKAQJQAWoQEBAQCRAEEAMQBRAKEBUQEQ%3D%3D";
    QTest::newRow("episodes") << 10 << "EgWKAQJIAWoMEA4QChADEAQQCRAF";
}

void TestYTMusicClientOperations::searchRequests()
{
    QFETCH(int, operation);
    QFETCH(QString, params);
    ClientHarness h;
    h.respond(QStringLiteral("search"), "{}");
    YTMusicClient &c = *h.client;
    // The spaces around the query and its capitals are there on purpose: the text must reach the
    // server exactly as given, with no trimming or change of case.
    const QString query = QStringLiteral("  Blank Query ");
    for (int round = 0; round < 2; ++round) {
        switch (operation) {
        case 0: h.run(c.search(query)); break;
        case 1: h.run(c.searchSongs(query)); break;
        case 2: h.run(c.searchSongsWithPagination(query)); break;
        case 3: h.run(c.searchVideos(query)); break;
        case 4: h.run(c.searchAlbums(query)); break;
        case 5: h.run(c.searchArtists(query)); break;
        case 6: h.run(c.searchProfiles(query)); break;
        case 7: h.run(c.searchFeaturedPlaylists(query)); break;
        case 8: h.run(c.searchCommunityPlaylists(query)); break;
        case 9: h.run(c.searchPodcasts(query)); break;
        default: h.run(c.searchEpisodes(query)); break;
        }
    }
    // The second round is answered from the cache.
    const auto requests = h.requestsTo(QStringLiteral("search"));
    QCOMPARE(requests.size(), 1);
    // The expected body is built whole and compared whole, so a plain search that sent a `params`
    // key of any value would fail.
    QJsonObject expected{{QStringLiteral("query"), query}};
    if (!params.isEmpty())
        expected.insert(QStringLiteral("params"), params);
    QCOMPARE(ClientHarness::ownKeys(requests.first()), expected);
}

void TestYTMusicClientOperations::searchResultsComeFromTheParser()
{
    // The expected result comes from running the parser on the same bytes. The test therefore
    // checks that the client passes the answer through unchanged, and does not judge the parser.
    // Where the real fixture cannot be had, the test is skipped.
    TAMRO_REAL_FIXTURE_OR_SKIP(page, "newpipe-search-youtubemusicsearchextractor-musicsongs-0.json");
    ClientHarness h;
    h.respond(QStringLiteral("search"), page);
    const JsonDocument document = JsonDocument::parse(page);
    const SearchResponse parsed = SearchResponseParser::parse(document.root());
    // Guards the comparison below: two empty lists would be equal and prove nothing.
    QVERIFY(!parsed.songs().isEmpty());

    const QList<Song> songs = h.run(h.client->searchSongs(QStringLiteral("mocromaniac")));
    QCOMPARE(songs, parsed.songs());
    // The same body again: from the cache, the whole page with its token.
    const SearchResponse whole = h.run(h.client->searchSongsWithPagination(QStringLiteral("mocromaniac")));
    QCOMPARE(whole.items, parsed.items);
    QCOMPARE(whole.continuationToken, parsed.continuationToken);
    QCOMPARE(h.server.requestCount(), 1);
}

// The caller holds the search token, so the client has no paging state of its own to clear. An
// account switch during the request ends the call with a failure instead of an empty result, so
// results of the earlier account are not taken for those of the new one.
void TestYTMusicClientOperations::searchContinuationAfterAccountSwitchIsCancelled()
{
    ClientHarness h;
    h.respond(QStringLiteral("search"), "{}");
    h.run(h.client->getSearchContinuation(QStringLiteral("S1")));
    QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("search")).first()),
             (QJsonObject{{QStringLiteral("continuation"), QStringLiteral("S1")}}));

    FixtureResponse slow = FixtureResponse::json("{}");
    slow.delayMs = 100;
    h.server.setResponse(ClientHarness::path(QStringLiteral("search")), slow);
    QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server,
                     [&](const RecordedRequest &) { h.client->resetSessionStateForAccountSwitch(); });
    // The expected value is -1 and not one of the YTMusicError kinds that the other failure checks
    // compare with: a dropped request is not reported as a fault of the service.
    QCOMPARE(errorKind(h.fail(h.client->getSearchContinuation(QStringLiteral("S2")))), -1);
}

void TestYTMusicClientOperations::suggestions()
{
    ClientHarness h;
    h.respond(QStringLiteral("music/get_search_suggestions"), "{}");
    // Only a truly empty text is answered locally. A single space counts as input and is sent as
    // it is.
    QVERIFY(h.run(h.client->getSearchSuggestions(QString())).isEmpty());
    QCOMPARE(h.server.requestCount(), 0);
    h.run(h.client->getSearchSuggestions(QStringLiteral(" ")));
    h.run(h.client->getSearchSuggestions(QStringLiteral(" ")));
    const auto requests = h.requestsTo(QStringLiteral("music/get_search_suggestions"));
    // The same input twice makes two requests and leaves the cache empty, so suggestions are asked
    // for afresh each time.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(ClientHarness::ownKeys(requests.first()), (QJsonObject{{QStringLiteral("input"), QStringLiteral(" ")}}));
    QCOMPARE(h.cache.count(), 0);
}

// --------------------------------------------------------------- queues ----

void TestYTMusicClientOperations::queueRequests()
{
    // Radio and mix queues share the `next` endpoint and differ in their bodies. The five requests
    // below are, by index, 0 and 1 the repeated radio, 2 the mix without a start, 3 the mix with
    // one, and 4 its continuation.
    ClientHarness h;
    h.respond(QStringLiteral("next"),
              radioPage(R"({"playlistPanelVideoRenderer":{"videoId":"a"}},{"playlistPanelVideoRenderer":{"videoId":"b"}})", "R2"));
    const QList<Song> radio = h.run(h.client->getRadioQueue(QStringLiteral("seed")));
    QCOMPARE(radio.size(), 2);
    QCOMPARE(radio[1].videoId, QStringLiteral("b"));
    h.run(h.client->getRadioQueue(QStringLiteral("seed")));

    const RadioQueueResult mix = h.run(h.client->getMixQueue(QStringLiteral("RDCLAK"), std::nullopt));
    QCOMPARE(mix.continuationToken, std::optional<QString>(QStringLiteral("R2")));
    h.run(h.client->getMixQueue(QStringLiteral("RDCLAK"), QStringLiteral("start")));
    h.run(h.client->getMixQueueContinuation(QStringLiteral("R2")));

    const auto requests = h.requestsTo(QStringLiteral("next"));
    QCOMPARE(requests.size(), 5);
    const QJsonObject settings{{QStringLiteral("enablePersistentPlaylistPanel"), true},
                               {QStringLiteral("isAudioOnly"), true},
                               {QStringLiteral("tunerSettingValue"), QStringLiteral("AUTOMIX_SETTING_NORMAL")}};
    QJsonObject radioBody = settings;
    radioBody.insert(QStringLiteral("videoId"), QStringLiteral("seed"));
    // The radio's playlist id is made from the song: "RDAMVM" followed by the video id, so "seed"
    // gives "RDAMVMseed". A mix sends the id it was given.
    radioBody.insert(QStringLiteral("playlistId"), QStringLiteral("RDAMVMseed"));
    QCOMPARE(ClientHarness::ownKeys(requests[0]), radioBody);
    QJsonObject mixBody = settings;
    mixBody.insert(QStringLiteral("playlistId"), QStringLiteral("RDCLAK"));
    QCOMPARE(ClientHarness::ownKeys(requests[2]), mixBody);
    // A mix names a video only when the caller gave a starting one. The body of request 2 was
    // compared before this line added the key, so the order of these steps matters.
    mixBody.insert(QStringLiteral("videoId"), QStringLiteral("start"));
    QCOMPARE(ClientHarness::ownKeys(requests[3]), mixBody);
    // The continuation carries two of the three settings: tunerSettingValue must not be in it, so
    // `settings` cannot be reused here.
    QCOMPARE(ClientHarness::ownKeys(requests[4]),
             (QJsonObject{{QStringLiteral("enablePersistentPlaylistPanel"), true},
                          {QStringLiteral("isAudioOnly"), true},
                          {QStringLiteral("continuation"), QStringLiteral("R2")}}));
    QCOMPARE(h.cache.count(), 0);

    h.respond(QStringLiteral("browse"), firstPage(nullptr));
    h.run(h.client->getMoodCategory(QStringLiteral("FEmusic_moods_and_genres_category"), std::nullopt));
    h.run(h.client->getMoodCategory(QStringLiteral("FEmusic_moods_and_genres_category"), std::nullopt));
    // The params are part of what tells two cached pages apart. The same category with "p=" must
    // send again, while the repeat without params did not: three calls, two requests.
    h.run(h.client->getMoodCategory(QStringLiteral("FEmusic_moods_and_genres_category"), QStringLiteral("p=")));
    const auto browse = h.requestsTo(QStringLiteral("browse"));
    QCOMPARE(browse.size(), 2);
    QCOMPARE(ClientHarness::ownKeys(browse[0]),
             (QJsonObject{{QStringLiteral("browseId"), QStringLiteral("FEmusic_moods_and_genres_category")}}));
    QCOMPARE(ClientHarness::ownKeys(browse[1]).value(QStringLiteral("params")).toString(), QStringLiteral("p="));
}

// The first two answers are valid JSON that holds no song. Such an answer must fail the call and
// stay out of the cache, or each later call would go on failing until the entry ran out.
void TestYTMusicClientOperations::songMetadataIsCachedUnlessUnreadable()
{
    ClientHarness h;
    h.enqueue(QStringLiteral("next"), R"({"unexpected":true})");
    h.enqueue(QStringLiteral("next"), R"({"unexpected":true})");
    h.respond(QStringLiteral("next"), radioPage(R"({"playlistPanelVideoRenderer":{"videoId":"other","title":{"runs":[{"text":"Song A"}]}}})"));

    // An unreadable answer is not kept: each call asks again.
    for (int i = 0; i < 2; ++i) {
        const auto error = musicError(h.fail(h.client->getSong(QStringLiteral("vid"))));
        QCOMPARE(error->message(), QStringLiteral("Failed to parse song metadata for vid"));
    }
    QCOMPARE(h.server.requestCount(), 2);

    const Song song = h.run(h.client->getSong(QStringLiteral("vid")));
    // The entry in the answer is for "other", yet the song must carry the id that was asked for.
    // Its title does come from the entry.
    QCOMPARE(song.videoId, QStringLiteral("vid"));
    QCOMPARE(song.title, QStringLiteral("Song A"));
    h.run(h.client->getSong(QStringLiteral("vid")));
    // Two failed reads and one good one make three, so the fourth call was served from the cache.
    QCOMPARE(h.server.requestCount(), 3);
    QJsonObject body = ClientHarness::ownKeys(h.requestsTo(QStringLiteral("next")).last());
    QCOMPARE(body.value(QStringLiteral("videoId")).toString(), QStringLiteral("vid"));
    QCOMPARE(body.value(QStringLiteral("tunerSettingValue")).toString(), QStringLiteral("AUTOMIX_SETTING_NORMAL"));
    // This is what sets the request apart from a radio request on the same endpoint, which names a
    // playlist too.
    QVERIFY(!body.contains(QStringLiteral("playlistId")));
}

// --------------------------------------------------------------- lyrics ----

namespace {

// Builds an answer with two tabs, of which the second carries the given browse id. `extra` is
// placed just before the last brace, so it becomes a sibling of "contents" at the top level and
// has to begin with a comma when it is not empty.
QByteArray watchNextWithTabs(const char *lyricsBrowseId, const QByteArray &extra = {})
{
    return R"({"contents":{"singleColumnMusicWatchNextResultsRenderer":{"tabbedRenderer":{"watchNextTabbedResultsRenderer":{"tabs":[{"tabRenderer":{"endpoint":{"browseEndpoint":{"browseId":"MPTQt_up"}}}},{"tabRenderer":{"endpoint":{"browseEndpoint":{"browseId":")"
        + QByteArray(lyricsBrowseId) + R"("}}}}]}}}})" + extra + "}";
}

const QByteArray kLyricsPage =
    R"({"contents":{"sectionListRenderer":{"contents":[{"musicDescriptionShelfRenderer":{"description":{"runs":[{"text":"la la la"}]},"footer":{"runs":[{"text":"Source: Somebody"}]}}}]}}})";

} // namespace

// Walks through the outcomes of the two reads: no lyrics, timed lines, plain text, and a lyrics
// page with nothing on it. Both reads start with a `next` request, which is sent each time, while
// only the lyrics page itself is kept.
void TestYTMusicClientOperations::lyricsReads()
{
    ClientHarness h;
    // No lyrics tab: one request each, empty results.
    h.respond(QStringLiteral("next"), watchNextWithTabs("MPTRt_related"));
    // The second tab is present but its id starts with "MPTRt_", and it must not be taken for
    // lyrics. Further down the same position holds "MPLYt_song" and is followed, so the id decides
    // and not the place of the tab.
    QCOMPARE(h.run(h.client->getLyrics(QStringLiteral("v1"))), Lyrics{});
    QCOMPARE(h.run(h.client->getTimedLyrics(QStringLiteral("v1"))), LyricResult::unavailable());
    QCOMPARE(h.server.requestCount(), 2);
    QJsonObject nextBody = ClientHarness::ownKeys(h.requestsTo(QStringLiteral("next")).first());
    QCOMPARE(nextBody, (QJsonObject{{QStringLiteral("videoId"), QStringLiteral("v1")},
                                    {QStringLiteral("enablePersistentPlaylistPanel"), true},
                                    {QStringLiteral("isAudioOnly"), true},
                                    {QStringLiteral("tunerSettingValue"), QStringLiteral("AUTOMIX_SETTING_NORMAL")}}));

    // Timed lines in the watch-next answer: no lyrics page is asked for.
    h.server.clearRequests();
    h.respond(QStringLiteral("next"),
              watchNextWithTabs("MPLYt_song", R"(,"timedLyricsModel":{"lyricsData":[{"lyricLine":"first","startTimeMs":"1200","durationMs":"800"}]})"));
    const LyricResult timed = h.run(h.client->getTimedLyrics(QStringLiteral("v2")));
    QCOMPARE(timed.kind(), LyricResult::Kind::synced);
    QCOMPARE(timed.synced()->lines.size(), 1);
    // The start time is written as text in the answer and must come out as a number of
    // milliseconds, "1200" as 1200.
    QCOMPARE(timed.synced()->lines.first().timeInMs, 1200);
    QCOMPARE(h.server.requestCount(), 1);

    // Plain lyrics from the lyrics page, which is cached for a day.
    h.server.clearRequests();
    h.respond(QStringLiteral("next"), watchNextWithTabs("MPLYt_song"));
    h.respond(QStringLiteral("browse"), kLyricsPage);
    const Lyrics plain = h.run(h.client->getLyrics(QStringLiteral("v3")));
    QCOMPARE(plain.text, QStringLiteral("la la la"));
    QCOMPARE(plain.source, std::optional<QString>(QStringLiteral("Source: Somebody")));
    h.clock.advance(23h);
    // With no timed lines in the `next` answer, the timed read falls back to the plain text. It
    // asks `next` again but finds the page fetched 23 hours earlier still stored: two `next`
    // requests, one `browse`.
    QCOMPARE(h.run(h.client->getTimedLyrics(QStringLiteral("v3"))), LyricResult::fromPlain(plain));
    QCOMPARE(h.requestsTo(QStringLiteral("next")).size(), 2);
    QCOMPARE(h.requestsTo(QStringLiteral("browse")).size(), 1);
    QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("browse")).first()),
             (QJsonObject{{QStringLiteral("browseId"), QStringLiteral("MPLYt_song")}}));

    // A lyrics page without a description is no plain fallback.
    h.clock.advance(2h);
    h.respond(QStringLiteral("browse"), R"({"contents":{"sectionListRenderer":{"contents":[]}}})");
    QCOMPARE(h.run(h.client->getLyrics(QStringLiteral("v3"))).text, QString());
    QCOMPARE(h.run(h.client->getTimedLyrics(QStringLiteral("v3"))), LyricResult::unavailable());
}

// A failed lyrics page has to surface as an error in both reads. It must not look like a song
// without lyrics, which lyricsReads shows as an empty result and not as a failure.
void TestYTMusicClientOperations::lyricsPageFailureFailsBoth()
{
    ClientHarness h;
    h.respond(QStringLiteral("next"), watchNextWithTabs("MPLYt_song"));
    h.respond(QStringLiteral("browse"), "{}", 404);
    QCOMPARE(errorKind(h.fail(h.client->getLyrics(QStringLiteral("v")))), int(YTMusicError::Kind::apiError));
    QCOMPARE(errorKind(h.fail(h.client->getTimedLyrics(QStringLiteral("v")))), int(YTMusicError::Kind::apiError));
}

// --------------------------------------------------------------- artist ----

void TestYTMusicClientOperations::artistPageFillsMissingDurations()
{
    // Some songs on an artist's page come without a duration, and getArtist asks for those in one
    // further request. The page is parsed here first to learn which ids that request has to name.
    TAMRO_REAL_FIXTURE_OR_SKIP(page, "ytmusicapi-2026_05_get_artist1.json");
    const JsonDocument document = JsonDocument::parse(page);
    const ArtistDetail parsed = ArtistParser::parseArtistDetail(document.root(), QStringLiteral("UCartist"));
    QStringList missing;
    for (const Song &song : parsed.songs) {
        if (!song.duration)
            missing.append(song.videoId);
    }
    // The queue built below uses the first three ids by index, so a fixture with fewer would read
    // past the end of the list.
    QVERIFY(missing.size() >= 3);

    ClientHarness h;
    h.respond(QStringLiteral("browse"), page);
    // The first song plain, the third wrapped, the second with an unreadable text.
    const QByteArray queue = R"({"queueDatas":[{"content":{"playlistPanelVideoRenderer":{"videoId":")" + missing[0].toUtf8()
        + R"(","lengthText":{"runs":[{"text":"3:45"}]}}}},{"content":{"playlistPanelVideoRenderer":{"videoId":")"
        + missing[1].toUtf8() + R"(","lengthText":{"runs":[{"text":"soon"}]}}}},{"content":{"playlistPanelVideoWrapperRenderer":{"primaryRenderer":{"playlistPanelVideoRenderer":{"videoId":")"
        + missing[2].toUtf8() + R"(","lengthText":{"runs":[{"text":"1:02:03"}]}}}}}}]})";
    h.respond(QStringLiteral("music/get_queue"), queue);

    const ArtistDetail detail = h.run(h.client->getArtist(QStringLiteral("UCartist")));
    const auto queueRequests = h.requestsTo(QStringLiteral("music/get_queue"));
    QCOMPARE(queueRequests.size(), 1);
    // The ids must be exactly those without a duration, in page order. Songs that already have one
    // are not asked for again.
    QCOMPARE(ClientHarness::ownKeys(queueRequests.first()),
             (QJsonObject{{QStringLiteral("videoIds"), QJsonArray::fromStringList(missing)}}));
    QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("browse")).first()),
             (QJsonObject{{QStringLiteral("browseId"), QStringLiteral("UCartist")}}));

    QCOMPARE(detail.songs.size(), parsed.songs.size());
    for (qsizetype i = 0; i < detail.songs.size(); ++i) {
        // "3:45" is 3 x 60 + 45 = 225 seconds and "1:02:03" is 3600 + 120 + 3 = 3723. The text
        // "soon" is no length, so the second song keeps its empty duration, as do songs the queue
        // answer does not mention.
        Song expected = parsed.songs[i];
        if (expected.videoId == missing[0])
            expected.duration = 225;
        else if (expected.videoId == missing[2])
            expected.duration = 3723;
        // Every field, not only the id that Song's equality compares.
        QCOMPARE(detail.songs[i].duration, expected.duration);
        QCOMPARE(detail.songs[i].title, expected.title);
        QCOMPARE(detail.songs[i].artists, expected.artists);
        QCOMPARE(detail.songs[i].thumbnailURL, expected.thumbnailURL);
        QCOMPARE(detail.songs[i].videoId, expected.videoId);
    }

    // Within the hour both requests are answered from the cache.
    h.run(h.client->getArtist(QStringLiteral("UCartist")));
    QCOMPARE(h.server.requestCount(), 2);
}

// Durations are an extra: when their request fails, the artist's page must still be returned, with
// the durations left empty and a single line in the log.
void TestYTMusicClientOperations::artistDurationFailureKeepsThePage()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(page, "ytmusicapi-2026_05_get_artist1.json");
    ClientHarness h;
    h.respond(QStringLiteral("browse"), page);
    h.respond(QStringLiteral("music/get_queue"), "{}", 404);
    LogCapture log;
    const ArtistDetail detail = h.run(h.client->getArtist(QStringLiteral("UCartist")));
    QVERIFY(!detail.songs.isEmpty());
    for (const Song &song : detail.songs)
        QVERIFY(!song.duration);
    // Its one line says what the request was for, without the songs' ids.
    QStringList shown;
    // Entries of all categories are taken, so a second warning from anywhere else during the call
    // would fail the comparison as well.
    for (const LogCapture::Entry &entry : log.entries()) {
        if (entry.type != QtDebugMsg && entry.type != QtInfoMsg)
            shown.append(entry.message);
    }
    QCOMPARE(shown, QStringList{QStringLiteral("API error: HTTP 404 for music/get_queue of songs")});

    // A page without top songs asks for no durations.
    TAMRO_REAL_FIXTURE_OR_SKIP(empty, "ytmusicapi-2026_07_get_artist_hashtag.json");
    h.server.clearRequests();
    h.respond(QStringLiteral("browse"), empty);
    h.run(h.client->getArtist(QStringLiteral("UCother")));
    // The 404 for music/get_queue is still in place, but the count of 1 shows that with no songs
    // to fill the second request is not sent at all.
    QCOMPARE(h.server.requestCount(), 1);
}

void TestYTMusicClientOperations::artistListPages()
{
    ClientHarness h;
    h.respond(QStringLiteral("browse"), "{}");
    // Four calls make three requests: the repeated discography comes from the cache. Without
    // params the body holds the browseId alone, and with them the value is passed on unchanged.
    h.run(h.client->getArtistDiscography(QStringLiteral("MPADUC1"), std::nullopt));
    h.run(h.client->getArtistDiscography(QStringLiteral("MPADUC1"), std::nullopt));
    h.run(h.client->getArtistSongs(QStringLiteral("VLOLAK"), QStringLiteral("p1")));
    h.run(h.client->getArtistEpisodesList(QStringLiteral("MPADUC1"), QStringLiteral("p2")));
    const auto requests = h.requestsTo(QStringLiteral("browse"));
    QCOMPARE(requests.size(), 3);
    QCOMPARE(ClientHarness::ownKeys(requests[0]), (QJsonObject{{QStringLiteral("browseId"), QStringLiteral("MPADUC1")}}));
    QCOMPARE(ClientHarness::ownKeys(requests[1]),
             (QJsonObject{{QStringLiteral("browseId"), QStringLiteral("VLOLAK")}, {QStringLiteral("params"), QStringLiteral("p1")}}));
    QCOMPARE(ClientHarness::ownKeys(requests[2]).value(QStringLiteral("params")).toString(), QStringLiteral("p2"));
    // An uploaded album's page needs the session.
    QCOMPARE(errorKind(h.fail(h.client->getArtistDiscography(QStringLiteral("MPLAUCx"), std::nullopt))),
             int(YTMusicError::Kind::notAuthenticated));
}

// ------------------------------------------------------------ mutations ----

void TestYTMusicClientOperations::mutationRequests_data()
{
    // The number is the one that runMutation switches on, so rows and cases have to be changed
    // together. The expected bodies also record how ids are rewritten on the way, which shows when
    // they are read beside the arguments in runMutation.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QJsonObject>("body");

    const auto target = [](const char *key, const char *value) {
        return QJsonObject{{QStringLiteral("target"), QJsonObject{{QString::fromLatin1(key), QString::fromLatin1(value)}}}};
    };
    QTest::newRow("like") << 0 << "like/like" << target("videoId", "v1");
    QTest::newRow("dislike") << 1 << "like/dislike" << target("videoId", "v1");
    QTest::newRow("indifferent") << 2 << "like/removelike" << target("videoId", "v1");
    // The same token is passed twice and expected twice: the list is sent as given, without
    // removing duplicates.
    QTest::newRow("library edit") << 3 << "feedback"
                                  << QJsonObject{{QStringLiteral("feedbackTokens"), QJsonArray{QStringLiteral("t1"), QStringLiteral("t1")}}};
    // One leading "VL" is taken off a playlist id, and just one: "VLPL1" is sent as "PL1", and
    // "VLVLPL1" in the next row as "VLPL1". An id of "VL" alone becomes empty and is still sent.
    QTest::newRow("save playlist") << 4 << "like/like" << target("playlistId", "PL1");
    QTest::newRow("unsave playlist") << 5 << "like/removelike" << target("playlistId", "VLPL1");
    QTest::newRow("delete playlist") << 6 << "playlist/delete" << QJsonObject{{QStringLiteral("playlistId"), QString()}};
    QTest::newRow("add song") << 7 << "browse/edit_playlist"
                              << QJsonObject{{QStringLiteral("playlistId"), QStringLiteral("PL1")},
                                             {QStringLiteral("actions"),
                                              QJsonArray{QJsonObject{{QStringLiteral("action"), QStringLiteral("ACTION_ADD_VIDEO")},
                                                                     {QStringLiteral("addedVideoId"), QStringLiteral("v1")}}}}};
    // The id "vlPL1" is sent unchanged, because the prefix is matched with its case.
    QTest::newRow("remove song") << 8 << "browse/edit_playlist"
                                 << QJsonObject{{QStringLiteral("playlistId"), QStringLiteral("vlPL1")},
                                                {QStringLiteral("actions"),
                                                 QJsonArray{QJsonObject{{QStringLiteral("action"), QStringLiteral("ACTION_REMOVE_VIDEO")},
                                                                        {QStringLiteral("removedVideoId"), QStringLiteral("v1")},
                                                                        {QStringLiteral("setVideoId"), QStringLiteral("set1")}}}}};
    QTest::newRow("subscribe podcast") << 9 << "like/like" << target("playlistId", "PLabc");
    QTest::newRow("unsubscribe podcast") << 10 << "like/removelike" << target("playlistId", "PLabc");
    QTest::newRow("subscribe artist") << 11 << "subscription/subscribe"
                                      << QJsonObject{{QStringLiteral("channelIds"), QJsonArray{QStringLiteral("UC1")}}};
    // An empty channel id is not refused by the client: the request goes out with an empty string
    // in the list.
    QTest::newRow("unsubscribe artist") << 12 << "subscription/unsubscribe"
                                        << QJsonObject{{QStringLiteral("channelIds"), QJsonArray{QString()}}};
}

// Shared by mutationRequests and guestModeSendsNoMutation. The default branch takes 12 and any
// number beyond it, so a new operation needs its own case, a row in the data, and a higher upper
// bound in the guest test.
static Task<void> runMutation(YTMusicClient &c, int operation)
{
    switch (operation) {
    case 0: return c.rateSong(QStringLiteral("v1"), LikeStatus::like);
    case 1: return c.rateSong(QStringLiteral("v1"), LikeStatus::dislike);
    case 2: return c.rateSong(QStringLiteral("v1"), LikeStatus::indifferent);
    case 3: return c.editSongLibraryStatus({QStringLiteral("t1"), QStringLiteral("t1")});
    case 4: return c.subscribeToPlaylist(QStringLiteral("VLPL1"));
    case 5: return c.unsubscribeFromPlaylist(QStringLiteral("VLVLPL1"));
    case 6: return c.deletePlaylist(QStringLiteral("VL"));
    case 7: return c.addSongToPlaylist(QStringLiteral("v1"), QStringLiteral("VLPL1"), true);
    case 8: return c.removeSongFromPlaylist(QStringLiteral("v1"), QStringLiteral("set1"), QStringLiteral("vlPL1"));
    case 9: return c.subscribeToPodcast(QStringLiteral("MPSPPLabc"));
    case 10: return c.unsubscribeFromPodcast(QStringLiteral("MPSPPLabc"));
    case 11: return c.subscribeToArtist(QStringLiteral("UC1"));
    default: return c.unsubscribeFromArtist(QString());
    }
}

void TestYTMusicClientOperations::mutationRequests()
{
    QFETCH(int, operation);
    QFETCH(QString, endpoint);
    QFETCH(QJsonObject, body);
    ClientHarness h;
    h.signIn();
    // An answer is set only for the endpoint the row names, and the request is looked up there
    // too, so a call that went elsewhere would not be counted.
    h.respond(endpoint, "{}");
    h.run(runMutation(*h.client, operation));
    const auto requests = h.requestsTo(endpoint);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(ClientHarness::ownKeys(requests.first()), body);
    // The header shows that the mutation was sent with the session's signature and not as a
    // signed-out request. The empty cache after it shows that the answer of a mutation is not
    // stored.
    QVERIFY(requests.first().header("authorization").startsWith("SAPISIDHASH "));
    QCOMPARE(h.cache.count(), 0);
}

void TestYTMusicClientOperations::guestModeSendsNoMutation()
{
    ClientHarness h;
    // The session is there on purpose: the refusal has to come from guest mode and not from the
    // lack of a sign-in.
    h.signIn();
    h.auth.guestMode = true;
    // A request that slipped through would be answered with success, so the operation would not
    // fail and the checks below would notice it.
    h.server.setDefaultResponse(FixtureResponse::json("{}"));
    for (int operation = 0; operation <= 12; ++operation)
        QCOMPARE(errorKind(h.fail(runMutation(*h.client, operation))), int(YTMusicError::Kind::notAuthenticated));
    // These two are not among the numbered operations of runMutation and are checked on their own.
    // One of them only reads options, yet guest mode refuses it as well.
    QCOMPARE(errorKind(h.fail(h.client->getAddToPlaylistOptions(QStringLiteral("v1")))),
             int(YTMusicError::Kind::notAuthenticated));
    QCOMPARE(errorKind(h.fail(h.client->createPlaylist(QStringLiteral("t"), std::nullopt, PlaylistPrivacyStatus::private_, {}))),
             int(YTMusicError::Kind::notAuthenticated));
    QCOMPARE(h.server.requestCount(), 0);
    // The cookies were not even fetched, so the refusal comes before the client starts to prepare
    // a signed request.
    QCOMPARE(h.cookies.fetchCount, 0);
}

void TestYTMusicClientOperations::mutationsInvalidateTheirCaches()
{
    ClientHarness h;
    h.signIn();
    h.server.setDefaultResponse(FixtureResponse::json("{}"));
    // The options give a lifetime so that plain requests are stored. `fill` then leaves one entry
    // for each of browse, next and search, and the cache count tells how many a mutation dropped.
    RequestOptions cached;
    cached.ttl = 300;
    const auto fill = [&] {
        h.run(h.client->request(QStringLiteral("browse"), QJsonObject{{QStringLiteral("browseId"), QStringLiteral("x")}}, cached));
        h.run(h.client->request(QStringLiteral("next"), QJsonObject(), cached));
        h.run(h.client->request(QStringLiteral("search"), QJsonObject(), cached));
    };

    // A failed mutation drops nothing.
    fill();
    QCOMPARE(h.cache.count(), 3);
    h.server.setResponse(ClientHarness::path(QStringLiteral("like/like")), FixtureResponse::json("{}", 400));
    QVERIFY(h.fail(h.client->rateSong(QStringLiteral("v"), LikeStatus::like)));
    QCOMPARE(h.cache.count(), 3);

    // A rating drops browse and next, keeps search.
    h.server.setResponse(ClientHarness::path(QStringLiteral("like/like")), FixtureResponse::json("{}"));
    h.run(h.client->rateSong(QStringLiteral("v"), LikeStatus::like));
    QCOMPARE(h.cache.count(), 1);

    // Following an artist drops browse only.
    fill();
    QCOMPARE(h.cache.count(), 3);
    h.run(h.client->subscribeToArtist(QStringLiteral("UC1")));
    QCOMPARE(h.cache.count(), 2);
    const int before = h.server.requestCount();
    // A count of 2 does not say which entries are left. Asking for `next` again without a new
    // request proves that this one survived.
    h.run(h.client->request(QStringLiteral("next"), QJsonObject(), cached));
    QCOMPARE(h.server.requestCount(), before);
}

void TestYTMusicClientOperations::emptyFeedbackTokensSendNothing()
{
    ClientHarness h;
    h.signIn();
    // With no tokens there is nothing to change, so the call ends normally and not with an error.
    // The sign-in keeps a lack of session from being the reason why nothing is sent.
    h.run(h.client->editSongLibraryStatus({}));
    QCOMPARE(h.server.requestCount(), 0);
}

void TestYTMusicClientOperations::podcastShowIdRule_data()
{
    // An empty `failure` marks a row that must succeed. In the failing rows it is `playlistId`
    // that stays empty, since no request is made to compare it with.
    QTest::addColumn<QString>("showId");
    QTest::addColumn<QString>("playlistId");
    QTest::addColumn<QString>("failure");
    // The show prefix "MPSPP" is removed and "P" is put before the rest: "MPSPPLxyz" leaves "Lxyz"
    // and becomes "PLxyz". The rest must therefore begin with "L", or the result would not start
    // with "PL".
    QTest::newRow("show id") << "MPSPPLxyz" << "PLxyz" << QString();
    QTest::newRow("already a playlist id") << "PLxyz" << "PLxyz" << QString();
    // The prefix is matched with its case, so this id does not count as a show id and passes
    // through as it stands.
    QTest::newRow("lower-case prefix") << "mpsppLxyz" << "mpsppLxyz" << QString();
    QTest::newRow("no suffix") << "MPSPP" << QString() << "Invalid podcast show ID: MPSPP";
    QTest::newRow("suffix without L") << "MPSPPQxyz" << QString() << "Invalid podcast show ID format: MPSPPQxyz";
}

void TestYTMusicClientOperations::podcastShowIdRule()
{
    QFETCH(QString, showId);
    QFETCH(QString, playlistId);
    QFETCH(QString, failure);
    ClientHarness h;
    h.signIn();
    h.respond(QStringLiteral("like/like"), "{}");
    const auto error = h.fail(h.client->subscribeToPodcast(showId));
    if (failure.isEmpty()) {
        QVERIFY(!error);
        QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("like/like")).first()),
                 (QJsonObject{{QStringLiteral("target"), QJsonObject{{QStringLiteral("playlistId"), playlistId}}}}));
    } else {
        QCOMPARE(musicError(error)->kind(), YTMusicError::Kind::invalidInput);
        QCOMPARE(musicError(error)->message(), failure);
        // An id that cannot be turned into a playlist id is refused before anything is sent, and
        // the message repeats the id as it was given.
        QCOMPARE(h.server.requestCount(), 0);
    }
}

// ------------------------------------------------------------- accounts ----

void TestYTMusicClientOperations::accountsList()
{
    ClientHarness h;
    h.respond(QStringLiteral("account/accounts_list"), R"({"actions":[]})");
    // The argument true does not replace a session: signed out, the call is refused all the same.
    QCOMPARE(errorKind(h.fail(h.client->fetchAccountsList(true))), int(YTMusicError::Kind::notAuthenticated));

    h.signIn();
    h.auth.guestMode = true;
    // With a session but in guest mode the plain call is refused, while the same call with true
    // goes through below. The argument thus lifts guest mode and nothing more.
    QCOMPARE(errorKind(h.fail(h.client->fetchAccountsList())), int(YTMusicError::Kind::notAuthenticated));
    QCOMPARE(h.server.requestCount(), 0);

    const AccountsListResponse accounts = h.run(h.client->fetchAccountsList(true));
    QVERIFY(accounts.accounts.isEmpty());
    h.run(h.client->fetchAccountsList(true));
    const auto requests = h.requestsTo(QStringLiteral("account/accounts_list"));
    // Two calls make two requests, so the list of accounts is not cached.
    QCOMPARE(requests.size(), 2);
    // The full body is read here instead of ownKeys, to show that the request adds nothing to the
    // context.
    QCOMPARE(ClientHarness::bodyOf(requests.first()).keys(), QStringList{QStringLiteral("context")});
    QVERIFY(requests.first().header("authorization").startsWith("SAPISIDHASH "));
}

// This main creates a QCoreApplication, whose event loop the network traffic needs, and requires
// no display. The moc include after it is needed because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestYTMusicClientOperations)
#include "tst_ytmusicclientoperations.moc"
