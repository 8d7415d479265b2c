// The explore, history, Shorts and subscriptions models: one first-page run
// at a time, late results dropped, paging and its failures.

#include "VideoFeedRig.h"
#include "support/LogCapture.h"
#include "video/YouTubeExploreViewModel.h"
#include "video/YouTubeHistoryViewModel.h"
#include "video/YouTubeShortsViewModel.h"
#include "video/YouTubeSubscriptionsViewModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;
using State = LoadingState::Case;

namespace youtubefeeds_test {

// A model over the rig's client, owned as the store owns it.
template<class Model>
struct Rig
{
    // Declared before the model, which takes its address: members are initialised in this order
    // and destroyed in reverse, so the client is still there when the rig lets go of the model.
    ScriptedVideoClient client;
    std::shared_ptr<Model> model = YouTubeFeedModel::makeShared<Model>(&client);

    // The order matters. The load is cancelled and held calls are ended first, then settle() lets
    // the waiting coroutines run to their end while model and client both exist. Only then is the
    // rig's reference dropped, and the second settle() handles whatever that posts, such as
    // deferred deletes, before the client goes.
    ~Rig()
    {
        model->cancelLoad();
        client.cancelAll();
        settle();
        model.reset();
        settle();
    }
};

// The name follows from the id: channel("c1") is called "Channel c1". The other fields keep their
// defaults.
YouTubeChannel channel(const QString &id)
{
    YouTubeChannel result;
    result.channelId = id;
    result.name = QStringLiteral("Channel ") + id;
    return result;
}

// Put into client.ready in place of a value, this makes a call end with an error at once instead
// of being held for the test to answer.
std::exception_ptr failure(const QString &message = QStringLiteral("offline"))
{
    return std::make_exception_ptr(Error(message));
}

// The first-page run of any of the four models, driven the same way.
struct AnyFeed
{
    std::function<void()> load;
    std::function<State()> state;
    std::function<int()> requests;
};

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the table for its namesake, which then runs once per row and reads its values with
// QFETCH.
class YouTubeFeedsTest : public QObject
{
    Q_OBJECT

private slots:
    // Explore: the first showing asks for gaming; the same destination
    // again asks for nothing.
    void exploreStartsOnGaming()
    {
        Rig<YouTubeExploreViewModel> rig;
        rig.model->load();
        settle();
        // No destination was set before load(), so this argument shows the one the model starts
        // with.
        QCOMPARE(rig.client.calls.first()->args, QStringList{"FEgaming_destination"});
        answerNext(rig.client, QStringLiteral("getDestinationFeed"), feedOf({vid("g1")}));
        QCOMPARE(rig.model->loadingState().kind(), State::loaded);
        // Gaming is already selected and loaded, so neither this call nor the load() after it may
        // start a run. The check on calls.size() counts requests of every name, not just the
        // destination feed.
        rig.model->setSelectedDestinationRawValue(QStringLiteral("gaming"));
        rig.model->load();
        settle();
        QCOMPARE(rig.client.calls.size(), 1);
        QCOMPARE(idsOf(rig.model->videos()), QStringList{"g1"});
    }

    // A switch while a run is held: its late answer (or its cancellation)
    // changes nothing; the new destination's run fills the grid.
    void exploreDropsTheRunOfAnotherDestination_data()
    {
        QTest::addColumn<bool>("lateAnswer");
        QTest::newRow("late answer") << true;
        QTest::newRow("cancellation") << false;
    }
    void exploreDropsTheRunOfAnotherDestination()
    {
        QFETCH(bool, lateAnswer);
        Rig<YouTubeExploreViewModel> rig;
        // With endOnCancel false a cancelled call stays held and can still be answered, like a
        // reply already on its way. With true the cancellation itself ends the call.
        rig.client.endOnCancel = !lateAnswer;
        rig.model->load();
        settle();
        rig.model->setSelectedDestinationRawValue(QStringLiteral("news"));
        // Checked without a settle() in between: the setter itself cancels the held run and goes
        // back to idle, so a view sees no state of the old destination after the switch.
        QCOMPARE(rig.model->loadingState().kind(), State::idle);
        QVERIFY(rig.client.calls.first()->cancelled);
        rig.model->load();
        settle();
        if (lateAnswer)
            rig.client.answer(0, feedOf({vid("late")}));
        settle();
        // Call 0 has ended by now, either way, yet the state must still be that of the news run,
        // which is held. Had the old run written its result, the state would be loaded and the
        // grid would hold "late".
        QCOMPARE(rig.model->loadingState().kind(), State::loading);
        QVERIFY(rig.model->videos().isEmpty());
        QCOMPARE(rig.client.calls.last()->args, QStringList{"FEnews_destination"});
        // Both runs use the same call name, so last() is what picks the news request.
        rig.client.answer(rig.client.last("getDestinationFeed"), feedOf({vid("n1")}));
        settle();
        QCOMPARE(idsOf(rig.model->videos()), QStringList{"n1"});
        QCOMPARE(rig.model->loadingState().kind(), State::loaded);
    }

