// The video search view model, the channel and playlist pages' view models
// and the user playlists view model, over the shared scripted video client:
// each reply is held until the test answers, fails or cancels it. The paged
// pages' further pages also go through the real video client on a loopback
// server.

#include "async/TestSupport.h"
#include "models/JsonValue.h"
#include "services/api/video/VideoClientHarness.h"
#include "services/api/video/YouTubeSearchParser.h"
#include "support/Fixtures.h"
#include "support/LogCapture.h"
#include "support/PagingShapes.h"
#include "support/ScriptedVideoClient.h"
#include "video/YouTubeDetailPageModels.h"
#include "video/YouTubeHistoryViewModel.h"
#include "video/YouTubeHomeViewModel.h"
#include "video/YouTubePlaylistsViewModel.h"
#include "video/YouTubeSearchResultsModel.h"
#include "video/YouTubeSearchViewModel.h"

#include <QCoreApplication>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

using namespace tamro;
using test::LogCapture;
using test::ScriptedVideoClient;

namespace {

using State = LoadingState::Case;

// Lets chains of posted work run to their end: one step often posts the next, so a single pass
// would stop halfway. The number of rounds is fixed, so it returns even if work keeps being
// posted. It does not wait for time to pass, so it suits scripted replies but not real sockets or
// timers.
void settle()
{
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents();
}

// Two calls with the same id give the same fields. The playlist tests count on this when they
// reload an equal first page.
YouTubeVideo video(const QString &id)
{
    YouTubeVideo v;
    v.videoId = id;
    v.title = QStringLiteral("Video ") + id;
    return v;
}

YouTubeChannel channel(const QString &id)
{
    YouTubeChannel c;
    c.channelId = id;
    c.name = QStringLiteral("Channel ") + id;
    return c;
}

YouTubePlaylist playlist(const QString &id)
{
    YouTubePlaylist p;
    p.playlistId = id;
    p.title = QStringLiteral("Playlist ") + id;
    return p;
}

// Builds one page of search results from ids. Without a continuation the page is the last one, so
// a test that wants a further page must pass a token.
YouTubeSearchResponse response(QStringList videos, QStringList channels = {}, QStringList playlists = {},
                               std::optional<QString> continuation = std::nullopt)
{
    YouTubeSearchResponse r;
    for (const QString &id : videos)
        r.videos.append(video(id));
    for (const QString &id : channels)
        r.channels.append(channel(id));
    for (const QString &id : playlists)
        r.playlists.append(playlist(id));
    r.continuation = std::move(continuation);
    return r;
}

// Keeps order and duplicates, so that a comparison also notices a wrong order or an id that was
// added twice.
QStringList videoIds(const YouTubeSearchResponse &r)
{
    QStringList ids;
    for (const YouTubeVideo &v : r.videos)
        ids.append(v.videoId);
    return ids;
}

QStringList channelIds(const YouTubeSearchResponse &r)
{
    QStringList ids;
    for (const YouTubeChannel &c : r.channels)
        ids.append(c.channelId);
    return ids;
}

// Writes the row layout as short marks so that it can be compared at once. A page with one video
// and a token gives H, v, more. A row kind missing from the table gives an empty string, which
// makes the comparison fail.
QStringList rowKinds(const YouTubeSearchResultsModel &rows)
{
    static const QHash<int, QString> names{{YouTubeSearchResultsModel::HeaderRow, QStringLiteral("H")},
                                           {YouTubeSearchResultsModel::ChannelRow, QStringLiteral("c")},
                                           {YouTubeSearchResultsModel::VideoRow, QStringLiteral("v")},
                                           {YouTubeSearchResultsModel::PlaylistRow, QStringLiteral("p")},
                                           {YouTubeSearchResultsModel::PagingRow, QStringLiteral("more")}};
    QStringList kinds;
    for (int row = 0; row < rows.rowCount(); ++row)
        kinds.append(names.value(rows.data(rows.index(row), YouTubeSearchResultsModel::KindRole).toInt()));
    return kinds;
}

} // namespace

// Runs the view models against a client whose replies the tests control. Client and search model
// are made anew for each test, so call indexes start at 0: after publish() the first search is
// call 0 and the next request is call 1.
class TestYouTubeSearchPages : public QObject
{
    Q_OBJECT

    ScriptedVideoClient *m_client = nullptr;
    // Holds a plain pointer to m_client, so it must be deleted before the client is.
    YouTubeSearchViewModel *m_search = nullptr;

    // A search for `query` answered with `answer`: the results published.
    void publish(const QString &query, YouTubeSearchResponse answer)
    {
        // The query must be set before the search starts, since the search reads it from the
        // model. QCOMPARE at the end returns from this helper alone; the calling test still goes
        // on after a failure here.
        m_search->setQuery(query);
        const TaskHandle<void> run = spawn(m_search->search());
        // The search must have reached the client before its call can be looked up and answered.
        settle();
        m_client->answer(m_client->last(QStringLiteral("search")), std::move(answer));
        waitFor(run);
        QCOMPARE(m_search->loadingState().kind(), State::loaded);
    }

private slots:
    // QTest calls this before each test, and before each row of a data table, so a row finds no
    // results or calls left by the one before it.
    void init()
    {
        m_client = new ScriptedVideoClient;
        m_search = new YouTubeSearchViewModel(m_client);
    }
    // The order matters. The search model goes first, then the loop runs while the client still
    // exists, so that ended tasks can finish against it. The client follows, and the last round
    // handles what its deletion leaves behind.
    void cleanup()
    {
        delete m_search;
        m_search = nullptr;
        settle();
        delete m_client;
        m_client = nullptr;
        settle();
    }

    // MARK: - search

    void queryEdits_data()
    {
        QTest::addColumn<QString>("edit");
        // Whether the edit is a different question from "cats" once the surrounding white space is
        // removed.
        QTest::addColumn<bool>("invalidates");
        QTest::newRow("surrounding spaces only") << QStringLiteral("  cats \n") << false;
        QTest::newRow("a new question") << QStringLiteral("dogs") << true;
        QTest::newRow("cleared") << QString() << true;
        QTest::newRow("spaces only") << QStringLiteral("   ") << true;
    }
    // While a search runs, typing either leaves it alone or ends it, depending on whether the
    // trimmed query changed. Typing by itself starts no search in either case.
    void queryEdits()
    {
        QFETCH(QString, edit);
        QFETCH(bool, invalidates);
        // The first answer carries a token too, so there are published results, a search context
        // and a running request that an invalidating edit has to clear.
        publish(QStringLiteral("cats"), response({QStringLiteral("a")}, {}, {}, QStringLiteral("t1")));
        // A second search of the same question runs while the user types.
        const TaskHandle<void> run = spawn(m_search->search());
        settle();
        QCOMPARE(m_client->count(QStringLiteral("search")), 2);
        // The number is read while the second search is running, so a later value shows that the
        // edit made that search outdated.
        const qint64 generation = m_search->searchGeneration();

        m_search->setQuery(edit);
        settle();
        const auto &call = m_client->calls[m_client->last(QStringLiteral("search"))];
        // The count is still 2: the published search and the running one. An edit sends nothing
        // until search() is called.
        QCOMPARE(m_client->count(QStringLiteral("search")), 2);
        QCOMPARE(call->cancelled, invalidates);
        if (invalidates) {
            // A changed question drops everything that belongs to the old one: the request, its
            // results and the context they were published under. The model is then idle, as if
            // nothing had been searched.
            QVERIFY(m_search->searchGeneration() > generation);
            QCOMPARE(m_search->loadingState().kind(), State::idle);
            QVERIFY(videoIds(m_search->results()).isEmpty());
            QVERIFY(!m_search->publishedSearchContext());
            QVERIFY(!m_search->activeSearchRequest());
        } else {
            QCOMPARE(m_search->searchGeneration(), generation);
            QCOMPARE(m_search->loadingState().kind(), State::loading);
            // The same question with extra spaces keeps the earlier results on show while the new
            // answer is awaited.
            QCOMPARE(videoIds(m_search->results()), QStringList{QStringLiteral("a")});
            // The running request still needs a reply in this branch. In the other one the
            // cancellation has ended it, so the wait below finishes in both.
            m_client->answer(m_client->last(QStringLiteral("search")), response({QStringLiteral("b")}));
        }
        waitFor(run);
    }

