/*
 * Drives AuthService through launch checks, login attempts, guest mode, session expiry, sign-out,
 * completion, rollback and clean-up, with the web store and the neighbouring services replaced by
 * fakes. A test usually builds a Fixture, brings the service to a starting state with one cookie
 * check, then runs an operation and compares the state with what the fakes recorded. Gates in the
 * fakes hold a coroutine at a chosen wait, so a test closes the gate, spawns the work, acts in
 * between and opens the gate again. The boundary recorder counts the begin, drain and end steps
 * around identity changes, and most tests finish by checking that they balance.
 */
#include "async/Error.h"
#include "async/TestSupport.h"
#include "services/auth/AuthService.h"
#include "services/auth/LoginCompletionGate.h"
#include "support/AuthFakes.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using State = AuthService::State;

// These two types are columns in the data tables, so Qt has to know them as metatypes. The macro
// specialises a Qt template, which is why it stands outside the namespace below and ahead of the
// first use.
Q_DECLARE_METATYPE(CookieRestoreResult)
Q_DECLARE_METATYPE(CookieBackupRollbackResult)

namespace authservice_test {

// Holds one service with its fakes and gives short forms of the operations that need several
// callbacks. The member order matters: auth is declared last, so it is destroyed first, while the
// fakes it was given still exist.
struct Fixture
{
    FakeWebKitManager web;
    BoundaryRecorder boundary;
    NeighbourRecorder neighbours;
    std::unique_ptr<AuthService> auth;

    explicit Fixture(AuthService::LaunchOptions launch = {})
    {
        auth = std::make_unique<AuthService>(web, neighbours.hooks(), std::move(launch));
        // The recorder is attached after construction, so it sees only what the service does from
        // here on.
        boundary.install(*auth);
    }

    // Runs one check over the given session cookie and restore result.
    void resolve(std::optional<QString> cookie, CookieRestoreResult restore = CookieRestoreResult::ready)
    {
        // Both values stay in the fake after the check, so a later check sees them again unless
        // the test changes them. A cookie of nullopt stands for a store without a session.
        web.sapisid = std::move(cookie);
        web.restoreResult = restore;
        runSync(auth->checkLoginStatus());
    }

    // Signs in through an ordinary check and not through a login attempt. No attempt id is used
    // up, so the first attempt after it still has id 1.
    void signInAs(const QString &cookie) { resolve(cookie); }

    LoginAttemptID startAttempt()
    {
        auth->startLogin();
        // The optional is dereferenced without a test, so the caller must be in a state where an
        // attempt can start. With a sign-out running, startLogin is refused and there would be no
        // id to read.
        return *auth->activeLoginAttemptID();
    }

    // Completes a login with the fake's commit and finalize steps and an empty publish callback.
    // The result is false when the attempt was refused or a step returned nothing.
    Task<bool> complete(LoginAttemptID id)
    {
        // The lambdas capture this pointer by value and may run after this function has returned,
        // so the fixture has to outlive the task.
        FakeWebKitManager *manager = &web;
        return auth->completeLoginAfterDraining(
            id, [manager] { return manager->commitLoginCookieBackup({}); },
            [manager] { return manager->finalizeLoginCookieBackup({}); }, [] {});
    }

    // Rolls an attempt back in two steps, prepare and then roll back. An id of nullopt means that
    // no attempt is expected, so none is cancelled.
    Task<CookieBackupRollbackResult> rollback(std::optional<LoginAttemptID> id)
    {
        FakeWebKitManager *manager = &web;
        return auth->resolveLoginRollbackAfterDraining(
            id, [manager] { return manager->prepareLoginCookieBackupRollback({}); },
            [manager](bool force) {
                // The fake performs the same rollback either way. The extra entry in its call list
                // is how a test can tell that the service asked for a forced one, which it does
                // when prepare returned false.
                if (force)
                    manager->calls << QStringLiteral("forced");
                return manager->rollbackLoginCookieBackup({});
            });
    }

    // The answer has three values: nullopt when the clean-up no longer applies, false when it
    // applied but did not succeed, and true when the data was cleared. The sequence is the
    // sign-out sequence the caller saw earlier; a different current value makes the request stale.
    Task<std::optional<bool>> cleanup(LoginAttemptID id, quint64 sequence)
    {
        FakeWebKitManager *manager = &web;
        return auth->clearFailedLoginAfterDraining(id, sequence, [manager] { return manager->clearAllData(); });
    }
};

// Fills the options by position, so the argument order here must follow the field order of
// LaunchOptions.
AuthService::LaunchOptions launch(bool uiTest, bool skipAuth, const QString &mockLoggedOut)
{
    return AuthService::LaunchOptions{uiTest, skipAuth, mockLoggedOut};
}

} // namespace
using namespace authservice_test;

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, if there is one, to fill its rows. Each run of a slot builds its own service and fakes,
// so rows share no state and can run alone or in any order.
class AuthServiceTest : public QObject
{
    Q_OBJECT

private slots:
    // MARK: Construction and the launch check

    void startStates_data()
    {
        QTest::addColumn<bool>("uiTest");
        QTest::addColumn<bool>("skipAuth");
        QTest::addColumn<QString>("mockLoggedOut");
        // States are stored as int because stateCase() is compared as an int, and the column then
        // needs no metatype of its own.
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("placeholder");
        const int initializing = int(AuthState::initializing);
        const int loggedOut = int(AuthState::loggedOut);
        const int loggedIn = int(AuthState::loggedIn);
        QTest::newRow("normal launch") << false << false << "" << initializing << false;
        // Both mock settings are given but uiTest is false, so they have no effect and the service
        // starts like a normal launch.
        QTest::newRow("mock outside UI-test mode") << false << true << "true" << initializing << false;
        QTest::newRow("UI test") << true << false << "" << initializing << false;
        QTest::newRow("UI test, logged out") << true << false << "true" << loggedOut << false;
        // The comparison is exact: only the lower-case text "true" selects the logged-out start,
        // and here the launch falls back to initializing.
        QTest::newRow("UI test, TRUE is not true") << true << false << "TRUE" << initializing << false;
        QTest::newRow("UI test, skip auth") << true << true << "" << loggedIn << true;
        QTest::newRow("logged out wins over skip auth") << true << true << "true" << loggedOut << false;
        QTest::newRow("skip auth, TRUE ignored") << true << true << "TRUE" << loggedIn << true;
    }
    // Compares the state straight after construction, then runs a check and makes sure that a
    // mocked state survives it.
    void startStates()
    {
        QFETCH(bool, uiTest);
        QFETCH(bool, skipAuth);
        QFETCH(QString, mockLoggedOut);
        QFETCH(int, expected);
        QFETCH(bool, placeholder);
        Fixture f(launch(uiTest, skipAuth, mockLoggedOut));
        QCOMPARE(f.auth->stateCase(), expected);
        if (placeholder) {
            QCOMPARE(f.auth->state().sapisid(), QStringLiteral("tamro-ui-test-placeholder"));
            QCOMPARE(f.auth->state().sapisid().size(), 25);
        }
        // The check resolves to the same start state without reading cookies.
        runSync(f.auth->checkLoginStatus());
        // Rows that begin in initializing are left out, because there the check does consult the
        // fake and moves on to a real result.
        if (uiTest && expected != int(AuthState::initializing)) {
            QCOMPARE(f.auth->stateCase(), expected);
            QCOMPARE(f.web.count(QStringLiteral("getSAPISID")), 0);
        }
        // Leaving initializing is no change of account, so no row opens a bracket, whatever state
        // the check ends in.
        QCOMPARE(f.boundary.begins, 0);
    }

