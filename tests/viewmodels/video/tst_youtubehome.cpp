// The video home model: the first load with its streamed rails, the empty
// home's topic batches and guest rails, topic-rail and grid paging, and the
// continue-watching rail kept current after watch activity.

#include "VideoFeedRig.h"
#include "async/DiagnosticsLogger.h"
#include "support/LogCapture.h"
#include "video/YouTubeHomeViewModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;
using Kind = YouTubeHomeSection::Kind;
using State = LoadingState::Case;

namespace youtubehome_test {

// The token is made from the title, chip("c1") giving "token-c1", so the rig can find the held
// fetch of a topic by its title alone.
YouTubeHomeChip chip(const QString &title)
{
    return YouTubeHomeChip{title, QStringLiteral("token-") + title};
}

// Titles count from 1: chips(3) gives c1, c2 and c3.
QList<YouTubeHomeChip> chips(int count)
{
    QList<YouTubeHomeChip> all;
    for (int i = 1; i <= count; ++i)
        all.append(chip(QStringLiteral("c%1").arg(i)));
    return all;
}

YouTubeHomeSection shelf(const QString &id, QList<YouTubeVideo> videos)
{
    return YouTubeHomeSection{id, QStringLiteral("Shelf ") + id, std::move(videos), Kind::shelf};
}

// Leaves the feed's continuation unset. Whether the grid has further pages is scripted through
// client.moreHomeFeed instead.
YouTubeHomeBundle bundle(QList<YouTubeVideo> videos, QList<YouTubeHomeChip> chipList = {},
                         QList<YouTubeHomeSection> shelves = {})
{
    YouTubeHomeBundle result;
    result.feed.videos = std::move(videos);
    result.chips = std::move(chipList);
    result.shelves = std::move(shelves);
    return result;
}

// A history whose videos are the given (id, percent) pairs.
YouTubeFeed history(const QList<std::pair<QString, std::optional<int>>> &entries)
{
    // A percent of nullopt makes a video without watch progress, which is not the same as 0.
    YouTubeFeed feed;
    for (const auto &[id, percent] : entries)
        feed.videos.append(vid(id, percent));
    return feed;
}

// Client and clock come before the home, which is built with their addresses, and so they outlive
// the rig's reference to it. Time moves only when a test advances the clock.
struct Rig
{
    ScriptedVideoClient client;
    ManualClock clock;
    std::shared_ptr<YouTubeHomeViewModel> home = YouTubeFeedModel::makeShared<YouTubeHomeViewModel>(&client, &clock);

    ~Rig()
    {
        // Nothing is left waiting: held calls end cancelled, sleeps end.
        home->cancelLoad();
        // Ends the calls that cancelLoad() leaves held, among them those with endOnCancel false.
        // The settle() before the reset lets their coroutines finish while the home still exists.
        client.cancelAll();
        settle();
        home.reset();
        settle();
    }
    // Settles after the call, so on return the requests of the load are already held and can be
    // answered.
    void load(bool force = false)
    {
        home->load(force);
        settle();
    }
    // The topic fetches held now, by continuation token.
    QStringList pendingTopics() const
    {
        // Answered calls stay in client.calls, so done is what tells the held ones apart. The
        // tokens come in the order in which the fetches were sent, and the list is a copy that
        // later calls do not change.
        QStringList tokens;
        for (const auto &call : client.calls) {
            if (call->name == QLatin1String("getHomeTopicFeed") && !call->done)
                tokens.append(call->args.value(0));
        }
        return tokens;
    }
    // Picks the fetch by its token, because two topics are held at a time and answerNext() could
    // reach only the older one. This lets a test finish them in any order. Returns false when no
    // fetch for that title is held.
    bool answerTopic(const QString &title, YouTubeFeed feed)
    {
        for (qsizetype i = 0; i < client.calls.size(); ++i) {
            const auto &call = client.calls.at(i);
            if (call->name == QLatin1String("getHomeTopicFeed") && !call->done
                && call->args.value(0) == QStringLiteral("token-") + title) {
                client.answer(i, std::move(feed));
                // Settling can make the home send further requests, which grow client.calls and
                // may move its elements. The reference taken above must not be used after this,
                // hence the return straight away.
                settle();
                return true;
            }
        }
        return false;
    }
    // The same search as answerTopic(), but the fetch ends with the client's default error.
    bool failTopic(const QString &title)
    {
        for (qsizetype i = 0; i < client.calls.size(); ++i) {
            const auto &call = client.calls.at(i);
            if (call->name == QLatin1String("getHomeTopicFeed") && !call->done
                && call->args.value(0) == QStringLiteral("token-") + title) {
                client.fail(i);
                settle();
                return true;
            }
        }
        return false;
    }
    // A loaded home with one grid video, the continue-watching rail absent
    // and the streamed chips empty; `pending` chips are left to page in.
    void loadWithPending(const QList<YouTubeHomeChip> &pending)
    {
        // The home streams the first two chips of a bundle, so s1 and s2 are put in front to be
        // used up and the given chips stay pending. Empty answers leave no rails behind, and the
        // grid video g1 keeps the home from counting as empty, which would page the chips by
        // itself. At most six chips are kept pending, so pass no more than that.
        load();
        answerNext(client, QStringLiteral("getHomeBundle"),
                   bundle({vid(QStringLiteral("g1"))}, QList<YouTubeHomeChip>{chip("s1"), chip("s2")} + pending));
        answerNext(client, QStringLiteral("getHistory"), YouTubeFeed());
        answerTopic(QStringLiteral("s1"), YouTubeFeed());
        answerTopic(QStringLiteral("s2"), YouTubeFeed());
    }
};

class YouTubeHomeTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. The delays are static and shared by every home made here; the
    // steps of the clock in the refresh tests are chosen to fit these 3 s and 2 s.
    void initTestCase()
    {
        YouTubeHomeViewModel::continueWatchingRefreshDelay = 3s;
        YouTubeHomeViewModel::continueWatchingRefreshRetryDelay = 2s;
    }

