// A failed switch: decides whether the failure still matters, returns the
// session and the scopes to the previous account, and surfaces the error.

#include "async/DiagnosticsLogger.h"
#include "services/accounts/AccountService.h"
#include "services/accounts/AccountServiceInternal.h"

namespace tamro {

// Never returns normally: a superseded switch ends in CancellationError, any other in the original
// error after the previous account is back. The context is a reference read after a wait, so its
// owner must keep it alive until this task ends.
Task<void> AccountService::handleFailedSwitch(SwitchContext &context, std::exception_ptr error)
{
    const QPointer<AccountService> self(this);
    const QString name = context.target.name;
    qCCritical(lcAuth, "AccountService: Failed to switch account: %s", qPrintable(accountErrorDescription(error)));
    if (!switchCountersHold(context)) {
        qCDebug(lcAuth, "AccountService: Failed switch to %s was superseded; not reverting", qPrintable(name));
        throw CancellationError();
    }
    // A pending mutation counts as started, because the web session may already have left the
    // previous identity.
    const bool didStart = context.sessionSwitchStarted || context.pendingMutation;
    const std::optional<UserAccount> restored = co_await rollbackSessionAfterFailedSwitch(
        didStart, context.previous, context.switchGeneration, context.identityGeneration);
    if (!self)
        throw CancellationError();
    // The rollback can take a while, and a newer switch may have begun. Restoring now would
    // overwrite its account.
    if (!switchCountersHold(context)) {
        qCDebug(lcAuth, "AccountService: Failed switch to %s was superseded during rollback; not surfacing failure",
                qPrintable(name));
        throw CancellationError();
    }
    setCurrentAccount(restored);
    const std::optional<QString> restoredId = restored ? std::optional(restored->id) : std::nullopt;
    if (m_n.auth->isGuestModeEnabled())
        m_n.likes->setActiveAccountID(QStringLiteral("guest"));
    else
        m_n.likes->setActiveAccountID(restoredId);
    const std::optional<QString> scope = favoritesScopeID(restored);
    // In guest mode only the remembered scope is updated, and the active one is left alone. The
    // legacy id is kept only together with a scope.
    if (m_n.auth->isGuestModeEnabled()) {
        m_n.favorites->setLastAccountScopeID(scope);
        m_n.favorites->setLastLegacyAccountID(scope ? restoredId : std::nullopt);
    } else {
        m_n.favorites->setActiveAccountScopeID(scope, restoredId);
    }
    reportError(error, false);
    if (context.sessionSwitchStarted)
        spawn(runDeferredFetch(self, true));
    std::rethrow_exception(error);
}

// Gives back the account to restore, whether or not the web session could be returned to it.
// Navigation is left out if no switch had started, if the generations moved on, or if there is no
// sign-in URL.
Task<std::optional<UserAccount>> AccountService::rollbackSessionAfterFailedSwitch(
    bool didStartSessionSwitch, std::optional<UserAccount> previousAccount, qint64 generation, quint64 authGeneration)
{
    const QPointer<AccountService> self(this);
    std::optional<UserAccount> restore = previousAccount;
    if (didStartSessionSwitch && !uiTestMode() && previousAccount) {
        // A refreshed entry replaces the saved one, so its sign-in URL is the one used below.
        // Without a refresh the saved account is used.
        std::optional<UserAccount> refreshed = co_await refreshAccountForRollback(*previousAccount);
        if (refreshed)
            restore = refreshed;
        if (!self)
            co_return restore;
    }
    if (m_switchGeneration != generation || m_n.auth->accountIdentityGeneration() != authGeneration
        || !didStartSessionSwitch)
        co_return restore;
    if (uiTestMode() || !m_n.webKitManager || !restore || !restore->signinURL)
        co_return restore;
    try {
        co_await runTrackedSessionSwitch(*restore->signinURL, restore->brandId);
        if (self && m_switchGeneration == generation && m_n.auth->accountIdentityGeneration() == authGeneration)
            markIdentityVerified(restore->id);
    } catch (...) {
        // The failure is logged but not thrown, so handleFailedSwitch can still restore the
        // account and report the error of the switch itself.
        const std::exception_ptr failure = std::current_exception();
        if (!isCancellation(failure))
            qCCritical(lcAuth, "AccountService: Session rollback failed; session may remain on attempted identity: %s",
                       qPrintable(accountErrorDescription(failure)));
    }
    co_return restore;
}

} // namespace tamro
