/*
 * Reads a whole file into memory under a size cap, and renames a file that cannot be used out of
 * the way. A read checks the path, opens it, checks the open descriptor again, and then loops
 * until end of file. Each way it can stop becomes an outcome with a reason fit for a log line,
 * built by the small helpers at the top. No state is shared between calls, and the rename runs
 * only when a caller asks for it.
 */
#include "platform/storage/StoredFileRead.h"

#include "platform/storage/FileDescriptor.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tamro {

namespace {

StoredFileRead outcome(StoredFileRead::Outcome kind, QString reason)
{
    StoredFileRead read;
    read.outcome = kind;
    read.reason = std::move(reason);
    return read;
}

StoredFileRead refusedKind(const QByteArray &name, const QString &what)
{
    struct stat own {};
    // readStoredFile's stat followed the link, so only lstat can tell that the name itself is one.
    // This changes the wording alone: if lstat fails, the plain kind is reported.
    const bool link = ::lstat(name.constData(), &own) == 0 && S_ISLNK(own.st_mode);
    return outcome(StoredFileRead::Outcome::refused, link ? QStringLiteral("a link to %1").arg(what) : what);
}

StoredFileRead refusedKind(const QByteArray &name, mode_t mode)
{
    return refusedKind(name, fileKindName(mode));
}

// The kernel's own file systems: their files are regular, of size 0, and
// read as what the kernel tells the reader (its environment, its memory
// map), which no save wrote and nothing may keep.
const char *pseudoFileSystemName(int fd)
{
    struct statfs system {};
    // Null stands for a failed query as well as for a file system not listed below; in both cases
    // the read goes on.
    if (::fstatfs(fd, &system) != 0)
        return nullptr;
    switch (static_cast<unsigned long>(system.f_type)) {
    case PROC_SUPER_MAGIC:
        return "proc";
    case SYSFS_MAGIC:
        return "sysfs";
    case DEBUGFS_MAGIC:
        return "debugfs";
    case TRACEFS_MAGIC:
        return "tracefs";
    case SECURITYFS_MAGIC:
        return "securityfs";
    case SELINUX_MAGIC:
        return "selinuxfs";
    case SMACK_MAGIC:
        return "smackfs";
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
        return "cgroup";
    case BPF_FS_MAGIC:
        return "bpf";
    case EFIVARFS_MAGIC:
        return "efivarfs";
    case PSTOREFS_MAGIC:
        return "pstore";
    case BINFMTFS_MAGIC:
        return "binfmt_misc";
    case NSFS_MAGIC:
        return "nsfs";
    // configfs, which <linux/magic.h> does not name.
    case 0x62656570:
        return "configfs";
    default:
        return nullptr;
    }
}

StoredFileRead tooLarge(qint64 limit)
{
    return outcome(StoredFileRead::Outcome::refused, QStringLiteral("more than %1 bytes long").arg(limit));
}

StoredFileRead unreadable(int cause)
{
    // stat gives ENOENT for a dangling link too, so it ends up as missing, the default outcome.
    if (cause == ENOENT)
        return StoredFileRead();
    return outcome(StoredFileRead::Outcome::failed,
                   QStringLiteral("unreadable (%1)").arg(QString::fromLocal8Bit(std::strerror(cause))));
}

} // namespace

QString fileKindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    // Needs a mode from lstat; stat reports what the link leads to.
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("no regular file");
}

StoredFileRead readStoredFile(const QString &path, qint64 sizeLimit)
{
    const QByteArray name = QFile::encodeName(path);
    // Where a link leads is looked at first: a device or a FIFO is never opened.
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return unreadable(errno);
    if (!S_ISREG(status.st_mode))
        return refusedKind(name, status.st_mode);
    // A file of exactly the limit passes. This look only spares an open: the loop below counts the
    // bytes that really arrive.
    if (status.st_size > sizeLimit)
        return tooLarge(sizeLimit);
    // If a FIFO takes the name after the look, O_NONBLOCK keeps the open from waiting for a
    // writer.
    const FileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isValid())
        return unreadable(errno);
    // Swapped since the look: judge what was opened.
    if (::fstat(file.get(), &status) != 0)
        return unreadable(errno);
    if (!S_ISREG(status.st_mode))
        return refusedKind(name, status.st_mode);
    if (const char *system = pseudoFileSystemName(file.get()))
        return refusedKind(name, QStringLiteral("a file of the kernel's %1 file system").arg(QLatin1String(system)));

    StoredFileRead read;
    // The spare byte lets the end be seen without growing: a 100-byte file gets 101, the first
    // read can fill 100 and the next returns 0.
    read.bytes.resize(qsizetype(std::min<qint64>(status.st_size, sizeLimit)) + 1);
    qsizetype total = 0;
    while (true) {
        if (total == read.bytes.size()) {
            // Grown since the look: read on, up to the cap.
            if (total > sizeLimit)
                return tooLarge(sizeLimit);
            // With a cap of 1000, a full buffer of 601 grows to 1001, not 1202; filling that last
            // byte proves the file too long.
            read.bytes.resize(qsizetype(std::min<qint64>(qint64(total) * 2, sizeLimit + 1)));
        }
        const ssize_t got = ::read(file.get(), read.bytes.data() + total, size_t(read.bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        // The bytes gathered so far are dropped with the local result; a partial read is never
        // returned.
        if (got < 0)
            return unreadable(errno);
        if (got == 0)
            break;
        total += got;
    }
    if (total > sizeLimit)
        return tooLarge(sizeLimit);
    read.bytes.truncate(total);
    read.outcome = StoredFileRead::Outcome::read;
    // Drops the file type bits: 0100644 becomes 0644.
    read.mode = status.st_mode & 07777;
    return read;
}

std::optional<QString> setAsideUnreadable(const QString &path, const QString &asideBase)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = (asideBase.isEmpty() ? path : asideBase) + QStringLiteral(".unreadable-") + stamp;
    QString aside = base;
    // A dangling link counts as taken: its name is.
    const auto taken = [](const QString &name) {
        struct stat status {};
        return ::lstat(QFile::encodeName(name).constData(), &status) == 0;
    };
    // rename would silently replace a file already there, and the stamp counts whole seconds, so a
    // second one within the same second gets "-1", the next "-2".
    for (int n = 1; taken(aside); ++n)
        aside = base + u'-' + QString::number(n);
    // Fails across file systems, so the aside base must lie on the same one as the path.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return std::nullopt;
    return aside;
}

} // namespace tamro
