// The browse pages' view models over a scripted client whose calls the test
// answers: the three feeds' interleavings, a mood category, and History's
// paging, refresh and track-change refresh.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "browse/HistoryViewModel.h"
#include "browse/MoodCategoryViewModel.h"
#include "feed/BrowseFeedViewModel.h"
#include "feed/ShelfModel.h"
#include "services/api/YTMusicError.h"
#include "support/LogCapture.h"
#include "support/ScriptedMusicClient.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;
using test::ScriptedMusicClient;
using Case = LoadingState::Case;
using Sections = std::optional<QList<HomeSection>>;

namespace {

// Names are derived from the arguments, so two calls with the same arguments build sections with
// the same identities. section("a", 2) holds the songs a-0 and a-1, and each song's id and videoId
// are equal. The History tests rely on this: page({"h0"}) built a second time has to count as an
// unchanged first page.
HomeSection section(const QString &id, int songs = 1)
{
    HomeSection result{id, QStringLiteral("Title ") + id, {}, false};
    for (int i = 0; i < songs; ++i) {
        Song song;
        song.id = song.videoId = QStringLiteral("%1-%2").arg(id).arg(i);
        song.title = QStringLiteral("Song %1 of %2").arg(i).arg(id);
        result.items.append(HomeSectionItem::song(song));
    }
    return result;
}

// Builds one section with one song per id, in the given order. No ids give a response without
// sections.
HomeResponse page(const QStringList &ids)
{
    HomeResponse response;
    for (const QString &id : ids)
        response.sections.append(section(id));
    return response;
}

// The continuation form of page(). The value is engaged here, which the models treat differently
// from a bare Sections(): an engaged list is a further page, even when empty, while a disengaged
// one means there is nothing left to fetch.
Sections more(const QStringList &ids)
{
    return page(ids).sections;
}

// Reduces sections to their ids, so that one comparison checks both which sections are there and
// their order.
QStringList idsOf(const QList<HomeSection> &sections)
{
    QStringList ids;
    for (const HomeSection &s : sections)
        ids.append(s.id);
    return ids;
}

// Holds what a test needs to step a model by hand. Calls to the client stay held until the test
// answers, fails or cancels them, and delays end only when the test advances the clock, so an
// interleaving is reproducible.
struct Rig
{
    // Declared before the client, which is constructed from it. Members are initialised in
    // declaration order, so swapping the two would hand the client a clock that does not exist
    // yet.
    ManualClock clock;
    ScriptedMusicClient client{clock};

    // Lets pending work settle without moving time: a delay of 100 ms is still pending afterwards.
    // A resumed task may post further work, so the clock and the event loop take turns for six
    // rounds. That is a fixed bound and not a wait until idle, so a longer chain of steps would
    // need more rounds.
    void drain()
    {
        for (int i = 0; i < 6; ++i) {
            clock.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    // Starts the task and drains, but does not wait for its end: a task that reached a client call
    // comes back suspended in it. The usual sequence is run, answer, drain, then check
    // isFinished(). Many tests drop the handle, and their task still goes on when its call is
    // answered.
    template<class T>
    TaskHandle<T> run(Task<T> task)
    {
        TaskHandle<T> handle = spawn(std::move(task));
        drain();
        return handle;
    }
};

// One of the three feeds, as the table names it.
struct Feed
{
    std::unique_ptr<FeedPageModel> model;
    // The names under which the scripted client records the first-page call and the continuation
    // call. Tests pass them to count() and last().
    QString first;
    QString next;
    // Points at a flag inside the client, so a Feed must not outlive the client it was made with.
    // Setting it makes the scripted service offer a further page of this feed.
    bool *hasMore;
    // The log lines use two spellings of the feed: this one in mid-sentence, as in "Loading charts
    // content", and the title at the start, as in "Charts content loaded: 2 sections".
    QString name;
    QString title;
};

// Maps a table name to its model, call names, flag and log spellings. Whatever is neither "charts"
// nor "moods" falls through to new releases, so a misspelt name gives that feed and not an error.
Feed makeFeed(const QString &which, ScriptedMusicClient &client)
{
    const FeedServices services{&client, nullptr, nullptr, nullptr};
    if (which == QLatin1String("charts"))
        return {std::make_unique<ChartsViewModel>(services), "getCharts", "getChartsContinuation", &client.moreCharts,
                "charts", "Charts"};
    if (which == QLatin1String("moods"))
        return {std::make_unique<MoodsAndGenresViewModel>(services), "getMoodsAndGenres",
                "getMoodsAndGenresContinuation", &client.moreMoodsAndGenres, "moods and genres", "Moods and genres"};
    return {std::make_unique<NewReleasesViewModel>(services), "getNewReleases", "getNewReleasesContinuation",
            &client.moreNewReleases, "new releases", "New releases"};
}

} // namespace

// Covers the behaviour the three feeds share through FeedPageModel, by running the same steps on
// each, and then the shelf rows and the chart numbering, where the feeds differ.
class TestBrowseFeeds : public QObject
{
    Q_OBJECT

private slots:
    void newModelSendsNothing()
    {
        Rig r;
        for (const char *which : {"charts", "moods", "newReleases"}) {
            Feed f = makeFeed(QLatin1String(which), r.client);
            QCOMPARE(f.model->loadingState().kind(), Case::idle);
            QVERIFY(f.model->sections().isEmpty());
            // Before the first load the model already reports more sections, because nothing has
            // said otherwise yet.
            QVERIFY(f.model->hasMoreSections());
        }
        QVERIFY(r.client.held.isEmpty());
    }

