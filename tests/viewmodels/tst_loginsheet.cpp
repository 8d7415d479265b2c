#include "LoginSheetController.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/auth/AuthService.h"
#include "support/AuthFakes.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;
using Content = LoginSheetController::Content;

namespace loginsheet_test {

// The auth service over fakes, and one sheet presentation at a time.
struct Fixture
{
    FakeWebKitManager web;
    BoundaryRecorder boundary;
    NeighbourRecorder neighbours;
    ManualClock clock;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<LoginSheetController> sheet;
    QStringList order;
    int dismissals = 0;
    bool shown = false;

    Fixture()
    {
        auth = std::make_unique<AuthService>(web, neighbours.hooks(), AuthService::LaunchOptions{});
        boundary.install(*auth);
        web.onCall = [this](const QString &name) { order << name; };
    }
    ~Fixture()
    {
        if (sheet && shown)
            hide();
        if (sheet && sheet->disappearanceTask().isValid())
            waitFor(sheet->disappearanceTask());
    }

    void resolve(std::optional<QString> cookie, CookieRestoreResult restore = CookieRestoreResult::ready)
    {
        web.sapisid = std::move(cookie);
        web.restoreResult = restore;
        runSync(auth->checkLoginStatus());
    }

    void present()
    {
        LoginSheetController::Services services;
        services.auth = auth.get();
        services.webKitManager = &web;
        services.clock = &clock;
        services.prepareForReauthentication = [this]() -> Task<void> {
            order << QStringLiteral("prepareAccount");
            co_return;
        };
        services.dismiss = [this] {
            ++dismissals;
            if (shown)
                hide();
        };
        sheet = std::make_unique<LoginSheetController>(std::move(services));
        shown = true;
        sheet->appeared();
        settle();
    }
    void hide()
    {
        shown = false;
        sheet->disappeared();
    }
    void advance(Duration step)
    {
        clock.advance(step);
        settle();
    }
};

} // namespace
using namespace loginsheet_test;

class LoginSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void signsInAfterTheFirstPoll()
    {
        Fixture f;
        f.resolve(std::nullopt);
        f.auth->startLogin();
        f.present();
        QCOMPARE(f.sheet->content(), Content::SignInPage);
        QVERIFY(f.sheet->hasCookieBackupTransaction());
        f.web.calls.clear();
        f.web.sapisid = QStringLiteral("new-session");
        f.web.snapshotChanged = true;
        // The first poll-driven check runs at 2 s, not at once.
        f.advance(1999ms);
        QCOMPARE(f.web.count(QStringLiteral("getSAPISID")), 0);
        QSignalSpy checking(f.sheet.get(), &LoginSheetController::isCheckingLoginChanged);
        f.advance(1ms);
        QVERIFY(f.sheet->isCheckingLogin());
        f.advance(300ms);
        QCOMPARE(f.web.count(QStringLiteral("getSAPISID")), 1);
        QCOMPARE(f.web.count(QStringLiteral("commitLoginCookieBackup")), 0);
        f.advance(200ms);
        QVERIFY(spinUntil([&] { return f.auth->state().is(AuthState::loggedIn); }));
        QCOMPARE(f.auth->state().sapisid(), QStringLiteral("new-session"));
        QVERIFY(f.sheet->didCompleteLogin());
        QCOMPARE(f.dismissals, 1);
        QVERIFY(!f.sheet->hasCookieBackupTransaction());
        QVERIFY(!f.sheet->hasPollTask());
        QVERIFY(!f.sheet->isCheckingLogin());
        QCOMPARE(checking.count(), 2);
        // Gone after a completed sign-in: no cancellation, no rollback.
        QVERIFY(!f.sheet->disappearanceTask().isValid());
        QCOMPARE(f.web.count(QStringLiteral("rollbackLoginCookieBackup")), 0);
        QVERIFY(f.boundary.balanced());
    }

    void unchangedCookiesAreNoSignIn()
    {
        Fixture f;
        f.resolve(QStringLiteral("A"));
        f.auth->startLogin();
        f.present();
        f.web.calls.clear();
        // An existing session, unchanged since the attempt began.
        f.web.snapshotChanged = false;
        f.advance(2500ms);
        f.advance(2500ms);
        QCOMPARE(f.web.count(QStringLiteral("hasLoginCookieSnapshotChanged")), 2);
        QCOMPARE(f.web.count(QStringLiteral("commitLoginCookieBackup")), 0);
        QVERIFY(f.sheet->hasPollTask());
        // A cookie change while a poll-driven check runs starts nothing.
        f.advance(1500ms);
        f.advance(200ms);
        QVERIFY(f.sheet->isCheckingLogin());
        f.sheet->cookiesDidChange();
        f.advance(300ms);
        QCOMPARE(f.web.count(QStringLiteral("getSAPISID")), 3);
    }

    void refusedCompletion_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("clean-up owed") << "cleanup";
        QTest::newRow("another attempt active") << "otherAttempt";
    }
    void refusedCompletion()
    {
        QFETCH(QString, situation);
        Fixture f;
        f.resolve(std::nullopt);
        f.auth->startLogin();
        f.present();
        f.web.sapisid = QStringLiteral("new-session");
        f.web.snapshotChanged = true;
        if (situation == QLatin1String("cleanup")) {
            // The commit is refused and neither the rollback nor the clear succeeds.
            f.web.commitResult.reset();
            f.web.rollbackResult = CookieBackupRollbackResult::failed;
            f.web.clearAllDataResult = false;
        }
        f.advance(2300ms);
        if (situation == QLatin1String("otherAttempt")) {
            // The attempt ends and another begins while the check settles.
            f.auth->sessionExpired();
            f.auth->startLogin();
        }
        f.advance(200ms);
        QVERIFY(spinUntil([&] { return !f.sheet->isCheckingLogin(); }));
        settle();
        QCOMPARE(f.dismissals, 0);
        QVERIFY(!f.sheet->hasPollTask());
        QVERIFY(!f.sheet->hasCookieBackupTransaction());
        QVERIFY(!f.sheet->didCompleteLogin());
        if (situation == QLatin1String("cleanup")) {
            QVERIFY(f.auth->loginCleanupRequired());
            QCOMPARE(f.sheet->content(), Content::Recovery);
        } else {
            // The newer attempt is neither cancelled nor rolled back.
            QCOMPARE(f.auth->activeLoginAttemptID()->rawValue, 2u);
            QCOMPARE(f.auth->stateCase(), int(AuthState::loggingIn));
            QCOMPARE(f.web.count(QStringLiteral("commitLoginCookieBackup")), 0);
        }
        QVERIFY(f.boundary.balanced());
    }

    void closingDuringASettleNeverReachesTheGate_data()
    {
        QTest::addColumn<int>("closeAfterMs");
        QTest::newRow("read settle") << 2100;
        QTest::newRow("completion settle") << 2400;
    }
    void closingDuringASettleNeverReachesTheGate()
    {
        QFETCH(int, closeAfterMs);
        Fixture f;
        f.resolve(std::nullopt);
        f.auth->startLogin();
        f.present();
        f.web.sapisid = QStringLiteral("new-session");
        f.web.snapshotChanged = true;
        f.advance(std::chrono::milliseconds(closeAfterMs));
        QVERIFY(f.sheet->isCheckingLogin());
        f.sheet->close();
        f.advance(1s);
        QVERIFY(spinUntil([&] { return f.sheet->disappearanceTask().isFinished(); }));
        QCOMPARE(f.web.count(QStringLiteral("commitLoginCookieBackup")), 0);
        QVERIFY(!f.sheet->isCheckingLogin());
        QCOMPARE(f.auth->stateCase(), int(AuthState::loggedOut));
        QVERIFY(!f.auth->activeLoginAttemptID());
        QVERIFY(f.boundary.balanced());
    }

    void closingAfterThePageAppearedRollsBackOnceTheTasksEnded()
    {
        Fixture f;
        f.resolve(QStringLiteral("A"));
        f.auth->startLogin();
        f.present();
        QCOMPARE(f.sheet->content(), Content::SignInPage);
        // A check held inside its cookie read.
        f.web.sapisidGate.close();
        f.sheet->cookiesDidChange();
        f.advance(300ms);
        QCOMPARE(f.web.sapisidGate.waiting(), 1);
        f.sheet->close();
        settle();
        QVERIFY(f.sheet->disappearanceTask().isValid());
        // The attempt's cancellation has begun; the rollback waits for the check.
        QCOMPARE(f.web.count(QStringLiteral("prepareLoginCookieBackupRollback")), 0);
        QCOMPARE(f.auth->stateCase(), int(AuthState::loggingIn));
        f.web.sapisidGate.open();
        waitFor(f.sheet->disappearanceTask());
        QCOMPARE(f.web.count(QStringLiteral("prepareLoginCookieBackupRollback")), 1);
        QCOMPARE(f.web.count(QStringLiteral("rollbackLoginCookieBackup")), 1);
        QCOMPARE(f.web.count(QStringLiteral("commitLoginCookieBackup")), 0);
        QCOMPARE(f.auth->state(), AuthService::State::loggedIn(QStringLiteral("A")));
        QVERIFY(f.boundary.balanced());
    }

    // At the app's teardown the sheet goes away and its controller with it,
    // before the clean-up task starts: the task touches nothing of it.
    void controllerDestroyedRightAfterItDisappears()
    {
        Fixture f;
        f.resolve(QStringLiteral("A"));
        f.auth->startLogin();
        f.present();
        f.hide();
        const TaskHandle<void> cleanup = f.sheet->disappearanceTask();
        QVERIFY(cleanup.isValid());
        f.sheet.reset();
        waitFor(cleanup);
        QCOMPARE(f.web.count(QStringLiteral("commitLoginCookieBackup")), 0);
    }

    void closingDuringPreparationCancelsTheAttempt()
    {
        Fixture f;
        f.resolve(std::nullopt);
        f.web.restoreGate.close();
        f.auth->startLogin();
        f.present();
        QCOMPARE(f.sheet->content(), Content::Preparing);
        f.sheet->close();
        f.web.restoreGate.open();
        waitFor(f.sheet->disappearanceTask());
        QCOMPARE(f.web.count(QStringLiteral("beginLoginCookieBackup")), 0);
        QVERIFY(!f.sheet->didCaptureInitialLoginState());
        QCOMPARE(f.auth->stateCase(), int(AuthState::loggedOut));
        QVERIFY(!f.auth->activeLoginAttemptID());
        QVERIFY(!f.auth->loginCleanupRequired());
    }

    void closingWhileTheTransactionBeginsRollsItBack()
    {
        Fixture f;
        f.resolve(std::nullopt);
        f.web.beginGate.close();
        f.auth->startLogin();
        f.present();
        QVERIFY(spinUntil([&] { return f.web.beginGate.waiting() == 1; }));
        f.sheet->close();
        f.web.beginGate.open();
        waitFor(f.sheet->disappearanceTask());
        QCOMPARE(f.web.count(QStringLiteral("rollbackLoginCookieBackup")), 1);
        QCOMPARE(f.auth->stateCase(), int(AuthState::loggedOut));
        QVERIFY(f.boundary.balanced());
    }

    void reauthenticationOrder()
    {
        Fixture f;
        f.resolve(QStringLiteral("A"));
        f.auth->sessionExpired();
        f.order.clear();
        // Presented for the expired session: the sheet opens the attempt itself.
        f.present();
        QVERIFY(f.auth->activeLoginAttemptID());
        QCOMPARE(f.sheet->content(), Content::SignInPage);
        const qsizetype account = f.order.indexOf(QStringLiteral("prepareAccount"));
        const qsizetype clear = f.order.indexOf(QStringLiteral("clearAuthCookies"));
        const qsizetype begin = f.order.indexOf(QStringLiteral("beginLoginCookieBackup"));
        QVERIFY(account >= 0);
        QVERIFY(account < clear);
        QVERIFY(clear < begin);
    }

    void failedReauthenticationClearOwesACleanup()
    {
        Fixture f;
        f.resolve(QStringLiteral("A"));
        f.auth->sessionExpired();
        f.web.clearAuthCookiesResult = false;
        f.present();
        QVERIFY(f.auth->loginCleanupRequired());
        QCOMPARE(f.sheet->content(), Content::Recovery);
        QVERIFY(!f.sheet->restoreUnavailableMode());
        QCOMPARE(f.web.count(QStringLiteral("beginLoginCookieBackup")), 0);
    }

    void noTransactionCancelsOrCleansUp_data()
    {
        QTest::addColumn<bool>("halfChanged");
        QTest::addColumn<bool>("clearResult");
        QTest::addColumn<int>("dismissals");
        QTest::addColumn<bool>("cleanup");
        QTest::newRow("nothing half-changed") << false << true << 1 << false;
        QTest::newRow("half-changed, cleaned") << true << true << 1 << false;
        QTest::newRow("half-changed, clean-up failed") << true << false << 0 << true;
    }
    void noTransactionCancelsOrCleansUp()
    {
        QFETCH(bool, halfChanged);
        QFETCH(bool, clearResult);
        Fixture f;
        f.resolve(std::nullopt);
        f.web.beginResult.reset();
        f.web.setupRequiresCleanup = halfChanged;
        f.web.clearAllDataResult = clearResult;
        f.auth->startLogin();
        f.present();
        QTEST(f.dismissals, "dismissals");
        QTEST(f.auth->loginCleanupRequired(), "cleanup");
        QVERIFY(!f.auth->activeLoginAttemptID());
    }

    void recoveryRestoreUnavailable_data()
    {
        QTest::addColumn<QString>("cookieOnRetry");
        QTest::addColumn<bool>("completes");
        QTest::newRow("retry finds the session") << "A" << true;
        QTest::newRow("retry finds no session") << "" << false;
    }
    void recoveryRestoreUnavailable()
    {
        QFETCH(QString, cookieOnRetry);
        QFETCH(bool, completes);
        Fixture f;
        f.resolve(std::nullopt);
        f.auth->startLogin();
        f.web.restoreResult = CookieRestoreResult::unavailable;
        f.present();
        QCOMPARE(f.sheet->content(), Content::Recovery);
        QVERIFY(f.sheet->restoreUnavailableMode());
        QCOMPARE(f.web.count(QStringLiteral("beginLoginCookieBackup")), 0);

        f.web.restoreResult = CookieRestoreResult::ready;
        f.web.sapisid = cookieOnRetry.isEmpty() ? std::nullopt : std::optional(cookieOnRetry);
        f.web.restoreGate.close();
        f.sheet->retryLoginRecovery();
        f.sheet->retryLoginRecovery();
        QVERIFY(spinUntil([&] { return f.web.restoreGate.waiting() == 1; }));
        QVERIFY(f.sheet->isRetryingRecovery());
        f.web.restoreGate.open();
        QVERIFY(spinUntil([&] { return !f.sheet->isRetryingRecovery(); }));
        if (completes) {
            QVERIFY(f.sheet->didCompleteLogin());
            QCOMPARE(f.dismissals, 1);
            QCOMPARE(f.auth->state(), AuthService::State::loggedIn(QStringLiteral("A")));
            QCOMPARE(f.web.count(QStringLiteral("beginLoginCookieBackup")), 0);
        } else {
            QCOMPARE(f.dismissals, 0);
            QCOMPARE(f.sheet->content(), Content::SignInPage);
            QCOMPARE(f.sheet->loginAttemptID()->rawValue, 2u);
        }
    }

    void recoveryCleanup_data()
    {
        QTest::addColumn<bool>("clearResult");
        QTest::newRow("clean-up succeeds") << true;
        QTest::newRow("clean-up fails") << false;
    }
    void recoveryCleanup()
    {
        QFETCH(bool, clearResult);
        Fixture f;
        // The start-up clean-up failed: a clean-up is owed before any sign-in.
        f.resolve(std::nullopt, CookieRestoreResult::failed);
        f.present();
        QVERIFY(!f.auth->activeLoginAttemptID());
        QCOMPARE(f.sheet->loginAttemptID(), f.auth->loginCleanupAttemptID());
        QCOMPARE(f.sheet->content(), Content::Recovery);
        QVERIFY(!f.sheet->restoreUnavailableMode());
        f.web.clearAllDataResult = clearResult;
        f.sheet->retryLoginRecovery();
        QVERIFY(spinUntil([&] { return !f.sheet->isRetryingRecovery() && !f.auth->isLoginCleanupInProgress(); }));
        settle();
        if (clearResult) {
            QCOMPARE(f.sheet->content(), Content::SignInPage);
            QVERIFY(f.auth->activeLoginAttemptID());
        } else {
            QCOMPARE(f.sheet->content(), Content::Recovery);
            QVERIFY(f.auth->loginCleanupRequired());
        }
        QVERIFY(f.boundary.balanced());
    }

    void recoverySignOut_data()
    {
        QTest::addColumn<bool>("clearResult");
        QTest::newRow("signed out") << true;
        QTest::newRow("sign-out incomplete") << false;
    }
    void recoverySignOut()
    {
        QFETCH(bool, clearResult);
        Fixture f;
        f.resolve(QStringLiteral("A"), CookieRestoreResult::unavailable);
        f.present();
        QVERIFY(f.sheet->restoreUnavailableMode());
        f.web.clearAllDataResult = clearResult;
        f.web.clearGate.close();
        f.sheet->signOutForRecovery();
        QVERIFY(spinUntil([&] { return f.web.clearGate.waiting() == 1; }));
        QVERIFY(f.sheet->isSigningOut());
        // Retry stays off while the sign-out runs.
        f.sheet->retryLoginRecovery();
        QVERIFY(!f.sheet->isRetryingRecovery());
        f.web.clearGate.open();
        QVERIFY(spinUntil([&] { return !f.sheet->isSigningOut(); }));
        QCOMPARE(f.dismissals, clearResult ? 1 : 0);
        QCOMPARE(f.sheet->signOutFailurePresented(), !clearResult);
    }

    void closedWhileTheRecoverySignOutRunsShowsNoAlert()
    {
        Fixture f;
        f.resolve(QStringLiteral("A"), CookieRestoreResult::unavailable);
        f.present();
        f.web.clearAllDataResult = false;
        f.web.clearGate.close();
        f.sheet->signOutForRecovery();
        QVERIFY(spinUntil([&] { return f.web.clearGate.waiting() == 1; }));
        f.sheet->close();
        f.web.clearGate.open();
        waitFor(f.sheet->disappearanceTask());
        QVERIFY(!f.sheet->signOutFailurePresented());
    }

    void appearingAgainJoinsThePreparation()
    {
        Fixture f;
        f.resolve(std::nullopt);
        f.web.restoreGate.close();
        f.auth->startLogin();
        f.present();
        f.sheet->appeared();
        settle();
        f.web.restoreGate.open();
        QVERIFY(spinUntil([&] { return f.sheet->content() == Content::SignInPage; }));
        QCOMPARE(f.web.count(QStringLiteral("waitForInitialCookieRestore")), 2);
        QCOMPARE(f.web.count(QStringLiteral("beginLoginCookieBackup")), 1);
    }
};

QTEST_GUILESS_MAIN(LoginSheetTest)
#include "tst_loginsheet.moc"
