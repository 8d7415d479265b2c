/*
 * Drives the search view model against a scripted client whose calls stay pending until a test
 * answers or fails them, with time moved by hand on a ManualClock. A test sets a query, drains the
 * event loop so that the request reaches the client, picks that call by name, answers it, and
 * drains again before it checks state, rows, signals or log lines. A missing drain can leave
 * coroutine steps unrun and the check too early. The last test swaps the held calls for timed ones
 * to measure how long the fallback to the nine categories takes.
 */
#include "async/ManualClock.h"
#include "search/SearchResultsModel.h"
#include "search/SearchViewModel.h"
#include "services/api/YTMusicError.h"
#include "widgets/LoadMoreController.h"
#include "support/LogCapture.h"
#include "support/PagingShapes.h"
#include "support/ScriptedMusicClient.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;
using test::ScriptedMusicClient;
using Case = LoadingState::Case;
using Filter = SearchViewModel::SearchFilter;

namespace searchviewmodel_test {

// The order matters: the fallback lists its results in this order, and fallback() pairs these
// names by index with the outcomes in its table.
const QStringList categoryCalls{"searchSongsWithPagination", "searchVideos",          "searchAlbums",
                                "searchArtists",             "searchProfiles",        "searchFeaturedPlaylists",
                                "searchCommunityPlaylists",  "searchPodcasts",        "searchEpisodes"};

// One string serves as id, video id and, unless a title is given, title, so a list of titles also
// tells which ids are in it.
Song song(const QString &id, const QString &title = {})
{
    Song s;
    s.id = s.videoId = id;
    s.title = title.isEmpty() ? id : title;
    return s;
}

Playlist playlist(const QString &id)
{
    Playlist p;
    p.id = id;
    p.title = id;
    return p;
}

// Without a token the response is a last page: nothing can be loaded behind it.
SearchResponse songs(const QStringList &ids, std::optional<QString> token = {})
{
    SearchResponse response;
    for (const QString &id : ids)
        response.items.append(SearchResultItem::song(song(id)));
    response.continuationToken = std::move(token);
    return response;
}

QStringList titles(const QList<SearchResultItem> &items)
{
    QStringList out;
    for (const SearchResultItem &item : items)
        out.append(item.title());
    return out;
}

// Turns the short codes of the test tables into errors. For "server:songs" the text after the
// first colon becomes the message of an API error with status 500, so a test can tell which
// category's failure was shown.
std::exception_ptr errorFor(const QString &code)
{
    if (code == "auth")
        return std::make_exception_ptr(YTMusicError::authExpired());
    if (code == "noauth")
        return std::make_exception_ptr(YTMusicError::notAuthenticated());
    if (code == "net")
        return std::make_exception_ptr(YTMusicError::networkError(NetworkFailure::timeout()));
    // "server:<text>"
    return std::make_exception_ptr(YTMusicError::apiError(code.section(':', 1), 500));
}

// The client and the model take the clock's address and the model takes the client's, so the
// declaration order is also the order of need: the model is destroyed first and the clock last.
struct Rig
{
    ManualClock clock;
    ScriptedMusicClient client{clock};
    SearchViewModel model{SearchServices{&client, nullptr, nullptr, nullptr, {}, &clock}};