    // History: a page asked for before a refresh and answered after it is
    // dropped, page or error alike.
    void historyDropsALatePage_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("page") << false;
        QTest::newRow("error") << true;
    }
    void historyDropsALatePage()
    {
        QFETCH(bool, fails);
        Rig<YouTubeHistoryViewModel> rig;
        // Keeps the page request alive through the cancellation in refresh(), so that it can be
        // answered or failed afterwards.
        rig.client.endOnCancel = false;
        rig.model->load();
        settle();
        answerNext(rig.client, QStringLiteral("getHistory"), feedOf({vid("a")}, QStringLiteral("p2")));
        rig.model->loadMore();
        settle();
        QCOMPARE(rig.client.calls.last()->args, QStringList{"p2"});
        rig.model->refresh();
        settle();
        // The refresh's own first page arrives before the old page does. The list is then b with
        // token q2, and the late result for p2 would have something to damage.
        answerNext(rig.client, QStringLiteral("getHistory"), feedOf({vid("b")}, QStringLiteral("q2")));
        // Read after the refresh has settled, so the comparison below covers the late page alone.
        const int trigger = rig.model->paginationTrigger();
        if (fails)
            failNext(rig.client, QStringLiteral("getPrivateFeedContinuation"));
        else
            answerNext(rig.client, QStringLiteral("getPrivateFeedContinuation"), feedOf({vid("late")}));
        // A page that got through would append "late" and replace or clear q2. A failure that got
        // through would belong to a token the list no longer has.
        QCOMPARE(idsOf(rig.model->videos()), QStringList{"b"});
        QCOMPARE(rig.model->continuation(), std::optional<QString>(QStringLiteral("q2")));
        QCOMPARE(rig.model->paginationTrigger(), trigger);
        QCOMPARE(rig.model->loadingState().kind(), State::loaded);
    }

