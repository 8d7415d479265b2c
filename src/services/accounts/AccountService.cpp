/*
 * Keeps the account state and announces its changes, while the longer operations build on these
 * setters. Most setters compare first and emit only on a difference; the current scope is derived
 * from the current account and the scope table, so both of their setters compare it before and
 * after. The constructor restores the favorites owner record and installs a sign-out hook on the
 * auth object, which the destructor removes. clearAccounts moves the generation counters and
 * empties the state in one go, without waiting. The provider functions look through a weak pointer
 * at the moment they are called.
 */
#include "services/accounts/AccountService.h"

#include "async/DiagnosticsLogger.h"
#include "services/accounts/AccountServiceInternal.h"
#include "services/api/YTMusicError.h"
#include "services/favorites/FavoritesManager.h"

namespace tamro {

namespace {
// Not owned. The destructor resets it if it still points to the dying service, so shared() gives
// null afterwards.
AccountService *s_sharedAccountService = nullptr;
}

AccountService::AccountService(Neighbours neighbours, Options options, QObject *parent)
    : QObject(parent)
    , m_n(neighbours)
    , m_options(options)
{
    // All neighbours but the web session switcher are required. Q_ASSERT is normally compiled out
    // of release builds, so the caller has to keep to this.
    Q_ASSERT(m_n.client && m_n.auth && m_n.favorites && m_n.likes && m_n.standardDefaults);
    // An explicit store wins, even in test modes. Otherwise the standard defaults serve outside
    // tests, and in either test mode the pointer stays null.
    if (m_options.favoritesOwnerDefaults)
        m_favoritesOwnerDefaults = m_options.favoritesOwnerDefaults;
    else if (!m_options.uiTestMode && !m_options.runningUnitTests)
        m_favoritesOwnerDefaults = m_n.standardDefaults;
    m_observedAuthIdentityGeneration = m_n.auth->accountIdentityGeneration();
    restoreFavoritesOwnerIdentity();
    resumePendingFavoritesOwnerFinalizations();

    QPointer<AccountService> self(this);
    // The lambda is not itself a coroutine: it hands its weak pointer by value to a static one.
    // The running task thus keeps its own copy and does not depend on the lambda's captures.
    m_n.auth->setSignOutPreparation([self]() -> Task<void> { return prepareForSignOutIfAlive(self); });
}

AccountService::~AccountService()
{
    // Uses the auth object, which must therefore outlive the service. The tasks below are
    // cancelled without a wait, since a destructor cannot suspend.
    m_n.auth->setSignOutPreparation({});
    m_sessionPinTask.cancel();
    m_activeSwitchNavigation.cancel();
    if (s_sharedAccountService == this)
        s_sharedAccountService = nullptr;
}

Task<void> AccountService::prepareForSignOutIfAlive(QPointer<AccountService> self)
{
    if (!self)
        co_return;
    co_await self->prepareForSignOut();
}

AccountService *AccountService::shared()
{
    return s_sharedAccountService;
}

void AccountService::setShared(AccountService *service)
{
    s_sharedAccountService = service;
}

void AccountService::setAccountBoundaryHandlers(std::function<void()> willBegin, std::function<void()> didEnd,
                                                std::function<Task<void>()> drain)
{
    m_accountBoundaryWillBegin = std::move(willBegin);
    m_accountBoundaryDidEnd = std::move(didEnd);
    m_accountBoundaryDrain = std::move(drain);
}

Task<void> AccountService::awaitBoundaryDrain()
{
    // Copied before the call, so that replacing the handlers during the wait does not destroy the
    // function whose coroutine is still running.
    const std::function<Task<void>()> drain = m_accountBoundaryDrain;
    if (drain)
        co_await drain();
}

void AccountService::openBoundary(AccountBoundary &boundary)
{
    boundary.open(m_accountBoundaryWillBegin, m_accountBoundaryDidEnd);
}

// ---- Publication ----

void AccountService::setAccounts(QList<UserAccount> value)
{
    if (m_accounts == value)
        return;
    m_accounts = std::move(value);
    emit accountsChanged();
}

void AccountService::setCurrentAccount(std::optional<UserAccount> value)
{
    // Must be read before the account changes. Going from scope s1 to s2 emits both signals;
    // between two accounts without a scope only the account signal is sent.
    const std::optional<QString> scopeBefore = currentAccountScopeID();
    if (m_currentAccount == value) {
        // Equal accounts may still differ in link, artwork or selection.
        m_currentAccount = std::move(value);
        return;
    }
    m_currentAccount = std::move(value);
    emit currentAccountChanged();
    notifyScopeIfChanged(scopeBefore);
}

void AccountService::setVerifiedAccountId(std::optional<QString> value)
{
    if (m_verifiedAccountId == value)
        return;
    m_verifiedAccountId = std::move(value);
    emit verifiedAccountIdChanged();
}

void AccountService::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    emit isLoadingChanged();
}