    // Of 11 chips the first two are streamed, the next six wait, the rest
    // are never used; shelf videos stay out of the grid.
    void firstLoadStreamsTwoChipsAndKeepsSixPending()
    {
        Rig rig;
        rig.load();
        // The bundle goes out alone. The history and the topics follow once it has arrived, since
        // its chips say which topics to fetch.
        QCOMPARE(rig.client.names(), QStringList{"getHomeBundle"});
        QCOMPARE(rig.home->loadingState().kind(), State::loading);
        // The video s is both in the feed and in the shelf, so the grid keeps only a and b. Of the
        // chips, c1 and c2 are streamed, c3 to c8 wait, and c9 to c11 are dropped.
        answerNext(rig.client, QStringLiteral("getHomeBundle"),
                   bundle({vid("a"), vid("s"), vid("b")}, chips(11), {shelf("sh", {vid("s")})}));
        // The home counts as loaded as soon as the bundle has given it something to show. The
        // rails are still being fetched at this point.
        QCOMPARE(rig.home->loadingState().kind(), State::loaded);
        QCOMPARE(idsOf(rig.home->videos()), (QStringList{"a", "b"}));
        QCOMPARE(rig.pendingTopics(), (QStringList{"token-c1", "token-c2"}));
        QCOMPARE(rig.client.count("getHistory"), 1);
        QVERIFY(rig.home->isStreamingInitialRails());
        // No paging of topic rails while the first ones stream.
        rig.home->loadMoreTopicRails();
        settle();
        // Still the two streamed fetches: the call above was ignored. Had it started a batch, c3
        // and c4 would be held as well.
        QCOMPARE(rig.client.count("getHomeTopicFeed"), 2);

        rig.answerTopic("c1", feedOf({vid("t1")}));
        rig.answerTopic("c2", feedOf({vid("t2")}));
        answerNext(rig.client, QStringLiteral("getHistory"), YouTubeFeed());
        QVERIFY(!rig.home->isStreamingInitialRails());
        // The empty history gives no continue-watching rail, so the shelf comes first.
        QCOMPARE(idsOf(rig.home->sections()), (QStringList{"sh", "topic-c1", "topic-c2"}));
        QStringList pending;
        for (const YouTubeHomeChip &c : rig.home->pendingTopicChips())
            pending.append(c.title);
        QCOMPARE(pending, (QStringList{"c3", "c4", "c5", "c6", "c7", "c8"}));
        QVERIFY(rig.home->hasMoreTopicRails());
        // The end of the streaming does not start the next batch by itself. With videos in the
        // grid, the waiting chips are left for loadMoreTopicRails().
        QCOMPARE(rig.client.count("getHomeTopicFeed"), 2);
        QVERIFY(!rig.home->isLoadRunning());
    }

