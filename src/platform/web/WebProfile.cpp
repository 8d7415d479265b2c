#include "platform/web/WebProfile.h"

#include "async/DiagnosticsLogger.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/StoredFileRead.h"
#include "platform/storage/WholeFileSave.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQuickWebEngineProfile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>

namespace tamro {

namespace {

constexpr auto kWipeMarker = "pending-website-data-wipe";

bool isCookieDatabaseFile(const QString &name)
{
    return name == QLatin1String("Cookies") || name == QLatin1String("Cookies-journal");
}

// The names the engine gives the entries of its profile's folders (storage
// and cache alike), each also with its database's "-journal". Only these are
// its own: the folder may be a link to a folder of the user's (another
// disk), where anything else is the user's.
bool isEngineEntry(QString name)
{
    static const QSet<QString> names = {
        QStringLiteral("AutofillStrikeDatabase"), QStringLiteral("blob_storage"),
        QStringLiteral("BudgetDatabase"), QStringLiteral("Cache"),
        QStringLiteral("Code Cache"), QStringLiteral("Conversions"),
        QStringLiteral("Cookies"), QStringLiteral("databases"),
        QStringLiteral("DawnCache"), QStringLiteral("DIPS"),
        QStringLiteral("Download Service"), QStringLiteral("Extension Rules"),
        QStringLiteral("Extension Scripts"), QStringLiteral("Extension State"),
        QStringLiteral("Favicons"), QStringLiteral("Feature Engagement Tracker"),
        QStringLiteral("File System"), QStringLiteral("GCM Store"),
        QStringLiteral("GPUCache"), QStringLiteral("GrShaderCache"),
        QStringLiteral("heavy_ad_intervention_opt_out.db"), QStringLiteral("History"),
        QStringLiteral("IndexedDB"), QStringLiteral("Local Extension Settings"),
        QStringLiteral("Local Storage"), QStringLiteral("Login Data"),
        QStringLiteral("Managed Extension Settings"), QStringLiteral("Media History"),
        QStringLiteral("MediaDeviceSalts"), QStringLiteral("Network Action Predictor"),
        QStringLiteral("Network Persistent State"), QStringLiteral("Origin Bound Certs"),
        QStringLiteral("PersistentOriginTrials"), QStringLiteral("Platform Notifications"),
        QStringLiteral("QuotaManager"), QStringLiteral("Reporting and NEL"),
        QStringLiteral("Safe Browsing Network"), QStringLiteral("Service Worker"),
        QStringLiteral("Session Storage"), QStringLiteral("Shared Dictionary"),
        QStringLiteral("shared_proto_db"), QStringLiteral("SharedStorage"),
        QStringLiteral("ShaderCache"), QStringLiteral("Storage"),
        QStringLiteral("Sync Extension Settings"), QStringLiteral("Top Sites"),
        QStringLiteral("TransportSecurity"), QStringLiteral("Trust Tokens"),
        QStringLiteral("user_prefs.json"), QStringLiteral("VideoDecodeStats"),
        QStringLiteral("Visited Links"), QStringLiteral("Web Data"),
        QStringLiteral("WebStorage"),
    };
    if (name.endsWith(QLatin1String("-journal")))
        name.chop(8);
    return names.contains(name);
}

// The engine's entries it keeps as one file: a database (SQLite), its
// journal, its visited-links table or a JSON file of its state. Every other
// name of its is a folder of its stores.
enum class EngineFileForm { sqlite, visitedLinks, json };

std::optional<EngineFileForm> engineFileForm(QString name)
{
    if (name.endsWith(QLatin1String("-journal")))
        return EngineFileForm::sqlite;
    if (name == QLatin1String("Visited Links"))
        return EngineFileForm::visitedLinks;
    if (name == QLatin1String("Network Persistent State") || name == QLatin1String("TransportSecurity")
        || name == QLatin1String("user_prefs.json"))
        return EngineFileForm::json;
    static const QSet<QString> databases = {
        QStringLiteral("Conversions"),       QStringLiteral("Cookies"),
        QStringLiteral("DIPS"),              QStringLiteral("Favicons"),
        QStringLiteral("heavy_ad_intervention_opt_out.db"), QStringLiteral("History"),
        QStringLiteral("Login Data"),        QStringLiteral("Media History"),
        QStringLiteral("MediaDeviceSalts"),  QStringLiteral("Network Action Predictor"),
        QStringLiteral("Origin Bound Certs"), QStringLiteral("QuotaManager"),
        QStringLiteral("Reporting and NEL"), QStringLiteral("SharedStorage"),
        QStringLiteral("Top Sites"),         QStringLiteral("Trust Tokens"),
        QStringLiteral("Web Data"),
    };
    if (databases.contains(name))
        return EngineFileForm::sqlite;
    return std::nullopt;
}

// Whether a regular file's first bytes are of the engine's form: what it
// has not begun writing (empty) counts.
bool hasEngineForm(const QString &path, const QString &name, EngineFileForm form)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(16);
    if (head.isEmpty())
        return true;
    switch (form) {
    case EngineFileForm::sqlite:
        if (name.endsWith(QLatin1String("-journal"))) {
            // A rollback journal's magic, or the header zeroed once it was done.
            static const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
            return head.startsWith(magic) || head.count('\0') == head.size();
        }
        return head.startsWith(QByteArray("SQLite format 3\0", 16));
    case EngineFileForm::visitedLinks:
        return head.startsWith("VLnk");
    case EngineFileForm::json:
        return head.trimmed().startsWith('{');
    }
    return false;
}

// The names the engine gives the files in its storage folders: its
// databases', LevelDB's (LOCK, CURRENT, MANIFEST-000001, 000003.log,
// 000005.ldb, 000004.dbtmp, LOG.old), its caches' (index, data_0,
// f_00001a, hashes), Cache Storage's index.txt and File System's .usage and
// primary.origin. A person's files have other names (notes.txt,
// photo.jpg).
bool isEngineStoreFileName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral(
        "^([^.]+|\\d+\\.(log|ldb|sst|dbtmp)|LOG\\.old|index\\.txt|[^.]+\\.db(-journal|-wal|-shm)?|[^.]*\\.(usage|origin))$"));
    return form.match(name).hasMatch();
}

} // namespace

