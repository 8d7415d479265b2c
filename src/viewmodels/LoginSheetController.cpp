/*
 * Runs one login attempt for as long as its sheet is shown. Appearing spawns a preparation that
 * waits for the cookie restore, clears old sign-in cookies when a new sign-in is due, and opens a
 * cookie backup transaction; polling and cookie changes then look for a new session and hand it to
 * LoginCompletionGate. Hiding the sheet cancels the tasks, waits for them, rolls back what is left
 * and emits finished(). The attempt ID and the transaction tie these steps together. Other code
 * can run at each co_await, so the coroutines check again afterwards that the controller, the
 * sheet or the attempt is still there.
 */
#include "LoginSheetController.h"

#include "async/Error.h"
#include "async/ScopeExit.h"
#include "services/auth/AuthService.h"
#include "services/auth/LoginCompletionGate.h"

#include <QTimer>

namespace tamro {

namespace {

// Sleeps; a cancelled sleep simply ends early and the caller's own check
// decides what follows.
Task<void> settleFor(ClockRef clock, Duration duration)
{
    // A clock gone with its owner ends the task instead.
    Clock &live = *clock;
    // Only cancellation is swallowed; another error from the sleep still reaches the caller.
    try {
        co_await live.sleep(duration);
    } catch (const CancellationError &) {
    }
}

// Waits for a task to end, whatever it ended with.
Task<void> awaitEnd(TaskHandle<void> task)
{
    // An invalid handle means that no such task is running, so there is nothing to wait for.
    if (!task.isValid())
        co_return;
    // Catches everything, so that one failed task does not keep the caller from waiting for the
    // next.
    try {
        co_await task;
    } catch (...) {
    }
}

// A fixed answer in the form of a task, for the calls that expect a callable returning Task<bool>.
Task<bool> reportsSuccess()
{
    co_return true;
}

Task<bool> reportsFailure()
{
    co_return false;
}

} // namespace

// Both service pointers are dereferenced here and must not be null. The references come from
// m_services because the parameter has been moved from, so that member has to be declared before
// them.
LoginSheetController::LoginSheetController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_auth(*m_services.auth)
    , m_web(*m_services.webKitManager)
{
    // content() is computed from these two states, so either change has to announce new content.
    connect(&m_auth, &AuthService::isCookieRestoreUnavailableChanged, this, &LoginSheetController::contentChanged);
    connect(&m_auth, &AuthService::loginCleanupRequiredChanged, this, &LoginSheetController::contentChanged);
    connect(&m_auth, &AuthService::isLoginCleanupInProgressChanged, this,
            &LoginSheetController::isLoginCleanupInProgressChanged);
}

// The flag is shared with the disappearance task, which holds a plain pointer to the controller
// and can run on after it.
LoginSheetController::~LoginSheetController()
{
    *m_alive = false;
}

LoginSheetController::Content LoginSheetController::content() const
{
    // Recovery comes first: if a clean-up becomes due while the sign-in page is showing, the page
    // gives way to it.
    if (m_auth.isCookieRestoreUnavailable() || m_auth.loginCleanupRequired())
        return Content::Recovery;
    if (m_didCaptureInitialLoginState)
        return Content::SignInPage;
    return Content::Preparing;
}

bool LoginSheetController::restoreUnavailableMode() const
{
    return m_auth.isCookieRestoreUnavailable();
}

bool LoginSheetController::isLoginCleanupInProgress() const
{
    return m_auth.isLoginCleanupInProgress();
}

void LoginSheetController::setSignOutFailurePresented(bool presented)
{
    if (m_signOutFailurePresented == presented)
        return;
    m_signOutFailurePresented = presented;
    emit signOutFailurePresentedChanged();
}

void LoginSheetController::setActive(bool active)
{
    m_isActive = active;
}

void LoginSheetController::setCheckingLogin(bool checking)
{
    if (m_isCheckingLogin == checking)
        return;
    m_isCheckingLogin = checking;
    emit isCheckingLoginChanged();
}

void LoginSheetController::setDidCaptureInitialLoginState(bool captured)
{
    if (m_didCaptureInitialLoginState == captured)
        return;
    m_didCaptureInitialLoginState = captured;
    emit contentChanged();
}

void LoginSheetController::setRetryingRecovery(bool retrying)
{
    if (m_isRetryingRecovery == retrying)
        return;
    m_isRetryingRecovery = retrying;
    emit isRetryingRecoveryChanged();
}

// The signal follows the handle's validity only: from none to a task it is emitted, from one valid
// task to another it is not.
void LoginSheetController::setSignOutTask(TaskHandle<void> task)
{
    const bool before = m_signOutTask.isValid();
    m_signOutTask = std::move(task);
    if (before != m_signOutTask.isValid())
        emit isSigningOutChanged();
}

bool LoginSheetController::isCurrent(LoginAttemptID attempt) const
{
    // With no active attempt the optional is empty and equals no ID, so the answer is false.
    return m_auth.activeLoginAttemptID() == attempt;
}

void LoginSheetController::dismiss()
{
    // Only asks the owner to close the sheet; cancelling and rolling back follow in disappeared().
    if (m_services.dismiss)
        m_services.dismiss();
}

void LoginSheetController::close()
{
    dismiss();
}

void LoginSheetController::cancelAndDismissIfCurrent(LoginAttemptID attempt)
{
    // Keeps a late result of an old attempt from closing the sheet on a newer one.
    if (!isCurrent(attempt))
        return;
    // Finished only if it could begin; the sheet is dismissed in both cases.
    if (m_auth.beginLoginCancellation(attempt))
        m_auth.finishLoginCancellation();
    dismiss();
}

// MARK: Appearance and disappearance

void LoginSheetController::appeared()
{
    m_isShown = true;
    m_appearancePending = true;
    // A turn later: the sheet may have been opened from inside a write of the
    // auth service, whose later steps must not overwrite what this starts.
    QTimer::singleShot(0, this, [this] {
        // disappeared() may have handled the appearance already, in which case the pending flag is
        // down and this does nothing.
        if (m_isShown && m_appearancePending)
            handleAppearance();
    });
}

void LoginSheetController::followVisibility(QWindow *window)
{
    if (!window)
        return;
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) { visible ? appeared() : disappeared(); });
    // A window that is already visible sends no change, so its appearance is reported by hand.
    if (window->isVisible())
        appeared();
}

