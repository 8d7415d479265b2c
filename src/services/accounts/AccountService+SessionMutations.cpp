// Session mutations: the tracked web-session switch, the drain of abandoned
// mutations, and the preparations for sign-out and re-authentication.

#include "services/accounts/AccountService.h"
#include "services/accounts/AccountServiceInternal.h"

namespace tamro {

// Wrapping the call in a coroutine gives the navigation a task handle of its own, which others can
// cancel or await. The URL and brand id live in its frame.
Task<void> AccountService::navigate(AccountSessionSwitcher *switcher, QUrl url, std::optional<QString> brandId)
{
    co_await switcher->switchSessionIdentity(std::move(url), std::move(brandId));
}

// Waits for the earlier drain first, so drains form a chain. The pin needs no catch because runPin
// swallows its exceptions, whereas a cancelled navigation may throw.
Task<void> AccountService::drainAbandoned(TaskHandle<void> previousDrain, TaskHandle<void> pin,
                                          TaskHandle<void> navigation)
{
    if (previousDrain.isValid())
        co_await previousDrain;
    if (pin.isValid())
        co_await pin;
    if (navigation.isValid()) {
        try {
            co_await navigation;
        } catch (...) {
        }
    }
}

// Runs one navigation whose handle is visible in m_activeSwitchNavigation, so a boundary or a new
// pin can cancel it. Throws CancellationError if the generations change during the drain or no web
// session is available, and otherwise passes on the navigation's own error.
Task<void> AccountService::runTrackedSessionSwitch(QUrl signinURL, std::optional<QString> expectedBrandId)
{
    const QPointer<AccountService> self(this);
    const qint64 switchGeneration = m_switchGeneration;
    const qint64 dataGeneration = m_accountDataGeneration;
    const quint64 authGeneration = m_n.auth->accountIdentityGeneration();
    AccountBoundary boundary;
    openBoundary(boundary);
    co_await awaitBoundaryDrain();
    if (!self || m_switchGeneration != switchGeneration || m_accountDataGeneration != dataGeneration
        || m_n.auth->accountIdentityGeneration() != authGeneration || m_isAuthenticationBoundaryInProgress)
        throw CancellationError();
    if (!m_n.webKitManager)
        throw CancellationError();

    const TaskHandle<void> navigation = spawn(navigate(m_n.webKitManager, std::move(signinURL), std::move(expectedBrandId)));
    m_activeSwitchNavigation = navigation;
    std::exception_ptr failure;
    try {
        co_await navigation;
    } catch (...) {
        failure = std::current_exception();
    }
    // A later switch may have stored its handle by now, so only this one's own is cleared.
    if (self && m_activeSwitchNavigation == navigation)
        m_activeSwitchNavigation = {};
    // The error was held back so that the handle is cleared and the boundary closed on success and
    // failure alike.
    boundary.close();
    if (failure)
        std::rethrow_exception(failure);
}

// Loops because a new drain can replace the member during the wait. The handle is cleared only if
// it is still the one just awaited.
Task<void> AccountService::awaitSessionMutationDrain()
{
    const QPointer<AccountService> self(this);
    while (self && m_sessionMutationDrainTask.isValid()) {
        const TaskHandle<void> drain = m_sessionMutationDrainTask;
        co_await drain;
        if (self && m_sessionMutationDrainTask == drain)
            m_sessionMutationDrainTask = {};
    }
}

// Raises the counters before cancelling, so work that resumes late finds itself stale. It then
// waits until the old drain, the pin and the navigation have ended.
Task<void> AccountService::invalidateAndDrainSessionMutations()
{
    const QPointer<AccountService> self(this);
    ++m_accountDataGeneration;
    ++m_sessionPinGeneration;
    ++m_switchGeneration;
    const TaskHandle<void> pin = std::exchange(m_sessionPinTask, {});
    const TaskHandle<void> navigation = std::exchange(m_activeSwitchNavigation, {});
    pin.cancel();
    navigation.cancel();
    co_await awaitSessionMutationDrain();
    if (pin.isValid())
        co_await pin;
    if (navigation.isValid()) {
        try {
            co_await navigation;
        } catch (...) {
        }
    }
    // Another drain may have been set up during the waits above, so the member is checked once
    // more.
    if (self)
        co_await awaitSessionMutationDrain();
}

// Keeps the favorites owner untouched, unlike prepareForReauthentication, which also drops it if
// the identity generation has changed.
Task<void> AccountService::prepareForSignOut()
{
    return prepareForAuthenticationBoundary(false);
}

Task<void> AccountService::prepareForReauthentication()
{
    return prepareForAuthenticationBoundary(true);
}

Task<void> AccountService::prepareForAuthenticationBoundary(bool resetsFavoritesOwner)
{
    const QPointer<AccountService> self(this);
    AccountBoundary boundary;
    openBoundary(boundary);
    // Set before the first wait, so that no new pin is scheduled and waiting pins fail their
    // checks. This method does not clear it again.
    m_isAuthenticationBoundaryInProgress = true;
    co_await awaitBoundaryDrain();
    if (!self)
        co_return;
    // Comes before the final drain because the reset may cancel tasks and hand them to a new
    // drain, which the call below then waits for.
    if (resetsFavoritesOwner)
        resetFavoritesOwnerIfAuthenticationBoundaryChanged();
    co_await invalidateAndDrainSessionMutations();
}

} // namespace tamro