std::optional<QString> notTheEnginesOwn(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    const std::optional<EngineFileForm> form = engineFileForm(name);
    if (form) {
        if (!S_ISREG(status.st_mode))
            return QStringLiteral("%1, where the engine keeps a file").arg(fileKindName(status.st_mode));
        if (!hasEngineForm(path, name, *form))
            return QStringLiteral("a file that is none of the engine's");
        return std::nullopt;
    }
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1, where the engine keeps a folder").arg(fileKindName(status.st_mode));
    // The iterator descends into folders only, never through a link.
    QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString inner = entries.next();
        if (::lstat(QFile::encodeName(inner).constData(), &status) != 0 || S_ISDIR(status.st_mode))
            continue;
        if (!S_ISREG(status.st_mode) || !isEngineStoreFileName(entries.fileName()))
            return QStringLiteral("a folder holding %1, which the engine does not make")
                .arg(QDir(path).relativeFilePath(inner));
    }
    return std::nullopt;
}

namespace {

// A name for what lies at `path` (unfollowed), for the log.
QString nonFileKind(const QString &path, mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a link to %1").arg(QFileInfo(path).symLinkTarget());
    return fileKindName(mode);
}

// `path` is no file or folder the engine wrote: renamed in `root`'s top,
// under a name the engine does not make, so the engine (which lists some of
// its folders whole) never finds it again, nor this walk.
void setAsideInRoot(const QString &root, const QString &path, mode_t mode)
{
    const QString relative = QDir(root).relativeFilePath(path);
    const QString asideBase = root + QLatin1Char('/') + QString(relative).replace(QLatin1Char('/'), QLatin1Char('-'));
    // Names in the folder are anyone's: logged as outside text.
    const QString what = logSafeText(nonFileKind(path, mode));
    if (const std::optional<QString> aside = setAsideUnreadable(path, asideBase))
        qCWarning(lcWebKit, "The web engine's file %s was %s, not a file it wrote: set it aside as %s",
                  qUtf8Printable(logSafeText(path)), qUtf8Printable(what),
                  qUtf8Printable(logSafeText(QFileInfo(*aside).fileName())));
    else
        qCWarning(lcWebKit, "The web engine's file %s is %s, not a file it wrote, and could not be set aside",
                  qUtf8Printable(logSafeText(path)), qUtf8Printable(what));
}

void setAsideNonFilesIn(const QString &folder)
{
    // The folder itself may be a link the user made (to another disk); only
    // the engine's own entries in it are walked, without following a link.
    if (!isOwnFolder(folder))
        return;
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const auto top = QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : top) {
        if (!isEngineEntry(entry.fileName()))
            continue;
        const QString path = entry.absoluteFilePath();
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
            continue;
        if (!S_ISDIR(status.st_mode)) {
            setAsideInRoot(root, path, status.st_mode);
            continue;
        }
        // A folder where the engine keeps a file is the user's: the engine
        // fails to open it and never reads inside.
        if (engineFileForm(entry.fileName()))
            continue;
        // The iterator descends into folders only, never through a link.
        QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString inner = entries.next();
            if (::lstat(QFile::encodeName(inner).constData(), &status) == 0 && !S_ISREG(status.st_mode)
                && !S_ISDIR(status.st_mode))
                setAsideInRoot(root, inner, status.st_mode);
        }
    }
}

} // namespace

