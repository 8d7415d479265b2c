#include "platform/storage/PrivateFolder.h"

#include "async/DiagnosticsLogger.h"
#include "platform/storage/StoredFileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace tamro {

namespace {

constexpr mode_t kPrivateMode = S_IRWXU;

bool exists(const QByteArray &native)
{
    struct stat status {};
    return ::lstat(native.constData(), &status) == 0;
}

QString kindOf(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a folder of another user's (uid %1)").arg(status.st_uid);
    if (S_ISREG(status.st_mode))
        return QStringLiteral("a file");
    return fileKindName(status.st_mode);
}

// What lies at `native` when it is no folder of this user's, for the log.
QString whatLiesAt(const QByteArray &native, int openCause)
{
    struct stat at {};
    if (::lstat(native.constData(), &at) != 0)
        return QString::fromLocal8Bit(std::strerror(openCause));
    if (!S_ISLNK(at.st_mode))
        return kindOf(at);
    const QString target = QFileInfo(QFile::decodeName(native)).symLinkTarget();
    struct stat led {};
    if (::stat(native.constData(), &led) != 0)
        return QStringLiteral("a link to %1, which leads nowhere").arg(target);
    return QStringLiteral("a link to %1 (%2)").arg(target, kindOf(led));
}

// A link at the folder's place to a folder of this user's.
bool linksToOwnFolder(const QByteArray &native)
{
    struct stat at {};
    struct stat led {};
    return ::lstat(native.constData(), &at) == 0 && S_ISLNK(at.st_mode) && ::stat(native.constData(), &led) == 0
        && S_ISDIR(led.st_mode) && led.st_uid == ::geteuid();
}

// Sets the folder at `native` itself to 0700 (always when `made`), through a
// descriptor that no link at its place could have led elsewhere.
bool makeOwnFolderPrivate(const QByteArray &native, bool made, QString *refusal)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        if (linksToOwnFolder(native))
            return true;
        *refusal = whatLiesAt(native, cause);
        return false;
    }
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0;
    if (ok && status.st_uid != ::geteuid()) {
        *refusal = kindOf(status);
        ok = false;
    } else if (ok && (made || (status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) != kPrivateMode)) {
        // mkdir applies the umask, which may only narrow the mode; fchmod
        // states it in full.
        ok = ::fchmod(fd, kPrivateMode) == 0;
        if (!ok)
            *refusal = QStringLiteral("a folder whose mode could not be set: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ::close(fd);
    return ok;
}

// Each refused folder is said once per process, whoever asks for it.
void sayRefused(const QString &folder, const QString &what)
{
    static std::mutex mutex;
    static QSet<QString> said;
    {
        std::lock_guard lock(mutex);
        if (said.contains(folder))
            return;
        said.insert(folder);
    }
    qCWarning(lcApp, "The folder %s is %s: left as it is, and nothing is kept in it",
              qUtf8Printable(logSafeText(folder)), qUtf8Printable(logSafeText(what)));
}

} // namespace

bool makePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The missing folders, innermost first; a dangling link is no missing folder.
    QStringList missing;
    for (QString folder = absolute; !exists(QFile::encodeName(folder));) {
        missing.append(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (auto it = missing.crbegin(); it != missing.crend(); ++it) {
        const QByteArray native = QFile::encodeName(*it);
        const bool made = ::mkdir(native.constData(), kPrivateMode) == 0;
        if (!made && errno != EEXIST)
            return false;
        QString refusal;
        if (!makeOwnFolderPrivate(native, made, &refusal)) {
            if (!refusal.isEmpty())
                sayRefused(*it, refusal);
            return false;
        }
    }
    if (!missing.isEmpty())
        return true;
    QString refusal;
    if (makeOwnFolderPrivate(QFile::encodeName(absolute), false, &refusal))
        return true;
    if (!refusal.isEmpty())
        sayRefused(absolute, refusal);
    return false;
}

bool isOwnFolder(const QString &path)
{
    struct stat status {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid();
}

std::optional<OtherUsersFolder> otherUsersFolder(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (QString folder = absolute;;) {
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0) {
            const bool missing = folder != absolute;
            // A folder still to be made becomes its maker's: only root can
            // make one in a folder of another user that is not shared.
            if (info.st_uid == ::geteuid() || (missing && ((info.st_mode & S_ISVTX) || ::geteuid() != 0)))
                return std::nullopt;
            return OtherUsersFolder{folder, info.st_uid};
        }
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return std::nullopt;
        folder = parent;
    }
}

} // namespace tamro