void AccountService::setDidCompleteAccountResolution(bool value)
{
    if (m_didCompleteAccountResolution == value)
        return;
    m_didCompleteAccountResolution = value;
    emit didCompleteAccountResolutionChanged();
}

void AccountService::setLastErrorWasFetch(bool value)
{
    if (m_lastErrorWasFetch == value)
        return;
    m_lastErrorWasFetch = value;
    emit lastErrorWasFetchChanged();
}

void AccountService::setContentScopes(QHash<QString, AccountContentScope> value)
{
    // A new table can change the current scope while the account stays the same, hence the same
    // comparison here.
    const std::optional<QString> scopeBefore = currentAccountScopeID();
    m_contentScopeByAccountID = std::move(value);
    emit contentScopesChanged();
    notifyScopeIfChanged(scopeBefore);
}

void AccountService::notifyScopeIfChanged(const std::optional<QString> &before)
{
    if (currentAccountScopeID() != before)
        emit currentAccountScopeIDChanged();
}

void AccountService::reportError(std::exception_ptr error, bool wasFetch)
{
    // Error and origin are stored before the sequence moves, so a listener on the sequence finds
    // both in place. Reporting the same failure twice still moves it, say from 3 to 4 and then to
    // 5.
    m_lastError = std::move(error);
    emit lastErrorChanged();
    setLastErrorWasFetch(wasFetch);
    ++m_errorSequence;
    emit errorSequenceChanged();
}

void AccountService::markIdentityVerified(std::optional<QString> accountId)
{
    // The id is set before the sequence is announced. The sequence also moves when the id stays
    // the same or is withdrawn with nullopt, so a repeated verification can be noticed.
    setVerifiedAccountId(std::move(accountId));
    ++m_verifiedIdentitySequence;
    emit verifiedIdentitySequenceChanged();
}

void AccountService::setManualSwitchInFlightCount(qint64 value)
{
    if (m_manualSwitchInFlightCount == value)
        return;
    m_manualSwitchInFlightCount = value;
    emit manualSwitchInFlightCountChanged();
}

// Gives nullopt both without a current account and when the table has no entry for it yet.
std::optional<QString> AccountService::currentAccountScopeID() const
{
    if (!m_currentAccount)
        return std::nullopt;
    const auto it = m_contentScopeByAccountID.constFind(m_currentAccount->id);
    if (it == m_contentScopeByAccountID.constEnd())
        return std::nullopt;
    return it->id;
}

std::optional<QString> AccountService::favoritesScopeID(const std::optional<UserAccount> &account) const
{
    if (!account)
        return std::nullopt;
    const auto it = m_favoritesScopeByAccountID.constFind(account->id);
    if (it == m_favoritesScopeByAccountID.constEnd())
        return std::nullopt;
    return *it;
}

bool AccountService::hasPersonalSession() const
{
    // During an authentication boundary the answer is no, even while auth still reports a
    // signed-in user.
    return m_n.auth->isSignedIn() && !m_n.auth->isGuestModeEnabled() && !m_isAuthenticationBoundaryInProgress;
}

// ---- Lifecycle ----

void AccountService::authenticationIdentityDidChange()
{
    resetFavoritesOwnerIfAuthenticationBoundaryChanged();
    // The flag is lifted only for a signed-in user outside guest mode. A change that reports
    // sign-out leaves it standing, so switches stay refused.
    if (m_n.auth->isSignedIn() && !m_n.auth->isGuestModeEnabled())
        m_isAuthenticationBoundaryInProgress = false;
}

