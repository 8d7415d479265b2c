#pragma once

// Secret items in the Secret Service (or KWallet) through QtKeychain, under
// one service name; never a plain-text fallback.

#include "platform/secrets/SecretItemStore.h"

#include <memory>

namespace tamro {

class SecretServiceItemStore final : public SecretItemStore
{
public:
    // QtKeychain's libsecret backend files each item under the attributes
    // `server` (the service) and `user` (the key).
    explicit SecretServiceItemStore(QString service);

    Task<SecretReadResult> read(QString key) override;
    Task<SecretStatus> write(QString key, QByteArray bytes) override;
    Task<SecretStatus> remove(QString key) override;
    // A search of the Secret Service's items by those attributes; a store
    // that answers no search (KWallet) is read instead.
    Task<SecretStatus> find(QString key) override;

private:
    QString m_service;
};

// Whether the session bus has a secret store: `org.freedesktop.secrets` or a
// KWallet daemon, running or activatable. Asked of the bus because QtKeychain
// reports a missing store as an ordinary error.
Task<bool> isSecretStoreAvailable();

// The Secret Service under `service` when the bus has a secret store,
// otherwise an in-memory store for this process; the caller logs that case.
struct OpenedSecretStore
{
    std::shared_ptr<SecretItemStore> store;
    bool persistent = false;
};
Task<OpenedSecretStore> openSecretItemStore(QString service);

} // namespace tamro