void LoginSheetController::handleAppearance()
{
    m_appearancePending = false;
    setActive(true);
    // A new attempt is started only when none is active, a sign-in is needed and no clean-up is
    // owed.
    if (!m_auth.activeLoginAttemptID() && m_auth.needsReauth() && !m_auth.loginCleanupRequired())
        m_auth.startLogin();
    m_loginAttemptID = m_auth.activeLoginAttemptID();
    // Falls back to the attempt whose clean-up is owed, so that recovery has an ID to work with.
    if (!m_loginAttemptID)
        m_loginAttemptID = m_auth.loginCleanupAttemptID();
    // A renewed appearance joins the preparation already running.
    if (m_preparationTask.isValid())
        return;
    m_preparationTask = spawn(runPreparation(QPointer<LoginSheetController>(this)));
}

// Static with a guarded pointer, so the controller may be destroyed while the task waits.
Task<void> LoginSheetController::runPreparation(QPointer<LoginSheetController> self)
{
    if (!self || !self->m_isActive)
        co_return;
    const TaskHandle<void> own = self->m_preparationTask;
    try {
        co_await self->prepareLoginAttempt();
    } catch (const CancellationError &) {
    }
    // Cleared only if the member still names this task; a newer one stored meanwhile keeps its
    // handle.
    if (self && self->m_preparationTask == own)
        self->m_preparationTask = {};
}

