#include "platform/instance/ApplicationInstance.h"

#include "async/DiagnosticsLogger.h"
#include "platform/instance/LaunchCommandLine.h"
#include "platform/localization/AppLocalization.h"
#include "platform/notifications/FreedesktopNotifier.h"
#include "platform/storage/FileDescriptor.h"
#include "platform/storage/StoredFileRead.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QLockFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>
#include <QWindow>
#include <QSysInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

namespace tamro {

const QString ApplicationInstance::serviceName = QStringLiteral("com.tamro.Tamro");
const QString ApplicationInstance::objectPath = QStringLiteral("/com/tamro/Tamro");
const QString ApplicationInstance::interfaceName = QStringLiteral("org.freedesktop.Application");

namespace {

const QString activationTokenKey = QStringLiteral("activation-token");

QString activationToken(const QVariantMap &platformData)
{
    return platformData.value(activationTokenKey).toString();
}

const char *lockErrorName(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::NoError:
        return "no error";
    case QLockFile::LockFailedError:
        return "held";
    case QLockFile::PermissionError:
        return "no permission to write its lock file";
    case QLockFile::UnknownError:
        return "its lock file could not be written";
    }
    return "unknown";
}

} // namespace

// A namespace of its own: a unity build joins the files' anonymous ones.
namespace instance_lock {

// QLockFile writes five short lines (process, program, host, machine id, boot
// id); anything longer is none it wrote.
constexpr qsizetype sizeLimit = 4096;

// QLockFile makes its file, then flocks and writes it: a file this young
// that is empty or not yet a lock's may be in that gap.
constexpr std::chrono::seconds writingTime{5};
constexpr std::chrono::milliseconds lookInterval{100};
constexpr int patientLooks = int(writingTime / lookInterval);

// Set-aside files kept, the newest; the names tried.
constexpr int keptAside = 3;
constexpr int asideNames = 20;

struct Owner
{
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray hostId;
    QByteArray bootId;
};

// What lies at the lock's path, looked at without following a link, without
// blocking and never read past `sizeLimit`: QLockFile opens and reads it
// without bound (a FIFO blocks it for good, /dev/zero never ends).
struct Found
{
    enum class Kind { nothing, replaced, notAFile, tooLarge, unreadable, notALock, lock };
    Kind kind = Kind::nothing;
    // For the log: "a FIFO", "empty", ...
    QString what;
    Owner owner;
    // Another open file holds its flock, as a live QLockFile does.
    bool claimed = false;
    // The flock answered (taken or held): on this file system a live
    // QLockFile holds it.
    bool flockWorks = false;
    // Changed less than `writingTime` ago, or in the future.
    bool young = false;
    dev_t device = 0;
    ino_t inode = 0;
    // Open and, unless claimed, flocked while this lives: a launch judging it
    // at the same time cannot take it as well.
    FileDescriptor file;
};

QString unreadable(int cause)
{
    return QStringLiteral("unreadable (%1)").arg(QString::fromLocal8Bit(std::strerror(cause)));
}

QString causeText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool isYoung(const struct stat &status)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto changed = std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    const auto current = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    return current - changed < writingTime;
}