    // History paging: repeats of shown videos are dropped but the token and
    // trigger move; a failed page ends paging quietly; a cancelled page
    // keeps its token for the next try.
    void historyPaging()
    {
        LogCapture log;
        Rig<YouTubeHistoryViewModel> rig;
        rig.model->load();
        settle();
        answerNext(rig.client, QStringLiteral("getHistory"), feedOf({vid("a"), vid("b")}, QStringLiteral("p2")));
        // Attached after the first page, so it counts only rows that paging inserts.
        QSignalSpy inserted(rig.model->videosModel(), &QAbstractItemModel::rowsInserted);
        rig.model->loadMore();
        settle();
        answerNext(rig.client, QStringLiteral("getPrivateFeedContinuation"),
                   feedOf({vid("a"), vid("b")}, QStringLiteral("p3")));
        QCOMPARE(idsOf(rig.model->videos()), (QStringList{"a", "b"}));
        // Two pages have come, and the trigger stands at 2 although the second added no row. It
        // has to move even then: a paging row that waits for it would otherwise not ask for p3,
        // and the list would stop short.
        QCOMPARE(rig.model->paginationTrigger(), 2);
        rig.model->loadMore();
        settle();
        QCOMPARE(rig.client.calls.last()->args, QStringList{"p3"});
        // Ends the newest call from the client's side, without cancelLoad(). Nothing in this test
        // listens to the trigger, so no new request follows until loadMore() is called below.
        rig.client.cancel(rig.client.calls.size() - 1);
        settle();
        QCOMPARE(rig.model->continuation(), std::optional<QString>(QStringLiteral("p3")));
        QCOMPARE(rig.model->loadingState().kind(), State::loaded);
        rig.model->loadMore();
        settle();
        answerNext(rig.client, QStringLiteral("getPrivateFeedContinuation"), feedOf({vid("c")}, QStringLiteral("p4")));
        // The page of repeats inserted nothing and the page with c inserted once. A row signal for
        // the repeats would make this 2.
        QCOMPARE(inserted.count(), 1);
        rig.model->loadMore();
        settle();
        failNext(rig.client, QStringLiteral("getPrivateFeedContinuation"), QStringLiteral("gone"));
        // A failed page keeps its token and shows what failed; the same
        // trigger asks nothing more by itself, Retry asks for that page.
        QCOMPARE(rig.model->continuation(), std::optional<QString>(QStringLiteral("p4")));
        QCOMPARE(rig.model->loadingState().kind(), State::loaded);
        QCOMPARE(idsOf(rig.model->videos()), (QStringList{"a", "b", "c"}));
        // The failed request says so in the log; the page adds no line.
        QVERIFY(!log.contains(QStringLiteral("gone")));
        QVERIFY(rig.model->nextPageFailure()->failed());
        QCOMPARE(rig.model->nextPageFailure()->message(), QStringLiteral("gone"));
        // loadMore() stands for the paging row asking again. While a failure is shown it must send
        // nothing, or a page that keeps failing would be requested over and over.
        qsizetype calls = rig.client.calls.size();
        rig.model->loadMore();
        settle();
        QCOMPARE(rig.client.calls.size(), calls);
        // Retry is the way past the failure. It sends the same token, p4, so no page is skipped,
        // and a page that succeeds clears the failure.
        rig.model->nextPageFailure()->retry();
        settle();
        QCOMPARE(rig.client.calls.last()->args, QStringList{"p4"});
        answerNext(rig.client, QStringLiteral("getPrivateFeedContinuation"), feedOf({vid("d")}, QString()));
        QVERIFY(!rig.model->nextPageFailure()->failed());
        QVERIFY(!rig.model->hasContinuation());
        QCOMPARE(idsOf(rig.model->videos()), (QStringList{"a", "b", "c", "d"}));
        // No token, no request.
        calls = rig.client.calls.size();
        rig.model->loadMore();
        settle();
        QCOMPARE(rig.client.calls.size(), calls);
    }

    // A further page cancelled by something other than the paging row (an
    // account switch under way ends a request so): the list stays loaded
    // with its token and the row, still built, asks again by itself; a
    // second such cancellation leaves the next ask to the row, which then
    // loads.
    void aPageCancelledElsewhereIsAskedAgain()
    {
        Rig<YouTubeHistoryViewModel> rig;
        rig.model->load();
        settle();
        answerNext(rig.client, QStringLiteral("getHistory"), feedOf({vid("a")}, QStringLiteral("p2")));
        // The paging row: it asks when built and when the trigger moves.
        QObject row;
        // The row is the connection's context object and is declared after the rig, so it is
        // destroyed first and takes the connection with it. The cancellations during the rig's
        // teardown therefore cannot start new pages through this lambda.
        connect(rig.model.get(), &YouTubePagedFeedModel::paginationTriggerChanged, &row,
                [&rig] { rig.model->loadMore(); });
        const QString next = QStringLiteral("getPrivateFeedContinuation");
        rig.model->loadMore();
        settle();
        rig.client.cancel(rig.client.last(next));
        settle();
        // One request from the call above and one from the row: the cancellation moved the
        // trigger, and the lambda asked again with the same token.
        QCOMPARE(rig.client.count(next), 2);
        QCOMPARE(rig.client.calls.last()->args, QStringList{"p2"});
        QVERIFY(!rig.model->nextPageFailure()->failed());
        rig.client.cancel(rig.client.last(next));
        settle();
        // The second cancellation in a row leaves the trigger alone, so the count stays at 2.
        // Without that limit, a request cancelled each time it is sent would be repeated without
        // end.
        QCOMPARE(rig.client.count(next), 2);
        QCOMPARE(rig.model->loadingState().kind(), State::loaded);
        QCOMPARE(rig.model->continuation(), std::optional<QString>(QStringLiteral("p2")));
        rig.model->loadMore();
        settle();
        QCOMPARE(rig.client.count(next), 3);
        // The page that arrives moves the trigger, so the row goes straight on to p3. That is the
        // fourth request, after two cancelled ones and the one answered here.
        answerNext(rig.client, next, feedOf({vid("b")}, QStringLiteral("p3")));
        QCOMPARE(idsOf(rig.model->videos()), (QStringList{"a", "b"}));
        QCOMPARE(rig.client.count(next), 4);
        QCOMPARE(rig.client.calls.last()->args, QStringList{"p3"});
    }