void LoginSheetController::cookiesDidChange()
{
    if (m_isActive)
        checkForSuccessfulLogin();
}

void LoginSheetController::disappeared()
{
    m_isShown = false;
    // Shown and hidden within one turn: the sheet still appeared first.
    if (m_appearancePending)
        handleAppearance();
    // Makes a repeated disappearance harmless: the clean-up is started once for each activation.
    if (!m_isActive)
        return;
    setActive(false);
    // A completed login has nothing to cancel or roll back.
    if (m_didCompleteLogin) {
        emit finished();
        return;
    }
    // Copied before the tasks are cancelled, since those tasks may clear the members while they
    // wind down.
    const std::optional<LoginAttemptID> attempt = m_loginAttemptID;
    const std::optional<CookieBackupTransaction> transaction = m_cookieBackupTransaction;
    // Synchronous, so that a commit in flight fails its guard.
    const bool began = attempt ? m_auth.beginLoginCancellation(attempt) : false;
    const QList<TaskHandle<void>> cancelled{m_preparationTask, m_pollTask, m_loginCheckTask, m_recoveryRetryTask,
                                            m_signOutTask};
    // All are cancelled before the first is awaited, so none goes on working while another is
    // waited for.
    for (const TaskHandle<void> &task : cancelled)
        task.cancel();
    // Awaited with the success check before the polling.
    const QList<TaskHandle<void>> awaited{m_preparationTask, m_loginCheckTask, m_pollTask, m_recoveryRetryTask,
                                          m_signOutTask};
    // The callable keeps its captures until the task ends.
    m_disappearanceTask = spawn([self = this, alive = m_alive, attempt, transaction, began, awaited] {
        return runDisappearance(self, alive, attempt, transaction, began, awaited);
    });
}

// The order matters: the commit fence is revoked first, then the tasks are drained, and only then
// are the cookies rolled back, so no task of the sheet is still changing them. The alive flag is
// read again after waits, because the controller is held by a plain pointer.
Task<void> LoginSheetController::runDisappearance(LoginSheetController *self, const std::shared_ptr<bool> &alive,
                                                  std::optional<LoginAttemptID> attempt,
                                                  std::optional<CookieBackupTransaction> transaction,
                                                  bool cancellationBegan, QList<TaskHandle<void>> tasks)
{
    // Its owner keeps the controller until `finished`, except at the app's
    // teardown: a sheet that disappears then leaves its clean-up undone
    // rather than touching a destroyed controller (or its sign-in service).
    if (!*alive)
        co_return;
    if (transaction && transaction->commitFence) {
        const std::shared_ptr<CookieBackupCommitFence> fence = transaction->commitFence;
        // Starts as false, so a revoke that ends in cancellation counts as not done and marks the
        // clean-up as required.
        bool disabled = false;
        try {
            disabled = co_await fence->revoke();
        } catch (const CancellationError &) {
        }
        if (!*alive)
            co_return;
        if (!disabled)
            self->m_auth.setLoginCleanupRequired(true);
    }
    for (const TaskHandle<void> &task : tasks)
        co_await awaitEnd(task);
    if (!*alive)
        co_return;

    // Reads the member after draining, not the copy made earlier, since a task may have settled
    // the transaction meanwhile. The exchange empties it, so the same transaction is not taken up
    // twice.
    if (const std::optional<CookieBackupTransaction> remaining = std::exchange(self->m_cookieBackupTransaction, {})) {
        const CookieBackupRollbackResult result = co_await self->rollBackTransaction(attempt, *remaining);
        Q_UNUSED(result);
    } else if (cancellationBegan) {
        // No transaction is left, so there are no cookies to put back and only the attempt has to
        // be resolved. The callable answers restored when no clean-up is forced or owed, and
        // failed otherwise.
        AuthService *service = &self->m_auth;
        const std::function<Task<bool>()> prepare = [] { return reportsSuccess(); };
        const std::function<Task<CookieBackupRollbackResult>(bool)> rollback =
            [service](bool forceCleanup) -> Task<CookieBackupRollbackResult> {
            co_return forceCleanup || service->loginCleanupRequired() ? CookieBackupRollbackResult::failed
                                                                       : CookieBackupRollbackResult::restored;
        };
        const CookieBackupRollbackResult result =
            co_await service->resolveLoginRollbackAfterDraining(attempt, prepare, rollback);
        Q_UNUSED(result);
    }
    // Comes last, as the owner may let go of the controller on this signal.
    if (*alive)
        emit self->finished();
}

