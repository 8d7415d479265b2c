// The account service's lifecycle, fetch, session mutations, restored
// session pin and switch with rollback, driven on fakes by releasing gates.

#include "AccountFakes.h"
#include "services/api/YTMusicError.h"
#include "services/webkit/WebKitManager.h"

#include <QSignalSpy>
#include <QtTest>

namespace tamro {
// Calls setAccounts directly, so a test can swap the account list in the middle of a switch.
// clearAccounts() would also raise the generation counters, and the switch would then end for that
// reason instead of because its target left the list.
struct AccountServiceTestAccess
{
    static void replaceAccounts(AccountService &s, QList<UserAccount> accounts) { s.setAccounts(std::move(accounts)); }
};
} // namespace tamro

using namespace tamro;
using namespace tamro::test;

namespace {

// Reduces a stored exception to its description, so the tests compare the text of an error without
// having to rethrow it and know its type.
QString errorText(const std::exception_ptr &error)
{
    return accountErrorDescription(error);
}

// Starts a switch as the popover does; the handle reports how it ended.
TaskHandle<void> startSwitch(AccountService &service, const UserAccount &account)
{
    // The switch runs as its own task, so the test keeps control while the switch is parked at a
    // gate, and can change state around it before letting it go on.
    return spawn(service.switchAccount(account));
}

// True only when the task ended with CancellationError. False covers both a normal end and any
// other exception, so a test that negates the result must check the outcome in another way, as
// aFailedRollbackLeavesThePreviousAccountUnverified does through the log and the account state.
bool endedWithCancellation(const TaskHandle<void> &handle)
{
    try {
        waitFor(handle);
    } catch (const CancellationError &) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace

// Each test builds its own AccountHarness, so no account state passes from one to the next. The
// usual pattern is to fetch, wait until the pin's handle is gone, make the next navigation hold,
// start a switch, spin until one call is held, and only then interfere. Skipping a wait would let
// a leftover pin navigation be counted as the switch's.
class TestAccountService : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test function, and the variable then holds for the
    // whole process.
    void initTestCase() { qputenv("TAMRO_UNIT_TEST", "1"); }

    // ---- Lifecycle and publication ----

    void publishesOnlyChangedValues()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make(false);
        // The spies are attached after make(), so signals sent during construction are not
        // counted. The first fetch goes from no account to one and from an empty list to two
        // entries, hence exactly one signal each.
        QSignalSpy current(&service, &AccountService::currentAccountChanged);
        QSignalSpy accounts(&service, &AccountService::accountsChanged);
        QSignalSpy scopes(&service, &AccountService::contentScopesChanged);
        QSignalSpy verified(&service, &AccountService::verifiedIdentitySequenceChanged);
        h.fetch();
        QCOMPARE(current.size(), 1);
        QCOMPARE(accounts.size(), 1);
        // A new thumbnail and sign-in link leave the accounts equal.
        h.client.response.accounts[0].thumbnailURL = QUrl(QStringLiteral("https://img.example/a.png"));
        h.fetch();
        QCOMPARE(current.size(), 1);
        QCOMPARE(accounts.size(), 1);
        // Content scopes have no equality: every write notifies.
        QCOMPARE(scopes.size(), 2);
        // Without a web store no pin runs: the verification does not move.
        QCOMPARE(verified.size(), 0);
    }

