// The show page's and the All Episodes page's controllers over a scripted
// client: loading and its cancel and retry, the library toggle and its race
// with the load, Show All, the queue a row plays, and paging with
// de-duplication.

#include "ItemMenuFakes.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "async/WaiterList.h"
#include "menus/ContextMenuModel.h"
#include "podcasts/AllEpisodesController.h"
#include "podcasts/PodcastShowController.h"
#include "services/api/YTMusicError.h"
#include "services/favorites/FavoritesManager.h"
#include "support/LogCapture.h"
#include "support/PagingShapes.h"
#include "support/ScriptedMusicClient.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;
using test::ScriptedMusicClient;
using Case = LoadingState::Case;

namespace {

// Only `personal` varies here; the account reports no favorites and likes no song. Writing the
// field announces nothing, so a test that flips it must also emit changed() itself before the page
// can follow.
class FakeAccount : public FeedAccountPort
{
public:
    bool personal = true;
    bool allowsPersonalActions() const override { return personal; }
    bool hasFavorites() const override { return false; }
    bool isLiked(const Song &) const override { return false; }
};

// The library writes, each held until the test ends it.
class HeldSubscriptions
{
public:
    // Held through a shared pointer because the suspended coroutine and the list both refer to the
    // same write, and the list may move its elements when another is appended.
    struct Write
    {
        bool subscribe = false;
        bool done = false;
        std::exception_ptr error;
        WaiterList waiters;
    };
    QList<std::shared_ptr<Write>> writes;

    // The write is appended before the coroutine suspends, so a test can count it and read its
    // direction while it is still running. The task ends, normally or by throwing, only after
    // finish() is called with its index.
    Task<void> write(PodcastShow, bool subscribe)
    {
        auto w = std::make_shared<Write>();
        w->subscribe = subscribe;
        writes.append(w);
        co_await w->waiters.wait();
        if (w->error)
            std::rethrow_exception(w->error);
    }
    // Ends the write with index i, counted in the order the writes began; that write must already
    // exist. Without an error the write succeeds. The error has to be stored before resumeAll(),
    // because write() reads it as soon as it wakes.
    void finish(qsizetype i, std::exception_ptr error = {})
    {
        writes[i]->done = true;
        writes[i]->error = std::move(error);
        writes[i]->waiters.resumeAll();
    }
};

// The fixed 600 seconds is what queueSongs() later expects as a song duration of 600.0.
PodcastEpisode episode(const QString &id, const QString &showTitle = QStringLiteral("Show"))
{
    PodcastEpisode e;
    e.id = id;
    e.title = QStringLiteral("Episode ") + id;
    e.showTitle = showTitle;
    e.durationSeconds = 600;
    return e;
}

QList<PodcastEpisode> episodes(const QStringList &ids)
{
    QList<PodcastEpisode> list;
    for (const QString &id : ids)
        list.append(episode(id));
    return list;
}

QStringList idsOf(const QList<PodcastEpisode> &list)
{
    QStringList ids;
    for (const PodcastEpisode &e : list)
        ids.append(e.id);
    return ids;
}

// Ids count from zero, so numbered(3) gives e0, e1, e2 and numbered(0) gives an empty list. An
// id's number is therefore also its index in the queue.
QStringList numbered(int n, const QString &prefix = QStringLiteral("e"))
{
    QStringList ids;
    for (int i = 0; i < n; ++i)
        ids.append(prefix + QString::number(i));
    return ids;
}

// The id is the argument the load request must carry, and also the key under which the artwork
// menu pins the show.
PodcastShow testShow()
{
    PodcastShow show;
    show.id = QStringLiteral("MPSPPshow");
    show.title = QStringLiteral("Show");
    return show;
}

// Member order matters: the client and the menus are built on the clock, and the path on the
// resolver, so those must be declared first. Tests create the Rig before the controller, which
// makes the controller go away first; its services point into the Rig.
struct Rig
{
    ManualClock clock;
    ScriptedMusicClient client{clock};
    FakeAccount account;
    HeldSubscriptions subscriptions;
    test::FakeEnvironment menus{clock};
    DestinationResolver resolver{DestinationResolver::Context{}};
    NavigationPath path{resolver};
    QStringList played;

