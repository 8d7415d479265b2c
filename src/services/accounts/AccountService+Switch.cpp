// The account switch: admission, the same-account paths, the fenced main
// path and its commit.

#include "async/DiagnosticsLogger.h"
#include "services/accounts/AccountService.h"
#include "services/accounts/AccountServiceInternal.h"
#include "services/api/YTMusicError.h"
#include "services/webkit/WebKitManager.h"

#include <algorithm>

namespace tamro {

// Compares for equality the three counters copied into the context, so it means something only
// once all three are filled in. A newer switch moves the first and clearAccounts the first two,
// while the identity counter belongs to the auth object. The main path asks again after its waits,
// because the state may have changed while it was suspended.
bool AccountService::switchCountersHold(const SwitchContext &context) const
{
    return m_switchGeneration == context.switchGeneration && m_accountDataGeneration == context.dataGeneration
        && m_n.auth->accountIdentityGeneration() == context.identityGeneration;
}

Task<void> AccountService::switchAccount(UserAccount requested)
{
    const QPointer<AccountService> self(this);
    m_n.auth->supersedeGuestModeTransition();
    SwitchContext context;
    // Read before the first wait: the mode may change while the switch runs, yet leaveGuestMode
    // must act on how the switch began.
    context.guestAtStart = m_n.auth->isGuestModeEnabled();
    if (!m_n.auth->isSignedIn() || m_isAuthenticationBoundaryInProgress) {
        qCInfo(lcAuth, "AccountService: Rejecting account switch while authentication is unavailable");
        throw CancellationError();
    }
    context.identityGeneration = m_n.auth->accountIdentityGeneration();
    // The list counts only under the identity it was fetched for. A list stamped 4 is refused once
    // auth reports 5, and a missing stamp, as after clearAccounts, is refused too.
    if (!m_accountsAuthIdentityGeneration || *m_accountsAuthIdentityGeneration != context.identityGeneration) {
        qCInfo(lcAuth, "AccountService: Rejecting account switch from stale account data");
        throw CancellationError();
    }
    // Only the id of the caller's copy is used. Link, brand and name come from the current list,
    // so an old copy held by a view cannot bring back outdated values.
    const auto found = std::find_if(m_accounts.cbegin(), m_accounts.cend(),
                                    [&](const UserAccount &account) { return account.id == requested.id; });
    if (found == m_accounts.cend()) {
        qCInfo(lcAuth, "AccountService: Rejecting account switch to an account outside the current snapshot");
        throw CancellationError();
    }
    context.target = *found;
    const bool sameAccount = m_currentAccount && m_currentAccount->id == context.target.id;
    const bool pending = m_sessionPinTask.isValid() || m_activeSwitchNavigation.isValid();

    // The user chose the account already in use while a pin or navigation is still running. That
    // work is stopped first, and the code below then decides whether the web session must be moved
    // again.
    if (sameAccount && pending) {
        qCInfo(lcAuth, "AccountService: Cancelling pending session mutation for same-account no-op");
        // Moving the counter makes a main switch that is still waiting fail its next
        // switchCountersHold, even if no new switch follows from here.
        const qint64 sameGeneration = ++m_switchGeneration;
        // Both handles leave the members before the waits, so nobody who looks in the meantime
        // takes the cancelled tasks for pending work.
        const TaskHandle<void> pin = std::exchange(m_sessionPinTask, {});
        const TaskHandle<void> navigation = std::exchange(m_activeSwitchNavigation, {});
        if (pin.isValid())
            ++m_sessionPinGeneration;
        pin.cancel();
        navigation.cancel();
        // Cancelling does not mean finished. The wait lets the old task come to its end, and
        // whatever it throws is dropped because its outcome no longer matters.
        try {
            if (pin.isValid())
                co_await pin;
        } catch (...) {
        }
        try {
            if (navigation.isValid())
                co_await navigation;
        } catch (...) {
        }
        // The test of self must stay first: short-circuiting keeps the member reads from running
        // after the service is gone.
        const auto stillSame = [&] {
            return self && m_switchGeneration == sameGeneration
                && m_n.auth->accountIdentityGeneration() == context.identityGeneration && m_currentAccount
                && m_currentAccount->id == context.target.id;
        };
        if (!stillSame())
            throw CancellationError();
        if (!context.target.signinURL) {
            std::optional<UserAccount> refreshed = co_await refreshAccountForRollback(context.target);
            if (refreshed)
                context.target = *refreshed;
            if (!stillSame())
                throw CancellationError();
        }
        // Without a sign-in link there is nothing to navigate to, so the request ends as a no-op
        // that still leaves guest mode.
        if (!context.target.signinURL) {
            co_await leaveGuestMode(context.guestAtStart, context.target.id);
            co_return;
        }
        // The cancelled work may have left the web session on another identity. Dropping the mark
        // makes the check below see the account as unverified and, if there is a session switcher,
        // go on to the full switch.
        markIdentityVerified(std::nullopt);
    }
    if (sameAccount) {
        // With A current, a link and a switcher present, a verified id of A returns early, while a
        // verified id of B or none falls through to the main switch.
        if (context.target.signinURL && m_verifiedAccountId != context.target.id && m_n.webKitManager) {
            qCDebug(lcAuth, "AccountService: Retrying unverified session identity for account: %s",
                    qPrintable(context.target.name));
        } else {
            qCDebug(lcAuth, "AccountService: Already using account %s", qPrintable(context.target.name));
            co_await leaveGuestMode(context.guestAtStart, context.target.id);
            co_return;
        }
    }
    // The context lives in this coroutine's frame and is passed by reference, so the main path has
    // to be awaited here and not spawned.
    co_await runMainSwitch(context);
}

Task<void> AccountService::runMainSwitch(SwitchContext &context)
{
    const QPointer<AccountService> self(this);
    const QString name = context.target.name;
    context.previous = m_currentAccount;
    qCDebug(lcAuth, "AccountService: Switching to account: %s", qPrintable(name));
    setIsLoading(true);
    // A count and not a flag, because a newer switch can start while an older one is still waiting
    // to notice that it was superseded.
    setManualSwitchInFlightCount(m_manualSwitchInFlightCount + 1);
    // Exit steps, in order: did-end (the boundary, declared later, closes
    // first), the end of the manual switch, then isLoading.
    const ScopeExit exitSteps([self] {
        if (!self)
            return;
        self->endManualSwitch();
        self->setIsLoading(false);
    });
    // Taken after the increment, so this switch owns the new number. If the counter goes from 7 to
    // 8, an older switch holding 7 gives up at its next check.
    context.switchGeneration = ++m_switchGeneration;
    context.dataGeneration = m_accountDataGeneration;
    AccountBoundary boundary;
    openBoundary(boundary);
    co_await awaitBoundaryDrain();
    // The authentication boundary flag is tested separately because none of the three counters
    // stands for it.
    if (!self || !switchCountersHold(context) || m_isAuthenticationBoundaryInProgress) {
        qCDebug(lcAuth, "AccountService: Switch to %s superseded while draining Library mutations", qPrintable(name));
        throw CancellationError();
    }

    // Recorded before the handles are cancelled and cleared, since afterwards the members no
    // longer tell that work was pending.
    context.pendingMutation = m_sessionPinTask.isValid() || m_activeSwitchNavigation.isValid();
    const TaskHandle<void> pin = m_sessionPinTask;
    const TaskHandle<void> navigation = m_activeSwitchNavigation;
    if (pin.isValid()) {
        // Moved before the cancel, so a pin that still gets to run holds an outdated number.
        ++m_sessionPinGeneration;
        pin.cancel();
    }
    navigation.cancel();
    try {
        if (pin.isValid())
            co_await pin;
    } catch (...) {
    }
    if (!self)
        throw CancellationError();
    m_sessionPinTask = {};
    if (!switchCountersHold(context)) {
        qCDebug(lcAuth, "AccountService: Switch to %s superseded before navigation; abandoning", qPrintable(name));
        throw CancellationError();
    }
    if (navigation.isValid()) {
        try {
            co_await navigation;
        } catch (...) {
        }
        if (!self)
            throw CancellationError();
        // Another operation may have stored its own navigation during the wait. Only the handle
        // awaited here is cleared, so a newer one stays tracked.
        if (m_activeSwitchNavigation == navigation)
            m_activeSwitchNavigation = {};
    }
    if (!switchCountersHold(context)) {
        qCDebug(lcAuth, "AccountService: Switch to %s superseded while awaiting prior navigation; abandoning",
                qPrintable(name));
        throw CancellationError();
    }
    // Going back to the previous account would need its link too, so a missing one is fetched
    // while the session has not yet been moved. If the fetch brings nothing, the switch goes on
    // with the account as it was.
    if (!uiTestMode() && m_n.webKitManager && context.previous && !context.previous->signinURL) {
        std::optional<UserAccount> refreshed = co_await refreshAccountForRollback(*context.previous);
        if (!self)
            throw CancellationError();
        if (refreshed)
            context.previous = refreshed;
        if (!switchCountersHold(context)) {
            qCDebug(lcAuth, "AccountService: Switch to %s superseded while refreshing rollback token; abandoning",
                    qPrintable(name));
            throw CancellationError();
        }
    }

    // Failures are kept here and not handled inside the catch, because C++ forbids co_await in a
    // handler and handleFailedSwitch has to be awaited.
    std::exception_ptr failure;
    if (uiTestMode() && qEnvironmentVariable("MOCK_ACCOUNT_SWITCH_FAIL") == QLatin1String("true")) {
        failure = std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("Mock account switch failure"), std::nullopt));
    } else if (!uiTestMode() && m_n.webKitManager) {
        if (!context.target.signinURL) {
            failure = std::make_exception_ptr(SessionSwitchError::identityNotApplied(context.target.brandId));
        } else {
            // From here until the commit the session may stand on either account, so no account
            // counts as verified. The started flag is set before the wait so that a failure
            // halfway through still counts as started.
            markIdentityVerified(std::nullopt);
            context.sessionSwitchStarted = true;
            try {
                co_await runTrackedSessionSwitch(*context.target.signinURL, context.target.brandId);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self)
                throw CancellationError();
        }
    }
    if (!failure) {
        // A finished navigation is not enough, because the counters or the list may have moved
        // meanwhile. That becomes a failure and not a direct throw, so handleFailedSwitch still
        // runs for a session that may already have moved.
        if (!switchCountersHold(context)) {
            qCDebug(lcAuth, "AccountService: Switch to %s superseded; abandoning commit", qPrintable(name));
            failure = std::make_exception_ptr(CancellationError());
        } else if (std::none_of(m_accounts.cbegin(), m_accounts.cend(),
                                [&](const UserAccount &account) { return account.id == context.target.id; })) {
            qCDebug(lcAuth, "AccountService: Account data cleared before switch to %s could commit; abandoning",
                    qPrintable(name));
            failure = std::make_exception_ptr(CancellationError());
        }
    }
    if (failure) {
        co_await handleFailedSwitch(context, failure);
        co_return;
    }

    // Commit.
    const UserAccount &target = context.target;
    // No wait lies between the last check and leaveGuestMode, so no other coroutine step comes in
    // between by way of a suspension here. A new wait in this stretch would need the counters
    // checked again.
    setCurrentAccount(target);
    m_n.client->resetSessionStateForAccountSwitch();
    if (!m_n.auth->isGuestModeEnabled())
        m_n.likes->setActiveAccountID(target.id);
    const std::optional<QString> scope = favoritesScopeID(target);
    // In guest mode only the remembered last ids are updated and the active scope is left alone.
    // Without a scope the legacy id is cleared as well, so the two are set or empty together.
    if (m_n.auth->isGuestModeEnabled()) {
        m_n.favorites->setLastAccountScopeID(scope);
        m_n.favorites->setLastLegacyAccountID(scope ? std::optional(target.id) : std::nullopt);
    } else {
        m_n.favorites->setActiveAccountScopeID(scope, target.id);
    }
    qCDebug(lcAuth, "AccountService: Active account brandId=%s", qPrintable(brandIdOrPrimary(target.brandId)));
    // The stored value is the account's id, although the key speaks of a brand.
    m_n.standardDefaults->setValue(selectedBrandIdKey, target.id);
    qCDebug(lcAuth, "AccountService: Saved brand ID: %s", qPrintable(target.id));
    markIdentityVerified(target.id);
    co_await leaveGuestMode(context.guestAtStart, target.id);
    if (!self)
        co_return;
    qCDebug(lcAuth, "AccountService: Successfully switched to account: %s", qPrintable(name));
}

