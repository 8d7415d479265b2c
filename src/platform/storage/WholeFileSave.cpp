#include "platform/storage/WholeFileSave.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace tamro {

// A namespace of its own: a unity build joins the files' anonymous ones.
namespace whole_file_save {

// When this process started, near enough: a save's temporary file older than
// this is an earlier run's, killed before it finished.
const timespec processStart = [] {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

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

// A save's temporary name: "<target>.tamro-save~<16 hex digits>.tmp" (64
// random bits), a form no person gives a file, so that the sweep below takes
// no file of anyone's. Earlier versions' forms are not taken: such a
// leftover is harmless, a person's file of that shape is not.
constexpr char temporaryTag[] = ".tamro-save~";
constexpr qsizetype temporaryTagLength = sizeof temporaryTag - 1;
constexpr qsizetype randomLength = 16;

QByteArray temporaryName(const QByteArray &target)
{
    const QByteArray random = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    return target + temporaryTag + QByteArray(randomLength - random.size(), '0') + random + ".tmp";
}

// The target's file name when `name` is a temporary name as `temporaryName`
// makes them; else empty.
QByteArray leftoverTarget(const QByteArray &name)
{
    if (!name.endsWith(".tmp"))
        return {};
    const QByteArray stem = name.chopped(4);
    if (stem.size() <= temporaryTagLength + randomLength)
        return {};
    for (qsizetype i = stem.size() - randomLength; i < stem.size(); ++i) {
        const char c = stem.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    }
    const QByteArray withTag = stem.chopped(randomLength);
    if (!withTag.endsWith(temporaryTag))
        return {};
    return withTag.chopped(temporaryTagLength);
}

// Whether any process holds the file open: a save under way in another
// process, or a program of the user's that took the name. Unknown (no
// /proc) counts as held.
bool heldOpen(const struct stat &file)
{
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return true;
    bool held = false;
    while (const dirent *process = ::readdir(processes)) {
        if (held)
            break;
        if (process->d_name[0] < '0' || process->d_name[0] > '9')
            continue;
        const QByteArray fds = QByteArray("/proc/") + process->d_name + "/fd";
        DIR *descriptors = ::opendir(fds.constData());
        if (!descriptors)
            continue;
        while (const dirent *fd = ::readdir(descriptors)) {
            struct stat opened {};
            if (fd->d_name[0] != '.' && ::stat((fds + '/' + fd->d_name).constData(), &opened) == 0
                && opened.st_dev == file.st_dev && opened.st_ino == file.st_ino) {
                held = true;
                break;
            }
        }
        ::closedir(descriptors);
    }
    ::closedir(processes);
    return held;
}

// Where the file system has no unnamed files, or a save was killed between
// naming its file and the rename, its temporary file stays behind. Only a
// save's own are removed: of the temporary form beside the target it saves,
// this user's, regular, older than the process and open in no process. A
// folder is listed once per process (a cache holds thousands of targets);
// each target's leftovers go at its first save.
void removeLeftovers(const QByteArray &folder, const QByteArray &targetName)
{
    static std::mutex mutex;
    // Folder, then target name: the leftovers not yet removed.
    static QHash<QByteArray, QHash<QByteArray, QList<QByteArray>>> listed;
    QList<QByteArray> names;
    {
        std::lock_guard lock(mutex);
        auto found = listed.find(folder);
        if (found == listed.end()) {
            QHash<QByteArray, QList<QByteArray>> leftovers;
            if (DIR *dir = ::opendir(folder.constData())) {
                while (const dirent *entry = ::readdir(dir)) {
                    const QByteArray name(entry->d_name);
                    const QByteArray target = leftoverTarget(name);
                    if (!target.isEmpty())
                        leftovers[target].append(name);
                }
                ::closedir(dir);
            }
            found = listed.insert(folder, leftovers);
        }
        names = found->take(targetName);
    }
    for (const QByteArray &name : std::as_const(names)) {
        const QByteArray path = folder + '/' + name;
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        const bool older = status.st_mtim.tv_sec < processStart.tv_sec
            || (status.st_mtim.tv_sec == processStart.tv_sec && status.st_mtim.tv_nsec < processStart.tv_nsec);
        if (older && !heldOpen(status))
            ::unlink(path.constData());
    }
}

// The folder of `path` as the kernel reaches it: without links or dots. As
// written where it cannot be resolved (it does not exist): a save there
// fails with the kernel's own cause.
QByteArray realFolder(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : path.left(slash);
    char *real = ::realpath(folder.constData(), nullptr);
    if (!real)
        return folder;
    QByteArray resolved(real);
    std::free(real);
    return resolved;
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return (folder.endsWith('/') ? folder : folder + '/') + name;
}

QByteArray inRealFolder(const QByteArray &path)
{
    return joined(realFolder(path), path.mid(path.lastIndexOf('/') + 1));
}

struct Target
{
    QString path;
    bool throughLink = false;
};

// The kernel follows at most this many links on one path.
constexpr int linkLimit = 40;

// The file a save through `path` writes: a link's target, followed link by
// link as the kernel follows them, whether it exists yet or not. A relative
// link leads on from its folder's real path: with that folder itself a link
// (a data folder moved to another disk), "../shared/x" names a file beside
// the folder's target, not beside the link.
std::optional<Target> resolvedTarget(const QString &path, QString *error)
{
    Target resolved{QFileInfo(path).absoluteFilePath()};
    QByteArray current = QFile::encodeName(resolved.path);
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(current.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            if (links > 0) {
                resolved.path = QFile::decodeName(inRealFolder(current));
                resolved.throughLink = true;
            }
            return resolved;
        }
        if (links == linkLimit) {
            fail(error, failure("readlink", ELOOP));
            return std::nullopt;
        }
        char text[4096];
        const ssize_t length = ::readlink(current.constData(), text, sizeof text);
        if (length < 0 || size_t(length) >= sizeof text) {
            fail(error, failure("readlink", length < 0 ? errno : ENAMETOOLONG));
            return std::nullopt;
        }
        const QByteArray target(text, length);
        current = target.startsWith('/') ? target : joined(realFolder(current), target);
    }
}

std::atomic<std::int64_t> stepDoneAt = 0;
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

void stepDone()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    stepDoneAt.store(now.tv_sec, std::memory_order_relaxed);
}

