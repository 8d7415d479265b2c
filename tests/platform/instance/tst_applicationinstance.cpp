// The single-instance hand-off on a private session bus: this binary owns the
// name, and copies of itself started as second launches forward to it.
// Copies started with an unreachable bus address stand for a session without
// one, where the data folder's lock decides.

#include "platform/instance/ApplicationInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>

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
    int startHolder(QProcess &holder, const QString &dataFolder, bool withBus)
    {
        holder.setProcessEnvironment(launchEnvironment(dataFolder, withBus));
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold")});
        if (!holder.waitForStarted() || !holder.waitForReadyRead(10'000))
            return -1;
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
    }

    void aBrokenLockIsTakenAgain()
    {
        QFETCH(QString, kind);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString lockPath = data.filePath(QStringLiteral("instance.lock"));
        const QByteArray path = QFile::encodeName(lockPath);
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), lockPath));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(lockPath + QStringLiteral("/inside")));
        } else {
            QFile lock(lockPath);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("garbled"))
                lock.write("tamro\n\n");
        }

        QProcess holder;
        QCOMPARE(startHolder(holder, data.path(), false), 3);
        QCOMPARE(launchInFolder(data.path(), false), 5);
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10'000));
        const QByteArray said = holder.readAllStandardError();
        QVERIFY2(said.contains("The data folder's lock was "), said.constData());
        QVERIFY(!QFileInfo::exists(lockPath));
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
        ApplicationInstance instance;
        std::printf("%d\n", childRole(instance.start({}, false, dataFolder)));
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