Task<void> AccountService::leaveGuestMode(bool guestAtStart, QString accountID)
{
    if (guestAtStart)
        co_await m_n.auth->exitGuestMode(accountID);
}

void AccountService::endManualSwitch()
{
    // The count stops at zero. With two overlapping switches it goes 2, 1, 0, and the postponed
    // fetch starts once, at 0, because the flag is cleared before the spawn.
    if (m_manualSwitchInFlightCount > 0)
        setManualSwitchInFlightCount(m_manualSwitchInFlightCount - 1);
    if (m_manualSwitchInFlightCount == 0 && m_needsAccountFetchAfterManualSwitch) {
        m_needsAccountFetchAfterManualSwitch = false;
        spawn(runDeferredFetch(QPointer<AccountService>(this), false));
    }
}

// Answers with the listed account of the same id. A missing account and a failed fetch both give
// nullopt, and the error is only logged, so callers can carry on with the copy they had.
Task<std::optional<UserAccount>> AccountService::refreshAccountForRollback(UserAccount account)
{
    try {
        const bool allowGuestMode = m_n.auth->isGuestModeEnabled();
        const AccountsListResponse response = co_await m_n.client->fetchAccountsList(allowGuestMode);
        for (const UserAccount &candidate : response.accounts) {
            if (candidate.id == account.id)
                co_return candidate;
        }
        co_return std::nullopt;
    } catch (...) {
        qCCritical(lcAuth, "AccountService: Could not refresh rollback account token: %s",
                   qPrintable(accountErrorDescription(std::current_exception())));
    }
    co_return std::nullopt;
}

} // namespace tamro
