#include "platform/cookies/LegacyCookieMigration.h"

#include "platform/cookies/WebKitLog.h"
#include "platform/storage/StoredFileRead.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

#include <cmath>

namespace tamro {

LegacyCookieMigration::LegacyCookieMigration(KeychainCookieStorage &storage, const Clock &clock, QString filePath,
                                             AuthCookieDomains domains)
    : m_storage(storage)
    , m_clock(clock)
    , m_filePath(std::move(filePath))
    , m_domains(std::move(domains))
{
}

QString LegacyCookieMigration::defaultFilePath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return QDir(data).filePath(QStringLiteral("Tamro/cookies.dat"));
}

Task<bool> LegacyCookieMigration::migrateIfNeeded()
{
    if (co_await m_storage.hasCookieItem())
        co_return false;
    if (m_filePath.isEmpty() || !QFileInfo::exists(m_filePath))
        co_return false;
    webkitlog::info("Found legacy cookie file, migrating to Keychain...");

    const StoredFileRead file = readStoredFile(m_filePath);
    if (file.outcome == StoredFileRead::Outcome::refused) {
        // No file an earlier version wrote (a FIFO, a device, too large):
        // moved out of the way, never opened, and the start goes on.
        if (const std::optional<QString> aside = setAsideUnreadable(m_filePath))
            webkitlog::error("The legacy cookie file was %s; moved aside as %s", qUtf8Printable(file.reason),
                             qUtf8Printable(QFileInfo(*aside).fileName()));
        else
            webkitlog::error("The legacy cookie file is %s and could not be moved aside", qUtf8Printable(file.reason));
        co_return false;
    }
    if (!file.wasRead()) {
        // Possibly a passing I/O error: the file may be the only copy.
        webkitlog::error("Failed to read legacy cookie file for migration");
        co_return false;
    }
    const std::optional<QList<HttpCookie>> cookies = decodeArchive(file.bytes);
    if (!cookies) {
        webkitlog::error("Failed to read legacy cookie file for migration");
        deleteLegacyFileIfPresent();
        co_return false;
    }

    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(qint64(std::floor(m_clock.wallMilliseconds())), QTimeZone::utc());
    QList<HttpCookie> valid;
    for (const HttpCookie &cookie : *cookies) {
        if (isValidAuthCookie(cookie, now, m_domains))
            valid.append(cookie);
    }
    if (valid.isEmpty()) {
        webkitlog::info("Legacy file contained no valid cookies");
        deleteLegacyFileIfPresent();
        co_return false;
    }

    if (!co_await m_storage.archiveAndVerify(valid, now, m_domains)) {
        webkitlog::error("Migration verification failed - keeping legacy file as backup");
        co_return false;
    }
    webkitlog::info("✓ Successfully migrated %lld cookies to Keychain", qlonglong(valid.size()));
    deleteLegacyFileIfPresent();
    co_return true;
}

bool LegacyCookieMigration::deleteLegacyFileIfPresent()
{
    if (m_filePath.isEmpty())
        return false;
    const QFileInfo info(m_filePath);
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile file(m_filePath);
    if (!file.remove()) {
        webkitlog::error("Failed to delete legacy cookie file: %s", qUtf8Printable(file.errorString()));
        return false;
    }
    webkitlog::info("Deleted legacy cookie file");
    return !QFileInfo::exists(m_filePath);
}

} // namespace tamro