    // Shorts: a fetch abandoned by cancelLoad() changes nothing when it
    // returns; a new load makes a second request and only its result counts.
    void shortsDropAnAbandonedFetch_data()
    {
        QTest::addColumn<bool>("lateFails");
        QTest::newRow("late list") << false;
        QTest::newRow("late error") << true;
    }
    void shortsDropAnAbandonedFetch()
    {
        QFETCH(bool, lateFails);
        LogCapture log;
        Rig<YouTubeShortsViewModel> rig;
        // The abandoned fetch stays held after cancelLoad(), so its late result can be delivered
        // below.
        rig.client.endOnCancel = false;
        rig.model->load();
        settle();
        rig.model->cancelLoad();
        if (lateFails)
            rig.client.fail(0);
        else
            rig.client.answer(0, QList<YouTubeVideo>{vid("old")});
        settle();
        // cancelLoad() left the state at loading and the late result did not change it. The load()
        // further down must start a run from this state, so loading alone does not mean that a run
        // is in flight.
        QCOMPARE(rig.model->loadingState().kind(), State::loading);
        QVERIFY(rig.model->shorts().isEmpty());
        QVERIFY(!log.contains(QStringLiteral("Failed to load Shorts")));
        rig.model->load();
        settle();
        QCOMPARE(rig.client.count("getShorts"), 2);
        // The first call is done by now, so the oldest held one is the request of the second run.
        answerNext(rig.client, QStringLiteral("getShorts"), QList<YouTubeVideo>{vid("s1"), vid("s2")});
        QCOMPARE(idsOf(rig.model->shorts()), (QStringList{"s1", "s2"}));
        QCOMPARE(rig.model->loadingState().kind(), State::loaded);
    }

    void shortsFailureKeepsTheListAndLogsOnce()
    {
        LogCapture log;
        Rig<YouTubeShortsViewModel> rig;
        rig.model->load();
        settle();
        answerNext(rig.client, QStringLiteral("getShorts"), QList<YouTubeVideo>{vid("s1")});
        // Set back to idle by hand so that load() starts a second run while the list of the first
        // is still held.
        rig.model->setLoadingState(LoadingState::idle());
        rig.model->load();
        settle();
        failNext(rig.client, QStringLiteral("getShorts"), QStringLiteral("refused"));
        QCOMPARE(rig.model->loadingState().kind(), State::error);
        QVERIFY(!rig.model->errorTitle().isEmpty());
        QCOMPARE(idsOf(rig.model->shorts()), QStringList{"s1"});
        QCOMPARE(log.matching(QStringLiteral("Failed to load Shorts: refused")).size(), 1);
    }

    // Subscriptions: both requests go out together; a failed channel list
    // is silent; repeats inside one first page stay.
    void subscriptionsChannelFailureIsSilent()
    {
        LogCapture log;
        Rig<YouTubeSubscriptionsViewModel> rig;
        rig.model->load();
        settle();
        // Both are held before either has been answered, so neither request waits for the other.
        // The feed is sent first, and the next test relies on that order.
        QCOMPARE(rig.client.pending(), (QStringList{"getSubscriptionsFeed", "getSubscribedChannels"}));
        failNext(rig.client, QStringLiteral("getSubscribedChannels"));
        // The channel list has failed but the feed is still held, so the run goes on. The feed
        // alone decides between loaded and error.
        QCOMPARE(rig.model->loadingState().kind(), State::loading);
        answerNext(rig.client, QStringLiteral("getSubscriptionsFeed"),
                   feedOf({vid("a"), vid("a"), vid("b")}, QStringLiteral("p2")));
        QCOMPARE(rig.model->loadingState().kind(), State::loaded);
        QCOMPARE(idsOf(rig.model->videos()), (QStringList{"a", "a", "b"}));
        QVERIFY(rig.model->channels().isEmpty());
        QVERIFY(rig.model->hasContinuation());
        QVERIFY(log.entries().isEmpty());
    }