    void filterChange_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("with a query") << QStringLiteral(" cats ");
        QTest::newRow("without one") << QStringLiteral("  ");
    }
    // A new filter makes the shown results wrong, so they are dropped at once. If the query has
    // text, the search is sent again without a submit; if it is blank, the model goes idle and
    // sends nothing.
    void filterChange()
    {
        QFETCH(QString, query);
        publish(QStringLiteral("cats"), response({QStringLiteral("a")}));
        // " cats " is the same question as "cats" and keeps the results, so it is the filter that
        // empties them in that row. The blank query has already emptied them.
        m_search->setQuery(query);
        m_search->setSelectedFilter(YouTubeSearchFilter::channels);
        settle();
        QVERIFY(videoIds(m_search->results()).isEmpty());
        if (query.trimmed().isEmpty()) {
            QCOMPARE(m_search->loadingState().kind(), State::idle);
            // The one search counted here is the one made by publish().
            QCOMPARE(m_client->count(QStringLiteral("search")), 1);
            return;
        }
        QCOMPARE(m_search->loadingState().kind(), State::loading);
        QCOMPARE(m_client->count(QStringLiteral("search")), 2);
        // The request carries the trimmed query, " cats " sent as "cats", together with the name
        // of the filter.
        QCOMPARE(m_client->calls.last()->args, (QStringList{QStringLiteral("cats"), QStringLiteral("channels")}));
        // Writing the same filter again runs the rule, which does nothing.
        m_search->setSelectedFilter(YouTubeSearchFilter::channels);
        settle();
        QCOMPARE(m_client->count(QStringLiteral("search")), 2);
    }

    // A second submit of a running question joins its request. Both callers stay suspended until
    // the single answer comes, and both are then released by it.
    void twoSearchesShareOneRequest()
    {
        m_search->setQuery(QStringLiteral("cats"));
        const TaskHandle<void> first = spawn(m_search->search());
        const TaskHandle<void> second = spawn(m_search->search());
        settle();
        QCOMPARE(m_client->count(QStringLiteral("search")), 1);
        QVERIFY(!first.isFinished() && !second.isFinished());
        m_client->answer(0, response({QStringLiteral("a")}));
        waitFor(first);
        waitFor(second);
        QCOMPARE(m_search->loadingState().kind(), State::loaded);
        // The shared task is given up once it has ended. A handle kept here would let a later
        // search join a run that is already over.
        QVERIFY(!m_search->searchTask().isValid());
    }

    // The query is trimmed before it is judged, so a tab between spaces counts as empty. The call
    // has to end by itself, since there is no request to answer.
    void blankSubmitSendsNothing()
    {
        m_search->setQuery(QStringLiteral(" \t "));
        waitFor(spawn(m_search->search()));
        QCOMPARE(m_client->count(QStringLiteral("search")), 0);
        QCOMPARE(m_search->loadingState().kind(), State::idle);
    }

    void staleOutcomeIsDropped_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answer") << false;
        QTest::newRow("error") << true;
    }
    // The question changes while a request is open and its reply comes in regardless. The outcome
    // belongs to an older generation, so neither results nor an error state nor a log line may
    // come from it.
    void staleOutcomeIsDropped()
    {
        QFETCH(bool, fails);
        m_client->endOnCancel = false; // the reply arrives anyway
        m_search->setQuery(QStringLiteral("cats"));
        const TaskHandle<void> run = spawn(m_search->search());
        settle();
        // From here the open request belongs to a question that is no longer asked.
        m_search->setQuery(QStringLiteral("dogs"));
        LogCapture log;
        if (fails)
            m_client->fail(0);
        else
            m_client->answer(0, response({QStringLiteral("a")}));
        // The run must still end after its outcome was dropped, so that its caller is not left
        // waiting.
        waitFor(run);
        QCOMPARE(m_search->loadingState().kind(), State::idle);
        QVERIFY(videoIds(m_search->results()).isEmpty());
        QVERIFY(!m_search->publishedSearchContext());
        QVERIFY(log.matching(QStringLiteral("YouTube search")).isEmpty());
    }

    // A search that fails on the same question changes the state to error but leaves the earlier
    // results in place, so the page does not go blank.
    void failureKeepsResults()
    {
        publish(QStringLiteral("cats"), response({QStringLiteral("a"), QStringLiteral("b")}));
        const TaskHandle<void> retry = spawn(m_search->search());
        settle();
        QCOMPARE(m_search->loadingState().kind(), State::loading);
        LogCapture log;
        // Call 0 was the search that published the results; call 1 is the repeated one.
        m_client->fail(1, QStringLiteral("offline"));
        waitFor(retry);
        QCOMPARE(m_search->loadingState().kind(), State::error);
        QCOMPARE(videoIds(m_search->results()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(log.matching(QStringLiteral("YouTube search failed: offline")).size(), 1);
        QVERIFY(!m_search->errorTitle().isEmpty());
    }

    // The client ends the request here while the query stays as it is. That is neither an answer
    // nor an error, so the state remains loading and nothing is logged.
    void cancelledSearchLogsNothing()
    {
        m_search->setQuery(QStringLiteral("cats"));
        const TaskHandle<void> run = spawn(m_search->search());
        settle();
        LogCapture log;
        m_client->cancel(0);
        waitFor(run);
        QCOMPARE(m_search->loadingState().kind(), State::loading);
        QVERIFY(log.matching(QStringLiteral("YouTube search")).isEmpty());
    }

    // MARK: - paging

    void loadMoreGates_data()
    {
        QTest::addColumn<QString>("gate");
        QTest::newRow("loading") << QStringLiteral("loading");
        QTest::newRow("loadingMore") << QStringLiteral("loadingMore");
        QTest::newRow("error") << QStringLiteral("error");
        QTest::newRow("no token") << QStringLiteral("no token");
        QTest::newRow("stale") << QStringLiteral("stale");
    }
    // Each row sets up one reason why a further page must not be asked for. The final call must
    // return by itself without adding a request.
    void loadMoreGates()
    {
        QFETCH(QString, gate);
        // Apart from the row "no token" there is a token, so the missing request is due to the
        // named reason and not to the list having ended.
        const std::optional<QString> token = gate == QStringLiteral("no token") ? std::nullopt
                                                                                 : std::optional(QStringLiteral("t1"));
        publish(QStringLiteral("cats"), response({QStringLiteral("a")}, {}, {}, token));
        // The further pages expected in total. This stays 0 except for "loadingMore", where the
        // first ask is already out.
        int pages = 0;
        // Both rows begin with a second search of the same question, which keeps the results and
        // their token. The error row then fails that search, which is call 1.
        if (gate == QStringLiteral("loading") || gate == QStringLiteral("error")) {
            spawn(m_search->search());
            settle();
            if (gate == QStringLiteral("error")) {
                m_client->fail(1);
                settle();
            }
        } else if (gate == QStringLiteral("loadingMore")) {
            // The first page is left unanswered, so the later loadMore() finds one under way. It
            // has to return without waiting for that page, or the wait below would not end.
            spawn(m_search->loadMore());
            settle();
            pages = 1;
        } else if (gate == QStringLiteral("stale")) {
            // Moves the search on without clearing the token, so the results still look as if they
            // had a next page but belong to an outdated search.
            m_search->invalidateInFlightSearch();
        }
        const TaskHandle<void> more = spawn(m_search->loadMore());
        waitFor(more);
        QCOMPARE(m_client->count(QStringLiteral("getSearchContinuation")), pages);
    }

    void mergeAppendsOnlyNewIds()
    {
        publish(QStringLiteral("cats"),
                response({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c1")}, {}, QStringLiteral("t1")));
        // Channels come before videos, each section has its own header, and the paging row stands
        // last because the answer has a token.
        QCOMPARE(rowKinds(*m_search->rows()),
                 (QStringList{"H", "c", "H", "v", "v", "more"}));
        // The spies start after the first page, so they count the changes made by the merge.
        QSignalSpy results(m_search, &YouTubeSearchViewModel::resultsChanged);
        QSignalSpy resets(m_search->rows(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(m_search->rows(), &QAbstractItemModel::rowsInserted);
        const TaskHandle<void> more = spawn(m_search->loadMore());
        settle();
        QCOMPARE(m_search->loadingState().kind(), State::loadingMore);
        QCOMPARE(m_client->calls.last()->args, QStringList{QStringLiteral("t1")});
        // Repeats are judged against the ids held before this page. "b" and "c1" are known and
        // dropped, while "d" is new and is added both times, since the page is not compared with
        // itself. "c2" joins the channels and "p1" opens the playlist section.
        m_client->answer(1, std::optional(response(
                                {QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("d")},
                                {QStringLiteral("c1"), QStringLiteral("c2")}, {QStringLiteral("p1")},
                                QStringLiteral("t2"))));
        waitFor(more);
        QCOMPARE(videoIds(m_search->results()),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("d")}));
        QCOMPARE(channelIds(m_search->results()), (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
        QCOMPARE(m_search->results().playlists.size(), 1);
        QCOMPARE(m_search->results().continuation, std::optional(QStringLiteral("t2")));
        QCOMPARE(m_search->loadingState().kind(), State::loaded);
        // Videos, channels, playlists, token: one notification each.
        QCOMPARE(results.size(), 4);
        // A reset would make a view throw away its rows. The new rows belong in three separate
        // places: one channel, two videos together, and the playlist with its header. Three
        // inserts therefore mean that the paging row stayed where it was.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserts.size(), 3);
        QCOMPARE(rowKinds(*m_search->rows()),
                 (QStringList{"H", "c", "c", "H", "v", "v", "v", "v", "H", "p", "more"}));
    }

    void pageEnds_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("no response") << false;
        QTest::newRow("failure") << true;
    }
    // A further page that does not arrive never puts the search into the error state: the results
    // already shown are still good, so the state goes back to loaded.
    void pageEnds()
    {
        QFETCH(bool, fails);
        publish(QStringLiteral("cats"), response({QStringLiteral("a")}, {}, {}, QStringLiteral("t1")));
        const TaskHandle<void> more = spawn(m_search->loadMore());
        settle();
        LogCapture log;
        if (fails)
            m_client->fail(1, QStringLiteral("offline"));
        else
            m_client->answer(1, std::optional<YouTubeSearchResponse>());
        waitFor(more);
        QCOMPARE(m_search->loadingState().kind(), State::loaded);
        QCOMPARE(videoIds(m_search->results()), QStringList{QStringLiteral("a")});
        // The failed request says so in the log; the page adds no line.
        QVERIFY(log.matching(QStringLiteral("offline")).isEmpty());
        // No page ends the list; a failed one keeps its token and its row,
        // which says what failed.
        QCOMPARE(m_search->results().continuation.has_value(), fails);
        QCOMPARE(m_search->nextPageFailure()->failed(), fails);
        // With the token kept the paging row remains and can show the failure. When the service
        // has no further page, token and row go together.
        QCOMPARE(rowKinds(*m_search->rows()), fails ? (QStringList{"H", "v", "more"}) : (QStringList{"H", "v"}));
    }

    void filterChangeCancelsPaging()
    {
        // The cancelled page can still deliver its reply afterwards, which is the case this test
        // is about.
        m_client->endOnCancel = false;
        publish(QStringLiteral("cats"), response({QStringLiteral("a")}, {}, {}, QStringLiteral("t1")));
        const TaskHandle<void> more = spawn(m_search->loadMore());
        settle();
        m_search->setSelectedFilter(YouTubeSearchFilter::videos);
        settle();
        // The calls here are 0 for the first search, 1 for its further page and 2 for the search
        // that the new filter starts.
        QVERIFY(m_client->calls[1]->cancelled);
        QCOMPARE(m_client->count(QStringLiteral("search")), 2);
        // This late page must add neither "z" nor its token "t2", and it must not turn the state
        // to loaded while the new search is still waiting.
        m_client->answer(1, std::optional(response({QStringLiteral("z")}, {}, {}, QStringLiteral("t2"))));
        waitFor(more);
        QVERIFY(videoIds(m_search->results()).isEmpty());
        QCOMPARE(m_search->loadingState().kind(), State::loading);
        // The handle of the cancelled page must be gone as well, so that it does not stand for a
        // page of the new list.
        QVERIFY(!m_search->paginationTask().isValid());
        m_client->answer(2, response({QStringLiteral("v1")}));
        settle();
        QCOMPARE(videoIds(m_search->results()), QStringList{QStringLiteral("v1")});
        // With the filter on one kind of result the rows have no section header, and without a
        // token there is no paging row.
        QCOMPARE(rowKinds(*m_search->rows()), QStringList{"v"});
    }

    // Clears the model while a search is running, in two steps. The invalidation ends the requests
    // in flight, then the reset empties what is shown, so that no outstanding reply can fill it
    // again.
    void storeReset()
    {
        publish(QStringLiteral("cats"), response({QStringLiteral("a")}, {}, {}, QStringLiteral("t1")));
        spawn(m_search->search());
        spawn(m_search->loadMore());
        settle();
        m_search->invalidateInFlightSearch();
        m_search->resetForEmptyQuery();
        settle();
        // Call 1 is the second search, since it was spawned before the further page.
        QVERIFY(m_client->calls[1]->cancelled);
        QCOMPARE(m_search->loadingState().kind(), State::idle);
        QVERIFY(videoIds(m_search->results()).isEmpty());
        QVERIFY(!m_search->publishedSearchGeneration());
        QVERIFY(!m_search->activeSearchRequest());
    }

    // Writing the value a property already has sends no signal. A new model has an empty query,
    // the filter "all" and the state idle, so these three writes change nothing.
    void equalWritesAreSilent()
    {
        QSignalSpy state(m_search, &YouTubeSearchViewModel::loadingStateChanged);
        QSignalSpy query(m_search, &YouTubeSearchViewModel::queryChanged);
        QSignalSpy filter(m_search, &YouTubeSearchViewModel::selectedFilterChanged);
        QSignalSpy results(m_search, &YouTubeSearchViewModel::resultsChanged);
        m_search->resetForEmptyQuery();
        m_search->setQuery(QString());
        m_search->setSelectedFilter(YouTubeSearchFilter::all);
        QCOMPARE(state.size(), 0);
        QCOMPARE(query.size(), 0);
        QCOMPARE(filter.size(), 0);
        // The results have no equality: the reset wrote them.
        QCOMPARE(results.size(), 1);
    }

    void pagingRowAsksOncePerToken()
    {
        publish(QStringLiteral("cats"), response({QStringLiteral("a")}, {}, {}, QStringLiteral("t1")));
        // Reporting the row as visible twice must not send two requests for "t1".
        m_search->setPagingRowVisible(true);
        m_search->setPagingRowVisible(true);
        settle();
        QCOMPARE(m_client->count(QStringLiteral("getSearchContinuation")), 1);
        m_client->answer(1, std::optional(response({QStringLiteral("b")}, {}, {}, QStringLiteral("t2"))));
        settle();
        // Still visible, a new token: one more page.
        QCOMPARE(m_client->count(QStringLiteral("getSearchContinuation")), 2);
        // The row was not reported again. The new token alone made the row that is still on show
        // ask for the next page.
        QCOMPARE(m_client->calls.last()->args, QStringList{QStringLiteral("t2")});
        // Leaving cancels the row's task, not the page already asked for.
        m_search->setPagingRowVisible(false);
        settle();
        // Hiding the row must leave the open request alone, since its page is still wanted. The
        // reply below is then added as usual.
        QVERIFY(!m_client->calls.last()->cancelled);
        // This page has no token, so the list ends here and the count stays at 2.
        m_client->answer(2, std::optional(response({QStringLiteral("c")})));
        settle();
        QCOMPARE(m_client->count(QStringLiteral("getSearchContinuation")), 2);
        QCOMPARE(videoIds(m_search->results()).size(), 3);
    }

    // A further page cancelled by something other than the paging row (an
    // account switch under way ends a request so): the list stays loaded
    // with its token and the row, still shown, asks again by itself; a
    // second such cancellation leaves the next ask to the row. After a page
    // has come, a cancellation is asked again anew.
    void pagingRowAsksAgainAfterACancelElsewhere()
    {
        // The sequence below counts asks: 1 at first, 2 after the first cancellation, still 2
        // after the second, 3 when the row is shown anew, 4 for the new token "t2", and 5 when
        // that one is cancelled.
        publish(QStringLiteral("cats"), response({QStringLiteral("a")}, {}, {}, QStringLiteral("t1")));
        const QString next = QStringLiteral("getSearchContinuation");
        m_search->setPagingRowVisible(true);
        settle();
        m_client->cancel(m_client->last(next));
        settle();
        // The row asks again by itself, and with the same token, because no page has come that
        // could have replaced it.
        QCOMPARE(m_client->count(next), 2);
        QCOMPARE(m_client->calls.last()->args, QStringList{QStringLiteral("t1")});
        // A cancellation is not shown as a failure, since the service did not refuse anything.
        QVERIFY(!m_search->nextPageFailure()->failed());
        // This second cancellation without a page in between stops the automatic asking. Without
        // such a limit, a client that keeps cancelling would be asked over and over.
        m_client->cancel(m_client->last(next));
        settle();
        QCOMPARE(m_client->count(next), 2);
        QCOMPARE(m_search->loadingState().kind(), State::loaded);
        QCOMPARE(m_search->results().continuation, std::optional(QStringLiteral("t1")));
        // The row built anew.
        m_search->setPagingRowVisible(false);
        // Hiding and showing the row lets it ask once more for a token it has already asked for.
        m_search->setPagingRowVisible(true);
        settle();
        QCOMPARE(m_client->count(next), 3);
        m_client->answer(m_client->last(next),
                         std::optional(response({QStringLiteral("b")}, {}, {}, QStringLiteral("t2"))));
        settle();
        QCOMPARE(videoIds(m_search->results()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(m_client->count(next), 4);
        m_client->cancel(m_client->last(next));
        settle();
        // The page that arrived has renewed the one automatic repeat, so the first cancellation of
        // "t2" is followed by a new ask.
        QCOMPARE(m_client->count(next), 5);
        QCOMPARE(m_client->calls.last()->args, QStringList{QStringLiteral("t2")});
    }

    // Runs recorded answers through the real parser and merges them, so the merge rule is also
    // checked on data of real size and shape. The test is skipped where the recordings are not
    // present.
    void recordedPagesReplay()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(firstBytes, QStringLiteral("newpipe-search-youtubesearchextractor-all-2.json"));
        TAMRO_REAL_FIXTURE_OR_SKIP(nextBytes, QStringLiteral("newpipe-search-youtubesearchextractor-all-3.json"));
        const JsonDocument firstDocument = JsonDocument::parse(firstBytes);
        const JsonDocument nextDocument = JsonDocument::parse(nextBytes);
        const YouTubeSearchResponse first = YouTubeSearchParser::parse(firstDocument.root());
        const YouTubeSearchResponse next = YouTubeSearchParser::parseContinuation(nextDocument.root());
        // Answers stored in ready are given as soon as they are asked for, so the waits below end
        // without an answer() call.
        m_client->ready.insert(ScriptedVideoClient::readyKey(QStringLiteral("search"), QStringLiteral("*")), first);
        m_client->ready.insert(ScriptedVideoClient::readyKey(QStringLiteral("getSearchContinuation"),
                                                             QStringLiteral("*")),
                               std::optional(next));

        m_search->setQuery(QStringLiteral("test"));
        waitFor(spawn(m_search->search()));
        QCOMPARE(m_search->loadingState().kind(), State::loaded);
        QCOMPARE(videoIds(m_search->results()), videoIds(first));
        QVERIFY(first.continuation);

        waitFor(spawn(m_search->loadMore()));
        const YouTubeSearchResponse &merged = m_search->results();
        const QStringList firstList = videoIds(first);
        // The expected list follows the rule of the merge: an id is left out if the first page has
        // it. Repeats inside the second page are not filtered here, just as the model does not
        // filter them.
        const QSet<QString> firstIds(firstList.cbegin(), firstList.cend());
        QStringList expected = firstList;
        for (const YouTubeVideo &v : next.videos) {
            if (!firstIds.contains(v.videoId))
                expected.append(v.videoId);
        }
        QCOMPARE(videoIds(merged), expected);
        const QStringList all = videoIds(merged);
        // For these two recordings the merged list must have no repeated id at all, which is more
        // than the rule by itself promises.
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), all.size());
        QStringList expectedChannels = channelIds(first);
        for (const QString &id : channelIds(next)) {
            if (!channelIds(first).contains(id))
                expectedChannels.append(id);
        }
        // Makes sure that the second recording has a channel, since the channel checks around it
        // would otherwise test nothing. The channel must be in the merged list whether it was new
        // or already there.
        QCOMPARE(next.channels.size(), 1);
        QCOMPARE(channelIds(merged), expectedChannels);
        QVERIFY(channelIds(merged).contains(next.channels.first().channelId));
        // The token of the newest page replaces the earlier one, also when there is none.
        QCOMPARE(merged.continuation, next.continuation);
        QCOMPARE(m_search->loadingState().kind(), State::loaded);
    }

    // MARK: - channel and playlist pages

    void overlappingLoads_data()
    {
        QTest::addColumn<bool>("playlistPage");
        QTest::addColumn<bool>("secondFails");
        QTest::newRow("channel, second succeeds") << false << false;
        QTest::newRow("channel, second fails") << false << true;
        QTest::newRow("playlist, second succeeds") << true << false;
        QTest::newRow("playlist, second fails") << true << true;
    }
    // Two loads of one page run at once. Unlike searches they do not share a request: each sends
    // its own, and the later one decides. The outcome of the first is dropped even though it
    // succeeded.
    void overlappingLoads()
    {
        QFETCH(bool, playlistPage);
        QFETCH(bool, secondFails);
        // Held by the common base type, so that the same steps drive a channel page and a playlist
        // page.
        std::unique_ptr<YouTubeVideoPageModel> page;
        if (playlistPage)
            page = std::make_unique<YouTubePlaylistViewModel>(QStringLiteral("PL1"), m_client);
        else
            page = std::make_unique<YouTubeChannelViewModel>(QStringLiteral("UC1"), m_client);
        const QString operation = playlistPage ? QStringLiteral("getPlaylist") : QStringLiteral("getChannel");
        const TaskHandle<void> first = spawn(page->load());
        const TaskHandle<void> second = spawn(page->load());
        settle();
        QCOMPARE(m_client->count(operation), 2);
        QCOMPARE(m_client->calls[0]->args.first(), playlistPage ? QStringLiteral("PL1") : QStringLiteral("UC1"));
        if (playlistPage) {
            // The outdated answer has a video while the later one has none, so an answer that
            // slipped through would be visible in the shown videos.
            YouTubePlaylistDetail detail{playlist(QStringLiteral("PL1")), {video(QStringLiteral("a"))}};
            m_client->answer(0, detail);
        } else {
            YouTubeChannelDetail detail{channel(QStringLiteral("UC1")), {video(QStringLiteral("a"))}};
            m_client->answer(0, detail);
        }
        waitFor(first);
        // The first load has ended, but the page is still waiting for the second, so the state
        // must not change yet.
        QCOMPARE(page->loadingState().kind(), State::loading);
        QVERIFY(!page->hasDetail());
        LogCapture log;
        if (secondFails)
            m_client->fail(1, QStringLiteral("offline"));
        else if (playlistPage)
            m_client->answer(1, YouTubePlaylistDetail{playlist(QStringLiteral("PL1")), {}});
        else
            m_client->answer(1, YouTubeChannelDetail{channel(QStringLiteral("UC1")), {}});
        waitFor(second);
        QCOMPARE(page->loadingState().kind(), secondFails ? State::error : State::loaded);
        QCOMPARE(page->hasDetail(), !secondFails);
        // Empty in all rows: the second load either brought an empty page or failed with no detail
        // to show.
        QVERIFY(page->shownVideos().isEmpty());
        const QString line = playlistPage ? QStringLiteral("Failed to load YouTube playlist: offline")
                                          : QStringLiteral("Failed to load YouTube channel: offline");
        QCOMPARE(log.matching(line).size(), secondFails ? 1 : 0);
    }

    // Leaving the page ends its request without treating this as an error. The state goes back to
    // idle, so that the next appearance starts a fresh load and does not wait for the one that was
    // ended.
    void leavingThePageCancelsItsLoad()
    {
        YouTubeChannelViewModel page(QStringLiteral("UC1"), m_client);
        page.appeared();
        settle();
        QCOMPARE(page.loadingState().kind(), State::loading);
        LogCapture log;
        page.disappeared();
        settle();
        QVERIFY(m_client->calls[0]->cancelled);
        QCOMPARE(page.loadingState().kind(), State::idle);
        QVERIFY(log.matching(QStringLiteral("YouTube")).isEmpty());
        // Coming back loads again.
        page.appeared();
        settle();
        QCOMPARE(m_client->count(QStringLiteral("getChannel")), 2);
    }

    void failedReloadKeepsDetail()
    {
        YouTubePlaylistViewModel page(QStringLiteral("LL"), m_client);
        const TaskHandle<void> load = spawn(page.load());
        settle();
        // The title is changed from the one the helper gives, so the check shows that the page
        // title comes from the loaded detail.
        YouTubePlaylist liked = playlist(QStringLiteral("LL"));
        liked.title = QStringLiteral("Liked videos");
        m_client->answer(0, YouTubePlaylistDetail{liked, {video(QStringLiteral("a"))}});
        waitFor(load);
        QCOMPARE(page.navigationTitle(), QStringLiteral("Liked videos"));
        // The reload moves the state to loading and then to error, while title and videos of the
        // earlier load stay available throughout.
        page.retry();
        settle();
        QCOMPARE(page.loadingState().kind(), State::loading);
        m_client->fail(1);
        settle();
        QCOMPARE(page.loadingState().kind(), State::error);
        QCOMPARE(page.navigationTitle(), QStringLiteral("Liked videos"));
        QCOMPARE(page.videos()->rowCount(), 1);
    }

    // The playlist page's first page with its token, loaded.
    void loadPlaylist(YouTubePlaylistViewModel &page, const QStringList &videos, const QString &token)
    {
        // Works on the latest getPlaylist call, so no other load of the page may be open. QTest
        // does not run this or the two helpers below as tests, though they stand among the slots,
        // because they take parameters.
        const TaskHandle<void> load = spawn(page.load());
        settle();
        YouTubePlaylistDetail detail{playlist(page.playlistId()), {}, token};
        for (const QString &id : videos)
            detail.videos.append(video(id));
        m_client->answer(m_client->last(QStringLiteral("getPlaylist")), detail);
        waitFor(load);
        QCOMPARE(page.loadingState().kind(), State::loaded);
    }
    // Keeps order and repeats, so that comparisons show where a page was appended and whether an
    // id came twice.
    static QStringList shownIds(const YouTubePlaylistViewModel &page)
    {
        QStringList ids;
        for (const YouTubeVideo &v : page.shownVideos())
            ids.append(v.videoId);
        return ids;
    }
    // One further page of a list. Passing no token marks the end of the list.
    static YouTubeFeed feedPage(const QStringList &videos, std::optional<QString> token)
    {
        YouTubeFeed feed;
        for (const QString &id : videos)
            feed.videos.append(video(id));
        feed.continuation = std::move(token);
        return feed;
    }

    // The grid's paging row asks once per trigger: each page is asked for
    // once, by the token the last one ended with, and appended; the page
    // without a token is the end. Coming back to the page reloads an equal
    // first page and keeps the pages appended.
    void playlistPagesToItsEnd()
    {
        YouTubePlaylistViewModel page(QStringLiteral("PL1"), m_client);
        // Before the first load there is no token and thus no further page to offer.
        QVERIFY(!page.hasContinuation());
        loadPlaylist(page, {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("p2"));
        QVERIFY(page.hasContinuation());
        const QString next = QStringLiteral("getPlaylistContinuation");
        // Both calls happen before the first page has come, as when a row is built twice. They
        // must end in one request.
        page.loadMore();
        page.loadMore();
        settle();
        QCOMPARE(m_client->count(next), 1);
        QCOMPARE(m_client->calls.last()->args, QStringList{QStringLiteral("p2")});
        QCOMPARE(page.loadingState().kind(), State::loadingMore);
        // Kept to show that the trigger moves when a page arrives. The paging row listens to that
        // change, so without it the list would stop after one page.
        const int trigger = page.paginationTrigger();
        // "b" is already in the list and is dropped, so this page adds "c" alone and replaces the
        // token "p2" with "p3".
        m_client->answer(m_client->last(next), feedPage({QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("p3")));
        settle();
        QCOMPARE(page.loadingState().kind(), State::loaded);
        QCOMPARE(shownIds(page), (QStringList{"a", "b", "c"}));
        QVERIFY(page.paginationTrigger() != trigger);

        page.loadMore();
        page.loadMore();
        settle();
        QCOMPARE(m_client->count(next), 2);
        QCOMPARE(m_client->calls.last()->args, QStringList{QStringLiteral("p3")});
        m_client->answer(m_client->last(next), feedPage({QStringLiteral("d")}, std::nullopt));
        settle();
        QCOMPARE(shownIds(page), (QStringList{"a", "b", "c", "d"}));
        QVERIFY(!page.hasContinuation());
        // Without a token the call does nothing. It must not move the state to loadingMore either,
        // since no page would come to move it back.
        page.loadMore();
        settle();
        QCOMPARE(m_client->count(next), 2);
        QCOMPARE(page.loadingState().kind(), State::loaded);

        // The reloaded page is the same as the first one was, so the four videos stay. Its token
        // "p2" must not be taken up again, because the pages behind it are already in the list.
        loadPlaylist(page, {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("p2"));
        QCOMPARE(shownIds(page), (QStringList{"a", "b", "c", "d"}));
        QVERIFY(!page.hasContinuation());
        // A first page that changed starts the list anew.
        loadPlaylist(page, {QStringLiteral("e")}, QStringLiteral("q2"));
        // Now the first page differs, so the appended pages no longer fit to it. The list holds
        // "e" alone and continues from the new token.
        QCOMPARE(shownIds(page), QStringList{QStringLiteral("e")});
        QCOMPARE(page.continuation(), std::optional<QString>(QStringLiteral("q2")));
    }

    // A further page that did not come leaves the list loaded with its
    // token, and the list loads it again: on Try Again after a failure, and
    // by the row itself when something else cancelled the page while the
    // row stayed (an account switch under way ends a request so). The row
    // made anew while its page loads (the grid rebuilds its rows) cancels
    // nothing: that page arrives, asked once.
    void playlistFurtherPageInterrupted_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("fails, then Try Again") << "fails";
        QTest::newRow("the row made anew while the page loads") << "row made anew";
        QTest::newRow("cancelled elsewhere while the row stays") << "cancelled elsewhere";
    }
    // Interrupts a further page in one of three ways and checks that it is added exactly once in
    // the end, asked for by the token of the page before it.
    void playlistFurtherPageInterrupted()
    {
        QFETCH(QString, how);
        YouTubePlaylistViewModel page(QStringLiteral("PL1"), m_client);
        loadPlaylist(page, {QStringLiteral("a")}, QStringLiteral("p2"));
        const QString next = QStringLiteral("getPlaylistContinuation");
        // The paging row: it asks when built and when the trigger moves.
        QList<State> states;
        // The context object of the connections: they end when it is destroyed. It is declared
        // after the page and the list of states, so it goes before either of them and no callback
        // runs on locals that are gone.
        QObject row;
        connect(&page, &YouTubePlaylistViewModel::paginationTriggerChanged, &row, [&] {
            page.loadMore();
        });
        connect(&page, &YouTubeVideoPageModel::loadingStateChanged, &row,
                [&] { states.append(page.loadingState().kind()); });
        // The first ask is made by hand, since the signal comes when the trigger moves and not
        // when the row is built.
        page.loadMore();
        settle();
        // The index is kept because last() would point to the repeated request once the page has
        // been asked for again.
        const qsizetype first = m_client->last(next);
        // From here on the list holds the states that follow the interruption.
        states.clear();
        LogCapture log;
        if (how == QLatin1String("fails")) {
            m_client->fail(first, QStringLiteral("offline"));
        } else if (how == QLatin1String("row made anew")) {
            // As the grid's row asks when it is built.
            page.loadMore();
            page.loadMore();
        } else {
            m_client->cancel(first);
        }
        settle();
        // Nothing was interrupted in this row: the extra calls find the page under way and leave
        // it alone. The test ends here, since there is no repeated request to check.
        if (how == QLatin1String("row made anew")) {
            QCOMPARE(m_client->count(next), 1);
            QVERIFY(!m_client->calls[first]->cancelled);
            m_client->answer(first, feedPage({QStringLiteral("b")}, std::nullopt));
            settle();
            QCOMPARE(m_client->count(next), 1);
            QCOMPARE(shownIds(page), (QStringList{"a", "b"}));
            return;
        }
        // The flag tells whether the page itself gave up its request. It stays false when the
        // client ends the request, so this check also holds for "cancelled elsewhere".
        QVERIFY(!m_client->calls[first]->cancelled);
        QVERIFY(!states.isEmpty());
        // The first state is checked and not the present one, because after a cancellation the row
        // may already have started the next ask.
        QCOMPARE(states.first(), State::loaded);
        QCOMPARE(page.continuation(), std::optional<QString>(QStringLiteral("p2")));
        // The two interruptions look alike in the list but not in the failure: an error is
        // reported to the user, a cancellation is not.
        QCOMPARE(page.nextPageFailure()->failed(), how == QLatin1String("fails"));
        // The failed request says so in the log; the page adds no line.
        QVERIFY(log.matching(QStringLiteral("offline")).isEmpty());
        if (how == QLatin1String("fails")) {
            // After a failure the row does not ask by itself, even though it is still there. The
            // second request has to come from retry().
            QCOMPARE(m_client->count(next), 1);
            page.nextPageFailure()->retry();
        }
        settle();
        QCOMPARE(m_client->count(next), 2);
        QCOMPARE(m_client->calls.last()->args, QStringList{QStringLiteral("p2")});
        m_client->answer(m_client->last(next), feedPage({QStringLiteral("b")}, std::nullopt));
        settle();
        QCOMPARE(shownIds(page), (QStringList{"a", "b"}));
        // The page that has arrived clears the failure, so the end of the list no longer shows an
        // error.
        QVERIFY(!page.nextPageFailure()->failed());
        QVERIFY(!page.hasContinuation());
        QCOMPARE(page.loadingState().kind(), State::loaded);
    }

    // Each paged video list, its row asking as the grid's does (on every
    // new trigger, or once per token for the search): a further page that
    // offers a token the list already had, or the second in a row with no
    // new video whatever its token, ends the list with one line; one with
    // nothing new goes on, one new video a page goes to the true end. Each
    // token is asked for once.
    void aPageComingBackAroundEndsTheList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("pages");
        // Each page: "<its video ids>/<the token it offers>"; the first page offers p1.
        for (const QString kind : {"playlist", "history", "search"}) {
            // The first page offers p1 and the page fetched with p1 offers p1 again. Its video "b"
            // is new, but following the token would fetch the same page once more, so the list
            // must end.
            QTest::addRow("%s, its own token handed back", qPrintable(kind)) << kind << QStringList{"b/p1"};
            // The repeated token need not be the last one used. The second page offers p1 after
            // p2, so the model has to remember earlier tokens and not just the current one.
            QTest::addRow("%s, a cycle p1 -> p2 -> p1", qPrintable(kind)) << kind << QStringList{"b/p2", "c/p1"};
            QTest::addRow("%s, nothing new under its own token", qPrintable(kind)) << kind << QStringList{"a/p1"};
            for (const auto &[name, pages] : test::newTokenShapes(QStringLiteral("p"), 2, {"a"}))
                QTest::addRow("%s, %s", qPrintable(kind), qPrintable(name)) << kind << pages;
        }
    }
    // The three lists differ in how their row asks, so each branch sets up one list and fills in
    // `next` and `hasMore`. The loop after them then handles all three in the same way.
    void aPageComingBackAroundEndsTheList()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, pages);
        LogCapture log;
        QObject row;
        std::unique_ptr<YouTubePlaylistViewModel> playlistPage;
        std::shared_ptr<YouTubeHistoryViewModel> history;
        QString next;
        // Tells whether the list still has a token, read from whichever model this row uses.
        std::function<bool()> hasMore;
        if (kind == QLatin1String("playlist")) {
            playlistPage = std::make_unique<YouTubePlaylistViewModel>(QStringLiteral("PL1"), m_client);
            loadPlaylist(*playlistPage, {QStringLiteral("a")}, QStringLiteral("p1"));
            connect(playlistPage.get(), &YouTubePlaylistViewModel::paginationTriggerChanged, &row,
                    [&] { playlistPage->loadMore(); });
            // Asks for the first further page by hand. The later ones come from the connection,
            // each time a page moves the trigger.
            playlistPage->loadMore();
            next = QStringLiteral("getPlaylistContinuation");
            hasMore = [&] { return playlistPage->hasContinuation(); };
        } else if (kind == QLatin1String("history")) {
            history = YouTubeFeedModel::makeShared<YouTubeHistoryViewModel>(m_client);
            history->load();
            settle();
            m_client->answer(m_client->last(QStringLiteral("getHistory")), feedPage({QStringLiteral("a")}, QStringLiteral("p1")));
            settle();
            connect(history.get(), &YouTubeHistoryViewModel::paginationTriggerChanged, &row, [&] { history->loadMore(); });
            history->loadMore();
            next = QStringLiteral("getPrivateFeedContinuation");
            hasMore = [&] { return history->hasContinuation(); };
        } else {
            publish(QStringLiteral("cats"), response({QStringLiteral("a")}, {}, {}, QStringLiteral("p1")));
            // The search has no trigger to connect to. Its row is reported as visible once and
            // then asks for each new token by itself.
            m_search->setPagingRowVisible(true);
            next = QStringLiteral("getSearchContinuation");
            hasMore = [&] { return m_search->results().continuation.has_value(); };
        }
        settle();
        // Each round first checks that exactly one new request has been sent, then answers it. A
        // list that stopped too early or asked twice fails here, at the page where it happened.
        for (qsizetype page = 0; page < pages.size(); ++page) {
            QCOMPARE(m_client->count(next), page + 1);
            // Splits a row's text at the slash: "b/p2" gives the id "b" and the token "p2".
            // Nothing after the slash means that the page offers no token.
            const QStringList ids = pages[page].section(u'/', 0, 0).split(u',');
            const QString token = pages[page].section(u'/', 1);
            const std::optional<QString> offered = token.isEmpty() ? std::nullopt : std::optional<QString>(token);
            if (kind == QLatin1String("search"))
                m_client->answer(m_client->last(next), std::optional<YouTubeSearchResponse>(response(ids, {}, {}, offered)));
            else
                m_client->answer(m_client->last(next), feedPage(ids, offered));
            settle();
        }
        // The last answer must not lead to another request, although the row is still there and,
        // in most of these shapes, a token was offered.
        QCOMPARE(m_client->count(next), pages.size());
        QVERIFY(!hasMore());
        // A list that ended because its last page had no token says nothing. One that was stopped
        // in spite of a token writes a single line at critical level.
        QCOMPARE(log.matching(QStringLiteral("pagination after"), QtCriticalMsg).size(), pages.last().endsWith(u'/') ? 0 : 1);
    }

    // A further page the service refuses, fails or cuts short, on each paged
    // video page, through the real client: the failed request's own line is
    // the one line above debug that says so, however many attempts it took;
    // the page adds none and shows the failure at its end. A page that would
    // come back the same is asked once, and its row made anew asks nothing.
    void aFailedFurtherPageIsLoggedOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("line");
        for (const char *kind : {"home", "history", "search", "playlist"}) {
            // The search fetches its further pages from its own endpoint, while the other three
            // lists share the browse endpoint. The wording of the expected line follows from that.
            const QString what = qstrcmp(kind, "search") == 0 ? QStringLiteral("search continuation")
                                                               : QStringLiteral("browse continuation");
            QTest::addRow("%s: 404", kind) << kind << "404" << "YouTube API error: HTTP 404 for " + what;
            // The three attempts are told in the text of one line and do not give a line each.
            QTest::addRow("%s: 503", kind) << kind << "503" << "YouTube API error: HTTP 503 after 3 attempts for " + what;
            QTest::addRow("%s: cut short", kind)
                << kind << "cut" << "YouTube unreadable answer (Response is not valid JSON) for " + what;
        }
    }
    // Loads a first page from the loopback server, lets the next one fail, and compares everything
    // logged above debug level with the one expected line.
    void aFailedFurtherPageIsLoggedOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(QString, line);
        // The recordings are looked up first, so a skipped test has not yet started a server or a
        // client.
        TAMRO_REAL_FIXTURE_OR_SKIP(searchAnswer, QStringLiteral("newpipe-search-youtubesearchextractor-all-2.json"));
        TAMRO_REAL_FIXTURE_OR_SKIP(playlistAnswer,
                                   QStringLiteral("newpipe-youtubeplaylistextractor-timelesspophits-3.json"));
        using test::VideoClientHarness;
        namespace answers = test::videoanswers;
        VideoClientHarness h;
        h.signIn();
        const QString endpoint = kind == QLatin1String("search") ? QStringLiteral("search") : QStringLiteral("browse");
        const QStringList videos = answers::ids(QStringLiteral("v"), 2);
        // The queued answer serves the first page. Home and History get made-up pages with the
        // token "p2", while search and playlist get recorded ones.
        if (kind == QLatin1String("home"))
            h.enqueue(endpoint, answers::home(videos, {}, QStringLiteral("p2")));
        else if (kind == QLatin1String("history"))
            h.enqueue(endpoint, answers::feed(videos, {}, QStringLiteral("p2")));
        else
            h.enqueue(endpoint, kind == QLatin1String("search") ? searchAnswer : playlistAnswer);
        // Home's rails ask too: an empty answer.
        h.respond(endpoint, "{}");

        // The models are declared after the harness, so they are destroyed before it and do not
        // outlive the client it owns.
        std::shared_ptr<YouTubeHomeViewModel> home;
        std::shared_ptr<YouTubeHistoryViewModel> history;
        std::unique_ptr<YouTubeSearchViewModel> search;
        std::unique_ptr<YouTubePlaylistViewModel> playlistPage;
        TaskHandle<void> searching;
        std::function<State()> state;
        std::function<void()> loadMore;
        // The search's row leaving tells its list; a grid's tells nothing.
        std::function<void()> rowGone = [] {};
        // Borrowed from the model made below; it must not be used after that model is gone.
        NextPageFailure *failure = nullptr;
        if (kind == QLatin1String("home")) {
            home = YouTubeFeedModel::makeShared<YouTubeHomeViewModel>(h.client.get());
            home->load();
            // Loaded once its rails have come too.
            state = [&] { return home->isLoadRunning() ? State::loading : home->loadingState().kind(); };
            loadMore = [&] { home->loadMore(); };
            failure = home->nextPageFailure();
        } else if (kind == QLatin1String("history")) {
            history = YouTubeFeedModel::makeShared<YouTubeHistoryViewModel>(h.client.get());
            history->load();
            state = [&] { return history->loadingState().kind(); };
            loadMore = [&] { history->loadMore(); };
            failure = history->nextPageFailure();
        } else if (kind == QLatin1String("search")) {
            search = std::make_unique<YouTubeSearchViewModel>(h.client.get());
            search->setQuery(QStringLiteral("test"));
            searching = spawn(search->search());
            state = [&] { return search->loadingState().kind(); };
            // The search page is driven through its row and not through loadMore(), because its
            // rule of asking once per token is kept there.
            loadMore = [&] { search->setPagingRowVisible(true); };
            rowGone = [&] { search->setPagingRowVisible(false); };
            failure = search->nextPageFailure();
        } else {
            playlistPage = std::make_unique<YouTubePlaylistViewModel>(
                QStringLiteral("PLMC9KNkIncKtPzgY-5rmhvj7fax8fdxoj"), h.client.get());
            playlistPage->appeared();
            state = [&] { return playlistPage->loadingState().kind(); };
            loadMore = [&] { playlistPage->loadMore(); };
            failure = playlistPage->nextPageFailure();
        }
        // Real sockets take time to answer, so the test waits for a condition here; settle() could
        // return too early.
        QVERIFY(VideoClientHarness::spinUntil([&] { return state() == State::loaded; }));
        // The number of requests so far depends on the kind of page, as Home also asks for its
        // rails. The checks below therefore count from this point.
        const int asked = h.server.requestCount();
        // One failing answer is queued for each request that is expected. With fewer for a 503, a
        // later attempt would get the empty standing answer and the page would not fail in the
        // intended way.
        const int attempts = answer == QLatin1String("503") ? 3 : 1;
        for (int i = 0; i < attempts; ++i) {
            // A body that stops in the middle of an object, sent without an error status. The
            // request itself succeeds, and it is the reading of the JSON that fails.
            if (answer == QLatin1String("cut"))
                h.enqueue(endpoint, R"({"contents":{)");
            else
                h.enqueue(endpoint, "{}", answer.toInt());
        }
        // The capture begins once the first page is loaded, so lines from that load are not
        // counted.
        LogCapture log;
        loadMore();
        // The retries' waits pass as soon as they begin.
        QVERIFY(VideoClientHarness::spinUntil([&] {
            // The retries wait on a clock that the test controls. It is moved on when something is
            // really waiting, since time that passes before a wait begins would not shorten it.
            if (h.clock.pendingSleepers() > 0)
                h.clock.advance(std::chrono::seconds(2));
            return failure->failed();
        }));
        // The failure belongs to the further page alone; the page as a whole stays loaded and
        // keeps its videos.
        QCOMPARE(state(), State::loaded);
        QCOMPARE(h.server.requestCount(), asked + attempts);
        // Shows that the failing request really was for a further page and not a repeat of the
        // first one.
        QVERIFY(VideoClientHarness::ownKeys(h.requestsTo(endpoint).last()).contains(QStringLiteral("continuation")));
        // An empty pattern matches every line, so an unexpected warning from any part of the
        // program makes the comparison below fail.
        const QStringList said = log.matching(QString(), QtWarningMsg) + log.matching(QString(), QtCriticalMsg);
        QCOMPARE(said, QStringList{line});
        // A 503 may pass, so trying again is offered. A 404 or an unreadable answer would come
        // back the same.
        QCOMPARE(failure->isRetryable(), answer == QLatin1String("503"));
        if (failure->isRetryable())
            return;
        // The paging row made anew, as a wheel at the list's end does: no
        // page starts.
        for (int i = 0; i < 2; ++i) {
            rowGone();
            loadMore();
            // Checked before the event loop runs: the call itself must not even switch the state
            // to loadingMore for a moment.
            QCOMPARE(state(), State::loaded);
            settle();
        }
        // Only the kinds with a single attempt get this far, so one request beyond the first load
        // is the full count.
        QCOMPARE(h.server.requestCount(), asked + 1);
    }

    // A first page the service refuses or cuts short, through the real
    // client: one line above debug says so, the request's; the page's own
    // line is debug.
    void aFailedFirstPageIsLoggedOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("line");
        QTest::newRow("search: 404") << "search" << "404" << "YouTube API error: HTTP 404 for search";
        QTest::newRow("search: cut short")
            << "search" << "cut" << "YouTube unreadable answer (Response is not valid JSON) for search";
        QTest::newRow("playlist: 404") << "playlist" << "404" << "YouTube API error: HTTP 404 for browse of a playlist";
    }
    // The failure of a first page, unlike that of a further one, puts the whole page into the
    // error state, since there is nothing loaded to fall back on.
    void aFailedFirstPageIsLoggedOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(QString, line);
        using test::VideoClientHarness;
        VideoClientHarness h;
        h.signIn();
        const bool searching = kind == QLatin1String("search");
        const QString endpoint = searching ? QStringLiteral("search") : QStringLiteral("browse");
        // A standing answer and not a queued one: had the client asked again, it would have met
        // the same failure, and the request count below would show it.
        if (answer == QLatin1String("cut"))
            h.respond(endpoint, R"({"contents":{)");
        else
            h.respond(endpoint, "{}", answer.toInt());
        LogCapture log;
        std::unique_ptr<YouTubeSearchViewModel> search;
        std::unique_ptr<YouTubePlaylistViewModel> playlistPage;
        TaskHandle<void> run;
        std::function<State()> state;
        if (searching) {
            search = std::make_unique<YouTubeSearchViewModel>(h.client.get());
            search->setQuery(QStringLiteral("test"));
            run = spawn(search->search());
            state = [&] { return search->loadingState().kind(); };
        } else {
            playlistPage = std::make_unique<YouTubePlaylistViewModel>(QStringLiteral("PL1"), h.client.get());
            playlistPage->appeared();
            state = [&] { return playlistPage->loadingState().kind(); };
        }
        QVERIFY(VideoClientHarness::spinUntil([&] { return state() == State::error; }));
        // Neither of these failures is tried again, so exactly one request reaches the server.
        QCOMPARE(h.server.requestCount(), 1);
        // Warnings and critical lines are joined, so the single expected line may have either
        // level but must be the only one.
        const QStringList said = log.matching(QString(), QtWarningMsg) + log.matching(QString(), QtCriticalMsg);
        QCOMPARE(said, QStringList{line});
    }

    void headerLines_data()
    {
        // "-" stands for an absent part.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("line");
        QTest::newRow("first alone") << "@cats" << "-" << true << "@cats";
        QTest::newRow("second alone") << "-" << "10K" << true << "10K";
        QTest::newRow("both") << "@cats" << "10K" << true << "@cats \u00B7 10K";
        QTest::newRow("neither") << "-" << "-" << false << "";
        // What matters is whether a part is present, not whether it has text. An empty first part
        // is still joined, which leaves the separator at the start of the line.
        QTest::newRow("an empty string counts") << "" << "10K" << true << " \u00B7 10K";
    }
    // Channel and playlist pages build their header line by the same rule from different fields:
    // handle and subscriber count for the one, channel name and video count for the other. One
    // table therefore serves both.
    void headerLines()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, shown);
        QFETCH(QString, line);
        // Turns the table's "-" into an absent value and leaves an empty string as a present one,
        // since the two must give different results.
        const auto part = [](const QString &text) {
            return text == QStringLiteral("-") ? std::nullopt : std::optional(text);
        };
        YouTubeChannelViewModel channelPage(QStringLiteral("UC1"), m_client);
        YouTubeChannel c = channel(QStringLiteral("UC1"));
        c.handle = part(first);
        c.subscriberCountText = part(second);
        // The detail is set directly, so no request has to be answered before the line can be
        // read.
        channelPage.setDetail(YouTubeChannelDetail{c, {}});
        QCOMPARE(channelPage.showsMetadataLine(), shown);
        QCOMPARE(channelPage.metadataLine(), line);

        YouTubePlaylistViewModel playlistPage(QStringLiteral("PL1"), m_client);
        YouTubePlaylist p = playlist(QStringLiteral("PL1"));
        p.channelName = part(first);
        p.videoCountText = part(second);
        playlistPage.setDetail(YouTubePlaylistDetail{p, {}});
        QCOMPARE(playlistPage.showsSubtitle(), shown);
        QCOMPARE(playlistPage.subtitle(), line);
    }

    // MARK: - user playlists

    void playlistsJoinOneRun()
    {
        // Two loads started together share one run and one request, in contrast to the channel and
        // playlist pages, where each load sends its own.
        YouTubePlaylistsViewModel model(m_client);
        const TaskHandle<void> first = spawn(model.load());
        const TaskHandle<void> second = spawn(model.load());
        settle();
        QCOMPARE(m_client->count(QStringLiteral("getUserPlaylists")), 1);
        QCOMPARE(model.loadingState().kind(), State::loading);
        // An empty list is a proper answer: the state must become loaded and not stay loading or
        // turn into an error.
        m_client->answer(0, QList<YouTubePlaylist>{});
        waitFor(first);
        waitFor(second);
        QCOMPARE(model.loadingState().kind(), State::loaded);
        // The finished run is given up, so a later load decides by the state and does not join a
        // task that has ended.
        QVERIFY(!model.loadTask().isValid());
        // Loaded, even empty: never fetched again.
        waitFor(spawn(model.load()));
        QCOMPARE(m_client->count(QStringLiteral("getUserPlaylists")), 1);
    }

    void playlistsCancelDuringRun()
    {
        // Lets the reply arrive after the cancellation, so the model itself has to drop it.
        m_client->endOnCancel = false;
        YouTubePlaylistsViewModel model(m_client);
        const TaskHandle<void> load = spawn(model.load());
        settle();
        model.cancelLoad();
        m_client->answer(0, QList<YouTubePlaylist>{playlist(QStringLiteral("p"))});
        waitFor(load);
        // cancelLoad() leaves the state as it was when the run stopped, so it is still loading
        // here, and the late playlist is not stored.
        QCOMPARE(model.loadingState().kind(), State::loading);
        QVERIFY(model.playlists().isEmpty());
    }

    void playlistsCancelBeforeRunStarts()
    {
        // Covers the short time in which a load has been asked for but its run has not taken its
        // first step.
        YouTubePlaylistsViewModel model(m_client);
        QSignalSpy states(&model, &YouTubePlaylistsViewModel::loadingStateChanged);
        const TaskHandle<void> load = spawn(model.load());
        // Between the load's start and its run's (both posted): the run is
        // stored but has not begun.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&model] { model.cancelLoad(); }, Qt::QueuedConnection);
        // The caller must be released even though the run it waits for was cancelled before it
        // began.
        waitFor(load);
        // A run that did not begin leaves no trace: no change of state and no request.
        QCOMPARE(states.size(), 0);
        QCOMPARE(m_client->count(QStringLiteral("getUserPlaylists")), 0);
    }

    void playlistsRetryEmptiesThenLoads()
    {
        YouTubePlaylistsViewModel model(m_client);
        // Fills the list without touching the state, so the load below still goes to the client. A
        // model in the loaded state would return without asking.
        model.setPlaylists({playlist(QStringLiteral("old"))});
        const TaskHandle<void> load = spawn(model.load());
        settle();
        LogCapture log;
        m_client->fail(0, QStringLiteral("offline"));
        waitFor(load);
        QCOMPARE(model.loadingState().kind(), State::error);
        // An automatic load that fails keeps the old list. Emptying it is left to retry(), checked
        // below.
        QCOMPARE(model.playlists().size(), 1);
        QCOMPARE(log.matching(QStringLiteral("Failed to load YouTube playlists: offline")).size(), 1);

        // Recording starts after the failure, so the list shows the states that retry() passes
        // through.
        QList<State> seen;
        connect(&model, &YouTubePlaylistsViewModel::loadingStateChanged, this,
                [&] { seen.append(model.loadingState().kind()); });
        model.retry();
        settle();
        // The request is not answered yet, so this shows that the old list goes when the retry
        // begins and not when the new one arrives.
        QVERIFY(model.playlists().isEmpty());
        m_client->answer(1, QList<YouTubePlaylist>{playlist(QStringLiteral("new"))});
        settle();
        // The retry goes through idle before loading: it first puts the model back to its starting
        // state, and the load then runs as a first one does.
        QCOMPARE(seen, (QList<State>{State::idle, State::loading, State::loaded}));
        QCOMPARE(model.playlists().size(), 1);
        QCOMPARE(model.playlists().first().playlistId, QStringLiteral("new"));
    }
};

// The models are tested without any view, so an application object with an event loop and no GUI
// is enough.
QTEST_GUILESS_MAIN(TestYouTubeSearchPages)
#include "tst_youtubesearchpages.moc"
