// The video store: its models and path across identity changes and guest
// refreshes, the main window's account change reaching it, and the video
// sidebar's rows and picks.

#include "../MainWindowFakes.h"
#include "MainWindowController.h"
#include "VideoFeedRig.h"
#include "NavigationPath.h"
#include "video/YouTubeExploreViewModel.h"
#include "video/YouTubeHistoryViewModel.h"
#include "video/YouTubeHomeViewModel.h"
#include "video/YouTubePlaylistsViewModel.h"
#include "video/YouTubeSearchViewModel.h"
#include "video/YouTubeShortsViewModel.h"
#include "video/YouTubeSidebarModel.h"
#include "video/YouTubeStorePageHooks.h"
#include "video/YouTubeSubscriptionsViewModel.h"
#include "video/YouTubeViewModelStore.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;
using State = LoadingState::Case;
using Item = YouTubeNavigationItem;

namespace youtubestore_test {

// The search and playlists models as the store sees them: objects it makes
// and stops through its hooks, which log into the client's cancellations.
YouTubeViewModelStore::PageHooks hooksLoggingTo(QStringList &log)
{
    // Both stop hooks capture the log by reference, so the list must outlive any store built with
    // these hooks. The search and playlists objects are bare QObjects: a test using them must not
    // cast them to the real view models.
    YouTubeViewModelStore::PageHooks hooks;
    hooks.makeSearch = [](YouTubeClientProtocol *, NavigationPath *) { return std::make_shared<QObject>(); };
    // One call logs two entries, so a recorded order shows the whole search stop as a pair between
    // its neighbours.
    hooks.resetSearch = [&log](QObject *) { log << QStringLiteral("search.invalidate") << QStringLiteral("search.reset"); };
    hooks.makePlaylists = [](YouTubeClientProtocol *, NavigationPath *) { return std::make_shared<QObject>(); };
    hooks.cancelPlaylistsLoad = [&log](QObject *) { log << QStringLiteral("playlists.cancel"); };
    return hooks;
}

// A store wired to a scripted client and a hand-driven clock. The store is declared last because
// it is handed raw pointers to the other two: members go in reverse order, so it is destroyed
// first.
struct Rig
{
    ScriptedVideoClient client;
    ManualClock clock;
    std::unique_ptr<YouTubeViewModelStore> store;

    Rig()
    {
        // The hooks write into the client's own cancellation list. Stopped requests and hook calls
        // thus land in one sequence, which the reset test compares entry by entry.
        auto hooks = hooksLoggingTo(client.cancellations);
        hooks.clock = &clock;
        store = std::make_unique<YouTubeViewModelStore>(&client, nullptr, std::move(hooks));
    }
    ~Rig()
    {
        // Teardown order matters: stop home and end the client's open calls, let the woken tasks
        // finish while the store still exists, and only then drop the store. The last settle()
        // gives deferred deletes their turn before the client and clock go.
        store->home()->cancelLoad();
        client.cancelAll();
        settle();
        store.reset();
        settle();
    }
    QList<QObject *> models() const
    {
        // The order here is a contract: the reset test pairs these entries by index with its list
        // of change signals.
        return {store->home(),  store->search(),  store->explore(),  store->shorts(),
                store->subscriptions(), store->history(), store->playlists()};
    }
    // Every page model asks for its first page.
    void loadAll()
    {
        // Search and playlists are missing because the rig's hooks make them plain objects with
        // nothing to load. The requests stay unanswered, so a caller finds them in flight
        // afterwards.
        store->home()->load();
        store->explore()->load();
        store->shorts()->load();
        store->subscriptions()->load();
        store->history()->load();
        settle();
    }
};

// Sign-in state for the sidebar tests. Only the status and the guest flag vary; the other answers
// are fixed. The defaults describe a signed-out user outside guest mode.
class GateAuth final : public AuthServicePort
{
public:
    AuthStatus status{AuthState::loggedOut, {}};
    bool guest = false;

