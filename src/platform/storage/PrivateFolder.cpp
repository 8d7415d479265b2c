#include "platform/storage/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

#include <cerrno>
#include <unistd.h>

namespace tamro {

namespace {

constexpr mode_t kPrivateMode = S_IRWXU;

bool isPrivateFolder(const QByteArray &native)
{
    struct stat info {};
    return ::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           (info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) == kPrivateMode;
}

} // namespace

bool makePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The missing folders, innermost first.
    QStringList missing;
    for (QString folder = absolute; !QFileInfo::exists(folder);) {
        missing.append(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (auto it = missing.crbegin(); it != missing.crend(); ++it) {
        const QByteArray native = QFile::encodeName(*it);
        // mkdir applies the umask, which may only narrow the mode; chmod
        // states it in full.
        if (::mkdir(native.constData(), kPrivateMode) != 0 && errno != EEXIST)
            return false;
        ::chmod(native.constData(), kPrivateMode);
    }
    const QByteArray native = QFile::encodeName(absolute);
    if (!isPrivateFolder(native))
        ::chmod(native.constData(), kPrivateMode);
    return isPrivateFolder(native);
}

std::optional<uid_t> otherUsersFolder(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());;) {
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0) {
            const bool missing = folder != QDir::cleanPath(QFileInfo(path).absoluteFilePath());
            // A folder still to be made becomes its maker's: only root can
            // make one in a folder of another user's that is not shared.
            if (info.st_uid == ::geteuid() || (missing && ((info.st_mode & S_ISVTX) || ::geteuid() != 0)))
                return std::nullopt;
            return info.st_uid;
        }
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return std::nullopt;
        folder = parent;
    }
}

} // namespace tamro
