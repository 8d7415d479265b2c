#include "platform/web/WebProfile.h"

#include "async/DiagnosticsLogger.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/StoredFileRead.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQuickWebEngineProfile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>

namespace tamro {

namespace {

constexpr auto kWipeMarker = "pending-website-data-wipe";

bool isCookieDatabaseFile(const QString &name)
{
    return name == QLatin1String("Cookies") || name == QLatin1String("Cookies-journal");
}

// A name for what lies at `path` (unfollowed), for the log.
QString nonFileKind(const QString &path, mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a link to %1").arg(QFileInfo(path).symLinkTarget());
    return fileKindName(mode);
}

void setAsideNonFilesIn(const QString &folder)
{
    // The folder itself may be a link the user made (to another disk); what
    // lies in it is walked without following one.
    const QFileInfo root(folder);
    if (!root.isDir())
        return;
    const QDir rootDir(folder);
    // The iterator descends into folders only, never through a link.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
            continue;
        // Out of the engine's folders: the engine lists some of them whole
        // (its caches, its databases' folders) and would find it there still.
        const QString relative = rootDir.relativeFilePath(path);
        const QString asideBase = root.absolutePath() + QLatin1Char('/') + root.fileName() + QLatin1Char('-')
                                  + QString(relative).replace(QLatin1Char('/'), QLatin1Char('-'));
        // Names in the folder are anyone's: logged as outside text.
        const QString what = logSafeText(nonFileKind(path, status.st_mode));
        if (const std::optional<QString> aside = setAsideUnreadable(path, asideBase))
            qCWarning(lcWebKit, "The web engine's file %s was %s, not a file it wrote: set it aside as %s",
                      qUtf8Printable(logSafeText(path)), qUtf8Printable(what),
                      qUtf8Printable(logSafeText(QFileInfo(*aside).fileName())));
        else
            qCWarning(lcWebKit, "The web engine's file %s is %s, not a file it wrote, and could not be set aside",
                      qUtf8Printable(logSafeText(path)), qUtf8Printable(what));
    }
}

} // namespace

void setAsideEngineNonFiles(const WebProfileLocations &locations)
{
    // The default profile lives in the engine's own folder under the app's.
    const QString defaultProfileFolder = QStringLiteral("/QtWebEngine");
    for (const QString &folder :
         {locations.storagePath, locations.cachePath,
          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + defaultProfileFolder,
          QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + defaultProfileFolder}) {
        if (!folder.isEmpty())
            setAsideNonFilesIn(folder);
    }
}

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
