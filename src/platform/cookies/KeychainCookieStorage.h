#pragma once

// The archive item and the restore-policy item of the secret store. Every
// failure is a result value and a log line ("tamro.WebKit": names, counts and
// codes, never bytes).

#include "platform/cookies/CookieArchive.h"
#include "platform/secrets/SecretServiceItemStore.h"

#include <functional>

namespace tamro {

inline constexpr const char *kCookieSecretService = "com.tamro.auth-cookies";
inline constexpr const char *kCookieArchiveKey = "youtube-music-cookies";
inline constexpr const char *kCookieRestorePolicyKey = "youtube-music-cookies-restore-policy";

// The store the cookie storages use: the Secret Service under
// "com.tamro.auth-cookies" when the bus has one, otherwise memory for this
// session (logged once).
using CookieSecretStore = OpenedSecretStore;
Task<CookieSecretStore> openCookieSecretStore();

// That store, opened on first use: finding out whether the bus has one is
// itself asynchronous. `memoryOnly` runs once, when there is none: the
// sign-in then ends with the process.
class DeferredCookieSecretStore final : public SecretItemStore
{
public:
    explicit DeferredCookieSecretStore(std::function<void()> memoryOnly = {});

    Task<SecretReadResult> read(QString key) override;
    Task<SecretStatus> write(QString key, QByteArray bytes) override;
    Task<SecretStatus> remove(QString key) override;
    Task<SecretStatus> find(QString key) override;

private:
    Task<std::shared_ptr<SecretItemStore>> opened();

    TaskHandle<CookieSecretStore> m_opening;
    std::function<void()> m_memoryOnly;
};

class KeychainCookieStorage
{
public:
    explicit KeychainCookieStorage(SecretItemStore &store);
    KeychainCookieStorage(const KeychainCookieStorage &) = delete;
    KeychainCookieStorage &operator=(const KeychainCookieStorage &) = delete;

    // True only when this call wrote the item; bytes already saved, or being
    // written, are not written again.
    Task<bool> saveArchiveData(QByteArray bytes, int cookieCount);
    Task<CookieArchiveLoadResult> loadArchiveResult();
    // Archives `cookies` and reads the item back: true when it then holds
    // cookies, so a caller may drop its own copy.
    Task<bool> archiveAndVerify(QList<HttpCookie> cookies, QDateTime now, AuthCookieDomains domains);
    // True when the item is gone (deleted, or there was none). With none,
    // the store is only searched: nothing is asked of the keyring.
    Task<bool> deleteCookies();
    Task<bool> hasCookieItem();
    // The archive item searched for (ok: present), never created or unlocked.
    Task<SecretStatus> findArchive();

private:
    SecretItemStore &m_store;
    CookieArchiveWriteCoordinator m_coordinator;
};

class CookieRestorePolicyStorage
{
public:
    explicit CookieRestorePolicyStorage(SecretItemStore &store);

    Task<bool> save(bool allowed);
    Task<CookieRestorePolicyLoadResult> loadResult();
    // The item searched for (ok: present), never created or unlocked.
    Task<SecretStatus> find();

private:
    SecretItemStore &m_store;
};

} // namespace tamro
