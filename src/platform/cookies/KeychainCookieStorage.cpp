/*
 * Keeps the cookie archive and the restore policy in a secret store. DeferredCookieSecretStore
 * opens the real store on first use and forwards each call to it, while the two storage classes
 * work on whichever store they are given. The archive storage also keeps a coordinator informed: a
 * save asks it first whether to write and reports the outcome, and a successful load or delete
 * seeds it with what the store now holds.
 */
#include "platform/cookies/KeychainCookieStorage.h"

#include "platform/cookies/WebKitLog.h"

#include <utility>

namespace tamro {

namespace {

QString archiveKey()
{
    return QString::fromLatin1(kCookieArchiveKey);
}

QString policyKey()
{
    return QString::fromLatin1(kCookieRestorePolicyKey);
}

} // namespace

Task<CookieSecretStore> openCookieSecretStore()
{
    CookieSecretStore opened = co_await openSecretItemStore(QString::fromLatin1(kCookieSecretService));
    if (!opened.persistent)
        webkitlog::warning("No secret store on the session bus; sign-in cookies are kept in memory for this session");
    co_return opened;
}

DeferredCookieSecretStore::DeferredCookieSecretStore(std::function<void()> memoryOnly)
    : m_memoryOnly(std::move(memoryOnly))
{
}

Task<SecretReadResult> DeferredCookieSecretStore::read(QString key)
{
    // The local shared pointer keeps the opened store alive until the forwarded call has finished.
    std::shared_ptr<SecretItemStore> store = co_await opened();
    co_return co_await store->read(std::move(key));
}

Task<SecretStatus> DeferredCookieSecretStore::write(QString key, QByteArray bytes)
{
    std::shared_ptr<SecretItemStore> store = co_await opened();
    co_return co_await store->write(std::move(key), std::move(bytes));
}

Task<SecretStatus> DeferredCookieSecretStore::remove(QString key)
{
    std::shared_ptr<SecretItemStore> store = co_await opened();
    co_return co_await store->remove(std::move(key));
}

Task<SecretStatus> DeferredCookieSecretStore::find(QString key)
{
    std::shared_ptr<SecretItemStore> store = co_await opened();
    co_return co_await store->find(std::move(key));
}

Task<std::shared_ptr<SecretItemStore>> DeferredCookieSecretStore::opened()
{
    // The first caller starts the opening. Callers that arrive later find a valid handle and await
    // the same result, so two early reads still share one store.
    if (!m_opening.isValid())
        m_opening = spawn(openCookieSecretStore());
    const TaskHandle<CookieSecretStore> opening = m_opening;
    const CookieSecretStore store = co_await opening;
    if (!store.persistent && m_memoryOnly) {
        // Emptied before it is called, so the report is made once even when several callers wake
        // from the same opening or the callback leads back into this store.
        const std::function<void()> report = std::exchange(m_memoryOnly, {});
        report();
    }
    co_return store.store;
}

KeychainCookieStorage::KeychainCookieStorage(SecretItemStore &store)
    : m_store(store)
{
}

Task<bool> KeychainCookieStorage::saveArchiveData(QByteArray bytes, int cookieCount)
{
    // False here means that no write took place, not that the archive is absent: the same bytes
    // may already be stored. A caller that needs to know must read the item back, as
    // archiveAndVerify does.
    if (!m_coordinator.beginSaveIfNeeded(bytes)) {
        webkitlog::debug("Skipping cookie save because archive is already saved or a write is in progress");
        co_return false;
    }
    const SecretStatus status = co_await m_store.write(archiveKey(), bytes);
    // Called before the status is checked, so a failed write also ends the save begun above.
    m_coordinator.finishSave(bytes, status.isOk());
    if (!status.isOk()) {
        webkitlog::error("Failed to save cookies to Keychain: %d", status.code);
        co_return false;
    }
    webkitlog::debug("Saved %d auth cookies to Keychain", cookieCount);
    co_return true;
}

Task<CookieArchiveLoadResult> KeychainCookieStorage::loadArchiveResult()
{
    const SecretReadResult result = co_await m_store.read(archiveKey());
    switch (result.kind) {
    case SecretReadResult::Kind::notFound:
        // Said by the reader that acts on it: the start's restore reads the
        // item twice (its policy's check, then after the migrations that may
        // write it), and says once that there was none.
        m_coordinator.seedPersistedArchive(std::nullopt);
        co_return CookieArchiveLoadResult::notFound();
    case SecretReadResult::Kind::failure:
        // The coordinator is left as it was: a failed read tells nothing about what is stored, and
        // seeding it with nothing would treat the archive as gone.
        webkitlog::error("Failed to load cookies from Keychain: %d", result.code);
        co_return CookieArchiveLoadResult::failure();
    case SecretReadResult::Kind::data:
        break;
    }
    m_coordinator.seedPersistedArchive(result.bytes);
    co_return CookieArchiveLoadResult::ofData(result.bytes);
}

Task<SecretStatus> KeychainCookieStorage::findArchive()
{
    return m_store.find(archiveKey());
}

Task<bool> KeychainCookieStorage::deleteCookies()
{
    // An absent item ends here as a success, without a removal. A failed lookup is not taken for
    // absence; it goes on to the removal, whose own status then decides.
    const SecretStatus present = co_await findArchive();
    if (present.kind == SecretStatus::Kind::notFound) {
        m_coordinator.seedPersistedArchive(std::nullopt);
        co_return true;
    }
    const SecretStatus status = co_await m_store.remove(archiveKey());
    // A notFound from the removal passes as success, because the item is gone either way; only an
    // actual removal is logged below.
    if (status.kind == SecretStatus::Kind::failure) {
        webkitlog::error("Failed to delete cookies from Keychain: %d", status.code);
        co_return false;
    }
    m_coordinator.seedPersistedArchive(std::nullopt);
    if (status.isOk())
        webkitlog::info("Deleted cookies from Keychain");
    co_return true;
}

Task<bool> KeychainCookieStorage::hasCookieItem()
{
    // Reads without seeding the coordinator. A failed read answers false just like a missing item,
    // so false does not prove that nothing is stored.
    const SecretReadResult result = co_await m_store.read(archiveKey());
    co_return result.kind == SecretReadResult::Kind::data;
}

CookieRestorePolicyStorage::CookieRestorePolicyStorage(SecretItemStore &store)
    : m_store(store)
{
}

Task<bool> CookieRestorePolicyStorage::save(bool allowed)
{
    const SecretStatus status = co_await m_store.write(policyKey(), encodeRestorePolicy(allowed));
    co_return status.isOk();
}

Task<SecretStatus> CookieRestorePolicyStorage::find()
{
    return m_store.find(policyKey());
}

Task<CookieRestorePolicyLoadResult> CookieRestorePolicyStorage::loadResult()
{
    const SecretReadResult result = co_await m_store.read(policyKey());
    switch (result.kind) {
    case SecretReadResult::Kind::notFound:
        co_return CookieRestorePolicyLoadResult::notFound;
    // Kept apart from notFound, so a caller can tell a policy that could not be read from one that
    // is not there.
    case SecretReadResult::Kind::failure:
        webkitlog::error("Failed to read cookie restore policy from Keychain: %d", result.code);
        co_return CookieRestorePolicyLoadResult::failure;
    case SecretReadResult::Kind::data:
        break;
    }
    co_return decodeRestorePolicy(result.bytes);
}

Task<bool> KeychainCookieStorage::archiveAndVerify(QList<HttpCookie> cookies, QDateTime now, AuthCookieDomains domains)
{
    const CookieArchiveEncodingResult encoded = makeArchiveResult(cookies, now, domains);
    // The save's result is not used, since false also stands for a skipped write; the read below
    // gives the answer.
    if (encoded.kind == CookieArchiveEncodingResult::Kind::archive)
        co_await saveArchiveData(encoded.data, encoded.cookieCount);
    // Runs even when nothing was encoded or written. True needs an item that can be read back and
    // decodes to at least one cookie, so an archive skipped as already saved passes as well.
    const CookieArchiveLoadResult stored = co_await loadArchiveResult();
    co_return stored.isData() && !decodeCookies(stored.bytes).isEmpty();
}

} // namespace tamro