    void drain()
    {
        // Advancing by 0 ms wakes what is due now without moving time, and processEvents()
        // delivers what that queued. A resumed coroutine may queue a further step, so one round is
        // not enough; six cover the chains used here.
        for (int i = 0; i < 6; ++i) {
            clock.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    void wait(Duration step)
    {
        // Time moves in one step and the work that became due runs afterwards, so a test can stop
        // just short of a pause and then cross it.
        clock.advance(step);
        drain();
    }
    // The user types `text` and the page asks for suggestions.
    void type(const QString &text)
    {
        // The text is written first, because the suggestions are asked for the query the model
        // holds at that moment.
        model.setQuery(text);
        model.fetchSuggestions();
    }
    // Applies a search for `text` with the current filter answered by `response`.
    void applied(const QString &text, const SearchResponse &response, const QString &call)
    {
        // `call` has to be the method the selected filter sends, since the answer goes to the
        // latest call of that name. A failed check in here ends this helper alone; the test goes
        // on with the failure recorded.
        model.setQuery(text);
        model.searchImmediately();
        drain();
        client.answer(client.last(call), response);
        drain();
        QCOMPARE(model.loadingState().kind(), Case::loaded);
    }
    // Songs applied for "q" with a further page behind "t1".
    void songsWithToken()
    {
        // With the query still empty the filter change sends nothing, so applied() below makes the
        // one search. The rows are then a and b.
        model.setSelectedFilter(Filter::Songs);
        applied("q", songs({"a", "b"}, QStringLiteral("t1")), "searchSongsWithPagination");
    }
    // Answers the mixed search and the nine categories with `outcomes`:
    // "items:<ids>", "empty" or an error code.
    void answer(const QString &call, const QString &outcome)
    {
        // Answers the latest call of that name, which must already have reached the client. For
        // "items:m1,m2", mid(6) drops the prefix and the split gives two songs, m1 and m2.
        const qsizetype index = client.last(call);
        if (outcome == "empty")
            client.answer(index, SearchResponse::empty());
        else if (outcome.startsWith("items:"))
            client.answer(index, songs(outcome.mid(6).split(',')));
        else
            client.fail(index, errorFor(outcome));
    }
};

class TestSearchViewModel : public QObject
{
    Q_OBJECT

private slots:
    void filterRawValues()
    {
        // The raw values have to survive a round trip for each filter. The lines below show that
        // the lookup is exact: other letter case, the enumerator's spelling and an empty string
        // give no filter.
        for (int i = 0; i < SearchViewModel::filterCount; ++i) {
            const auto filter = Filter(i);
            QCOMPARE(SearchViewModel::fromRawValue(SearchViewModel::rawValue(filter)), filter);
        }
        QCOMPARE(SearchViewModel::rawValue(Filter::FeaturedPlaylists), QStringLiteral("Featured playlists"));
        QVERIFY(!SearchViewModel::fromRawValue(QStringLiteral("songs")));
        QVERIFY(!SearchViewModel::fromRawValue(QStringLiteral("FeaturedPlaylists")));
        QVERIFY(!SearchViewModel::fromRawValue(QString()));
    }

    void suggestionsAreDebounced()
    {
        Rig rig;
        QString text;
        // Types twenty letters, one every 7 ms, 140 ms in all. Each letter replaces the wait of
        // the one before, so nothing is sent until 150 ms pass after the last; without that,
        // twenty requests would follow.
        for (int i = 0; i < 20; ++i) {
            text += QChar('a' + i);
            rig.type(text);
            rig.wait(7ms);
        }
        QCOMPARE(rig.client.count("getSearchSuggestions"), 0);
        rig.wait(150ms);
        QCOMPARE(rig.client.count("getSearchSuggestions"), 1);
        // The single request carries the whole text, not one of the prefixes typed on the way.
        QCOMPARE(rig.client.held.last()->args, QStringList{text});
        rig.client.answer(rig.client.last("getSearchSuggestions"),
                          QList<SearchSuggestion>{{"1", text + " songs"}, {"2", text + " live"}});
        rig.drain();
        QCOMPARE(rig.model.suggestionQueries(), QStringList({text + " songs", text + " live"}));
        QVERIFY(rig.model.showSuggestions());
    }

    void staleOrFailedSuggestionsAreNotShown()
    {
        Rig rig;
        rig.type("ab");
        rig.wait(150ms);
        // Keeps the index of the "ab" request, so that it can still be answered after "abc" has
        // replaced the text.
        const qsizetype older = rig.client.last("getSearchSuggestions");
        rig.type("abc");
        // The late answer arrives before the pause for "abc" is over, so nothing newer hides it:
        // an empty list here means it was dropped and not just overwritten.
        rig.client.answer(older, QList<SearchSuggestion>{{"1", "ab old"}});
        rig.drain();
        QVERIFY(rig.model.suggestions().isEmpty());

        rig.wait(150ms);
        rig.client.answer(rig.client.last("getSearchSuggestions"), QList<SearchSuggestion>{{"2", "abc new"}});
        rig.drain();
        QCOMPARE(rig.model.suggestionQueries(), QStringList{"abc new"});
        // A failure empties the dropdown; it never touches the text.
        test::LogCapture log;
        // The dropdown holds "abc new" at this point, so the empty list below shows that the
        // failure, or the new text, cleared it.
        rig.type("abcd");
        rig.wait(150ms);
        rig.client.fail(rig.client.last("getSearchSuggestions"));
        rig.drain();
        QVERIFY(rig.model.suggestions().isEmpty());
        QCOMPARE(rig.model.query(), QStringLiteral("abcd"));
        QVERIFY(log.contains("Failed to fetch suggestions", QtDebugMsg));
    }

    void suppressionLiftedByOneMoreCharacter_data()
    {
        QTest::addColumn<bool>("bySuggestion");
        QTest::newRow("after search()") << false;
        QTest::newRow("after a chosen suggestion") << true;
    }
    void suppressionLiftedByOneMoreCharacter()
    {
        QFETCH(bool, bySuggestion);
        Rig rig;
        if (bySuggestion) {
            rig.type("te");
            rig.wait(150ms);
            rig.client.answer(rig.client.last("getSearchSuggestions"), QList<SearchSuggestion>{{"1", "test"}});
            rig.drain();
            // Choosing the suggestion writes "test" as the query and suppresses suggestions for
            // exactly that text, just as search() does in the other branch.
            rig.model.selectSuggestion(0);
        } else {
            rig.model.setQuery("test");
            rig.model.search();
        }
        QCOMPARE(rig.model.query(), QStringLiteral("test"));
        QCOMPARE(rig.model.suppressedSuggestionsQuery(), QStringLiteral("test"));
        // The count is 1 after a chosen suggestion and 0 after search(), so the checks below
        // compare with it and not with a fixed number.
        const int asked = rig.client.count("getSearchSuggestions");
        // The page asks again on the query change: nothing is fetched.
        rig.model.fetchSuggestions();
        rig.wait(150ms);
        QCOMPARE(rig.client.count("getSearchSuggestions"), asked);
        QVERIFY(!rig.model.showSuggestions());

        // The suppression holds for one text, so "tests" lifts it at once, before the pause has
        // run, and the next request goes out as usual.
        rig.type("tests");
        QVERIFY(!rig.model.suppressedSuggestionsQuery());
        rig.wait(150ms);
        QCOMPARE(rig.client.count("getSearchSuggestions"), asked + 1);
    }

    void searchIsDebounced()
    {
        Rig rig;
        rig.model.setQuery("abc");
        rig.model.search();
        // The second search() comes 200 ms after the first and starts the 300 ms pause again. At
        // 400 ms nothing has been sent; the further 100 ms complete the pause counted from the
        // second call.
        rig.wait(200ms);
        rig.model.search();
        rig.wait(200ms);
        QCOMPARE(rig.client.count("search"), 0);
        rig.wait(100ms);
        QCOMPARE(rig.client.count("search"), 1);
        QCOMPARE(rig.model.loadingState().kind(), Case::loading);
        // An empty query starts nothing and goes idle.
        rig.model.setQuery(QString());
        rig.model.search();
        // Waits out a full pause, so a search that was wrongly queued for the empty text would
        // have been sent by now.
        rig.wait(300ms);
        QCOMPARE(rig.client.count("search"), 1);
        QCOMPARE(rig.model.loadingState().kind(), Case::idle);
    }

    void filterChange_data()
    {
        QTest::addColumn<bool>("applied");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("chipsWhileLoading");
        // The chips stay during a reload when results have been applied and the new filter is a
        // single category. A running All search hides them, and so does the lack of applied
        // results, which gives the three cases.
        QTest::newRow("after a search, Songs") << true << int(Filter::Songs) << "searchSongsWithPagination" << true;
        QTest::newRow("after a search, back to All") << true << int(Filter::All) << "search" << false;
        QTest::newRow("before any search") << false << int(Filter::Videos) << "searchVideos" << false;
    }
    void filterChange()
    {
        QFETCH(bool, applied);
        QFETCH(int, filter);
        QFETCH(QString, call);
        QFETCH(bool, chipsWhileLoading);
        Rig rig;
        if (applied) {
            // Starts from Albums because both filters of the applied rows, Songs and All, are then
            // a real change.
            rig.model.setSelectedFilter(Filter::Albums);
            rig.applied("q", songs({"a"}), "searchAlbums");
        } else {
            rig.type("q");
            rig.wait(150ms);
            // Opens the dropdown first, so the check further down that the suggestions are empty
            // has something to clear.
            rig.client.answer(rig.client.last("getSearchSuggestions"), QList<SearchSuggestion>{{"1", "q1"}});
            rig.drain();
            QVERIFY(rig.model.showSuggestions());
        }
        const int before = rig.client.count(call);
        rig.model.setSelectedFilter(Filter(filter));
        // drain() does not move the clock, so a request seen right after it went out without the
        // pause that search() keeps.
        rig.drain();
        // At once, no pause.
        QCOMPARE(rig.client.count(call), before + 1);
        QCOMPARE(rig.model.shouldShowFilters(), chipsWhileLoading);
        QVERIFY(rig.model.suggestions().isEmpty());
        // Nothing starts for an empty query.
        rig.model.setQuery(QString());
        // Counts calls of all names, so a request under an unexpected name would be noticed as
        // well.
        const qsizetype calls = rig.client.held.size();
        rig.model.setSelectedFilter(Filter::Episodes);
        rig.drain();
        QCOMPARE(rig.client.held.size(), calls);
    }

    void equalQueryWriteCancelsAndStartsNothing()
    {
        Rig rig;
        // Leaves two tasks waiting, the suggestions in their 150 ms pause and the search in its
        // 300 ms one, for the equal write to cancel.
        rig.type("abc");
        rig.model.search();
        // Created after the typing, so the signal of the first write is not counted.
        QSignalSpy changed(&rig.model, &SearchViewModel::queryChanged);
        const quint64 generation = rig.model.resultGeneration();
        rig.model.setQuery("abc");
        QVERIFY(rig.model.searchTask().isCancelled());
        QVERIFY(rig.model.suggestionsTask().isCancelled());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(rig.model.resultGeneration(), generation);
        // One second is longer than both pauses; a task that had survived its cancellation would
        // have called the client.
        rig.wait(1s);
        QVERIFY(rig.client.held.isEmpty());
    }

    // Walks one model through its states in a fixed sequence, where each step starts from the
    // results and suggestions the step before left. Moving or dropping a step changes what the
    // later checks mean.
    void derivedFlags()
    {
        Rig rig;
        QVERIFY(!rig.model.shouldShowFilters());
        rig.type("q");
        rig.wait(150ms);
        rig.client.answer(rig.client.last("getSearchSuggestions"), QList<SearchSuggestion>{{"1", "q1"}});
        rig.drain();
        // idle, typed, suggestions, no results: dropdown, no chips
        QVERIFY(rig.model.showSuggestions());
        QVERIFY(!rig.model.shouldShowFilters());

        // Choosing a filter with text in the field searches at once and empties the suggestions,
        // so the dropdown closes while the chips still have no applied result to stand on.
        rig.model.setSelectedFilter(Filter::Songs);
        rig.drain();
        // loading before any applied result: neither
        QVERIFY(!rig.model.showSuggestions());
        QVERIFY(!rig.model.shouldShowFilters());
        rig.client.answer(rig.client.last("searchSongsWithPagination"), songs({"a"}));
        rig.drain();
        QVERIFY(rig.model.shouldShowFilters());

        // results on screen: no dropdown even with suggestions
        rig.type("q");
        // Typing the same text again is not an edit, so the applied results and their chips
        // remain.
        QVERIFY(rig.model.shouldShowFilters());
        QVERIFY(!rig.model.showSuggestions());

        // All in flight hides the chips until it ends
        rig.model.setSelectedFilter(Filter::All);
        rig.drain();
        QVERIFY(rig.model.isAllSearchInFlight());
        QVERIFY(!rig.model.shouldShowFilters());
        // An answer that has items ends the All search here; an empty one would go on to the nine
        // categories and keep the chips hidden.
        rig.answer("search", "items:x");
        rig.drain();
        QVERIFY(!rig.model.isAllSearchInFlight());
        QVERIFY(rig.model.shouldShowFilters());

        // another text: idle and hidden; the old text again does not bring them back
        rig.type("qr");
        // The edit drops the results at once, with no answer or clock step needed.
        QCOMPARE(rig.model.loadingState().kind(), Case::idle);
        QVERIFY(rig.model.results().items.isEmpty());
        QVERIFY(!rig.model.shouldShowFilters());
        rig.type("q");
        // The results of "q" are gone for good once the text has differed, so returning to it
        // waits for a new search.
        QVERIFY(!rig.model.shouldShowFilters());

        // error: chips hidden
        rig.model.setSelectedFilter(Filter::Songs);
        rig.drain();
        rig.answer("searchSongsWithPagination", "server:busy");
        rig.drain();
        QCOMPARE(rig.model.loadingState().kind(), Case::error);
        QVERIFY(!rig.model.shouldShowFilters());
    }

    void pageGuards_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("a new search (generation)") << "search";
        QTest::newRow("query edited") << "query";
        QTest::newRow("filter changed") << "filter";
        QTest::newRow("cleared") << "clear";
    }
    void pageGuards()
    {
        QFETCH(QString, event);
        Rig rig;
        rig.songsWithToken();
        test::LogCapture log;
        // Runs the coroutine on its own, without the footer, so the page request is not tied to
        // whether a footer is in view.
        spawn(rig.model.loadMore());
        rig.drain();
        QCOMPARE(rig.client.held.last()->args, QStringList{"t1"});
        QCOMPARE(rig.model.loadingState().kind(), Case::loadingMore);
        // Kept before the event, because the answer below must go to this old page whatever the
        // event sends meanwhile.
        const qsizetype page = rig.client.last("getSearchContinuation");
        if (event == "search")
            rig.model.searchImmediately();
        else if (event == "query")
            rig.model.setQuery("qq");
        else if (event == "filter")
            rig.model.setSelectedFilter(Filter::Videos);
        else
            rig.model.clear();
        rig.drain();
        // Taken after the event and before the late answer. Whether the event kept or cleared the
        // rows does not matter here; the late page must change nothing, so "c" may not appear.
        const QList<SearchResultItem> before = rig.model.results().items;
        rig.client.answer(page, songs({"c"}, QStringLiteral("t2")));
        rig.drain();
        QCOMPARE(rig.model.results().items, before);
        QVERIFY(log.contains("Search continuation discarded", QtDebugMsg));
    }

    // A further page cut short while its results still show leaves the list
    // able to load again; one the footer started is not cut short by the
    // footer leaving the view as the rows before it grow.
    void aCutShortPageLeavesTheListAbleToLoad_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its task cancelled") << "task";
        QTest::newRow("the footer leaves the view") << "footer";
    }
    void aCutShortPageLeavesTheListAbleToLoad()
    {
        QFETCH(QString, how);
        Rig rig;
        rig.songsWithToken();
        LoadMoreController *footer = rig.model.loadMoreController();
        TaskHandle<void> load;
        if (how == "task") {
            // Keeps the handle, because this case cancels the task itself and not the search
            // behind it.
            load = spawn(rig.model.loadMore());
        } else {
            // In view: the first further page, and the next one as its rows
            // arrive under a footer still in view.
            footer->setVisible(true);
            rig.drain();
            // The page behind "t1" brings row c and token "t2". The footer is still in view, so
            // the model asks for "t2" without a new visibility change.
            rig.client.answer(rig.client.last("getSearchContinuation"), songs({"c"}, QStringLiteral("t2")));
        }
        rig.drain();
        const QString asked = how == "task" ? QStringLiteral("t1") : QStringLiteral("t2");
        QCOMPARE(rig.client.held.last()->args, QStringList{asked});
        QCOMPARE(rig.model.loadingState().kind(), Case::loadingMore);
        QString next = asked;
        if (how == "task") {
            // Cancelling must put the state back to loaded and keep "t1"; a state stuck at
            // loadingMore would block each later page.
            load.cancel();
        } else {
            // The rows push the footer out of the view while the page loads.
            footer->setVisible(false);
            rig.drain();
            // The footer is out of view but the running page still counts: row d is added and "t3"
            // is kept. With nothing in view, "t3" is not asked for yet.
            rig.client.answer(rig.client.last("getSearchContinuation"), songs({"d"}, QStringLiteral("t3")));
            next = QStringLiteral("t3");
        }
        rig.drain();
        QCOMPARE(rig.model.loadingState().kind(), Case::loaded);
        QCOMPARE(rig.model.results().continuationToken, next);
        // The cancelled page leaves a and b; the footer's two pages give a, b, c and d.
        QCOMPARE(titles(rig.model.results().items).size(), how == "task" ? 2 : 4);
        // The footer seen again asks for the page behind the kept token.
        const int asks = rig.client.count("getSearchContinuation");
        // In the first case the footer was not shown before, in the second it is hidden already.
        // Writing false and then true gives both the same fresh appearance.
        footer->setVisible(false);
        footer->setVisible(true);
        rig.drain();
        QCOMPARE(rig.client.count("getSearchContinuation"), asks + 1);
        QCOMPARE(rig.client.held.last()->args, QStringList{next});
        // This page offers no token, so the list is at its end and the load-more row goes.
        rig.client.answer(rig.client.last("getSearchContinuation"), songs({"e"}));
        rig.drain();
        QCOMPARE(rig.model.loadingState().kind(), Case::loaded);
        QVERIFY(!rig.model.showsLoadMore());
    }