// `flockYoung`: flock a young file that is no lock yet as well. A QLockFile
// in its gap fails its own flock on one held here, and runs unclaimed.
Found inspect(const QByteArray &path, bool flockYoung)
{
    Found found;
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0) {
        if (errno != ENOENT) {
            found.kind = Found::Kind::unreadable;
            found.what = unreadable(errno);
        }
        return found;
    }
    found.device = status.st_dev;
    found.inode = status.st_ino;
    if (!S_ISREG(status.st_mode)) {
        found.kind = Found::Kind::notAFile;
        found.what = fileKindName(status.st_mode);
        return found;
    }
    if (status.st_size > sizeLimit) {
        found.kind = Found::Kind::tooLarge;
        found.what = QStringLiteral("%1 bytes long").arg(qint64(status.st_size));
        return found;
    }
    found.file = FileDescriptor(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const int fd = found.file.get();
    if (fd < 0) {
        const int cause = errno;
        if (cause == ENOENT) {
            found.kind = Found::Kind::nothing;
        } else if (cause == ELOOP) {
            found.kind = Found::Kind::notAFile;
            found.what = fileKindName(S_IFLNK);
        } else {
            found.kind = Found::Kind::unreadable;
            found.what = unreadable(cause);
        }
        return found;
    }
    // Swapped since the look: judge what was opened.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        found.kind = Found::Kind::notAFile;
        found.what = fileKindName(status.st_mode);
        return found;
    }
    found.device = status.st_dev;
    found.inode = status.st_ino;
    found.young = isYoung(status);

    QByteArray bytes(sizeLimit + 1, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            found.kind = Found::Kind::unreadable;
            found.what = unreadable(errno);
            return found;
        }
        if (got == 0)
            break;
        total += got;
    }
    if (total > sizeLimit) {
        found.kind = Found::Kind::tooLarge;
        found.what = QStringLiteral("more than %1 bytes long").arg(sizeLimit);
        return found;
    }
    bytes.truncate(total);
    const QList<QByteArray> lines = bytes.split('\n');
    bool isNumber = false;
    found.owner.pid = lines.value(0).toLongLong(&isNumber);
    if (!isNumber || found.owner.pid <= 0) {
        found.kind = Found::Kind::notALock;
        found.what = bytes.isEmpty() ? QStringLiteral("empty") : QStringLiteral("not in a lock's form");
    } else {
        found.kind = Found::Kind::lock;
        found.what = QStringLiteral("written by process %1").arg(found.owner.pid);
        found.owner.program = QString::fromUtf8(lines.value(1));
        found.owner.host = QString::fromUtf8(lines.value(2));
        found.owner.hostId = lines.value(3);
        found.owner.bootId = lines.value(4);
    }
    // QLockFile writes only once it holds the flock.
    if (found.kind == Found::Kind::notALock && found.young && !flockYoung)
        return found;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        found.flockWorks = true;
    } else if (errno == EWOULDBLOCK) {
        found.flockWorks = true;
        found.claimed = true;
    }
    // Removed or replaced while it was read: what was judged is no longer
    // the lock.
    struct stat now {};
    if (::lstat(path.constData(), &now) != 0 || now.st_dev != found.device || now.st_ino != found.inode) {
        found.kind = Found::Kind::replaced;
        found.what = QStringLiteral("replaced while it was read");
    }
    return found;
}

// A file whose flock another process holds: the lock, or its removal lock.
struct HeldFile
{
    QByteArray path;
    dev_t device = 0;
    ino_t inode = 0;
};

// The process holding a file's lock, as the kernel lists it.
struct Holder
{
    qint64 pid = 0;
    QString program;
    bool stopped = false;
};

// The file name of a process's program, as QLockFile records it; empty (with
// errno) where it cannot be read.
QString programOf(qint64 pid)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%lld/exe", static_cast<long long>(pid));
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link, target, sizeof target);
    if (length < 0)
        return {};
    QByteArray program(target, length);
    const QByteArray deleted(" (deleted)");
    if (program.endsWith(deleted))
        program.chop(deleted.size());
    return QFileInfo(QFile::decodeName(program)).fileName();
}

// What /proc says of a process: its program (its name where its program
// cannot be read, another user's) and whether it is stopped.
Holder describedProcess(qint64 pid)
{
    Holder holder;
    holder.pid = pid;
    holder.program = programOf(pid);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        // "pid (name) state ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.read(4096);
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open >= 0 && close > open) {
            if (holder.program.isEmpty())
                holder.program = QString::fromUtf8(line.mid(open + 1, close - open - 1));
            const char state = line.size() > close + 2 ? line.at(close + 2) : 0;
            holder.stopped = state == 'T' || state == 't';
        }
    }
    return holder;
}

