/*
 * Drives the Home and Explore view models through loading, paging, refreshing, failure and
 * cancellation, in an order the test chooses. A scripted client holds requests until the test
 * answers, fails or cancels them, and a manual clock keeps time still. The usual round is to start
 * a task with run(), look at the state while the request is held, end the request, call drain() so
 * that the waiting task goes on, and look again. Without the drain the model would still show its
 * old state. Both test classes share the rigs, and one main runs them in turn.
 */
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "feed/ExploreViewModel.h"
#include "feed/HomeViewModel.h"
#include "support/LogCapture.h"
#include "support/ScriptedMusicClient.h"

#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;
using test::ScriptedMusicClient;
using Case = LoadingState::Case;
using Sections = std::optional<QList<HomeSection>>;

namespace feedviewmodels_test {

// Each section holds exactly one song, which is where the "(1)" in the expected log lines comes
// from. Without a title the id is used, so section("a") is also titled "a".
HomeSection section(const QString &id, const QString &title = {}, bool isChart = false)
{
    Song song;
    song.videoId = QStringLiteral("v-") + id;
    song.title = QStringLiteral("Song of ") + id;
    return HomeSection{id, title.isEmpty() ? id : title, {HomeSectionItem::song(song)}, isChart};
}

HomeResponse page(const QStringList &ids)
{
    HomeResponse response;
    for (const QString &id : ids)
        response.sections.append(section(id));
    return response;
}

QStringList idsOf(const QList<HomeSection> &sections)
{
    QStringList ids;
    for (const HomeSection &s : sections)
        ids.append(s.id);
    return ids;
}

// The parts both view models need. The derived rigs add a model; as base members are built first
// and destroyed last, the client outlives the model that points to it.
struct Rig
{
    // Declared before the client, which is constructed with it.
    ManualClock clock;
    ScriptedMusicClient client{clock};

