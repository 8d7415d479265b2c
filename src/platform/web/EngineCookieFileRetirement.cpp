/*
 * Retires the engine's cookie database and its journal in one pass: foreign files are reported and
 * left, sign-in cookies are archived if needed, then the files are deleted. Deletion comes last,
 * so a failed archive write leaves the database whole for another try. The checks work from what
 * is on disk, so calling again once nothing is left simply succeeds.
 */
#include "platform/web/EngineCookieFileRetirement.h"

#include "async/DiagnosticsLogger.h"
#include "platform/cookies/KeychainCookieStorage.h"
#include "platform/cookies/WebKitLog.h"
#include "platform/web/WebEngineDataStore.h"
#include "platform/web/WebProfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <cmath>

namespace tamro {

namespace {

QStringList filesOf(const QString &database)
{
    // SQLite names its rollback journal after the database, so "Cookies" pairs with
    // "Cookies-journal".
    return {database, database + QStringLiteral("-journal")};
}

bool present(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; isSymLink() still finds the link
    // itself.
    return info.exists() || info.isSymLink();
}

// The engine's file, not the user's of its name in a linked folder.
bool engines(const QString &path)
{
    return present(path) && !notTheEnginesOwn(path);
}

} // namespace

EngineCookieFileRetirement::EngineCookieFileRetirement(KeychainCookieStorage &storage, const Clock &clock,
                                                       QString storagePath, AuthCookieDomains domains)
    : m_storage(storage)
    , m_clock(clock)
    , m_storagePath(std::move(storagePath))
    , m_domains(std::move(domains))
{
}

// Either file is enough: a journal left without its database still counts.
bool EngineCookieFileRetirement::filePresent() const
{
    if (m_storagePath.isEmpty())
        return false;
    for (const QString &path : filesOf(cookieDatabasePath(m_storagePath)))
        if (engines(path))
            return true;
    return false;
}

Task<bool> EngineCookieFileRetirement::retire(bool archive)
{
    if (!m_storagePath.isEmpty()) {
        for (const QString &path : filesOf(cookieDatabasePath(m_storagePath))) {
            if (const std::optional<QString> why = notTheEnginesOwn(path))
                webkitlog::warning("Left %s as it is: %s", qUtf8Printable(logSafeText(path)),
                                   qUtf8Printable(logSafeText(*why)));
        }
    }
    if (!filePresent())
        co_return true;
    const QString database = cookieDatabasePath(m_storagePath);
    // An archive already there is the newer copy: the backups kept it
    // current while the file was written.
    bool archived = !archive || !present(database);
    // With only a journal on disk there are no rows to read, so this starts true and the archive
    // is not asked.
    if (!archived) {
        const bool held = co_await m_storage.hasCookieItem();
        archived = held;
    }
    if (!archived) {
        // One instant serves the reading, the validity check and the archiving, so a cookie cannot
        // expire between them.
        const QDateTime now =
            QDateTime::fromMSecsSinceEpoch(qint64(std::floor(m_clock.wallMilliseconds())), QTimeZone::utc());
        // A file that does not read as a cookie database holds nothing the
        // engine could use either.
        const std::optional<QList<HttpCookie>> rows =
            WebEngineDataStore::readCookieDatabase(database, now.toSecsSinceEpoch());
        QList<HttpCookie> valid;
        for (const HttpCookie &cookie : rows.value_or(QList<HttpCookie>()))
            if (isValidAuthCookie(cookie, now, m_domains))
                valid.append(cookie);
        if (!valid.isEmpty()) {
            if (!co_await m_storage.archiveAndVerify(valid, now, m_domains)) {
                webkitlog::error("The engine's cookie file could not be archived; keeping it for the next start");
                co_return false;
            }
            webkitlog::info("Moved %lld sign-in cookies from the engine's cookie file to the archive",
                            qlonglong(valid.size()));
        }
    }
    co_return removeFiles();
}

bool EngineCookieFileRetirement::removeFiles()
{
    // A failure does not stop the loop. If the database goes but the journal stays, the result is
    // false, and the next call skips archiving and retries the journal alone.
    bool removed = true;
    for (const QString &path : filesOf(cookieDatabasePath(m_storagePath))) {
        // A skipped file does not count as a failure.
        if (!engines(path))
            continue;
        QFile file(path);
        if (!file.remove()) {
            webkitlog::error("Failed to delete the engine's cookie file: %s", qUtf8Printable(file.errorString()));
            removed = false;
        }
    }
    if (removed)
        webkitlog::info("Deleted the engine's cookie file");
    return removed;
}

} // namespace tamro
