/*
 * Forwards the account service's requests to the real services, one call per method, adding no
 * state or decisions. Results, including the bool of each merge step, come back unchanged. The
 * Task methods are coroutines that await the service, so an exception thrown there surfaces at the
 * caller's own co_await. The bodies sit here, not in the header, because they need the full types
 * that the header only forward-declares.
 */
#include "services/accounts/AccountNeighbours.h"

#include "models/ServiceProtocols.h"
#include "models/YTMusicClientProtocol.h"
#include "services/favorites/FavoritesManager.h"
#include "services/likes/SongLikeStatusManager.h"

namespace tamro {

Task<void> AuthServiceAccountAuth::exitGuestMode(std::optional<QString> activeAccountID)
{
    // The optional is a by-value parameter, so the coroutine frame owns it and can move it on. The
    // frame reaches m_auth through this adapter, which therefore has to outlive the task.
    co_await m_auth.exitGuestMode(std::move(activeAccountID));
}

void AuthServiceAccountAuth::setSignOutPreparation(std::function<Task<void>()> preparation)
{
    m_auth.setSignOutPreparation(std::move(preparation));
}

Task<AccountsListResponse> MusicClientAccountList::fetchAccountsList(bool allowGuestMode)
{
    // A failed request throws through this await; AccountService::fetchAccounts catches it and
    // tells a cancellation from a real error.
    AccountsListResponse response = co_await m_client.fetchAccountsList(allowGuestMode);
    co_return response;
}

void MusicClientAccountList::resetSessionStateForAccountSwitch()
{
    m_client.resetSessionStateForAccountSwitch();
}

Task<void> WebKitSessionSwitcher::switchSessionIdentity(QUrl signinURL, std::optional<QString> expectedBrandId)
{
    // Both arguments live in this coroutine's frame, so the caller's originals may be gone while
    // the switch is suspended.
    co_await m_manager.switchSessionIdentity(std::move(signinURL), std::move(expectedBrandId));
}

void FavoritesManagerAccountStore::setActiveAccountScopeID(const std::optional<QString> &scopeID,
                                                           const std::optional<QString> &legacyAccountID)
{
    m_manager.setActiveAccountScopeID(scopeID, legacyAccountID);
}
void FavoritesManagerAccountStore::setLastAccountScopeID(const std::optional<QString> &scopeID)
{
    m_manager.setLastAccountScopeID(scopeID);
}
void FavoritesManagerAccountStore::setLastLegacyAccountID(const std::optional<QString> &accountID)
{
    m_manager.setLastLegacyAccountID(accountID);
}
void FavoritesManagerAccountStore::recoverLegacyAccountFavorites(const QString &accountID, const QString &scopeID)
{
    m_manager.recoverLegacyAccountFavorites(accountID, scopeID);
}
bool FavoritesManagerAccountStore::prepareAccountScopeMerge(const QString &from, const QString &into,
                                                            const QStringList &accountIDs)
{
    // False is passed on as it is; the adapter neither retries nor undoes anything.
    return m_manager.prepareAccountScopeMerge(from, into, accountIDs);
}
bool FavoritesManagerAccountStore::commitAccountScopeMerge(const QString &from, const QString &into,
                                                           const QStringList &accountIDs)
{
    return m_manager.commitAccountScopeMerge(from, into, accountIDs);
}
bool FavoritesManagerAccountStore::finalizeAccountScopeMerge(const QString &from, const QString &into,
                                                             const QStringList &accountIDs)
{
    return m_manager.finalizeAccountScopeMerge(from, into, accountIDs);
}
std::optional<QByteArray> FavoritesManagerAccountStore::loadOwnerStateBackup()
{
    return m_manager.loadOwnerStateBackup();
}
bool FavoritesManagerAccountStore::saveOwnerStateBackup(const QByteArray &bytes)
{
    return m_manager.saveOwnerStateBackup(bytes);
}

void LikeStatusAccountStore::setActiveAccountID(const std::optional<QString> &accountID)
{
    m_manager.setActiveAccountID(accountID);
}
void LikeStatusAccountStore::invalidateSession(bool clearsActiveCache, bool publishesRollbackEvents)
{
    m_manager.invalidateSession(clearsActiveCache, publishesRollbackEvents);
}
void LikeStatusAccountStore::clearCache()
{
    m_manager.clearCache();
}

} // namespace tamro