Task<CookieBackupRollbackResult> LoginSheetController::rollBackTransaction(std::optional<LoginAttemptID> attempt,
                                                                          CookieBackupTransaction transaction)
{
    // The callables capture these pointers and a copy of the transaction instead of `this`, so
    // they do not reach into the controller.
    AuthService *auth = &m_auth;
    WebKitManagerProtocol *web = &m_web;
    const std::function<Task<bool>()> prepare = [web, transaction] {
        return web->prepareLoginCookieBackupRollback(transaction);
    };
    const std::function<Task<CookieBackupRollbackResult>(bool)> rollback = [auth, web, transaction,
                                                                            attempt](bool forceCleanup) {
        return rollbackLoginCookiesWithFallback(forceCleanup, *auth, *web, transaction, attempt);
    };
    co_return co_await auth->resolveLoginRollbackAfterDraining(attempt, prepare, rollback);
}

// MARK: Success detection

void LoginSheetController::startPollingForLogin()
{
    if (!m_isActive)
        return;
    // Nothing on the sheet can sign in: no cookie to wait for.
    if (m_services.webViewSource && !m_services.webViewSource->signInAvailable())
        return;
    m_pollTask = spawn(runPoll(QPointer<LoginSheetController>(this), m_services.clock));
}

Task<void> LoginSheetController::runPoll(QPointer<LoginSheetController> self, ClockRef clock)
{
    if (!self)
        co_return;
    while (!isCancelled()) {
        // Waits before the first check too. The clock is passed in separately, so the controller
        // is not needed during the sleep.
        co_await settleFor(*clock, kPollInterval);
        if (isCancelled() || !self)
            co_return;
        // Awaited, so the next interval starts only after this check has ended and polls do not
        // pile up.
        co_await self->checkForSuccessfulLoginAsync();
    }
}

void LoginSheetController::checkForSuccessfulLogin()
{
    // The flag covers a check that polling is running; the handle covers one already spawned that
    // may not have set the flag yet.
    if (!m_isActive || m_isCheckingLogin || m_loginCheckTask.isValid())
        return;
    m_loginCheckTask = spawn(runCheck(QPointer<LoginSheetController>(this)));
}

Task<void> LoginSheetController::runCheck(QPointer<LoginSheetController> self)
{
    if (!self)
        co_return;
    const TaskHandle<void> own = self->m_loginCheckTask;
    co_await self->checkForSuccessfulLoginAsync();
    if (self && self->m_loginCheckTask == own)
        self->m_loginCheckTask = {};
}