    AuthStatus state() const override { return status; }
    bool isGuestModeEnabled() const override { return guest; }
    bool isCookieRestoreUnavailable() const override { return false; }
    quint64 accountIdentityGeneration() const override { return 1; }
    bool needsReauth() const override { return false; }
    bool loginCleanupRequired() const override { return false; }
};

// What a page asks of its model when it is shown or retried.
using PageAction = std::function<void(YouTubeViewModelStore &)>;
// Which of the store's models a row is about.
using ModelOf = std::function<QObject *(YouTubeViewModelStore &)>;

} // namespace youtubestore_test
// Test data columns are stored by meta type, so both function types must be declared before
// addColumn and QFETCH can use them. The macro specialises a Qt template and must stand outside
// the test's namespace, which is why that namespace closes above and opens again below.
Q_DECLARE_METATYPE(youtubestore_test::PageAction)
Q_DECLARE_METATYPE(youtubestore_test::ModelOf)

namespace youtubestore_test {

// QtTest runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. The tests share no members: each builds its own store or sidebar, so they
// don't depend on their order.
class YouTubeStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void creationSendsNothing()
    {
        Rig rig;
        // A request started from a queued task would not show up yet. Settling first makes the
        // empty call list below mean that nothing was scheduled either.
        settle();
        QVERIFY(rig.client.calls.isEmpty());
        for (QObject *model : rig.models())
            QVERIFY(model);
        QCOMPARE(rig.store->home()->loadingState().kind(), State::idle);
        QCOMPARE(rig.store->explore()->selectedDestination(), YouTubeDestination(YouTubeDestination::gaming));
        QVERIFY(rig.store->navigationPath().isEmpty());
    }

    // A reset pops every page, stops the models in order and replaces all
    // seven, each property notifying once.
    void resetStopsInOrderAndReplacesEveryModel()
    {
        Rig rig;
        // The loads are left open on purpose: a request has to be in flight for its cancellation
        // to appear in the log.
        rig.loadAll();
        rig.store->navigationPath().push(YouTubeRoute::channel(QStringLiteral("c1")));
        rig.store->navigationPath().push(YouTubeRoute::playlist(QStringLiteral("p1")));
        const QList<QObject *> before = rig.models();
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        // Same order as models(), so spies.at(i) watches the property that holds after.at(i). The
        // spies sit behind unique_ptr because a QSignalSpy can't be copied into a vector.
        for (auto signal : {&YouTubeViewModelStore::homeChanged, &YouTubeViewModelStore::searchChanged,
                            &YouTubeViewModelStore::exploreChanged, &YouTubeViewModelStore::shortsChanged,
                            &YouTubeViewModelStore::subscriptionsChanged, &YouTubeViewModelStore::historyChanged,
                            &YouTubeViewModelStore::playlistsChanged})
            spies.push_back(std::make_unique<QSignalSpy>(rig.store.get(), signal));
        // Drops anything logged before this point, so the comparison sees the reset's own
        // cancellations alone.
        rig.client.cancellations.clear();
        rig.store->resetForAccountChange();
        QVERIFY(rig.store->navigationPath().isEmpty());
        // Seven models give nine entries: search logs two through its hook, and subscriptions has
        // two requests open, its feed and its channels. The list is read without a settle() after
        // the reset, so the stops must happen inside the call itself.
        QCOMPARE(rig.client.cancellations,
                 (QStringList{"getHomeBundle", "search.invalidate", "search.reset", "getDestinationFeed", "getShorts",
                              "getSubscriptionsFeed", "getSubscribedChannels", "getHistory", "playlists.cancel"}));
        const QList<QObject *> after = rig.models();
        for (qsizetype i = 0; i < after.size(); ++i) {
            QVERIFY(after.at(i) != before.at(i));
            QCOMPARE(spies.at(size_t(i))->count(), 1);
        }
        // The replacement starts fresh: it neither takes over the old model's loading state nor
        // begins a load by itself.
        QCOMPARE(rig.store->shorts()->loadingState().kind(), State::idle);
    }

