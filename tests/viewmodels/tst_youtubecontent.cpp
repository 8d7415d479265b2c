// The video mode's root: the sign-in gate and the reactions that tie the
// navigation path to the playback service and the continue-watching rail.

#include "../services/videoplayer/VideoPlayerFakes.h"
#include "MainWindowServices.h"
#include "NavigationPath.h"
#include "models/video/YouTubeRoute.h"
#include "support/ScriptedVideoClient.h"
#include "video/YouTubeContentController.h"
#include "video/YouTubeHistoryViewModel.h"
#include "video/YouTubeHomeViewModel.h"
#include "video/YouTubeViewModelStore.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using Item = YouTubeNavigationItem;

// The data tables below use these types as columns, and a QTest column needs a metatype. The
// optional is a type of its own, separate from the item it holds, so it has its own declaration.
Q_DECLARE_METATYPE(tamro::AuthState)
Q_DECLARE_METATYPE(tamro::YouTubeNavigationItem)
Q_DECLARE_METATYPE(std::optional<tamro::YouTubeNavigationItem>)

namespace {

// A sign-in service whose answers are fixed except for the status and the guest flag, so that a
// gate result in these tests depends on those two values alone.
class GateAuth final : public AuthServicePort
{
public:
    // A test that does not call set() runs signed out, which is the state in which the personal
    // items ask for a sign-in.
    AuthStatus status{AuthState::loggedOut, {}};
    bool guest = false;

    AuthStatus state() const override { return status; }
    bool isGuestModeEnabled() const override { return guest; }
    bool isCookieRestoreUnavailable() const override { return false; }
    quint64 accountIdentityGeneration() const override { return 1; }
    bool needsReauth() const override { return false; }
    bool loginCleanupRequired() const override { return false; }
    // Both fields are written before changed() goes out, because a directly connected listener
    // reads state() and the guest flag during the emit. The signal is sent even when the values
    // are the same as before; gateFollowsTheSignIn() relies on that for its repeated sign-in.
    void set(AuthState kind, bool guestMode)
    {
        status = {kind, {}};
        guest = guestMode;
        emit changed();
    }
};

// Puts a controller on top of fake services and records what it asks for. The member order
// matters: the path takes the resolver, and the controller holds pointers to the members above it.
struct Rig
{
    Harness h;
    GateAuth auth;
    DestinationResolver resolver{DestinationResolver::Context{}};
    NavigationPath path{resolver};
    // The generations the rail was refreshed for.
    QList<int> refreshes;
    // Declared last, so it is destroyed first, while the auth, player and path it was given still
    // exist.
    std::unique_ptr<YouTubeContentController> content;

    // The two callbacks capture this and look at content when they are called, so they can be set
    // up before the controller exists. The services are moved into the controller, so they must be
    // complete by then.
    explicit Rig(std::optional<Item> selection = std::nullopt)
    {
        YouTubeContentController::Services services;
        services.auth = &auth;
        services.player = h.service.get();
        services.path = &path;
        // Keeps the generation and does no refresh, so that a test can check both how many
        // refreshes were asked for and which watch activity each one was for.
        services.refreshContinueWatching = [this](int generation) { refreshes << generation; };
        // As the window does: its selection is the controller's.
        services.select = [this](Item item) { content->setSelection(item); };
        content = std::make_unique<YouTubeContentController>(std::move(services));
        content->setSelection(selection);
        // The initial selection can itself ask for a refresh. Dropping it lets each test count
        // from an empty list.
        refreshes.clear();
    }
    void pushWatch(const QString &id) { path.push(YouTubeRoute::watch(video(id))); }
    // The video of the topmost page, or null when the path is empty. std::get throws if the last
    // value holds another kind of route, so call this when a YouTube page is on top.
    const YouTubeVideo *top() const
    {
        return path.values().isEmpty() ? nullptr : std::get<YouTubeRoute>(path.values().last()).video();
    }
};

} // namespace

