/*
 * Splits the account service's dependencies into five narrow interfaces and pairs each with a
 * final adapter that holds a reference to one real service. The account service calls through the
 * interfaces, so a fake can replace any neighbour without touching the others. Adapters keep no
 * state beyond that reference and own nothing, so the service behind each one must outlive it.
 * Calls that may suspend return a Task and take their arguments by value; the others run to
 * completion before returning.
 */
#pragma once

// What the account service asks of its neighbours, each as small as the
// service uses it, with adapters over the real services. Tests put fakes in.

#include "async/Task.h"
#include "models/UserAccount.h"
#include "services/auth/AuthService.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tamro {

// These are used here only as references, so forward declarations are enough. AuthService is
// included in full because the interface names its nested State and the inline overrides call it.
class FavoritesManager;
class SongLikeStatusManager;
class WebKitManagerProtocol;
class YTMusicClientProtocol;

// Sign-in state as the account service sees it, both to read and to change.
class AccountAuth
{
public:
    virtual ~AccountAuth() = default;
    virtual AuthService::State state() const = 0;
    virtual bool isGuestModeEnabled() const = 0;
    // Compared for equality with a value noted earlier, to learn whether the identity changed
    // meanwhile. A fetch that began at generation 7 and finds 8 after an await discards its
    // result.
    virtual quint64 accountIdentityGeneration() const = 0;
    virtual void supersedeGuestModeTransition() = 0;
    virtual Task<void> exitGuestMode(std::optional<QString> activeAccountID) = 0;
    // Called when an account list comes back empty, which the fetch treats as a dead session.
    virtual void sessionExpired() = 0;
    virtual void setSignOutPreparation(std::function<Task<void>()> preparation) = 0;

    // True for loggedIn alone; every other state counts as not signed in. Guest mode is a separate
    // question, so callers that need a personal session test both.
    bool isSignedIn() const { return state().is(AuthState::loggedIn); }
};

// The part of the music client that account handling needs: the list itself, and a reset of
// session state when the account changes.
class AccountListClient
{
public:
    virtual ~AccountListClient() = default;
    // The regular fetch passes false here.
    virtual Task<AccountsListResponse> fetchAccountsList(bool allowGuestMode) = 0;
    virtual void resetSessionStateForAccountSwitch() = 0;
};

// Moves the web session to another identity through a sign-in URL. The expected brand id is
// optional, since an account need not have one.
class AccountSessionSwitcher
{
public:
    virtual ~AccountSessionSwitcher() = default;
    virtual Task<void> switchSessionIdentity(QUrl signinURL, std::optional<QString> expectedBrandId) = 0;
};

// Favorites kept per account scope, plus the backup of the record that says which owner holds
// which accounts.
class AccountFavoritesStore
{
public:
    virtual ~AccountFavoritesStore() = default;
    // Takes the scope id together with the plain account id. The fetch passes both for the account
    // it restored, after updating the scopes from the same response.
    virtual void setActiveAccountScopeID(const std::optional<QString> &scopeID,
                                         const std::optional<QString> &legacyAccountID) = 0;
    virtual void setLastAccountScopeID(const std::optional<QString> &scopeID) = 0;
    virtual void setLastLegacyAccountID(const std::optional<QString> &accountID) = 0;
    virtual void recoverLegacyAccountFavorites(const QString &accountID, const QString &scopeID) = 0;
    // The three merge steps take the same source, target and account ids. Those three values are
    // also what a pending finalization stores in the owner record, so finalizing can be repeated
    // from the record alone.
    virtual bool prepareAccountScopeMerge(const QString &from, const QString &into, const QStringList &accountIDs) = 0;
    virtual bool commitAccountScopeMerge(const QString &from, const QString &into, const QStringList &accountIDs) = 0;
    virtual bool finalizeAccountScopeMerge(const QString &from, const QString &into, const QStringList &accountIDs) = 0;
    // An empty optional means there is no copy to offer, and start-up then tries the one in the
    // defaults.
    virtual std::optional<QByteArray> loadOwnerStateBackup() = 0;
    // False makes the owner record's save stop before it touches the defaults.
    virtual bool saveOwnerStateBackup(const QByteArray &bytes) = 0;
};

