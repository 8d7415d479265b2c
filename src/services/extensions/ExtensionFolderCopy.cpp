#include "services/extensions/ExtensionFolderCopy.h"

#include "async/DiagnosticsLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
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

// Reads only through descriptors opened without following a link, so a
// folder or file swapped for a link after its check is never followed.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

std::function<void(const QString &)> &checkedHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

QString changedError(const QString &path)
{
    return QStringLiteral("\"%1\" changed while it was being copied").arg(path);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Copies the opened regular file `source` to the new file `to`, with the
// source's permissions.
QString copyOpenFile(int source, mode_t mode, const QString &from, const QString &to)
{
    Descriptor target(::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             0600));
    if (!target.isValid())
        return systemError(QStringLiteral("Could not copy to"), to);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemError(QStringLiteral("Could not copy"), from);
        if (got == 0)
            break;
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(target.get(), buffer + written, size_t(got - written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return systemError(QStringLiteral("Could not copy to"), to);
            written += put;
        }
    }
    if (::fchmod(target.get(), mode & 0777) != 0)
        return systemError(QStringLiteral("Could not copy to"), to);
    return {};
}

// Opens `name` in `folder` as the regular file `checked` said it was.
QString copyFileAt(int folder, const QString &name, const struct stat &checked, const QString &from,
                   const QString &to)
{
    // Non-blocking: a pipe swapped in must not hold the copy.
    Descriptor source(::openat(folder, QFile::encodeName(name).constData(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!source.isValid())
        return errno == ELOOP ? changedError(from) : systemError(QStringLiteral("Could not read"), from);
    struct stat opened{};
    if (::fstat(source.get(), &opened) != 0)
        return systemError(QStringLiteral("Could not read"), from);
    if (!S_ISREG(opened.st_mode) || !sameFile(opened, checked))
        return changedError(from);
    return copyOpenFile(source.get(), opened.st_mode, from, to);
}

// A shared system file, by its canonical path.
QString copySystemFile(const QString &path, const QString &to)
{
    Descriptor source(::open(QFile::encodeName(path).constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat opened{};
    if (!source.isValid() || ::fstat(source.get(), &opened) != 0)
        return systemError(QStringLiteral("Could not read"), path);
    if (!S_ISREG(opened.st_mode))
        return changedError(path);
    return copyOpenFile(source.get(), opened.st_mode, path, to);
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
// install, so nothing outside the folder is ever copied or served. Only a
// link is made or a system file read here: what the link's path names
// after a swap is at worst another place inside, or a refusal.
QString copyLink(const QString &root, const QString &from, const QString &to)
{
    const QFileInfo link(from);
    // realpath() itself: Qt's canonical path names a link to itself as that
    // link.
    char *real = ::realpath(QFile::encodeName(from).constData(), nullptr);
    const QString resolved = real ? QFile::decodeName(real) : QString();
    std::free(real);
    if (resolved.isEmpty()) {
        // Leads nowhere (or round in a loop): nothing to copy, and kept it
        // could come to lead anywhere later.
        qCInfo(lcExtensions, "Left out the link \"%s\": it leads to nothing",
               qUtf8Printable(logSafeText(relativeName(root, from))));
        return {};
    }
    const QString parent = QFileInfo(link.absolutePath()).canonicalFilePath();
    if (isInside(resolved, root) && isInside(parent, resolved)) {
        // A folder holding the link itself: a walk through it never ends.
        qCInfo(lcExtensions, "Left out the link \"%s\": it leads round in a loop",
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
        return copySystemFile(resolved, to);
    return QStringLiteral("The link \"%1\" leads outside the selected folder, to \"%2\". Links may lead only "
                          "inside the folder or to shared system files under /usr/share.")
        .arg(relativeName(root, from), resolved);
}

// The names in the opened folder, sorted.
std::optional<QList<QByteArray>> entriesOf(int folder)
{
    const int listing = ::dup(folder);
    if (listing < 0)
        return std::nullopt;
    DIR *directory = ::fdopendir(listing);
    if (!directory) {
        ::close(listing);
        return std::nullopt;
    }
    ::rewinddir(directory);
    QList<QByteArray> names;
    errno = 0;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    const bool failed = errno != 0;
    ::closedir(directory);
    if (failed)
        return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
}

// `folder` is the opened folder at `from` (a path inside `root`, for the
// messages and the links).
QString copyTree(const QString &root, int folder, const QString &from, const QString &to)
{
    struct stat self{};
    if (::fstat(folder, &self) != 0)
        return systemError(QStringLiteral("Could not read"), from);
    // Owner access whatever the source's mode, so the copy can be removed.
    if (::mkdir(QFile::encodeName(to).constData(), (self.st_mode & 07777) | 0700) != 0)
        return systemError(QStringLiteral("Could not make the folder"), to);
    const std::optional<QList<QByteArray>> names = entriesOf(folder);
    if (!names)
        return QStringLiteral("Could not read the folder \"%1\"").arg(from);
    for (const QByteArray &encoded : *names) {
        const QString name = QFile::decodeName(encoded);
        const QString source = from + QLatin1Char('/') + name;
        const QString target = to + QLatin1Char('/') + name;
        struct stat entry{};
        if (::fstatat(folder, encoded.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
            return systemError(QStringLiteral("Could not read"), source);
        if (const auto &hook = checkedHook())
            hook(source);
        QString error;
        if (S_ISDIR(entry.st_mode)) {
            Descriptor child(
                ::openat(folder, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat opened{};
            if (!child.isValid())
                error = errno == ELOOP || errno == ENOTDIR ? changedError(source)
                                                           : systemError(QStringLiteral("Could not read"), source);
            else if (::fstat(child.get(), &opened) != 0 || !sameFile(opened, entry))
                error = changedError(source);
            else
                error = copyTree(root, child.get(), source, target);
        } else if (S_ISREG(entry.st_mode)) {
            error = copyFileAt(folder, name, entry, source, target);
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
    const Descriptor folder(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isValid())
        return systemError(QStringLiteral("Could not read"), root);
    return copyTree(root, folder.get(), root, destination);
}

void setExtensionFolderCopyCheckHookForTesting(std::function<void(const QString &path)> hook)
{
    checkedHook() = std::move(hook);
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