// Each test builds its own rig or controller, so no selection, path or playback state passes from
// one to the next.
class TestYouTubeContent : public QObject
{
    Q_OBJECT

private slots:
    void gate_data()
    {
        QTest::addColumn<AuthState>("state");
        QTest::addColumn<bool>("guest");
        QTest::newRow("initializing") << AuthState::initializing << false;
        QTest::newRow("signed out") << AuthState::loggedOut << false;
        QTest::newRow("signing in") << AuthState::loggingIn << false;
        QTest::newRow("signed in") << AuthState::loggedIn << false;
        QTest::newRow("signed in as a guest") << AuthState::loggedIn << true;
        // The guest flag of a signed-out user changes nothing.
        QTest::newRow("signed out, guest flag") << AuthState::loggedOut << true;
    }
    // Checks each navigation item against each sign-in state. For the row "signed in as a guest",
    // hasAccount is true && !true, which is false, so History must ask for a sign-in while Home
    // stays open.
    void gate()
    {
        QFETCH(AuthState, state);
        QFETCH(bool, guest);
        Rig r;
        r.auth.set(state, guest);
        // A guest session reports loggedIn too, so the state alone does not tell whether there is
        // an account.
        const bool hasAccount = state == AuthState::loggedIn && !guest;
        // The items that need an account. The loop below also visits the items not listed here and
        // expects them to stay open in every row.
        const QList<Item> personal{Item::subscriptions, Item::likedVideos, Item::watchLater, Item::playlists,
                                   Item::history};
        for (Item item : allYouTubeNavigationItems())
            QCOMPARE(r.content->signInRequiredFor(item), personal.contains(item) && !hasAccount);
    }

    void gateFollowsTheSignIn()
    {
        // The rig starts signed out and History is a personal item, so the gate already holds
        // before the first check.
        Rig r(Item::history);
        QVERIFY(r.content->signInRequired());
        QCOMPARE(r.content->signInTitle(), QStringLiteral("Sign in to use History"));
        QVERIFY(r.content->signInMessage().startsWith(QStringLiteral("Tamro works without login")));
        // The placeholder is the stack's root while the gate holds.
        QCOMPARE(r.content->rootEntry()->kind(), int(PageKind::SignInRequired));
        // The spies are attached after the setup, so they count what the sign-in causes and not
        // the first selection.
        QSignalSpy gate(r.content.get(), &YouTubeContentController::gateChanged);
        QSignalSpy root(r.content.get(), &YouTubeContentController::rootEntryChanged);
        r.auth.set(AuthState::loggedIn, false);
        QCOMPARE(gate.count(), 1);
        QCOMPARE(root.count(), 1);
        QVERIFY(!r.content->signInRequired());
        QVERIFY(r.content->rootEntry()->kind() != int(PageKind::SignInRequired));
        // Another sign-in change that keeps the gate open leaves the root alone.
        r.auth.set(AuthState::loggedIn, false);
        QCOMPARE(root.count(), 1);
        // With nothing selected there is no item to gate, so the page shows its hint and not the
        // sign-in placeholder.
        r.content->setSelection(std::nullopt);
        QVERIFY(!r.content->signInRequired());
        QCOMPARE(r.content->placeholderText(), QStringLiteral("Select an item from the sidebar"));
    }

    void selectionEmptiesThePath_data()
    {
        QTest::addColumn<Item>("to");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("to Home") << Item::home << true;
        QTest::newRow("to History") << Item::history << false;
    }
    void selectionEmptiesThePath()
    {
        QFETCH(Item, to);
        QFETCH(bool, refreshes);
        // The starting item must differ from the target, or setSelection() would bring no change
        // to react to.
        Rig r(to == Item::home ? Item::history : Item::home);
        r.pushWatch(QStringLiteral("a"));
        r.refreshes.clear();
        // The playback is reported before the selection changes, so the refresh is compared with
        // the service's generation as it stands after that activity.
        r.h.playAndReport(QStringLiteral("x"));
        r.content->setSelection(to);
        QCOMPARE(r.path.depth(), 0);
        // The whole list is compared: a second refresh, or one for an older generation, fails as
        // well as a missing one.
        QCOMPARE(r.refreshes, refreshes ? QList<int>{r.h.service->watchActivityGeneration()} : QList<int>{});
        QCOMPARE(r.content->keepsBar(), false);
        r.content->setSelection(Item::shorts);
        QVERIFY(r.content->keepsBar());
    }

