#pragma once

// Small text credentials of the scrobbling services in the user's secret
// store: each key is one item under the service `servicePrefix` whose
// account (QtKeychain's key, the `user` attribute) is `servicePrefix`, a full
// stop and the key. Without a secret store on the bus the values live in
// memory for this run (one warning); never in a file.

#include "async/Error.h"
#include "async/Task.h"
#include "platform/secrets/SecretItemStore.h"

#include <QString>

#include <memory>
#include <optional>

namespace tamro {

class KeychainError : public Error
{
public:
    enum class Kind { saveFailed, encodingFailed };

    static KeychainError saveFailed(int status);
    static KeychainError encodingFailed();

    Kind kind() const noexcept { return m_kind; }
    // The store's error code (QtKeychain's) of saveFailed.
    int status() const noexcept { return m_status; }

private:
    KeychainError(Kind kind, QString description, int status);

    Kind m_kind;
    int m_status = 0;
};

class KeychainCredentialStore
{
public:
    // The Secret Service, or memory when the bus has no secret store; which
    // one is decided at the first operation.
    explicit KeychainCredentialStore(QString servicePrefix);
    // Over a given store (tests, or a store shared with other items).
    KeychainCredentialStore(QString servicePrefix, std::shared_ptr<SecretItemStore> store);
    ~KeychainCredentialStore();
    KeychainCredentialStore(const KeychainCredentialStore &) = delete;
    KeychainCredentialStore &operator=(const KeychainCredentialStore &) = delete;

    const QString &servicePrefix() const { return m_servicePrefix; }

    // Creates the item or replaces its value; throws KeychainError.
    Task<void> save(QString key, QString value);
    // The stored text, or nothing for a missing item, any failure, or bytes
    // that are not UTF-8. Never throws, never logs.
    Task<std::optional<QString>> get(QString key);
    // Best effort; a missing item is fine.
    Task<void> remove(QString key);

private:
    struct Opening;
    Task<SecretItemStore *> store();
    QString account(const QString &key) const;

    QString m_servicePrefix;
    std::shared_ptr<SecretItemStore> m_store;
    std::unique_ptr<Opening> m_opening;
};

} // namespace tamro
