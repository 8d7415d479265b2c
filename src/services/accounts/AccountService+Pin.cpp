// The restored-session pin: makes the web session act as the restored
// account, and falls back to the primary identity when a brand account
// cannot be pinned.

#include "async/DiagnosticsLogger.h"
#include "services/accounts/AccountService.h"
#include "services/accounts/AccountServiceInternal.h"
#include "services/webkit/WebKitManager.h"

namespace tamro {

// Replaces a running pin with one for the current account. An account with a sign-in URL is
// navigated to, a brand account without one goes straight to the fallback, and a primary account
// without one needs no navigation.
void AccountService::scheduleRestoredSessionPin()
{
    if (m_isAuthenticationBoundaryInProgress)
        return;
    // The old handles are kept in locals so the new pin can wait for them after the members are
    // cleared.
    const TaskHandle<void> previousPin = std::exchange(m_sessionPinTask, {});
    TaskHandle<void> previousNavigation = m_activeSwitchNavigation;
    const quint64 authGeneration = m_n.auth->accountIdentityGeneration();
    previousPin.cancel();
    // The active navigation may belong to the manual switch, so this exit comes before it would be
    // cancelled. Raising the pin generation makes an old pin fail its checks.
    if (m_manualSwitchInFlightCount != 0) {
        qCInfo(lcAuth, "AccountService: Skipping restored session pin while a manual switch is in flight");
        ++m_sessionPinGeneration;
        return;
    }
    if (previousNavigation.isValid()) {
        qCInfo(lcAuth, "AccountService: Cancelling previous restored session navigation before scheduling a new pin");
        previousNavigation.cancel();
        m_activeSwitchNavigation = {};
    }
    if (uiTestMode() || !m_n.webKitManager || !m_currentAccount)
        return;
    // The pin works on a copy, since the current account can change while it waits.
    const UserAccount account = *m_currentAccount;
    const QPointer<AccountService> self(this);
    if (!account.signinURL) {
        // The empty switch generation tells runPin that there is nothing to navigate to and that
        // the failure path applies.
        if (account.brandId) {
            const qint64 pinGeneration = ++m_sessionPinGeneration;
            m_sessionPinTask = spawn(runPin(self, pinGeneration, previousPin, previousNavigation, authGeneration,
                                            account, std::nullopt));
            return;
        }
        if (m_verifiedAccountId == account.id)
            return;
        markIdentityVerified(std::nullopt);
        return;
    }
    if (m_verifiedAccountId == account.id) {
        qCDebug(lcAuth, "AccountService: Restored session identity already verified for %s", qPrintable(account.name));
        return;
    }
    // Captured at scheduling time, so a switch that starts before the pin gets its turn already
    // makes it stale.
    const qint64 switchGeneration = m_switchGeneration;
    const qint64 pinGeneration = ++m_sessionPinGeneration;
    m_sessionPinTask = spawn(
        runPin(self, pinGeneration, previousPin, previousNavigation, authGeneration, account, switchGeneration));
}

// Waits for the cancelled work, then navigates or takes the fallback path. Arguments are held by
// value because the coroutine outlives the scheduling call, and the service is reached through a
// QPointer that turns null if it is destroyed meanwhile.
Task<void> AccountService::runPin(QPointer<AccountService> self, qint64 pinGeneration, TaskHandle<void> previousPin,
                                  TaskHandle<void> previousNavigation, quint64 authGeneration, UserAccount account,
                                  std::optional<qint64> switchGeneration)
{
    // Two pins never work at once: the cancelled one ends first.
    try {
        // How the earlier pin ended does not matter, only that it has ended, so its exception is
        // dropped.
        if (previousPin.isValid())
            co_await previousPin;
    } catch (...) {
    }
    try {
        if (previousNavigation.isValid())
            co_await previousNavigation;
    } catch (...) {
    }
    try {
        if (switchGeneration) {
            if (self)
                co_await self->pinWithSigninURL(account, pinGeneration, authGeneration, *switchGeneration);
        } else if (!isCancelled() && self && self->m_sessionPinGeneration == pinGeneration
                   && self->m_n.auth->accountIdentityGeneration() == authGeneration && self->m_n.auth->isSignedIn()
                   && !self->m_n.auth->isGuestModeEnabled() && !self->m_isAuthenticationBoundaryInProgress) {
            // No navigation was tried here. The error is built by hand so that the same handler
            // can report it and choose a fallback.
            const std::exception_ptr error =
                std::make_exception_ptr(SessionSwitchError::identityNotApplied(account.brandId));
            co_await self->handleRestoredSessionPinFailure(account, error, pinGeneration, authGeneration);
        }
    } catch (...) {
        // A pin never fails; whatever escaped was a stop.
    }
    // A newer pin has raised the generation and stored its own handle, which an older one must not
    // erase.
    if (self && self->m_sessionPinGeneration == pinGeneration && self->m_sessionPinTask.isValid())
        self->m_sessionPinTask = {};
}

// True only while the sign-in, the current account and all three generations are those the pin was
// scheduled with. It has to be asked again after every wait.
bool AccountService::isPinCurrent(const UserAccount &account, qint64 pinGeneration, quint64 authGeneration,
                                  qint64 switchGeneration) const
{
    return !isCancelled() && m_sessionPinGeneration == pinGeneration
        && m_n.auth->accountIdentityGeneration() == authGeneration && m_n.auth->isSignedIn()
        && !m_n.auth->isGuestModeEnabled() && !m_isAuthenticationBoundaryInProgress && m_currentAccount
        && m_currentAccount->id == account.id && m_switchGeneration == switchGeneration;
}

// Navigates to the account's sign-in URL, which must be present, and marks it verified if the pin
// is still current afterwards. Real failures go to handleRestoredSessionPinFailure; cancelled or
// outdated ones end quietly.
Task<void> AccountService::pinWithSigninURL(UserAccount account, qint64 pinGeneration, quint64 authGeneration,
                                            qint64 switchGeneration)
{
    const QPointer<AccountService> self(this);
    if (isCancelled() || m_n.auth->accountIdentityGeneration() != authGeneration || !m_n.auth->isSignedIn()
        || m_n.auth->isGuestModeEnabled() || m_isAuthenticationBoundaryInProgress)
        co_return;
    AccountBoundary boundary;
    openBoundary(boundary);
    co_await awaitBoundaryDrain();
    if (!self || !isPinCurrent(account, pinGeneration, authGeneration, switchGeneration))
        co_return;

    // C++ does not allow co_await inside a catch block, so the error is stored and handled after
    // it.
    std::exception_ptr failure;
    try {
        co_await m_n.webKitManager->switchSessionIdentity(*account.signinURL, account.brandId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        if (isCancelled())
            co_return;
        // This navigation is not stored in m_activeSwitchNavigation. A valid handle there
        // therefore belongs to another switch, which may have changed the session's identity in
        // the meantime.
        if (!isPinCurrent(account, pinGeneration, authGeneration, switchGeneration)
            || m_activeSwitchNavigation.isValid()) {
            qCDebug(lcAuth, "AccountService: Restored session identity for %s was superseded; not marking verified",
                    qPrintable(account.name));
            co_return;
        }
        qCDebug(lcAuth, "AccountService: Restored session identity for %s", qPrintable(account.name));
        markIdentityVerified(account.id);
        co_return;
    }
    if (isCancellation(failure) || isCancelled() || m_sessionPinGeneration != pinGeneration
        || m_n.auth->accountIdentityGeneration() != authGeneration || !m_n.auth->isSignedIn()
        || m_n.auth->isGuestModeEnabled())
        co_return;
    co_await handleRestoredSessionPinFailure(account, failure, pinGeneration, authGeneration);
}

// Reports the error, then moves a brand account to a fallback. For a primary account it ends after
// the report, as there is no more basic identity to fall back to.
Task<void> AccountService::handleRestoredSessionPinFailure(UserAccount account, std::exception_ptr error,
                                                           qint64 pinGeneration, quint64 authGeneration)
{
    const QPointer<AccountService> self(this);
    if (m_sessionPinGeneration != pinGeneration || m_n.auth->accountIdentityGeneration() != authGeneration
        || !m_n.auth->isSignedIn() || m_n.auth->isGuestModeEnabled() || !m_currentAccount
        || m_currentAccount->id != account.id)
        co_return;
    qCCritical(lcAuth, "AccountService: Could not restore session identity: %s",
               qPrintable(accountErrorDescription(error)));
    reportError(error, false);
    if (!account.brandId)
        co_return;

    // The first account without a brand id is preferred, then the first in the list. With brand A,
    // primary P and brand B, a failed B falls back to P. With A and B only, a failed B goes to A,
    // while a failed A has no fallback.
    std::optional<UserAccount> fallback;
    for (const UserAccount &candidate : std::as_const(m_accounts)) {
        if (!candidate.brandId) {
            fallback = candidate;
            break;
        }
    }
    if (!fallback && !m_accounts.isEmpty())
        fallback = m_accounts.first();
    if (!fallback || fallback->id == account.id)
        co_return;

    const qint64 switchGeneration = m_switchGeneration;
    const qint64 dataGeneration = m_accountDataGeneration;
    AccountBoundary boundary;
    openBoundary(boundary);
    co_await awaitBoundaryDrain();
    // The null check of self comes first because the rest reads members. It is asked after the
    // drain and again after the navigation, as both can suspend.
    const auto wanted = [&] {
        return self && !isCancelled() && m_sessionPinGeneration == pinGeneration
            && m_switchGeneration == switchGeneration && m_accountDataGeneration == dataGeneration
            && m_n.auth->accountIdentityGeneration() == authGeneration && m_n.auth->isSignedIn()
            && !m_n.auth->isGuestModeEnabled() && !m_isAuthenticationBoundaryInProgress && m_currentAccount
            && m_currentAccount->id == account.id;
    };
    if (!wanted())
        co_return;

    // Stays false if the fallback has no sign-in URL or its navigation fails. The fallback is
    // still committed in that case, but without a verified identity.
    bool verified = false;
    if (fallback->signinURL) {
        try {
            co_await runTrackedSessionSwitch(*fallback->signinURL, fallback->brandId);
            verified = true;
        } catch (...) {
            qCCritical(lcAuth, "AccountService: Could not restore fallback session identity: %s",
                       qPrintable(accountErrorDescription(std::current_exception())));
        }
    }
    if (!wanted())
        co_return;
    commitPinFallback(*fallback, verified);
}

// Must follow directly on a passed check, with no wait between. Client state is reset before the
// account changes, and likes and favorites then get the same account.
void AccountService::commitPinFallback(const UserAccount &fallback, bool verified)
{
    m_n.client->resetSessionStateForAccountSwitch();
    setCurrentAccount(fallback);
    m_n.likes->setActiveAccountID(fallback.id);
    m_n.favorites->setActiveAccountScopeID(favoritesScopeID(fallback), fallback.id);
    // The stored value is the account id, not a brand id, so the fallback replaces the failed
    // account as the saved selection.
    m_n.standardDefaults->setValue(selectedBrandIdKey, fallback.id);
    markIdentityVerified(verified ? std::optional(fallback.id) : std::nullopt);
}

} // namespace tamro
