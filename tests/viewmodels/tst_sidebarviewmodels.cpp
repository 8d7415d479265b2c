// The sidebar's view models: rows and highlight on the main window's fakes,
// the profile row on the real account service, the source switch on the
// real settings store, and the sign-in placeholder.

#include "MainWindowFakes.h"
#include "../services/accounts/AccountFakes.h"

#include "async/ManualClock.h"
#include "services/settings/SettingsManager.h"
#include "services/sidebar/SidebarPinnedItemsManager.h"
#include "sidebar/SidebarProfileModel.h"
#include "sidebar/SidebarViewModel.h"
#include "sidebar/SignInRequiredModel.h"
#include "sidebar/SourceToggleModel.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;
using Availability = PodcastsAvailabilityPort::Availability;
using Face = SidebarProfileModel::Face;

namespace {

// Steps the clock by zero on both sides of one pass over the Qt events, so work that those events
// queue gets a turn too. The clock's time stays where it is.
void drain(ManualClock &clock)
{
    clock.advance(0ms);
    QCoreApplication::processEvents();
    clock.advance(0ms);
}

// Builds a pin with just an id and a title, so "PL1" becomes "Title PL1". Two calls with the same
// id give equal values, which the tests rely on when they compare a fresh pin with the selected
// one.
SidebarPinnedItem playlistPin(const QString &id)
{
    Playlist playlist;
    playlist.id = id;
    playlist.title = QStringLiteral("Title ") + id;
    return SidebarPinnedItem{playlist};
}

// The sidebar over the window's fakes and a memory-only pin list.
struct SidebarRig
{
    // The declaration order matters: defaults takes its path from dir, and the constructor hands
    // out the addresses of clock, defaults and the world's services. Members are destroyed in
    // reverse, so these outlive the three objects below.
    QTemporaryDir dir;
    QSettings defaults{dir.filePath(QStringLiteral("d.ini")), QSettings::IniFormat};
    ManualClock clock;
    fakes::World world;
    std::unique_ptr<MainWindowController> window;
    std::unique_ptr<SidebarPinnedItemsManager> pins;
    std::unique_ptr<SidebarViewModel> sidebar;
    int haptics = 0;
    // The sidebar asks for this through a callback that returns the current value at each call, so
    // a test can change the account session under a running creation by raising the generation.
    MusicAccountMutationOwner owner{QStringLiteral("acct"), 1};
    // The prompt's last call, held until the test answers it.
    std::function<bool()> willCreate;
    std::function<void(SidebarViewModel::CreationResult)> completion;
    int prompts = 0;
    QStringList alerts;

    // With withCreation false the creation callbacks stay empty, and canCreatePlaylist() then
    // reports false.
    explicit SidebarRig(bool withCreation = true)
    {
        MainWindowController::Options o{&clock, &defaults, WhatsNew::Version::parse(QStringLiteral("1.0.0")), true};
        window = std::make_unique<MainWindowController>(world.services(), o);
        SidebarPinnedItemsManager::Options pinOptions;
        pinOptions.skipPersistence = true;
        pinOptions.clock = &clock;
        pins = std::make_unique<SidebarPinnedItemsManager>(std::move(pinOptions));
        SidebarViewModel::Services s;
        s.window = window.get();
        s.pins = pins.get();
        // These callbacks capture this, so the rig has to stay at one address for as long as the
        // sidebar holds them.
        s.mutationOwner = [this] { return owner; };
        s.haptic = [this] { ++haptics; };
        if (withCreation) {
            // Opens no dialog: it counts the call and keeps the two callbacks, so the test decides
            // when the user confirms and when the result arrives. The other two arguments are
            // ignored, and a later prompt overwrites the callbacks of an earlier one.
            s.creation.present = [this](const QString &, std::function<bool()>, std::function<bool()> will,
                                        std::function<void(SidebarViewModel::CreationResult)> done) {
                ++prompts;
                willCreate = std::move(will);
                completion = std::move(done);
            };
            s.creation.presentError = [this](const SidebarViewModel::CreationFailure &failure) {
                alerts << failure.message;
            };
        }
        sidebar = std::make_unique<SidebarViewModel>(std::move(s), nullptr, nullptr);
    }
    ~SidebarRig()
    {
        // The sidebar goes first because it was given raw pointers to the window and the pins. The
        // drain comes last, while clock and world still exist, so work left over from the teardown
        // can finish against live objects.
        sidebar.reset();
        window.reset();
        drain(clock);
    }
    // The guest flag is a plain field, so it is set before the state change; whoever reacts to the
    // new state then already reads the right flag.
    void signIn(bool guest = false)
    {
        world.auth.guest = guest;
        world.auth.setState(AuthState::loggedIn);
    }
    // Yields -1 for a key that has no row, as indexOf does.
    int row(const QString &key) const { return int(sidebar->rowKeys().indexOf(key)); }
    QString title(int row) const
    {
        return sidebar->data(sidebar->index(row), SidebarViewModel::TitleRole).toString();
    }
};

} // namespace