// Writes the bytes into `fd`, each step checked.
bool writeAll(int fd, const QByteArray &bytes, int *cause)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t done = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            *cause = done < 0 ? errno : EIO;
            return false;
        }
        written += done;
    }
    return true;
}

// Gives the unnamed file `fd` a temporary name beside `target`.
bool nameUnnamed(int fd, const QByteArray &target, QByteArray *name)
{
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = temporaryName(target);
        if (::linkat(AT_FDCWD, self, AT_FDCWD, name->constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        // Without /proc: the descriptor itself, where this process may.
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name->constData(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool save(const QString &targetPath, const QByteArray &target, const struct stat *existing, const QByteArray &bytes,
          bool unnamedAllowed, QString *error)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(targetPath).absolutePath());
    // Unnamed until it is whole: a kill before then leaves nothing behind.
    int fd = unnamedAllowed ? ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
    const bool unnamed = fd >= 0;
    QByteArray temporary;
    if (!unnamed) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary = temporaryName(target);
            fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd >= 0 || errno != EEXIST)
                break;
        }
        if (fd < 0)
            return fail(error, failure("open", errno));
    }
    // Every step is checked: the old file is replaced only by one the kernel
    // said it wrote, synced and closed. Qt 6.4's QSaveFile ignores the sync's
    // and the close's results, and names a short write's cause "Unknown error".
    bool fdOpen = true;
    const auto abandon = [&](const char *call, int cause) {
        if (fdOpen)
            ::close(fd);
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return fail(error, failure(call, cause));
    };
    int cause = 0;
    // Only a file lends its mode: a socket's or a FIFO's (0755, 0644 and
    // the like, made by whoever made them) is no file's mode to keep.
    if (existing && S_ISREG(existing->st_mode) && ::fchmod(fd, existing->st_mode & 07777) != 0)
        return abandon("fchmod", errno);
    if (!writeAll(fd, bytes, &cause))
        return abandon("write", cause);
    // A file system that cannot sync says so with EINVAL; that is no failure
    // of this save.
    if (::fdatasync(fd) != 0 && errno != EINVAL)
        return abandon("fdatasync", errno);
    stepDone();
    if (unnamed && !nameUnnamed(fd, target, &temporary)) {
        // Not to be named here after all: written again under a name.
        temporary.clear();
        ::close(fd);
        return save(targetPath, target, existing, bytes, false, error);
    }
    // The descriptor is gone after close whatever it answers.
    fdOpen = false;
    if (::close(fd) != 0)
        return abandon("close", errno);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return abandon("rename", errno);
    stepDone();
    // The rename is on disk once the folder is: until then a crash may bring
    // back the old file, never a broken one.
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
        stepDone();
    }
    return true;
}

} // namespace whole_file_save

