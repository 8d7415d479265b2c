/*
 * Stores text values as UTF-8 items of a secret store and reads them back. Save, get and remove
 * each await store() first, which hands out the given store or opens one at first use and keeps it
 * from then on; the item is then addressed through account(). Only save turns a bad outcome into a
 * KeychainError; get answers with an empty optional, and remove does not look at the outcome. The
 * coroutines use members after they suspend, so the object must outlive operations in progress.
 */
#include "services/scrobbling/KeychainCredentialStore.h"

#include "services/scrobbling/ScrobbleLog.h"
#include "platform/secrets/SecretServiceItemStore.h"

#include <QStringDecoder>

namespace tamro {

KeychainError::KeychainError(Kind kind, QString description, int status)
    : Error(std::move(description))
    , m_kind(kind)
    , m_status(status)
{
}

KeychainError KeychainError::saveFailed(int status)
{
    return KeychainError(Kind::saveFailed, QStringLiteral("Keychain save failed with status: %1").arg(status), status);
}

KeychainError KeychainError::encodingFailed()
{
    // Status 0 because no store was asked; only saveFailed carries a store's code.
    return KeychainError(Kind::encodingFailed, QStringLiteral("Failed to encode value for Keychain storage."), 0);
}

// The one probe of the bus, shared by operations that start while it runs.
struct KeychainCredentialStore::Opening
{
    TaskHandle<OpenedSecretStore> handle;
};

KeychainCredentialStore::KeychainCredentialStore(QString servicePrefix)
    : m_servicePrefix(std::move(servicePrefix))
{
}

KeychainCredentialStore::KeychainCredentialStore(QString servicePrefix, std::shared_ptr<SecretItemStore> store)
    : m_servicePrefix(std::move(servicePrefix))
    , m_store(std::move(store))
{
}

KeychainCredentialStore::~KeychainCredentialStore() = default;

QString KeychainCredentialStore::account(const QString &key) const
{
    // Prefix "app" and key "token" give "app.token".
    return m_servicePrefix + QLatin1Char('.') + key;
}

Task<SecretItemStore *> KeychainCredentialStore::store()
{
    if (!m_store) {
        // An operation that arrives during the probe finds m_opening set and awaits the same task.
        if (!m_opening)
            m_opening = std::make_unique<Opening>(Opening{spawn(openSecretItemStore(m_servicePrefix))});
        const TaskHandle<OpenedSecretStore> handle = m_opening->handle;
        OpenedSecretStore opened = co_await handle;
        // Several waiters may resume from one probe. The first installs its store and logs the
        // warning; the rest find m_store set and skip both, so all operations share one store.
        if (!m_store) {
            if (!opened.persistent)
                scrobblelog::warning("No secret store on the session bus; scrobbling credentials are kept in "
                                        "memory for this session");
            m_store = std::move(opened.store);
        }
    }
    // The raw pointer stays good while this object lives, since m_store is not replaced once set.
    co_return m_store.get();
}

Task<void> KeychainCredentialStore::save(QString key, QString value)
{
    const QByteArray bytes = value.toUtf8();
    // Unpaired surrogates have no UTF-8 form; toUtf8() would replace them.
    if (QString::fromUtf8(bytes) != value)
        throw KeychainError::encodingFailed();
    // Reached only with encodable text, so a rejected value leaves an existing item as it was.
    SecretItemStore *secrets = co_await store();
    const SecretStatus status = co_await secrets->write(account(key), bytes);
    if (!status.isOk())
        throw KeychainError::saveFailed(status.code);
}

Task<std::optional<QString>> KeychainCredentialStore::get(QString key)
{
    SecretItemStore *secrets = co_await store();
    const SecretReadResult result = co_await secrets->read(account(key));
    std::optional<QString> text;
    if (result.kind == SecretReadResult::Kind::data) {
        // The decoder remembers malformed input, where a plain fromUtf8() would hand back
        // replacement characters as if they were the credential.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString decoded = decoder.decode(result.bytes);
        if (!decoder.hasError())
            text = std::move(decoded);
    }
    co_return text;
}

Task<void> KeychainCredentialStore::remove(QString key)
{
    SecretItemStore *secrets = co_await store();
    co_await secrets->remove(account(key));
}

} // namespace tamro
