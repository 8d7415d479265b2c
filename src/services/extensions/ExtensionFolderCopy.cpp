#include "services/extensions/ExtensionFolderCopy.h"

#include "async/DiagnosticsLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tamro {

namespace {

QString systemError(const QString &action, const QString &path)
{
    return QStringLiteral("%1 \"%2\": %3").arg(action, path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool isInside(const QString &canonicalPath, const QString &canonicalRoot)
{
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

QString copyFile(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.copy(to))
        return QStringLiteral("Could not copy \"%1\": %2").arg(from, source.errorString());
    return {};
}

QString relativeName(const QString &root, const QString &path)
{
    return QDir(root).relativeFilePath(path);
}

// Read-only shared files a packaged extension may link to (the Debian
// packages link their fonts into /usr/share/fonts).
bool isSharedSystemFile(const QString &canonicalPath)
{
    return isInside(canonicalPath, QStringLiteral("/usr/share")) && QFileInfo(canonicalPath).isFile();
}

// A link is kept only when it leads inside the picked folder, and then as a
// relative link so the copy's link leads inside the copy. A shared system
// file is copied as that file; a link leading anywhere else refuses the
// install, so nothing outside the folder is ever copied or served.
QString copyLink(const QString &root, const QString &from, const QString &to)
{
    const QFileInfo link(from);
    const QString resolved = link.canonicalFilePath();
    if (resolved.isEmpty()) {
        // Leads nowhere (or round in a loop): nothing to copy, and kept it
        // could come to lead anywhere later.
        qCInfo(lcExtensions, "Left out the link \"%s\": it leads to nothing",
               qUtf8Printable(logSafeText(relativeName(root, from))));
        return {};
    }
    if (isInside(resolved, root)) {
        const QString target = QDir(link.absolutePath()).relativeFilePath(resolved);
        if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(to).constData()) != 0)
            return systemError(QStringLiteral("Could not make the link"), to);
        return {};
    }
    if (isSharedSystemFile(resolved))
        return copyFile(resolved, to);
    return QStringLiteral("The link \"%1\" leads outside the selected folder, to \"%2\". Links may lead only "
                          "inside the folder or to shared system files under /usr/share.")
        .arg(relativeName(root, from), resolved);
}

QString copyTree(const QString &root, const QString &from, const QString &to)
{
    struct stat folder{};
    if (::stat(QFile::encodeName(from).constData(), &folder) != 0)
        return systemError(QStringLiteral("Could not read"), from);
    // Owner access whatever the source's mode, so the copy can be removed.
    if (::mkdir(QFile::encodeName(to).constData(), (folder.st_mode & 07777) | 0700) != 0)
        return systemError(QStringLiteral("Could not make the folder"), to);
    QDir directory(from);
    if (!directory.isReadable())
        return QStringLiteral("Could not read the folder \"%1\"").arg(from);
    const QStringList names =
        directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString source = directory.filePath(name);
        const QString target = QDir(to).filePath(name);
        struct stat entry{};
        if (::lstat(QFile::encodeName(source).constData(), &entry) != 0)
            return systemError(QStringLiteral("Could not read"), source);
        QString error;
        if (S_ISDIR(entry.st_mode)) {
            error = copyTree(root, source, target);
        } else if (S_ISREG(entry.st_mode)) {
            error = copyFile(source, target);
        } else if (S_ISLNK(entry.st_mode)) {
            error = copyLink(root, source, target);
        } else {
            error = QStringLiteral("\"%1\" is not a file, a folder or a link").arg(source);
        }
        if (!error.isEmpty())
            return error;
    }
    return {};
}

} // namespace

QString copyExtensionFolder(const QString &source, const QString &destination)
{
    const QString root = QFileInfo(source).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return QStringLiteral("\"%1\" is not a folder").arg(source);
    return copyTree(root, root, destination);
}

bool removeTreeWithoutFollowingLinks(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat entry{};
    if (::lstat(encoded.constData(), &entry) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(entry.st_mode))
        return ::unlink(encoded.constData()) == 0;
    // A folder without owner access (copied so) cannot be listed or emptied.
    ::chmod(encoded.constData(), (entry.st_mode & 07777) | 0700);
    bool removed = true;
    const QStringList names = QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        removed = removeTreeWithoutFollowingLinks(QDir(path).filePath(name)) && removed;
    return ::rmdir(encoded.constData()) == 0 && removed;
}

} // namespace tamro
