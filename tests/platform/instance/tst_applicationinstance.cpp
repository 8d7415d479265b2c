// The single-instance hand-off on a private session bus: this binary owns the
// name, and copies of itself started as second launches forward to it.
// Copies started with an unreachable bus address stand for a session without
// one, where the data folder's lock decides. This program defines flock,
// unlink and read itself, so they come before the C library's for Qt too: a
// copy told so stops in one of them on the lock file until the test lets it
// go on, to replay the races of two launches.

#include "platform/instance/ApplicationInstance.h"
#include "support/DescriptorPath.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

using namespace tamro;

Q_DECLARE_METATYPE(ApplicationInstance::Request)

namespace {

// Exit codes of a second launch.
int childRole(ApplicationInstance::Role role)
{
    switch (role) {
    case ApplicationInstance::Role::forwarded:
        return 0;
    case ApplicationInstance::Role::primary:
        return 2;
    case ApplicationInstance::Role::alone:
        return 3;
    case ApplicationInstance::Role::notTaken:
        return 4;
    case ApplicationInstance::Role::dataFolderInUse:
        return 5;
    }
    return 6;
}

const char *noBus = "unix:path=/nonexistent/tamro-test-bus";


// Waits for a started child while the owner answers on this event loop.
// The child's end may be taken by the event loop rather than by the wait,
// and a wait on a process already ended answers false: ask the state.
int exitCodeServingTheOwner(QProcess &child)
{
    while (child.state() != QProcess::NotRunning) {
        child.waitForFinished(10);
        QCoreApplication::processEvents();
    }
    return child.exitStatus() == QProcess::NormalExit && child.error() != QProcess::FailedToStart ? child.exitCode()
                                                                                                    : -1;
}

// The gate: TAMRO_TEST_GATE="CALL N FOLDER" stops the Nth such call on
// "instance.lock" until FOLDER/go exists, making FOLDER/stopped first. CALL:
// "lockerFlock" (on a writable descriptor, as QLockFile's), "judgeFlock" (a
// read-only one) or "unlink". TAMRO_TEST_SAY_READ="FOLDER NAME" makes
// FOLDER/read after each read of a file named NAME.
struct Gate
{
    QByteArray call;
    int nth = 0;
    QByteArray folder;
    int seen = 0;
    QByteArray sayRead;
    QByteArray readName;
};

// Never destroyed: threads still read files as the process ends.
Gate &gate()
{
    static Gate &gate = *new Gate([] {
        Gate made;
        const QList<QByteArray> parts = qgetenv("TAMRO_TEST_GATE").split(' ');
        if (parts.size() == 3) {
            made.call = parts.at(0);
            made.nth = parts.at(1).toInt();
            made.folder = parts.at(2);
        }
        const QList<QByteArray> reads = qgetenv("TAMRO_TEST_SAY_READ").split(' ');
        if (reads.size() == 2) {
            made.sayRead = reads.at(0);
            made.readName = '/' + reads.at(1);
        }
        return made;
    }());
    return gate;
}

bool names(int fd, const QByteArray &name)
{
    const QByteArray path = tamro::test::descriptorPath(fd);
    return !path.isEmpty() && path.endsWith(name);
}

void touch(const QByteArray &path)
{
    const int fd = int(::syscall(SYS_openat, AT_FDCWD, path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    if (fd >= 0)
        ::syscall(SYS_close, fd);
}

bool exists(const QByteArray &path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0;
}

// The Nth `call`: stops until the test lets it go on (a watchdog ends the
// wait, so a changed order fails the row instead of hanging it).
void passGate(const char *call)
{
    Gate &g = gate();
    if (g.call != call || ++g.seen != g.nth)
        return;
    touch(g.folder + "/stopped");
    for (int i = 0; i < 6000 && !exists(g.folder + "/go"); ++i)
        ::usleep(5000);
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    if (!gate().call.isEmpty() && names(fd, "/instance.lock")) {
        const int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
        passGate(mode == O_RDONLY ? "judgeFlock" : "lockerFlock");
    }
    return int(::syscall(SYS_flock, fd, operation));
}

extern "C" int unlink(const char *path)
{
    if (!gate().call.isEmpty() && QByteArray(path).endsWith("/instance.lock"))
        passGate("unlink");
    return int(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

extern "C" ssize_t read(int fd, void *buffer, size_t size)
{
    const ssize_t got = ::syscall(SYS_read, fd, buffer, size);
    if (!gate().sayRead.isEmpty() && names(fd, gate().readName))
        touch(gate().sayRead + "/read");
    return got;
}

namespace {

// A lock as QLockFile writes it on this machine, naming `pid`, with this
// program's name.
QByteArray lockNaming(qint64 pid)
{
    return QByteArray::number(pid) + '\n' + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()
        + '\n' + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
        + QSysInfo::bootUniqueId() + '\n';
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An hour old: no launch is writing it.
bool makeOld(const QString &path)
{
    struct timeval times[2] {};
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    return ::lutimes(QFile::encodeName(path).constData(), times) == 0;
}

// The id of a process that has ended.
qint64 endedProcess()
{
    QProcess gone;
    gone.start(QStringLiteral("true"));
    const qint64 id = gone.waitForStarted() ? gone.processId() : 0;
    gone.waitForFinished();
    return id;
}

// Serves the event loop until `file` exists or `process` has ended.
bool waitForFile(const QString &file, QProcess &process)
{
    for (int i = 0; i < 3000; ++i) {
        if (QFileInfo::exists(file))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForFinished(10);
        QCoreApplication::processEvents();
    }
    return false;
}

} // namespace

class ApplicationInstanceTest : public QObject
{
    Q_OBJECT

private:
    QProcess m_bus;
    std::unique_ptr<ApplicationInstance> m_owner;

    // A second launch with these arguments; answers its exit code.
    int launchSecond(const QStringList &arguments, const QString &token = {})
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), token);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--second-launch")} + arguments);
        return exitCodeServingTheOwner(child);
    }

    QProcessEnvironment launchEnvironment(const QString &dataFolder, bool withBus) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TAMRO_TEST_DATA_FOLDER"), dataFolder);
        if (!withBus)
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(noBus));
        return environment;
    }

    // A launch that keeps running until its input closes; answers its role's code.
    int startHolder(QProcess &holder, const QString &dataFolder, bool withBus, const QStringList &options = {})
    {
        holder.setProcessEnvironment(launchEnvironment(dataFolder, withBus));
        holder.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--hold")} + options);
        return holderRole(holder);
    }

    static int holderRole(QProcess &holder)
    {
        if (!holder.waitForStarted())
            return -1;
        // A wait for its line may have read it already.
        while (!holder.canReadLine()) {
            if (!holder.waitForReadyRead(10'000))
                return -1;
        }
        return holder.readLine().trimmed().toInt();
    }

    int launchInFolder(const QString &dataFolder, bool withBus)
    {
        QProcess child;
        child.setProcessEnvironment(launchEnvironment(dataFolder, withBus));
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second-launch")});
        return exitCodeServingTheOwner(child);
    }

private slots:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is not installed");
        QVERIFY(m_bus.waitForReadyRead(5000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        m_owner = std::make_unique<ApplicationInstance>();
        QCOMPARE(m_owner->start({}, false), ApplicationInstance::Role::primary);
    }

    void cleanupTestCase()
    {
        m_owner.reset();
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("action");

        QTest::newRow("nothing") << QStringList{"tamro"} << QStringList{} << QString();
        QTest::newRow("links in order") << QStringList{"tamro", "tamro://play?v=b", "tamro://play?v=a"}
                                        << QStringList{"tamro://play?v=b", "tamro://play?v=a"} << QString();
        QTest::newRow("scheme as written") << QStringList{"tamro", "TAMRO://play?v=a"}
                                           << QStringList{"TAMRO://play?v=a"} << QString();
        QTest::newRow("launcher action") << QStringList{"tamro", "--action=Next"} << QStringList{} << "Next";
        QTest::newRow("empty action, other options") << QStringList{"tamro", "--action=", "--verbose"}
                                                     << QStringList{} << QString();
        QTest::newRow("action as two words") << QStringList{"tamro", "--action", "Next", "tamro://play?v=a"}
                                             << QStringList{"tamro://play?v=a"} << "Next";
        // Qt's options keep their values, the tests' modes are no links, and
        // what follows the web engine's marker is the engine's.
        QTest::newRow("Qt's and the tests' options")
            << QStringList{"tamro", "-platform", "offscreen", "-UITestMode", "-SkipAuth", "-qwindowtitle", "T",
                           "tamro://play?v=a", "--webEngineArgs", "--remote-debugging-port", "9222"}
            << QStringList{"tamro://play?v=a"} << QString();
        QTest::newRow("a link after --") << QStringList{"tamro", "--", "-odd"} << QStringList{"-odd"} << QString();
    }

    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, urls);
        QFETCH(QString, action);
        const ApplicationInstance::Request request = ApplicationInstance::Request::fromArguments(arguments);
        QCOMPARE(request.urls, urls);
        QCOMPARE(request.action.value_or(QString()), action);
    }

    void secondLaunchForwardsLinks()
    {
        QSignalSpy opened(m_owner.get(), &ApplicationInstance::openRequested);
        QCOMPARE(launchSecond({QStringLiteral("tamro://play?v=abc%20d"), QStringLiteral("TAMRO://play?v=zz")},
                              QStringLiteral("token-1")),
                 0);
        QCOMPARE(opened.size(), 1);
        // As written: the scheme's case reaches the owner.
        QCOMPARE(opened.at(0).at(0).toStringList(),
                 (QStringList{QStringLiteral("tamro://play?v=abc%20d"), QStringLiteral("TAMRO://play?v=zz")}));
        QCOMPARE(opened.at(0).at(1).toString(), QStringLiteral("token-1"));
    }

    void secondLaunchForwardsActionOrActivation()
    {
        QSignalSpy actions(m_owner.get(), &ApplicationInstance::actionRequested);
        QSignalSpy activations(m_owner.get(), &ApplicationInstance::activateRequested);
        QCOMPARE(launchSecond({QStringLiteral("--action=PlayPause")}), 0);
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.at(0).at(0).toString(), QStringLiteral("PlayPause"));
        QCOMPARE(launchSecond({}, QStringLiteral("token-2")), 0);
        QCOMPARE(activations.size(), 1);
        QCOMPARE(activations.at(0).at(0).toString(), QStringLiteral("token-2"));
        QCOMPARE(actions.size(), 1);
    }

    void anOwnerOfAnotherUserRefusesEveryHandOff()
    {
        // The same bus, but the owner admits another user: this user's
        // launches are refused, and a refused launch does not start.
        m_owner.reset();
        auto strict = std::make_unique<ApplicationInstance>(nullptr, ApplicationInstance::currentUid() + 1);
        QCOMPARE(strict->start({}, false), ApplicationInstance::Role::primary);
        QSignalSpy opened(strict.get(), &ApplicationInstance::openRequested);
        QSignalSpy actions(strict.get(), &ApplicationInstance::actionRequested);
        QSignalSpy activations(strict.get(), &ApplicationInstance::activateRequested);
        QCOMPARE(launchSecond({QStringLiteral("tamro://play?v=abc")}), 4);
        QCOMPARE(launchSecond({QStringLiteral("--action=Next")}), 4);
        QCOMPARE(launchSecond({}), 4);
        QCOMPARE(opened.size() + actions.size() + activations.size(), 0);

        strict.reset();
        m_owner = std::make_unique<ApplicationInstance>();
        QCOMPARE(m_owner->start({}, false), ApplicationInstance::Role::primary);
    }

    void anOwnerThatDoesNotAnswerEndsTheLaunch()
    {
        // The owner's event loop is held (a frozen or busy first instance):
        // the launch waits out the hand-off and ends instead of starting.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second-launch")});
        QVERIFY(child.waitForFinished(ApplicationInstance::handOffTimeoutMs + 20'000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 4);
        QVERIFY2(child.readAllStandardError().contains("did not answer within"), "the launch did not say why");
    }

    void withoutABusTheDataFolderLockAdmitsOne()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString folder = data.filePath(QStringLiteral("Tamro"));
        QProcess holder;
        QCOMPARE(startHolder(holder, folder, false), 3);
        QVERIFY(QFileInfo::exists(folder));
        QCOMPARE(launchInFolder(folder, false), 5);

        // A holder that was killed leaves its lock file behind: it is stale.
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QCOMPARE(launchInFolder(folder, false), 3);
    }

    void theBusOwnerHoldsTheLockAgainstBusLessLaunches()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        m_owner.reset();
        QProcess owner;
        QCOMPARE(startHolder(owner, data.path(), true), 2);
        QCOMPARE(launchInFolder(data.path(), false), 5);
        owner.closeWriteChannel();
        QVERIFY(owner.waitForFinished());

        // And a bus owner finds the folder held by a bus-less launch: it
        // gives the name back and does not start.
        QProcess alone;
        QCOMPARE(startHolder(alone, data.path(), false), 3);
        QCOMPARE(launchInFolder(data.path(), true), 5);
        alone.closeWriteChannel();
        QVERIFY(alone.waitForFinished());
        QCOMPARE(launchInFolder(data.path(), true), 2);

        m_owner = std::make_unique<ApplicationInstance>();
        QCOMPARE(m_owner->start({}, false), ApplicationInstance::Role::primary);
    }

    // What stands at the lock's path is no lock: QLockFile reads it without
    // bound (a FIFO never opens, /dev/zero never ends) or takes it for held
    // without a holder. The launch sets it aside or clears it and takes the
    // lock, so a second one finds the folder held. The waits are watchdogs:
    // a launch that hangs fails the row instead of the run.
    void aBrokenLockIsTakenAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("folder") << "folder";
        QTest::newRow("not in a lock's form") << "garbled";
        QTest::newRow("FIFO, twenty set aside before") << "fifo after twenty";
    }