    // Both lambdas capture `this` and the pointers name members, so the result must not be used
    // after the Rig is gone.
    PodcastPageServices services()
    {
        PodcastPageServices s;
        s.client = &client;
        s.account = &account;
        s.setSubscribed = [this](PodcastShow show, bool subscribe) { return subscriptions.write(show, subscribe); };
        // Each call to play becomes one string, the video ids joined by commas and then the start
        // index: songs a and b started at the second give "a,b@1". One comparison then checks
        // content, order and index.
        s.episodes.playQueue = [this](QList<Song> songs, int index) {
            QStringList ids;
            for (const Song &song : songs)
                ids.append(song.videoId);
            played.append(QStringLiteral("%1@%2").arg(ids.join(QLatin1Char(','))).arg(index));
        };
        s.episodes.menus = &menus;
        return s;
    }
    // Runs work that is ready without moving time forward. Resuming one coroutine can post the
    // event that resumes the next, so a single round is not enough; a chain that needs more than
    // six rounds would still be unfinished afterwards.
    void drain()
    {
        for (int i = 0; i < 6; ++i) {
            clock.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    void answerShow(const QStringList &ids, std::optional<QString> token = {}, bool subscribed = false)
    {
        PodcastShowDetail detail;
        detail.show = testShow();
        // Deliberately different from the title in testShow(), so that a test can tell the value
        // the page was opened with from the one the load brought.
        detail.show.title = QStringLiteral("Loaded title");
        detail.episodes = episodes(ids);
        detail.continuationToken = std::move(token);
        detail.isSubscribed = subscribed;
        // Answers the latest request of that name, so after a retry or a second appearance the new
        // load gets the detail and not the one that already ended.
        client.answer(client.last(QStringLiteral("getPodcastShow")), detail);
        drain();
    }
    // Passing no token makes this the last page. The drain at the end also lets a loading row that
    // is still shown send its next request, so callers can look for it at once.
    void answerPage(const QStringList &ids, std::optional<QString> token)
    {
        client.answer(client.last(QStringLiteral("getPodcastEpisodesContinuation")),
                      PodcastEpisodesContinuation{episodes(ids), std::move(token)});
        drain();
    }
};

} // namespace

class TestPodcastPages : public QObject
{
    Q_OBJECT

private slots:
    // The load's outcomes: a cancelled load returns to idle and the next
    // appearance loads; a failure is an error a retry loads again from.
    void showLoadOutcomes_data()
    {
        // The outcome is a keyword that the test body turns into an action. The two failures
        // differ in errorRetryable(): an unreachable host can be retried, a 400 answer cannot.
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("retryable");
        QTest::newRow("loaded") << "answer" << int(Case::loaded) << false;
        QTest::newRow("left the screen") << "disappear" << int(Case::idle) << false;
        QTest::newRow("offline") << "offline" << int(Case::error) << true;
        QTest::newRow("refused") << "refused" << int(Case::error) << false;
    }
    void showLoadOutcomes()
    {
        QFETCH(QString, outcome);
        QFETCH(int, state);
        QFETCH(bool, retryable);
        Rig r;
        PodcastShowController page(testShow(), r.services());
        test::LogCapture log;
        page.appeared();
        r.drain();
        QCOMPARE(page.loadingState().kind(), Case::loading);
        // The request is checked before any answer: one held call with the show's id as its only
        // argument.
        QCOMPARE(r.client.held.last()->args, QStringList{"MPSPPshow"});
        if (outcome == QLatin1String("answer"))
            r.answerShow({"a", "b"}, std::nullopt, true);
        else if (outcome == QLatin1String("disappear"))
            page.disappeared();
        else if (outcome == QLatin1String("offline"))
            r.client.fail(0, std::make_exception_ptr(YTMusicError::networkError(NetworkFailure::fromReplyError(QNetworkReply::HostNotFoundError))));
        else
            r.client.fail(0, std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("Bad request"), 400)));
        r.drain();
        QCOMPARE(int(page.loadingState().kind()), state);
        QCOMPARE(page.errorRetryable(), retryable);
        // The header keeps the value it was opened with.
        QCOMPARE(page.title(), QStringLiteral("Show"));
        // After a failure, appearing again does not load: the count stays at 1. Only retry() sends
        // a new request, and it does so for the refused row too, although errorRetryable() is
        // false there.
        if (state == int(Case::error)) {
            QCOMPARE(log.matching(QStringLiteral("Failed to load podcast show:"), QtCriticalMsg).size(), 1);
            QVERIFY(!page.hasEpisodes());
            QVERIFY(!page.showsShowAll());
            page.appeared();
            r.drain();
            QCOMPARE(r.client.count(QStringLiteral("getPodcastShow")), 1);
            page.retry();
            r.drain();
            QCOMPARE(page.loadingState().kind(), Case::loading);
            r.answerShow({"a"});
            QCOMPARE(page.loadingState().kind(), Case::loaded);
        } else if (state == int(Case::idle)) {
            // A cancelled load leaves the page idle, so here appearing is enough. The count of 2
            // is the cancelled request plus the new one.
            page.appeared();
            r.drain();
            QCOMPARE(r.client.count(QStringLiteral("getPodcastShow")), 2);
            r.answerShow({"a"});
            QCOMPARE(page.loadingState().kind(), Case::loaded);
        } else {
            QVERIFY(page.isSubscribed());
            QCOMPARE(page.episodesModel()->rowCount(), 2);
            // Coming back to a loaded page keeps its content and sends nothing.
            page.appeared();
            r.drain();
            QCOMPARE(r.client.count(QStringLiteral("getPodcastShow")), 1);
        }
    }