    // Whatever order the streamed fetches finish in, the rails stand as
    // continue watching, shelves, topic 1, topic 2.
    void railOrderIsFixed_data()
    {
        QTest::addColumn<QStringList>("completion");
        QTest::newRow("as started") << QStringList{"cw", "c1", "c2"};
        QTest::newRow("continue watching last") << QStringList{"c2", "c1", "cw"};
        QTest::newRow("mixed") << QStringList{"c2", "cw", "c1"};
    }
    void railOrderIsFixed()
    {
        QFETCH(QStringList, completion);
        Rig rig;
        rig.load();
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({vid("g")}, chips(2), {shelf("sh", {vid("s")})}));
        // Each step ends one of the three held fetches: cw the history, the others the topic of
        // that title.
        for (const QString &step : completion) {
            if (step == QLatin1String("cw"))
                answerNext(rig.client, QStringLiteral("getHistory"), history({{"w", 40}}));
            else
                rig.answerTopic(step, feedOf({vid("t-" + step)}));
        }
        // A rail is placed by its kind, not by its arrival. In the row where continue watching is
        // last, both topics and the shelf are already there when it comes, and it still has to go
        // in front.
        QCOMPARE(idsOf(rig.home->sections()), (QStringList{"continue-watching", "sh", "topic-c1", "topic-c2"}));
    }

    // An empty home pages its chips two at a time; when none has videos
    // and there is no continue-watching rail, four guest rails of at most
    // 20 videos replace it, and the grid has nothing more to page.
    void emptyHomeFallsBackToGuestRails()
    {
        Rig rig;
        rig.load();
        // No grid videos and no shelves: only the chips or the history can still give this home
        // something to show.
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({}, chips(5)));
        answerNext(rig.client, QStringLiteral("getHistory"), YouTubeFeed());
        rig.answerTopic("c1", YouTubeFeed());
        rig.answerTopic("c2", YouTubeFeed());
        // Both streamed topics were empty, so the home goes on by itself, without a call to
        // loadMoreTopicRails().
        QCOMPARE(rig.pendingTopics(), (QStringList{"token-c3", "token-c4"}));
        rig.answerTopic("c3", YouTubeFeed());
        rig.answerTopic("c4", YouTubeFeed());
        // Five chips make batches of two, two and one.
        QCOMPARE(rig.pendingTopics(), QStringList{"token-c5"});
        // Nothing can be shown yet, so the state must not become loaded. The view would otherwise
        // show an empty home between the batches.
        QCOMPARE(rig.home->loadingState().kind(), State::loading);
        // A failure of the last topic counts like an empty one here: it neither puts the home in
        // error nor holds back the guest rails.
        rig.failTopic("c5");
        // All four are requested before any has been answered, which is what lets the loop below
        // answer them in an order of its own.
        QCOMPARE(rig.client.count("getDestinationFeed"), 4);
        // Answered out of order; the rails keep the destinations' order.
        for (const QString &id : QStringList{"FEgaming_destination", "FEnews_destination", "FElearning_destination",
                                             "FEsports_destination"}) {
            for (qsizetype i = 0; i < rig.client.calls.size(); ++i) {
                // The first six characters, such as FEgami or FEnews, differ between the four
                // destinations, so no video id occurs in two rails. Each gets 25 videos, more than
                // a rail takes.
                if (rig.client.calls[i]->name == "getDestinationFeed" && rig.client.calls[i]->args.value(0) == id)
                    rig.client.answer(i, feedOf(vids(QString(id).left(6), 25)));
            }
            settle();
        }
        // Gaming was answered first but stands third.
        QCOMPARE(idsOf(rig.home->sections()),
                 (QStringList{"guest-news", "guest-sports", "guest-gaming", "guest-learning"}));
        for (const YouTubeHomeSection &rail : rig.home->sections())
            QCOMPARE(rail.videos.size(), 20);
        QVERIFY(!rig.home->hasMoreVideos());
        QVERIFY(!rig.home->hasMoreTopicRails());
        QCOMPARE(rig.home->loadingState().kind(), State::loaded);
    }

    // The counterpart of the fallback: there are no videos and no chips, but the history gives a
    // rail, and that one rail is enough for a loaded home.
    void continueWatchingRailAloneNeedsNoGuestRails()
    {
        Rig rig;
        rig.load();
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({}));
        answerNext(rig.client, QStringLiteral("getHistory"), history({{"w", 50}}));
        QCOMPARE(idsOf(rig.home->sections()), QStringList{"continue-watching"});
        QCOMPARE(rig.client.count("getDestinationFeed"), 0);
        QCOMPARE(rig.home->loadingState().kind(), State::loaded);
    }

    // One loadMoreTopicRails() call: outcome per pending chip ("v" videos,
    // "e" empty, "f" fails), the rails appended and the chips left.
    void topicRailBatches_data()
    {
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QStringList>("rails");
        QTest::addColumn<QStringList>("pending");
        QTest::addColumn<bool>("hasMore");
        // A and B come back empty, so the same call goes on with C and D. C gives a rail and D
        // nothing, and no chip is left.
        QTest::newRow("empty batch goes on to the next") << QStringList{"e", "e", "v", "e"} << QStringList{"topic-C"}
                                                         << QStringList{} << false;
        // The rail from B ends the call. A was not answered, only refused, so it returns to the
        // waiting chips and can be asked for later.
        QTest::newRow("a failed chip goes back") << QStringList{"f", "v"} << QStringList{"topic-B"}
                                                 << QStringList{"A"} << true;
        // A batch with failures and no rail ends the call too. Going on would take the same two
        // chips again at once, and the loop in the test would not finish while they keep failing.
        QTest::newRow("both failed, both back in order") << QStringList{"f", "f"} << QStringList{}
                                                         << QStringList{"A", "B"} << true;
    }
    void topicRailBatches()
    {
        QFETCH(QStringList, outcomes);
        QFETCH(QStringList, rails);
        QFETCH(QStringList, pending);
        QFETCH(bool, hasMore);
        const QStringList titles{"A", "B", "C", "D"};
        Rig rig;
        QList<YouTubeHomeChip> chipList;
        for (qsizetype i = 0; i < outcomes.size(); ++i)
            chipList.append(chip(titles.at(i)));
        // The bundle holds s1, s2 and then the chips of this row. After the streaming, just the
        // row's own are left.
        rig.loadWithPending(chipList);
        QVERIFY(rig.home->hasMoreTopicRails());
        rig.home->loadMoreTopicRails();
        settle();
        QVERIFY(rig.home->isLoadingTopicRails());
        // Each batch is answered as a whole once both of its fetches are held.
        while (!rig.pendingTopics().isEmpty()) {
            // The list of held topics is taken once per round. Answering the last of a batch can
            // start the next one, as with A and B here, and its fetches C and D then wait for the
            // next round of the outer loop.
            for (const QString &token : rig.pendingTopics()) {
                // Cuts off the six characters of "token-", so "token-A" becomes A, which then
                // gives the outcome at index 0.
                const QString title = token.mid(6);
                const QString outcome = outcomes.at(titles.indexOf(title));
                if (outcome == QLatin1String("f"))
                    rig.failTopic(title);
                else
                    rig.answerTopic(title, outcome == QLatin1String("v") ? feedOf({vid(title)}) : YouTubeFeed());
            }
        }
        QVERIFY(!rig.home->isLoadingTopicRails());
        QCOMPARE(idsOf(rig.home->sections()), rails);
        QStringList left;
        for (const YouTubeHomeChip &c : rig.home->pendingTopicChips())
            left.append(c.title);
        // For two failed chips the order matters as well: A must stand before B again, as it did
        // before the batch.
        QCOMPARE(left, pending);
        QCOMPARE(rig.home->hasMoreTopicRails(), hasMore);
    }

    // Pages whose videos are all known already make at most five requests.
    void loadMoreStopsAfterFiveRequests()
    {
        Rig rig;
        // The client goes on reporting further pages, so only the home's own limit can end the
        // requests.
        rig.client.moreHomeFeed = true;
        rig.load();
        // The video s is known from the shelf and not from the grid. Pages that repeat it show
        // that both places count as known.
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({vid("a"), vid("b")}, {}, {shelf("sh", {vid("s")})}));
        answerNext(rig.client, QStringLiteral("getHistory"), YouTubeFeed());
        rig.home->loadMore();
        settle();
        QCOMPARE(rig.home->loadingState().kind(), State::loadingMore);
        // Each page brings only a and s, so nothing is added and the home asks for the next one by
        // itself. The loop ends when no request is held, after the fifth page.
        while (answerNext(rig.client, QStringLiteral("getHomeFeedContinuation"),
                          std::optional<YouTubeFeed>(feedOf({vid("a"), vid("s")})))) {
        }
        QCOMPARE(rig.client.count("getHomeFeedContinuation"), 5);
        QCOMPARE(idsOf(rig.home->videos()), (QStringList{"a", "b"}));
        QCOMPARE(rig.home->loadingState().kind(), State::loaded);
        // Stopping at the limit is not the end of the feed. More videos are still reported, so a
        // later loadMore() may try again.
        QVERIFY(rig.home->hasMoreVideos());
    }

    void loadMoreAppendsEachNewVideoOnce()
    {
        Rig rig;
        rig.client.moreHomeFeed = true;
        rig.load();
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({vid("a")}));
        answerNext(rig.client, QStringLiteral("getHistory"), YouTubeFeed());
        // A reset would make a view rebuild its whole list. The new videos have to arrive as added
        // rows.
        QSignalSpy resets(rig.home->videosModel(), &QAbstractItemModel::modelReset);
        rig.home->loadMore();
        settle();
        // Set before the page is answered, so that the home finds no further page once this one is
        // in.
        rig.client.moreHomeFeed = false;
        answerNext(rig.client, QStringLiteral("getHomeFeedContinuation"),
                   std::optional<YouTubeFeed>(feedOf({vid("b"), vid("a"), vid("b"), vid("c")})));
        // The a is known already and the second b repeats one from the same page, so only b and c
        // are added. Here repeats inside a page are dropped too, unlike in the subscriptions feed.
        QCOMPARE(idsOf(rig.home->videos()), (QStringList{"a", "b", "c"}));
        QCOMPARE(resets.count(), 0);
        QVERIFY(!rig.home->hasMoreVideos());
    }

    // A further page cancelled by something other than the grid's paging
    // row (an account switch under way ends a request so): the grid stays
    // loaded and the row, still built, asks again by itself; a second such
    // cancellation leaves the next ask to the row. After a page has come, a
    // cancellation is asked again anew.
    void aPageCancelledElsewhereIsAskedAgain()
    {
        Rig rig;
        rig.client.moreHomeFeed = true;
        rig.load();
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({vid("a")}));
        answerNext(rig.client, QStringLiteral("getHistory"), YouTubeFeed());
        // The paging row: it asks when built and when the grid's count moves.
        QObject row;
        // Connected after the first load, so the grid's first video does not ask for a page
        // through it. The row is declared after the rig and is destroyed first, which ends the
        // connection before the rig cancels its calls.
        connect(rig.home->videosModel(), &YouTubeVideoListModel::countChanged, &row,
                [&rig] { rig.home->loadMore(); });
        const QString next = QStringLiteral("getHomeFeedContinuation");
        rig.home->loadMore();
        settle();
        rig.client.cancel(rig.client.last(next));
        settle();
        // The second request came without another loadMore() from the test body: the cancellation
        // alone led to it.
        QCOMPARE(rig.client.count(next), 2);
        QVERIFY(!rig.home->nextPageFailure()->failed());
        rig.client.cancel(rig.client.last(next));
        settle();
        // Two cancellations in a row with no page between them: the home stays loaded and waits,
        // instead of repeating a request that keeps being cancelled.
        QCOMPARE(rig.client.count(next), 2);
        QCOMPARE(rig.home->loadingState().kind(), State::loaded);
        QVERIFY(rig.home->hasMoreVideos());
        rig.home->loadMore();
        settle();
        QCOMPARE(rig.client.count(next), 3);
        answerNext(rig.client, next, std::optional<YouTubeFeed>(feedOf({vid("b")})));
        QCOMPARE(idsOf(rig.home->videos()), (QStringList{"a", "b"}));
        // The grid went from one video to two, the count signal fired and the row asked for the
        // page after that. This makes the fourth request.
        QCOMPARE(rig.client.count(next), 4);
        rig.client.cancel(rig.client.last(next));
        settle();
        // The page with b has renewed the allowance, so this cancellation is again followed by a
        // new request. Without the renewal the count would stay at 4.
        QCOMPARE(rig.client.count(next), 5);
        QCOMPARE(rig.home->loadingState().kind(), State::loadingMore);
    }

    // A page (or its cancellation) that lands after refresh() started a new
    // load changes nothing of the new load.
    void loadMoreAfterRefreshChangesNothing_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("late page") << false;
        QTest::newRow("late cancellation") << true;
    }
    void loadMoreAfterRefreshChangesNothing()
    {
        QFETCH(bool, cancelled);
        Rig rig;
        rig.client.moreHomeFeed = true;
        // For the late page the request has to survive refresh() and stay held. For the late
        // cancellation it ends as soon as refresh() cancels it.
        rig.client.endOnCancel = cancelled;
        rig.load();
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({vid("a")}));
        answerNext(rig.client, QStringLiteral("getHistory"), YouTubeFeed());
        rig.home->loadMore();
        settle();
        // Called while the page is held. refresh() gives up the page, empties the grid and starts
        // a new load whose bundle is then held.
        rig.home->refresh();
        settle();
        QCOMPARE(rig.home->loadingState().kind(), State::loading);
        if (!cancelled)
            answerNext(rig.client, QStringLiteral("getHomeFeedContinuation"),
                       std::optional<YouTubeFeed>(feedOf({vid("late")})));
        settle();
        // A page or cancellation that got through would set the state back to loaded here,
        // although the new bundle has not come.
        QCOMPARE(rig.home->loadingState().kind(), State::loading);
        QVERIFY(rig.home->videos().isEmpty());
        QVERIFY(rig.home->hasMoreVideos());
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({vid("fresh")}));
        QCOMPARE(idsOf(rig.home->videos()), QStringList{"fresh"});
        QVERIFY(rig.home->hasMoreVideos());
        // The reload passes true with its bundle request. last() is needed because the first load
        // has sent a call of the same name.
        QCOMPARE(rig.client.calls[rig.client.last("getHomeBundle")]->args, QStringList{"true"});
    }

    void overlappingLoadsFetchOnce()
    {
        Rig rig;
        bool firstDone = false;
        bool secondDone = false;
        spawn([&]() -> Task<void> {
            co_await rig.home->loadAsync(false);
            firstDone = true;
        });
        // The second caller passes true but joins the run that is under way. Being forced does not
        // make it start a request of its own.
        spawn([&]() -> Task<void> {
            co_await rig.home->loadAsync(true);
            secondDone = true;
        });
        settle();
        QCOMPARE(rig.client.count("getHomeBundle"), 1);
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({vid("a")}));
        answerNext(rig.client, QStringLiteral("getHistory"), YouTubeFeed());
        // Joining means waiting as well: both coroutines went on once the shared run had ended.
        QVERIFY(firstDone && secondDone);
        // Loaded: a later load, forced or not, asks for nothing.
        rig.load(true);
        QCOMPARE(rig.client.count("getHomeBundle"), 1);
    }

    // The error of a load refresh() superseded is dropped without a line;
    // the current load's error is logged once and shown.
    void supersededErrorChangesNothing()
    {
        LogCapture log;
        Rig rig;
        // The first request outlives its cancellation, like a reply on its way.
        rig.client.endOnCancel = false;
        rig.load();
        // The client applies this setting to a call when it is made, so the first request keeps
        // the false it was made with and only the requests from here on end when cancelled.
        rig.client.endOnCancel = true;
        rig.home->refresh();
        settle();
        QCOMPARE(rig.client.count("getHomeBundle"), 2);
        // The oldest held bundle request is the one refresh() gave up. Its error must not reach
        // the state, which belongs to the second load.
        rig.client.fail(rig.client.firstPending("getHomeBundle"), QStringLiteral("stale"));
        settle();
        QCOMPARE(rig.home->loadingState().kind(), State::loading);
        QVERIFY(!log.contains(QStringLiteral("stale")));
        // With the old call done, this reaches the request of the current load.
        failNext(rig.client, QStringLiteral("getHomeBundle"), QStringLiteral("offline now"));
        QCOMPARE(rig.home->loadingState().kind(), State::error);
        QCOMPARE(log.matching(QStringLiteral("Failed to load YouTube home feed: offline now")).size(), 1);
    }

    void cancelLoadEndsIdle()
    {
        Rig rig;
        rig.load();
        rig.home->cancelLoad();
        settle();
        // The home goes back to idle here, whereas the explore, history, Shorts and subscriptions
        // models stay at loading after cancelLoad().
        QCOMPARE(rig.home->loadingState().kind(), State::idle);
        QVERIFY(!rig.home->isLoadRunning());
    }

    // The rail: 1 to 95 %, not live, not a short, first occurrence, at most 20.
    void continueWatchingFilter_data()
    {
        QTest::addColumn<QList<int>>("percents"); // -1: none
        QTest::addColumn<QStringList>("expected");
        // The ids follow the position in the list: 1 % is v1 and 95 % is v2, both bounds included.
        // Dropped are v0 at 0 %, v3 at 96 %, v4 at 100 % and v5, which has no progress at all.
        QTest::newRow("bounds") << QList<int>{0, 1, 95, 96, 100, -1} << QStringList{"v1", "v2"};
        QTest::newRow("none qualifies") << QList<int>{0, 96, 100, -1} << QStringList{};
    }
    void continueWatchingFilter()
    {
        QFETCH(QList<int>, percents);
        QFETCH(QStringList, expected);
        Rig rig;
        YouTubeFeed feed;
        for (qsizetype i = 0; i < percents.size(); ++i)
            feed.videos.append(vid(QStringLiteral("v%1").arg(i),
                                   percents.at(i) < 0 ? std::nullopt : std::optional<int>(percents.at(i))));
        std::optional<YouTubeHomeSection> rail;
        // Calls the fetch directly, without a load, so the history is the only request. The handle
        // shows below that the coroutine has ended, and so that rail has its final value.
        const TaskHandle<void> fetch = spawn([&]() -> Task<void> {
            rail = co_await rig.home->fetchContinueWatchingSection(false);
        });
        settle();
        answerNext(rig.client, QStringLiteral("getHistory"), feed);
        QVERIFY(fetch.isFinished());
        // When nothing qualifies there is no rail at all, and that is compared as an empty list.
        QCOMPARE(rail ? idsOf(rail->videos) : QStringList{}, expected);
        if (rail) {
            QCOMPARE(rail->id, QStringLiteral("continue-watching"));
            QCOMPARE(rail->kind, Kind::continueWatching);
        }
    }

    void continueWatchingSkipsLiveShortsAndRepeatsAndKeepsTwenty()
    {
        Rig rig;
        // The live and the short video have a progress that would qualify, so only their flags can
        // keep them out. The second a differs in its percent, which shows which of the two is
        // kept.
        YouTubeFeed feed = history({{"live", 50}, {"short", 50}, {"a", 50}, {"a", 60}});
        feed.videos[0].isLive = true;
        feed.videos[1].isShort = true;
        for (int i = 0; i < 30; ++i)
            feed.videos.append(vid(QStringLiteral("n%1").arg(i), 30));
        std::optional<YouTubeHomeSection> rail;
        spawn([&]() -> Task<void> { rail = co_await rig.home->fetchContinueWatchingSection(true); });
        settle();
        // The argument of the fetch is handed on to the history request.
        QCOMPARE(rig.client.calls.last()->args, QStringList{"true"});
        answerNext(rig.client, QStringLiteral("getHistory"), feed);
        QVERIFY(rail);
        // The rail holds a and then n0 to n18. Of 31 videos that qualify, the last eleven are cut.
        QCOMPARE(rail->videos.size(), 20);
        QCOMPARE(rail->videos.first().videoId, QStringLiteral("a"));
        QCOMPARE(rail->videos.first().watchedPercent, 50);
        QCOMPARE(rail->videos.at(1).videoId, QStringLiteral("n0"));
    }

    // Requests for 3 then 4 within 3 s: only the refresh for 4 reads the
    // history; once it changed the rail, 3 and 4 are reflected.
    void burstOfRequestsRefreshesOnce()
    {
        Rig rig;
        rig.load();
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({vid("g")}));
        answerNext(rig.client, QStringLiteral("getHistory"), history({{"w", 40}}));
        // The times from here: the request for 3 comes at 0 s and would read at 3 s. The request
        // for 4 comes at 2 s and takes its place, so the delay starts again and the read is due at
        // 5 s. The clock goes to 2 s, 4 s and 5 s.
        rig.home->refreshContinueWatching(3);
        settle();
        rig.clock.advance(2s);
        rig.home->refreshContinueWatching(4);
        settle();
        rig.clock.advance(2s);
        QCOMPARE(rig.client.count("getHistory"), 1);
        rig.clock.advance(1s);
        settle();
        // The load read the history once and the refresh for 4 read it once. A read for 3 as well
        // would make this three.
        QCOMPARE(rig.client.count("getHistory"), 2);
        // The progress went from 40 to 55, so the rail changed and the generation counts as
        // reflected after this one read.
        answerNext(rig.client, QStringLiteral("getHistory"), history({{"w", 55}}));
        QCOMPARE(rig.home->lastReflectedGeneration(), 4);
        QVERIFY(!rig.home->inFlightRefreshGeneration());
        // Both are no newer than the reflected 4, so they start nothing. The 10 s that follow are
        // longer than the delay and the retry together.
        rig.home->refreshContinueWatching(3);
        rig.home->refreshContinueWatching(4);
        rig.clock.advance(10s);
        settle();
        QCOMPARE(rig.client.count("getHistory"), 2);
    }

    void requestsWhileLoadingKeepTheLargest()
    {
        Rig rig;
        rig.load();
        rig.home->refreshContinueWatching(7);
        rig.home->refreshContinueWatching(5);
        // The 5 came later but is smaller. A refresh for 7 covers it, so only the largest is kept.
        QCOMPARE(rig.home->pendingGeneration(), 7);
        // Replayed once the load has settled.
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({vid("g")}));
        answerNext(rig.client, QStringLiteral("getHistory"), YouTubeFeed());
        // The replay takes the number out of pending and makes it the refresh in flight, so it is
        // not held in both places. That refresh is still in its delay, as the clock has not moved.
        QVERIFY(!rig.home->pendingGeneration());
        QCOMPARE(rig.home->inFlightRefreshGeneration(), 7);
    }

    // refresh() during a refresh for 5 keeps 5 for after the reload; a
    // reload that ends in guest rails does not replay it.
    void refreshReplaysAnInterruptedRailRefresh_data()
    {
        QTest::addColumn<bool>("guestFallback");
        QTest::newRow("settled home") << false;
        QTest::newRow("guest fallback") << true;
    }
    void refreshReplaysAnInterruptedRailRefresh()
    {
        QFETCH(bool, guestFallback);
        Rig rig;
        rig.load();
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({vid("g")}));
        answerNext(rig.client, QStringLiteral("getHistory"), history({{"w", 40}}));
        // The clock does not move in this test, so this refresh stays in its delay and refresh()
        // interrupts it before it has read the history.
        rig.home->refreshContinueWatching(5);
        settle();
        QCOMPARE(rig.home->inFlightRefreshGeneration(), 5);
        rig.home->refresh();
        settle();
        // The 5 moved from in flight to pending. If it were simply dropped, the watch activity
        // behind it would have no refresh of its own after the reload.
        QCOMPARE(rig.home->pendingGeneration(), 5);
        QVERIFY(!rig.home->inFlightRefreshGeneration());
        answerNext(rig.client, QStringLiteral("getHomeBundle"), guestFallback ? bundle({}) : bundle({vid("g")}));
        answerNext(rig.client, QStringLiteral("getHistory"), YouTubeFeed());
        // Only the guest fallback has destination requests. For the settled home none is held and
        // the loop ends at once.
        while (answerNext(rig.client, QStringLiteral("getDestinationFeed"), feedOf({vid("d")}))) {
        }
        if (guestFallback) {
            QVERIFY(!rig.home->inFlightRefreshGeneration());
        } else {
            QCOMPARE(rig.home->inFlightRefreshGeneration(), 5);
            QVERIFY(!rig.home->pendingGeneration());
        }
    }

    // The same rail is not reassigned; a second read follows 2 s later and
    // then the generation counts as reflected.
    void identicalRailRetriesThenReflects()
    {
        Rig rig;
        rig.load();
        answerNext(rig.client, QStringLiteral("getHomeBundle"), bundle({vid("g")}, {}, {shelf("sh", {vid("s")})}));
        answerNext(rig.client, QStringLiteral("getHistory"), history({{"w", 40}}));
        // Attached after the load has placed the rail, so any insertion it sees comes from the
        // refresh.
        QSignalSpy moves(rig.home->sectionsModel(), &QAbstractItemModel::rowsInserted);
        rig.home->refreshContinueWatching(1);
        rig.clock.advance(3s);
        settle();
        // The read at 3 s gives the rail that is already shown. The history may not have caught up
        // with the watch activity, so generation 1 does not count as reflected yet.
        answerNext(rig.client, QStringLiteral("getHistory"), history({{"w", 40}}));
        QCOMPARE(rig.home->lastReflectedGeneration(), 0);
        rig.clock.advance(1s);
        settle();
        // At 4 s only the read of the load and the first one of the refresh have gone out. The
        // retry is due at 5 s, 2 s after the unchanged read.
        QCOMPARE(rig.client.count("getHistory"), 2);
        rig.clock.advance(1s);
        settle();
        QCOMPARE(rig.client.count("getHistory"), 3);
        answerNext(rig.client, QStringLiteral("getHistory"), history({{"w", 40}}));
        // The second unchanged read settles the generation, so there is a single retry and not one
        // every 2 s for as long as the history stays the same.
        QCOMPARE(rig.home->lastReflectedGeneration(), 1);
        // No row was inserted for either read: an equal rail is left in place and a view does not
        // see it move.
        QCOMPARE(moves.count(), 0);
    }

    // A changed progress replaces the rail in front; an empty history
    // removes it and the other rails keep their order.
    void refreshedRailReplacesOrRemoves_data()
    {
        QTest::addColumn<int>("percent"); // -1: the history has no qualifying video
        QTest::addColumn<QStringList>("rails");
        QTest::newRow("40 to 55") << 55 << QStringList{"continue-watching", "sh1", "sh2"};
        QTest::newRow("gone") << -1 << QStringList{"sh1", "sh2"};
    }
    void refreshedRailReplacesOrRemoves()
    {
        QFETCH(int, percent);
        QFETCH(QStringList, rails);
        Rig rig;
        rig.load();
        // Two shelves, so that the order of the rails behind the replaced or removed one can be
        // checked.
        answerNext(rig.client, QStringLiteral("getHomeBundle"),
                   bundle({vid("g")}, {}, {shelf("sh1", {vid("s1")}), shelf("sh2", {vid("s2")})}));
        answerNext(rig.client, QStringLiteral("getHistory"), history({{"w", 40}}));
        rig.home->refreshContinueWatching(2);
        rig.clock.advance(3s);
        settle();
        answerNext(rig.client, QStringLiteral("getHistory"),
                   percent < 0 ? YouTubeFeed() : history({{"w", percent}}));
        QCOMPARE(idsOf(rig.home->sections()), rails);
        // The row without a qualifying video has no rail left to look into, so only the changed
        // one is checked for its new progress.
        if (percent > 0)
            QCOMPARE(rig.home->sections().first().videos.first().watchedPercent, percent);
        // A removal counts as a change just like a new progress: in both rows one read is enough
        // and no retry is needed.
        QCOMPARE(rig.home->lastReflectedGeneration(), 2);
    }
};

} // namespace youtubehome_test

QTEST_MAIN(youtubehome_test::YouTubeHomeTest)
#include "tst_youtubehome.moc"