    void aBrokenLockIsTakenAgain()
    {
        QFETCH(QString, kind);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString lockPath = data.filePath(QStringLiteral("instance.lock"));
        const QByteArray path = QFile::encodeName(lockPath);
        if (kind.startsWith(QLatin1String("fifo"))) {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), lockPath));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(lockPath + QStringLiteral("/inside")));
        } else {
            QVERIFY(writeFile(lockPath, kind == QLatin1String("garbled") ? "tamro\n\n" : ""));
            QVERIFY(makeOld(lockPath));
        }
        // Every name a set-aside file takes is taken.
        if (kind == QLatin1String("fifo after twenty")) {
            for (int n = 1; n <= 20; ++n) {
                const QString suffix = n > 1 ? QStringLiteral(".broken-%1").arg(n) : QStringLiteral(".broken");
                const QString name = lockPath + suffix;
                QVERIFY(writeFile(name, "set aside"));
            }
        }

        QProcess holder;
        QCOMPARE(startHolder(holder, data.path(), false), 3);
        QCOMPARE(launchInFolder(data.path(), false), 5);
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10'000));
        const QByteArray said = holder.readAllStandardError();
        QVERIFY2(said.contains("The data folder's lock was "), said.constData());
        QVERIFY(!QFileInfo::exists(lockPath));
        // Only the newest few set-aside files stay, what was set aside now among them.
        if (kind == QLatin1String("fifo after twenty")) {
            const QFileInfoList aside = QDir(data.path()).entryInfoList({QStringLiteral("instance.lock.broken*")},
                                                                        QDir::AllEntries | QDir::System);
            QCOMPARE(aside.size(), 3);
            QVERIFY(std::any_of(aside.begin(), aside.end(), [](const QFileInfo &file) {
                struct stat status {};
                return ::lstat(QFile::encodeName(file.filePath()).constData(), &status) == 0
                    && S_ISFIFO(status.st_mode);
            }));
        }
    }

    // A live QLockFile holds its file's flock: a lock of this machine no
    // process flocks holds nothing, whatever process it names. In a pid
    // namespace of its own every launch is process 1, and a killed one's
    // lock names the next launch.
    void aLockNoProcessHoldsIsTakenAgain_data()
    {
        QTest::addColumn<QString>("named");
        QTest::newRow("this launch") << "self";
        QTest::newRow("the test, the same program") << "test";
        QTest::newRow("a live child, the same program") << "child";
    }

    void aLockNoProcessHoldsIsTakenAgain()
    {
        QFETCH(QString, named);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString lockPath = data.filePath(QStringLiteral("instance.lock"));
        QProcess idle;
        QStringList options;
        if (named == QLatin1String("self")) {
            options << QStringLiteral("--lock-naming-self");
        } else if (named == QLatin1String("test")) {
            QVERIFY(writeFile(lockPath, lockNaming(QCoreApplication::applicationPid())));
        } else {
            idle.setProcessEnvironment(launchEnvironment(QString(), false));
            idle.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold")});
            QCOMPARE(holderRole(idle), 3);
            QVERIFY(writeFile(lockPath, lockNaming(idle.processId())));
        }

        QProcess holder;
        QCOMPARE(startHolder(holder, data.path(), false, options), 3);
        QCOMPARE(launchInFolder(data.path(), false), 5);
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10'000));
        const QByteArray said = holder.readAllStandardError();
        QVERIFY2(said.contains(": removed it"), said.constData());
        idle.closeWriteChannel();
        QVERIFY(idle.state() == QProcess::NotRunning || idle.waitForFinished(10'000));
    }

    // Two launches at once, one stopped at a step by the gate: one runs, the
    // other finds the folder in use.
    // "writing": the first is between QLockFile's making its file and its
    // flock (the file empty, unclaimed) while the second reads it.
    // "removed": the first removes a stale lock while the second, which
    // opened it before, judges the removed file after the first took a new
    // one.
    void twoLaunchesAtOnceRunOne_data()
    {
        QTest::addColumn<QString>("race");
        QTest::newRow("a lock being written") << "writing";
        QTest::newRow("a lock removed while judged") << "removed";
    }

    void twoLaunchesAtOnceRunOne()
    {
        QFETCH(QString, race);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QDir gates(data.path());
        QVERIFY(gates.mkpath(QStringLiteral("first")) && gates.mkpath(QStringLiteral("second")));
        const QString first = gates.filePath(QStringLiteral("first"));
        const QString second = gates.filePath(QStringLiteral("second"));
        const QString folder = gates.filePath(QStringLiteral("Tamro"));
        QVERIFY(gates.mkpath(folder));
        const bool writing = race == QLatin1String("writing");
        if (!writing) {
            // Left by a launch that is gone.
            const qint64 ended = endedProcess();
            QVERIFY(ended > 0);
            QVERIFY(writeFile(folder + QStringLiteral("/instance.lock"), lockNaming(ended)));
        }

        QProcess one;
        QProcessEnvironment environment = launchEnvironment(folder, false);
        environment.insert(QStringLiteral("TAMRO_TEST_GATE"),
                           (writing ? QStringLiteral("lockerFlock 1 ") : QStringLiteral("unlink 1 ")) + first);
        one.setProcessEnvironment(environment);
        one.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold")});
        QVERIFY2(waitForFile(first + QStringLiteral("/stopped"), one), one.readAllStandardError().constData());

        QProcess two;
        environment = launchEnvironment(folder, false);
        if (writing)
            environment.insert(QStringLiteral("TAMRO_TEST_SAY_READ"), second + QStringLiteral(" instance.lock"));
        else
            environment.insert(QStringLiteral("TAMRO_TEST_GATE"), QStringLiteral("judgeFlock 2 ") + second);
        two.setProcessEnvironment(environment);
        two.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second-launch")});
        waitForFile(second + (writing ? QStringLiteral("/read") : QStringLiteral("/stopped")), two);

        touch(QFile::encodeName(first + QStringLiteral("/go")));
        const int firstRole = holderRole(one);
        touch(QFile::encodeName(second + QStringLiteral("/go")));
        const int secondRole = exitCodeServingTheOwner(two);
        one.closeWriteChannel();
        QVERIFY(one.waitForFinished(10'000));
        const QByteArray said = one.readAllStandardError() + "\n---\n" + two.readAllStandardError();
        QVERIFY2(firstRole == 3 && secondRole == 5,
                 qPrintable(QStringLiteral("first %1, second %2:\n%3")
                                .arg(firstRole)
                                .arg(secondRole)
                                .arg(QString::fromUtf8(said))));
    }

    // QLockFile's own removal of a stale lock (in another launch, or an
    // older Tamro) holds "instance.lock.rmlock" from its judgement to its
    // unlink, which removes whatever the path names then. Stopped just
    // before that unlink, a launch beside it must not clear the stale lock
    // and take a new one there: exactly one of the two holds the folder.
    void aRemovalByQLockFileIsWaitedFor()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QDir gates(data.path());
        QVERIFY(gates.mkpath(QStringLiteral("qlockfile")) && gates.mkpath(QStringLiteral("launch")));
        const QString folder = gates.filePath(QStringLiteral("Tamro"));
        QVERIFY(gates.mkpath(folder));
        const qint64 ended = endedProcess();
        QVERIFY(ended > 0);
        QVERIFY(writeFile(folder + QStringLiteral("/instance.lock"), lockNaming(ended)));

        QProcess remover;
        QProcessEnvironment environment = launchEnvironment(folder, false);
        environment.insert(QStringLiteral("TAMRO_TEST_GATE"),
                           QStringLiteral("lockerFlock 1 ") + gates.filePath(QStringLiteral("qlockfile")));
        remover.setProcessEnvironment(environment);
        remover.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--qlockfile")});
        QVERIFY2(waitForFile(gates.filePath(QStringLiteral("qlockfile/stopped")), remover),
                 remover.readAllStandardError().constData());
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/instance.lock.rmlock")));

        // The launch goes on until it has looked at the removal lock, or
        // has its answer.
        QProcess launch;
        environment = launchEnvironment(folder, false);
        environment.insert(QStringLiteral("TAMRO_TEST_SAY_READ"),
                           gates.filePath(QStringLiteral("launch")) + QStringLiteral(" instance.lock.rmlock"));
        launch.setProcessEnvironment(environment);
        launch.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold")});
        QVERIFY(launch.waitForStarted());
        for (int i = 0; i < 1000 && !QFileInfo::exists(gates.filePath(QStringLiteral("launch/read")))
                        && launch.bytesAvailable() == 0 && launch.state() == QProcess::Running;
             ++i)
            launch.waitForReadyRead(10);

        touch(QFile::encodeName(gates.filePath(QStringLiteral("qlockfile/go"))));
        const int removerLocked = holderRole(remover);
        const int launchRole = holderRole(launch);
        remover.closeWriteChannel();
        launch.closeWriteChannel();
        QVERIFY(remover.waitForFinished(10'000) && launch.waitForFinished(10'000));
        QVERIFY2((removerLocked == 1) != (launchRole == 3) && (launchRole == 3 || launchRole == 5),
                 qPrintable(QStringLiteral("QLockFile %1, launch %2:\n%3").arg(removerLocked).arg(launchRole)
                                .arg(QString::fromUtf8(launch.readAllStandardError()))));
    }

    // A stale lock is removed only under "instance.lock.rmlock": while
    // another process holds that, every launch finds the folder in use. A
    // stopped process of another program does so for good, so the refusal
    // names it and the file, not another Tamro.
    void aRemovalLockHeldByAnotherProgramIsNamed()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const qint64 ended = endedProcess();
        QVERIFY(ended > 0);
        QVERIFY(writeFile(data.filePath(QStringLiteral("instance.lock")), lockNaming(ended)));
        const QString removalLock = data.filePath(QStringLiteral("instance.lock.rmlock"));
        QProcess holder;
        holder.start(QStringLiteral("perl"),
                     {QStringLiteral("-e"),
                      QStringLiteral("use Fcntl ':flock'; open(my $f, '>>', $ARGV[0]) or die; "
                                     "flock($f, LOCK_EX) or die; $| = 1; print \"held\\n\"; kill 'STOP', $$;"),
                      removalLock});
        QVERIFY2(holder.waitForReadyRead(10'000), holder.readAllStandardError().constData());

        QProcess launch;
        launch.setProcessEnvironment(launchEnvironment(data.path(), false));
        launch.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second-launch")});
        const int role = exitCodeServingTheOwner(launch);
        const QByteArray said = launch.readAllStandardError();
        const qint64 held = holder.processId();
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(role, 5);
        QVERIFY2(said.contains(QStringLiteral("Process %1 (perl, stopped), which is no Tamro, holds %2, so this launch "
                                              "ends. End that process or remove that file")
                                   .arg(held)
                                   .arg(removalLock)
                                   .toUtf8()),
                 said.constData());
    }

    // A lock another machine wrote (a restored or shared home): QLockFile
    // never calls it stale. The bus's owner runs on; a bus-less launch
    // cannot tell whether that Tamro lives, so it ends, naming the file.
    void aLockWrittenOnAnotherMachine()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QFile lock(data.filePath(QStringLiteral("instance.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("999999\ntamro\nanother-machine.example\n0123456789abcdef0123456789abcdef\n0\n");
        lock.close();

        QProcess alone;
        alone.setProcessEnvironment(launchEnvironment(data.path(), false));
        alone.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second-launch")});
        QCOMPARE(exitCodeServingTheOwner(alone), 5);
        const QByteArray said = alone.readAllStandardError();
        QVERIFY2(said.contains("another-machine.example, process 999999) holds " + lock.fileName().toUtf8()),
                 said.constData());
        QVERIFY2(said.contains("remove that file"), said.constData());

        // The host name is the file's: its controls are shown as escapes.
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write("999999\ntamro\nevil\x1b[2J\u202emachine\n0123456789abcdef0123456789abcdef\n0\n");
        lock.close();
        QProcess hostile;
        hostile.setProcessEnvironment(launchEnvironment(data.path(), false));
        hostile.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second-launch")});
        QCOMPARE(exitCodeServingTheOwner(hostile), 5);
        const QByteArray named = hostile.readAllStandardError();
        QVERIFY2(named.contains("(evil\\u001b[2J\\u202emachine, process 999999)"), named.constData());
        QVERIFY(!named.contains('\x1b'));

        m_owner.reset();
        QCOMPARE(launchInFolder(data.path(), true), 2);
        m_owner = std::make_unique<ApplicationInstance>();
        QCOMPARE(m_owner->start({}, false), ApplicationInstance::Role::primary);
    }

    void runAloneSkipsTheBus()
    {
        ApplicationInstance alone;
        QCOMPARE(alone.start({}, true), ApplicationInstance::Role::alone);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString dataFolder = qEnvironmentVariable("TAMRO_TEST_DATA_FOLDER");
    if (argc > 1 && QByteArray(argv[1]) == "--second-launch") {
        QStringList arguments = app.arguments();
        arguments.removeAt(1);
        ApplicationInstance instance;
        const ApplicationInstance::Role role =
            instance.start(ApplicationInstance::Request::fromArguments(arguments), false, dataFolder);
        if (!instance.refusal().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(instance.refusal()));
        return childRole(role);
    }
    if (argc > 1 && QByteArray(argv[1]) == "--hold") {
        if (argc > 2 && QByteArray(argv[2]) == "--lock-naming-self") {
            QDir().mkpath(dataFolder);
            if (!writeFile(QDir(dataFolder).filePath(QStringLiteral("instance.lock")),
                           lockNaming(QCoreApplication::applicationPid())))
                return 7;
        }
        ApplicationInstance instance;
        std::printf("%d\n", childRole(instance.start({}, false, dataFolder)));
        std::fflush(stdout);
        char buffer[64];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
        return 0;
    }
    // A bare QLockFile on the folder's lock, as another launch's QLockFile
    // takes it: prints 1 when it holds it, then holds it until its input closes.
    if (argc > 1 && QByteArray(argv[1]) == "--qlockfile") {
        QLockFile lock(QDir(dataFolder).filePath(QStringLiteral("instance.lock")));
        lock.setStaleLockTime(0);
        std::printf("%d\n", int(lock.tryLock(0)));
        std::fflush(stdout);
        char buffer[64];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
        return 0;
    }
    ApplicationInstanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_applicationinstance.moc"