    void clearAccountsResetsAccountStateButKeepsErrors()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make(false);
        h.fetch();
        // The earlier successful fetch left accounts behind and this failing one adds an error, so
        // clearAccounts() below meets both kinds of state and the test can tell which of them it
        // drops.
        h.client.failure = std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("boom"), std::nullopt));
        h.fetch();
        QVERIFY(service.lastError());
        // Written by hand because a plain fetch leaves this key as it found it, which
        // restoredAccountRows checks. Without this line the later check that the key is gone would
        // prove nothing.
        h.standard->setValue(AccountService::selectedBrandIdKey, QStringLiteral("b1"));
        // The three counters are read before the call because the rule is a rise by exactly one
        // each. A second reset hidden inside clearAccounts() would show up here as a rise by two.
        const qint64 data = service.accountDataGeneration();
        const qint64 pin = service.sessionPinGeneration();
        const qint64 sw = service.switchGeneration();
        h.likes.log.clear();
        h.favorites.log.clear();
        LogCapture logs;
        service.clearAccounts();
        QVERIFY(service.accounts().isEmpty());
        QVERIFY(!service.currentAccount());
        QVERIFY(!service.currentAccountScopeID());
        QVERIFY(!service.didCompleteAccountResolution());
        QVERIFY(!h.standard->contains(AccountService::selectedBrandIdKey));
        QVERIFY(service.lastError());
        // Still 1, from the failed fetch: clearing the accounts neither reports a new error nor
        // rewinds the sequence.
        QCOMPARE(service.errorSequence(), 1);
        QCOMPARE(h.likes.log, (QStringList{"clearCache", "active(none)"}));
        QCOMPARE(h.favorites.log, QStringList{"active(none,none)"});
        QCOMPARE(service.accountDataGeneration(), data + 1);
        QCOMPARE(service.sessionPinGeneration(), pin + 1);
        QCOMPARE(service.switchGeneration(), sw + 1);
        QCOMPARE(logs.matching(QStringLiteral("AccountService: ")),
                 (QStringList{"AccountService: Clearing accounts data", "AccountService: Accounts cleared"}));
        // The same generation again resets nothing.
        service.authenticationIdentityDidChange();
        QCOMPARE(service.accountDataGeneration(), data + 1);
        // Clearing removes the error and its fetch flag but leaves the sequence at 1. The sequence
        // counts errors that were reported, not errors that are still shown, so it must not go
        // down here.
        service.clearError();
        QVERIFY(!service.lastError());
        QVERIFY(!service.lastErrorWasFetch());
        QCOMPARE(service.errorSequence(), 1);
    }

    void identityChangeResetsOnceAndTheBoundaryGateFollowsTheState_data()
    {
        // The enum travels through the data table as an int and is turned back into a state by the
        // comparison in the test body.
        QTest::addColumn<int>("stateCase");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("gateAfter");
        QTest::newRow("signed in clears the gate") << int(AuthState::loggedIn) << false << false;
        QTest::newRow("guest mode keeps it") << int(AuthState::loggedIn) << true << true;
        QTest::newRow("signed out keeps it") << int(AuthState::loggedOut) << false << true;
    }
    void identityChangeResetsOnceAndTheBoundaryGateFollowsTheState()
    {
        QFETCH(int, stateCase);
        QFETCH(bool, guest);
        QFETCH(bool, gateAfter);
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make(false);
        h.fetch();
        // Raises the boundary gate, which stays up after the call returns. What varies between the
        // rows is whether the identity change lowers it again: only a signed-in state outside
        // guest mode does.
        runSync(service.prepareForSignOut());
        QVERIFY(service.isAuthenticationBoundaryInProgress());
        h.auth.current = stateCase == int(AuthState::loggedIn) ? AuthService::State::loggedIn(QStringLiteral("sapisid-A"))
                                                                : AuthService::State::loggedOut();
        h.auth.guest = guest;
        // The raised generation is what makes the following call reset anything. The second call
        // further down sees the same generation and leaves accountDataGeneration where it was.
        ++h.auth.generation;
        h.likes.log.clear();
        service.authenticationIdentityDidChange();
        QCOMPARE(service.isAuthenticationBoundaryInProgress(), gateAfter);
        QVERIFY(service.accounts().isEmpty());
        QVERIFY(service.contentScopeByAccountID().isEmpty());
        QVERIFY(!service.favoritesOwnerID());
        QVERIFY(!service.favoritesOwnerIDByAliasID().isEmpty()); // the map survives
        // An identity change invalidates the likes before clearing their cache and detaching the
        // account. clearAccounts(), by comparison, logs only the last two steps.
        QCOMPARE(h.likes.log, (QStringList{"invalidate(1,1)", "clearCache", "active(none)"}));
        const qint64 data = service.accountDataGeneration();
        service.authenticationIdentityDidChange();
        QCOMPARE(service.accountDataGeneration(), data);
    }

    void providersAndTheAskBinding()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        // The providers are taken before any account exists and are called again after the fetch,
        // the switch and the end of the service. They must therefore read the current state on
        // each call and not capture a value when they are created.
        const auto brand = service.brandIdProvider();
        const auto scope = service.accountScopeProvider();
        const auto identity = service.accountCacheIdentityProvider();
        QCOMPARE(brand(), std::nullopt);
        QCOMPARE(scope(), std::nullopt);
        h.fetch();
        // The pin is already scheduled when h.fetch() returns, so waiting for an invalid handle
        // means waiting for that pin to finish. The other tests use the same wait to reach an idle
        // service.
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        // Primary, verified, with a scope.
        QCOMPARE(service.verifiedAccountId(), std::optional<QString>(QStringLiteral("primary")));
        QCOMPARE(service.askAccountBindingScopeID(), scope());
        QVERIFY(scope());
        QCOMPARE(identity(), std::optional(service.currentAccount()->cacheIdentity()));
        // Unverified primary: no binding.
        h.switcher.failure = std::make_exception_ptr(SessionSwitchError::timedOut());
        runSync(service.prepareForSignOut());
        h.auth.current = AuthService::State::loggedIn(QStringLiteral("sapisid-A"));
        // The generation has not moved, so the accounts stay. The call is still needed: it lowers
        // the boundary that prepareForSignOut() raised, and without it the switch below would be
        // refused.
        service.authenticationIdentityDidChange();
        QCOMPARE(service.askAccountBindingScopeID(), scope()); // still verified: nothing moved the id
        // A brand account: no binding, and the brand provider answers.
        h.switcher.failure = {};
        runSync(service.switchAccount(makeAccount(QStringLiteral("Bee"), QStringLiteral("b1"))));
        QCOMPARE(brand(), std::optional<QString>(QStringLiteral("b1")));
        QCOMPARE(service.askAccountBindingScopeID(), std::nullopt);
        // Destroys the service while its providers are still held. The brand provider answered b1
        // a moment ago and must now return nothing instead of reaching into the destroyed object.
        h.service.reset();
        QCOMPARE(brand(), std::nullopt);
    }

    // ---- Fetch ----

    void fetchSkipsWithoutAPersonalSession_data()
    {
        // The first three rows make the session unusable through the auth state or guest mode. The
        // last keeps the state signed in and relies on the service's own boundary, raised by the
        // preparation call.
        QTest::addColumn<int>("stateCase");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("preparing");
        QTest::newRow("signed out") << int(AuthState::loggedOut) << false << false;
        QTest::newRow("signing in") << int(AuthState::loggingIn) << false << false;
        QTest::newRow("guest mode") << int(AuthState::loggedIn) << true << false;
        QTest::newRow("after re-authentication began") << int(AuthState::loggedIn) << false << true;
    }
    void fetchSkipsWithoutAPersonalSession()
    {
        QFETCH(int, stateCase);
        QFETCH(bool, guest);
        QFETCH(bool, preparing);
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        if (stateCase == int(AuthState::loggedOut))
            h.auth.current = AuthService::State::loggedOut();
        else if (stateCase == int(AuthState::loggingIn))
            h.auth.current = AuthService::State::loggingIn();
        h.auth.guest = guest;
        if (preparing)
            runSync(service.prepareForReauthentication());
        // Attached after the preparation, so it sees only what the fetch does. Zero signals means
        // the refusal comes before the loading flag is raised, so the flag does not flicker for a
        // skipped fetch.
        QSignalSpy loading(&service, &AccountService::isLoadingChanged);
        LogCapture logs;
        h.fetch();
        QVERIFY(logs.contains(QStringLiteral("AccountService: Skipping fetch - no mutable personal session active")));
        QCOMPARE(loading.size(), 0);
        QCOMPARE(h.client.calls.total, 0);
    }

    // The rows fix an order of precedence: a saved id that exists in the list, then the entry
    // marked as selected in the response, then the primary account. With "gone" saved and index 1
    // selected, the id matches nothing and b1 wins; with index -1 nothing is selected either, and
    // primary is left.
    void restoredAccountRows_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("selectedIndex"); // -1 none
        QTest::addColumn<QString>("expected");
        QTest::newRow("saved primary beats the service's choice") << "primary" << 1 << "primary";
        QTest::newRow("saved brand") << "b1" << 0 << "b1";
        QTest::newRow("unknown saved id, service-selected") << "gone" << 1 << "b1";
        QTest::newRow("unknown saved id, nothing selected") << "gone" << -1 << "primary";
        QTest::newRow("nothing saved") << QString() << 1 << "b1";
    }
    void restoredAccountRows()
    {
        QFETCH(QString, saved);
        QFETCH(int, selectedIndex);
        QFETCH(QString, expected);
        AccountHarness h;
        AccountsListResponse response = AccountHarness::twoAccounts();
        // Overwrites the flag on every entry, so the defaults of the fake list have no say. With
        // index -1 no entry matches and all flags end up false.
        for (int i = 0; i < response.accounts.size(); ++i)
            response.accounts[i].isSelected = i == selectedIndex;
        h.client.response = response;
        // Tests for null, not for empty: the "nothing saved" row passes a null string, and the key
        // must then be absent from the settings.
        if (!saved.isNull())
            h.standard->setValue(AccountService::selectedBrandIdKey, saved);
        AccountService &service = h.make(false);
        h.fetch();
        QCOMPARE(service.currentAccount()->id, expected);
        // A fetch reads the saved choice but does not write it back. Even the unknown id "gone"
        // stays stored although another account was picked.
        QCOMPARE(h.standard->value(AccountService::selectedBrandIdKey).toString(), saved);
        QVERIFY(service.didCompleteAccountResolution());
        // Only the last entry is compared, since the likes must end up pointing at the account
        // that was chosen, whatever was logged before.
        QCOMPARE(h.likes.log.last(), QStringLiteral("active(%1)").arg(expected));
    }

    void fetchOutcomes()
    {
        AccountHarness h;
        // The three stages below share this one service, so each begins from what the previous one
        // left. The client has no response set yet, which gives the first fetch its empty list.
        AccountService &service = h.make(false);
        // An empty list expires the session and reports nothing.
        LogCapture logs;
        h.fetch();
        QCOMPARE(h.auth.log, QStringList{"sessionExpired"});
        QVERIFY(logs.contains(QStringLiteral("AccountService: 0 accounts returned, marking session as expired")));
        QVERIFY(!service.lastError());
        QVERIFY(!service.didCompleteAccountResolution());
        QVERIFY(!service.isLoading());

        // A failure is reported as a fetch error and ends the resolution.
        h.auth.current = AuthService::State::loggedIn(QStringLiteral("sapisid-A"));
        service.authenticationIdentityDidChange();
        h.client.failure = std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("down"), std::nullopt));
        QSignalSpy sequence(&service, &AccountService::errorSequenceChanged);
        h.fetch();
        QCOMPARE(sequence.size(), 1);
        QVERIFY(service.lastErrorWasFetch());
        QCOMPARE(errorText(service.lastError()), QStringLiteral("API error: down"));
        // A failed request still counts as a finished resolution, unlike the empty list above,
        // where the flag stayed false. A caller waiting for the resolution is therefore released
        // by an error too.
        QVERIFY(service.didCompleteAccountResolution());
        QVERIFY(logs.contains(QStringLiteral("AccountService: Failed to fetch accounts: API error: down"), QtCriticalMsg));

        // A cancelled request is not an error.
        h.client.failure = std::make_exception_ptr(CancellationError());
        h.fetch();
        // Still the one signal from the failure before: the cancelled fetch adds no error, yet it
        // must lower the loading flag like the other outcomes.
        QCOMPARE(sequence.size(), 1);
        QVERIFY(logs.contains(QStringLiteral("AccountService: Account fetch cancelled")));
        QVERIFY(!service.isLoading());
    }

    void aSignOutWhileTheRequestIsInFlightDropsTheResponse()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        h.client.calls.holding = true;
        AccountService &service = h.make(false);
        // Spawned instead of run through h.fetch(), which returns only when the fetch is over and
        // would wait forever on a request held at the gate.
        const TaskHandle<void> fetch = spawn(service.fetchAccounts());
        QVERIFY(spinUntil([&] { return h.client.calls.held() == 1; }));
        QVERIFY(service.isLoading());
        service.clearAccounts();
        LogCapture logs;
        // The late answer carries two full accounts, so the empty list checked below can only mean
        // that the response was dropped. The loading flag must be down as well, although the fetch
        // never committed.
        h.client.calls.releaseNext(AccountHarness::twoAccounts());
        waitFor(fetch);
        QVERIFY(logs.contains(QStringLiteral("AccountService: Ignoring stale account fetch after auth/account state changed")));
        QVERIFY(!service.isLoading());
        QVERIFY(service.accounts().isEmpty());
    }

    void theBoundaryIsSkippedOnlyForASettledSameAccountRefresh()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        h.make(false);
        h.fetch();
        QCOMPARE(h.fence.begins, 1); // first commit: no current account yet
        h.fetch();
        QCOMPARE(h.fence.begins, 1); // same account, settled scope, own e-mail
        h.client.response = AccountHarness::twoAccounts(QStringLiteral("someone@else.example"));
        h.fetch();
        QCOMPARE(h.fence.begins, 2); // the e-mail belongs to no owner of this credential
        // The counts above look only at begins. A commit that opened a boundary without closing it
        // would pass them and fail here.
        QVERIFY(h.fence.balanced());
    }

    void aFetchDuringAManualSwitchDefersOrIgnores()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        // Set only after the pin has finished, so the one held call below is certain to be the
        // switch's navigation.
        h.switcher.calls.holding = true;
        const TaskHandle<void> sw = startSwitch(service, service.accounts().at(1));
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        LogCapture logs;
        h.fetch();
        QVERIFY(logs.contains(QStringLiteral("AccountService: Ignoring passive account fetch while a manual switch is in flight")));
        QVERIFY(!service.needsAccountFetchAfterManualSwitch());
        // Up to here the fetch belongs to the same sign-in as the switch and is simply ignored,
        // with nothing left to do later. With a newer generation the account data is really
        // missing, so the next fetch is remembered in needsAccountFetchAfterManualSwitch.
        ++h.auth.generation; // a new sign-in
        h.fetch();
        QVERIFY(logs.contains(QStringLiteral("AccountService: Deferring new-identity account fetch while a manual switch unwinds")));
        QVERIFY(service.needsAccountFetchAfterManualSwitch());
        const int fetchesBefore = h.client.calls.total;
        // The navigation itself succeeds, but the switch was started under the previous generation
        // and so ends as cancelled instead of committing.
        h.switcher.calls.releaseNext(Unit{});
        QVERIFY(endedWithCancellation(sw));
        // Nobody calls fetch here. The rising count shows that the end of the switch carries out
        // the deferred fetch by itself, and the flag must be down again so that it does not run
        // twice.
        QVERIFY(spinUntil([&] { return h.client.calls.total > fetchesBefore; }));
        QVERIFY(!service.needsAccountFetchAfterManualSwitch());
        QCOMPARE(service.manualSwitchInFlightCount(), 0);
    }

    // ---- Session mutations ----

    void aTrackedSwitchSupersededWhileDrainingNeverNavigates()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        // The restored session pin has already navigated, so the later comparison is against this
        // count and not against zero.
        const int navigations = h.switcher.calls.total;
        QStringList fenceLog;
        // The log is attached after the first fetch and the pin, so it holds the boundary steps of
        // the switch alone.
        h.fence.log = &fenceLog;
        // Closing this gate stops the switch between opening its boundary and navigating. State
        // that changes in that gap must be noticed after the drain, before the web session is
        // touched.
        h.fence.drainGate.close();
        const TaskHandle<void> sw = startSwitch(service, service.accounts().at(1));
        QVERIFY(spinUntil([&] { return h.fence.drainGate.waiting() == 1; }));
        service.clearAccounts();
        h.fence.drainGate.open();
        QVERIFY(endedWithCancellation(sw));
        QCOMPARE(h.switcher.calls.total, navigations);
        // The end is recorded although the switch was cancelled: the boundary is closed on the way
        // out by cancellation too, otherwise it would stay open.
        QCOMPARE(fenceLog, (QStringList{"begin", "drain", "end"}));
        QVERIFY(h.fence.balanced());
        QVERIFY(!service.isLoading());
        QCOMPARE(service.manualSwitchInFlightCount(), 0);
    }

    void signOutPreparationRaisesTheCountersAndWaitsForThePin()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        h.switcher.calls.holding = true;
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        // Keeps a handle of its own, because the service drops its handle during the preparation
        // and the test still has to ask whether that pin ended.
        const TaskHandle<void> pin = service.sessionPinTask();
        const qint64 data = service.accountDataGeneration();
        const qint64 pinGen = service.sessionPinGeneration();
        const qint64 sw = service.switchGeneration();
        QVERIFY(h.auth.signOutPreparation);
        // Called through the hook on the auth fake, so its connection to the service is tested as
        // well. The held navigation is never released, so the pin can only end by being cancelled.
        // The checks that follow do not spin: the preparation must not return before the
        // navigation has stopped.
        runSync(h.auth.signOutPreparation());
        QVERIFY(pin.isFinished());
        QCOMPARE(h.switcher.calls.active, 0);
        QCOMPARE(service.accountDataGeneration(), data + 1);
        QCOMPARE(service.sessionPinGeneration(), pinGen + 1);
        QCOMPARE(service.switchGeneration(), sw + 1);
        QVERIFY(service.isAuthenticationBoundaryInProgress());
        QVERIFY(!service.sessionPinTask().isValid());
        QVERIFY(h.fence.balanced());
        // Refused until a personal session is seen again.
        QVERIFY(endedWithCancellation(startSwitch(service, service.accounts().at(1))));
    }

    void aFetchAfterAnIdentityChangeWaitsForTheAbandonedPin()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        h.switcher.calls.holding = true;
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        ++h.auth.generation;
        // The running pin belongs to the old identity. It is not forgotten but moves from the pin
        // handle to the drain task, which gives a later fetch something to wait for.
        service.authenticationIdentityDidChange();
        QVERIFY(service.sessionMutationDrainTask().isValid());
        QVERIFY(!service.sessionPinTask().isValid());
        // Starts at -1, so a request that was never sent cannot be mistaken for one sent with zero
        // navigations running.
        int navigationsAtRequest = -1;
        h.client.calls.respond = [&] {
            // Samples the running navigations at the moment the client is asked. A check after the
            // fetch would also pass if the old navigation had ended only while the request was
            // under way.
            navigationsAtRequest = h.switcher.calls.active;
            return h.client.response;
        };
        // New navigations no longer stop at the gate, so a pin scheduled by this fetch cannot get
        // stuck there.
        h.switcher.calls.holding = false;
        h.fetch();
        QCOMPARE(navigationsAtRequest, 0);
        QVERIFY(!service.sessionMutationDrainTask().isValid());
        QCOMPARE(service.accounts().size(), 2);
    }

    void reauthenticationPreparationStopsARunningSwitchNavigation()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        h.switcher.calls.holding = true;
        const TaskHandle<void> sw = startSwitch(service, service.accounts().at(1));
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        QVERIFY(service.activeSwitchNavigation().isValid());
        // Returns only once the running navigation has stopped, which is why the active count can
        // be checked at once. The switch task may still be unwinding and is awaited separately
        // below.
        runSync(service.prepareForReauthentication());
        QCOMPARE(h.switcher.calls.active, 0);
        QVERIFY(!service.activeSwitchNavigation().isValid());
        QVERIFY(endedWithCancellation(sw));
        // Being stopped by the preparation is a cancellation, not an error to show, and the target
        // is never committed: primary stays current.
        QCOMPARE(service.errorSequence(), 0);
        QCOMPARE(service.currentAccount()->id, QStringLiteral("primary"));
        QVERIFY(h.fence.balanced());
    }

    // ---- Restored-session pin ----

    void aPinVerifiesTheRestoredAccount()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        // Saving b1 makes the fetch restore the brand account, so the pin has to navigate to b1's
        // link, as the navigation log below confirms.
        h.standard->setValue(AccountService::selectedBrandIdKey, QStringLiteral("b1"));
        AccountService &service = h.make();
        QSignalSpy sequence(&service, &AccountService::verifiedIdentitySequenceChanged);
        LogCapture logs;
        h.fetch();
        QVERIFY(spinUntil([&] { return service.verifiedAccountId().has_value(); }));
        QCOMPARE(*service.verifiedAccountId(), QStringLiteral("b1"));
        QCOMPARE(sequence.size(), 1);
        QCOMPARE(h.switcher.log, QStringList{"https://accounts.example/switch?b=b1|b1"});
        QVERIFY(logs.contains(QStringLiteral("AccountService: Restored session identity for Bee")));
        // The verified id can appear while the pin is still closing its boundary, so the balance
        // is checked only after the handle is gone.
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        QVERIFY(h.fence.balanced());
        // Already verified: the next fetch schedules nothing.
        h.fetch();
        QCOMPARE(h.switcher.calls.total, 1);
    }

    void aBrandAccountWithoutLinkFallsBackToThePrimary()
    {
        AccountHarness h;
        AccountsListResponse response = AccountHarness::twoAccounts();
        // Without a link the pin for b1 fails before navigating, so the only navigation in the log
        // is the fallback's to primary.
        response.accounts[1].signinURL.reset();
        h.client.response = response;
        h.standard->setValue(AccountService::selectedBrandIdKey, QStringLiteral("b1"));
        AccountService &service = h.make();
        LogCapture logs;
        h.fetch();
        QVERIFY(spinUntil([&] { return service.currentAccount() && service.currentAccount()->id == "primary"; }));
        QCOMPARE(errorText(service.lastError()),
                 QStringLiteral("The account session could not be switched. Please try again."));
        QVERIFY(!service.lastErrorWasFetch());
        QCOMPARE(service.verifiedAccountId(), std::optional<QString>(QStringLiteral("primary")));
        // Unlike a plain fetch, the fallback stores its choice. If b1 stayed saved, the next
        // restore would pick the same account again and fail in the same way.
        QCOMPARE(h.standard->value(AccountService::selectedBrandIdKey).toString(), QStringLiteral("primary"));
        QCOMPARE(h.switcher.log, QStringList{"https://accounts.example/switch?b=primary|primary"});
        QVERIFY(h.client.log.contains(QStringLiteral("reset")));
        QVERIFY(logs.contains(QStringLiteral(
            "AccountService: Could not restore session identity: The account session could not be switched. Please try again.")));
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        // The pin's boundary, the fallback's and the tracked switch's, nested.
        QCOMPARE(h.fence.begins, 3);
        QVERIFY(h.fence.balanced());
    }

    void aFailedFallbackIsCommittedUnverifiedAndTheErrorStays()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        h.standard->setValue(AccountService::selectedBrandIdKey, QStringLiteral("b1"));
        // The failure applies to every navigation, so the pin for b1 and the fallback to primary
        // both time out.
        h.switcher.failure = std::make_exception_ptr(SessionSwitchError::timedOut());
        AccountService &service = h.make();
        LogCapture logs;
        h.fetch();
        QVERIFY(spinUntil([&] { return service.currentAccount()->id == "primary"; }));
        QVERIFY(logs.contains(QStringLiteral(
            "AccountService: Could not restore fallback session identity: Switching accounts timed out. Please try again.")));
        QVERIFY(!service.verifiedAccountId());
        QCOMPARE(errorText(service.lastError()), QStringLiteral("Switching accounts timed out. Please try again."));
        // Two navigations failed but only one error is reported. The second failure goes to the
        // log, and the account is committed with no verified id.
        QCOMPARE(service.errorSequence(), 1);
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        QVERIFY(h.fence.balanced());
    }

    void aPrimaryFailureSurfacesWithoutFallback()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        h.switcher.failure = std::make_exception_ptr(SessionSwitchError::navigationFailed(QStringLiteral("x")));
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return service.errorSequence() == 1; }));
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        QCOMPARE(service.currentAccount()->id, QStringLiteral("primary"));
        // The failing account is the primary itself, so there is nothing to fall back to: one
        // navigation, one error, and the account stays current but unverified.
        QCOMPARE(h.switcher.calls.total, 1);
        QVERIFY(!service.verifiedAccountId());
    }

    void reschedulingWaitsForTheCancelledPinAndLeavesTheNewerHandle()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        h.switcher.calls.holding = true;
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        const TaskHandle<void> first = service.sessionPinTask();
        // A second fetch schedules again (still unverified).
        h.fetch();
        // Read directly after the fetch, because the new pin must already have replaced the old
        // handle by then, even though it still has to wait for the old navigation to stop.
        const TaskHandle<void> second = service.sessionPinTask();
        QVERIFY(second.isValid() && !(second == first));
        QVERIFY(spinUntil([&] { return first.isFinished(); }));
        // At most one navigation at any time: the second pin waited until the first was really
        // over. Two at once would leave it open which identity the web session ends with.
        QCOMPARE(h.switcher.calls.maxActive, 1);
        QVERIFY(!service.lastError()); // the first pin's cancellation is not reported
        // The first pin finished after the second was stored. Its cleanup must recognise that the
        // handle is no longer its own, otherwise the running second pin would be lost to any later
        // cancellation.
        QVERIFY(service.sessionPinTask() == second);
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        h.switcher.calls.releaseNext(Unit{});
        QVERIFY(spinUntil([&] { return service.verifiedAccountId().has_value(); }));
        QVERIFY(h.fence.balanced());
    }

    void scheduleRefusalsDuringAManualSwitch()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make(true, true, false);
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        h.fence.drainGate.close();
        const TaskHandle<void> sw = startSwitch(service, service.accounts().at(1));
        QVERIFY(spinUntil([&] { return h.fence.drainGate.waiting() == 1; }));
        // Read after the switch has started, so a rise caused by the switch itself is not counted
        // against the fetch.
        const qint64 pinGen = service.sessionPinGeneration();
        LogCapture logs;
        // Passive fetches step aside; the pin scheduling is refused the same way.
        h.fetch();
        QVERIFY(logs.contains(QStringLiteral("AccountService: Ignoring passive account fetch while a manual switch is in flight")));
        QCOMPARE(service.sessionPinGeneration(), pinGen);
        h.fence.drainGate.open();
        waitFor(sw);
        // The ignored fetch must leave the switch untouched as well: it goes on after the drain
        // and commits b1.
        QCOMPARE(service.currentAccount()->id, QStringLiteral("b1"));
    }

    // ---- Switch ----

    void aSwitchCommitsInOrder()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        h.likes.log.clear();
        h.favorites.log.clear();
        h.client.log.clear();
        const quint64 guestTransitions = h.auth.guestTransitions;
        LogCapture logs;
        // The account passed in carries a different name but an id from the list. Only the id
        // selects the target, so a stale copy held by a caller cannot overwrite the name "Bee".
        runSync(service.switchAccount(makeAccount(QStringLiteral("Changed name"), QStringLiteral("b1"))));
        QCOMPARE(service.currentAccount()->name, QStringLiteral("Bee")); // the list's copy
        QCOMPARE(h.auth.guestTransitions, guestTransitions + 1);
        QCOMPARE(h.client.log, QStringList{"reset"});
        QCOMPARE(h.likes.log, QStringList{"active(b1)"});
        // The scope is looked up in the service's own map, which ties the value handed to the
        // favourites to the one stored for b1 without writing it out here.
        QCOMPARE(h.favorites.log,
                 QStringList{QStringLiteral("active(%1,b1)").arg(service.favoritesScopeByAccountID().value("b1"))});
        QCOMPARE(h.standard->value(AccountService::selectedBrandIdKey).toString(), QStringLiteral("b1"));
        QCOMPARE(service.verifiedAccountId(), std::optional<QString>(QStringLiteral("b1")));
        QVERIFY(!service.isLoading());
        QCOMPARE(service.manualSwitchInFlightCount(), 0);
        QVERIFY(h.fence.balanced());
        // The whole list is compared, so a missing, extra or reordered message fails the test. The
        // brand id is saved only after the account has become active.
        QCOMPARE(logs.matching(QStringLiteral("AccountService: ")),
                 (QStringList{"AccountService: Switching to account: Bee", "AccountService: Active account brandId=b1",
                              "AccountService: Saved brand ID: b1", "AccountService: Successfully switched to account: Bee"}));
    }

    void admissionRefusals_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("signed out") << "signedOut" << "AccountService: Rejecting account switch while authentication is unavailable";
        QTest::newRow("new sign-in not yet fetched") << "newIdentity" << "AccountService: Rejecting account switch from stale account data";
        QTest::newRow("unknown id") << "unknown" << "AccountService: Rejecting account switch to an account outside the current snapshot";
    }
    void admissionRefusals()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        UserAccount target = makeAccount(QStringLiteral("Bee"), QStringLiteral("b1"));
        // The auth fake is changed without telling the service, so the account list is still in
        // place. The refusal must come from the check that switchAccount() makes itself, not from
        // an earlier reset.
        if (situation == QLatin1String("signedOut"))
            h.auth.current = AuthService::State::loggedOut();
        else if (situation == QLatin1String("newIdentity"))
            ++h.auth.generation;
        else
            target.id = QStringLiteral("b9");
        const quint64 transitions = h.auth.guestTransitions;
        const qint64 sw = service.switchGeneration();
        LogCapture logs;
        QVERIFY(endedWithCancellation(startSwitch(service, target)));
        QVERIFY(logs.contains(message));
        // A refused attempt still counts as a guest transition, but it leaves the switch
        // generation alone and so is not treated as a new switch.
        QCOMPARE(h.auth.guestTransitions, transitions + 1);
        QCOMPARE(service.switchGeneration(), sw);
        QVERIFY(!service.isLoading());
    }

    void theSameVerifiedAccountIsANoOpThatStillLeavesGuestMode()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        h.auth.guest = true;
        LogCapture logs;
        runSync(service.switchAccount(service.accounts().at(0)));
        QVERIFY(logs.contains(QStringLiteral("AccountService: Already using account Ann")));
        // Leaving guest mode is the one effect that remains when the account is already current
        // and verified.
        QCOMPARE(h.auth.log, QStringList{"exitGuestMode(primary)"});
        QCOMPARE(h.fence.begins, 2); // the fetch's and the pin's, none for the no-op
        QVERIFY(!service.isLoading());
    }

    void theSameAccountWhileItsPinRunsRepeatsTheSessionSwitch()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        h.switcher.calls.holding = true;
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        const TaskHandle<void> pin = service.sessionPinTask();
        const qint64 pinGeneration = service.sessionPinGeneration();
        LogCapture logs;
        const TaskHandle<void> sw = startSwitch(service, service.accounts().at(0));
        // Both conditions are needed. One held call alone could still be the old pin's navigation;
        // with the pin finished as well, it must belong to the switch.
        QVERIFY(spinUntil([&] { return pin.isFinished() && h.switcher.calls.held() == 1; }));
        QCOMPARE(service.sessionPinGeneration(), pinGeneration + 1);
        QVERIFY(logs.contains(QStringLiteral("AccountService: Cancelling pending session mutation for same-account no-op")));
        QVERIFY(logs.contains(QStringLiteral("AccountService: Retrying unverified session identity for account: Ann")));
        // The account was current all along, but its pin was cancelled before it could verify.
        // That is why choosing it again is a real switch and not a no-op.
        QVERIFY(!service.verifiedAccountId());
        h.switcher.calls.releaseNext(Unit{});
        waitFor(sw);
        QCOMPARE(service.verifiedAccountId(), std::optional<QString>(QStringLiteral("primary")));
        QCOMPARE(h.switcher.calls.maxActive, 1);
        QVERIFY(h.fence.balanced());
    }

    // The value must match "true" exactly: "TRUE" and "1" leave the switch to succeed normally.
    void simulatedFailureInUITestMode_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("fails");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("TRUE") << QByteArray("TRUE") << false;
        QTest::newRow("1") << QByteArray("1") << false;
    }
    void simulatedFailureInUITestMode()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, fails);
        qputenv("MOCK_ACCOUNT_SWITCH_FAIL", value);
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make(true, false, true);
        h.fetch();
        LogCapture logs;
        const TaskHandle<void> sw = startSwitch(service, service.accounts().at(1));
        bool threw = false;
        try {
            waitFor(sw);
        } catch (const YTMusicError &error) {
            threw = true;
            QCOMPARE(error.errorDescription(), QStringLiteral("API error: Mock account switch failure"));
        }
        // Removed before the comparisons below, because a failing QCOMPARE returns from the
        // function at once and would leave the variable set for later tests.
        qunsetenv("MOCK_ACCOUNT_SWITCH_FAIL");
        QCOMPARE(threw, fails);
        // Neither outcome navigates in this mode, so a successful switch here says nothing about
        // the web session.
        QCOMPARE(h.switcher.calls.total, 0);
        QCOMPARE(service.currentAccount()->id, fails ? QStringLiteral("primary") : QStringLiteral("b1"));
        QCOMPARE(service.errorSequence(), fails ? 1 : 0);
        if (fails)
            QVERIFY(logs.contains(QStringLiteral("AccountService: Failed to switch account: API error: Mock account switch failure")));
        // Gives queued work a chance to run first; otherwise a follow-up fetch might simply not
        // have started when the count is taken. A failed navigation does cause such a fetch, as
        // aFailedNavigationRollsBackAndFetchesAgain shows.
        settle();
        QCOMPARE(h.client.calls.total, 1); // no follow-up fetch
    }

    void aTargetWithoutLinkFailsBeforeNavigating()
    {
        AccountHarness h;
        AccountsListResponse response = AccountHarness::twoAccounts();
        response.accounts[1].signinURL.reset();
        h.client.response = response;
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        const int navigations = h.switcher.calls.total;
        try {
            waitFor(startSwitch(service, service.accounts().at(1)));
            // Reached only if the switch ends without an exception, so an unexpected success
            // cannot pass unnoticed.
            QFAIL("the switch should fail");
        } catch (const SessionSwitchError &error) {
            QCOMPARE(error.kind(), SessionSwitchError::Kind::identityNotApplied);
            QCOMPARE(error.expectedBrandId(), std::optional<QString>(QStringLiteral("b1")));
        }
        QCOMPARE(h.switcher.calls.total, navigations);
        QCOMPARE(service.currentAccount()->id, QStringLiteral("primary"));
        // The verification survives because the web session was never touched. Once a navigation
        // has begun it is dropped, as the next test checks.
        QCOMPARE(service.verifiedAccountId(), std::optional<QString>(QStringLiteral("primary")));
        QVERIFY(h.fence.balanced());
    }

    void aFailedNavigationRollsBackAndFetchesAgain()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        h.switcher.calls.holding = true;
        const TaskHandle<void> sw = startSwitch(service, service.accounts().at(1));
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        // While the navigation runs, the web session may be on either account, so neither counts
        // as verified.
        QVERIFY(!service.verifiedAccountId());
        const int fetches = h.client.calls.total;
        // Ends the held call with an error instead of a result. Holding stays on, so the next
        // navigation stops at the gate too and can be examined.
        h.switcher.calls.releaseNext(std::nullopt, std::make_exception_ptr(SessionSwitchError::timedOut()));
        // The previous account is refreshed, then navigated back to.
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        QCOMPARE(h.switcher.log.last(), QStringLiteral("https://accounts.example/switch?b=primary|primary"));
        h.switcher.calls.releaseNext(Unit{});
        bool threw = false;
        try {
            waitFor(sw);
        } catch (const SessionSwitchError &) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(service.currentAccount()->id, QStringLiteral("primary"));
        QCOMPARE(service.verifiedAccountId(), std::optional<QString>(QStringLiteral("primary")));
        // The rollback worked, yet the error that started it is still reported, and the caller's
        // task still throws.
        QCOMPARE(errorText(service.lastError()), QStringLiteral("Switching accounts timed out. Please try again."));
        QCOMPARE(h.client.log.mid(h.client.log.size() - 1), QStringList{"fetch(personal)"});
        // Refresh, then the follow-up fetch.
        QVERIFY(spinUntil([&] { return h.client.calls.total == fetches + 2; }));
        QVERIFY(h.fence.balanced());
    }

    void aFailedRollbackLeavesThePreviousAccountUnverified()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        // This failure stays in force for the rollback as well, so neither the target nor the way
        // back can be confirmed.
        h.switcher.failure = std::make_exception_ptr(SessionSwitchError::timedOut());
        LogCapture logs;
        QVERIFY(!endedWithCancellation(startSwitch(service, service.accounts().at(1))));
        QVERIFY(logs.contains(QStringLiteral(
            "AccountService: Session rollback failed; session may remain on attempted identity: Switching accounts timed out. Please try again.")));
        QCOMPARE(service.currentAccount()->id, QStringLiteral("primary"));
        // The account shown and the web session may now differ. Leaving the id empty records that
        // doubt and keeps the next choice of this account from being treated as a no-op.
        QVERIFY(!service.verifiedAccountId());
        // The account in use, unverified: choosing it again repeats the switch.
        h.switcher.failure = {};
        logs.clear();
        runSync(service.switchAccount(service.accounts().at(0)));
        QVERIFY(logs.contains(QStringLiteral("AccountService: Retrying unverified session identity for account: Ann")));
        QCOMPARE(service.verifiedAccountId(), std::optional<QString>(QStringLiteral("primary")));
    }

    void aSecondSwitchSupersedesTheFirst()
    {
        AccountHarness h;
        AccountsListResponse response = AccountHarness::twoAccounts();
        response.accounts << makeAccount(QStringLiteral("Cal"), QStringLiteral("c1"));
        h.client.response = response;
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        h.switcher.calls.holding = true;
        const TaskHandle<void> first = startSwitch(service, service.accounts().at(1));
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        LogCapture logs;
        const TaskHandle<void> second = startSwitch(service, service.accounts().at(2));
        // Nothing has been released, so the first switch can only end because the second one
        // cancelled its navigation.
        QVERIFY(spinUntil([&] { return first.isFinished(); }));
        QVERIFY(endedWithCancellation(first));
        // The superseded switch must not navigate back: that would compete with the newer switch
        // for the same web session.
        QVERIFY(logs.contains(QStringLiteral("AccountService: Failed switch to Bee was superseded; not reverting")));
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        QCOMPARE(h.switcher.calls.maxActive, 1);
        h.switcher.calls.releaseNext(Unit{});
        waitFor(second);
        QCOMPARE(service.currentAccount()->id, QStringLiteral("c1"));
        // Being replaced by a newer switch is not an error, so the sequence stays at zero.
        QCOMPARE(service.errorSequence(), 0);
        QVERIFY(h.fence.balanced());
    }

    void theAccountListReplacedDuringNavigationAbandonsTheCommit()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        h.switcher.calls.holding = true;
        const TaskHandle<void> sw = startSwitch(service, service.accounts().at(1));
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        // A list without b1 replaces the snapshot; the counters stay.
        AccountServiceTestAccess::replaceAccounts(service, {service.accounts().at(0)});
        LogCapture logs;
        h.switcher.calls.releaseNext(Unit{});
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; })); // the rollback navigation
        h.switcher.calls.releaseNext(Unit{});
        QVERIFY(endedWithCancellation(sw)); // the surfaced error is the cancellation itself
        QVERIFY(logs.contains(QStringLiteral("AccountService: Account data cleared before switch to Bee could commit; abandoning")));
        QVERIFY(logs.contains(QStringLiteral("AccountService: Failed to switch account: ")));
        QCOMPARE(service.currentAccount()->id, QStringLiteral("primary"));
        // Here a cancellation is stored as an error, unlike in a superseded switch, where the
        // sequence stays 0. The navigation had already moved the session, so the case takes the
        // failure path with its rollback.
        QCOMPARE(service.errorSequence(), 1);
        QVERIFY(isCancellation(service.lastError()));
    }

    void guestModeDuringTheSwitchRecordsTheScopeForLater()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        QVERIFY(spinUntil([&] { return !service.sessionPinTask().isValid(); }));
        h.switcher.calls.holding = true;
        const TaskHandle<void> sw = startSwitch(service, service.accounts().at(1));
        QVERIFY(spinUntil([&] { return h.switcher.calls.held() == 1; }));
        // Guest mode begins only after the navigation has started, so the switch has to look at it
        // again when it commits.
        h.auth.guest = true;
        h.likes.log.clear();
        h.favorites.log.clear();
        h.switcher.calls.releaseNext(Unit{});
        waitFor(sw);
        const QString scope = service.favoritesScopeByAccountID().value(QStringLiteral("b1"));
        // The scope and id are recorded for a later return from guest mode and not made active.
        // Activating them now would show b1's favourites to the guest; the likes are left alone
        // for the same reason.
        QCOMPARE(h.favorites.log, (QStringList{QStringLiteral("lastScope(%1)").arg(scope), "lastLegacy(b1)"}));
        QVERIFY(h.likes.log.isEmpty());
        QVERIFY(h.auth.log.isEmpty()); // did not start in guest mode: stays
    }
};

// Runs with a QCoreApplication, which gives the tasks an event loop without needing a display. The
// moc include that follows is required because the Q_OBJECT class is defined in this source file;
// without it its meta-object code would be missing at link time.
QTEST_GUILESS_MAIN(TestAccountService)
#include "tst_accountservice.moc"
