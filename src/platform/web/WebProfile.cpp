#include "platform/web/WebProfile.h"

#include "async/DiagnosticsLogger.h"
#include "platform/storage/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QQuickWebEngineProfile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tamro {

namespace {

constexpr auto kWipeMarker = "pending-website-data-wipe";

bool isCookieDatabaseFile(const QString &name)
{
    return name == QLatin1String("Cookies") || name == QLatin1String("Cookies-journal");
}

} // namespace

WebProfileLocations WebProfileLocations::standard()
{
    return {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/WebEngine"),
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/WebEngine")};
}

QQuickWebEngineProfile *createOffTheRecordWebProfile(const QString &userAgent, QObject *parent)
{
    auto *profile = new QQuickWebEngineProfile(parent);
    profile->setOffTheRecord(true);
    profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    if (!userAgent.isEmpty())
        profile->setHttpUserAgent(userAgent);
    return profile;
}

void releaseWebProfile(QQuickWebEngineProfile *profile)
{
    if (profile)
        profile->deleteLater();
}

QString profileUserAgent(const QQuickWebEngineProfile *profile)
{
    return profile ? profile->httpUserAgent() : QString();
}

QObject *profileObject(QQuickWebEngineProfile *profile)
{
    return profile;
}

QQuickWebEngineProfile *profileFromObject(QObject *object)
{
    return qobject_cast<QQuickWebEngineProfile *>(object);
}

QQuickWebEngineProfile *createPersistentWebProfile(const WebProfileLocations &locations, QObject *parent)
{
    if (!makePrivateFolder(locations.storagePath) || !makePrivateFolder(locations.cachePath))
        qCWarning(lcWebKit, "The web profile's folders could not be made private to this user");
    if (applyPendingWebsiteDataWipe(locations.storagePath))
        qCInfo(lcWebKit, "Removed the website data cleared in the last run");

    auto *profile = new QQuickWebEngineProfile(parent);
    profile->setStorageName(QStringLiteral("Default"));
    profile->setOffTheRecord(false);
    profile->setPersistentStoragePath(locations.storagePath);
    profile->setCachePath(locations.cachePath);
    profile->setHttpCacheType(QQuickWebEngineProfile::DiskHttpCache);
    // Cookies live in memory only: the sign-in ones persist in the secret
    // store's archive, never in a plain file. Storage and cache stay on disk.
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    profile->setHttpUserAgent(cleanedUserAgent(profile->httpUserAgent()));
    Q_ASSERT(!profile->isOffTheRecord());
    if (profile->isOffTheRecord())
        qCCritical(lcWebKit, "The web profile stayed off the record; website data will not persist");
    return profile;
}

QString cleanedUserAgent(const QString &engineUserAgent)
{
    static const QRegularExpression token(QStringLiteral("\\s*QtWebEngine/\\S+"));
    QString agent = engineUserAgent;
    agent.remove(token);
    return agent.simplified();
}

QString cookieDatabasePath(const QString &storagePath)
{
    return storagePath + QStringLiteral("/Cookies");
}

bool requestWebsiteDataWipe(const QString &storagePath)
{
    makePrivateFolder(storagePath);
    QFile marker(storagePath + QLatin1Char('/') + QLatin1String(kWipeMarker));
    return marker.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool applyPendingWebsiteDataWipe(const QString &storagePath)
{
    QDir dir(storagePath);
    const QString marker = QLatin1String(kWipeMarker);
    if (!dir.exists(marker))
        return false;
    bool removedAll = true;
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (isCookieDatabaseFile(entry.fileName()) || entry.fileName() == marker)
            continue;
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        removedAll = removedAll && removed;
    }
    // Kept when something could not go, so the next start tries again.
    if (removedAll)
        dir.remove(marker);
    else
        qCWarning(lcWebKit, "Some cleared website data could not be removed; retrying at the next start");
    return removedAll;
}

} // namespace tamro