    // A row names the current state, the state the caller expects, the answer, and whether a
    // cookie check runs on the way. The names are short codes: "in:A" is signed in with cookie A,
    // and a "+signOut" suffix adds a sign-out that is still running.
    void startupTable_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("checks");
        // The only row that runs a check. Cookie A is in the store by then, so the service leaves
        // initializing and the answer is false.
        QTest::newRow("initializing, initializing") << "init" << "init" << false << true;
        QTest::newRow("initializing, other") << "init" << "out" << false << false;
        QTest::newRow("logged out, logged out") << "out" << "out" << true << false;
        QTest::newRow("logged out, other") << "out" << "in:A" << false << false;
        QTest::newRow("logging in") << "loggingIn" << "loggingIn" << false << false;
        QTest::newRow("logged in, same value") << "in:A" << "in:A" << true << false;
        QTest::newRow("logged in, other value") << "in:A" << "in:B" << false << false;
        // The state equals the expected one, yet the answer is false, because a running sign-out
        // is about to end that session.
        QTest::newRow("logged in, sign-out running") << "in:A+signOut" << "in:A" << false << false;
        // An unavailable restore also leaves the service logged out, so the states match here as
        // well. The answer is still false because the startup state is absent.
        QTest::newRow("absent: restore unavailable") << "unavailable" << "out" << false << false;
    }
    void startupTable()
    {
        QFETCH(QString, current);
        QFETCH(QString, expected);
        QFETCH(bool, result);
        QFETCH(bool, checks);
        Fixture f;
        const auto stateOf = [](const QString &name) {
            if (name == QLatin1String("init"))
                return State::initializing();
            if (name == QLatin1String("out"))
                return State::loggedOut();
            if (name == QLatin1String("loggingIn"))
                return State::loggingIn();
            // Any name not matched above must begin with "in:". Dropping these three characters
            // leaves the cookie, so "in:B" gives a session with cookie B.
            return State::loggedIn(name.mid(3));
        };
        if (current == QLatin1String("out")) {
            f.resolve(std::nullopt);
        } else if (current == QLatin1String("loggingIn")) {
            f.auth->startLogin();
        } else if (current.startsWith(QLatin1String("in:A"))) {
            // The prefix test also catches "in:A+signOut", which needs the same session before its
            // sign-out starts.
            f.signInAs(QStringLiteral("A"));
        } else if (current == QLatin1String("unavailable")) {
            f.resolve(std::nullopt, CookieRestoreResult::unavailable);
            QVERIFY(!f.auth->startupState());
        }
        TaskHandle<bool> signOut;
        if (current.endsWith(QLatin1String("+signOut"))) {
            // Held at its intent: still signed in, but the task exists.
            f.neighbours.invalidateGate.close();
            signOut = spawn(f.auth->signOut());
            QVERIFY(spinUntil([&] { return f.neighbours.invalidateGate.waiting() == 1; }));
            QCOMPARE(f.auth->state(), State::loggedIn(QStringLiteral("A")));
        }
        // Taken after the set-up, since bringing the service to "out" or "in:A" has already waited
        // for a restore once. Only a growth beyond this number shows that the startup call itself
        // ran a check.
        const int before = f.web.count(QStringLiteral("waitForInitialCookieRestore"));
        // A session is put in the store for every row, so a check that ran where it should not
        // would show up as a change of state or an extra restore wait.
        f.web.sapisid = QStringLiteral("A");
        QCOMPARE(runSync(f.auth->checkLoginStatusForStartup(stateOf(expected))), result);
        QCOMPARE(f.web.count(QStringLiteral("waitForInitialCookieRestore")) > before, checks);
        // The handle is valid only in the sign-out row. Its task is still held at the gate and has
        // to be released and finished before the fixture goes away.
        if (signOut.isValid()) {
            f.neighbours.invalidateGate.open();
            waitFor(signOut);
        }
    }

    // Each row pairs a restore result and a cookie with the four flags the service must show
    // afterwards. An empty cookie text stands for no session.
    void restoreResults_data()
    {
        QTest::addColumn<CookieRestoreResult>("restore");
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<bool>("needsReauthBefore");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("needsReauth");
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<bool>("cleanup");
        QTest::addColumn<bool>("cookieFree");
        const int in = int(AuthState::loggedIn);
        const int out = int(AuthState::loggedOut);
        // Finding a session settles the pending reauth, so needsReauth goes from true to false.
        QTest::newRow("ready, session") << CookieRestoreResult::ready << "A" << true << in << false << false << false
                                        << false;
        // Logged out with reauth still pending: the service waits for the same user to return, so
        // playback does not switch to the cookie-free store. The next row differs only in the
        // pending reauth and does switch.
        QTest::newRow("ready, no session, keeps reauth")
            << CookieRestoreResult::ready << "" << true << out << true << false << false << false;
        QTest::newRow("ready, no session") << CookieRestoreResult::ready << "" << false << out << false << false
                                           << false << true;
        // The store holds cookie A, but a restore that did not finish as ready cannot vouch for
        // it, so the service stays logged out. Cookie-free playback is on although reauth is
        // required, unlike in the row that keeps reauth.
        QTest::newRow("unavailable") << CookieRestoreResult::unavailable << "A" << false << out << true << true
                                     << false << true;
        // Differs from unavailable in what is left behind: a failed restore owes a clean-up, while
        // an unavailable one only sets its own flag and can be tried again.
        QTest::newRow("failed") << CookieRestoreResult::failed << "A" << false << out << true << false << true
                                << true;
    }
    void restoreResults()
    {
        QFETCH(CookieRestoreResult, restore);
        QFETCH(QString, cookie);
        QFETCH(bool, needsReauthBefore);
        Fixture f;
        if (needsReauthBefore) {
            // Expiry is used here as the way to get a pending reauth; it works from initializing
            // too, without any session before it.
            f.auth->sessionExpired();
            QVERIFY(f.auth->needsReauth());
        }
        f.resolve(cookie.isEmpty() ? std::nullopt : std::optional(cookie), restore);
        QTEST(f.auth->stateCase(), "state");
        QTEST(f.auth->needsReauth(), "needsReauth");
        QTEST(f.auth->isCookieRestoreUnavailable(), "unavailable");
        QTEST(f.auth->loginCleanupRequired(), "cleanup");
        QTEST(f.auth->shouldUseCookieFreePlaybackDataStore(), "cookieFree");
        // Only the unavailable result leaves the startup state absent. After ready and failed the
        // startup question is answered, even though failed ends logged out.
        QCOMPARE(!f.auth->startupState().has_value(), restore == CookieRestoreResult::unavailable);
        // A later ready check clears the unavailable flag and the reauth it set.
        if (restore == CookieRestoreResult::unavailable) {
            f.resolve(std::nullopt);
            QVERIFY(!f.auth->isCookieRestoreUnavailable());
            QVERIFY(!f.auth->needsReauth());
        }
        // A failed restore refuses every later check until the clean-up.
        if (restore == CookieRestoreResult::failed) {
            const int reads = f.web.count(QStringLiteral("waitForInitialCookieRestore"));
            f.resolve(QStringLiteral("A"));
            // The unchanged count shows that the check is turned away before it waits for the
            // restore, and not merely that its result is ignored.
            QCOMPARE(f.web.count(QStringLiteral("waitForInitialCookieRestore")), reads);
            QCOMPARE(f.auth->stateCase(), int(AuthState::loggedOut));
        }
        QVERIFY(f.boundary.balanced());
    }

    // Lists changes from one check result to the next. The brackets column counts begin and drain
    // pairs, and generation is how far the identity generation moves.
    void transitions_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("brackets");
        QTest::addColumn<int>("generation");
        // Finding the same cookie again is no change of account, so nothing is drained and no
        // cache is cleared.
        QTest::newRow("same cookie") << "A" << "A" << 0 << 0;
        QTest::newRow("other cookie") << "A" << "B" << 1 << 1;
        QTest::newRow("logged in to logged out") << "A" << "" << 1 << 1;
        // Nobody was signed in before, so there is no old account whose work must be drained. The
        // generation moves only when a signed-in session is left or replaced.
        QTest::newRow("logged out to logged in") << "" << "A" << 0 << 0;
        QTest::newRow("initializing to logged in") << "init" << "A" << 0 << 0;
    }
    void transitions()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, brackets);
        QFETCH(int, generation);
        Fixture f;
        if (from != QLatin1String("init"))
            f.resolve(from.isEmpty() ? std::nullopt : std::optional(from));
        const quint64 before = f.auth->accountIdentityGeneration();
        // The log and the order list are reset or attached after the first check, so they hold the
        // second check's work only.
        f.neighbours.calls.clear();
        QStringList order;
        f.boundary.log = &order;
        f.resolve(to.isEmpty() ? std::nullopt : std::optional(to));
        // An absolute count is enough here: the set-up check starts from initializing and opens no
        // bracket of its own.
        QCOMPARE(f.boundary.begins, brackets);
        QCOMPARE(f.boundary.drains, brackets);
        QCOMPARE(int(f.auth->accountIdentityGeneration() - before), generation);
        QCOMPARE(f.neighbours.count(QStringLiteral("clearCaches")), generation);
        if (brackets)
            QCOMPARE(order, (QStringList{"begin", "drain", "end"}));
        QVERIFY(f.boundary.balanced());
    }

    // Two callers that ask for a check at the same time share one: the restore is waited for once,
    // and both tasks finish with its result.
    void sharedCheck()
    {
        Fixture f;
        f.web.sapisid = QStringLiteral("A");
        f.web.restoreGate.close();
        QSignalSpy startup(f.auth.get(), &AuthService::startupStateChanged);
        const TaskHandle<void> first = spawn(f.auth->checkLoginStatus());
        const TaskHandle<void> second = spawn(f.auth->checkLoginStatus());
        QVERIFY(spinUntil([&] { return f.web.restoreGate.waiting() == 1; }));
        // Gives the second task time to run as far as it can. The single restore wait counted at
        // the end shows that it joined the first check instead of starting its own.
        settle();
        QVERIFY(!f.auth->startupState());
        // The first signal comes when the check starts and the startup state becomes absent. The
        // second comes when the check is resolved, which makes two in all.
        QCOMPARE(startup.count(), 1);
        QVERIFY(!first.isFinished() && !second.isFinished());
        f.web.restoreGate.open();
        waitFor(first);
        waitFor(second);
        QCOMPARE(f.web.count(QStringLiteral("waitForInitialCookieRestore")), 1);
        QCOMPARE(f.auth->state(), State::loggedIn(QStringLiteral("A")));
        QCOMPARE(startup.count(), 2);
    }

    void checkWhileSignOutRunsWaitsAndResolvesNothing()
    {
        Fixture f;
        f.signInAs(QStringLiteral("A"));
        // Holds the sign-out at its data clear, so the check arrives while the sign-out task is in
        // place.
        f.web.clearGate.close();
        const TaskHandle<bool> signOut = spawn(f.auth->signOut());
        QVERIFY(spinUntil([&] { return f.web.clearGate.waiting() == 1; }));
        const TaskHandle<void> check = spawn(f.auth->checkLoginStatus());
        settle();
        QVERIFY(!check.isFinished());
        f.web.clearGate.open();
        waitFor(check);
        QVERIFY(waitFor(signOut));
        QVERIFY(!f.auth->hasSignOutTask());
        // The one wait belongs to signInAs. The check that waited behind the sign-out ended with
        // it and did not look for a session.
        QCOMPARE(f.web.count(QStringLiteral("waitForInitialCookieRestore")), 1);
    }

    void checkDuringAttempt()
    {
        Fixture f;
        // An attempt already active: the check does nothing.
        f.auth->startLogin();
        runSync(f.auth->checkLoginStatus());
        QCOMPARE(f.web.count(QStringLiteral("waitForInitialCookieRestore")), 0);
        QCOMPARE(f.auth->stateCase(), int(AuthState::loggingIn));

        // An attempt that starts while the check waits: its result is dropped.
        Fixture g;
        g.web.sapisid = QStringLiteral("A");
        g.web.restoreGate.close();
        const TaskHandle<void> check = spawn(g.auth->checkLoginStatus());
        QVERIFY(spinUntil([&] { return g.web.restoreGate.waiting() == 1; }));
        // The check is suspended at the restore when the attempt starts. Once released it would
        // find cookie A, but publishing that would end an attempt the user has just begun.
        g.auth->startLogin();
        g.web.restoreGate.open();
        waitFor(check);
        QCOMPARE(g.auth->stateCase(), int(AuthState::loggingIn));
        QVERIFY(g.auth->activeLoginAttemptID());
    }

    // Checks that answers computed from several fields announce their change when one of those
    // fields moves.
    void derivedAnswersNotify()
    {
        Fixture f;
        f.resolve(std::nullopt);
        QVERIFY(f.auth->shouldUseCookieFreePlaybackDataStore());
        QVERIFY(f.auth->shouldPersistGuestPlaybackState());
        // The spies are created after the first check, so each counts only what the expiry below
        // changes.
        QSignalSpy cookieFree(f.auth.get(), &AuthService::shouldUseCookieFreePlaybackDataStoreChanged);
        QSignalSpy persist(f.auth.get(), &AuthService::shouldPersistGuestPlaybackStateChanged);
        QSignalSpy cleanupId(f.auth.get(), &AuthService::loginCleanupAttemptIDChanged);
        // Logged out with a reauth pending: neither answer holds any longer.
        f.auth->sessionExpired();
        QVERIFY(!f.auth->shouldUseCookieFreePlaybackDataStore());
        QVERIFY(!f.auth->shouldPersistGuestPlaybackState());
        QCOMPARE(cookieFree.count(), 1);
        QCOMPARE(persist.count(), 1);
        // The clean-up identity names the last attempt once the attempt ended.
        const LoginAttemptID id = f.startAttempt();
        // An owed clean-up is set by hand while the attempt is still active. Until the attempt
        // ends, the clean-up id is that of the active attempt.
        f.auth->setLoginCleanupRequired(true);
        QCOMPARE(f.auth->loginCleanupAttemptID(), id);
        f.auth->sessionExpired();
        QCOMPARE(f.auth->loginCleanupAttemptID(), id);
        // Only a lower bound is checked, so the test does not depend on how many of the steps
        // above emit the signal.
        QVERIFY(cleanupId.count() >= 1);
        // While clean-up is owed with reauth required, playback is not guest.
        QVERIFY(!f.auth->shouldPersistGuestPlaybackState());
        // The same reauth turned this answer off earlier in the test. An owed clean-up outweighs
        // it: the stored cookies are not to be used for playback until they are cleared.
        QVERIFY(f.auth->shouldUseCookieFreePlaybackDataStore());
        QVERIFY(f.boundary.balanced());
    }

    // MARK: Attempts

    void attempts()
    {
        Fixture f;
        f.signInAs(QStringLiteral("A"));
        const LoginAttemptID id = f.startAttempt();
        QCOMPARE(id.rawValue, 1u);
        // Starting again while an attempt is active changes nothing: the id stays 1 and no second
        // attempt is created.
        f.auth->startLogin();
        QCOMPARE(f.auth->activeLoginAttemptID(), id);
        // A stale id, then no id.
        QVERIFY(!f.auth->beginLoginCancellation(LoginAttemptID{7}));
        QCOMPARE(f.auth->stateCase(), int(AuthState::loggingIn));
        // Without an id the cancellation applies to whichever attempt is active. It takes two
        // calls: begin marks the attempt as being cancelled, and finish returns to the state from
        // before it, here the session with cookie A.
        QVERIFY(f.auth->beginLoginCancellation(std::nullopt));
        f.auth->finishLoginCancellation();
        QCOMPARE(f.auth->state(), State::loggedIn(QStringLiteral("A")));
        QVERIFY(!f.auth->activeLoginAttemptID());
        // Not signing in: refused, and a finish without a begin does nothing.
        QVERIFY(!f.auth->beginLoginCancellation(id));
        f.auth->finishLoginCancellation();
        QCOMPARE(f.auth->state(), State::loggedIn(QStringLiteral("A")));
        // Ids are never reused.
        QCOMPARE(f.startAttempt().rawValue, 2u);
        // Starting and cancelling left the account as it was, so no bracket was opened through the
        // whole test.
        QCOMPARE(f.boundary.begins, 0);
    }

    void attemptRefusedWhileSignOutRuns()
    {
        Fixture f;
        f.signInAs(QStringLiteral("A"));
        // Keeps the sign-out at its first step. The state still reads signed in, so the refusal
        // below cannot come from the state and must come from the running task.
        f.neighbours.invalidateGate.close();
        const TaskHandle<bool> signOut = spawn(f.auth->signOut());
        settle();
        // Refused from the moment the task is stored, before the intent is written.
        f.auth->startLogin();
        QVERIFY(!f.auth->activeLoginAttemptID());
        QCOMPARE(f.auth->state(), State::loggedIn(QStringLiteral("A")));
        f.neighbours.invalidateGate.open();
        QVERIFY(waitFor(signOut));
        f.auth->startLogin();
        // The id is 1, which shows that the refused start did not use up a number.
        QCOMPARE(f.auth->activeLoginAttemptID()->rawValue, 1u);
    }

    void cancellingAnAttemptFromInitializingChecksOnce()
    {
        Fixture f;
        f.web.sapisid = QStringLiteral("A");
        f.web.restoreGate.close();
        const TaskHandle<void> check = spawn(f.auth->checkLoginStatus());
        QVERIFY(spinUntil([&] { return f.web.restoreGate.waiting() == 1; }));
        // The attempt overtakes the check that is held at the gate, so that check's result will be
        // dropped. Starting an attempt also makes the startup state present again.
        f.auth->startLogin();
        QVERIFY(f.auth->startupState());
        QVERIFY(f.auth->beginLoginCancellation(std::nullopt));
        f.auth->finishLoginCancellation();
        // Cancelling goes back to the state before the attempt, which was initializing. With the
        // first check's result dropped, the service needs a new check to get out of it.
        QCOMPARE(f.auth->stateCase(), int(AuthState::initializing));
        f.web.restoreGate.open();
        waitFor(check);
        // The follow-up check was started by the service and is not covered by the handle waited
        // for above, so the test spins until its result shows.
        QVERIFY(spinUntil([&] { return f.auth->stateCase() == int(AuthState::loggedIn); }));
        // One wait from the overtaken check and one from the follow-up. A third would mean that
        // the cancellation started more than one new check.
        QCOMPARE(f.web.count(QStringLiteral("waitForInitialCookieRestore")), 2);
    }

    void deferForCookieRestore()
    {
        Fixture f;
        const LoginAttemptID id = f.startAttempt();
        // An id that is not the active attempt's is ignored, so a late call for another attempt
        // cannot end this one.
        f.auth->deferLoginForCookieRestore(LoginAttemptID{id.rawValue + 1});
        QCOMPARE(f.auth->stateCase(), int(AuthState::loggingIn));
        f.auth->deferLoginForCookieRestore(id);
        QCOMPARE(f.auth->stateCase(), int(AuthState::loggedOut));
        QVERIFY(f.auth->needsReauth());
        QVERIFY(f.auth->isCookieRestoreUnavailable());
        QVERIFY(!f.auth->startupState());
        QCOMPARE(f.auth->accountIdentityGeneration(), 1u);
        QCOMPARE(f.boundary.begins, 1);
        // The call takes effect before it returns, so it cannot wait for a drain. It opens and
        // closes the bracket and moves the generation from 0 to 1 in the same call.
        QCOMPARE(f.boundary.drains, 0);
        QVERIFY(f.boundary.balanced());
    }

    // MARK: Guest mode, expiry, sign-out

    void guestMode()
    {
        Fixture f;
        // Signed out: nothing happens.
        runSync(f.auth->enterGuestMode());
        QCOMPARE(f.boundary.begins, 0);
        f.signInAs(QStringLiteral("A"));
        f.neighbours.calls.clear();

        // Two entries back to back: both bracket, only the second applies.
        f.boundary.drainGate.close();
        // The second entry starts before the first has applied anything. Each opens its own
        // bracket, but the single set of neighbour calls below shows that the first, once drained,
        // finds itself overtaken and applies nothing.
        const TaskHandle<void> first = spawn(f.auth->enterGuestMode());
        const TaskHandle<void> second = spawn(f.auth->enterGuestMode());
        // An exit while they drain finds guest mode off and returns at once.
        const TaskHandle<void> exit = spawn(f.auth->exitGuestMode(std::nullopt));
        // Two waiters mean that the second entry did not queue behind the first. The exit is not
        // among them, as there was no guest mode to leave.
        QVERIFY(spinUntil([&] { return f.boundary.drainGate.waiting() == 2; }));
        settle();
        QVERIFY(exit.isFinished());
        f.boundary.drainGate.open();
        waitFor(first);
        waitFor(second);
        QVERIFY(f.auth->isGuestModeEnabled());
        QCOMPARE(f.boundary.begins, 2);
        QCOMPARE(f.neighbours.calls,
                 (QStringList{"clearCaches", "likeScope:guest", "favoritesGuest"}));
        QVERIFY(f.auth->shouldUseCookieFreePlaybackDataStore());

        f.neighbours.calls.clear();
        // The scope for likes follows the given brand, and favourites go back to the account. The
        // caches are cleared first, as on the way in, so guest data does not carry over.
        runSync(f.auth->exitGuestMode(QStringLiteral("brand-1")));
        QVERIFY(!f.auth->isGuestModeEnabled());
        QCOMPARE(f.neighbours.calls, (QStringList{"clearCaches", "likeScope:brand-1", "favoritesAccount"}));

        // Expiry in guest mode ends it.
        runSync(f.auth->enterGuestMode());
        f.auth->sessionExpired();
        QVERIFY(!f.auth->isGuestModeEnabled());
        QCOMPARE(f.auth->stateCase(), int(AuthState::loggedOut));
        QVERIFY(f.boundary.balanced());
    }

    void sessionExpiredDuringAttempt()
    {
        Fixture f;
        f.startAttempt();
        const int drains = f.boundary.drains;
        f.auth->sessionExpired();
        QCOMPARE(f.auth->stateCase(), int(AuthState::loggedOut));
        QVERIFY(f.auth->needsReauth());
        QVERIFY(!f.auth->activeLoginAttemptID());
        QCOMPARE(f.boundary.begins, 1);
        // Expiry takes effect at once, so it opens its bracket without draining, even when it ends
        // an active attempt.
        QCOMPARE(f.boundary.drains, drains);
        QVERIFY(f.neighbours.calls.contains(QStringLiteral("likeClear")));
        QVERIFY(f.boundary.balanced());
    }

    // The intent column says whether the first step, recording the sign-out, succeeds. The cleared
    // column says whether the web data could be wiped afterwards.
    void signOut_data()
    {
        QTest::addColumn<bool>("intentStored");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("cleanup");
        QTest::addColumn<int>("sequence");
        QTest::newRow("signed out") << true << true << true << int(AuthState::loggedOut) << false << 1;
        // The user is logged out although the wipe failed. The call answers false and leaves a
        // clean-up owed, since session data may still be in the store.
        QTest::newRow("clear failed") << true << false << false << int(AuthState::loggedOut) << true << 1;
        // Without a stored intent the sign-out stops before it changes anything: the session and
        // guest mode stay, and the sequence remains 0.
        QTest::newRow("intent not stored") << false << true << false << int(AuthState::loggedIn) << false << 0;
    }
    void signOut()
    {
        QFETCH(bool, intentStored);
        QFETCH(bool, cleared);
        Fixture f;
        f.signInAs(QStringLiteral("A"));
        // Guest mode is entered before the order list is attached, so the bracket of that entry
        // does not appear in the sign-out's order.
        runSync(f.auth->enterGuestMode());
        f.neighbours.invalidateResult = intentStored;
        f.web.clearAllDataResult = cleared;
        QStringList order;
        f.boundary.log = &order;
        f.auth->setSignOutPreparation([&order]() -> Task<void> {
            order << QStringLiteral("prepare");
            co_return;
        });
        const quint64 generation = f.auth->accountIdentityGeneration();
        // Two callers share one sign-out.
        const TaskHandle<bool> a = spawn(f.auth->signOut());
        const TaskHandle<bool> b = spawn(f.auth->signOut());
        QTEST(waitFor(a), "result");
        QTEST(waitFor(b), "result");
        QTEST(f.auth->stateCase(), "state");
        QTEST(f.auth->loginCleanupRequired(), "cleanup");
        QTEST(int(f.auth->signOutSequence()), "sequence");
        QCOMPARE(f.neighbours.count(QStringLiteral("invalidatePolicy")), 1);
        if (intentStored) {
            // The preparation runs after the drain and before the bracket ends, when work of the
            // old account has stopped and the new state is not yet released to others.
            QCOMPARE(order, (QStringList{"begin", "drain", "prepare", "end"}));
            QCOMPARE(f.auth->accountIdentityGeneration(), generation + 1);
            QVERIFY(!f.auth->isGuestModeEnabled());
            QVERIFY(!f.auth->needsReauth());
            // A failed clear keeps playback as the guest's meanwhile.
            QCOMPARE(f.auth->shouldPersistGuestPlaybackState(), true);
        } else {
            QVERIFY(order.isEmpty());
            QCOMPARE(f.auth->accountIdentityGeneration(), generation);
            QVERIFY(f.auth->isGuestModeEnabled());
        }
        // The task is forgotten on every path, including the failed ones. If it stayed, later
        // login attempts would go on being refused.
        QVERIFY(!f.auth->hasSignOutTask());
        QVERIFY(f.boundary.balanced());
    }

    void signOutWithoutHandlers()
    {
        // Built without the fixture, so there are no hooks and no boundary handlers. Sign-out must
        // treat each of them as optional and still clear the web data.
        FakeWebKitManager web;
        AuthService auth(web, {}, {});
        QVERIFY(runSync(auth.signOut()));
        QCOMPARE(web.calls, (QStringList{"clearAllData"}));
        QCOMPARE(auth.stateCase(), int(AuthState::loggedOut));
    }

    // MARK: Completion, rollback, clean-up

    void completion()
    {
        Fixture f;
        f.signInAs(QStringLiteral("A"));
        runSync(f.auth->enterGuestMode());
        const LoginAttemptID id = f.startAttempt();
        f.neighbours.calls.clear();
        // Starts as true so that the test also fails when the callback is not called at all. The
        // callback sets it to whether the state was already logged in.
        bool statePublishedBeforeCallback = true;
        AuthService *auth = f.auth.get();
        FakeWebKitManager *web = &f.web;
        const bool published = runSync(f.auth->completeLoginAfterDraining(
            id, [web] { return web->commitLoginCookieBackup({}); }, [web] { return web->finalizeLoginCookieBackup({}); },
            [&] { statePublishedBeforeCallback = auth->state().is(AuthState::loggedIn); }));
        QVERIFY(published);
        QVERIFY(!statePublishedBeforeCallback);
        // The published session is the one the login produced and not cookie A, which the service
        // held when the attempt began.
        QCOMPARE(f.auth->state(), State::loggedIn(QStringLiteral("new-session")));
        QVERIFY(!f.auth->activeLoginAttemptID());
        QVERIFY(!f.auth->isGuestModeEnabled());
        // Guest mode is left before the new session is published.
        QCOMPARE(f.neighbours.calls.mid(0, 3), (QStringList{"clearCaches", "likeScope:primary", "favoritesAccount"}));
        // Only the last two calls are compared, because the list also holds what the sign-in did.
        // Commit has to come before finalize.
        QCOMPARE(f.web.calls.mid(f.web.calls.size() - 2),
                 (QStringList{"commitLoginCookieBackup", "finalizeLoginCookieBackup"}));
        // A second completion of the same attempt fails its guard at once.
        const int begins = f.boundary.begins;
        QVERIFY(!runSync(f.complete(id)));
        // The attempt ended with the first completion, so the second is refused before it opens a
        // bracket.
        QCOMPARE(f.boundary.begins, begins);
        QVERIFY(f.boundary.balanced());
    }

    void completionRefused_data()
    {
        QTest::addColumn<QString>("situation");
        // Tells where the refusal happens. The first two rows fail the guard before any bracket
        // opens, and the other three fail inside one, which must then still be closed.
        QTest::addColumn<bool>("hooks");
        QTest::newRow("being cancelled") << "cancelling" << false;
        QTest::newRow("sign-out running") << "signOut" << false;
        QTest::newRow("cancelled during the drain") << "cancelDrain" << true;
        QTest::newRow("commit returned nothing") << "noCommit" << true;
        QTest::newRow("finalize returned nothing") << "noFinal" << true;
    }
    void completionRefused()
    {
        QFETCH(QString, situation);
        QFETCH(bool, hooks);
        Fixture f;
        // Starts logged out, so being logged in at the end could only come from a completion that
        // should have been refused.
        f.resolve(std::nullopt);
        const LoginAttemptID id = f.startAttempt();
        TaskHandle<bool> signOut;
        if (situation == QLatin1String("cancelling"))
            QVERIFY(f.auth->beginLoginCancellation(id));
        if (situation == QLatin1String("signOut")) {
            // Holds the sign-out before its own bracket. The count of begins therefore stays 0 in
            // this row unless the completion opens one.
            f.neighbours.invalidateGate.close();
            signOut = spawn(f.auth->signOut());
            settle();
        }
        if (situation == QLatin1String("noCommit"))
            f.web.commitResult.reset();
        if (situation == QLatin1String("noFinal"))
            f.web.finalizeResult.reset();
        if (situation == QLatin1String("cancelDrain"))
            f.boundary.drainGate.close();
        const TaskHandle<bool> completion = spawn(f.complete(id));
        if (situation == QLatin1String("cancelDrain")) {
            QVERIFY(spinUntil([&] { return f.boundary.drainGate.waiting() == 1; }));
            // Cancels the task that runs the completion and leaves the attempt itself alone. The
            // completion has to notice this after the drain, before it commits.
            completion.cancel();
            f.boundary.drainGate.open();
        }
        QVERIFY(!waitFor(completion));
        QCOMPARE(f.boundary.begins > 0, hooks);
        QVERIFY(!f.auth->state().is(AuthState::loggedIn));
        // With nothing committed there is nothing to finalize, so the second step must not be
        // reached.
        if (situation == QLatin1String("noCommit"))
            QCOMPARE(f.web.count(QStringLiteral("finalizeLoginCookieBackup")), 0);
        if (signOut.isValid()) {
            f.neighbours.invalidateGate.open();
            waitFor(signOut);
        }
        QVERIFY(f.boundary.balanced());
    }

    // Crosses the two starting points with the four rollback results. From logged out, the state
    // does not change and reauth is not asked for; only superseded and failed leave a clean-up
    // owed.
    void rollbackOutcomes_data()
    {
        QTest::addColumn<bool>("fromSignedIn");
        QTest::addColumn<CookieBackupRollbackResult>("result");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("cleanup");
        QTest::addColumn<bool>("needsReauth");
        const int in = int(AuthState::loggedIn);
        const int out = int(AuthState::loggedOut);
        using R = CookieBackupRollbackResult;
        QTest::newRow("out, restored") << false << R::restored << out << false << false;
        QTest::newRow("out, cleared") << false << R::clearedAllData << out << false << false;
        QTest::newRow("out, superseded") << false << R::superseded << out << true << false;
        QTest::newRow("out, failed") << false << R::failed << out << true << false;
        QTest::newRow("in, restored") << true << R::restored << in << false << false;
        // The clear removed the earlier session as well, so the service cannot go back to it. It
        // logs out and asks for reauth, but owes no clean-up, since the data is already gone.
        QTest::newRow("in, cleared") << true << R::clearedAllData << out << false << true;
        // The service cannot tell what the cookie store holds now, so it does not return to the
        // earlier session. It asks for reauth and owes a clean-up.
        QTest::newRow("in, superseded") << true << R::superseded << out << true << true;
        QTest::newRow("in, failed") << true << R::failed << out << true << true;
    }
    void rollbackOutcomes()
    {
        QFETCH(bool, fromSignedIn);
        QFETCH(CookieBackupRollbackResult, result);
        Fixture f;
        f.resolve(fromSignedIn ? std::optional(QStringLiteral("A")) : std::nullopt);
        const LoginAttemptID id = f.startAttempt();
        f.web.rollbackResult = result;
        QCOMPARE(runSync(f.rollback(id)), result);
        QTEST(f.auth->stateCase(), "state");
        QTEST(f.auth->loginCleanupRequired(), "cleanup");
        QTEST(f.auth->needsReauth(), "needsReauth");
        QVERIFY(!f.auth->activeLoginAttemptID());
        if (result == CookieBackupRollbackResult::restored && fromSignedIn)
            QCOMPARE(f.auth->state(), State::loggedIn(QStringLiteral("A")));
        // Each outcome goes through exactly one bracket, even when the earlier session comes back.
        QCOMPARE(f.boundary.begins, 1);
        QVERIFY(f.boundary.balanced());
    }

    void rollbackEdges()
    {
        // Preparation failed: the rollback is forced.
        Fixture f;
        f.resolve(std::nullopt);
        const LoginAttemptID id = f.startAttempt();
        // Without a prepared backup the service passes force as true to the second step, which the
        // fixture records as an extra call.
        f.web.prepareResult = false;
        runSync(f.rollback(id));
        QVERIFY(f.web.calls.contains(QStringLiteral("forced")));

        // No expected attempt: no cancellation; failed marks clean-up only when logged out.
        Fixture g;
        g.signInAs(QStringLiteral("A"));
        g.web.rollbackResult = CookieBackupRollbackResult::failed;
        runSync(g.rollback(std::nullopt));
        QVERIFY(!g.auth->loginCleanupRequired());
        QCOMPARE(g.auth->state(), State::loggedIn(QStringLiteral("A")));
        // Expiry changes only the state between the two rollbacks. The same failed result, ignored
        // while signed in, now marks the clean-up.
        g.auth->sessionExpired();
        runSync(g.rollback(std::nullopt));
        QVERIFY(g.auth->loginCleanupRequired());
        QVERIFY(g.boundary.balanced());
    }

    void failedLoginCleanup_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("result"); // -1 none, 0 false, 1 true
        QTest::addColumn<bool>("cleanup");
        QTest::newRow("active attempt, cleared") << "active" << 1 << false;
        QTest::newRow("active attempt, clear failed") << "clearFails" << 0 << true;
        // The attempt has ended but no other has taken its place, so the clean-up still applies to
        // it and the data is cleared.
        QTest::newRow("attempt already ended") << "ended" << 1 << false;
        // Rows with -1 are dropped before they do anything: the attempt goes on, the state stays
        // at logging in and no clean-up becomes owed.
        QTest::newRow("stale sign-out sequence") << "staleSequence" << -1 << false;
        QTest::newRow("another attempt") << "otherAttempt" << -1 << false;
        // The clean-up stores an intent before it clears, as sign-out does. When that fails the
        // answer is false, and the clean-up stays owed so it can be tried again.
        QTest::newRow("intent not stored") << "noIntent" << 0 << true;
    }
    void failedLoginCleanup()
    {
        QFETCH(QString, situation);
        QFETCH(int, result);
        Fixture f;
        f.resolve(std::nullopt);
        LoginAttemptID id = f.startAttempt();
        // Read before the situation is set up, as a real caller would hold it. Adding 1 below
        // gives a sequence the service has not reached, which has to be refused like an old one.
        quint64 sequence = f.auth->signOutSequence();
        if (situation == QLatin1String("clearFails"))
            f.web.clearAllDataResult = false;
        if (situation == QLatin1String("ended"))
            f.auth->sessionExpired();
        if (situation == QLatin1String("staleSequence"))
            sequence += 1;
        if (situation == QLatin1String("otherAttempt"))
            id = LoginAttemptID{id.rawValue + 5};
        if (situation == QLatin1String("noIntent"))
            f.neighbours.invalidateResult = false;
        const std::optional<bool> outcome = runSync(f.cleanup(id, sequence));
        // Folds the three-valued answer into one number for the table: no value gives -1, false
        // gives 0 and true gives 1.
        QCOMPARE(outcome.has_value() ? int(*outcome) : -1, result);
        QTEST(f.auth->loginCleanupRequired(), "cleanup");
        // The progress flag must be down again on each path, including those that refuse at the
        // start.
        QVERIFY(!f.auth->isLoginCleanupInProgress());
        if (result == 1) {
            QCOMPARE(f.auth->stateCase(), int(AuthState::loggedOut));
            // In the row where the attempt had ended, the expiry opened a bracket without
            // draining. The one drain counted here is therefore the clean-up's own.
            QCOMPARE(f.boundary.drains, 1);
        }
        if (result == -1)
            QCOMPARE(f.auth->stateCase(), int(AuthState::loggingIn));
        QVERIFY(f.boundary.balanced());
    }

    // Each bracketed operation, with a sign-out, an expiry, a new attempt or a
    // check injected at each of its waits: the bracket stays balanced and the
    // overtaken operation changes nothing of its own.
    void injectedAtEachWait_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("wait");
        QTest::addColumn<QString>("injection");
        const QStringList injections{"signOut", "expire", "attempt", "check"};
        // Lists for each operation the waits at which it can be overtaken. The lists hold 13 waits
        // in all, and with 4 injections that makes 52 rows. A new wait name also needs a branch in
        // the gate selection of the test.
        const QList<std::pair<QString, QStringList>> operations{
            {"enterGuest", {"drain"}},
            {"exitGuest", {"drain"}},
            {"resolve", {"restore", "drain"}},
            {"complete", {"drain", "commit", "finalize"}},
            {"rollback", {"prepare", "drain", "rollback"}},
            {"cleanup", {"policy", "drain", "clear"}},
        };
        for (const auto &[operation, waits] : operations) {
            for (const QString &wait : waits) {
                for (const QString &injection : injections) {
                    QTest::addRow("%s at %s, %s", qPrintable(operation), qPrintable(wait), qPrintable(injection))
                        << operation << wait << injection;
                }
            }
        }
    }
    void injectedAtEachWait()
    {
        QFETCH(QString, operation);
        QFETCH(QString, wait);
        QFETCH(QString, injection);
        Fixture f;
        // Starting point for each operation.
        LoginAttemptID id{};
        if (operation == QLatin1String("enterGuest")) {
            f.signInAs(QStringLiteral("A"));
        } else if (operation == QLatin1String("exitGuest")) {
            f.signInAs(QStringLiteral("A"));
            runSync(f.auth->enterGuestMode());
        } else if (operation == QLatin1String("resolve")) {
            f.signInAs(QStringLiteral("A"));
            // Removing the cookie makes the next check change from A to logged out. With A still
            // there the check would find the same account, open no bracket and never reach the
            // drain wait.
            f.web.sapisid.reset();
        } else {
            f.signInAs(QStringLiteral("A"));
            id = f.startAttempt();
        }
        // Taken before the injection, so a sign-out injected later makes it out of date for the
        // clean-up.
        const quint64 sequence = f.auth->signOutSequence();
        // Stays null when no branch matches the wait name, and it is dereferenced right after the
        // selection, so each name in the table must be handled here.
        Gate *gate = nullptr;
        if (wait == QLatin1String("drain"))
            gate = &f.boundary.drainGate;
        else if (wait == QLatin1String("restore"))
            gate = &f.web.restoreGate;
        else if (wait == QLatin1String("commit"))
            gate = &f.web.commitGate;
        else if (wait == QLatin1String("finalize"))
            gate = &f.web.finalizeGate;
        else if (wait == QLatin1String("prepare"))
            gate = &f.web.prepareGate;
        else if (wait == QLatin1String("rollback"))
            gate = &f.web.rollbackGate;
        else if (wait == QLatin1String("policy"))
            gate = &f.neighbours.invalidateGate;
        else if (wait == QLatin1String("clear"))
            gate = &f.web.clearGate;
        // Closed only now, because the set-up above passes through some of the same gates, for
        // example the drain when guest mode is entered.
        gate->close();

        TaskHandle<void> running;
        // The operations return different types, so they are wrapped as void tasks that store
        // their answers here. An empty optional means that the operation did not finish with an
        // answer.
        std::optional<bool> boolResult;
        std::optional<CookieBackupRollbackResult> rollbackResult;
        // The outer optional says that the clean-up finished, the inner one is its own answer. A
        // dropped outcome is thus an outer value that holds an empty inner one.
        std::optional<std::optional<bool>> cleanupResult;
        if (operation == QLatin1String("enterGuest"))
            running = spawn(f.auth->enterGuestMode());
        else if (operation == QLatin1String("exitGuest"))
            running = spawn(f.auth->exitGuestMode(std::nullopt));
        else if (operation == QLatin1String("resolve"))
            running = spawn(f.auth->checkLoginStatus());
        else if (operation == QLatin1String("complete"))
            running = spawn([&]() -> Task<void> { boolResult = co_await f.complete(id); });
        else if (operation == QLatin1String("rollback"))
            running = spawn([&]() -> Task<void> { rollbackResult = co_await f.rollback(id); });
        else
            running = spawn([&]() -> Task<void> { cleanupResult = co_await f.cleanup(id, sequence); });
        QVERIFY2(spinUntil([&] { return gate->waiting() > 0; }), "the operation never reached its wait");

        // Sign-out and check are coroutines and need a handle. Expiry and a new attempt take
        // effect within the call, so the handle stays invalid for them.
        TaskHandle<void> injected;
        if (injection == QLatin1String("signOut"))
            injected = spawn([&]() -> Task<void> { co_await f.auth->signOut(); });
        else if (injection == QLatin1String("expire"))
            f.auth->sessionExpired();
        else if (injection == QLatin1String("attempt"))
            f.auth->startLogin();
        else
            injected = spawn(f.auth->checkLoginStatus());
        settle();
        // Injected work waiting on the same gate is released with it.
        gate->open();
        waitFor(running);
        if (injected.isValid())
            waitFor(injected);
        settle();

        // A check only confirms or waits, so the operation it meets may still take full effect and
        // no outcome is fixed for it here.
        const bool overtakesIdentity = injection != QLatin1String("check");
        if (operation == QLatin1String("enterGuest") && overtakesIdentity)
            QVERIFY(!f.auth->isGuestModeEnabled());
        if (operation == QLatin1String("exitGuest") && injection == QLatin1String("attempt"))
            QVERIFY(!f.auth->isGuestModeEnabled()); // not overtaken: an attempt keeps guest mode as it is
        if (operation == QLatin1String("resolve") && injection == QLatin1String("attempt"))
            QCOMPARE(f.auth->stateCase(), int(AuthState::loggingIn));
        // An attempt injection is left out because the completion's own attempt is active: the
        // second start does nothing, and the completion may succeed.
        if (operation == QLatin1String("complete") && overtakesIdentity && injection != QLatin1String("attempt")) {
            QCOMPARE(boolResult, std::optional(false));
            QVERIFY(!f.auth->state().is(AuthState::loggedIn)
                    || f.auth->state() == State::loggedIn(QStringLiteral("A")));
        }
        if (operation == QLatin1String("rollback") && overtakesIdentity && injection != QLatin1String("attempt")) {
            // The attempt was ended by someone else: the rollback applies nothing of its own.
            QVERIFY(!f.auth->activeLoginAttemptID());
            QCOMPARE(f.auth->stateCase(), int(AuthState::loggedOut));
        }
        // At the policy wait the sign-out is held at the same gate and has not yet stored its
        // intent. The sequence has not moved when the gate opens, so that case is left open.
        if (operation == QLatin1String("cleanup") && injection == QLatin1String("signOut")
            && wait != QLatin1String("policy")) {
            // The sign-out moved the sequence on: the clean-up's outcome is dropped.
            QVERIFY(cleanupResult.has_value());
            QVERIFY(!cleanupResult->has_value());
        }
        QVERIFY(!f.auth->isLoginCleanupInProgress());
        // Prints the recorder's list of faults on failure, since the row name alone does not say
        // which begin or end was out of order.
        QVERIFY2(f.boundary.balanced(), qPrintable(f.boundary.faults.join(u',')));
        QCOMPARE(f.boundary.depth, 0);
    }

    // MARK: The gate and the rollback fallback

    void gate()
    {
        // A successful completion never prepares or rolls back.
        {
            // Each case below has its own scope and fixture, so call counts start from nothing.
            // The gate under test joins the completion and the rollback: when the first does not
            // publish, it runs the second.
            Fixture f;
            f.resolve(std::nullopt);
            const LoginAttemptID id = f.startAttempt();
            LoginCompletionGate gate(f.web, *f.auth);
            bool published = false;
            QVERIFY(runSync(gate.complete(id, makeTransaction(1), [&] { published = true; })));
            QVERIFY(published);
            QCOMPARE(f.web.count(QStringLiteral("prepareLoginCookieBackupRollback")), 0);
            QCOMPARE(f.web.count(QStringLiteral("rollbackLoginCookieBackup")), 0);
        }
        // Not the active attempt: nothing is committed; it rolls back.
        {
            Fixture f;
            f.resolve(std::nullopt);
            const LoginAttemptID id = f.startAttempt();
            LoginCompletionGate gate(f.web, *f.auth);
            QVERIFY(!runSync(gate.complete(LoginAttemptID{id.rawValue + 1}, makeTransaction(1), {})));
            QCOMPARE(f.web.count(QStringLiteral("commitLoginCookieBackup")), 0);
            QCOMPARE(f.web.count(QStringLiteral("rollbackLoginCookieBackup")), 1);
            // The rollback was asked for with another attempt's id, so it must not cancel the
            // attempt that is really active.
            QCOMPARE(f.auth->stateCase(), int(AuthState::loggingIn));
        }
        // A revoked commit: rolled back, and the service back where it was.
        {
            Fixture f;
            f.signInAs(QStringLiteral("A"));
            const LoginAttemptID id = f.startAttempt();
            f.web.commitResult.reset();
            LoginCompletionGate gate(f.web, *f.auth);
            QVERIFY(!runSync(gate.complete(id, makeTransaction(1), {})));
            // The fake's rollback gives the old cookies back, so the service returns to cookie A
            // as if the attempt had not been made.
            QCOMPARE(f.auth->state(), State::loggedIn(QStringLiteral("A")));
            QVERIFY(f.boundary.balanced());
        }
        // From a cancelled task: no commit, a rollback.
        {
            Fixture f;
            f.resolve(std::nullopt);
            const LoginAttemptID id = f.startAttempt();
            LoginCompletionGate gate(f.web, *f.auth);
            // The restore gate is borrowed as a plain stopping point. It holds the task before it
            // calls the completion, so the cancellation is already in place when the completion
            // starts.
            f.web.restoreGate.close();
            const TaskHandle<bool> handle = spawn([&]() -> Task<bool> {
                co_await f.web.restoreGate.pass();
                co_return co_await gate.complete(id, makeTransaction(1), {});
            });
            settle();
            handle.cancel();
            f.web.restoreGate.open();
            QVERIFY(!waitFor(handle));
            QCOMPARE(f.web.count(QStringLiteral("commitLoginCookieBackup")), 0);
            QVERIFY(!f.auth->state().is(AuthState::loggedIn));
        }
    }

    // The rolledBack and cleared columns say which of the two calls must reach the web store.
    // Clearing all data is the fallback when a rollback is skipped or does not restore the
    // cookies.
    void rollbackFallback_data()
    {
        QTest::addColumn<bool>("force");
        QTest::addColumn<CookieBackupRollbackResult>("rollback");
        QTest::addColumn<bool>("attemptCurrent");
        QTest::addColumn<bool>("clearResult");
        QTest::addColumn<CookieBackupRollbackResult>("expected");
        QTest::addColumn<bool>("rolledBack");
        QTest::addColumn<bool>("cleared");
        using R = CookieBackupRollbackResult;
        // A forced call goes straight to the clear, so the rollback result in this row is not
        // used.
        QTest::newRow("forced, cleared") << true << R::restored << true << true << R::clearedAllData << false << true;
        QTest::newRow("forced, clear failed") << true << R::restored << true << false << R::failed << false << true;
        QTest::newRow("restored") << false << R::restored << true << true << R::restored << true << false;
        // Someone else has replaced the backup and the attempt is no longer current, so the data
        // may belong to a newer login and must not be cleared. In the next row the attempt is
        // still current and the clear goes ahead.
        QTest::newRow("superseded, attempt gone") << false << R::superseded << false << true << R::superseded << true
                                                  << false;
        QTest::newRow("superseded, attempt current") << false << R::superseded << true << true << R::clearedAllData
                                                     << true << true;
        QTest::newRow("failed, cleared") << false << R::failed << true << true << R::clearedAllData << true << true;
        QTest::newRow("failed, clear failed") << false << R::failed << true << false << R::failed << true << true;
    }
    void rollbackFallback()
    {
        QFETCH(bool, force);
        QFETCH(CookieBackupRollbackResult, rollback);
        QFETCH(bool, attemptCurrent);
        QFETCH(bool, clearResult);
        QFETCH(bool, rolledBack);
        QFETCH(bool, cleared);
        Fixture f;
        f.resolve(std::nullopt);
        const LoginAttemptID id = f.startAttempt();
        f.web.rollbackResult = rollback;
        f.web.clearAllDataResult = clearResult;
        // An id one above the active one plays the part of an attempt that is no longer current.
        const std::optional<LoginAttemptID> expected =
            attemptCurrent ? std::optional(id) : std::optional(LoginAttemptID{id.rawValue + 1});
        const CookieBackupRollbackResult result =
            runSync(rollbackLoginCookiesWithFallback(force, *f.auth, f.web, makeTransaction(1), expected));
        QTEST(result, "expected");
        QCOMPARE(f.web.count(QStringLiteral("rollbackLoginCookieBackup")) == 1, rolledBack);
        QCOMPARE(f.web.count(QStringLiteral("clearAllData")) == 1, cleared);
        // Without an expected attempt a superseded rollback clears nothing.
        if (rollback == CookieBackupRollbackResult::superseded) {
            // The list is emptied so that the count below covers only the second call; the row
            // with a current attempt has already cleared once.
            f.web.calls.clear();
            QCOMPARE(runSync(rollbackLoginCookiesWithFallback(false, *f.auth, f.web, makeTransaction(1),
                                                              std::nullopt)),
                     CookieBackupRollbackResult::superseded);
            QCOMPARE(f.web.count(QStringLiteral("clearAllData")), 0);
        }
    }

    void privacy()
    {
        QString text;
        // The temporary stream is destroyed at the end of this statement, so all its output is in
        // the text before the checks read it.
        QDebug(&text) << State::loggedIn(QStringLiteral("secret-cookie-value"));
        // Looks for the first part of the cookie only, so printing a shortened value would fail as
        // well.
        QVERIFY(!text.contains(QStringLiteral("secret")));
        QVERIFY(text.contains(QStringLiteral("loggedIn")));
        QVERIFY(text.contains(QStringLiteral("<redacted>")));
    }
};

// Runs the tests with an event loop but without a GUI, so no display is needed. The moc include
// after it is required because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(AuthServiceTest)
#include "tst_authservice.moc"