Task<void> LoginSheetController::checkForSuccessfulLoginAsync()
{
    // Without a captured snapshot there is nothing to compare the cookies with, and without an
    // attempt nothing to complete.
    if (m_isCheckingLogin || !m_isActive || !m_didCaptureInitialLoginState || !m_loginAttemptID
        || !m_cookieBackupTransaction)
        co_return;
    // Copies, because the members can be reset or replaced while this coroutine waits.
    const LoginAttemptID attempt = *m_loginAttemptID;
    const CookieBackupTransaction transaction = *m_cookieBackupTransaction;
    QPointer<LoginSheetController> self(this);
    ClockRef clock(m_services.clock);
    AuthService &auth = m_auth;
    WebKitManagerProtocol &web = m_web;

    setCheckingLogin(true);
    // Lowers the flag on each way out, exceptions included; left raised, it would block every
    // later check.
    const ScopeExit reset([self] {
        if (self)
            self->setCheckingLogin(false);
    });

    co_await settleFor(clock, kReadSettleDelay);
    if (isCancelled() || !self || !m_isActive)
        co_return;
    // No session cookie yet is the ordinary case: the check ends quietly and a later one looks
    // again.
    const std::optional<QString> session = co_await web.getSAPISID();
    if (!self || !session)
        co_return;
    // A session cookie alone proves nothing, as it may predate the attempt. Only a difference from
    // the snapshot counts as a new sign-in.
    const bool changed = co_await web.hasLoginCookieSnapshotChanged(transaction);
    if (!self || !changed)
        co_return;
    co_await settleFor(clock, kCompletionSettleDelay);
    if (isCancelled() || !self || !m_isActive)
        co_return;

    LoginCompletionGate gate(web, auth);
    // Set from within the gate's run rather than after it, so that a sheet hidden before
    // complete() returns can already find the login completed in disappeared().
    const std::function<void()> willPublish = [self] {
        if (self)
            self->m_didCompleteLogin = true;
    };
    const bool published = co_await gate.complete(attempt, transaction, willPublish);
    if (!self)
        co_return;
    if (published) {
        // Tested before the polling is cancelled, since this code may itself be running in the
        // poll task.
        if (isCancelled())
            co_return;
        m_cookieBackupTransaction.reset();
        m_pollTask.cancel();
        dismiss();
        co_return;
    }
    // One of these may be the task running this code, so no cancellation test follows: the
    // remaining steps have to be carried out.
    m_pollTask.cancel();
    m_loginCheckTask.cancel();
    m_cookieBackupTransaction.reset();
    m_didCompleteLogin = false;
    // The sheet stays open, as content() now gives Recovery.
    if (auth.loginCleanupRequired())
        co_return;
    // An attempt still active is cancelled and the sheet closed; with none active it is just
    // closed. If a different attempt has taken over, the sheet is left to it.
    if (auth.activeLoginAttemptID() == attempt)
        cancelAndDismissIfCurrent(attempt);
    else if (!auth.activeLoginAttemptID())
        dismiss();
}

// MARK: Attempt preparation