class TestSidebarViewModels : public QObject
{
    Q_OBJECT

private slots:
    // The enums travel through the table as int and are cast back in the test. Only a signed-in
    // account that is no guest gets the collection rows, and only the value unavailable removes
    // the Podcasts row.
    void sectionsFollowSignInGuestAndPodcasts_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<int>("podcasts");
        QTest::addColumn<QStringList>("keys");
        const QStringList open{"Search", "Home", "Explore", "Charts", "Moods & Genres", "New Releases"};
        const QStringList collection{"Library", "Liked Music", "History", "pin:PL1"};
        const QStringList withPodcasts = open + QStringList{"Podcasts"};
        // Unknown availability still shows Podcasts, so the row is there before an answer is
        // known.
        QTest::newRow("signed out, unknown") << int(AuthState::loggedOut) << false << int(Availability::unknown)
                                             << withPodcasts;
        QTest::newRow("initializing") << int(AuthState::initializing) << false << int(Availability::available)
                                      << withPodcasts;
        QTest::newRow("logging in, unavailable") << int(AuthState::loggingIn) << false
                                                 << int(Availability::unavailable) << open;
        // A guest has the state loggedIn as well, so the state alone does not decide about the
        // collection rows.
        QTest::newRow("guest") << int(AuthState::loggedIn) << true << int(Availability::available) << withPodcasts;
        QTest::newRow("signed in") << int(AuthState::loggedIn) << false << int(Availability::available)
                                   << withPodcasts + collection;
        QTest::newRow("signed in, unavailable") << int(AuthState::loggedIn) << false << int(Availability::unavailable)
                                                << open + collection;
    }
    void sectionsFollowSignInGuestAndPodcasts()
    {
        QFETCH(int, state);
        QFETCH(bool, guest);
        QFETCH(int, podcasts);
        QFETCH(QStringList, keys);
        SidebarRig rig;
        // The pin exists in each case, also when signed out. The lists without "pin:PL1" therefore
        // prove that the pin is hidden, not that there was none.
        rig.pins->add(playlistPin(QStringLiteral("PL1")));
        rig.world.podcasts.set(Availability(podcasts));
        rig.world.auth.guest = guest;
        rig.world.auth.setState(AuthState(state));
        QCOMPARE(rig.sidebar->rowKeys(), keys);
        // The row is looked up by key before its roles are read; in both base lists Explore is the
        // third entry, so the index is 2.
        const int explore = rig.row(QStringLiteral("Explore"));
        QCOMPARE(rig.sidebar->data(rig.sidebar->index(explore), SidebarViewModel::ObjectNameRole).toString(),
                 QStringLiteral("sidebar.explore"));
        QCOMPARE(rig.sidebar->data(rig.sidebar->index(explore), SidebarViewModel::SectionRole).toString(),
                 QStringLiteral("Discover"));
    }

    void highlightPrefersThePin()
    {
        SidebarRig rig;
        rig.signIn();
        rig.pins->add(playlistPin(QStringLiteral("PL1")));
        rig.window->setNavigationSelection(NavigationItem::library);
        QCOMPARE(rig.sidebar->highlightedKey(), QStringLiteral("Library"));
        rig.window->setSelectedPinnedItem(playlistPin(QStringLiteral("PL1")));
        rig.window->setNavigationSelection(NavigationItem::home);
        // The pin is chosen again after the section, so Home and PL1 have both been selected and
        // the pin is the latest. Its row takes the highlight, and Home must report itself as not
        // selected.
        rig.window->setSelectedPinnedItem(playlistPin(QStringLiteral("PL1")));
        QCOMPARE(rig.sidebar->highlightedKey(), QStringLiteral("pin:PL1"));
        QCOMPARE(rig.sidebar->data(rig.sidebar->index(rig.row(QStringLiteral("Home"))), SidebarViewModel::SelectedRole),
                 QVariant(false));
        // A pin of the same id but other fields is another value.
        SidebarPinnedItem changed = playlistPin(QStringLiteral("PL1"));
        std::get<Playlist>(changed.item).title = QStringLiteral("Renamed");
        // The pin list still holds "Title PL1", so no row equals the selected value. The highlight
        // ends up empty and does not fall back to a section row.
        rig.window->setSelectedPinnedItem(changed);
        QCOMPARE(rig.sidebar->highlightedKey(), QString());
    }

    void clicksSelectReselectAndPlayAHaptic()
    {
        SidebarRig rig;
        rig.signIn();
        rig.pins->add(playlistPin(QStringLiteral("PL1")));
        rig.window->setNavigationSelection(NavigationItem::home);
        QSignalSpy reselected(rig.window.get(), &MainWindowController::reselectGenerationChanged);

        // Home is already the selection, so this click changes nothing in the navigation and
        // raises the reselect generation instead. The haptic plays all the same.
        rig.sidebar->clickRow(rig.row(QStringLiteral("Home")));
        QCOMPARE(reselected.count(), 1);
        QCOMPARE(rig.window->navigationSelection(), std::optional(NavigationItem::home));
        QCOMPARE(rig.haptics, 1);

        // Clicking a pin also clears the section, so the navigation selection becomes empty rather
        // than staying at home.
        rig.sidebar->clickRow(rig.row(QStringLiteral("pin:PL1")));
        QCOMPARE(rig.window->navigationSelection(), std::nullopt);
        QCOMPARE(rig.window->selectedPinnedItem(), std::optional(playlistPin(QStringLiteral("PL1"))));
        QCOMPARE(rig.haptics, 2);

        // With a pin selected, the former section's row is a plain selection.
        rig.window->setNavigationSelection(NavigationItem::home);
        rig.window->setSelectedPinnedItem(playlistPin(QStringLiteral("PL1")));
        rig.sidebar->clickRow(rig.row(QStringLiteral("Home")));
        // The count is still 1 from the first click: going from a pin back to Home drops the pin
        // and is no reselect, even though home was the last section set.
        QCOMPARE(reselected.count(), 1);
        QVERIFY(!rig.window->selectedPinnedItem());
        QCOMPARE(rig.sidebar->highlightedKey(), QStringLiteral("Home"));
        QCOMPARE(rig.haptics, 3);
    }

    void pinMenu()
    {
        SidebarRig rig;
        rig.signIn();
        for (const QString &id : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
            rig.pins->add(playlistPin(id));
        QStringList actions;
        for (const QVariant &entry : rig.sidebar->pinMenu()) {
            const QVariantMap map = entry.toMap();
            // A divider has no action of its own, so it is written as "-" to keep its place in the
            // compared list.
            actions << (map.value(QStringLiteral("divider")).toBool() ? QStringLiteral("-")
                                                                      : map.value(QStringLiteral("action")).toString());
        }
        QCOMPARE(actions, (QStringList{"moveUp", "moveDown", "moveToTop", "moveToEnd", "-", "remove"}));

        // A, B, C becomes C, A, B. The comparison starts at firstPinRow() because the sections
        // above the pins are rows of the same list.
        rig.sidebar->pinMenuAction(QStringLiteral("C"), QStringLiteral("moveToTop"));
        QCOMPARE(rig.sidebar->rowKeys().mid(rig.sidebar->firstPinRow()), (QStringList{"pin:C", "pin:A", "pin:B"}));
        // The indexes count pins, not sidebar rows: in C, A, B the pin at 2 is B, and moving it to
        // 0 gives B, C, A.
        rig.sidebar->movePin(2, 0);
        QCOMPARE(rig.sidebar->rowKeys().mid(rig.sidebar->firstPinRow()), (QStringList{"pin:B", "pin:C", "pin:A"}));

        // Removing another pin leaves the selection; removing the selected
        // one clears it before the pin goes.
        rig.window->setSelectedPinnedItem(playlistPin(QStringLiteral("A")));
        rig.sidebar->pinMenuAction(QStringLiteral("B"), QStringLiteral("remove"));
        QCOMPARE(rig.window->selectedPinnedItem(), std::optional(playlistPin(QStringLiteral("A"))));
        bool selectionClearedFirst = false;
        MainWindowController *window = rig.window.get();
        // Records whether the selection is already empty at the moment the pin list announces its
        // change. Checking after the call could not tell which of the two steps came first. It is
        // connected only now, so the removal of B does not touch the flag.
        QObject::connect(rig.pins.get(), &SidebarPinnedItemsManager::itemsChanged, window,
                         [window, &selectionClearedFirst] { selectionClearedFirst = !window->selectedPinnedItem(); });
        rig.sidebar->pinMenuAction(QStringLiteral("A"), QStringLiteral("remove"));
        QVERIFY(selectionClearedFirst);
        QCOMPARE(rig.pins->count(), 1);
    }

    void createPlaylist()
    {
        SidebarRig rig;
        rig.signIn();
        QVERIFY(rig.sidebar->canCreatePlaylist());
        QVERIFY(!SidebarRig(false).sidebar->canCreatePlaylist());

        // Success: added and selected.
        rig.sidebar->createPlaylist();
        QCOMPARE(rig.prompts, 1);
        // This stands for the user confirming the prompt. True grants the creation and sets the
        // busy state, which lasts until the completion is called.
        QVERIFY(rig.willCreate());
        QVERIFY(rig.sidebar->isCreatingPlaylist());
        // Busy: neither a second prompt nor a second creation.
        rig.sidebar->createPlaylist();
        QCOMPARE(rig.prompts, 1);
        // The same callback now refuses, so confirming twice cannot start two creations.
        QVERIFY(!rig.willCreate());
        Playlist created;
        created.id = QStringLiteral("PLnew");
        created.title = QStringLiteral("New");
        rig.completion(created);
        QVERIFY(!rig.sidebar->isCreatingPlaylist());
        QCOMPARE(rig.pins->count(), 1);
        QCOMPARE(rig.window->selectedPinnedItem()->id(), QStringLiteral("PLnew"));

        // Already pinned (other id form): selected only.
        rig.window->setNavigationSelection(NavigationItem::home);
        rig.sidebar->createPlaylist();
        QVERIFY(rig.willCreate());
        Playlist again = created;
        // The pins treat "VLPLnew" and "PLnew" as the same playlist, so the count stays at 1 and
        // the selected pin reports the id "PLnew".
        again.id = QStringLiteral("VLPLnew");
        rig.completion(again);
        QCOMPARE(rig.pins->count(), 1);
        QCOMPARE(rig.window->selectedPinnedItem()->id(), QStringLiteral("PLnew"));

        // Failure: the alert.
        rig.sidebar->createPlaylist();
        QVERIFY(rig.willCreate());
        rig.completion(SidebarViewModel::CreationFailure{QStringLiteral("Network down"), QString()});
        QCOMPARE(rig.alerts, QStringList{"Network down"});
        QVERIFY(!rig.sidebar->isCreatingPlaylist());

        // Owner changed meanwhile: no alert and no pin, either way.
        const int hapticsBefore = rig.haptics;
        rig.sidebar->createPlaylist();
        QVERIFY(rig.willCreate());
        // The generation moves from 1 to 2 between the permission and the result, so the result
        // belongs to an earlier owner and is dropped.
        rig.owner.sessionGeneration = 2;
        Playlist other;
        other.id = QStringLiteral("PLother");
        rig.completion(other);
        // A second prompt can be opened and confirmed here, which shows that the dropped result
        // still ended the busy state.
        rig.sidebar->createPlaylist();
        QVERIFY(rig.willCreate());
        rig.owner.sessionGeneration = 3;
        rig.completion(SidebarViewModel::CreationFailure{QStringLiteral("late"), QString()});
        // The one pin is still PLnew and the one alert is still "Network down"; the unchanged
        // haptic count shows that neither late result was felt.
        QCOMPARE(rig.pins->count(), 1);
        QCOMPARE(rig.alerts.size(), 1);
        QCOMPARE(rig.haptics, hapticsBefore);
        QVERIFY(!rig.sidebar->isCreatingPlaylist());
    }

    // Walks one profile row through its faces in sequence, each stage starting from the state the
    // last one left. What activate() does depends on the face: it starts the login when signed
    // out, fetches on Retry and Error, and opens the account switcher on Profile.
    void profileFaces()
    {
        test::AccountHarness h;
        AccountService &accounts = h.make();
        fakes::Log log;
        fakes::Auth auth(log);
        int logins = 0;
        SidebarProfileModel::Services s;
        s.accounts = &accounts;
        s.auth = &auth;
        s.startLogin = [&] { ++logins; };
        SidebarProfileModel profile(s);

        // Signed out, also with the guest flag while logging in.
        QCOMPARE(profile.face(), Face::SignedOut);
        auth.guest = true;
        auth.setState(AuthState::loggingIn);
        QCOMPARE(profile.face(), Face::SignedOut);
        QCOMPARE(profile.identifier(), QStringLiteral("sidebarProfile.loggedOut"));
        profile.activate();
        QCOMPARE(logins, 1);
        QVERIFY(!profile.showingAccountSwitcher());

        // The guest flag has been set since before the login; it takes effect only with the state
        // loggedIn.
        auth.setState(AuthState::loggedIn);
        QCOMPARE(profile.face(), Face::Guest);
        QCOMPARE(profile.subtitle(), QStringLiteral("Switch back to your account"));

        // Signed in, nothing resolved: the retry row.
        auth.guest = false;
        // Assigning the plain guest field announces nothing, so the signal is emitted by hand.
        emit auth.changed();
        QCOMPARE(profile.face(), Face::Retry);
        QCOMPARE(profile.identifier(), QStringLiteral("sidebarProfile.loading"));
        QCOMPARE(profile.subtitle(), QStringLiteral("Loading account…"));

        // Loading, then a failure: the error row; a tap clears and refetches.
        h.client.calls.holding = true;
        profile.activate();
        test::settle();
        QCOMPARE(profile.face(), Face::Loading);
        // Ends the held call with an exception in place of a response. The result is checked so
        // that the test fails here if no call was waiting.
        QVERIFY(h.client.calls.releaseNext(std::nullopt, std::make_exception_ptr(Error(QStringLiteral("offline")))));
        test::settle();
        QCOMPARE(profile.face(), Face::Error);
        QCOMPARE(profile.accessibilityLabel(), QStringLiteral("Failed to load accounts"));
        // The answer is ready and holding is off before the tap, so the refetch can finish without
        // a release. Clearing the log makes the later count of 1 stand for this fetch alone.
        h.client.response = test::AccountHarness::twoAccounts();
        h.client.calls.holding = false;
        h.client.log.clear();
        profile.activate();
        // The error is gone before the new fetch runs.
        QVERIFY(!accounts.lastError());
        QVERIFY(h.client.log.isEmpty());
        test::settle();
        QCOMPARE(h.client.log.size(), 1);
        QCOMPARE(profile.face(), Face::Profile);
        QCOMPARE(profile.name(), QStringLiteral("Ann"));
        QCOMPARE(profile.profileLabel(),
                 QStringLiteral("Profile: Ann, @ann. Multiple accounts available."));
        QVERIFY(profile.showsChevron());
        profile.activate();
        QVERIFY(profile.showingAccountSwitcher());

        // A known account wins over a fetch under way.
        h.client.calls.holding = true;
        // The fetch is started on the service directly, since a tap on the Profile face would open
        // the switcher. The account from the earlier fetch is kept, so the face does not fall back
        // to Loading.
        auto refetch = spawn(accounts.fetchAccounts());
        test::settle();
        QVERIFY(accounts.isLoading());
        QCOMPARE(profile.face(), Face::Profile);
        h.client.calls.holding = false;
        // Answers held calls until none is left, so the fetch can end before the objects it uses
        // are destroyed.
        while (h.client.calls.releaseNext(h.client.response)) {
        }
        test::settle();
    }

    void sourceToggle()
    {
        QTemporaryDir dir;
        QSettings defaults(dir.filePath(QStringLiteral("d.ini")), QSettings::IniFormat);
        SettingsManager settings(defaults);
        settings.setAppSource(AppSource::video);
        QStringList calls;
        SourceToggleModel::Services s;
        s.settings = &settings;
        // Notes the source that the settings hold while the callback runs. "prepare:video" on a
        // switch to music therefore proves that the preparation comes before the new value is
        // stored.
        s.prepareForSourceSwitch = [&] { calls << QStringLiteral("prepare:") + rawValue(settings.appSource()); };
        s.haptic = [&] { calls << QStringLiteral("haptic"); };
        SourceToggleModel toggle(s);
        QSignalSpy moved(&toggle, &SourceToggleModel::sourceChanged);
        test::LogCapture log;

        // Selecting the current source does nothing: no callback, no log line and no change
        // signal.
        toggle.select(QStringLiteral("video"));
        QVERIFY(calls.isEmpty());
        QVERIFY(!log.contains(QStringLiteral("Source toggled")));

        toggle.select(QStringLiteral("music"));
        QCOMPARE(calls, (QStringList{"prepare:video", "haptic"}));
        QCOMPARE(toggle.source(), QStringLiteral("music"));
        QVERIFY(log.contains(QStringLiteral("Source toggled to music")));

        calls.clear();
        toggle.select(QStringLiteral("video"));
        // The way back to video plays the haptic but needs no preparation; that step belongs to
        // the switch to music.
        QCOMPARE(calls, QStringList{"haptic"});

        settings.setAppSource(AppSource::music);
        QCOMPARE(toggle.source(), QStringLiteral("music"));
        // Three real changes count: to music and to video through the toggle, then to music
        // through the settings. The first select of video adds none.
        QCOMPARE(moved.count(), 3);
    }

    void signInPlaceholder_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("signed out") << int(AuthState::loggedOut) << false << true << "Sign In" << QStringList{"login"};
        // The guest flag is set here but the user is not logged in yet, so the button still offers
        // the login.
        QTest::newRow("initializing") << int(AuthState::initializing) << true << true << "Sign In"
                                      << QStringList{"login"};
        QTest::newRow("logging in") << int(AuthState::loggingIn) << false << false << "Sign In" << QStringList{"login"};
        QTest::newRow("guest with account") << int(AuthState::loggedIn) << true << true << "Exit Guest Mode"
                                            << QStringList{"exit:acct"};
        QTest::newRow("guest without account") << int(AuthState::loggedIn) << true << false << "Exit Guest Mode"
                                               << QStringList{"exit:none"};
    }
    void signInPlaceholder()
    {
        QFETCH(int, state);
        QFETCH(bool, guest);
        QFETCH(bool, withAccount);
        QFETCH(QString, button);
        QFETCH(QStringList, calls);
        fakes::Log log;
        fakes::Auth auth(log);
        fakes::Accounts accounts(log);
        auth.guest = guest;
        auth.setState(AuthState(state));
        if (withAccount)
            accounts.setAccount(QStringLiteral("acct"));
        QStringList made;
        SignInRequiredModel::Services s;
        s.auth = &auth;
        s.accounts = &accounts;
        s.startLogin = [&] { made << QStringLiteral("login"); };
        // The parameter is copied into the coroutine's frame, but the captures live in the lambda
        // object, which must outlive the task. An empty id is written as "none", so the row
        // without an account can be told from "exit:acct".
        s.exitGuestMode = [&](std::optional<QString> id) -> Task<void> {
            made << QStringLiteral("exit:") + id.value_or(QStringLiteral("none"));
            co_return;
        };
        SignInRequiredModel model(s);
        QCOMPARE(model.buttonTitle(), button);
        model.activate();
        // The exit runs as a task and may finish after activate() has returned, so the comparison
        // is retried while events are processed.
        QTRY_COMPARE(made, calls);
    }
};

QTEST_MAIN(TestSidebarViewModels)
#include "tst_sidebarviewmodels.moc"
// The fake's meta-object code here, where its inline bodies are compiled anyway.
#include "moc_MainWindowFakes.cpp"