// Who holds `file`'s lock, from the kernel's list of locks ("1: FLOCK
// ADVISORY WRITE <pid> <major>:<minor>:<inode> 0 EOF", waiters marked
// "->"); absent where that cannot be told (no /proc, a process outside this
// pid namespace).
std::optional<Holder> lockHolder(const HeldFile &file)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A kernel file, never a FIFO; a cap all the same.
    const QList<QByteArray> lines = locks.read(4 << 20).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) == "->")
            continue;
        const QList<QByteArray> id = fields.at(5).split(':');
        bool pidOk = false, majorOk = false, minorOk = false, inodeOk = false;
        const qint64 pid = fields.at(4).toLongLong(&pidOk);
        if (id.size() != 3 || !pidOk || pid <= 0)
            continue;
        const uint deviceMajor = id.at(0).toUInt(&majorOk, 16);
        const uint deviceMinor = id.at(1).toUInt(&minorOk, 16);
        const qulonglong inode = id.at(2).toULongLong(&inodeOk);
        if (majorOk && minorOk && inodeOk && deviceMajor == major(file.device) && deviceMinor == minor(file.device)
            && inode == file.inode)
            return describedProcess(pid);
    }
    return std::nullopt;
}

// As QLockFile tells it: the machine id when both sides have one, else the host name.
bool writtenHere(const Owner &owner)
{
    const QByteArray ourId = QSysInfo::machineUniqueId();
    if (!owner.hostId.isEmpty() && !ourId.isEmpty())
        return owner.hostId == ourId;
    return owner.host.isEmpty() || owner.host == QSysInfo::machineHostName();
}

// Why a lock written on this machine holds nothing, or none while its process
// may be the Tamro that wrote it.
std::optional<QString> whyStale(const Owner &owner)
{
    if (!owner.bootId.isEmpty() && owner.bootId != QSysInfo::bootUniqueId())
        return QStringLiteral("ran before this machine last started");
    if (owner.pid > std::numeric_limits<pid_t>::max() || (::kill(pid_t(owner.pid), 0) != 0 && errno == ESRCH))
        return QStringLiteral("is gone");
    const QString program = programOf(owner.pid);
    if (program.isEmpty())
        return errno == ENOENT ? std::optional<QString>(QStringLiteral("is gone")) : std::nullopt;
    if (program != owner.program)
        return QStringLiteral("now runs another program");
    return std::nullopt;
}

// Removes the file `found` saw, unless another has taken its place since.
bool removeFound(const QByteArray &path, const Found &found)
{
    struct stat now {};
    if (::lstat(path.constData(), &now) != 0)
        return errno == ENOENT;
    if (now.st_dev != found.device || now.st_ino != found.inode)
        return true;
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

// QLockFile's own stale-lock removal (in another launch) runs while it holds
// "<lock>.rmlock", made as its locks are; a removal here holds it too, so the
// two never act on one file at once. Made here rather than by a QLockFile,
// which would read a FIFO left at that name without end.
class RemovalLock
{
public:
    enum class State { taken, busy, unavailable };

    RemovalLock(const QByteArray &lockPath, bool patient)
        : m_path(lockPath + ".rmlock")
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_file = FileDescriptor(
                ::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
            if (m_file.isValid()) {
                ::flock(m_file.get(), LOCK_EX | LOCK_NB);
                struct stat status {};
                ::fstat(m_file.get(), &status);
                m_device = status.st_dev;
                m_inode = status.st_ino;
                m_state = State::taken;
                return;
            }
            if (errno != EEXIST)
                return;
            const Found other = inspect(m_path, !patient);
            switch (other.kind) {
            case Found::Kind::nothing:
            case Found::Kind::replaced:
                continue;
            case Found::Kind::notAFile:
            case Found::Kind::tooLarge:
                qCWarning(lcApp, "The data folder's lock's removal lock is %s: removing without it",
                          qUtf8Printable(other.what));
                return;
            case Found::Kind::unreadable:
            case Found::Kind::notALock:
            case Found::Kind::lock:
                if (other.claimed || (other.young && patient)) {
                    m_state = State::busy;
                    m_busy = HeldFile{m_path, other.device, other.inode};
                    return;
                }
                // Left by a launch that ended while it removed.
                if (!removeFound(m_path, other))
                    return;
                continue;
            }
        }
        m_state = State::busy;
    }
    RemovalLock(const RemovalLock &) = delete;
    RemovalLock &operator=(const RemovalLock &) = delete;
    ~RemovalLock()
    {
        if (m_state != State::taken)
            return;
        struct stat now {};
        if (::lstat(m_path.constData(), &now) == 0 && now.st_dev == m_device && now.st_ino == m_inode)
            ::unlink(m_path.constData());
    }

    State state() const { return m_state; }
    // When busy: the removal lock another process holds.
    const std::optional<HeldFile> &busy() const { return m_busy; }

private:
    QByteArray m_path;
    std::optional<HeldFile> m_busy;
    FileDescriptor m_file;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    State m_state = State::unavailable;
};

