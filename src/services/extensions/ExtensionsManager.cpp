/*
 * Keeps the list of installed extensions in memory and in step with its file and its folder of
 * copies. The constructor loads the list and queues the removal of leftover copies; from then on a
 * change builds a new list, passes it to save() and hands it to setExtensions() only once that
 * succeeded. Installing is a coroutine: it checks the manifest, copies on the executor under a
 * temporary name, renames the copy, then records it. Both serving and deleting an installed folder
 * go through servedFolder(), which distrusts the stored path. m_keepRejectedFile carries a refused
 * load over to the next write.
 */
#include "services/extensions/ExtensionsManager.h"

#include "async/DiagnosticsLogger.h"
#include "async/ScopeExit.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/StoredFileRead.h"
#include "platform/storage/WholeFileSave.h"
#include "platform/web/WebExtensions.h"
#include "services/extensions/ExtensionFolderCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace tamro {

namespace {

const QString kListFileName = QStringLiteral("extensions.json");
const QString kManagedFolderName = QStringLiteral("ManagedExtensions");
// Browsers' stores allow 75 characters; room for a translated name.
constexpr qsizetype kMaxNameLength = 100;

// Whether the item exists, a dangling link included.
bool itemExists(const QString &path)
{
    // exists() follows links and is false for a dangling one, so isSymLink() is what still finds
    // it.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isPlainComponent(const QString &name)
{
    // With separators and ".." refused, a joined name cannot climb out: "../x" fails on its slash.
    // A NUL is refused because it would end the path early in calls that take a C string.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

std::optional<QString> stringMember(const QJsonObject &object, const char *key)
{
    // An absent key, a null and a value of another type all come back as nullopt; an empty string
    // counts as present.
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

// The base is initialised first, from the still intact description; only the last member moves
// from it.
ExtensionsManagerError::ExtensionsManagerError(Code code, QString description)
    : Error(description)
    , m_code(code)
    , m_description(std::move(description))
{
}

std::optional<QString> ExtensionsManager::defaultPersistencePath()
{
    // An empty location means the platform offers no data folder. The manager then runs without a
    // path, and addExtension() refuses to install.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::nullopt;
    return QDir(data).filePath(QStringLiteral("Tamro/") + kListFileName);
}

ExtensionsManager::ExtensionsManager(std::optional<QString> persistencePath, BackgroundExecutor executor,
                                     QObject *parent)
    : QObject(parent)
    , m_persistencePath(std::move(persistencePath))
    , m_executor(std::move(executor))
{
    load();
    removeUnfinishedCopies();
}

std::optional<QString> ExtensionsManager::managedExtensionsDirectory() const
{
    if (!m_persistencePath)
        return std::nullopt;
    return QFileInfo(*m_persistencePath).dir().filePath(kManagedFolderName);
}

void ExtensionsManager::load()
{
    // On each early return the list stays empty. A missing file is the ordinary first start and
    // sets no flag, while a file that is there but unreadable or refused sets m_keepRejectedFile,
    // so that writeList() moves it aside before replacing it.
    if (!m_persistencePath)
        return;
    const StoredFileRead read = readStoredFile(*m_persistencePath);
    if (read.outcome == StoredFileRead::Outcome::missing)
        return;
    if (!read.wasRead()) {
        // Kept aside before any save, which then fails while it stays unreadable.
        qCWarning(lcExtensions, "Could not read %s: %s", qUtf8Printable(*m_persistencePath),
                  qUtf8Printable(read.reason));
        m_keepRejectedFile = true;
        return;
    }
    // Decoding is all or nothing: one bad entry refuses the whole list, so a later save cannot
    // silently drop the records that did not parse.
    ManagedExtensionList list = decodeManagedExtensions(read.bytes);
    if (!list.rejection.isEmpty()) {
        qCWarning(lcExtensions, "Rejected the extensions list %s: %s", qUtf8Printable(*m_persistencePath),
                  qUtf8Printable(list.rejection));
        m_keepRejectedFile = true;
        return;
    }
    m_extensions = std::move(list.extensions);
}

void ExtensionsManager::removeUnfinishedCopies()
{
    const std::optional<QString> managed = managedExtensionsDirectory();
    if (!managed)
        return;
    // Named now: an install started after this one runs has a copy of its own.
    const QDir folder(*managed);
    QStringList unfinished;
    // The pattern matches the suffix addExtension() gives a copy in progress. Hidden and System
    // widen the match to dot names and to broken links and special files, which would otherwise be
    // left behind.
    const QStringList names = folder.entryList({QStringLiteral("*.partial")},
                                               QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        unfinished.append(folder.filePath(name));
    if (unfinished.isEmpty())
        return;
    // The job captures just the paths, by value, and not the manager, so it may outlive it.
    m_executor([unfinished] {
        for (const QString &path : unfinished) {
            if (removeTreeWithoutFollowingLinks(path))
                qCInfo(lcExtensions, "Removed an unfinished extension copy");
            else
                qCWarning(lcExtensions, "Could not remove all of an unfinished extension copy");
        }
    });
}

bool ExtensionsManager::save(const QList<ManagedExtension> &list, QString *error)
{
    // `error` must not be null here, since the log line reads it. The callers pass a local string
    // and copy it to their own optional pointer.
    if (!writeList(list, error)) {
        qCCritical(lcExtensions, "Failed to save extensions list: %s", qUtf8Printable(*error));
        return false;
    }
    return true;
}

bool ExtensionsManager::writeList(const QList<ManagedExtension> &list, QString *error)
{
    // No path means nothing to store, which counts as success, so the change is kept in memory
    // alone.
    if (!m_persistencePath)
        return true;
    const QString folder = QFileInfo(*m_persistencePath).absolutePath();
    if (!makePrivateFolder(folder)) {
        *error = QStringLiteral("Could not create the folder \"%1\"").arg(folder);
        return false;
    }
    if (m_keepRejectedFile) {
        // Moved as every store sets its file aside, never copied: a link
        // moves as the link, and what it leads to stays where it is, its
        // bytes nowhere in the data folder.
        const QString kept = *m_persistencePath + QStringLiteral(".rejected");
        const QByteArray from = QFile::encodeName(*m_persistencePath);
        struct stat status {};
        // lstat looks at the link itself, so a dangling one is moved too. The check also covers a
        // retry: if an earlier attempt moved the file and then failed to write, nothing is at the
        // path, and the kept copy must not be removed.
        if (::lstat(from.constData(), &status) == 0) {
            QFile::remove(kept);
            if (::rename(from.constData(), QFile::encodeName(kept).constData()) != 0) {
                *error = QStringLiteral("Could not keep the unreadable list as \"%1\": %2")
                             .arg(kept, QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
            qCWarning(lcExtensions, "Kept the unreadable extensions list as %s", qUtf8Printable(kept));
        }
    }
    // saveWholeFile may fail without giving a reason; the message then names the path.
    QString reason;
    // Through a link, only an extensions list (or nothing) is written over.
    const auto ownList = [](const QString &, const QByteArray &bytes) {
        return decodeManagedExtensions(bytes).rejection.isEmpty();
    };
    if (!saveWholeFile(*m_persistencePath, encodeManagedExtensions(list), &reason, kStoredFileSizeLimit, ownList)) {
        *error = reason.isEmpty() ? QStringLiteral("Could not write \"%1\"").arg(*m_persistencePath) : reason;
        return false;
    }
    // Cleared only after a successful write. A failure above leaves the flag set, so the next save
    // goes through the same steps again.
    m_keepRejectedFile = false;
    return true;
}

void ExtensionsManager::setExtensions(QList<ManagedExtension> list)
{
    // An equal list emits nothing, so listeners hear of real changes only.
    if (list == m_extensions)
        return;
    m_extensions = std::move(list);
    emit extensionsChanged();
}

void ExtensionsManager::setInstalling(bool installing)
{
    // Makes repeated calls harmless: addExtension() clears the flag itself and its scope guard
    // clears it again, yet installingChanged is emitted once.
    if (m_installing == installing)
        return;
    m_installing = installing;
    emit installingChanged();
}

Task<void> ExtensionsManager::addExtension(QString folder)
{
    // `folder` is taken by value, so the coroutine keeps its own string while it is suspended. A
    // manifest that is a dangling link passes this existence check and is judged by the read
    // below.
    const QString manifestPath = QDir(folder).filePath(QStringLiteral("manifest.json"));
    if (!itemExists(manifestPath))
        throw ExtensionsManagerError(ExtensionsManagerError::manifestNotFound,
                                     QCoreApplication::translate("ExtensionsManager", "manifest.json not found in the selected folder."));
    const std::function<ExtensionsManagerError()> unreadable = [] {
        return ExtensionsManagerError(ExtensionsManagerError::manifestUnreadable,
                                      QCoreApplication::translate("ExtensionsManager", "Could not read or parse manifest.json."));
    };
    // The folder is the user's pick: its manifest may be a FIFO or a link to a device.
    const StoredFileRead manifestFile = readStoredFile(manifestPath, kExtensionFileSizeLimit);
    if (!manifestFile.wasRead())
        throw unreadable();
    const QJsonDocument document = QJsonDocument::fromJson(manifestFile.bytes);
    if (!document.isObject())
        throw unreadable();
    // What the loader would refuse at start is refused now, with its reason.
    QString readerError;
    // The loaded context is thrown away; only whether it loaded, and the reason, matter here.
    if (!WebExtensionContext::load(folder, QString(), &readerError))
        throw ExtensionsManagerError(ExtensionsManagerError::manifestUnreadable,
                                     QCoreApplication::translate("ExtensionsManager", "Could not read or parse manifest.json: %1.").arg(readerError));
    const QJsonObject manifest = document.object();
    // cleanPath drops a trailing slash, without which fileName() would be empty: "/home/me/dark/"
    // gives "dark".
    const QString folderName = QFileInfo(QDir::cleanPath(folder)).fileName();
    QString name = stringMember(manifest, "name").value_or(folderName);
    // "__MSG_" begins a placeholder for a translated name. It is not looked up here; the folder's
    // name stands in for it.
    if (name.startsWith(QLatin1String("__MSG_")))
        name = folderName;
    // A label, stored in the list file and shown in the pane: kept short.
    if (name.size() > kMaxNameLength)
        name.truncate(QChar::isHighSurrogate(name.at(kMaxNameLength - 1).unicode()) ? kMaxNameLength - 1
                                                                                     : kMaxNameLength);
    // Used for the debug line only. A whole number such as 3 or 3.0 gives 3; 2.5, a string or an
    // absent key gives 0.
    const QJsonValue versionValue = manifest.value(QLatin1String("manifest_version"));
    const qlonglong manifestVersion =
        versionValue.isDouble() && versionValue.toDouble() == double(versionValue.toInteger())
            ? versionValue.toInteger()
            : 0;
    std::optional<QString> optionsPath;
    // An "options_ui" object decides alone: when it has no text "page", "options_page" is not
    // consulted. "action" takes precedence over "browser_action" below in the same way.
    const QJsonValue optionsUi = manifest.value(QLatin1String("options_ui"));
    if (optionsUi.isObject())
        optionsPath = stringMember(optionsUi.toObject(), "page");
    else
        optionsPath = stringMember(manifest, "options_page");
    std::optional<QString> popupPath;
    const QJsonValue action = manifest.value(QLatin1String("action")).isObject()
                                  ? manifest.value(QLatin1String("action"))
                                  : manifest.value(QLatin1String("browser_action"));
    if (action.isObject())
        popupPath = stringMember(action.toObject(), "default_popup");
    // The manifest's words: at debug, and one line however they read.
    qCDebug(lcExtensions, "Manifest Analysis: Name=%s, V%lld, Options=%s, Popup=%s", qUtf8Printable(logSafeText(name)),
            manifestVersion, optionsPath ? qUtf8Printable(logSafeText(*optionsPath)) : "none",
            popupPath ? qUtf8Printable(logSafeText(*popupPath)) : "none");

    const std::optional<QString> managed = managedExtensionsDirectory();
    if (!managed)
        throw ExtensionsManagerError(ExtensionsManagerError::storageUnknown,
                                     QCoreApplication::translate("ExtensionsManager", "Could not determine the extensions storage location."));
    if (!makePrivateFolder(*managed))
        throw ExtensionsManagerError(ExtensionsManagerError::fileSystem,
                                     QStringLiteral("Could not create the folder \"%1\"").arg(*managed));

    // The new UUID is both the record's id and its folder name, so nothing from the manifest or
    // the picked folder's name reaches the destination path.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString destination = QDir(*managed).filePath(id);
    // Lies beside the destination, so the later rename stays within one folder and need not copy
    // anything.
    const QString partial = destination + QStringLiteral(".partial");
    // The manager can be destroyed while the coroutine waits for the copy; the pointer then turns
    // null.
    QPointer<ExtensionsManager> self(this);
    // Cancelled, the copy may still be running: what it leaves is named
    // ".partial" and never served.
    const ScopeExit stopInstalling([self] {
        // Runs however the coroutine ends: by return, by a throw, or by being destroyed while
        // suspended.
        if (self)
            self->setInstalling(false);
    });
    // Captures strings by value and no `this`, because it runs on the executor.
    std::function<QString()> copy = [folder, partial] { return copyExtensionFolder(folder, partial); };
    Task<QString> copying = runInBackground<QString>(m_executor, std::move(copy));
    setInstalling(true);
    const QString copyError = co_await std::move(copying);
    // Nothing of the manager may be touched before this check. The cleanup needs only the local
    // path.
    if (!self) {
        removeTreeWithoutFollowingLinks(partial);
        throw CancellationError();
    }
    // Cleared before the record is added, so a listener to extensionsChanged already sees the
    // install as over.
    setInstalling(false);
    if (!copyError.isEmpty()) {
        removeTreeWithoutFollowingLinks(partial);
        throw ExtensionsManagerError(ExtensionsManagerError::fileSystem, copyError);
    }
    // The final name appears only once the copy is complete. Quitting before this point leaves a
    // ".partial" folder, which the next start removes.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(destination).constData()) != 0) {
        removeTreeWithoutFollowingLinks(partial);
        throw ExtensionsManagerError(ExtensionsManagerError::fileSystem,
                                     QStringLiteral("Could not rename \"%1\"").arg(partial));
    }
    ManagedExtension record{id, name, true, id, optionsPath, popupPath, std::nullopt};
    // Read after the wait, not before it: extensions removed or toggled while the copy ran keep
    // their new state.
    QList<ManagedExtension> list = m_extensions;
    list.append(record);
    QString saveError;
    if (!save(list, &saveError)) {
        // Without a saved record nothing would refer to the folder, so it goes as well.
        removeTreeWithoutFollowingLinks(destination);
        throw ExtensionsManagerError(ExtensionsManagerError::saveFailed, saveError);
    }
    setExtensions(std::move(list));
    // The info line carries the id alone; the name, which comes from the manifest, is logged at
    // debug and escaped.
    qCInfo(lcExtensions, "Successfully installed extension %s", qUtf8Printable(id));
    qCDebug(lcExtensions, "Installed extension %s is \"%s\"", qUtf8Printable(id), qUtf8Printable(logSafeText(name)));
}

bool ExtensionsManager::removeExtension(const QString &id, QString *error)
{
    const auto found = std::find_if(m_extensions.cbegin(), m_extensions.cend(),
                                    [&](const ManagedExtension &extension) { return extension.id == id; });
    // An id that is already gone counts as removed. Should the file hold the same id twice, only
    // the first record is affected.
    if (found == m_extensions.cend())
        return true;
    const ManagedExtension removed = *found;
    // Decided before the record goes: only a served folder is ever deleted.
    const std::optional<QString> folder = servedFolder(removed);
    QList<ManagedExtension> list = m_extensions;
    // The copy has the same order as m_extensions, so the offset found in one is valid in the
    // other.
    list.removeAt(found - m_extensions.cbegin());
    QString saveError;
    if (!save(list, &saveError)) {
        if (error)
            *error = saveError;
        return false;
    }
    // The folder is deleted after the save, so a failed write leaves the record with its files.
    // Files that cannot be deleted cause a warning, not a failure: the record is already gone.
    setExtensions(std::move(list));
    if (folder && !removeTreeWithoutFollowingLinks(*folder))
        qCWarning(lcExtensions, "Could not remove all files of %s", qUtf8Printable(*folder));
    return true;
}

bool ExtensionsManager::toggleExtension(const QString &id, QString *error)
{
    // The flag is flipped in a copy, so a failed save leaves m_extensions as it was.
    QList<ManagedExtension> list = m_extensions;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const ManagedExtension &extension) { return extension.id == id; });
    if (found == list.end())
        return true;
    found->isEnabled = !found->isEnabled;
    QString saveError;
    if (!save(list, &saveError)) {
        if (error)
            *error = saveError;
        return false;
    }
    setExtensions(std::move(list));
    return true;
}

std::optional<QString> ExtensionsManager::servedFolder(const ManagedExtension &extension) const
{
    const std::optional<QString> managed = managedExtensionsDirectory();
    // The name is checked before it is joined to the folder and before the disk is asked about it.
    if (!managed || !isPlainComponent(extension.relativePath))
        return std::nullopt;
    const QString path = QDir(*managed).filePath(extension.relativePath);
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return std::nullopt;
    // Both sides are resolved, so a managed folder reached through a link still matches. The added
    // slash keeps a sibling out: "/d/ManagedExtensions2/x" does not start with
    // "/d/ManagedExtensions/". An empty root means the managed folder could not be resolved.
    const QString root = QFileInfo(*managed).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    if (root.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return path;
}

QList<QPair<QString, QUrl>> ExtensionsManager::resolvedURLs() const
{
    QList<QPair<QString, QUrl>> pairs;
    if (!m_persistencePath)
        return pairs;
    const QString managed = managedExtensionsDirectory().value_or(QString());
    // A record whose folder cannot be served is logged and skipped, and the others are still
    // returned. Its id and path come from the list file, hence the escaping.
    for (const ManagedExtension &extension : m_extensions) {
        if (!extension.isEnabled)
            continue;
        // A stored bookmark is kept but never resolved: the copy is served.
        if (const std::optional<QString> folder = servedFolder(extension)) {
            pairs.append({extension.id, QUrl::fromLocalFile(*folder)});
            continue;
        }
        qCCritical(lcExtensions, "Extension %s files missing at: %s", qUtf8Printable(logSafeText(extension.id)),
                   qUtf8Printable(logSafeText(managed + QLatin1Char('/') + extension.relativePath)));
    }
    return pairs;
}

QList<ManagedExtensionRecord> ExtensionsManager::pageRecords() const
{
    QList<ManagedExtensionRecord> records;
    records.reserve(m_extensions.size());
    // Disabled records and those whose files are missing are included, unlike in resolvedURLs().
    for (const ManagedExtension &extension : m_extensions)
        records.append({extension.id, extension.optionsPath, extension.popupPath});
    return records;
}

} // namespace tamro