    // Runs every posted resumption.
    void drain()
    {
        // A resumed task may post more work, so one round is not enough; five cover the chains in
        // these tests. Advancing by 0ms releases what is already due without moving time, so the
        // one-hour sleep in HeldPrefetches stays asleep.
        for (int i = 0; i < 5; ++i) {
            clock.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    // Starts the given member task and lets it go as far as it can. If it waits for the client,
    // the returned handle is still unfinished, and the test has to answer the request and drain
    // again.
    template<class Model>
    TaskHandle<void> run(Model &model, Task<void> (Model::*call)())
    {
        TaskHandle<void> handle = spawn((model.*call)());
        drain();
        return handle;
    }
};

struct HomeRig : Rig
{
    HomeViewModel model{FeedServices{&client, nullptr, nullptr, nullptr}};

    // Loaded with sections a and b, and a further page on offer.
    void loadFirstPage()
    {
        // Set before the answer, because the model takes over whether there is more when the page
        // arrives.
        client.moreHome = true;
        run(model, &HomeViewModel::load);
        // The client finds requests by index; last() gives the index of the newest request with
        // that name.
        client.answer(client.last("getHome"), page({"a", "b"}));
        drain();
        QCOMPARE(model.loadingState().kind(), Case::loaded);
    }
};

// Artwork warming that runs until cancelled, as a slow image fetch does.
class HeldPrefetches : public FeedActionsPort
{
public:
    explicit HeldPrefetches(Clock &clock) : m_clock(clock) {}
    // The record of starts and cancellations in the order they happened, each with the name of the
    // shelf it belongs to.
    QStringList calls;
    void playSongWithRadio(const Song &) override {}
    void playPlaylist(const Playlist &) override {}
    void toggleLike(const Song &, bool) override {}
    Task<void> prefetchImages(QList<QUrl> urls, QSizeF, int) override
    {
        // The last part of the artwork URL is the shelf's id, see shelfWithArtwork(). value(0)
        // gives an empty URL for an empty list, where at(0) would assert.
        const QString name = urls.value(0).fileName();
        calls.append(QStringLiteral("start ") + name);
        try {
            // No test moves the clock forward, so the sleep does not run out and the warming ends
            // by being cancelled.
            co_await m_clock.sleep(std::chrono::hours(1));
        } catch (const CancellationError &) {
            calls.append(QStringLiteral("cancelled ") + name);
            // Passed on after it is noted, so that the task itself ends as cancelled and not as if
            // the images had been fetched.
            throw;
        }
    }

private:
    Clock &m_clock;
};

// Like section(), but with artwork, so there is something to warm. The URL ends in the id, which
// becomes the name in HeldPrefetches::calls.
HomeSection shelfWithArtwork(const QString &id)
{
    Song song;
    song.videoId = QStringLiteral("v-") + id;
    song.title = QStringLiteral("Song of ") + id;
    song.thumbnailURL = QUrl(QStringLiteral("https://example.org/") + id);
    return HomeSection{id, id, {HomeSectionItem::song(song)}, false};
}

struct ExploreRig : Rig
{
    ExploreViewModel model{FeedServices{&client, nullptr, nullptr, nullptr}};
};

} // namespace
using namespace feedviewmodels_test;

class TestHomeViewModel : public QObject
{
    Q_OBJECT

private slots:
    void loadAppliesTheFirstPageAndLogs()
    {
        HomeRig r;
        test::LogCapture log;
        TaskHandle<void> load = r.run(r.model, &HomeViewModel::load);
        QCOMPARE(r.model.loadingState().kind(), Case::loading);
        QVERIFY(r.model.isLoadingHome());
        // A plain load passes an empty argument; the reload of a refresh passes "force", which
        // later tests use to tell the two apart.
        QCOMPARE(r.client.held[0]->args, QStringList{QString()});
        r.client.moreHome = true;
        r.client.answer(0, page({"a", "b"}));
        r.drain();
        QVERIFY(load.isFinished());
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"a", "b"}));
        QVERIFY(r.model.hasMoreSections());
        QVERIFY(log.contains(QStringLiteral("Home content loaded: 2 sections")));
        QVERIFY(log.contains(QStringLiteral("Home sections: [a (1), b (1)]")));
        // An empty page is a loaded feed with nothing in it.
        r.run(r.model, &HomeViewModel::load);
        r.client.answer(1, HomeResponse{});
        r.drain();
        QCOMPARE(r.model.loadingState().kind(), Case::loaded);
        QVERIFY(r.model.sections().isEmpty());
        QVERIFY(log.contains(QStringLiteral("Home sections: []")));
    }

    // A refresh empties the feed before the shelves' delegates report
    // leaving by their old index: the warming of a shelf no longer in the
    // feed stops all the same, and a shelf still there keeps its own.
    void refreshStopsTheWarmingOfShelvesThatLeft()
    {
        Rig r;
        // Declared before the model, so the model is destroyed first and does not outlive the
        // actions it points to.
        HeldPrefetches actions(r.clock);
        HomeViewModel model(FeedServices{&r.client, &actions, nullptr, nullptr});
        spawn(model.load());
        r.drain();
        HomeResponse first;
        first.sections = {shelfWithArtwork(QStringLiteral("a")), shelfWithArtwork(QStringLiteral("b"))};
        r.client.answer(r.client.last("getHome"), first);
        r.drain();
        // Visibility is reported by row, and becoming visible starts the warming of the shelf now
        // in that row.
        model.setShelfVisible(0, true);
        model.setShelfVisible(1, true);
        r.drain();
        QCOMPARE(actions.calls, (QStringList{"start a", "start b"}));

        spawn(model.refresh());
        r.drain();
        // The refresh is still waiting for its answer here: the feed is emptied when the reload
        // begins, not when its page arrives.
        QVERIFY(model.sections().isEmpty());
        // What the destroyed delegates then report names no shelf.
        model.setShelfVisible(0, false);
        model.setShelfVisible(1, false);
        r.drain();
        // The first two entries are the starts. The cancellations may come in either order, so
        // they are sorted before the comparison.
        QStringList ended = actions.calls.mid(2);
        ended.sort();
        QCOMPARE(actions.calls.mid(0, 2), (QStringList{"start a", "start b"}));
        QCOMPARE(ended, (QStringList{"cancelled a", "cancelled b"}));

        HomeResponse again;
        again.sections = {shelfWithArtwork(QStringLiteral("a"))};
        r.client.answer(r.client.last("getHome"), again);
        r.drain();
        // Shelf a is back under the same id. Its earlier warming was cancelled, so becoming
        // visible must start a new one.
        model.setShelfVisible(0, true);
        r.drain();
        QCOMPARE(actions.calls.last(), QStringLiteral("start a"));
        // A list that keeps the shelf leaves its warming alone.
        emit model.sectionsChanged();
        r.drain();
        QCOMPARE(actions.calls.last(), QStringLiteral("start a"));
        model.setShelfVisible(0, false);
        r.drain();
        QCOMPARE(actions.calls.last(), QStringLiteral("cancelled a"));
    }

    void failedAndCancelledFirstPages()
    {
        HomeRig r;
        r.loadFirstPage();
        // A plain load leaves the old sections in place while it runs, unlike a refresh, which is
        // why a and b survive both a failure and a cancellation. A failure ends in the error
        // state, a cancellation in idle.
        r.run(r.model, &HomeViewModel::load);
        r.client.fail(r.client.last("getHome"), QStringLiteral("offline"));
        r.drain();
        QCOMPARE(r.model.loadingState().kind(), Case::error);
        QVERIFY(!r.model.errorTitle().isEmpty());
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"a", "b"}));
        r.run(r.model, &HomeViewModel::load);
        r.client.cancel(r.client.last("getHome"));
        r.drain();
        QCOMPARE(r.model.loadingState().kind(), Case::idle);
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"a", "b"}));
        QVERIFY(!r.model.isLoadingHome());
    }

    // A load that started while an older one ran makes the older one stale:
    // its page is dropped, yet its end still clears the flag and releases
    // the waiters.
    void staleFirstPageIsDropped()
    {
        HomeRig r;
        r.run(r.model, &HomeViewModel::load);
        TaskHandle<void> refresh = r.run(r.model, &HomeViewModel::refresh);
        // The refresh waits for the load that is already running, so no second request has gone
        // out yet.
        QVERIFY(!refresh.isFinished());
        // A load that slips in between the first load's end and the waiting
        // refresh cycle.
        TaskHandle<void> slipped;
        // Declared ahead of the connect call because the lambda captures it by reference to remove
        // itself.
        QMetaObject::Connection once;
        once = connect(&r.model, &HomeViewModel::isLoadingHomeChanged, this, [&] {
            if (r.model.isLoadingHome())
                return;
            // Must come before the new load starts: that load changes the same flag again, which
            // would call this lambda a second time and start yet another load.
            disconnect(once);
            slipped = spawn(r.model.load());
        });
        r.client.answer(0, page({"first"}));
        r.drain();
        QCOMPARE(r.client.pending(), (QStringList{"getHome", "getHome"}));
        // Answered requests keep their place in held, so the first load is 0, the slipped one 1
        // and the reload 2.
        const qsizetype slippedCall = 1, reload = 2;
        QCOMPARE(r.client.held[reload]->args, QStringList{QStringLiteral("force")});
        // The slipped load's page arrives after the reload began: dropped.
        r.client.answer(slippedCall, page({"stale"}));
        r.drain();
        QVERIFY(slipped.isFinished());
        QVERIFY(r.model.sections().isEmpty());
        // The state belongs to the newest load, which still runs, so it stays loading. The flag is
        // already down, because the end of the slipped load cleared it.
        QCOMPARE(r.model.loadingState().kind(), Case::loading);
        QVERIFY(!r.model.isLoadingHome());
        r.client.answer(reload, page({"fresh"}));
        r.drain();
        QVERIFY(refresh.isFinished());
        QCOMPARE(idsOf(r.model.sections()), QStringList{"fresh"});
    }

    void loadIsRefusedWhileEitherFetchRuns()
    {
        HomeRig r;
        r.run(r.model, &HomeViewModel::load);
        TaskHandle<void> second = r.run(r.model, &HomeViewModel::load);
        QVERIFY(second.isFinished());
        // The refused call ends at once and sends nothing, so the count stays at 1.
        QCOMPARE(r.client.count("getHome"), 1);
        r.client.moreHome = true;
        r.client.answer(0, page({"a"}));
        r.drain();
        r.run(r.model, &HomeViewModel::loadMore);
        QCOMPARE(r.model.loadingState().kind(), Case::loadingMore);
        // A refused load must not raise the generation: that would make the running continuation
        // stale, and its page would be dropped although nothing replaced it.
        const qint64 generation = r.model.loadGeneration();
        QVERIFY(r.run(r.model, &HomeViewModel::load).isFinished());
        QCOMPARE(r.client.count("getHome"), 1);
        QCOMPARE(r.model.loadGeneration(), generation);
    }

    void continuation_data()
    {
        QTest::addColumn<int>("outcome"); // 0 sections, 1 none, 2 failure, 3 cancel
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("failed");
        QTest::newRow("sections") << 0 << QStringList{"a", "b", "c"} << false
                                  << QStringLiteral("Loaded 1 more home sections on demand") << false;
        QTest::newRow("none") << 1 << QStringList{"a", "b"} << false << QString() << false;
        // The failed request's own line tells it (the client's, not here).
        QTest::newRow("failure") << 2 << QStringList{"a", "b"} << true << QString() << true;
        QTest::newRow("cancel") << 3 << QStringList{"a", "b"} << true
                                << QStringLiteral("Home continuation load cancelled") << false;
    }

    void continuation()
    {
        QFETCH(int, outcome);
        QFETCH(QStringList, ids);
        QFETCH(bool, hasMore);
        QFETCH(QString, logged);
        QFETCH(bool, failed);
        HomeRig r;
        r.loadFirstPage();
        test::LogCapture log;
        TaskHandle<void> more = r.run(r.model, &HomeViewModel::loadMore);
        QVERIFY(r.model.isLoadingMoreSections());
        const qsizetype call = r.client.last("getHomeContinuation");
        // The client says there is nothing more in all four cases. The rows that still expect more
        // show that the model does not take this over when the request failed or was cancelled.
        r.client.moreHome = false;
        switch (outcome) {
        case 0: r.client.answer(call, Sections(QList<HomeSection>{section("c")})); break;
        // An empty optional, which means no further page; it is not the same value as a page with
        // an empty list.
        case 1: r.client.answer(call, Sections()); break;
        case 2: r.client.fail(call); break;
        default: r.client.cancel(call); break;
        }
        r.drain();
        QVERIFY(more.isFinished());
        QCOMPARE(idsOf(r.model.sections()), ids);
        QCOMPARE(r.model.hasMoreSections(), hasMore);
        // All four outcomes return to loaded. A failed further page does not put the whole feed
        // into the error state, since the sections already shown are still good.
        QCOMPARE(r.model.loadingState().kind(), Case::loaded);
        QVERIFY(!r.model.isLoadingMoreSections());
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(logged));
        // Only a failed page says so at the feed's end, in the app's words.
        QCOMPARE(r.model.nextPageFailure()->failed(), failed);
        QCOMPARE(r.model.nextPageFailure()->message(), failed ? QStringLiteral("The service refused") : QString());
        // Not loaded, or nothing more: loadMore asks nothing.
        const int asked = r.client.count("getHomeContinuation");
        r.run(r.model, &HomeViewModel::loadMore);
        // Where more is on offer exactly one new request goes out, also straight after a failure;
        // otherwise the count does not move.
        QCOMPARE(r.client.count("getHomeContinuation"), asked + (hasMore ? 1 : 0));
    }

    // A failed page's Retry asks for it again, as the footer's button does;
    // it says so until a page arrives, and a reload starts without it.
    void failedPageRetriesUntilAPageArrives()
    {
        HomeRig r;
        r.loadFirstPage();
        r.run(r.model, &HomeViewModel::loadMore);
        r.client.fail(r.client.last("getHomeContinuation"));
        r.drain();
        // Fetched once and used to the end of the test, so the model has to keep this object
        // through failures, pages and the refresh.
        NextPageFailure *failure = r.model.nextPageFailure();
        QVERIFY(failure->failed());
        const int actions = r.model.loadMoreController()->actionCount();
        failure->retry();
        r.drain();
        // Retry goes through the footer's controller instead of calling the model directly, so it
        // counts as an action there, just as the button does.
        QCOMPARE(r.model.loadMoreController()->actionCount(), actions + 1);
        QCOMPARE(r.client.count("getHomeContinuation"), 2);
        // Failing again keeps it; the page that comes clears it.
        r.client.fail(r.client.last("getHomeContinuation"));
        r.drain();
        QVERIFY(failure->failed());
        failure->retry();
        r.drain();
        r.client.answer(r.client.last("getHomeContinuation"), Sections(QList<HomeSection>{section("c")}));
        r.drain();
        QVERIFY(!failure->failed());
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"a", "b", "c"}));

        r.run(r.model, &HomeViewModel::loadMore);
        r.client.fail(r.client.last("getHomeContinuation"));
        r.drain();
        QVERIFY(failure->failed());
        r.model.requestRefresh();
        r.drain();
        // The reload has not been answered yet: the failure is cleared when the refresh begins,
        // not when its page arrives.
        QVERIFY(!failure->failed());
    }

    // Refreshes made while the cycle still waits join it; one forced reload
    // serves them all.
    void refreshesWhileTheCycleWaitsShareOneReload()
    {
        HomeRig r;
        r.loadFirstPage();
        // The open continuation is what keeps the refresh cycle waiting, so all three refreshes
        // arrive before the reload is issued.
        r.run(r.model, &HomeViewModel::loadMore);
        QList<TaskHandle<void>> refreshes;
        for (int i = 0; i < 3; ++i)
            refreshes.append(r.run(r.model, &HomeViewModel::refresh));
        // The one request is the first page; the refreshes have not sent anything yet.
        QCOMPARE(r.client.count("getHome"), 1);
        r.client.answer(r.client.last("getHomeContinuation"), Sections(QList<HomeSection>{section("c")}));
        r.drain();
        // The continuation landed first, then the feed was emptied for the reload.
        QCOMPARE(r.client.count("getHome"), 2);
        QCOMPARE(r.client.held[r.client.last("getHome")]->args, QStringList{QStringLiteral("force")});
        QVERIFY(r.model.sections().isEmpty());
        QVERIFY(r.model.hasMoreSections());
        QCOMPARE(r.model.loadingState().kind(), Case::loading);
        // None of the callers may be let go before the shared reload has its answer.
        for (const TaskHandle<void> &refresh : refreshes)
            QVERIFY(!refresh.isFinished());
        r.client.answer(r.client.last("getHome"), page({"x"}));
        r.drain();
        for (const TaskHandle<void> &refresh : refreshes)
            QVERIFY(refresh.isFinished());
        QCOMPARE(r.client.count("getHome"), 2);
        QVERIFY(!r.model.isRefreshing());
    }

    // Refreshes made after the reload was issued cause exactly one more cycle.
    void refreshesDuringTheReloadCauseOneMore()
    {
        HomeRig r;
        r.loadFirstPage();
        TaskHandle<void> first = r.run(r.model, &HomeViewModel::refresh);
        // Nothing else is running, so this reload goes out at once: request 2, after the first
        // page.
        QCOMPARE(r.client.count("getHome"), 2);
        TaskHandle<void> second = r.run(r.model, &HomeViewModel::refresh);
        TaskHandle<void> third = r.run(r.model, &HomeViewModel::refresh);
        r.client.answer(r.client.last("getHome"), page({"x"}));
        r.drain();
        // The second and third refresh came too late for the running reload, which may not show
        // what they were asked to pick up. One further request, number 3, serves both.
        QCOMPARE(r.client.count("getHome"), 3);
        // The first caller waits as well, although its own reload was answered: it is released
        // when the whole cycle ends.
        QVERIFY(!first.isFinished() && !second.isFinished() && !third.isFinished());
        r.client.answer(r.client.last("getHome"), page({"y"}));
        r.drain();
        QVERIFY(first.isFinished() && second.isFinished() && third.isFinished());
        QCOMPARE(r.client.count("getHome"), 3);
        QCOMPARE(idsOf(r.model.sections()), QStringList{"y"});
    }

    // A model deleted mid-refresh lets its callers go.
    void deletionReleasesWaiters()
    {
        Rig r;
        // On the heap, so the test can delete it while the rig and its client go on living.
        auto *model = new HomeViewModel(FeedServices{&r.client, nullptr, nullptr, nullptr});
        r.run(*model, &HomeViewModel::load);
        TaskHandle<void> refresh = r.run(*model, &HomeViewModel::refresh);
        // The load is still held and the refresh waits behind it, so no answer could release the
        // caller. Deleting the model has to do it, and the drain lets the caller resume.
        delete model;
        r.drain();
        QVERIFY(refresh.isFinished());
    }
};

