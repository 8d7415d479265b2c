#include "platform/storage/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

#include <cerrno>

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

} // namespace tamro