QByteArray asideName(const QByteArray &path, int n)
{
    return n > 1 ? path + ".broken-" + QByteArray::number(n) : path + ".broken";
}

// Removes the older set-aside files, keeping the newest `keep` (by when they
// were set aside: a rename changes that time, not the contents').
void pruneAside(const QByteArray &path, int keep)
{
    struct Aside
    {
        QByteArray name;
        struct timespec changed;
    };
    QList<Aside> present;
    for (int n = 1; n <= asideNames; ++n) {
        const QByteArray name = asideName(path, n);
        struct stat status {};
        if (::lstat(name.constData(), &status) == 0)
            present.append({name, status.st_ctim});
    }
    std::sort(present.begin(), present.end(), [](const Aside &a, const Aside &b) {
        return a.changed.tv_sec != b.changed.tv_sec ? a.changed.tv_sec > b.changed.tv_sec
                                                    : a.changed.tv_nsec > b.changed.tv_nsec;
    });
    // A folder goes only when empty: what it holds is not this program's.
    for (qsizetype i = keep; i < present.size(); ++i) {
        if (::unlink(present.at(i).name.constData()) != 0 && (errno == EISDIR || errno == EPERM))
            ::rmdir(present.at(i).name.constData());
    }
}

// Moves what is no lock file out of the way, under a name of its own.
std::optional<QString> setAside(const QByteArray &path)
{
    pruneAside(path, keptAside - 1);
    for (int n = 1; n <= asideNames; ++n) {
        const QByteArray name = asideName(path, n);
        struct stat taken {};
        if (::lstat(name.constData(), &taken) == 0)
            continue;
        if (::rename(path.constData(), name.constData()) == 0)
            return QFile::decodeName(name);
        return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

// What the launch does after a look at the lock's path.
struct Step
{
    enum class Next {
        // Nothing there (or cleared): take the lock.
        take,
        // Changed under the look: look again at once.
        again,
        // Being written or removed by another launch: look again shortly.
        wait,
        // A live Tamro holds it.
        held,
        // Written on another machine.
        foreign,
        // Holds nothing but could not be cleared: run without the lock.
        stays,
    };
    Next next = Next::take;
    // For `held` and `foreign`: the lock, when it is one.
    std::optional<Owner> owner;
    // For `stays`: why.
    QString why;
    // For `held`: the file whose flock another process holds, when one does.
    std::optional<HeldFile> heldFile;
};

// Across the looks of one launch.
struct Looks
{
    int waits = 0;
    // Once the waits are spent, what still looks in progress is not.
    bool patient() const { return waits < patientLooks; }
    // A live process of this program that holds no flock was waited for once.
    bool waitedForUnheldOwner = false;
};

// Clears what holds nothing before QLockFile reads it: anything but a small
// regular file (set aside), an empty, unreadable or unparsable file no
// process writes, and a lock of this machine no process holds. A lock that
// can be flocked is one no QLockFile holds, whatever process it names (in a
// pid namespace of its own every launch is process 1); where the flock does
// not work, its process decides. Each removal holds QLockFile's ".rmlock".
Step look(const QByteArray &path, Looks &looks)
{
    const bool patient = looks.patient();
    const Found found = inspect(path, !patient);
    const auto waitOr = [patient](Step::Next otherwise, std::optional<HeldFile> held = std::nullopt) {
        return Step{patient ? Step::Next::wait : otherwise, {}, {}, std::move(held)};
    };
    const HeldFile judged{path, found.device, found.inode};
    // `logged`: the line once it is removed.
    const auto remove = [&](const QString &what, const QString &logged) -> Step {
        RemovalLock removal(path, patient);
        if (removal.state() == RemovalLock::State::busy)
            return waitOr(Step::Next::held, removal.busy());
        if (removeFound(path, found)) {
            qCWarning(lcApp, "%s", qUtf8Printable(logged));
            return {Step::Next::again, {}, {}, {}};
        }
        return {Step::Next::stays, {}, QStringLiteral("%1, and removing it failed: %2").arg(what, causeText()), {}};
    };

    switch (found.kind) {
    case Found::Kind::nothing:
        return {};
    case Found::Kind::replaced:
        return {Step::Next::again, {}, {}, {}};
    case Found::Kind::notAFile:
    case Found::Kind::tooLarge: {
        RemovalLock removal(path, patient);
        if (removal.state() == RemovalLock::State::busy)
            return waitOr(Step::Next::held, removal.busy());
        if (const std::optional<QString> aside = setAside(path)) {
            qCWarning(lcApp, "The data folder's lock was %s, not a lock file: set it aside as %s",
                      qUtf8Printable(found.what), qUtf8Printable(logSafeText(QFileInfo(*aside).fileName())));
            return {Step::Next::again, {}, {}, {}};
        }
        // QLockFile would open and read it.
        return {Step::Next::stays, {},
                QStringLiteral("%1, and setting it aside failed: %2").arg(found.what, causeText()), {}};
    }
    case Found::Kind::unreadable:
    case Found::Kind::notALock:
        if (found.claimed)
            return waitOr(Step::Next::held, judged);
        if (found.kind == Found::Kind::notALock && found.young && patient)
            return {Step::Next::wait, {}, {}, {}};
        return remove(found.what, QStringLiteral("The data folder's lock was %1 and no process held it: removed it")
                                      .arg(found.what));
    case Found::Kind::lock:
        break;
    }
    if (!writtenHere(found.owner))
        return {Step::Next::foreign, found.owner, {}, {}};
    std::optional<QString> why = whyStale(found.owner);
    if (found.claimed) {
        // Held while another launch judges or removes it.
        if (why && patient)
            return {Step::Next::wait, {}, {}, {}};
        return {Step::Next::held, found.owner, {}, judged};
    }
    if (!why && found.owner.pid == qint64(::getpid()))
        why = QStringLiteral("is this launch");
    if (!why && found.flockWorks) {
        // One that unlocks closes its file before it removes it.
        if (patient && !looks.waitedForUnheldOwner) {
            looks.waitedForUnheldOwner = true;
            return {Step::Next::wait, {}, {}, {}};
        }
        why = QStringLiteral("does not hold it");
    }
    if (!why)
        return {Step::Next::held, found.owner, {}, {}};
    const QString what = QStringLiteral("left by process %1, which %2").arg(found.owner.pid).arg(*why);
    return remove(what, QStringLiteral("The data folder's lock was %1: removed it").arg(what));
}

} // namespace instance_lock

// The exported interface; the owner's end of the hand-off.
class ApplicationInstanceAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationInstanceAdaptor(ApplicationInstance *instance)
        : QDBusAbstractAdaptor(instance)
        , m_instance(instance)
    {
    }

public slots:
    void Activate(const QVariantMap &platformData, const QDBusMessage &message)
    {
        if (admitted(message))
            emit m_instance->activateRequested(activationToken(platformData));
    }
    void Open(const QStringList &uris, const QVariantMap &platformData, const QDBusMessage &message)
    {
        if (!admitted(message))
            return;
        emit m_instance->openRequested(uris, activationToken(platformData));
    }
    void ActivateAction(const QString &actionName, const QVariantList &, const QVariantMap &platformData,
                        const QDBusMessage &message)
    {
        if (admitted(message))
            emit m_instance->actionRequested(actionName, activationToken(platformData));
    }

private:
    // Only peers of this user; anyone else gets an access error instead of
    // the empty reply.
    bool admitted(const QDBusMessage &message) const
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusConnectionInterface *interface = bus.interface();
        const QString sender = message.service();
        if (interface && !sender.isEmpty()) {
            const QDBusReply<uint> uid = interface->serviceUid(sender);
            if (uid.isValid() && uid.value() == m_instance->m_permittedUid)
                return true;
        }
        qCWarning(lcApp, "Refused a hand-off from a caller outside this user's session bus");
        message.setDelayedReply(true);
        bus.send(message.createErrorReply(QDBusError::AccessDenied,
                                          QStringLiteral("Only this user's launches are taken.")));
        return false;
    }

    ApplicationInstance *m_instance;
};