    void pathShortening_data()
    {
        QTest::addColumn<Item>("selection");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("Home, 1 to 0") << Item::home << 1 << 1;
        QTest::newRow("Home, 3 to 2") << Item::home << 3 << 0;
        QTest::newRow("Explore, 1 to 0") << Item::explore << 1 << 0;
    }
    // Pushes `from` pages and pops one. From 1 the path becomes empty, which at Home asks for one
    // refresh. From 3 it still has two pages, so the root is not showing and nothing is asked. The
    // list is not cleared after the pushes, so these must not refresh either.
    void pathShortening()
    {
        QFETCH(Item, selection);
        QFETCH(int, from);
        QFETCH(int, refreshes);
        Rig r(selection);
        for (int i = 0; i < from; ++i)
            r.pushWatch(QStringLiteral("v%1").arg(i));
        r.path.pop();
        QCOMPARE(r.refreshes.size(), refreshes);
    }

    void appearAndConclusionRefreshAtTheHomeRoot_data()
    {
        QTest::addColumn<std::optional<Item>>("selection");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("Home root") << std::optional(Item::home) << false << true;
        QTest::newRow("Home with a page pushed") << std::optional(Item::home) << true << false;
        QTest::newRow("Explore") << std::optional(Item::explore) << false << false;
        QTest::newRow("no selection") << std::optional<Item>() << false << false;
    }
    // Two different events, the page appearing and a watch ending, follow the same rule: the rail
    // is refreshed when Home is selected and no page covers it.
    void appearAndConclusionRefreshAtTheHomeRoot()
    {
        QFETCH(std::optional<Item>, selection);
        QFETCH(bool, pushed);
        QFETCH(bool, refreshes);
        Rig r(selection);
        if (pushed)
            r.pushWatch(QStringLiteral("a"));
        r.refreshes.clear();
        r.content->appeared();
        QCOMPARE(r.refreshes.size(), refreshes ? 1 : 0);
        // A watch concluding: the stop of a video that made progress.
        r.h.playAndReport(QStringLiteral("a"));
        // Playing can leave entries of its own here; from this point the list holds what the stop
        // causes.
        r.refreshes.clear();
        r.h.service->stop();
        // Runs the event loop before the comparison, so that a refresh delivered through a posted
        // event is counted too.
        QCoreApplication::processEvents();
        QCOMPARE(r.refreshes, refreshes ? QList<int>{r.h.service->watchActivityGeneration()} : QList<int>{});
    }

    void popIn_data()
    {
        QTest::addColumn<QString>("inlineId");
        QTest::addColumn<bool>("docks");
        QTest::addColumn<std::optional<Item>>("selection");
        QTest::newRow("its page is inline: docks") << "a" << true << std::optional<Item>(Item::home);
        QTest::newRow("another page: pushes") << "b" << false << std::optional<Item>(Item::home);
        QTest::newRow("no inline page: pushes") << "" << false << std::optional<Item>(Item::explore);
        // A video link leaves nothing selected: Home is picked, then the page pushed onto it.
        QTest::newRow("nothing selected: Home, then pushes") << "" << false << std::optional<Item>();
    }
    // The popped-out video is "a". If the inline page shows "a" as well, the surface docks there
    // and the path stays at depth 0. With "b" or no inline page, a watch page for "a" is pushed,
    // giving depth 1, and the surface is still floating at that point.
    void popIn()
    {
        QFETCH(QString, inlineId);
        QFETCH(bool, docks);
        QFETCH(std::optional<Item>, selection);
        Rig r(selection);
        r.h.playAndReport(QStringLiteral("a"));
        r.h.service->popOutToWindow();
        // An empty id means that the service is left without an inline page; it is not passed on
        // as an id.
        if (!inlineId.isEmpty())
            r.h.service->setActiveInlineVideoId(inlineId);
        r.h.service->requestPopIn();
        // The request must be taken back in both outcomes, docked or pushed, so that it does not
        // stay pending after it was handled.
        QVERIFY(!r.h.service->popInRequest());
        QCOMPARE(r.h.service->surfaceLocation(),
                 docks ? YouTubePlayerService::SurfaceLocation::inline_ : YouTubePlayerService::SurfaceLocation::floating);
        QCOMPARE(r.path.depth(), docks ? 0 : 1);
        if (!docks)
            QCOMPARE(*r.top(), *r.h.service->currentVideo());
        // A selection that was set must survive the pop-in. An empty one must have become Home,
        // which reaches the controller through the rig's select callback.
        QCOMPARE(r.content->selection(), selection ? selection : std::optional<Item>(Item::home));
    }