    void aModelLetGoBeforeItsTaskStartsSendsNothing_data()
    {
        QTest::addColumn<PageAction>("action");
        QTest::addColumn<ModelOf>("model");
        // The values must be streamed in the order the columns were added, action before model,
        // although the helper takes them the other way round so that a row reads as name, model,
        // action.
        const auto row = [](const char *name, ModelOf model, PageAction action) { QTest::newRow(name) << action << model; };
        const auto home = [](YouTubeViewModelStore &s) -> QObject * { return s.home(); };
        const auto search = [](YouTubeViewModelStore &s) { return s.search(); };
        const auto explore = [](YouTubeViewModelStore &s) -> QObject * { return s.explore(); };
        const auto shorts = [](YouTubeViewModelStore &s) -> QObject * { return s.shorts(); };
        const auto subscriptions = [](YouTubeViewModelStore &s) -> QObject * { return s.subscriptions(); };
        const auto history = [](YouTubeViewModelStore &s) -> QObject * { return s.history(); };
        const auto playlists = [](YouTubeViewModelStore &s) { return s.playlists(); };
        row("home", home, [](YouTubeViewModelStore &s) { s.home()->load(false); });
        row("home refresh", home, [](YouTubeViewModelStore &s) { s.home()->refresh(); });
        row("search", search, [](YouTubeViewModelStore &s) {
            // The cast relies on the test using youtubeStorePageHooks() rather than the logging
            // hooks, whose search object is a plain QObject. The query is set first so that
            // submit() has something to search for.
            auto *model = static_cast<YouTubeSearchViewModel *>(s.search());
            model->setQuery(QStringLiteral("cats"));
            model->submit();
        });
        row("explore", explore, [](YouTubeViewModelStore &s) { s.explore()->load(); });
        row("explore refresh", explore, [](YouTubeViewModelStore &s) { s.explore()->refresh(); });
        row("shorts", shorts, [](YouTubeViewModelStore &s) { s.shorts()->load(); });
        row("shorts retry", shorts, [](YouTubeViewModelStore &s) { s.shorts()->retry(); });
        row("subscriptions", subscriptions, [](YouTubeViewModelStore &s) { s.subscriptions()->load(); });
        row("history", history, [](YouTubeViewModelStore &s) { s.history()->load(); });
        row("history refresh", history, [](YouTubeViewModelStore &s) { s.history()->refresh(); });
        row("playlists", playlists, [](YouTubeViewModelStore &s) {
            static_cast<YouTubePlaylistsViewModel *>(s.playlists())->appeared();
        });
        row("playlists retry", playlists, [](YouTubeViewModelStore &s) {
            static_cast<YouTubePlaylistsViewModel *>(s.playlists())->retry();
        });
    }

    // The account changes right after a page asked its model for content,
    // before the loop turns: the store lets go of the model, whose deferred
    // delete comes with the task's first turn. The task starts nothing (no
    // request, no read of the freed model) and the model goes.
    void aModelLetGoBeforeItsTaskStartsSendsNothing()
    {
        QFETCH(PageAction, action);
        QFETCH(ModelOf, model);
        ScriptedVideoClient client;
        ManualClock clock;
        // The real page hooks are used here because the search and playlists rows call methods of
        // the real models.
        auto hooks = youtubeStorePageHooks();
        hooks.clock = &clock;
        YouTubeViewModelStore store(&client, nullptr, std::move(hooks));
        // A QPointer clears itself when its object is destroyed, so the test can check that the
        // old model went without touching freed memory.
        const QPointer<QObject> old = model(store);
        action(store);
        // There must be no settle() between the action and the reset. One would let the task take
        // its first turn and send its request, and the case under test would be gone.
        store.resetForAccountChange();
        settle();
        QVERIFY(!old);
        QVERIFY(model(store));
        // The count covers the replacement too: the new model must not repeat the load that the
        // old one was asked for.
        QCOMPARE(client.calls.size(), 0);
    }

    // A Shorts answer in flight across a reset reaches neither model; the
    // request held the old model until it ended.
    void inFlightShortsAnswerChangesNeitherModel()
    {
        Rig rig;
        // A cancelled request now stays open until it is answered, which lets an answer arrive
        // after the reset. It is also what keeps the old model alive for the checks below.
        rig.client.endOnCancel = false;
        rig.store->shorts()->load();
        settle();
        QPointer<YouTubeShortsViewModel> old = rig.store->shorts();
        rig.store->resetForAccountChange();
        settle();
        QVERIFY(old);
        // The spies are attached after the reset, so they count only what the late answer causes.
        // The old model is still loading here and would have to signal if it took the answer in.
        QSignalSpy oldState(old.data(), &YouTubeFeedModel::loadingStateChanged);
        QSignalSpy oldList(old->shortsModel(), &YouTubeVideoListModel::countChanged);
        QCOMPARE(old->loadingState().kind(), State::loading);
        // Call 0 is the Shorts request, the only load this test starts.
        rig.client.answer(0, QList<YouTubeVideo>{vid("s1")});
        settle();
        QCOMPARE(oldState.count(), 0);
        QCOMPARE(oldList.count(), 0);
        QVERIFY(!old);
        QVERIFY(rig.store->shorts()->shorts().isEmpty());
        QCOMPARE(rig.store->shorts()->loadingState().kind(), State::idle);
    }

