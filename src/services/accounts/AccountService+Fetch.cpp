// The account list fetch and the account it restores.

#include "async/DiagnosticsLogger.h"
#include "services/accounts/AccountService.h"
#include "services/accounts/AccountServiceInternal.h"

namespace tamro {

// Tells whether anything changed since the three generations were noted. The counters catch
// changes that began and ended during an await: with switch generation 4 noted and 5 now, the
// result is stale even if no switch is running any more. The remaining tests catch states in which
// no fetch result may be applied at all.
bool AccountService::isFetchStale(qint64 dataGeneration, quint64 authGeneration, qint64 switchGeneration) const
{
    return m_accountDataGeneration != dataGeneration || m_n.auth->accountIdentityGeneration() != authGeneration
        || m_switchGeneration != switchGeneration || m_manualSwitchInFlightCount > 0 || !m_n.auth->isSignedIn()
        || m_n.auth->isGuestModeEnabled() || m_isAuthenticationBoundaryInProgress;
}

Task<void> AccountService::fetchAccounts()
{
    // The service can be destroyed while this coroutine is suspended. Each await below is followed
    // by a test of this pointer before any member is touched.
    const QPointer<AccountService> self(this);
    if (!hasPersonalSession()) {
        qCDebug(lcAuth, "AccountService: Skipping fetch - no mutable personal session active");
        co_return;
    }
    if (m_manualSwitchInFlightCount > 0) {
        // The loaded accounts belong to another identity, or none were loaded, so this fetch is
        // still needed and is noted for after the switch. If the identity is the same, the request
        // can be dropped.
        if (!m_accountsAuthIdentityGeneration
            || *m_accountsAuthIdentityGeneration != m_n.auth->accountIdentityGeneration()) {
            qCInfo(lcAuth, "AccountService: Deferring new-identity account fetch while a manual switch unwinds");
            m_needsAccountFetchAfterManualSwitch = true;
        } else {
            qCInfo(lcAuth, "AccountService: Ignoring passive account fetch while a manual switch is in flight");
        }
        co_return;
    }
    resetFavoritesOwnerIfAuthenticationBoundaryChanged();
    co_await awaitSessionMutationDrain();
    if (!self)
        co_return;
    // The session may have ended or turned into a guest one during the drain, so the first check
    // is repeated.
    if (!hasPersonalSession()) {
        qCDebug(lcAuth, "AccountService: Account fetch abandoned while draining prior session identity");
        co_return;
    }

    qCInfo(lcAuth, "AccountService: Fetching accounts list");
    setIsLoading(true);
    // Noted after the drain and right before the request, so that changes made while draining
    // don't make this fetch stale, while later ones do.
    const qint64 dataGeneration = m_accountDataGeneration;
    const quint64 authGeneration = m_n.auth->accountIdentityGeneration();
    const qint64 switchGeneration = m_switchGeneration;

    AccountsListResponse response;
    std::exception_ptr failure;
    try {
        AccountsListResponse fetched = co_await m_n.client->fetchAccountsList(false);
        response = std::move(fetched);
    } catch (...) {
        // The error is kept and handled below, so that both outcomes first pass the check that the
        // service still exists.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Clears the loading flag on every exit from here on, including the early returns. It checks
    // the pointer again because the boundary drain below may also outlive the service.
    const ScopeExit loadingEnds([self] {
        if (self)
            self->setIsLoading(false);
    });

    if (failure) {
        if (isCancellation(failure)) {
            qCDebug(lcAuth, "AccountService: Account fetch cancelled");
            co_return;
        }
        // An error from an outdated request says nothing about the present session, so it is
        // logged but not reported.
        if (isFetchStale(dataGeneration, authGeneration, switchGeneration)) {
            qCInfo(lcAuth, "AccountService: Ignoring stale account fetch error after auth/account state changed");
            co_return;
        }
        qCCritical(lcAuth, "AccountService: Failed to fetch accounts: %s", qPrintable(accountErrorDescription(failure)));
        reportError(failure, true);
        // A failed fetch also settles account resolution; the accounts already held stay as they
        // are.
        setDidCompleteAccountResolution(true);
        co_return;
    }
    if (isFetchStale(dataGeneration, authGeneration, switchGeneration)) {
        qCInfo(lcAuth, "AccountService: Ignoring stale account fetch after auth/account state changed");
        co_return;
    }
    if (response.accounts.isEmpty()) {
        qCCritical(lcAuth, "AccountService: 0 accounts returned, marking session as expired");
        m_n.auth->sessionExpired();
        co_return;
    }

    // Has a value here, since the list is not empty and its first entry is the last resort.
    const std::optional<UserAccount> next = restoredAccount(response);
    if (accountFetchRequiresBoundary(response, next)) {
        AccountBoundary boundary;
        openBoundary(boundary);
        co_await awaitBoundaryDrain();
        if (!self)
            co_return;
        // The drain was another suspension, so the earlier staleness check no longer holds.
        // Nothing from the response has been applied yet, so returning leaves the old accounts
        // whole.
        if (isFetchStale(dataGeneration, authGeneration, switchGeneration)) {
            qCInfo(lcAuth, "AccountService: Account fetch became stale while draining Library mutations");
            co_return;
        }
    }

    // The scopes are brought up to date first because favoritesScopeID() is asked for the new
    // account's scope further down.
    updateFavoritesScopes(response);
    setAccounts(response.accounts);
    // Records the identity the request ran under; a fetch arriving during a manual switch is
    // compared with it.
    m_accountsAuthIdentityGeneration = authGeneration;
    setCurrentAccount(next);
    setDidCompleteAccountResolution(true);
    const std::optional<QString> currentId = next ? std::optional(next->id) : std::nullopt;
    m_n.likes->setActiveAccountID(currentId);
    m_n.favorites->setActiveAccountScopeID(favoritesScopeID(next), currentId);
    // Account names stay at debug level.
    qCDebug(lcAuth, "AccountService: Fetched %ld accounts, current: %s (brandId=%s)", long(response.accounts.size()),
            qPrintable(accountName(next)), qPrintable(brandIdOrPrimary(next ? next->brandId : std::nullopt)));

    // If this account is already the verified one, the session needs no further pin.
    if (m_verifiedAccountId != currentId)
        scheduleRestoredSessionPin();
}

// Picks the saved account, then the one the response marks as selected, then the first. With
// accounts a and b, a saved "b" gives b; a saved "x" matches nothing and falls through to the
// selected one. The saved value is compared with the account id and is left in place when it
// matches nothing.
std::optional<UserAccount> AccountService::restoredAccount(const AccountsListResponse &response) const
{
    const QVariant saved = m_n.standardDefaults->value(selectedBrandIdKey);
    if (saved.isValid() && !saved.isNull()) {
        const QString id = saved.toString();
        qCDebug(lcAuth, "AccountService: Found saved brand ID: %s", qPrintable(id));
        for (const UserAccount &account : response.accounts) {
            if (account.id == id) {
                qCDebug(lcAuth, "AccountService: Restored previous account: %s", qPrintable(account.name));
                return account;
            }
        }
        qCDebug(lcAuth, "AccountService: Saved account not found, using API-selected");
    } else {
        qCDebug(lcAuth, "AccountService: Using API-selected account");
    }
    if (std::optional<UserAccount> selected = response.selectedAccount())
        return selected;
    if (!response.accounts.isEmpty())
        return response.accounts.first();
    return std::nullopt;
}

// Decides whether pending mutations must drain before the response is applied. That is so when the
// account changes, when its content scope is unknown or in an owner conflict, or when credential
// and email point to different favorites owners.
bool AccountService::accountFetchRequiresBoundary(const AccountsListResponse &response,
                                                  const std::optional<UserAccount> &next) const
{
    if (!m_currentAccount || !next)
        return true;
    if (m_currentAccount->id != next->id)
        return true;
    const auto scope = m_contentScopeByAccountID.constFind(next->id);
    if (scope == m_contentScopeByAccountID.constEnd()
        || scope->provisionalKind == AccountContentScope::ProvisionalKind::ownerConflict)
        return true;
    const AuthService::State state = m_n.auth->state();
    if (!state.is(AuthState::loggedIn))
        return false;
    const QString fingerprint = authFingerprintID(state.sapisid());
    const std::optional<QString> emailAlias = favoritesEmailAliasID(response.googleEmail);
    if (!emailAlias)
        return false;
    const auto credential = m_favoritesOwnerIDByAliasID.constFind(fingerprint);
    if (credential == m_favoritesOwnerIDByAliasID.constEnd())
        return false;
    // Suppose the credential maps to owner A, and A already has an email alias. An email that maps
    // to A needs no boundary; one that maps to B, or to no owner yet, does. If A has no email
    // alias, this email contradicts nothing and the answer is false.
    const auto email = m_favoritesOwnerIDByAliasID.constFind(*emailAlias);
    if (!favoritesOwnerHasEmailAlias(*credential))
        return false;
    return email == m_favoritesOwnerIDByAliasID.constEnd() || *email != *credential;
}

// Takes the pointer by value so the coroutine frame holds its own guard, and a service that is
// already gone makes this a no-op. With onlyWhenIdle set, a fetch already loading is left to
// finish alone.
Task<void> AccountService::runDeferredFetch(QPointer<AccountService> self, bool onlyWhenIdle)
{
    if (!self || (onlyWhenIdle && self->m_isLoading))
        co_return;
    co_await self->fetchAccounts();
}

} // namespace tamro