ApplicationInstance::Request ApplicationInstance::Request::fromArguments(const QStringList &arguments)
{
    return LaunchCommandLine::read(arguments).request;
}

uint ApplicationInstance::currentUid()
{
    return uint(::getuid());
}

ApplicationInstance::ApplicationInstance(QObject *parent, uint permittedUid)
    : QObject(parent)
    , m_permittedUid(permittedUid)
{
    new ApplicationInstanceAdaptor(this);
}

ApplicationInstance::~ApplicationInstance()
{
    if (m_registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(objectPath);
        bus.unregisterService(serviceName);
    }
}

ApplicationInstance::Role ApplicationInstance::start(const Request &request, bool runAlone, const QString &dataFolder)
{
    m_refusal.clear();
    if (runAlone)
        return Role::alone;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        qCInfo(lcApp, "No session bus: running without single-instance hand-off");
        return startWithoutBus(dataFolder);
    }
    // The object first, so a call that arrives right after the name is ours finds it.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcApp, "Could not export %s: running without single-instance hand-off", qPrintable(objectPath));
        return startWithoutBus(dataFolder);
    }

    QVariantMap platformData;
    if (!request.activationToken.isEmpty())
        platformData.insert(activationTokenKey, request.activationToken);
    QDBusMessage call;
    if (!request.urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Open"));
        call << request.urls << platformData;
    } else if (request.action) {
        call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("ActivateAction"));
        call << *request.action << QVariant::fromValue(QVariantList()) << platformData;
    } else {
        call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Activate"));
        call << platformData;
    }

    // An owner that quits between our claim and our call leaves the name
    // free: claim it again, a few times.
    QDBusMessage answer;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
            serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_registered = true;
            // The bus-less launches take this lock alone; holding it here
            // keeps them off the folder this process writes.
            const Role role = startWithoutBus(dataFolder, true);
            if (role == Role::alone)
                return Role::primary;
            bus.unregisterObject(objectPath);
            bus.unregisterService(serviceName);
            m_registered = false;
            return role;
        }
        answer = bus.call(call, QDBus::Block, handOffTimeoutMs);
        if (answer.type() != QDBusMessage::ErrorMessage) {
            bus.unregisterObject(objectPath);
            qCInfo(lcApp, "Handed the launch to the running Tamro");
            return Role::forwarded;
        }
        if (QDBusError(answer).type() != QDBusError::ServiceUnknown
            && answer.errorName() != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            break;
    }
    bus.unregisterObject(objectPath);

    // Two processes would write one session, one settings file and one web
    // profile: a running owner that does not take the launch ends it.
    const QDBusError::ErrorType error = QDBusError(answer).type();
    if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut) {
        m_refusal = QStringLiteral("Tamro is already running but did not answer within %1 seconds, so this "
                                   "launch ends. If it stays unresponsive, end it and launch Tamro again.")
                        .arg(handOffTimeoutMs / 1000);
    } else {
        m_refusal = QStringLiteral("Tamro is already running but did not take this launch (%1), so this launch ends.")
                        .arg(answer.errorName());
    }
    qCWarning(lcApp, "The running Tamro did not take the request (%s): not starting", qPrintable(answer.errorName()));
    return Role::notTaken;
}