    // Show All for more than five episodes or a token; never more than five
    // rows; the All Episodes page starts with all of them.
    void showAllAndPreview_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("token");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("showAll");
        QTest::newRow("none") << 0 << false << 0 << false;
        // A token alone is enough for Show All, even when there is no row to show.
        QTest::newRow("none with token") << 0 << true << 0 << true;
        QTest::newRow("five") << 5 << false << 5 << false;
        // The first count above the limit: the model stops at 5 rows while Show All appears, as
        // the sixth episode is reachable only from there.
        QTest::newRow("six") << 6 << false << 5 << true;
        QTest::newRow("three with token") << 3 << true << 3 << true;
    }
    void showAllAndPreview()
    {
        QFETCH(int, count);
        QFETCH(bool, token);
        QFETCH(int, rows);
        QFETCH(bool, showAll);
        Rig r;
        PodcastShowController page(testShow(), r.services());
        page.setNavigationPath(&r.path);
        QSignalSpy changed(&page, &PodcastShowController::episodesChanged);
        page.appeared();
        r.drain();
        r.answerShow(numbered(count), token ? std::optional(QStringLiteral("t1")) : std::nullopt);
        // The load announces the episodes exactly once, also when the list it brought is empty.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(page.episodesModel()->rowCount(), rows);
        QCOMPARE(page.showsShowAll(), showAll);
        QCOMPARE(page.hasEpisodes(), count > 0);
        // Called in every row, including those where showsShowAll() is false: the method pushes
        // the page regardless, and showsShowAll() only tells the view whether to offer it.
        page.showAll();
        QCOMPARE(r.path.depth(), 1);
        const auto *pushed = std::get_if<AllEpisodesDestination>(&r.path.values().constLast());
        QVERIFY(pushed);
        // The destination carries the full list and not the preview: with six loaded, all six are
        // passed on although the model has five rows. Its show is the one the page was opened
        // with, hence the title "Show".
        QCOMPARE(idsOf(pushed->episodes), numbered(count));
        QCOMPARE(pushed->continuationToken.has_value(), token);
        QCOMPARE(pushed->show.title, QStringLiteral("Show"));
    }

    // A row plays every loaded episode, also those past the five shown; so
    // do Play Latest and a row menu's Play.
    void playsTheWholeList()
    {
        Rig r;
        PodcastShowController page(testShow(), r.services());
        // Before the load there is nothing to play, and the call must leave the queue alone
        // instead of starting an empty one.
        page.playLatest();
        QVERIFY(r.played.isEmpty());
        page.appeared();
        r.drain();
        r.answerShow(numbered(7));
        page.playEpisode(2);
        page.playLatest();
        // The caller owns the menu that itemMenu() returns, so it is put in a unique_ptr. It has
        // no "View Podcast" entry, since that page is already open.
        std::unique_ptr<QObject> menu(page.itemMenu(3));
        auto *model = qobject_cast<ContextMenuModel *>(menu.get());
        QVERIFY(model);
        QVERIFY(model->indexOf(QStringLiteral("View Podcast")) < 0);
        model->trigger(model->indexOf(QStringLiteral("Play")));
        const QString all = numbered(7).join(QLatin1Char(','));
        // Seven episodes are loaded and five shown, yet each queue has all seven ids. The start
        // index is the row's own position, or 0 for Play Latest.
        QCOMPARE(r.played, (QStringList{all + "@2", all + "@0", all + "@3"}));
    }

    // Success flips the state; a failure keeps it and says why; a second
    // click while one runs does nothing.
    // The artwork's menu is the show's favorites entry alone, re-read at
    // each opening.
    void artworkMenuHoldsTheFavoritesEntry()
    {
        Rig r;
        QTemporaryDir dir;
        // The store keeps its data in the temporary folder, so `dir` is declared first and is
        // removed only after the store has been destroyed.
        FavoritesManager store{std::make_unique<FavoritesFolder>(dir.path()), true, false, r.clock};
        PodcastShowController page(testShow(), r.services());
        QVERIFY(!page.artworkMenu());
        r.menus.favorites = &store;
        QVERIFY(!page.artworkMenu()); // the scope is not resolved yet
        store.setActiveAccountScopeID(QStringLiteral("scope"), std::nullopt);
        auto *menu = qobject_cast<ContextMenuModel *>(page.artworkMenu());
        QVERIFY(menu);
        QCOMPARE(menu->count(), 1);
        QCOMPARE(menu->entries().first().key, QStringLiteral("Add to Favorites"));
        menu->trigger(0);
        r.drain();
        QVERIFY(store.isPinned(QStringLiteral("MPSPPshow")));
        // The menu has to be asked for again: its entry is chosen when it is opened, from whether
        // the show is pinned at that moment.
        menu = qobject_cast<ContextMenuModel *>(page.artworkMenu());
        QVERIFY(menu);
        QCOMPARE(menu->entries().first().key, QStringLiteral("Remove from Favorites"));
        // Signing out takes the menu away even though the store and its scope are still there.
        r.menus.signedIn = false;
        QVERIFY(!page.artworkMenu());
    }

    void toggleSubscription_data()
    {
        QTest::addColumn<bool>("startsSubscribed");
        QTest::addColumn<bool>("fails");
        QTest::newRow("subscribe") << false << false;
        QTest::newRow("unsubscribe") << true << false;
        QTest::newRow("subscribe fails") << false << true;
        QTest::newRow("unsubscribe fails") << true << true;
    }
    // The load is answered first so that the toggle starts from a known state, and the write is
    // then held open to look at the page while it runs.
    void toggleSubscription()
    {
        QFETCH(bool, startsSubscribed);
        QFETCH(bool, fails);
        Rig r;
        PodcastShowController page(testShow(), r.services());
        page.appeared();
        r.drain();
        r.answerShow({"a"}, std::nullopt, startsSubscribed);
        QSignalSpy errors(&page, &PodcastShowController::subscriptionErrorChanged);
        page.requestToggleSubscription();
        r.drain();
        QVERIFY(page.isSubscribing());
        // The second click comes while the first write is held, so it must start no write of its
        // own; the size of 1 below proves that.
        page.requestToggleSubscription();
        r.drain();
        QCOMPARE(r.subscriptions.writes.size(), 1);
        QCOMPARE(r.subscriptions.writes[0]->subscribe, !startsSubscribed);
        r.subscriptions.finish(0, fails ? std::make_exception_ptr(Error(QStringLiteral("Not now"))) : nullptr);
        r.drain();
        QVERIFY(!page.isSubscribing());
        // With a start of subscribed, a write that succeeds ends at false and one that fails stays
        // at true.
        QCOMPARE(page.isSubscribed(), fails ? startsSubscribed : !startsSubscribed);
        QCOMPARE(page.hasSubscriptionError(), fails);
        // Counted before the dismissal: one signal for the error appearing, and none on success,
        // where there was no error to clear.
        QCOMPARE(errors.count(), fails ? 1 : 0);
        if (fails) {
            QCOMPARE(page.subscriptionErrorText(), QStringLiteral("Not now"));
            page.dismissSubscriptionError();
            QVERIFY(!page.hasSubscriptionError());
        }
    }

    // A change that ends after the load began wins over the loaded state;
    // one that fails does not.
    void subscriptionBeatsTheLoad_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("expected");
        QTest::newRow("change completed") << false << true;
        QTest::newRow("change failed") << true << false;
    }
    void subscriptionBeatsTheLoad()
    {
        QFETCH(bool, fails);
        QFETCH(bool, expected);
        Rig r;
        PodcastShowController page(testShow(), r.services());
        // The load is left unanswered while the toggle starts and ends, so its answer, which says
        // not subscribed, arrives last. After a successful write that answer must not undo the
        // change; after a failed one there is no change to protect and the answer counts.
        page.appeared();
        r.drain();
        page.requestToggleSubscription();
        r.drain();
        r.subscriptions.finish(0, fails ? std::make_exception_ptr(Error(QStringLiteral("No"))) : nullptr);
        r.drain();
        // The service's page was read before the write landed.
        r.answerShow({"a"}, std::nullopt, false);
        QCOMPARE(page.isSubscribed(), expected);
    }

    void libraryToggleFollowsTheAccount()
    {
        Rig r;
        PodcastShowController page(testShow(), r.services());
        QVERIFY(page.showsLibraryToggle());
        QSignalSpy spy(&page, &PodcastShowController::accountChanged);
        // The port's signal must reach the page as accountChanged, or a view bound to the toggle
        // would go on showing it to an account without personal actions.
        r.account.personal = false;
        emit r.account.changed();
        QCOMPARE(spy.count(), 1);
        QVERIFY(!page.showsLibraryToggle());
        PodcastPageServices none = r.services();
        // Having no account port at all hides the toggle in the same way as an account that does
        // not allow personal actions.
        none.account = nullptr;
        QVERIFY(!PodcastShowController(testShow(), none).showsLibraryToggle());
    }

    void unlisted_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("all new") << QStringList{"a"} << QStringList{"b", "c"} << QStringList{"b", "c"};
        QTest::newRow("already listed") << QStringList{"a", "b"} << QStringList{"b", "a"} << QStringList{};
        QTest::newRow("twice in the page") << QStringList{"a"} << QStringList{"b", "c", "b"} << QStringList{"b", "c"};
        QTest::newRow("mixed") << QStringList{"a", "b"} << QStringList{"c", "a", "d", "c"} << QStringList{"c", "d"};
        QTest::newRow("empty page") << QStringList{"a"} << QStringList{} << QStringList{};
    }
    // Keeps the order of arrival and drops an id already listed or already met in the same page.
    // In the "mixed" row c is kept, a is listed, d is kept and the second c is a repeat, which
    // leaves c and d.
    void unlisted()
    {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, received);
        QFETCH(QStringList, kept);
        QCOMPARE(idsOf(AllEpisodesController::unlisted(episodes(listed), episodes(received))), kept);
    }

    // A further page offering a token the list already had, or the second in
    // a row with nothing new whatever its token, ends the list with one
    // line; one with nothing new goes on, one new episode a page goes to the
    // true end. Each token asked for once, the loading row gone.
    void aPageComingBackAroundEndsTheList_data()
    {
        QTest::addColumn<QStringList>("pages");
        // Each page: "<its episode ids>/<the token it offers>"; the first offers t1.
        QTest::newRow("its own token handed back") << QStringList{"c/t1"};
        // The list starts with t1. The first page adds c and moves on to t2; the second offers t1
        // again, which was already used, so paging stops there although d was new.
        QTest::newRow("a cycle t1 -> t2 -> t1") << QStringList{"c/t2", "d/t1"};
        QTest::newRow("nothing new under its own token") << QStringList{"a/t1"};
        for (const auto &[name, pages] : test::newTokenShapes(QStringLiteral("t"), 2, {"a", "b"}))
            QTest::newRow(qPrintable(name)) << pages;
    }
    void aPageComingBackAroundEndsTheList()
    {
        QFETCH(QStringList, pages);
        Rig r;
        AllEpisodesController page(AllEpisodesDestination{testShow(), episodes({"a", "b"}), QStringLiteral("t1")},
                                   r.services());
        test::LogCapture log;
        page.setLoadingRowShown(true);
        r.drain();
        // Whatever follows the first slash is the token. "c/t2" offers t2, while an entry that
        // ends in the slash offers none and so marks the true end.
        const auto offeredBy = [](const QString &page) -> std::optional<QString> {
            const QString token = page.section(u'/', 1);
            return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
        };
        for (const QString &answer : std::as_const(pages)) {
            // Checked before each answer: the page must have asked again by itself after the last
            // one, with a single request open. A list that stopped too early fails here and not at
            // the end.
            QCOMPARE(r.client.pending(), QStringList{"getPodcastEpisodesContinuation"});
            r.answerPage(answer.section(u'/', 0, 0).split(u','), offeredBy(answer));
        }
        r.drain();
        QVERIFY(r.client.pending().isEmpty());
        QCOMPARE(r.client.count("getPodcastEpisodesContinuation"), pages.size());
        QVERIFY(!page.showsLoadingRow());
        // The stopping line belongs to lists that were cut off. If the last page offers no token,
        // the list ended normally and nothing is logged.
        QCOMPARE(log.matching(QStringLiteral("Stopping podcast episodes pagination"), QtCriticalMsg).size(),
                 pages.last().endsWith(u'/') ? 0 : 1);
    }

    // Paging while the loading row shows: one request at a time, only new
    // episodes appended in one step, the token replaced also when nothing
    // was kept (and the row asks again with it), no request once it is gone.
    void pagesWhileTheRowShows()
    {
        Rig r;
        AllEpisodesController page(AllEpisodesDestination{testShow(), episodes({"a", "b"}), QStringLiteral("t1")},
                                   r.services());
        QCOMPARE(page.episodesModel()->rowCount(), 2);
        QVERIFY(page.showsLoadingRow());
        QSignalSpy inserted(page.episodesModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(page.episodesModel(), &QAbstractItemModel::modelReset);
        test::LogCapture log;
        page.setLoadingRowShown(true);
        // Reporting the row as shown a second time must not start a second request; one stays
        // pending below.
        page.setLoadingRowShown(true);
        r.drain();
        QCOMPARE(r.client.pending(), QStringList{"getPodcastEpisodesContinuation"});
        QCOMPARE(r.client.held.last()->args, QStringList{"t1"});
        QVERIFY(page.isLoadingMore());
        // Of the four episodes b is already listed and c comes twice, so c and d are added. They
        // go in as one inserted range, which is why a single rowsInserted and the count 2 in the
        // log are expected.
        r.answerPage({"b", "c", "d", "c"}, QStringLiteral("t2"));
        QCOMPARE(idsOf(page.episodes()), (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(log.matching(QStringLiteral("Loaded 2 more episodes"), QtInfoMsg).size(), 1);
        // The row is still on screen: the new token loads at once.
        QCOMPARE(r.client.held.last()->args, QStringList{"t2"});
        // Both episodes are known, so nothing is added, but the token still moves to t3. A single
        // page without news does not end the list.
        r.answerPage({"a", "d"}, QStringLiteral("t3"));
        QCOMPARE(page.episodes().size(), 4);
        QCOMPARE(log.matching(QStringLiteral("Loaded 0 more episodes"), QtInfoMsg).size(), 1);
        QCOMPARE(r.client.held.last()->args, QStringList{"t3"});
        r.answerPage({"e"}, std::nullopt);
        QCOMPARE(idsOf(page.episodes()), (QStringList{"a", "b", "c", "d", "e"}));
        QVERIFY(!page.showsLoadingRow());
        // The model never resets while paging; a reset would make an attached view rebuild itself
        // and lose its place.
        QCOMPARE(reset.count(), 0);
        r.drain();
        QCOMPARE(r.client.count(QStringLiteral("getPodcastEpisodesContinuation")), 3);
        QVERIFY(r.client.pending().isEmpty());
    }

    // A failure keeps the list and the token: the row's next start asks for
    // the same page; leaving the screen cancels the request.
    void failureAndCancelKeepTheToken()
    {
        Rig r;
        AllEpisodesController page(AllEpisodesDestination{testShow(), episodes({"a"}), QStringLiteral("t1")},
                                   r.services());
        test::LogCapture log;
        page.setLoadingRowShown(true);
        r.drain();
        // The first request fails while the row is still shown. The list, the token and the idle
        // state afterwards are what make another attempt possible.
        r.client.fail(0, QStringLiteral("Server trouble"));
        r.drain();
        // The failed request says so itself (the client's line); the page adds none.
        QVERIFY(log.matching(QString(), QtCriticalMsg).isEmpty());
        QCOMPARE(page.continuationToken(), std::optional(QStringLiteral("t1")));
        QCOMPARE(page.episodes().size(), 1);
        QVERIFY(!page.isLoadingMore());
        // Still shown with the same token: no new attempt.
        page.setLoadingRowShown(true);
        r.drain();
        QCOMPARE(r.client.count(QStringLiteral("getPodcastEpisodesContinuation")), 1);
        // The row has to go and come back to count as a new start; only then is t1 asked for
        // again, which brings the count to 2.
        page.setLoadingRowShown(false);
        page.setLoadingRowShown(true);
        r.drain();
        QCOMPARE(r.client.count(QStringLiteral("getPodcastEpisodesContinuation")), 2);
        QCOMPARE(r.client.held.last()->args, QStringList{"t1"});
        // Hiding the row during the second request cancels it. That is logged at debug level and
        // not as an error, and t1 stays for the next start.
        page.setLoadingRowShown(false);
        r.drain();
        QCOMPARE(log.matching(QStringLiteral("Episodes continuation load cancelled"), QtDebugMsg).size(), 1);
        QCOMPARE(page.continuationToken(), std::optional(QStringLiteral("t1")));
        QVERIFY(!page.isLoadingMore());
    }

    // Opened with no episodes but a token, the row shows and loads.
    void emptyStartWithATokenLoads()
    {
        Rig r;
        AllEpisodesController page(AllEpisodesDestination{testShow(), {}, QStringLiteral("t1")}, r.services());
        QVERIFY(page.showsLoadingRow());
        page.setLoadingRowShown(true);
        r.drain();
        r.answerPage({"a", "b"}, std::nullopt);
        QCOMPARE(idsOf(page.episodes()), (QStringList{"a", "b"}));
        page.playEpisode(1);
        QCOMPARE(r.played, QStringList{"a,b@1"});
        // Without a token, showing the row sends nothing. Both controllers share the client, so
        // the count of 1 is the request the first one made.
        AllEpisodesController noToken(AllEpisodesDestination{testShow(), episodes({"a"}), std::nullopt}, r.services());
        noToken.setLoadingRowShown(true);
        r.drain();
        QCOMPARE(r.client.count(QStringLiteral("getPodcastEpisodesContinuation")), 1);
    }

    // The queue songs name the show as an inline artist, trimmed in the id.
    void queueSongs_data()
    {
        // A QVariant column lets one row have no title at all: an invalid variant becomes nullopt
        // in the test, which differs from a blank title.
        QTest::addColumn<QVariant>("showTitle");
        QTest::addColumn<QString>("artistId");
        QTest::addColumn<QString>("artistName");
        QTest::newRow("plain") << QVariant(QStringLiteral("Talk")) << "inline:podcast-show:Talk" << "Talk";
        QTest::newRow("padded") << QVariant(QStringLiteral(" Talk \n")) << "inline:podcast-show:Talk" << " Talk \n";
        // A title that is only spaces trims to nothing, so the id falls back to "unknown", while
        // the name keeps the spaces as they came.
        QTest::newRow("blank") << QVariant(QStringLiteral("   ")) << "inline:podcast-show:unknown" << "   ";
        // With no title the song gets no artist; the empty id and name stand for an empty artist
        // list.
        QTest::newRow("none") << QVariant() << QString() << QString();
    }
    void queueSongs()
    {
        QFETCH(QVariant, showTitle);
        QFETCH(QString, artistId);
        QFETCH(QString, artistName);
        PodcastEpisode e = episode(QStringLiteral("v1"));
        e.showTitle = showTitle.isValid() ? std::optional(showTitle.toString()) : std::nullopt;
        const QList<Song> songs = PodcastEpisodeList::queueSongs({e});
        QCOMPARE(songs.size(), 1);
        QCOMPARE(songs[0].videoId, QStringLiteral("v1"));
        QCOMPARE(songs[0].duration, std::optional(600.0));
        QCOMPARE(songs[0].artists.isEmpty() ? QString() : songs[0].artists[0].id, artistId);
        QCOMPARE(songs[0].artists.isEmpty() ? QString() : songs[0].artists[0].name, artistName);
    }
};

// Runs the tests with a QCoreApplication, which is enough for signals, models and the event loop
// used by drain().
QTEST_GUILESS_MAIN(TestPodcastPages)
#include "tst_podcastpages.moc"