    // Crosses three feeds with six scenarios into 18 rows, named for example "charts: cancelled".
    // The scenario text has to match the comparisons in interleavings(): that function has no
    // final else, so an unmatched text would run only the shared steps.
    void interleavings_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("scenario");
        for (const char *feed : {"charts", "moods", "newReleases"}) {
            for (const char *scenario : {"load while loading", "load mid-continuation", "two refreshes mid-continuation",
                                         "failed continuation", "cancelled", "error keeps shelves"})
                QTest::addRow("%s: %s", feed, scenario) << QString::fromLatin1(feed) << QString::fromLatin1(scenario);
        }
    }

    // The shared start sends the first load and leaves it held as call 0. Two scenarios act while
    // it is held and return early; the other four first get a page with section "a" and go on from
    // the loaded state.
    void interleavings()
    {
        QFETCH(QString, feed);
        QFETCH(QString, scenario);
        Rig r;
        Feed f = makeFeed(feed, r.client);
        FeedPageModel &m = *f.model;
        // Created before the load, since the "Loading ..." line is written as soon as the task
        // starts.
        test::LogCapture log;
        *f.hasMore = true;
        TaskHandle<void> first = r.run(m.load());
        QCOMPARE(m.loadingState().kind(), Case::loading);
        QVERIFY(log.contains(QStringLiteral("Loading %1 content").arg(f.name)));

        if (scenario == QLatin1String("load while loading")) {
            // A second load() during the first finishes at once and sends no request, so the count
            // stays at 1 and the single answer below serves the only call.
            QVERIFY(r.run(m.load()).isFinished());
            QCOMPARE(r.client.count(f.first), 1);
            r.client.answer(0, page({"a", "b"}));
            r.drain();
            QVERIFY(first.isFinished());
            QCOMPARE(idsOf(m.sections()), (QStringList{"a", "b"}));
            QVERIFY(log.contains(QStringLiteral("%1 content loaded: 2 sections").arg(f.title)));
            return;
        }
        if (scenario == QLatin1String("cancelled")) {
            // Cancellation is not treated as an error: the model goes back to idle, from which it
            // can load again.
            r.client.cancel(0);
            r.drain();
            QCOMPARE(m.loadingState().kind(), Case::idle);
            QVERIFY(log.contains(QStringLiteral("%1 load cancelled").arg(f.title)));
            return;
        }
        r.client.answer(0, page({"a"}));
        r.drain();
        QCOMPARE(m.loadingState().kind(), Case::loaded);

        if (scenario == QLatin1String("load mid-continuation")) {
            r.run(m.loadMore());
            QCOMPARE(m.loadingState().kind(), Case::loadingMore);
            // A feed accepts load() while a further page is in flight, unlike History, where the
            // same call does nothing.
            TaskHandle<void> reload = r.run(m.load());
            // The old page is answered before the new first page on purpose. It arrives while the
            // reload is running, which is the moment when it could wrongly be appended or end the
            // loading state.
            r.client.answer(r.client.last(f.next), more({"late"}));
            r.drain();
            // Dropped, and the new load keeps the state.
            QCOMPARE(idsOf(m.sections()), QStringList{"a"});
            QCOMPARE(m.loadingState().kind(), Case::loading);
            r.client.answer(r.client.last(f.first), page({"b"}));
            r.drain();
            QVERIFY(reload.isFinished());
            QCOMPARE(idsOf(m.sections()), QStringList{"b"});
            QCOMPARE(m.loadingState().kind(), Case::loaded);
        } else if (scenario == QLatin1String("two refreshes mid-continuation")) {
            r.run(m.loadMore());
            // Both refreshes wait for the page in flight, and until it settles the list stays as
            // it was. So neither handle is finished here and "a" is still shown.
            TaskHandle<void> one = r.run(m.refresh());
            TaskHandle<void> two = r.run(m.refresh());
            QVERIFY(!one.isFinished() && !two.isFinished());
            QCOMPARE(idsOf(m.sections()), QStringList{"a"});
            r.client.answer(r.client.last(f.next), more({"b"}));
            r.drain();
            // The first clears and loads; the second finds it loading and
            // returns before the page is there.
            QVERIFY(two.isFinished());
            QVERIFY(!one.isFinished());
            QVERIFY(m.sections().isEmpty());
            // One request from the initial load and one from the first refresh. The second refresh
            // adds none.
            QCOMPARE(r.client.count(f.first), 2);
            r.client.answer(r.client.last(f.first), page({"c"}));
            r.drain();
            QVERIFY(one.isFinished());
            QCOMPARE(idsOf(m.sections()), QStringList{"c"});
        } else if (scenario == QLatin1String("failed continuation")) {
            r.run(m.loadMore());
            // A failed page puts the state back to loaded and keeps the offer of more, so the same
            // page can be asked for again.
            r.client.fail(r.client.last(f.next));
            r.drain();
            QCOMPARE(m.loadingState().kind(), Case::loaded);
            QVERIFY(m.hasMoreSections());
            // The failed request says so itself (the client's line); the page adds none.
            QVERIFY(log.matching(QString(), QtCriticalMsg).isEmpty());
            r.run(m.loadMore());
            // A disengaged answer ends the paging: hasMoreSections() turns false and the sections
            // stay.
            r.client.answer(r.client.last(f.next), Sections());
            r.drain();
            QVERIFY(!m.hasMoreSections());
            QCOMPARE(idsOf(m.sections()), QStringList{"a"});
            // Nothing more to ask for.
            r.run(m.loadMore());
            // The two requests are the failed one and the one answered with nothing. The third
            // loadMore() stops before the client.
            QCOMPARE(r.client.count(f.next), 2);
        } else if (scenario == QLatin1String("error keeps shelves")) {
            // Two sections are loaded first, so that the check after the failed reload covers the
            // appended page as well as the first one.
            r.run(m.loadMore());
            r.client.answer(r.client.last(f.next), more({"b"}));
            r.drain();
            QVERIFY(log.contains(QStringLiteral("Loaded 1 more %1 sections on demand").arg(f.name)));
            r.run(m.load());
            r.client.fail(r.client.last(f.first),
                          std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("busy"), 503)));
            r.drain();
            QCOMPARE(m.loadingState().kind(), Case::error);
            // A 503 counts as retryable. The category test has the opposite case, a 404 that does
            // not.
            QVERIFY(m.errorRetryable());
            QCOMPARE(idsOf(m.sections()), (QStringList{"a", "b"}));
            QVERIFY(log.contains(QStringLiteral("Failed to load %1:").arg(f.name)));
        }
    }

    // Appending touches only the new rows, and an equal page nothing.
    void appendInsertsRowsOnce()
    {
        Rig r;
        ChartsViewModel model(FeedServices{&r.client, nullptr, nullptr, nullptr});
        r.client.moreCharts = true;
        r.run(model.load());
        r.client.answer(0, page({"a", "b"}));
        r.drain();
        // The spies are attached after the first page is in, so they count only what the
        // continuation causes.
        QSignalSpy inserted(model.shelves(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(model.shelves(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &FeedPageModel::sectionsChanged);
        r.run(model.loadMore());
        r.client.answer(1, more({"c", "d"}));
        r.drain();
        QCOMPARE(inserted.size(), 1);
        // rowsInserted carries the parent, the first row and the last row. With "a" and "b" in
        // rows 0 and 1, the two new shelves take rows 2 to 3, in a single signal and without a
        // model reset, which would make views rebuild the rows they already show.
        QCOMPARE(inserted[0][1].toInt(), 2);
        QCOMPARE(inserted[0][2].toInt(), 3);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 1);
        // An empty page changes nothing but is logged.
        r.run(model.loadMore());
        // Engaged but empty: a page that arrived without sections. It must not emit
        // sectionsChanged or insert rows, so both counts stay at 1.
        r.client.answer(2, Sections(QList<HomeSection>{}));
        r.drain();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(inserted.size(), 1);
    }

    // Moods & Genres numbers no chart; the other two do.
    void chartNumbering()
    {
        Rig r;
        for (const char *which : {"charts", "moods"}) {
            Feed f = makeFeed(QLatin1String(which), r.client);
            r.run(f.model->load());
            HomeResponse response;
            response.sections = {section("c", 3)};
            // Both feeds receive the same section flagged as a chart, so a difference in the shelf
            // comes from the model and not from the data.
            response.sections[0].isChart = true;
            r.client.answer(r.client.last(f.first), response);
            r.drain();
            ShelfModel *shelf = f.model->shelves()->shelf(0);
            QVERIFY(shelf);
            QCOMPARE(shelf->isChart(), which == QLatin1String("charts"));
            // Ranks count from 1, so the row at index 1 has rank 2. A shelf that is not a chart
            // gives 0.
            QCOMPARE(shelf->data(shelf->index(1), ShelfModel::RankRole).toInt(),
                     which == QLatin1String("charts") ? 2 : 0);
        }
    }
};

// A category page takes its target and title from the MoodCategory it is built with. It offers no
// further pages, and it loads when it appears.
class TestMoodCategoryViewModel : public QObject
{
    Q_OBJECT

private slots:
    void loadsTheCategory()
    {
        Rig r;
        test::LogCapture log;
        MoodCategoryViewModel model(MoodCategory{QStringLiteral("FEmusic_moods_and_genres_category"), QString(),
                                                 QStringLiteral("Chill"), std::nullopt},
                                    FeedServices{&r.client, nullptr, nullptr, nullptr});
        QCOMPARE(model.loadingText(), QStringLiteral("Loading Chill..."));
        // Unlike the three feeds, a category says from the start that it has no further page.
        QVERIFY(!model.hasMoreSections());
        model.appeared();
        r.drain();
        // Present but empty params are sent as such.
        QCOMPARE(r.client.held[0]->args, (QStringList{"FEmusic_moods_and_genres_category", ""}));
        // A refresh while loading empties and asks nothing more.
        r.run(model.refresh());
        // The refresh joined the load in progress, so the answer to call 0 still fills the page.
        QCOMPARE(r.client.count("getMoodCategory"), 1);
        r.client.answer(0, page({"a", "b"}));
        r.drain();
        QCOMPARE(model.loadingState().kind(), Case::loaded);
        QCOMPARE(idsOf(model.sections()), (QStringList{"a", "b"}));
        QVERIFY(log.contains(QStringLiteral("Mood category 'Chill' loaded: 2 sections"), QtDebugMsg));
        // The line naming the category is written at debug level only; nothing with "Chill" may
        // show at info level.
        QCOMPARE(log.shownAtInfo(QStringLiteral("Chill")), QStringList());
        // Shown again: no reload.
        model.appeared();
        r.drain();
        QCOMPARE(r.client.count("getMoodCategory"), 1);
    }

    void failureAndCancellation()
    {
        Rig r;
        MoodCategoryViewModel model(MoodCategory{QStringLiteral("FEmusic_moods_and_genres_category"), std::nullopt,
                                                 QStringLiteral("Focus"), std::nullopt},
                                    FeedServices{&r.client, nullptr, nullptr, nullptr});
        r.run(model.load());
        // The scripted client records absent params as "-" and empty ones as "", so the two can be
        // told apart in the arguments.
        QCOMPARE(r.client.held[0]->args, (QStringList{"FEmusic_moods_and_genres_category", "-"}));
        r.client.cancel(0);
        r.drain();
        QCOMPARE(model.loadingState().kind(), Case::idle);
        // Loading again after a cancellation sends a new request. Cancelled and failed calls keep
        // their place in the held list, so this one is call 1 and the later refresh is call 2.
        r.run(model.load());
        r.client.fail(1, std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("gone"), 404)));
        r.drain();
        QCOMPARE(model.loadingState().kind(), Case::error);
        // A 404 is an error that trying again is not expected to cure, so the page does not mark
        // it as retryable. refresh() still works when called.
        QVERIFY(!model.errorRetryable());
        // A retry empties and loads again.
        r.run(model.refresh());
        QCOMPARE(model.loadingState().kind(), Case::loading);
        // A response without sections is a valid result: the page ends loaded and empty, not in
        // error.
        r.client.answer(2, HomeResponse{});
        r.drain();
        QCOMPARE(model.loadingState().kind(), Case::loaded);
        QVERIFY(model.sections().isEmpty());
    }

    // A card naming a category opens it, titled as the card; other
    // playlists open themselves; none offers a play button.
    void cardsOpenTheirPages()
    {
        Rig r;
        DestinationResolver resolver{DestinationResolver::Context{}};
        NavigationPath path(resolver);
        MoodCategoryViewModel model(MoodCategory{QStringLiteral("FEmusic_moods_and_genres_category"),
                                                 QStringLiteral("p"), QStringLiteral("Chill"), std::nullopt},
                                    FeedServices{&r.client, nullptr, nullptr, nullptr});
        model.setNavigationPath(&path);
        r.run(model.load());
        Playlist byId;
        // The category is encoded in the playlist id: the known prefix, an underscore, then the
        // params. This id therefore opens the category with params "q".
        byId.id = QStringLiteral("FEmusic_moods_and_genres_category_q");
        byId.title = QStringLiteral("Sleep");
        Playlist byEndpoint;
        byEndpoint.id = QStringLiteral("PLordinary");
        byEndpoint.title = QStringLiteral("Party");
        // The id here is an ordinary playlist id, so only the endpoint can send the card to a
        // category. Its params "e" are used, with the card's own title.
        byEndpoint.moodCategoryEndpoint = MoodCategoryEndpoint{QStringLiteral("FEmusic_moods_and_genres_category"),
                                                               QStringLiteral("e")};
        Playlist plain;
        plain.id = QStringLiteral("PL1");
        plain.title = QStringLiteral("Mix");
        HomeResponse response;
        // The section is flagged as a chart, yet the shelf must not be one: a category page
        // numbers nothing.
        response.sections = {HomeSection{QStringLiteral("s"), QStringLiteral("S"),
                                         {HomeSectionItem::playlist(byId), HomeSectionItem::playlist(byEndpoint),
                                          HomeSectionItem::playlist(plain)},
                                         true}};
        r.client.answer(0, response);
        r.drain();
        ShelfModel *shelf = model.shelves()->shelf(0);
        QVERIFY(!shelf->isChart());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!shelf->data(shelf->index(i), ShelfModel::PlayActionRole).toBool());

        model.activate(0, 0);
        model.activate(0, 1);
        model.activate(0, 2);
        QCOMPARE(path.depth(), 3);
        // Destinations are listed in the order in which they were opened, so the indexes match the
        // three activate() calls.
        const QList<NavigationDestination> values = path.values();
        QCOMPARE(std::get<MoodCategory>(values[0]),
                 (MoodCategory{QStringLiteral("FEmusic_moods_and_genres_category"), QStringLiteral("q"),
                               QStringLiteral("Sleep"), std::nullopt}));
        QCOMPARE(std::get<MoodCategory>(values[1]),
                 (MoodCategory{QStringLiteral("FEmusic_moods_and_genres_category"), QStringLiteral("e"),
                               QStringLiteral("Party"), std::nullopt}));
        QCOMPARE(std::get<Playlist>(values[2]), plain);
    }
};

