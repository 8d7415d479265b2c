#include "platform/storage/WholeFileSave.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace tamro {

namespace {

QString failure(const char *call, int cause)
{
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(call), QString::fromLocal8Bit(std::strerror(cause)));
}

bool fail(QString *error, QString reason)
{
    if (error)
        *error = std::move(reason);
    return false;
}

// Opens a new file beside `target` that no one else has, with the mode the
// kernel gives a new file (the umask applied).
int openTemporary(const QByteArray &target, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // Through a link, its target is replaced, not the link; an existing file
    // keeps its mode.
    QFileInfo existing(path);
    QString targetPath = path;
    if (existing.isSymLink() && existing.exists())
        targetPath = existing.canonicalFilePath();
    const QByteArray target = QFile::encodeName(targetPath);
    struct stat status {};
    const bool exists = ::stat(target.constData(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        return fail(error, QStringLiteral("%1 is a folder").arg(targetPath));
    if (exists && ::access(target.constData(), W_OK) != 0)
        return fail(error, QStringLiteral("%1 is not writable").arg(targetPath));

    QByteArray temporary;
    const int fd = openTemporary(target, &temporary);
    if (fd < 0)
        return fail(error, failure("open", errno));
    // Every step is checked: the old file is replaced only by one the kernel
    // said it wrote, synced and closed. Qt 6.4's QSaveFile ignores the sync's
    // and the close's results, and names a short write's cause "Unknown error".
    const auto abandon = [&](const char *call, int cause, bool open) {
        if (open)
            ::close(fd);
        ::unlink(temporary.constData());
        return fail(error, failure(call, cause));
    };
    if (exists && ::fchmod(fd, status.st_mode & 07777) != 0)
        return abandon("fchmod", errno, true);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t done = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return abandon("write", done < 0 ? errno : EIO, true);
        written += done;
    }
    // A file system that cannot sync says so with EINVAL; that is no failure
    // of this save.
    if (::fdatasync(fd) != 0 && errno != EINVAL)
        return abandon("fdatasync", errno, true);
    // The descriptor is gone after close whatever it answers.
    if (::close(fd) != 0)
        return abandon("close", errno, false);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return abandon("rename", errno, false);
    // The rename is on disk once the folder is: until then a crash may bring
    // back the old file, never a broken one.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(targetPath).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace tamro