    // The guest refresh loads home, then explore and Shorts, joining the
    // load the shown home began (one request); a reset while it waits for
    // the home step makes the later steps act on the new models. History
    // is left alone.
    void guestRefreshAfterAResetReloadsTheNewModels()
    {
        Rig rig;
        // History is loaded and answered up front. Its request count of one at the end then shows
        // that neither the reset nor the refresh loaded it again.
        rig.store->history()->load();
        settle();
        answerNext(rig.client, QStringLiteral("getHistory"), feedOf({vid("h")}));
        rig.store->home()->load(false);
        settle();
        bool done = false;
        // The task holds done and rig by reference, so it has to end within this test. The answers
        // below bring it there: done turns true once the Shorts step has finished.
        spawn([&]() -> Task<void> {
            co_await rig.store->refreshGuestContent();
            done = true;
        });
        settle();
        // Still one home request, and its argument is the false passed to load() above: the
        // refresh waits on that load instead of sending its own.
        QCOMPARE(rig.client.count("getHomeBundle"), 1);
        QCOMPARE(rig.client.calls.last()->args, QStringList{"false"});
        rig.store->resetForAccountChange();
        settle();
        // The reset ended the wait for home, and the refresh moved on to explore. The model that
        // is loading is read from the store again, so it is the replacement and not the one that
        // existed when the refresh began.
        QCOMPARE(rig.client.count("getDestinationFeed"), 1);
        QCOMPARE(rig.store->explore()->loadingState().kind(), State::loading);
        answerNext(rig.client, QStringLiteral("getDestinationFeed"), feedOf({vid("e")}));
        QCOMPARE(idsOf(rig.store->explore()->videos()), QStringList{"e"});
        // Shorts starts only after explore has its answer, so the steps run one after another and
        // the answers must be given in this order.
        QCOMPARE(rig.store->shorts()->loadingState().kind(), State::loading);
        answerNext(rig.client, QStringLiteral("getShorts"), QList<YouTubeVideo>{vid("s")});
        QVERIFY(done);
        QCOMPARE(idsOf(rig.store->shorts()->shorts()), QStringList{"s"});
        QCOMPARE(rig.client.count("getHistory"), 1);
    }

    void equalPathNotifiesNobody()
    {
        Rig rig;
        const QList<NavigationDestination> path{YouTubeRoute::channel(QStringLiteral("c1"))};
        QSignalSpy changed(&rig.store->navigationPath(), &NavigationPath::changed);
        // Four calls, two notices: setting c1 notifies, setting c1 again doesn't, the first clear
        // notifies, and clearing the empty path doesn't.
        rig.store->setNavigationPath(path);
        QCOMPARE(changed.count(), 1);
        rig.store->setNavigationPath(path);
        rig.store->clearNavigationPath();
        rig.store->clearNavigationPath();
        QCOMPARE(changed.count(), 2);
    }

    // A card pushes its video's watch route onto the store's path.
    void cardsPushWatchRoutes()
    {
        Rig rig;
        rig.store->history()->load();
        settle();
        answerNext(rig.client, QStringLiteral("getHistory"), feedOf({vid("a"), vid("b")}));
        // Rows count from zero, so 1 opens b. Row 7 lies beyond the two videos and must leave the
        // path as it is, which is why a single route is expected.
        rig.store->history()->openVideo(1);
        rig.store->history()->openVideo(7);
        QCOMPARE(rig.store->navigationPath().values(),
                 QList<NavigationDestination>{YouTubeRoute::watch(vid("b"))});
    }