    // A skip adds a page and does not replace the current one: after "a" and a skip to "b" the
    // depth is 2, with "b" on top. The controller clears the request once it has pushed the page.
    void skipPushesOnTop()
    {
        Rig r(Item::home);
        r.pushWatch(QStringLiteral("a"));
        r.h.service->setSkipNavigationRequest(video(QStringLiteral("b")));
        QVERIFY(!r.h.service->skipNavigationRequest());
        QCOMPARE(r.path.depth(), 2);
        QCOMPARE(r.top()->videoId, QStringLiteral("b"));
        // Clearing again does nothing.
        r.h.service->setSkipNavigationRequest(std::nullopt);
        QCOMPARE(r.path.depth(), 2);
    }

    // Each item's root page is the store's model for it, under its page
    // kind; a reset of the store's models gives the root page the new one.
    void rootPageIsTheStoresModel()
    {
        ScriptedVideoClient client;
        YouTubeViewModelStore store(&client, nullptr);
        GateAuth auth;
        YouTubeContentController::Services services;
        services.auth = &auth;
        // The controller works on the store's own path here, not on a separate one as in the rig.
        services.path = &store.navigationPath();
        services.store = &store;
        YouTubeContentController content(std::move(services));
        // Without a selection there is no entry at all, which differs from the entry of kind None
        // at the end of this test.
        QVERIFY(!content.rootEntry());
        // Signing in comes first, since History would otherwise give the sign-in page and not the
        // store's model.
        auth.set(AuthState::loggedIn, false);
        content.setSelection(Item::history);
        QCOMPARE(content.rootEntry()->kind(), int(PageKind::VideoHistory));
        QCOMPARE(content.rootEntry()->viewModel(), store.history());
        content.setSelection(Item::home);
        QCOMPARE(content.rootEntry()->kind(), int(PageKind::VideoHome));
        QSignalSpy rebuilt(&content, &YouTubeContentController::rootEntryChanged);
        // This pointer is kept for its address; the reset replaces the model, so it must not be
        // dereferenced afterwards.
        QObject *old = store.home();
        store.resetForAccountChange();
        QCOMPARE(rebuilt.count(), 1);
        QVERIFY(content.rootEntry()->viewModel() != old);
        QCOMPARE(content.rootEntry()->viewModel(), store.home());
        // Items whose page the store does not hold draw nothing yet.
        content.setSelection(Item::watchLater);
        QCOMPARE(content.rootEntry()->kind(), int(PageKind::None));
        // Carries out the pending deletions now, while the client, which is a local of this test,
        // still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The app's client goes right after its store, but the store's models
    // only at the next deferred delete, or later while a running load holds
    // one: none keeps the client, so nothing that starts in between uses
    // the freed one.
    void modelsOfAStoreThatWentKeepNoClient()
    {
        // Client and store are held by pointers so that the test can destroy them one at a time in
        // the order it needs.
        auto client = std::make_unique<ScriptedVideoClient>();
        auto store = std::make_unique<YouTubeViewModelStore>(client.get(), nullptr);
        // A QPointer becomes null when its object is destroyed, which lets the test tell a model
        // that lives on from one that is gone.
        QPointer<YouTubeHomeViewModel> home = store->home();
        QPointer<YouTubeHistoryViewModel> history = store->history();
        // Home has a load running when the store goes, while History is idle, so the two cases
        // from the comment above are both present.
        home->load();
        store.reset();
        QVERIFY(home);
        QVERIFY(history);
        QVERIFY(!home->client());
        QVERIFY(!history->client());
        // From here on, anything in the models that still used the client would touch freed
        // memory. The event loop then runs whatever is left of Home's load.
        client.reset();
        QCoreApplication::processEvents();
        // processEvents() called outside a running event loop does not carry out deferred deletes,
        // so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Nothing holds the idle History model, so it must be gone now. Home is not checked,
        // because its load may still hold it.
        QVERIFY(!history);
    }
};

// The tests need an event loop but no windows, so a QCoreApplication is enough. The class with
// Q_OBJECT is defined in this source file, so its moc output is included after it.
QTEST_GUILESS_MAIN(TestYouTubeContent)
#include "tst_youtubecontent.moc"