namespace {

// Adds a History model wired to the rig. The base is built first, so the clock and the client
// exist when the model takes their addresses. The callbacks capture this, so a rig has to stay
// where it was created.
struct HistoryRig : Rig
{
    // What the model asked to play: the song list and the index to start from, one entry per
    // request.
    QList<std::pair<QList<Song>, int>> played;
    // The track the model sees as playing when it asks; disengaged means none. Changing it does
    // not notify the model, so a test also calls appeared() or playbackChanged().
    std::optional<QString> playing;
    HistoryViewModel model{HistoryServices{
        &client, nullptr, &clock, [this](QList<Song> songs, int index) { played.append({songs, index}); },
        [this] { return playing; }}};

    // Loaded with a first page of one section and a further page on offer.
    void loadFirst(const QStringList &ids = {"h0"})
    {
        // Set before the answer, so that the first page comes with a further page on offer.
        // Without it loadMore() in the tests would have nothing to request.
        client.moreHistory = true;
        run(model.load());
        client.answer(client.last("getHistory"), page(ids));
        drain();
        QCOMPARE(model.loadingState().kind(), Case::loaded);
    }
    // Loads one further page to its end, so a test can build a list of several pages before the
    // step it is about.
    void appendPage(const QString &id)
    {
        run(model.loadMore());
        client.answer(client.last("getHistoryContinuation"), more({id}));
        drain();
    }
};

} // namespace