    // Results replaced while their further page loads: that page's request
    // is cancelled, and the new list's first further page is asked at once
    // under the footer still in view.
    void aReplacedListLoadsAtOnce()
    {
        Rig rig;
        rig.songsWithToken();
        LoadMoreController *footer = rig.model.loadMoreController();
        footer->setVisible(true);
        rig.drain();
        // The index outlives the filter change, so the old request can be inspected after newer
        // calls have been added.
        const qsizetype stale = rig.client.last("getSearchContinuation");
        QCOMPARE(rig.client.held.at(stale)->args, QStringList{"t1"});
        rig.model.setSelectedFilter(Filter::Videos);
        rig.drain();
        rig.client.answer(rig.client.last("searchVideos"), songs({"v"}, QStringLiteral("v1")));
        rig.drain();
        // Two in all: the old list's "t1" and the new list's "v1". The footer was in view
        // throughout, so no visibility change started the second.
        QCOMPARE(rig.client.count("getSearchContinuation"), 2);
        QCOMPARE(rig.client.held.last()->args, QStringList{"v1"});
        // The test did not answer this request, so it can be done with a cancellation error only
        // because replacing the list cancelled it.
        QVERIFY(rig.client.held.at(stale)->done);
        QVERIFY(isCancellationError(rig.client.held.at(stale)->error));
        rig.client.answer(rig.client.last("getSearchContinuation"), songs({"w"}));
        rig.drain();
        QCOMPARE(titles(rig.model.results().items), (QStringList{"v", "w"}));
        QVERIFY(!rig.model.showsLoadMore());
    }

