#pragma once

// The secret items in the Secret Service (or KWallet) through QtKeychain,
// under the service "com.tamro.auth-cookies"; never a plain-text fallback.

#include "platform/cookies/SecretItemStore.h"

#include <memory>

namespace tamro {

class SecretServiceItemStore final : public SecretItemStore
{
public:
    explicit SecretServiceItemStore(QString service = QString::fromLatin1(kCookieSecretService));

    Task<SecretReadResult> read(QString key) override;
    Task<SecretStatus> write(QString key, QByteArray bytes) override;
    Task<SecretStatus> remove(QString key) override;

private:
    QString m_service;
};

// Whether the session bus has a secret store: `org.freedesktop.secrets` or a
// KWallet daemon, running or activatable. Asked of the bus because QtKeychain
// reports a missing store as an ordinary error.
Task<bool> isSecretStoreAvailable();

// The store the cookie storages use: the Secret Service when the bus has one,
// otherwise an in-memory box for this process (logged once).
struct CookieSecretStore
{
    std::shared_ptr<SecretItemStore> store;
    bool persistent = false;
};
Task<CookieSecretStore> openCookieSecretStore();

} // namespace tamro