Task<void> LoginSheetController::prepareLoginAttempt()
{
    if (m_auth.loginCleanupRequired())
        co_return;
    if (!m_loginAttemptID)
        co_return;
    const LoginAttemptID attempt = *m_loginAttemptID;
    // Cookies that could not be read must not be overwritten by a new sign-in, so the attempt is
    // put off and the sheet shows Recovery.
    if (m_auth.isCookieRestoreUnavailable()) {
        m_auth.deferLoginForCookieRestore(attempt);
        co_return;
    }
    QPointer<LoginSheetController> self(this);
    const bool restored = co_await restoreCookiesBeforeLogin(attempt);
    if (!self || !restored)
        co_return;

    if (m_auth.needsReauth()) {
        // Held in a local copy, so the callable lives until its task has ended. A cancellation is
        // swallowed because the test below looks for it.
        if (const std::function<Task<void>()> prepareAccount = m_services.prepareForReauthentication) {
            try {
                co_await prepareAccount();
            } catch (const CancellationError &) {
            }
        }
        if (isCancelled() || !self || !m_isActive || !m_auth.needsReauth())
            co_return;
        // Stays false if the clear is cancelled, so an interrupted clear is treated as a failed
        // one.
        bool cleared = false;
        try {
            cleared = co_await m_web.clearAuthCookies();
        } catch (const CancellationError &) {
        }
        // Does not test for cancellation: the outcome of the clear has to be recorded even if the
        // sheet was hidden meanwhile.
        if (!self || !isCurrent(attempt))
            co_return;
        if (cleared) {
            m_auth.setLoginCleanupRequired(false);
        } else {
            // The clear has failed already: the clean-up only records that it is owed.
            const std::function<Task<bool>()> failedClear = [] { return reportsFailure(); };
            const std::optional<bool> result =
                co_await m_auth.clearFailedLoginAfterDraining(attempt, m_auth.signOutSequence(), failedClear);
            Q_UNUSED(result);
            co_return;
        }
    }

    if (isCancelled() || !m_isActive || !isCurrent(attempt)) {
        cancelAndDismissIfCurrent(attempt);
        co_return;
    }
    const std::optional<CookieBackupTransaction> transaction = co_await m_web.beginLoginCookieBackup();
    if (!self)
        co_return;
    // Until it is stored in the member, the transaction is known only here. If the sheet was
    // hidden during the wait, it must be rolled back on the spot, because the disappearance task
    // could not find it.
    if (transaction) {
        if (isCancelled() || !m_isActive || !isCurrent(attempt)) {
            const CookieBackupRollbackResult result = co_await rollBackTransaction(attempt, *transaction);
            // Any other result leaves the sheet open.
            if (self
                && (result == CookieBackupRollbackResult::restored
                    || result == CookieBackupRollbackResult::clearedAllData))
                dismiss();
            co_return;
        }
        // The transaction and the flag are set before polling starts, because a check returns at
        // once without either.
        m_cookieBackupTransaction = transaction;
        setDidCaptureInitialLoginState(true);
        startPollingForLogin();
        co_return;
    }
    // No transaction can also mean a setup that left something behind, which has to be cleared
    // before the sheet closes.
    if (m_web.loginCookieBackupSetupRequiresCleanup()) {
        const std::optional<bool> cleaned = co_await clearFailedLogin(m_auth, m_web, attempt);
        if (self && cleaned == true)
            dismiss();
        co_return;
    }
    cancelAndDismissIfCurrent(attempt);
}

Task<bool> LoginSheetController::restoreCookiesBeforeLogin(LoginAttemptID expectedAttemptID)
{
    QPointer<LoginSheetController> self(this);
    const CookieRestoreResult restore = co_await m_web.waitForInitialCookieRestore();
    if (isCancelled() || !self || !m_isActive || !isCurrent(expectedAttemptID))
        co_return false;
    switch (restore) {
    case CookieRestoreResult::ready:
        co_return true;
    case CookieRestoreResult::unavailable:
        m_auth.deferLoginForCookieRestore(expectedAttemptID);
        co_return false;
    case CookieRestoreResult::failed:
        break;
    }
    const std::optional<bool> cleaned = co_await clearFailedLogin(m_auth, m_web, expectedAttemptID);
    // An empty optional does not equal true, so only a confirmed clean-up restarts the login.
    if (self && cleaned == true)
        co_await restartLoginAfterRecovery();
    // False even after a restart: that call has run a whole preparation of its own, and the outer
    // one must not continue beside it.
    co_return false;
}

Task<void> LoginSheetController::restartLoginAfterRecovery()
{
    if (!m_isActive)
        co_return;
    // An attempt that is already active is adopted rather than replaced.
    if (!m_auth.activeLoginAttemptID())
        m_auth.startLogin();
    m_loginAttemptID = m_auth.activeLoginAttemptID();
    // Forgets the old snapshot, completion and transaction first, so that no check can join the
    // new attempt to the old backup.
    setDidCaptureInitialLoginState(false);
    m_didCompleteLogin = false;
    m_cookieBackupTransaction.reset();
    co_await prepareLoginAttempt();
}

// MARK: Recovery