namespace {

// A refusal is made before the app's language is set, and read on the
// desktop: in the desktop's language.
QString inDesktopLanguage(const char *source)
{
    const std::unique_ptr<QTranslator> bundle = AppLocalization::bundleForLocale(QLocale::system());
    const QString translated = bundle ? bundle->translate("ApplicationInstance", source) : QString();
    return translated.isEmpty() ? QString::fromUtf8(source) : translated;
}

} // namespace

ApplicationInstance::Role ApplicationInstance::startWithoutBus(const QString &dataFolder, bool ownsBusName)
{
    if (dataFolder.isEmpty())
        return Role::alone;
    if (!QDir().mkpath(dataFolder)) {
        m_refusal = QStringLiteral("Tamro cannot create its data folder %1.").arg(dataFolder);
        return Role::dataFolderInUse;
    }
    // What holds nothing is cleared, what is being written or removed is
    // looked at again; only a live holder, or a lock another machine wrote,
    // keeps the lock from this launch.
    const QString lockPath = QDir(dataFolder).filePath(QStringLiteral("instance.lock"));
    const QByteArray path = QFile::encodeName(lockPath);
    using instance_lock::Step;
    instance_lock::Looks looks;
    std::optional<instance_lock::Owner> owner;
    std::optional<instance_lock::HeldFile> heldFile;
    // Every pass but a wait clears something or finds it changed: bounded
    // all the same.
    for (int pass = 0; pass < instance_lock::patientLooks + 32; ++pass) {
        const Step step = instance_lock::look(path, looks);
        switch (step.next) {
        case Step::Next::take: {
            auto lock = std::make_unique<QLockFile>(lockPath);
            lock->setStaleLockTime(0);
            errno = 0;
            const bool locked = lock->tryLock(0);
            const int cause = errno;
            if (locked) {
                m_lock = std::move(lock);
                return Role::alone;
            }
            // Made by another launch since: look at it.
            if (lock->error() == QLockFile::LockFailedError)
                continue;
            // The lock file could not be written (a full disk, a read-only
            // folder): that is no other Tamro, so the launch runs on without it.
            qCWarning(lcApp, "Could not lock the data folder (%s, %s): running without its lock",
                      lockErrorName(lock->error()), cause ? std::strerror(cause) : "cause unknown");
            return Role::alone;
        }
        case Step::Next::again:
            continue;
        case Step::Next::wait:
            ++looks.waits;
            std::this_thread::sleep_for(instance_lock::lookInterval);
            continue;
        case Step::Next::stays:
            // It holds nothing, as a lock that cannot be written.
            qCWarning(lcApp, "The data folder's lock holds nothing but stays (%s): running without its lock",
                      qUtf8Printable(step.why));
            return Role::alone;
        case Step::Next::foreign:
            // QLockFile never calls a lock written on another machine (a
            // restored or shared home) stale, and whether its process lives
            // cannot be told from here.
            if (ownsBusName) {
                qCWarning(lcApp, "The data folder's lock was written on another machine: running on, as the "
                                 "session bus's name keeps this the only Tamro here");
                return Role::alone;
            }
            m_refusal = QStringLiteral("Tamro on another machine (%1, process %2) holds %3, so this launch ends. "
                                       "If Tamro is not running there, remove that file and launch Tamro again.")
                            .arg(logSafeText(step.owner->host))
                            .arg(step.owner->pid)
                            .arg(lockPath);
            qCWarning(lcApp, "The data folder's lock was written on another machine: not starting");
            return Role::dataFolderInUse;
        case Step::Next::held:
            owner = step.owner;
            heldFile = step.heldFile;
            break;
        }
        break;
    }
    // Whoever holds the flock is named: a process of another program (a
    // stopped one keeps every launch out for good) with the file it holds.
    const std::optional<instance_lock::Holder> holder =
        heldFile ? instance_lock::lockHolder(*heldFile) : std::nullopt;
    if (holder && holder->program != instance_lock::programOf(::getpid())) {
        QStringList details;
        if (!holder->program.isEmpty())
            details << logSafeText(holder->program);
        if (holder->stopped)
            details << QStringLiteral("stopped");
        const QString process = QStringLiteral("Process %1").arg(holder->pid)
            + (details.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(details.join(QStringLiteral(", "))));
        const QString file = QFile::decodeName(heldFile->path);
        m_refusal = QStringLiteral("%1, which is no Tamro, holds %2, so this launch ends. End that process or remove "
                                   "that file, then launch Tamro again.")
                        .arg(process, file);
        qCWarning(lcApp, "%s, which is no Tamro, holds %s: not starting", qUtf8Printable(process),
                  qUtf8Printable(logSafeText(QFileInfo(file).fileName())));
        return Role::dataFolderInUse;
    }
    // Held, and no process here can be named as its holder (one outside this
    // launch's pid namespace is not listed in its /proc): that no Tamro
    // holds it is all that is known.
    if (!holder && !owner && heldFile) {
        const QString file = QFile::decodeName(heldFile->path);
        m_refusal = inDesktopLanguage(QT_TRANSLATE_NOOP(
                        "ApplicationInstance",
                        "A process this launch cannot see (one outside its process namespace, perhaps) holds %1, so "
                        "this launch ends. End that process or remove that file, then launch Tamro again."))
                        .arg(file);
        qCWarning(lcApp, "A process this launch cannot see holds %s: not starting",
                  qUtf8Printable(logSafeText(QFileInfo(file).fileName())));
        return Role::dataFolderInUse;
    }
    const std::optional<qint64> pid = holder ? std::optional<qint64>(holder->pid)
                                             : owner ? std::optional<qint64>(owner->pid) : std::nullopt;
    m_refusal = pid ? QStringLiteral("Another Tamro (process %1%2) is using %3, so this launch ends.")
                          .arg(*pid)
                          .arg(holder && holder->stopped ? QStringLiteral(", stopped") : QString())
                          .arg(dataFolder)
                    : QStringLiteral("Another Tamro is using %1, so this launch ends.").arg(dataFolder);
    qCWarning(lcApp, "The data folder's lock is held by another live Tamro: not starting");
    return Role::dataFolderInUse;
}

