/*
 * Settles a sign-in attempt against two collaborators, the web data store manager and the auth
 * service. The gate hands the service callbacks for committing and finalizing the cookie
 * transaction, and the service decides when they run. If the sign-in is not published, the same
 * transaction goes to a rollback that can end in clearing all website data. Callbacks hold plain
 * pointers to the collaborators, so both must outlive the tasks started here.
 */
#include "services/auth/LoginCompletionGate.h"

#include "async/Error.h"

namespace tamro {

namespace {

// A ready task holding no value, so that the plain lambdas below can decline to persist without
// calling the manager.
Task<std::optional<QString>> noSession()
{
    co_return std::nullopt;
}

Task<CookieBackupRollbackResult> clearAllDataFallback(WebKitManagerProtocol &webKitManager)
{
    // Stays false when the clear is cancelled, so a cancellation is reported as failed; other
    // exceptions pass through to the caller.
    bool cleared = false;
    try {
        cleared = co_await webKitManager.clearAllData();
    } catch (const CancellationError &) {
    }
    co_return cleared ? CookieBackupRollbackResult::clearedAllData : CookieBackupRollbackResult::failed;
}

} // namespace

Task<bool> LoginCompletionGate::complete(LoginAttemptID expectedAttemptID, CookieBackupTransaction transaction,
                                         std::function<void()> willPublishLogin)
{
    // A cancelled task or an attempt that is no longer the active one skips completion and goes
    // straight to the rollback.
    if (!isCancelled() && m_authService.activeLoginAttemptID() == expectedAttemptID) {
        WebKitManagerProtocol *manager = &m_webKitManager;
        const std::function<Task<std::optional<QString>>()> persistBeforeCommit =
            [manager, transaction]() -> Task<std::optional<QString>> {
            // Cancellation is checked again when the service calls back, since it may have arrived
            // after the check above.
            if (isCancelled())
                return noSession();
            return manager->commitLoginCookieBackup(transaction);
        };
        const std::function<Task<std::optional<QString>>()> persistFinalSession =
            [manager, transaction]() -> Task<std::optional<QString>> {
            if (isCancelled())
                return noSession();
            return manager->finalizeLoginCookieBackup(transaction);
        };
        // The callbacks hold their own copies of the transaction, so it is still intact for the
        // rollback if this yields false.
        const bool published = co_await m_authService.completeLoginAfterDraining(
            expectedAttemptID, persistBeforeCommit, persistFinalSession, std::move(willPublishLogin));
        if (published)
            co_return true;
    }
    co_await rollbackOrInvalidate(std::move(transaction), expectedAttemptID);
    co_return false;
}

Task<void> LoginCompletionGate::rollbackOrInvalidate(CookieBackupTransaction transaction,
                                                     LoginAttemptID expectedAttemptID)
{
    WebKitManagerProtocol *manager = &m_webKitManager;
    AuthServiceProtocol *auth = &m_authService;
    const std::function<Task<bool>()> prepare = [manager, transaction]() {
        return manager->prepareLoginCookieBackupRollback(transaction);
    };
    const std::function<Task<CookieBackupRollbackResult>(bool)> rollback =
        [manager, auth, transaction, expectedAttemptID](bool forceCleanup) {
            // The service passes forceCleanup and may call this after a wait, so the attempt's
            // currency is judged inside the call, not here.
            return rollbackLoginCookiesWithFallback(forceCleanup, *auth, *manager, transaction, expectedAttemptID);
        };
    const CookieBackupRollbackResult result =
        co_await m_authService.resolveLoginRollbackAfterDraining(expectedAttemptID, prepare, rollback);
    Q_UNUSED(result);
}

Task<CookieBackupRollbackResult> rollbackLoginCookiesWithFallback(bool forceCleanup, AuthServiceProtocol &authService,
                                                                  WebKitManagerProtocol &webKitManager,
                                                                  CookieBackupTransaction transaction,
                                                                  std::optional<LoginAttemptID> expectedAttemptID)
{
    if (forceCleanup)
        co_return co_await clearAllDataFallback(webKitManager);
    // Preset to failed so that a cancelled rollback takes the clear-all path below.
    CookieBackupRollbackResult result = CookieBackupRollbackResult::failed;
    try {
        result = co_await webKitManager.rollbackLoginCookieBackup(std::move(transaction));
    } catch (const CancellationError &) {
    }
    switch (result) {
    case CookieBackupRollbackResult::restored:
    case CookieBackupRollbackResult::clearedAllData:
        co_return result;
    case CookieBackupRollbackResult::superseded:
        // Clearing here could wipe a newer attempt's cookies: with attempt 3 expected and 4
        // active, the answer is superseded and nothing is cleared. The separate test for none
        // matters because two empty optionals compare equal.
        if (!expectedAttemptID || authService.activeLoginAttemptID() != expectedAttemptID)
            co_return CookieBackupRollbackResult::superseded;
        // The attempt is still current but its transaction is gone.
        co_return co_await clearAllDataFallback(webKitManager);
    case CookieBackupRollbackResult::failed:
        break;
    }
    co_return co_await clearAllDataFallback(webKitManager);
}

Task<std::optional<bool>> clearFailedLogin(AuthServiceProtocol &authService, WebKitManagerProtocol &webKitManager,
                                           LoginAttemptID expectedAttemptID)
{
    WebKitManagerProtocol *manager = &webKitManager;
    // Read before the service starts waiting, so a sign-out during the wait shows up as a changed
    // sequence.
    const quint64 sequence = authService.signOutSequence();
    const std::function<Task<bool>()> clear = [manager]() { return manager->clearAllData(); };
    co_return co_await authService.clearFailedLoginAfterDraining(expectedAttemptID, sequence, clear);
}

} // namespace tamro