    // Through the real main window: an account change resets the store
    // and the client's session, once each.
    void accountChangeThroughTheMainWindow()
    {
        Rig rig;
        // Declared before the settings so that the folder outlives the file inside it. The ini
        // file also keeps the test away from the user's own settings.
        QTemporaryDir dir;
        QSettings defaults(dir.filePath(QStringLiteral("d.ini")), QSettings::IniFormat);
        ManualClock windowClock;
        fakes::World world;
        MainWindowController::Services services = world.services();
        // The fake services get the real store and a callback into the scripted client, both
        // belonging to rig. The window must therefore go before rig does.
        services.videoStore = rig.store.get();
        services.resetVideoClientSession = [&rig] { rig.client.resetSessionStateForAccountSwitch(); };
        MainWindowController::Options options{&windowClock, &defaults, WhatsNew::Version::parse("1.4.0"), false};
        auto window = std::make_unique<MainWindowController>(std::move(services), options);
        window->windowAppeared();
        // The window runs on its own manual clock, so work due at once still waits for
        // advance(0ms); settle() then lets the tasks it started run. The same pair follows each
        // change below.
        windowClock.advance(0ms);
        settle();
        QSignalSpy replaced(rig.store.get(), &YouTubeViewModelStore::pagesReplaced);
        // Start-up may already have reset the session, so the later check counts from here.
        const int resetsBefore = rig.client.sessionResets;
        // Logging in without a new identity generation or account is no account change, so the
        // pages must stay.
        world.auth.setState(AuthState::loggingIn);
        windowClock.advance(0ms);
        settle();
        QCOMPARE(replaced.count(), 0);
        // The generation and the account are changed before the new state is announced, so that
        // code reacting to loggedIn already finds the new identity.
        world.auth.generation++;
        world.accounts.setAccount(QStringLiteral("acc1"));
        world.auth.setState(AuthState::loggedIn);
        windowClock.advance(0ms);
        settle();
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(rig.client.sessionResets - resetsBefore, 1);
        // Opens the world's gate, so that work held there can run on before the window is
        // destroyed.
        world.log.held.clear();
        emit world.log.gate.released();
        windowClock.advance(0ms);
        settle();
        window.reset();
        settle();
    }

    // Under the sanitizers: every model has requests open (first pages, a
    // page of history, a continue-watching refresh); the store resets and
    // goes, dropping every model; then every request completes.
    void resetAndDropWithEverythingOpen()
    {
        auto client = std::make_unique<ScriptedVideoClient>();
        ManualClock clock;
        // With cancelled requests left open, the answers can come after both the reset and the
        // store's destruction. The client is declared before the store because it has to outlive
        // it.
        client->endOnCancel = false;
        client->moreHomeFeed = true;
        auto hooks = hooksLoggingTo(client->cancellations);
        hooks.clock = &clock;
        auto store = std::make_unique<YouTubeViewModelStore>(client.get(), nullptr, std::move(hooks));
        store->history()->load();
        store->home()->load();
        settle();
        // The continuation "more" gives history a further page, so that loadMore() below has
        // something to request.
        answerNext(*client, QStringLiteral("getHistory"), feedOf({vid("h1")}, QStringLiteral("more")));
        answerNext(*client, QStringLiteral("getHomeBundle"), YouTubeHomeBundle{feedOf({vid("g")}), {}, {}});
        // The history page has its first answer already, so this second getHistory comes from the
        // home load. Answering it leaves home ready for loadMore() and the refresh.
        answerNext(*client, QStringLiteral("getHistory"), YouTubeFeed());
        store->home()->loadMore();
        store->home()->refreshContinueWatching(1);
        store->history()->loadMore();
        store->explore()->load();
        store->shorts()->load();
        store->subscriptions()->load();
        settle();
        // Brings waits of up to three seconds to their end, so that delayed requests are open too
        // before the reset.
        clock.advance(3s);
        settle();
        QPointer<YouTubeHomeViewModel> home = store->home();
        store->resetForAccountChange();
        store.reset();
        settle();
        // Guards the test against passing emptily: without open requests the loop below would
        // answer nothing.
        QVERIFY(!client->pending().isEmpty());
        // Each answer goes to a request whose model the store no longer holds.
        for (qsizetype i = 0; i < client->calls.size(); ++i) {
            // The size is read again on each turn, so calls added along the way are covered. An
            // answer's type must match what the request waits for: Shorts takes a video list,
            // channels a channel list, the home continuation an optional feed, and the rest a
            // plain feed. The home bundle was answered above and is skipped as done.
            const auto &call = client->calls.at(i);
            if (call->done)
                continue;
            if (call->name == QLatin1String("getShorts"))
                client->answer(i, QList<YouTubeVideo>{vid("s")});
            else if (call->name == QLatin1String("getSubscribedChannels"))
                client->answer(i, QList<YouTubeChannel>{});
            else if (call->name == QLatin1String("getHomeFeedContinuation"))
                client->answer(i, std::optional<YouTubeFeed>(feedOf({vid("n")})));
            else
                client->answer(i, feedOf({vid("x")}));
        }
        settle();
        // Gives delayed follow-up work its chance to run. The checks then show that no new request
        // was left open and that home was freed once its last request ended.
        clock.advance(10s);
        settle();
        QVERIFY(client->pending().isEmpty());
        QVERIFY(!home);
    }