void setAsideEngineNonFiles(const WebProfileLocations &locations)
{
    // The default profile lives in the engine's own folder under the app's.
    const QString defaultProfileFolder = QStringLiteral("/QtWebEngine/Default");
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
    // A folder that is no folder of this user's (a link to a device or to
    // another user's folder) is left as it is, said once: the website data
    // then lives in memory for this run.
    const bool storageKept = makePrivateFolder(locations.storagePath);
    const bool kept = makePrivateFolder(locations.cachePath) && storageKept;
    if (kept && applyPendingWebsiteDataWipe(locations.storagePath))
        qCInfo(lcWebKit, "Removed the website data cleared in the last run");

    auto *profile = new QQuickWebEngineProfile(parent);
    profile->setStorageName(QStringLiteral("Default"));
    profile->setOffTheRecord(!kept);
    if (kept) {
        profile->setPersistentStoragePath(locations.storagePath);
        profile->setCachePath(locations.cachePath);
        profile->setHttpCacheType(QQuickWebEngineProfile::DiskHttpCache);
    } else {
        profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    }
    // Cookies live in memory only: the sign-in ones persist in the secret
    // store's archive, never in a plain file. Storage and cache stay on disk.
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    profile->setHttpUserAgent(cleanedUserAgent(profile->httpUserAgent()));
    if (kept && profile->isOffTheRecord())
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
    // Written as a store's file: never through a link to a device or to a
    // file of another user's.
    QString error;
    if (makePrivateFolder(storagePath)
        && saveWholeFile(storagePath + QLatin1Char('/') + QLatin1String(kWipeMarker), QByteArray(), &error))
        return true;
    if (!error.isEmpty())
        qCWarning(lcWebKit, "The website data wipe's mark could not be written: %s", qUtf8Printable(error));
    return false;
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
        // Only what the engine made: the folder may hold the user's own
        // things (a link to a folder on another disk).
        if (!isEngineEntry(entry.fileName()) || isCookieDatabaseFile(entry.fileName()))
            continue;
        // A name of the engine's on the user's own: a folder where the
        // engine keeps a file, a folder of the user's files.
        if (const std::optional<QString> why = notTheEnginesOwn(entry.filePath())) {
            qCWarning(lcWebKit, "Left %s as it is in the cleared website data: %s",
                      qUtf8Printable(logSafeText(entry.filePath())), qUtf8Printable(logSafeText(*why)));
            continue;
        }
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