    // A further page that offers a token this list already had, or the
    // second in a row with nothing new whatever its token, ends the list
    // with one line; one page with nothing new goes on, and a list with one
    // new row a page goes to its true end. Each token is asked for once.
    void aPageComingBackAroundEndsTheList_data()
    {
        QTest::addColumn<QStringList>("pages");
        // Each page: "<its ids>/<the token it offers>"; the first page holds a, b.
        QTest::newRow("its own token handed back") << QStringList{"c/t1"};
        // The list starts with "t1". Its page brings c and offers "t2", whose page brings d and
        // offers "t1" again. That one has been asked for already, so two requests are made and the
        // list ends although both pages had new rows.
        QTest::newRow("a cycle t1 -> t2 -> t1") << QStringList{"c/t2", "d/t1"};
        QTest::newRow("nothing new under its own token") << QStringList{"a,b/t1"};
        // Adds the shapes shared with other paging tests, made for tokens that begin with "t" and
        // a first page of a and b.
        for (const auto &[name, pages] : test::newTokenShapes(QStringLiteral("t"), 2, {"a", "b"}))
            QTest::newRow(qPrintable(name)) << pages;
    }
    void aPageComingBackAroundEndsTheList()
    {
        QFETCH(QStringList, pages);
        const auto offeredBy = [](const QString &page) -> std::optional<QString> {
            // Splits a page such as "c/t2" at the slash: the ids before it, the token after it.
            // With nothing after the slash the result is nullopt, which marks a true end.
            const QString token = page.section(u'/', 1);
            return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
        };
        LogCapture log;
        Rig rig;
        rig.songsWithToken();
        LoadMoreController *footer = rig.model.loadMoreController();
        footer->setVisible(true);
        rig.drain();
        for (const QString &page : std::as_const(pages)) {
            // Holds before each answer: with the footer in view, the page before must have led to
            // this request by itself.
            QCOMPARE(rig.model.loadingState().kind(), Case::loadingMore);
            rig.client.answer(rig.client.last("getSearchContinuation"),
                              songs(page.section(u'/', 0, 0).split(u','), offeredBy(page)));
            rig.drain();
        }
        // One request for each page in the table, and none after the last, although that page may
        // have offered a token.
        QCOMPARE(rig.client.count("getSearchContinuation"), pages.size());
        QCOMPARE(rig.model.loadingState().kind(), Case::loaded);
        QVERIFY(!rig.model.showsLoadMore());
        // The token is dropped, and not just hidden, so a footer that appears again has nothing to
        // ask for.
        QVERIFY(!rig.model.results().continuationToken);
        // Seen again, the footer asks for nothing.
        footer->setVisible(false);
        footer->setVisible(true);
        rig.drain();
        QCOMPARE(rig.client.count("getSearchContinuation"), pages.size());
        // Stopping early is logged once as critical. A table whose last page ends in "/" came to
        // its true end, and that is no reason for a line.
        QCOMPARE(log.matching(QStringLiteral("Stopping search pagination"), QtCriticalMsg).size(),
                 pages.last().endsWith(u'/') ? 0 : 1);
    }