void LoginSheetController::retryLoginRecovery()
{
    // One recovery at a time: a retry, a sign-out or a running clean-up each keeps a new retry
    // from starting.
    if (m_recoveryRetryTask.isValid() || m_signOutTask.isValid() || m_auth.isLoginCleanupInProgress())
        return;
    // The active attempt is preferred, then the one this sheet remembers, then the one owing a
    // clean-up.
    std::optional<LoginAttemptID> attempt = m_auth.activeLoginAttemptID();
    if (!attempt)
        attempt = m_loginAttemptID;
    if (!attempt)
        attempt = m_auth.loginCleanupAttemptID();
    if (!attempt)
        return;
    // The sign-out sequence is read now, so a sign-out during the retry shows up as a different
    // number.
    m_recoveryRetryTask =
        spawn(runRetry(QPointer<LoginSheetController>(this), *attempt, m_auth.signOutSequence()));
}

Task<void> LoginSheetController::runRetry(QPointer<LoginSheetController> self, LoginAttemptID attempt,
                                          quint64 sequence)
{
    if (!self)
        co_return;
    const TaskHandle<void> own = self->m_recoveryRetryTask;
    self->setRetryingRecovery(true);
    // Runs on each exit, and clears the handle only if it still names this retry; a handle left
    // behind would block the next one.
    const ScopeExit stop([self, own] {
        if (!self)
            return;
        self->setRetryingRecovery(false);
        if (self->m_recoveryRetryTask == own)
            self->m_recoveryRetryTask = {};
    });

    AuthService &auth = self->m_auth;
    // Cookies that were merely unavailable are read again and nothing is deleted.
    if (auth.isCookieRestoreUnavailable()) {
        co_await auth.checkLoginStatus();
        // The result is dropped if a sign-out, a new attempt or a renewed recovery state has
        // overtaken it.
        if (isCancelled() || !self || !self->m_isActive || auth.signOutSequence() != sequence
            || auth.isCookieRestoreUnavailable() || auth.loginCleanupRequired() || auth.activeLoginAttemptID())
            co_return;
        // The old session came back, so the sheet closes as completed and disappeared() starts no
        // rollback.
        if (auth.state().is(AuthState::loggedIn)) {
            self->m_didCompleteLogin = true;
            self->dismiss();
            co_return;
        }
        co_await self->restartLoginAfterRecovery();
        co_return;
    }
    // Here the clean-up clears all web data, not just the sign-in cookies as in the preparation.
    WebKitManagerProtocol *web = &self->m_web;
    const std::function<Task<bool>()> clear = [web] { return web->clearAllData(); };
    const std::optional<bool> cleaned = co_await auth.clearFailedLoginAfterDraining(attempt, sequence, clear);
    if (!isCancelled() && self && self->m_isActive && cleaned == true)
        co_await self->restartLoginAfterRecovery();
}

void LoginSheetController::signOutForRecovery()
{
    if (m_signOutTask.isValid() || m_auth.isLoginCleanupInProgress())
        return;
    // A login check still running must not bring the old session back, so it is invalidated and
    // the retry cancelled before the sign-out starts.
    m_auth.invalidateLoginCheck();
    if (m_recoveryRetryTask.isValid())
        m_recoveryRetryTask.cancel();
    setSignOutTask(spawn(runRecoverySignOut(QPointer<LoginSheetController>(this))));
}

Task<void> LoginSheetController::runRecoverySignOut(QPointer<LoginSheetController> self)
{
    if (!self)
        co_return;
    const TaskHandle<void> own = self->m_signOutTask;
    AuthService &auth = self->m_auth;
    const bool signedOut = co_await auth.signOut();
    if (!self)
        co_return;
    // A hidden sheet neither closes again nor shows a failure.
    if (!isCancelled() && self->m_isActive) {
        if (signedOut)
            self->dismiss();
        else
            self->setSignOutFailurePresented(true);
    }
    // The pointer is tested again because dismiss() runs the owner's code, which may destroy the
    // controller.
    if (self && self->m_signOutTask == own)
        self->setSignOutTask({});
}

} // namespace tamro