class TestExploreViewModel : public QObject
{
    Q_OBJECT

private slots:
    // The title alone decides: it must equal "charts" in full, ignoring case and without trimming
    // blanks. The last row shows that the isChart flag does not remove a section.
    void chartsAreDropped_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("isChart");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Charts") << "Charts" << false << false;
        QTest::newRow("CHARTS") << "CHARTS" << false << false;
        QTest::newRow("leading blank") << " charts" << false << true;
        QTest::newRow("contains the word") << "Top charts" << false << true;
        QTest::newRow("chart titled otherwise") << "Trending" << true << true;
    }

    void chartsAreDropped()
    {
        QFETCH(QString, title);
        QFETCH(bool, isChart);
        QFETCH(bool, kept);
        ExploreRig r;
        test::LogCapture log;
        r.run(r.model, &ExploreViewModel::load);
        HomeResponse response;
        // The section under test sits between two that stay, so the check also shows that the
        // order of the rest is kept.
        response.sections = {section("a"), section("b", title, isChart), section("c")};
        r.client.moreExplore = true;
        r.client.answer(0, response);
        r.drain();
        QCOMPARE(idsOf(r.model.sections()), (kept ? QStringList{"a", "b", "c"} : QStringList{"a", "c"}));
        // The logged number is counted after the filter: three sections came in, and 2 are
        // reported when the middle one is dropped.
        QVERIFY(log.contains(QStringLiteral("Explore content loaded: %1 sections").arg(kept ? 3 : 2)));
    }

    void allChartsContinuationAppendsNothing()
    {
        ExploreRig r;
        r.client.moreExplore = true;
        r.run(r.model, &ExploreViewModel::load);
        r.client.answer(0, page({"a"}));
        r.drain();
        test::LogCapture log;
        r.run(r.model, &ExploreViewModel::loadMore);
        r.client.moreExplore = false;
        // The filter applies to further pages too. This one holds nothing but a charts section, so
        // 0 sections are added, yet the page counts as loaded and ends the paging.
        r.client.answer(1, Sections(QList<HomeSection>{section("x", QStringLiteral("CHARTS"))}));
        r.drain();
        QCOMPARE(idsOf(r.model.sections()), QStringList{"a"});
        QVERIFY(!r.model.hasMoreSections());
        QVERIFY(log.contains(QStringLiteral("Loaded 0 more explore sections on demand")));
        QCOMPARE(r.model.loadingState().kind(), Case::loaded);
    }

    void loadWhileLoadingMoreDropsThatPage()
    {
        ExploreRig r;
        r.client.moreExplore = true;
        r.run(r.model, &ExploreViewModel::load);
        r.client.answer(0, page({"a"}));
        r.drain();
        r.run(r.model, &ExploreViewModel::loadMore);
        TaskHandle<void> reload = r.run(r.model, &ExploreViewModel::load);
        // Explore accepts a load while a further page is being fetched, where Home refuses it; the
        // second request proves that it went out.
        QCOMPARE(r.client.count("getExplore"), 2);
        // The continuation ends after the new load began: its page is dropped
        // and the state stays loading.
        r.client.answer(r.client.last("getExploreContinuation"), Sections(QList<HomeSection>{section("late")}));
        r.drain();
        QCOMPARE(idsOf(r.model.sections()), QStringList{"a"});
        // The late page must clear its own loading flag but leave the state alone, because that
        // now belongs to the new load.
        QCOMPARE(r.model.loadingState().kind(), Case::loading);
        QVERIFY(!r.model.isLoadingMoreSections());
        r.client.answer(r.client.last("getExplore"), page({"b"}));
        r.drain();
        QVERIFY(reload.isFinished());
        QCOMPARE(idsOf(r.model.sections()), QStringList{"b"});
        // A second load while loading is refused.
        r.run(r.model, &ExploreViewModel::load);
        const qint64 generation = r.model.loadGeneration();
        QVERIFY(r.run(r.model, &ExploreViewModel::load).isFinished());
        QCOMPARE(r.model.loadGeneration(), generation);
        // Three requests: the first load, the reload and the one started just above. The refused
        // load adds none and leaves the generation as it was.
        QCOMPARE(r.client.count("getExplore"), 3);
    }

    void twoRefreshesMakeOneRequest()
    {
        ExploreRig r;
        r.run(r.model, &ExploreViewModel::load);
        r.client.answer(0, page({"a"}));
        r.drain();
        TaskHandle<void> first = r.run(r.model, &ExploreViewModel::refresh);
        // As with Home, a refresh empties the feed before the new page is there.
        QVERIFY(r.model.sections().isEmpty());
        QCOMPARE(r.model.loadingState().kind(), Case::loading);
        TaskHandle<void> second = r.run(r.model, &ExploreViewModel::refresh);
        // Explore does not queue refreshes: one made while another runs ends at once, without
        // waiting for the page and without a request of its own.
        QVERIFY(second.isFinished());
        QCOMPARE(r.client.count("getExplore"), 2);
        r.client.answer(1, page({"b"}));
        r.drain();
        QVERIFY(first.isFinished());
        QCOMPARE(idsOf(r.model.sections()), QStringList{"b"});
    }

    void failedFirstPageKeepsTheFeed()
    {
        ExploreRig r;
        r.run(r.model, &ExploreViewModel::load);
        r.client.answer(0, page({"a"}));
        r.drain();
        r.run(r.model, &ExploreViewModel::load);
        r.client.fail(1);
        r.drain();
        QCOMPARE(r.model.loadingState().kind(), Case::error);
        // The reload failed, so the state is an error, but the section from the first load is
        // still there to show.
        QCOMPARE(idsOf(r.model.sections()), QStringList{"a"});
    }
};

// Written out because the usual Qt Test macros run a single test class and this file has two.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestHomeViewModel home;
        // qExec returns 0 when all tests passed. Joining the results with a bitwise or keeps a
        // failure of the first class visible even if the second one passes.
        status |= QTest::qExec(&home, argc, argv);
    }
    {
        TestExploreViewModel explore;
        status |= QTest::qExec(&explore, argc, argv);
    }
    return status;
}

#include "tst_feedviewmodels.moc"