    // A further page refused (4xx) or unreadable comes back the same: the
    // footer seen again, or its list's rows made anew, ask nothing until the
    // list starts again. A failure a retry may mend is asked again there.
    void aPageRefusedForGoodWaitsForANewList_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("askedAgain");
        QTest::newRow("404") << "404" << false;
        QTest::newRow("unreadable") << "parse" << false;
        QTest::newRow("503") << "503" << true;
    }
    void aPageRefusedForGoodWaitsForANewList()
    {
        QFETCH(QString, failure);
        QFETCH(bool, askedAgain);
        Rig rig;
        rig.songsWithToken();
        LoadMoreController *footer = rig.model.loadMoreController();
        footer->setVisible(true);
        rig.drain();
        QCOMPARE(rig.client.count("getSearchContinuation"), 1);
        // "parse" becomes an unreadable answer; a number becomes an API error with that status, so
        // "404" gives the message "HTTP 404" and status 404.
        rig.client.fail(rig.client.last("getSearchContinuation"),
                        std::make_exception_ptr(failure == "parse"
                                                    ? YTMusicError::parseError(QStringLiteral("Response is not valid JSON"))
                                                    : YTMusicError::apiError(QStringLiteral("HTTP ") + failure,
                                                                             failure.toInt())));
        rig.drain();
        QVERIFY(rig.model.nextPageFailure()->failed());
        // With the failure recorded the footer must not go on showing a page as loading.
        QCOMPARE(footer->showsLoadingIndicator(), false);
        // Hides and shows the footer twice. After a 503 the first round asks again and that
        // request stays unanswered, so the second round finds a page loading and adds none: the
        // count is 2, not 3.
        for (int i = 0; i < 2; ++i) {
            footer->setVisible(false);
            footer->setVisible(true);
            rig.drain();
        }
        QCOMPARE(rig.client.count("getSearchContinuation"), askedAgain ? 2 : 1);
        if (askedAgain)
            return;
        // A new search is a new list: the footer in view asks for its page.
        rig.model.setQuery(QStringLiteral("q2"));
        rig.model.searchImmediately();
        rig.drain();
        rig.client.answer(rig.client.last("searchSongsWithPagination"), songs({"x"}, QStringLiteral("u1")));
        rig.drain();
        // The new list clears the failure of the old one; otherwise the footer would stay silent
        // for a token that was not refused.
        QVERIFY(!rig.model.nextPageFailure()->failed());
        // The refused "t1" and the new list's "u1", with nothing sent in between.
        QCOMPARE(rig.client.count("getSearchContinuation"), 2);
        QCOMPARE(rig.client.held.last()->args, QStringList{"u1"});
    }