    // The sidebar: rows per sign-in state in order, with their identifiers.
    void sidebarRowsPerAuthState_data()
    {
        // The state travels as an int, which needs no meta type of its own, and is turned back
        // into an AuthState when the row is read.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<QStringList>("items");
        const QStringList signedOut{"Search", "Home", "Explore", "Shorts"};
        QTest::newRow("signed out") << int(AuthState::loggedOut) << false << signedOut;
        QTest::newRow("initializing") << int(AuthState::initializing) << false << signedOut;
        QTest::newRow("logging in") << int(AuthState::loggingIn) << false << signedOut;
        // Guest mode outranks the login: the state says loggedIn, yet the rows are those of a
        // signed-out user.
        QTest::newRow("guest") << int(AuthState::loggedIn) << true << signedOut;
        QTest::newRow("signed in") << int(AuthState::loggedIn) << false
                                   << QStringList{"Search",      "Home",        "Subscriptions", "Explore", "Shorts",
                                                  "Liked Videos", "Watch Later", "Playlists",     "History"};
    }
    void sidebarRowsPerAuthState()
    {
        QFETCH(int, state);
        QFETCH(bool, guest);
        QFETCH(QStringList, items);
        // Declared before the sidebar, which is given a raw pointer to it.
        GateAuth auth;
        auth.status = {AuthState(state), {}};
        auth.guest = guest;
        YouTubeSidebarModel::Services services;
        services.auth = &auth;
        YouTubeSidebarModel sidebar(std::move(services));
        QStringList shown;
        QStringList groups;
        for (const QVariant &row : sidebar.rows()) {
            const QVariantMap map = row.toMap();
            shown.append(map.value("item").toString());
            // The identifier is the item's name behind a fixed prefix, spaces kept, as in
            // "youtubeSidebar.Liked Videos".
            QCOMPARE(map.value("identifier").toString(), "youtubeSidebar." + map.value("item").toString());
            // Collects group names in order of first appearance, so the comparison checks the
            // order of the groups but not which row belongs to which. The rows at the top have an
            // empty group name.
            if (!groups.contains(map.value("group").toString()))
                groups.append(map.value("group").toString());
        }
        QCOMPARE(shown, items);
        // Nine rows means signed in, the only case with a Collection group.
        QCOMPARE(groups, items.size() == 9 ? (QStringList{"", "Discover", "Collection"}) : (QStringList{"", "Discover"}));
    }

    // Picking another item selects it; picking the selected one again keeps
    // the selection and calls the reselect hook; the haptic plays each time.
    void sidebarPicks()
    {
        std::optional<Item> selection;
        QList<Item> reselected;
        int haptics = 0;
        YouTubeSidebarModel::Services services;
        // The selection lives in the test, and the sidebar reads and writes it through these two
        // hooks. What select() does therefore depends on the value the getter returns at that
        // moment.
        services.selection = [&] { return selection; };
        services.setSelection = [&](std::optional<Item> item) { selection = item; };
        services.onReselect = [&](Item item) { reselected << item; };
        services.haptic = [&] { ++haptics; };
        YouTubeSidebarModel sidebar(std::move(services));
        QCOMPARE(sidebar.selectionRawValue(), QString());
        sidebar.select(QStringLiteral("Liked Videos"));
        QCOMPARE(selection, Item::likedVideos);
        sidebar.select(QStringLiteral("Liked Videos"));
        QCOMPARE(selection, Item::likedVideos);
        // Of the two equal picks only the second is a reselect: the first found nothing selected.
        QCOMPARE(reselected, QList<Item>{Item::likedVideos});
        sidebar.select(QStringLiteral("Home"));
        QCOMPARE(sidebar.selectionRawValue(), QStringLiteral("Home"));
        QCOMPARE(haptics, 3);
    }
};

} // namespace youtubestore_test

// Supplies main() for the test class. The generated moc file is included after it because a class
// with Q_OBJECT defined in a .cpp file needs its meta-object code compiled where the full
// definition is visible.
QTEST_MAIN(youtubestore_test::YouTubeStoreTest)
#include "tst_youtubestore.moc"
// The fake's meta-object code here, where its inline bodies are compiled anyway.
#include "../moc_MainWindowFakes.cpp"