// History differs from the feeds in its refresh. It compares the fresh first page with the one it
// holds, and either keeps the list with its appended pages or replaces it. A track change also
// triggers a refresh after a delay.
class TestHistoryViewModel : public QObject
{
    Q_OBJECT

private slots:
    void unchangedRefreshKeepsPagesThenSkipsThem()
    {
        HistoryRig r;
        r.loadFirst();
        for (const char *id : {"p1", "p2", "p3"})
            r.appendPage(QLatin1String(id));
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"h0", "p1", "p2", "p3"}));
        QCOMPARE(r.model.continuationsLoaded(), 3);

        test::LogCapture log;
        // Attached after the pages are in: from here a reset would mean that the kept list was
        // rebuilt.
        QSignalSpy rowsReset(r.model.rows(), &QAbstractItemModel::modelReset);
        QSignalSpy rowsInserted(r.model.rows(), &QAbstractItemModel::rowsInserted);
        TaskHandle<bool> refresh = r.run(r.model.refresh());
        QVERIFY(r.model.isRefreshingHistory());
        // Same identities; another title of a song does not count.
        HomeResponse same = page({"h0"});
        same.sections[0].items[0] = HomeSectionItem::song([&] {
            Song song = *same.sections[0].items[0].asSong();
            song.title = QStringLiteral("Renamed");
            return song;
        }());
        // The renamed song keeps its id, so the page still counts as unchanged and the three
        // appended pages stay.
        r.client.answer(r.client.last("getHistory"), same);
        r.drain();
        QVERIFY(refresh.isFinished());
        QVERIFY(refresh.isFinished());
        // The result says whether the refresh changed the list, not whether it succeeded. A
        // refused, failed or overtaken refresh gives false as well.
        QCOMPARE(waitFor(refresh), false);
        QVERIFY(!r.model.isRefreshingHistory());
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"h0", "p1", "p2", "p3"}));
        // The fresh first page starts paging from the beginning again, so the next three
        // continuations repeat p1, p2 and p3, which the list already holds. The model remembers
        // how many to pass over.
        QCOMPARE(r.model.pendingContinuationSkips(), 3);
        QVERIFY(log.contains(QStringLiteral("History first page unchanged, preserving paginated sections")));
        QCOMPARE(rowsReset.size(), 0);

        // The next page skips what the list holds, then appends one.
        const int before = r.client.count("getHistoryContinuation");
        // One loadMore() goes through four requests: p1, p2 and p3 are skipped and p4 is appended.
        // Each answer and drain lets the model send the next request, so last() finds a new call
        // in every round.
        r.run(r.model.loadMore());
        for (const char *id : {"p1", "p2", "p3", "p4"}) {
            r.client.answer(r.client.last("getHistoryContinuation"), more({QLatin1String(id)}));
            r.drain();
        }
        QCOMPARE(r.client.count("getHistoryContinuation") - before, 4);
        QCOMPARE(log.matching(QStringLiteral("Skipped 1 preserved history sections")).size(), 3);
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"h0", "p1", "p2", "p3", "p4"}));
        QCOMPARE(r.model.pendingContinuationSkips(), 0);
        // The skipped pages touch no rows; only p4 causes an insertion.
        QCOMPARE(rowsInserted.size(), 1);
        QCOMPARE(rowsReset.size(), 0);
        QCOMPARE(r.model.loadingState().kind(), Case::loaded);
        QVERIFY(!r.model.hasContinuationTask());
    }

    void changedRefreshReplaces()
    {
        HistoryRig r;
        r.loadFirst({"h0", "h1"});
        // Nothing appended: an unchanged page is applied as it comes.
        TaskHandle<bool> same = r.run(r.model.refresh());
        r.client.answer(r.client.last("getHistory"), page({"h0", "h1"}));
        r.drain();
        QVERIFY(same.isFinished());
        QCOMPARE(waitFor(same), false);
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"h0", "h1"}));
        QCOMPARE(r.model.continuationsLoaded(), 0);
        r.appendPage("p1");
        TaskHandle<bool> changed = r.run(r.model.refresh());
        // The same sections in another order count as a change. The list is replaced, p1 goes with
        // it, and the count of loaded continuations drops from 1 to 0.
        r.client.answer(r.client.last("getHistory"), page({"h1", "h0"}));
        r.drain();
        QCOMPARE(r.model.continuationsLoaded(), 0);
        QVERIFY(changed.isFinished());
        QCOMPARE(waitFor(changed), true);
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"h1", "h0"}));
    }

    void sectionsChangedRows_data()
    {
        QTest::addColumn<QList<HomeSection>>("fresh");
        QTest::addColumn<bool>("changed");
        // Section "a" holds the songs a-0 and a-1, section "b" holds b-0. The rows below each
        // alter one aspect of a copy, apart from the first, which is left as it is.
        const QList<HomeSection> base{section("a", 2), section("b", 1)};
        QTest::newRow("same") << base << false;
        QList<HomeSection> retitledSong = base;
        Song song = *retitledSong[0].items[0].asSong();
        song.title = QStringLiteral("Other");
        song.thumbnailURL = QUrl(QStringLiteral("https://x/y.jpg"));
        retitledSong[0].items[0] = HomeSectionItem::song(song);
        QTest::newRow("song title and art") << retitledSong << false;
        QList<HomeSection> swapped = base;
        std::swap(swapped[0].items[0], swapped[0].items[1]);
        QTest::newRow("items reordered") << swapped << true;
        QList<HomeSection> retitled = base;
        retitled[1].title = QStringLiteral("Yesterday");
        QTest::newRow("section title") << retitled << true;
        QList<HomeSection> chart = base;
        chart[0].isChart = true;
        QTest::newRow("chart flag") << chart << true;
        QTest::newRow("fewer sections") << QList<HomeSection>{base[0]} << true;
        QList<HomeSection> longer = base;
        longer[1].items.append(section("c").items[0]);
        QTest::newRow("more items") << longer << true;
        QList<HomeSection> album = base;
        Album a;
        // The album takes the id a-0 from the song it replaces, so only the kind of item differs.
        // Comparing ids alone would miss it.
        a.id = song.id;
        album[0].items[0] = HomeSectionItem::album(a);
        QTest::newRow("same id, other kind") << album << true;
    }

    void sectionsChangedRows()
    {
        QFETCH(QList<HomeSection>, fresh);
        QFETCH(bool, changed);
        // Has to stay equal to the base in sectionsChangedRows_data(), from which the fresh lists
        // are derived.
        const QList<HomeSection> base{section("a", 2), section("b", 1)};
        QCOMPARE(HistoryViewModel::sectionsChanged(base, fresh), changed);
        QVERIFY(!HistoryViewModel::sectionsChanged({}, {}));
    }

    void trackChangesRefreshLater()
    {
        HistoryRig r;
        r.loadFirst();
        // Sets v0 as the track already known. Otherwise the next call could not show that an
        // unchanged track is ignored.
        r.model.syncObservedPlayback(QStringLiteral("v0"));
        // The same track schedules nothing.
        r.model.schedulePlaybackRefreshIfNeeded(QStringLiteral("v0"));
        r.clock.advance(10s);
        r.drain();
        QCOMPARE(r.client.count("getHistory"), 1);

        r.model.schedulePlaybackRefreshIfNeeded(QStringLiteral("v1"));
        r.clock.advance(1s);
        r.drain();
        r.model.schedulePlaybackRefreshIfNeeded(QStringLiteral("v2"));
        // The change to v2 restarts the wait. Now 3.9 s have passed since v1 but only 2.9 s since
        // v2, so a delay still counted from v1 would already have sent a request.
        r.clock.advance(2900ms);
        r.drain();
        QCOMPARE(r.client.count("getHistory"), 1);
        r.clock.advance(100ms);
        r.drain();
        // One refresh, 3 s after the last change.
        QCOMPARE(r.client.count("getHistory"), 2);
        // The answer equals the page already held, as if the service had not recorded the new
        // track yet. This is what leads to the single retry 2 s later.
        r.client.answer(r.client.last("getHistory"), page({"h0"}));
        r.drain();
        // Nothing new: one more 2 s later, and no third.
        r.clock.advance(1900ms);
        r.drain();
        QCOMPARE(r.client.count("getHistory"), 2);
        r.clock.advance(100ms);
        r.drain();
        QCOMPARE(r.client.count("getHistory"), 3);
        r.client.answer(r.client.last("getHistory"), page({"h0"}));
        r.drain();
        r.clock.advance(10s);
        r.drain();
        QCOMPARE(r.client.count("getHistory"), 3);

        // Not loaded: only recorded. No track: recorded as none.
        r.run(r.model.load());
        r.model.schedulePlaybackRefreshIfNeeded(QStringLiteral("v3"));
        // The load was still running when v3 was reported, so v3 was only noted. Reporting it
        // again once loaded is no change, and no refresh follows.
        r.client.answer(r.client.last("getHistory"), page({"h0"}));
        r.drain();
        r.model.schedulePlaybackRefreshIfNeeded(QStringLiteral("v3"));
        r.clock.advance(10s);
        r.drain();
        // The first load, two refreshes for the track change and the load just above make four.
        QCOMPARE(r.client.count("getHistory"), 4);
    }

    void resetMidContinuation()
    {
        HistoryRig r;
        r.loadFirst();
        r.run(r.model.loadMore());
        QCOMPARE(r.model.loadingState().kind(), Case::loadingMore);
        // Takes effect at once, before any drain: the list is empty, the paging task is let go,
        // and more sections are on offer again as in a new model.
        r.model.reset();
        QCOMPARE(r.model.loadingState().kind(), Case::idle);
        QVERIFY(r.model.hasMoreSections());
        QVERIFY(r.model.sections().isEmpty());
        QVERIFY(!r.model.hasContinuationTask());
        r.drain();
        // A new load and page meanwhile; the old load's end touches neither.
        r.loadFirst({"n0"});
        r.run(r.model.loadMore());
        // The second page's task has to be the one tracked now. If the end of the earlier one
        // cleared it, paging would look idle while a request is out.
        QVERIFY(r.model.hasContinuationTask());
        r.client.answer(r.client.last("getHistoryContinuation"), more({"n1"}));
        r.drain();
        QCOMPARE(idsOf(r.model.sections()), (QStringList{"n0", "n1"}));
        QCOMPARE(r.model.loadingState().kind(), Case::loaded);
    }

    // A refresh that a reset overtook leaves the next refresh's flag alone.
    void oldRefreshKeepsTheNewFlag()
    {
        HistoryRig r;
        r.loadFirst();
        TaskHandle<bool> old = r.run(r.model.refresh());
        r.model.reset();
        QVERIFY(!r.model.isRefreshingHistory());
        r.loadFirst();
        TaskHandle<bool> fresh = r.run(r.model.refresh());
        QVERIFY(r.model.isRefreshingHistory());
        // Index of the overtaken refresh among the held calls: 0 is the first load, 1 the old
        // refresh, 2 the load after the reset and 3 the new refresh.
        const qsizetype first = 1;
        r.client.answer(first, page({"stale"}));
        r.drain();
        QVERIFY(old.isFinished());
        QVERIFY(old.isFinished());
        // The overtaken refresh reports no change, and its "stale" section does not reach the
        // list, as the last check of the test confirms.
        QCOMPARE(waitFor(old), false);
        QVERIFY(r.model.isRefreshingHistory());
        // So paging still waits for the running refresh.
        r.run(r.model.loadMore());
        QCOMPARE(r.client.count("getHistoryContinuation"), 0);
        r.client.answer(r.client.last("getHistory"), page({"h0"}));
        r.drain();
        QVERIFY(fresh.isFinished());
        QVERIFY(!r.model.isRefreshingHistory());
        QCOMPARE(idsOf(r.model.sections()), QStringList{"h0"});
    }

    void refreshCancelsPagingAndFailsQuietly()
    {
        HistoryRig r;
        r.loadFirst();
        r.run(r.model.loadMore());
        TaskHandle<bool> refresh = r.run(r.model.refresh());
        // The page in flight was cancelled; a second refresh is refused.
        QCOMPARE(r.model.loadingState().kind(), Case::loaded);
        TaskHandle<bool> second = r.run(r.model.refresh());
        QVERIFY(second.isFinished());
        QVERIFY(second.isFinished());
        // A second refresh is turned away with false at once, where a feed's would wait for the
        // page in flight.
        QCOMPARE(waitFor(second), false);
        r.client.fail(r.client.last("getHistory"));
        r.drain();
        QVERIFY(refresh.isFinished());
        QCOMPARE(waitFor(refresh), false);
        // A failed refresh leaves the state loaded and the sections in place, so the user keeps
        // the list they had.
        QCOMPARE(r.model.loadingState().kind(), Case::loaded);
        QCOMPARE(idsOf(r.model.sections()), QStringList{"h0"});
        // load() during a page does nothing.
        r.run(r.model.loadMore());
        const qint64 generation = r.model.loadGeneration();
        QVERIFY(r.run(r.model.load()).isFinished());
        // The generation marks which load is current. It stays the same here, so the page in
        // flight remains valid.
        QCOMPARE(r.model.loadGeneration(), generation);
    }

    void firstLoadStates()
    {
        HistoryRig r;
        QSignalSpy state(&r.model, &HistoryViewModel::loadingStateChanged);
        r.run(r.model.load());
        r.client.fail(0, std::make_exception_ptr(YTMusicError::networkError(NetworkFailure::timeout())));
        r.drain();
        QCOMPARE(r.model.loadingState().kind(), Case::error);
        QCOMPARE(r.model.errorTitle(), QStringLiteral("Connection Error"));
        // Two changes: idle to loading, then loading to error.
        QCOMPARE(state.size(), 2);
        // A refresh recovers the error state.
        TaskHandle<bool> refresh = r.run(r.model.refresh());
        r.client.answer(1, page({"h0"}));
        r.drain();
        QVERIFY(refresh.isFinished());
        QCOMPARE(waitFor(refresh), true);
        QCOMPARE(r.model.loadingState().kind(), Case::loaded);
        // The count is every item of the first section.
        QCOMPARE(r.model.countText(), QStringLiteral("1 songs listened today"));
    }

    // The page's first load ends with its appearance; a row plays its
    // section from itself.
    void appearanceAndPlay()
    {
        HistoryRig r;
        // Set before the page appears, since appeared() takes the playing track as its starting
        // point.
        r.playing = QStringLiteral("v9");
        r.model.appeared();
        r.drain();
        QCOMPARE(r.client.count("getHistory"), 1);
        r.model.disappeared();
        r.drain();
        QCOMPARE(r.model.loadingState().kind(), Case::idle);
        r.model.appeared();
        r.drain();
        HomeResponse response;
        response.sections = {section("a", 5), section("b", 2)};
        r.client.answer(r.client.last("getHistory"), response);
        r.drain();
        // The track at appearance is the baseline: no refresh for it.
        r.clock.advance(10s);
        r.drain();
        // The two requests are the one cancelled by leaving the page and the one from coming back.
        QCOMPARE(r.client.count("getHistory"), 2);
        r.model.play(0, 2);
        QCOMPARE(r.played.size(), 1);
        QCOMPARE(r.played[0].first.size(), 5);
        // The whole section of five songs is handed over with the start index 2, so playback can
        // go on past the chosen row. Section "b" is not included.
        QCOMPARE(r.played[0].second, 2);
        // A change while hidden is not heard.
        r.model.disappeared();
        r.playing = QStringLiteral("v10");
        r.model.playbackChanged();
        r.clock.advance(10s);
        r.drain();
        QCOMPARE(r.client.count("getHistory"), 2);
    }
};

int main(int argc, char **argv)
{
    // One application object serves the three suites and has to exist before them, because drain()
    // processes its events.
    QCoreApplication app(argc, argv);
    // Collects the results with a bitwise or. qExec() returns 0 on success, so the exit status is
    // 0 only if the three suites pass. Results of 2 and 1 give 3, and 1 and 1 give 1, so the value
    // is not a count of failures.
    int status = 0;
    {
        // The inner scope destroys one suite before the next is created.
        TestBrowseFeeds feeds;
        status |= QTest::qExec(&feeds, argc, argv);
    }
    {
        TestMoodCategoryViewModel category;
        status |= QTest::qExec(&category, argc, argv);
    }
    {
        TestHistoryViewModel history;
        status |= QTest::qExec(&history, argc, argv);
    }
    return status;
}

#include "tst_browseviewmodels.moc"