    void pagesAppendAndAFailedPageKeepsItsToken()
    {
        Rig rig;
        rig.songsWithToken();
        // The two spies tell an append from a rebuild: a reset would make the view build its rows
        // anew and lose its place.
        QSignalSpy inserted(rig.model.resultsModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(rig.model.resultsModel(), &QAbstractItemModel::modelReset);
        test::LogCapture log;
        spawn(rig.model.loadMore());
        rig.drain();
        // A second call while one runs sends nothing.
        spawn(rig.model.loadMore());
        rig.drain();
        QCOMPARE(rig.client.count("getSearchContinuation"), 1);
        // The page fails after a second loadMore() has been turned away, so there is one request
        // to fail and the state returns to loaded with token and rows as they were.
        rig.client.fail(rig.client.last("getSearchContinuation"));
        rig.drain();
        QCOMPARE(rig.model.loadingState().kind(), Case::loaded);
        QCOMPARE(rig.model.results().continuationToken, QStringLiteral("t1"));
        QCOMPARE(titles(rig.model.results().items), QStringList({"a", "b"}));
        // The failed request says so itself (the client's line); the page adds none.
        QVERIFY(log.matching(QString(), QtCriticalMsg).isEmpty());

        spawn(rig.model.loadMore());
        rig.drain();
        // The token survived the failure, so the retry asks for the same page again.
        QCOMPARE(rig.client.held.last()->args, QStringList{"t1"});
        // A repeat is left out; the page's token replaces the old one.
        rig.client.answer(rig.client.last("getSearchContinuation"), songs({"b", "c"}, QStringLiteral("t2")));
        rig.drain();
        QCOMPARE(titles(rig.model.results().items), QStringList({"a", "b", "c"}));
        QCOMPARE(rig.model.results().continuationToken, QStringLiteral("t2"));
        // One insertion covers the failed page and the good one: the failure touched no rows, and
        // the row that was left out caused no signal of its own.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(reset.count(), 0);
        QVERIFY(log.contains("Loaded more results: now 3 total, hasMore: true"));
    }

    void noPageWhileASearchWaits()
    {
        Rig rig;
        rig.songsWithToken();
        // Return again on the same text: the shown results stay for the pause.
        rig.model.search();
        rig.drain();
        QCOMPARE(rig.model.loadingState().kind(), Case::loaded);
        // The state reads loaded, so it alone would let a page through; the waiting search has to
        // block it. A page added now would belong to a list about to be replaced.
        spawn(rig.model.loadMore());
        rig.drain();
        QCOMPARE(rig.client.count("getSearchContinuation"), 0);
        rig.wait(300ms);
        // The search of the setup and the one that was waiting: the refused loadMore() did not
        // disturb it.
        QCOMPARE(rig.client.count("searchSongsWithPagination"), 2);
    }

    void allNeverPages()
    {
        Rig rig;
        // The answer does offer a token, so it is the All filter that keeps the load-more row away
        // and makes loadMore() send nothing.
        rig.applied("q", songs({"a"}, QStringLiteral("t1")), "search");
        QVERIFY(!rig.model.showsLoadMore());
        spawn(rig.model.loadMore());
        rig.drain();
        QCOMPARE(rig.client.count("getSearchContinuation"), 0);
        QCOMPARE(rig.model.loadingState().kind(), Case::loaded);
    }

    void resultRowsAndTheFilterProxy()
    {
        Rig rig;
        // One row of each kind, in an order that the checks below rely on: song, video, album,
        // audiobook, artist, profile, playlist, episode.
        SearchResponse response;
        Song explicitSong = song("s1");
        explicitSong.isExplicit = true;
        // Names a 60 pixel image, so that the check for "w226-h226" below shows the row asks for a
        // larger one.
        explicitSong.thumbnailURL = QUrl("https://lh3.googleusercontent.com/a=w60-h60-l90-rj");
        Song video = song("v1");
        video.isExplicit = true;
        Album album;
        album.id = "MPREb_a";
        album.title = "album";
        // Copies the album's title but not its id: under equal ids the two would count as one row.
        // It is also why the Albums filter lists "album" twice.
        Album book = album;
        book.id = "MPREb_b";
        Artist artist;
        artist.id = "UC1";
        artist.name = "artist";
        Artist profile = artist;
        profile.id = "UC2";
        PodcastEpisode episode;
        episode.id = "ep";
        episode.title = "episode";
        response.items = {SearchResultItem::song(explicitSong), SearchResultItem::video(video),
                          SearchResultItem::album(album),       SearchResultItem::audiobook(book),
                          SearchResultItem::artist(artist),     SearchResultItem::profile(profile),
                          SearchResultItem::playlist(playlist("PL1")), SearchResultItem::podcastEpisode(episode)};
        rig.applied("q", response, "search");
        const SearchResultsModel *rows = rig.model.resultsModel();
        QCOMPARE(rows->rowCount(), 8);
        const auto role = [rows](int row, int r) { return rows->data(rows->index(row), r); };
        // The three lists are read by row number. Round are the artist and the profile, rows 4 and
        // 5; the badge belongs to the song and the video marked explicit; playable are the song,
        // the video and the episode in row 7.
        const QList<bool> round{false, false, false, false, true, true, false, false};
        const QList<bool> badge{true, true, false, false, false, false, false, false};
        const QList<bool> playable{true, true, false, false, false, false, false, true};
        for (int row = 0; row < 8; ++row) {
            QCOMPARE(role(row, SearchResultsModel::IsRoundRole).toBool(), round[row]);
            QCOMPARE(role(row, SearchResultsModel::IsExplicitRole).toBool(), badge[row]);
            QCOMPARE(role(row, SearchResultsModel::IsPlayableRole).toBool(), playable[row]);
        }
        // The larger artwork, through the cache's https address.
        const QUrl artwork = role(0, SearchResultsModel::ThumbnailRole).toUrl();
        QCOMPARE(artwork.scheme(), QStringLiteral("https"));
        QVERIFY2(artwork.toString().contains("w226-h226"), qPrintable(artwork.toString()));
        // Row 3 is the audiobook, whose placeholder differs from a plain album's by being named
        // after books.
        QCOMPARE(role(3, SearchResultsModel::PlaceholderSymbolRole).toString(), QStringLiteral("books.vertical"));

        // The filter is a view over the same rows: changing it sends a search, and
        // the rows already there are filtered at once.
        const auto filtered = [&rig] {
            // Reads the rows through the proxy, so the checks cover what a view would show as well
            // as the model's own filteredItems().
            auto *proxy = qobject_cast<QAbstractItemModel *>(rig.model.filteredItemsModel());
            QStringList ids;
            for (int row = 0; row < proxy->rowCount(); ++row)
                ids.append(proxy->data(proxy->index(row, 0), SearchResultsModel::ItemIdRole).toString());
            return ids;
        };
        rig.model.setSelectedFilter(Filter::Albums);
        // The album and the audiobook both pass the Albums filter. No drain has run since the
        // filter change, so these are the rows of the old answer.
        QCOMPARE(filtered().size(), 2);
        QCOMPARE(rig.model.filteredCount(), 2);
        QCOMPARE(titles(rig.model.filteredItems()), QStringList({"album", "album"}));
        rig.model.setSelectedFilter(Filter::CommunityPlaylists);
        QCOMPARE(titles(rig.model.filteredItems()), QStringList{"PL1"});
        QCOMPARE(filtered().size(), 1);
    }

    void mergeKeepsTheFirstIdentity()
    {
        SearchResponse first;
        // Five items share three identities. "VLPL1" and "PL1" are the same playlist once the "VL"
        // prefix is set aside, and the song and the video have the same video id. The first of
        // each pair stays, in its place.
        first.items = {SearchResultItem::playlist(playlist("VLPL1")), SearchResultItem::song(song("v1", "Song"))};
        first.continuationToken = QStringLiteral("t");
        SearchResponse second;
        second.items = {SearchResultItem::playlist(playlist("PL1")), SearchResultItem::video(song("v1", "Video")),
                        SearchResultItem::playlist(playlist("PL2"))};
        const SearchResponse merged = SearchViewModel::mergeSearchResponses({first, second});
        QCOMPARE(titles(merged.items), QStringList({"VLPL1", "Song", "PL2"}));
        // The first response has a token, but a merged list belongs to no single request that
        // could be continued.
        QVERIFY(!merged.continuationToken);
        QVERIFY(SearchViewModel::mergeSearchResponses({}).items.isEmpty());
    }

    void clearKeepsTheFilter()
    {
        Rig rig;
        rig.songsWithToken();
        rig.model.clear();
        QCOMPARE(rig.model.query(), QString());
        QVERIFY(rig.model.results().items.isEmpty());
        // Forgetting the searched text matters as well as emptying the rows: the model then has no
        // applied search to fall back on.
        QVERIFY(!rig.model.lastSearchedQuery());
        QCOMPARE(rig.model.loadingState().kind(), Case::idle);
        QCOMPARE(rig.model.selectedFilter(), Filter::Songs);
        QCOMPARE(rig.model.resultsModel()->rowCount(), 0);
    }

    void commandBarOpensASearch()
    {
        Rig rig;
        rig.model.setSelectedFilter(Filter::Songs);
        // The surrounding spaces and the line break are trimmed, and the Songs filter goes back to
        // All, so the opened search covers all kinds.
        rig.model.openSearch(QStringLiteral("  daft punk \n"));
        QCOMPARE(rig.model.selectedFilter(), Filter::All);
        QCOMPARE(rig.model.query(), QStringLiteral("daft punk"));
        rig.drain();
        // No clock step was made, so the search skipped the pause; the count of one also shows
        // that resetting the filter did not send a second request.
        QCOMPARE(rig.client.count("search"), 1);
        QCOMPARE(rig.client.held.last()->args, QStringList{"daft punk"});
        // Text that is blank after trimming sends nothing, even when a full second passes.
        rig.model.openSearch(QStringLiteral("   "));
        rig.wait(1s);
        QCOMPARE(rig.client.count("search"), 1);
    }

    void staleSearchIsDropped()
    {
        Rig rig;
        rig.model.setSelectedFilter(Filter::Songs);
        rig.model.setQuery("a");
        rig.model.searchImmediately();
        rig.drain();
        // Keeps the request for "a", which is answered after "b" has been sent, as a slow first
        // answer would be.
        const qsizetype older = rig.client.last("searchSongsWithPagination");
        rig.model.setQuery("b");
        rig.model.searchImmediately();
        rig.drain();
        test::LogCapture log;
        rig.client.answer(older, songs({"old"}));
        rig.drain();
        // Still loading: the answer for "a" may neither fill the list nor end the wait for "b".
        QCOMPARE(rig.model.loadingState().kind(), Case::loading);
        rig.client.answer(rig.client.last("searchSongsWithPagination"), songs({"new"}));
        rig.drain();
        QCOMPARE(titles(rig.model.results().items), QStringList{"new"});
        QCOMPARE(rig.model.lastSearchedQuery(), QStringLiteral("b"));
        // The search text itself stays below info.
        for (const test::LogCapture::Entry &entry : log.entries()) {
            if (entry.message.contains("Searching for"))
                QCOMPARE(entry.type, QtDebugMsg);
        }
    }

    // MARK: the All filter's fallback

    void fallback_data()
    {
        QTest::addColumn<QString>("mixed");
        // The nine categories in table order; unused when none is asked.
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<bool>("asksCategories");
        // "items:<titles>", "empty" or the error code expected.
        QTest::addColumn<QString>("expected");

        // The rows show which outcome wins: a sign-in error comes before found items, found items
        // before other failures, and a failure before an empty result.
        const QStringList nineEmpty(9, "empty");
        QTest::newRow("mixed with items") << "items:m1,m2" << QStringList() << false << "items:m1,m2";
        // An expired sign-in ends the search at the mixed request. Asking nine more times would
        // meet the same problem, so no category is asked.
        QTest::newRow("mixed authExpired") << "auth" << QStringList() << false << "auth";
        QTest::newRow("mixed empty, nine empty") << "empty" << nineEmpty << true << "empty";
        // Eight categories answer with c0 to c7 and the last one, episodes, is not signed in. The
        // whole search fails with that error in spite of the eight answers.
        QStringList eightAndSignIn(8, "items:x");
        for (int i = 0; i < 8; ++i)
            eightAndSignIn[i] = QStringLiteral("items:c%1").arg(i);
        eightAndSignIn.append("noauth");
        QTest::newRow("eight with items, one notAuthenticated") << "empty" << eightAndSignIn << true << "noauth";
        // The mixed search and eight categories fail with a network error and songs with its own
        // text, so the message shown tells that the songs error is the one reported.
        QStringList allFail(9, "net");
        allFail[0] = "server:songs";
        QTest::newRow("all fail: the songs error") << "net" << allFail << true << "server:songs";
        // One category with items is enough: neither the failed mixed search nor the failed songs
        // search is shown.
        QStringList videosAnswer(9, "empty");
        videosAnswer[0] = "server:songs";
        videosAnswer[1] = "items:v1";
        QTest::newRow("mixed and songs fail, videos answer") << "net" << videosAnswer << true << "items:v1";
        // Eight empty answers and a failed albums search do not prove that nothing exists, so the
        // failure is shown and not an empty list.
        QStringList failedAndEmpty(9, "empty");
        failedAndEmpty[2] = "server:albums";
        QTest::newRow("nothing found while one failed") << "empty" << failedAndEmpty << true << "server:albums";
    }
    void fallback()
    {
        QFETCH(QString, mixed);
        QFETCH(QStringList, categories);
        QFETCH(bool, asksCategories);
        QFETCH(QString, expected);
        Rig rig;
        rig.model.setQuery("q");
        rig.model.searchImmediately();
        rig.drain();
        QVERIFY(rig.model.isAllSearchInFlight());
        rig.answer("search", mixed);
        rig.drain();
        // By now the mixed answer has been handled: either all nine categories have been asked
        // once each, or none has.
        for (const QString &call : categoryCalls)
            QCOMPARE(rig.client.count(call), asksCategories ? 1 : 0);
        // The list is empty in the rows where no category is asked, so the loop does not touch
        // calls that do not exist.
        for (qsizetype i = 0; i < categories.size(); ++i)
            rig.answer(categoryCalls[i], categories[i]);
        rig.drain();
        QVERIFY(!rig.model.isAllSearchInFlight());
        if (expected == "empty" || expected.startsWith("items:")) {
            QCOMPARE(rig.model.loadingState().kind(), Case::loaded);
            const QStringList want = expected == "empty" ? QStringList() : expected.mid(6).split(',');
            QCOMPARE(titles(rig.model.results().items), want);
            QVERIFY(!asksCategories || !rig.model.results().continuationToken);
        } else {
            QCOMPARE(rig.model.loadingState().kind(), Case::error);
            // The expected title and message come from the same mapping the error state uses, so
            // the test does not repeat their wording.
            const LoadingError want = LoadingError::from(errorFor(expected));
            QCOMPARE(rig.model.errorTitle(), want.title);
            QCOMPARE(rig.model.errorMessage(), want.message);
        }
    }

    void fallbackListsARepeatOnceAtItsFirstPlace()
    {
        Rig rig;
        rig.model.setQuery("q");
        rig.model.searchImmediately();
        rig.drain();
        rig.answer("search", "empty");
        rig.drain();
        SearchResponse featured;
        // "VLPL1" here and "PL1" in the community list are the same playlist under two ids.
        // Featured playlists stand earlier in the table, so the row stays there as "VLPL1" and the
        // later one is left out.
        featured.items = {SearchResultItem::playlist(playlist("VLPL1")), SearchResultItem::playlist(playlist("PL2"))};
        featured.continuationToken = QStringLiteral("tf");
        SearchResponse community;
        community.items = {SearchResultItem::playlist(playlist("PL3")), SearchResultItem::playlist(playlist("PL1"))};
        for (const QString &call : categoryCalls) {
            if (call == "searchFeaturedPlaylists")
                rig.client.answer(rig.client.last(call), featured);
            else if (call == "searchCommunityPlaylists")
                rig.client.answer(rig.client.last(call), community);
            else if (call == "searchSongsWithPagination")
                rig.client.answer(rig.client.last(call), songs({"s1"}, QStringLiteral("ts")));
            else
                rig.answer(call, "empty");
        }
        rig.drain();
        QCOMPARE(titles(rig.model.results().items), QStringList({"s1", "VLPL1", "PL2", "PL3"}));
        // Songs offered "ts" and featured playlists "tf"; a list made of nine answers keeps
        // neither.
        QVERIFY(!rig.model.results().continuationToken);
    }

    void queryChangedDuringTheMixedSearch()
    {
        Rig rig;
        rig.model.setQuery("q");
        rig.model.searchImmediately();
        rig.drain();
        const qsizetype mixed = rig.client.last("search");
        rig.model.setQuery("qr");
        // An empty mixed answer would normally start the nine categories. The query has changed
        // since the request, so it must start none and leave the state idle.
        rig.client.answer(mixed, SearchResponse::empty());
        rig.drain();
        for (const QString &call : categoryCalls)
            QCOMPARE(rig.client.count(call), 0);
        QCOMPARE(rig.model.loadingState().kind(), Case::idle);
        QVERIFY(!rig.model.isAllSearchInFlight());
    }

    void cancellingMidFallbackCancelsAllNine()
    {
        Rig rig;
        rig.model.setQuery("q");
        rig.model.searchImmediately();
        rig.drain();
        rig.answer("search", "net");
        rig.drain();
        rig.answer("searchSongsWithPagination", "items:s1");
        rig.drain();
        // The failed mixed search started nine requests and one has been answered, which leaves
        // eight.
        QCOMPARE(rig.client.pending().size(), 8);
        rig.model.clear();
        rig.drain();
        QVERIFY(rig.client.pending().isEmpty());
        QCOMPARE(rig.model.loadingState().kind(), Case::idle);
        // The songs answer had arrived before the cancellation, but a fallback that was cut off
        // shows no part of its results.
        QVERIFY(rig.model.results().items.isEmpty());
    }

    void fallbackEndsAtTheSlowestCategory()
    {
        // Each category answers on its own delay.
        class DelayedClient : public ScriptedMusicClient
        {
        public:
            using ScriptedMusicClient::ScriptedMusicClient;
            ManualClock *clock = nullptr;
            Task<SearchResponse> delayed(Duration delay, QString id)
            {
                // `id` is taken by value because the coroutine suspends here and finishes after
                // its caller has returned; a reference could dangle by then.
                co_await clock->sleep(delay);
                co_return songs({id});
            }
            // Answers empty at once, so the categories start at time zero and their delays alone
            // make up the total.
            Task<SearchResponse> search(QString) override { co_return SearchResponse::empty(); }
            Task<SearchResponse> searchSongsWithPagination(QString) override { return delayed(400ms, "s"); }
            Task<SearchResponse> searchVideos(QString) override { return delayed(1200ms, "v"); }
            Task<SearchResponse> searchAlbums(QString) override { return delayed(100ms, "al"); }
            Task<SearchResponse> searchArtists(QString) override { return delayed(900ms, "ar"); }
            Task<SearchResponse> searchProfiles(QString) override { return delayed(50ms, "pr"); }
            Task<SearchResponse> searchFeaturedPlaylists(QString) override { return delayed(700ms, "fp"); }
            Task<SearchResponse> searchCommunityPlaylists(QString) override { return delayed(300ms, "cp"); }
            Task<SearchResponse> searchPodcasts(QString) override { return delayed(200ms, "po"); }
            Task<SearchResponse> searchEpisodes(QString) override { return delayed(600ms, "ep"); }
        };
        ManualClock clock;
        DelayedClient client(clock);
        // Set before the search starts, because each category call sleeps on this clock.
        client.clock = &clock;
        SearchViewModel model(SearchServices{&client, nullptr, nullptr, nullptr, {}, &clock});
        const Instant start = clock.now();
        Instant loadedAt;
        // Notes the time as the state changes to loaded; a check after the loop would read the
        // clock no finer than the loop's last step.
        QObject::connect(&model, &SearchViewModel::loadingStateChanged, &model, [&] {
            if (model.loadingState().kind() == Case::loaded)
                loadedAt = clock.now();
        });
        model.setQuery("q");
        model.searchImmediately();
        // Thirty steps of 50 ms allow 1500 ms, more than the slowest delay, and keep the loop
        // finite if the search does not end. A default Instant stands for "not loaded yet".
        for (int i = 0; i < 30 && loadedAt == Instant{}; ++i) {
            clock.advance(50ms);
            QCoreApplication::processEvents();
        }
        // The categories run side by side: 1200 ms is the delay of videos, the slowest, while the
        // nine delays one after another would add up to 4450 ms.
        QCOMPARE(loadedAt - start, Duration(1200ms));
        // The order is that of the table and not of arrival: profiles answer first, after 50 ms,
        // and still stand fifth.
        QCOMPARE(titles(model.results().items), QStringList({"s", "v", "al", "ar", "pr", "fp", "cp", "po", "ep"}));
    }
};

} // namespace searchviewmodel_test

QTEST_GUILESS_MAIN(searchviewmodel_test::TestSearchViewModel)
#include "tst_searchviewmodel.moc"
