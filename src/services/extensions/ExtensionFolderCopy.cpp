#include "services/extensions/ExtensionFolderCopy.h"

#include "async/DiagnosticsLogger.h"
#include "platform/storage/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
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

// The length of the well-formed UTF-8 sequence `bytes` starts with; 0 when
// it starts with none.
qsizetype utf8SequenceLength(QByteArrayView bytes)
{
    const uchar lead = uchar(bytes.at(0));
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t lowest = 0;
    char32_t point = 0;
    if ((lead & 0xe0) == 0xc0) {
        length = 2, lowest = 0x80, point = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, lowest = 0x800, point = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, lowest = 0x10000, point = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        const uchar next = uchar(bytes.at(i));
        if ((next & 0xc0) != 0x80)
            return 0;
        point = (point << 6) | (next & 0x3f);
    }
    // Overlong forms, surrogates and points past Unicode are not UTF-8.
    if (point < lowest || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
        return 0;
    return length;
}

// A path as the messages show it: see shownPath().
QString shown(const QByteArray &path)
{
    return shownPath(path);
}

QString systemError(const QString &action, const QByteArray &path)
{
    const int error = errno;
    return QStringLiteral("%1 \"%2\": %3").arg(action, shown(path), QString::fromLocal8Bit(std::strerror(error)));
}

bool isInside(const QByteArray &canonicalPath, const QByteArray &canonicalRoot)
{
    return canonicalPath == canonicalRoot ||
           (canonicalPath.startsWith(canonicalRoot) && canonicalPath.at(canonicalRoot.size()) == '/');
}

std::function<void(const QString &)> &checkedHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

QString changedError(const QByteArray &path)
{
    return QStringLiteral("\"%1\" changed while it was being copied").arg(shown(path));
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The parent folder of an absolute path.
QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The canonical path of `path`, empty when it leads nowhere. realpath()
// itself: Qt's canonical path names a link to itself as that link.
QByteArray canonicalOf(const QByteArray &path)
{
    char *real = ::realpath(path.constData(), nullptr);
    const QByteArray resolved = real ? QByteArray(real) : QByteArray();
    std::free(real);
    return resolved;
}

// `target` relative to the folder `from`, both canonical.
QByteArray relativeTo(const QByteArray &from, const QByteArray &target)
{
    const QList<QByteArray> base = from.split('/');
    const QList<QByteArray> to = target.split('/');
    qsizetype common = 0;
    while (common < base.size() && common < to.size() && base.at(common) == to.at(common))
        ++common;
    QList<QByteArray> parts;
    for (qsizetype i = common; i < base.size(); ++i)
        if (!base.at(i).isEmpty())
            parts.append("..");
    for (qsizetype i = common; i < to.size(); ++i)
        if (!to.at(i).isEmpty())
            parts.append(to.at(i));
    return parts.isEmpty() ? QByteArray(".") : parts.join('/');
}

// Copies the opened regular file `source` to the new file `to`, with the
// source's permissions.
QString copyOpenFile(int source, mode_t mode, const QByteArray &from, const QByteArray &to)
{
    FileDescriptor target(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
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
QString copyFileAt(int folder, const QByteArray &name, const struct stat &checked, const QByteArray &from,
                   const QByteArray &to)
{
    // Non-blocking: a pipe swapped in must not hold the copy.
    FileDescriptor source(
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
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
QString copySystemFile(const QByteArray &path, const QByteArray &to)
{
    FileDescriptor source(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat opened{};
    if (!source.isValid() || ::fstat(source.get(), &opened) != 0)
        return systemError(QStringLiteral("Could not read"), path);
    if (!S_ISREG(opened.st_mode))
        return changedError(path);
    return copyOpenFile(source.get(), opened.st_mode, path, to);
}

QByteArray relativeName(const QByteArray &root, const QByteArray &path)
{
    return path == root ? QByteArray(".") : path.mid(root.size() + 1);
}

// Read-only shared files a packaged extension may link to (the Debian
// packages link their fonts into /usr/share/fonts).
bool isSharedSystemFile(const QByteArray &canonicalPath)
{
    struct stat entry{};
    return isInside(canonicalPath, QByteArrayLiteral("/usr/share")) && ::stat(canonicalPath.constData(), &entry) == 0 &&
           S_ISREG(entry.st_mode);
}

// A link is kept only when it leads inside the picked folder, and then as a
// relative link so the copy's link leads inside the copy. A shared system
// file is copied as that file; a link leading anywhere else refuses the
// install, so nothing outside the folder is ever copied or served. Only a
// link is made or a system file read here: what the link's path names
// after a swap is at worst another place inside, or a refusal.
QString copyLink(const QByteArray &root, const QByteArray &from, const QByteArray &to)
{
    const QByteArray resolved = canonicalOf(from);
    if (resolved.isEmpty()) {
        // Leads nowhere (or round in a loop): nothing to copy, and kept it
        // could come to lead anywhere later.
        qCInfo(lcExtensions, "Left out the link \"%s\": it leads to nothing",
               qUtf8Printable(logSafeText(shown(relativeName(root, from)))));
        return {};
    }
    const QByteArray parent = canonicalOf(parentOf(from));
    if (isInside(resolved, root) && isInside(parent, resolved)) {
        // A folder holding the link itself: a walk through it never ends.
        qCInfo(lcExtensions, "Left out the link \"%s\": it leads round in a loop",
               qUtf8Printable(logSafeText(shown(relativeName(root, from)))));
        return {};
    }
    if (isInside(resolved, root)) {
        if (::symlink(relativeTo(parent, resolved).constData(), to.constData()) != 0)
            return systemError(QStringLiteral("Could not make the link"), to);
        return {};
    }
    if (isSharedSystemFile(resolved))
        return copySystemFile(resolved, to);
    return QStringLiteral("The link \"%1\" leads outside the selected folder, to \"%2\". Links may lead only "
                          "inside the folder or to shared system files under /usr/share.")
        .arg(shown(relativeName(root, from)), shown(resolved));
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
// messages and the links). Paths are the file system's bytes throughout: a
// name that is not UTF-8 is copied as it is.
QString copyTree(const QByteArray &root, int folder, const QByteArray &from, const QByteArray &to)
{
    struct stat self{};
    if (::fstat(folder, &self) != 0)
        return systemError(QStringLiteral("Could not read"), from);
    // Owner access whatever the source's mode, so the copy can be removed.
    if (::mkdir(to.constData(), (self.st_mode & 07777) | 0700) != 0)
        return systemError(QStringLiteral("Could not make the folder"), to);
    const std::optional<QList<QByteArray>> names = entriesOf(folder);
    if (!names)
        return QStringLiteral("Could not read the folder \"%1\"").arg(shown(from));
    for (const QByteArray &name : *names) {
        const QByteArray source = from + '/' + name;
        const QByteArray target = to + '/' + name;
        struct stat entry{};
        if (::fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
            return systemError(QStringLiteral("Could not read"), source);
        if (const auto &hook = checkedHook())
            hook(QFile::decodeName(source));
        QString error;
        if (S_ISDIR(entry.st_mode)) {
            FileDescriptor child(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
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
            error = QStringLiteral("\"%1\" is not a file, a folder or a link").arg(shown(source));
        }
        if (!error.isEmpty())
            return error;
    }
    return {};
}

} // namespace

QString shownPath(const QByteArray &path)
{
    QString shownText;
    const auto decode = [&shownText](QByteArrayView valid) {
        shownText += logSafeText(QString::fromUtf8(valid), std::numeric_limits<qsizetype>::max());
    };
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < path.size()) {
        const qsizetype length = utf8SequenceLength(QByteArrayView(path).sliced(i));
        if (length > 0) {
            i += length;
            continue;
        }
        decode(QByteArrayView(path).sliced(start, i - start));
        shownText += QStringLiteral("\\x%1").arg(uint(uchar(path.at(i))), 2, 16, QLatin1Char('0'));
        start = ++i;
    }
    decode(QByteArrayView(path).sliced(start));
    return shownText;
}

QString copyExtensionFolder(const QString &source, const QString &destination)
{
    const QByteArray picked = QFile::encodeName(source);
    const QByteArray root = canonicalOf(picked);
    struct stat top{};
    if (root.isEmpty() || ::stat(root.constData(), &top) != 0 || !S_ISDIR(top.st_mode))
        return QStringLiteral("\"%1\" is not a folder").arg(shown(picked));
    const FileDescriptor folder(::open(root.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isValid())
        return systemError(QStringLiteral("Could not read"), root);
    return copyTree(root, folder.get(), root, QFile::encodeName(destination));
}

void setExtensionFolderCopyCheckHookForTesting(std::function<void(const QString &path)> hook)
{
    checkedHook() = std::move(hook);
}

namespace {

bool removeTreeAt(const QByteArray &path)
{
    struct stat entry{};
    if (::lstat(path.constData(), &entry) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(entry.st_mode))
        return ::unlink(path.constData()) == 0;
    // A folder without owner access (copied so) cannot be listed or emptied.
    ::chmod(path.constData(), (entry.st_mode & 07777) | 0700);
    bool removed = true;
    const FileDescriptor folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const std::optional<QList<QByteArray>> names =
        folder.isValid() ? entriesOf(folder.get()) : std::optional<QList<QByteArray>>();
    if (!names)
        removed = false;
    else
        for (const QByteArray &name : *names)
            removed = removeTreeAt(path + '/' + name) && removed;
    return ::rmdir(path.constData()) == 0 && removed;
}

} // namespace

// By bytes, so a name that is not UTF-8 goes too.
bool removeTreeWithoutFollowingLinks(const QString &path)
{
    return removeTreeAt(QFile::encodeName(path));
}

} // namespace tamro