    // A failed feed cancels the channel request and shows the error; the
    // lists held before stay.
    void subscriptionsFeedFailureCancelsTheChannels()
    {
        LogCapture log;
        Rig<YouTubeSubscriptionsViewModel> rig;
        rig.model->load();
        settle();
        // Both requests have to be answered for the first run to end with lists that the second,
        // failing run could lose.
        answerNext(rig.client, QStringLiteral("getSubscribedChannels"), QList<YouTubeChannel>{channel("c1")});
        answerNext(rig.client, QStringLiteral("getSubscriptionsFeed"), feedOf({vid("a")}));
        rig.model->setLoadingState(LoadingState::idle());
        rig.model->load();
        settle();
        failNext(rig.client, QStringLiteral("getSubscriptionsFeed"), QStringLiteral("refused"));
        // The feed request goes out first, so the last call is the channel request of the second
        // run. It was still held when the feed failed, and nobody needs its answer any more.
        QVERIFY(rig.client.calls.last()->cancelled);
        QCOMPARE(rig.model->loadingState().kind(), State::error);
        QCOMPARE(idsOf(rig.model->videos()), QStringList{"a"});
        QCOMPARE(rig.model->channels().size(), 1);
        QCOMPARE(log.matching(QStringLiteral("Failed to load subscriptions: refused")).size(), 1);
    }

    void subscriptionsPagingKeepsPageRepeats()
    {
        Rig<YouTubeSubscriptionsViewModel> rig;
        rig.model->load();
        settle();
        answerNext(rig.client, QStringLiteral("getSubscribedChannels"), QList<YouTubeChannel>{});
        answerNext(rig.client, QStringLiteral("getSubscriptionsFeed"), feedOf({vid("a")}, QStringLiteral("p2")));
        rig.model->loadMore();
        settle();
        QCOMPARE(rig.model->loadingState().kind(), State::loadingMore);
        answerNext(rig.client, QStringLiteral("getPrivateFeedContinuation"), feedOf({vid("a"), vid("b"), vid("b")}));
        // A page is compared with the videos shown before it, not with itself: a is dropped
        // because it is in the list, while both copies of b stay. The home's grid differs here and
        // takes each id once.
        QCOMPARE(idsOf(rig.model->videos()), (QStringList{"a", "b", "b"}));
        QVERIFY(!rig.model->hasContinuation());
        QCOMPARE(rig.model->paginationTrigger(), 2);
    }