namespace {

bool notifyRefusal(const QString &text)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // A folder's name must not turn into markup; escaping is harmless where
    // the server shows plain text.
    const QDBusMessage notify =
        FreedesktopNotifier::notifyCall(QStringLiteral("Tamro did not start"), FreedesktopNotifier::escapeBody(text),
                                        {{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}});
    const QDBusMessage answer = bus.call(notify, QDBus::Block, 3000);
    return answer.type() == QDBusMessage::ReplyMessage;
}

void showRefusalWindow(const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
Window {
    required property string message
    title: "Tamro"
    flags: Qt.Dialog
    width: 440
    height: column.implicitHeight + 32
    visible: true
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        Label { text: message; textFormat: Text.PlainText; wrapMode: Text.Wrap; Layout.fillWidth: true }
        Button { text: "OK"; Layout.alignment: Qt.AlignRight; onClicked: close() }
    }
}
)",
                      QUrl());
    std::unique_ptr<QObject> window(component.createWithInitialProperties({{QStringLiteral("message"), text}}));
    auto *shown = qobject_cast<QWindow *>(window.get());
    if (!shown) {
        qCWarning(lcApp, "The refusal window could not be made: %s", qPrintable(component.errorString()));
        return;
    }
    QEventLoop loop;
    QObject::connect(shown, &QWindow::visibleChanged, &loop, [&loop](bool visible) {
        if (!visible)
            loop.quit();
    });
    // Never lingers for good.
    QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void ApplicationInstance::announceRefusal() const
{
    if (m_refusal.isEmpty())
        return;
    if (notifyRefusal(m_refusal)) {
        qCInfo(lcApp, "Said why this launch ends in a desktop notification");
        return;
    }
    if (::isatty(STDERR_FILENO))
        return;
    showRefusalWindow(m_refusal);
}

} // namespace tamro

#include "ApplicationInstance.moc"