std::int64_t lastSaveStepSeconds()
{
    return whole_file_save::stepDoneAt.load(std::memory_order_relaxed);
}

bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *error, qint64 sizeLimit,
                   const OwnContent &ownContent)
{
    using namespace whole_file_save;
    // What its reader would refuse at the next start is not written: the
    // old file stays, readable.
    if (bytes.size() > sizeLimit)
        return fail(error, QStringLiteral("the content is %1 bytes long, more than the %2 a read of the file takes")
                               .arg(bytes.size())
                               .arg(sizeLimit));
    // Through a link, its target is written, not the link, even when it does
    // not exist yet (a synced folder not mounted); an existing file keeps its
    // mode.
    const std::optional<Target> resolved = resolvedTarget(path, error);
    if (!resolved)
        return false;
    const QString &targetPath = resolved->path;
    const QByteArray target = QFile::encodeName(targetPath);
    struct stat status {};
    const bool exists = ::stat(target.constData(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        return fail(error, QStringLiteral("%1 is a folder").arg(targetPath));
    // A device is never replaced, nor anything but a file a link leads to: a
    // link to /dev/zero would have the device node renamed away (as root),
    // and what a link names lies outside the store's folder.
    if (exists && !S_ISREG(status.st_mode)
        && (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || resolved->throughLink))
        return fail(error, QStringLiteral("%1 is no regular file").arg(targetPath));
    // The new file would be this user's: another user's file (one it may
    // write, or any as root) would change hands, whatever path led to it (a
    // link, a data folder that is a link, root with a user's HOME).
    if (exists && status.st_uid != ::geteuid())
        return fail(error, QStringLiteral("%1 belongs to another user (uid %2)").arg(targetPath).arg(status.st_uid));
    // Nor is a new one made in another user's folder (a data folder made a
    // link to theirs), unless anyone makes their own there (sticky, /tmp).
    struct stat folderStatus {};
    const QByteArray folder = realFolder(target);
    if (!exists && ::stat(folder.constData(), &folderStatus) == 0 && folderStatus.st_uid != ::geteuid()
        && !(folderStatus.st_mode & S_ISVTX))
        return fail(error, QStringLiteral("%1 belongs to another user (uid %2)")
                               .arg(QFile::decodeName(folder))
                               .arg(folderStatus.st_uid));
    if (exists && ::access(target.constData(), W_OK) != 0)
        return fail(error, QStringLiteral("%1 is not writable").arg(targetPath));
    // What a link leads to may be any file of this user's (root's
    // /etc/docker/daemon.json): only one that reads as the store's own, or
    // holds nothing, is written over.
    if (exists && resolved->throughLink && ownContent && status.st_size > 0) {
        const StoredFileRead read = readStoredFile(targetPath, sizeLimit);
        if (!read.wasRead())
            return fail(error, QStringLiteral("%1 could not be read: %2").arg(targetPath, read.reason));
        if (!read.bytes.isEmpty() && !ownContent(targetPath, read.bytes))
            return fail(error,
                        QStringLiteral("%1, where a link leads, does not read as the store's own file").arg(targetPath));
    }
    const QFileInfo targetInfo(targetPath);
    removeLeftovers(QFile::encodeName(targetInfo.absolutePath()), QFile::encodeName(targetInfo.fileName()));
    return save(targetPath, target, exists ? &status : nullptr, bytes, true, error);
}

bool removeWholeFile(const QString &path, QString *error)
{
    using namespace whole_file_save;
    // A link stays: what it leads to goes, and the next save writes it anew
    // where the link leads (a synced folder).
    const std::optional<Target> resolved = resolvedTarget(path, error);
    if (!resolved)
        return false;
    const QByteArray target = QFile::encodeName(resolved->path);
    struct stat status {};
    if (::lstat(target.constData(), &status) != 0)
        return errno == ENOENT || fail(error, failure("lstat", errno));
    if (S_ISDIR(status.st_mode))
        return fail(error, QStringLiteral("%1 is a folder").arg(resolved->path));
    // What a link names lies outside the store's folder: only a file this
    // user's save made there goes.
    if (resolved->throughLink && !S_ISREG(status.st_mode))
        return fail(error, QStringLiteral("%1 is no regular file").arg(resolved->path));
    if (resolved->throughLink && status.st_uid != ::geteuid())
        return fail(error,
                    QStringLiteral("%1 belongs to another user (uid %2)").arg(resolved->path).arg(status.st_uid));
    if (::unlink(target.constData()) != 0)
        return errno == ENOENT || fail(error, failure("unlink", errno));
    const int folderFd = ::open(realFolder(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace tamro