// Like status per account; a null account id means that no account is active.
class AccountLikeStatusStore
{
public:
    virtual ~AccountLikeStatusStore() = default;
    virtual void setActiveAccountID(const std::optional<QString> &accountID) = 0;
    virtual void invalidateSession(bool clearsActiveCache, bool publishesRollbackEvents) = 0;
    virtual void clearCache() = 0;
};

// ---- Adapters over the real services ----

class AuthServiceAccountAuth final : public AccountAuth
{
public:
    explicit AuthServiceAccountAuth(AuthService &auth)
        : m_auth(auth)
    {
    }
    AuthService::State state() const override { return m_auth.state(); }
    bool isGuestModeEnabled() const override { return m_auth.isGuestModeEnabled(); }
    quint64 accountIdentityGeneration() const override { return m_auth.accountIdentityGeneration(); }
    void supersedeGuestModeTransition() override { m_auth.supersedeGuestModeTransition(); }
    Task<void> exitGuestMode(std::optional<QString> activeAccountID) override;
    void sessionExpired() override { m_auth.sessionExpired(); }
    void setSignOutPreparation(std::function<Task<void>()> preparation) override;

private:
    // Not owned, and as a reference it cannot be pointed at another service later.
    AuthService &m_auth;
};

class MusicClientAccountList final : public AccountListClient
{
public:
    explicit MusicClientAccountList(YTMusicClientProtocol &client)
        : m_client(client)
    {
    }
    Task<AccountsListResponse> fetchAccountsList(bool allowGuestMode) override;
    void resetSessionStateForAccountSwitch() override;

private:
    YTMusicClientProtocol &m_client;
};

class WebKitSessionSwitcher final : public AccountSessionSwitcher
{
public:
    explicit WebKitSessionSwitcher(WebKitManagerProtocol &manager)
        : m_manager(manager)
    {
    }
    Task<void> switchSessionIdentity(QUrl signinURL, std::optional<QString> expectedBrandId) override;

private:
    WebKitManagerProtocol &m_manager;
};

class FavoritesManagerAccountStore final : public AccountFavoritesStore
{
public:
    explicit FavoritesManagerAccountStore(FavoritesManager &manager)
        : m_manager(manager)
    {
    }
    void setActiveAccountScopeID(const std::optional<QString> &scopeID,
                                 const std::optional<QString> &legacyAccountID) override;
    void setLastAccountScopeID(const std::optional<QString> &scopeID) override;
    void setLastLegacyAccountID(const std::optional<QString> &accountID) override;
    void recoverLegacyAccountFavorites(const QString &accountID, const QString &scopeID) override;
    bool prepareAccountScopeMerge(const QString &from, const QString &into, const QStringList &accountIDs) override;
    bool commitAccountScopeMerge(const QString &from, const QString &into, const QStringList &accountIDs) override;
    bool finalizeAccountScopeMerge(const QString &from, const QString &into, const QStringList &accountIDs) override;
    std::optional<QByteArray> loadOwnerStateBackup() override;
    bool saveOwnerStateBackup(const QByteArray &bytes) override;

private:
    FavoritesManager &m_manager;
};

class LikeStatusAccountStore final : public AccountLikeStatusStore
{
public:
    explicit LikeStatusAccountStore(SongLikeStatusManager &manager)
        : m_manager(manager)
    {
    }
    void setActiveAccountID(const std::optional<QString> &accountID) override;
    void invalidateSession(bool clearsActiveCache, bool publishesRollbackEvents) override;
    void clearCache() override;

private:
    SongLikeStatusManager &m_manager;
};

} // namespace tamro
