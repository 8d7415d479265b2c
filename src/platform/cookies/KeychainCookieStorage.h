#pragma once

// The archive item and the restore-policy item of the secret store. Every
// failure is a result value and a log line ("tamro.WebKit": names, counts and
// codes, never bytes).

#include "platform/cookies/CookieArchive.h"
#include "platform/cookies/SecretItemStore.h"

namespace tamro {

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
    // True when the item is gone (deleted, or there was none).
    Task<bool> deleteCookies();
    Task<bool> hasCookieItem();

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

private:
    SecretItemStore &m_store;
};

} // namespace tamro