    // Every model: cancelLoad() during a run leaves `loading`, with nothing
    // in flight, and the next load() starts a new run.
    void cancelLoadLeavesLoading_data()
    {
        QTest::addColumn<QString>("model");
        for (const char *name : {"explore", "history", "shorts", "subscriptions"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void cancelLoadLeavesLoading()
    {
        QFETCH(QString, model);
        ScriptedVideoClient client;
        // The base type is enough for reading the state. Loading, cancelling and asking whether a
        // run is active go through closures made where the concrete type is known.
        std::shared_ptr<YouTubeFeedModel> feed;
        std::function<void()> load;
        std::function<void()> cancel;
        std::function<bool()> running;
        if (model == QLatin1String("explore")) {
            // The closures capture the pointer by value, so each of them is an owner of the model.
            // They have to be emptied before the reset at the end can free it.
            auto m = YouTubeFeedModel::makeShared<YouTubeExploreViewModel>(&client);
            load = [m] { m->load(); };
            cancel = [m] { m->cancelLoad(); };
            running = [m] { return m->isLoadRunning(); };
            feed = m;
        } else if (model == QLatin1String("history")) {
            auto m = YouTubeFeedModel::makeShared<YouTubeHistoryViewModel>(&client);
            load = [m] { m->load(); };
            cancel = [m] { m->cancelLoad(); };
            running = [m] { return m->isLoadRunning(); };
            feed = m;
        } else if (model == QLatin1String("shorts")) {
            auto m = YouTubeFeedModel::makeShared<YouTubeShortsViewModel>(&client);
            load = [m] { m->load(); };
            cancel = [m] { m->cancelLoad(); };
            running = [m] { return m->isLoadRunning(); };
            feed = m;
        } else {
            auto m = YouTubeFeedModel::makeShared<YouTubeSubscriptionsViewModel>(&client);
            load = [m] { m->load(); };
            cancel = [m] { m->cancelLoad(); };
            running = [m] { return m->isLoadRunning(); };
            feed = m;
        }
        load();
        settle();
        // The number of requests one run sends, which depends on the model: one for explore, two
        // for subscriptions, whose feed and channel list go out together. A full second run
        // doubles it, to four for subscriptions.
        const qsizetype first = client.calls.size();
        QVERIFY(running());
        cancel();
        settle();
        QVERIFY(!running());
        QCOMPARE(feed->loadingState().kind(), State::loading);
        load();
        settle();
        QCOMPARE(client.calls.size(), 2 * first);
        cancel();
        client.cancelAll();
        settle();
        // Drops the closures' shares in the model, so that feed holds the last one. The reset then
        // destroys the model while the client, declared earlier, still exists.
        load = cancel = {};
        running = {};
        feed.reset();
        settle();
    }

    // With a client that answers at once, a load after a failed one asks
    // again: the finished run does not linger as the one to join.
    void loadAfterAnImmediateErrorFetchesAgain_data()
    {
        QTest::addColumn<QString>("model");
        for (const char *name : {"explore", "history", "shorts", "subscriptions"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void loadAfterAnImmediateErrorFetchesAgain()
    {
        QFETCH(QString, model);
        LogCapture log;
        ScriptedVideoClient client;
        std::shared_ptr<YouTubeFeedModel> feed;
        std::function<void()> load;
        QString call;
        if (model == QLatin1String("explore")) {
            auto m = YouTubeFeedModel::makeShared<YouTubeExploreViewModel>(&client);
            load = [m] { m->load(); };
            feed = m;
            call = QStringLiteral("getDestinationFeed");
        } else if (model == QLatin1String("history")) {
            auto m = YouTubeFeedModel::makeShared<YouTubeHistoryViewModel>(&client);
            load = [m] { m->load(); };
            feed = m;
            call = QStringLiteral("getHistory");
        } else if (model == QLatin1String("shorts")) {
            auto m = YouTubeFeedModel::makeShared<YouTubeShortsViewModel>(&client);
            load = [m] { m->load(); };
            feed = m;
            call = QStringLiteral("getShorts");
        } else {
            auto m = YouTubeFeedModel::makeShared<YouTubeSubscriptionsViewModel>(&client);
            load = [m] { m->load(); };
            feed = m;
            call = QStringLiteral("getSubscriptionsFeed");
            // A subscriptions run sends this request as well. Without a ready answer it would be
            // held, and the second run could not finish.
            client.ready.insert(ScriptedVideoClient::readyKey(QStringLiteral("getSubscribedChannels"), QStringLiteral("*")),
                                QList<YouTubeChannel>{});
        }
        // The key with * serves the call whatever its argument is, so one entry fits all four
        // models.
        const QString key = ScriptedVideoClient::readyKey(call, QStringLiteral("*"));
        client.ready.insert(key, failure());
        load();
        settle();
        QCOMPARE(feed->loadingState().kind(), State::error);
        QCOMPARE(client.count(call), 1);
        // Replaces the error under the same key. The value must have the type the call answers
        // with: a plain list for Shorts, a feed for the other three.
        if (call == QLatin1String("getShorts"))
            client.ready.insert(key, QList<YouTubeVideo>{vid("s")});
        else
            client.ready.insert(key, feedOf({vid("v")}));
        load();
        settle();
        // The first run ended inside the load that started it. Were it still kept as the current
        // run, this load would join it, the count would stay at 1 and the error would remain.
        QCOMPARE(client.count(call), 2);
        QCOMPARE(feed->loadingState().kind(), State::loaded);
        // The closure owns the model too, so it goes before the reset. No call was held here, so
        // there is nothing to cancel.
        load = {};
        feed.reset();
        settle();
    }
};

} // namespace youtubefeeds_test

// Supplies main() with an application object, which the event processing in settle() needs. The
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(youtubefeeds_test::YouTubeFeedsTest)
#include "tst_youtubefeeds.moc"