void AccountService::clearAccounts()
{
    qCInfo(lcAuth, "AccountService: Clearing accounts data");
    // The counters move before or together with the cancels, so an operation that wakes up later
    // finds its captured numbers outdated and drops its result.
    ++m_accountDataGeneration;
    ++m_sessionPinGeneration;
    m_sessionPinTask.cancel();
    m_sessionPinTask = {};
    m_activeSwitchNavigation.cancel();
    m_activeSwitchNavigation = {};
    ++m_switchGeneration;
    // The list is emptied before the current account, so a directly connected listener of
    // accountsChanged can still see the old current account.
    setAccounts({});
    m_needsAccountFetchAfterManualSwitch = false;
    m_accountsAuthIdentityGeneration.reset();
    // The scope table is still filled here, so the loss of the scope is announced by this call and
    // not again when the table is emptied below.
    setCurrentAccount(std::nullopt);
    setDidCompleteAccountResolution(false);
    // Uses the plain setter and not markIdentityVerified, so the verification sequence does not
    // move.
    setVerifiedAccountId(std::nullopt);
    m_n.standardDefaults->remove(selectedBrandIdKey);
    m_n.likes->clearCache();
    m_n.likes->setActiveAccountID(std::nullopt);
    m_n.favorites->setActiveAccountScopeID(std::nullopt, std::nullopt);
    m_favoritesScopeByAccountID.clear();
    setContentScopes({});
    m_verifiedFavoritesOwnerID.reset();
    // Resets only the active owner. The alias and account maps of the owner record are not touched
    // here.
    clearActiveFavoritesOwnerIdentity();
    m_observedAuthIdentityGeneration = m_n.auth->accountIdentityGeneration();
    qCDebug(lcAuth, "AccountService: Accounts cleared");
}

void AccountService::clearError()
{
    // The error sequence stays as it is, since clearing is not a new error.
    if (m_lastError) {
        m_lastError = nullptr;
        emit lastErrorChanged();
    }
    setLastErrorWasFetch(false);
}

// ---- Providers ----

std::function<std::optional<QString>()> AccountService::brandIdProvider()
{
    QPointer<AccountService> self(this);
    // Reads the account at each call, so a client that keeps this function follows later switches
    // without being given a new one.
    return [self]() -> std::optional<QString> {
        if (!self || !self->m_currentAccount)
            return std::nullopt;
        return self->m_currentAccount->brandId;
    };
}

std::function<std::optional<QString>()> AccountService::accountScopeProvider()
{
    QPointer<AccountService> self(this);
    return [self]() -> std::optional<QString> {
        if (!self)
            return std::nullopt;
        return self->currentAccountScopeID();
    };
}

std::function<std::optional<QString>()> AccountService::accountCacheIdentityProvider()
{
    QPointer<AccountService> self(this);
    return [self]() -> std::optional<QString> {
        if (!self || !self->m_currentAccount)
            return std::nullopt;
        return self->m_currentAccount->cacheIdentity();
    };
}

std::optional<QString> AccountService::askAccountBindingScopeID() const
{
    // A primary account that is current but not verified gets nothing: the web session might still
    // act as another identity.
    if (!m_currentAccount || !m_currentAccount->isPrimary() || m_verifiedAccountId != m_currentAccount->id)
        return std::nullopt;
    return currentAccountScopeID();
}

// ---- Identifiers and errors ----

QString AccountService::hashID(const QByteArray &bytes)
{
    return FavoritesManager::hashID(bytes);
}

std::optional<QString> AccountService::favoritesEmailAliasID(const std::optional<QString> &email)
{
    if (!email)
        return std::nullopt;
    const QString trimmed = email->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString text = (QStringLiteral("email") + QChar(0x1F) + trimmed).trimmed().toLower();
    return hashID(text.toUtf8());
}

QString AccountService::authFingerprintID(const QString &sapisid)
{
    // The credential is hashed as it stands, with no trimming or lowercasing, so a difference in
    // case gives another id.
    return hashID((QStringLiteral("credential") + QChar(0x1F) + sapisid).toUtf8());
}

QString accountErrorDescription(const std::exception_ptr &error)
{
    if (!error)
        return {};
    // An exception_ptr reveals its type only by being rethrown. The handlers are tried from top to
    // bottom, so the broad std::exception has to come after the specific ones.
    try {
        std::rethrow_exception(error);
    } catch (const YTMusicError &e) {
        return e.errorDescription();
    } catch (const Error &e) {
        return e.userMessage();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

// Null counts as no cancellation, and so does every error that is not a CancellationError.
bool isCancellation(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError &) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace tamro
