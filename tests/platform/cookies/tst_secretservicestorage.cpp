// Runs on a private session bus with an unlocked gnome-keyring-daemon, HOME
// and the XDG folders in a temporary folder (scripts/test.sh sets that up).
// One case starts a copy of itself on a bus of its own whose keyring daemon
// has no keyring yet, without a display: a write there asks the desktop's
// prompter to create one, which fails as a cancelled prompt does.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/cookies/CookiePersistence.h"
#include "platform/cookies/KeychainCookieStorage.h"
#include "platform/secrets/SecretServiceItemStore.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDirIterator>
#include <QSettings>
#include <QTemporaryDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace tamro;

namespace {

// About 60 kB of archive whose cookie values are random, so their bytes can
// be looked for on disk.
QByteArray largeArchive(QByteArray *marker)
{
    QList<QByteArray> blobs;
    for (int i = 0; i < 30; ++i) {
        QByteArray value(1500, Qt::Uninitialized);
        for (char &c : value)
            c = char(QRandomGenerator::global()->bounded(32, 127));
        if (i == 0)
            *marker = value.left(48);
        HttpCookie cookie{"SID" + QByteArray::number(i), value, QStringLiteral(".youtube.com"), QStringLiteral("/"),
                          std::nullopt, true, true, CookieSameSite::lax};
        blobs.append(encodeCookieBlob(cookie));
    }
    return encodeCookieArchive(blobs);
}

} // namespace

class SecretServiceStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void archiveAndPolicyRoundTrip();
    void notFoundAndDeletes();
    void itemsAreInTheSecretStoreOnly();
    void signingOutWithoutAKeyringAsksForNone();
};

void SecretServiceStorageTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
             "run under dbus-run-session with gnome-keyring-daemon (scripts/test.sh)");
    QVERIFY(runSync(isSecretStoreAvailable(), 20000));
    const CookieSecretStore opened = runSync(openCookieSecretStore(), 20000);
    QVERIFY(opened.persistent);
    QVERIFY(dynamic_cast<SecretServiceItemStore *>(opened.store.get()));
}

void SecretServiceStorageTest::archiveAndPolicyRoundTrip()
{
    SecretServiceItemStore store(QString::fromLatin1(kCookieSecretService));
    QByteArray marker;
    const QByteArray archive = largeArchive(&marker);
    QVERIFY(archive.size() > 60000);
    {
        KeychainCookieStorage storage(store);
        QVERIFY(runSync(storage.saveArchiveData(archive, 30), 20000));
    }
    // A fresh storage knows nothing of that write: the bytes come from the store.
    KeychainCookieStorage storage(store);
    const CookieArchiveLoadResult loaded = runSync(storage.loadArchiveResult(), 20000);
    QCOMPARE(loaded.kind, CookieArchiveLoadResult::Kind::data);
    QCOMPARE(loaded.bytes, archive);
    QVERIFY(runSync(storage.hasCookieItem(), 20000));

    // One write replaces the item.
    const QByteArray smaller = archive.left(100);
    QVERIFY(runSync(storage.saveArchiveData(smaller, 1), 20000));
    QCOMPARE(runSync(KeychainCookieStorage(store).loadArchiveResult(), 20000).bytes, smaller);

    CookieRestorePolicyStorage policy(store);
    QVERIFY(runSync(policy.save(true), 20000));
    QCOMPARE(runSync(policy.loadResult(), 20000), CookieRestorePolicyLoadResult::allowed);
    QVERIFY(runSync(policy.save(false), 20000));
    QCOMPARE(runSync(policy.loadResult(), 20000), CookieRestorePolicyLoadResult::denied);
}

void SecretServiceStorageTest::notFoundAndDeletes()
{
    SecretServiceItemStore store(QString::fromLatin1(kCookieSecretService));
    KeychainCookieStorage storage(store);
    CookieRestorePolicyStorage policy(store);
    QVERIFY(runSync(storage.saveArchiveData("archive", 1), 20000));
    QVERIFY(runSync(policy.save(true), 20000));
    // The search finds the items QtKeychain filed.
    QCOMPARE(runSync(storage.findArchive(), 20000).kind, SecretStatus::Kind::ok);
    QCOMPARE(runSync(policy.find(), 20000).kind, SecretStatus::Kind::ok);

    // The policy item stays when the archive goes.
    QVERIFY(runSync(storage.deleteCookies(), 20000));
    QCOMPARE(runSync(storage.findArchive(), 20000).kind, SecretStatus::Kind::notFound);
    QCOMPARE(runSync(policy.find(), 20000).kind, SecretStatus::Kind::ok);
    QCOMPARE(runSync(storage.loadArchiveResult(), 20000).kind, CookieArchiveLoadResult::Kind::notFound);
    QVERIFY(!runSync(storage.hasCookieItem(), 20000));
    QCOMPARE(runSync(policy.loadResult(), 20000), CookieRestorePolicyLoadResult::allowed);

    // Deleting what is not there succeeds.
    QVERIFY(runSync(storage.deleteCookies(), 20000));
    const SecretStatus missing = runSync(store.remove(QStringLiteral("no-such-item")), 20000);
    QVERIFY(missing.kind != SecretStatus::Kind::failure);
    const SecretReadResult absent = runSync(store.read(QStringLiteral("no-such-item")), 20000);
    QCOMPARE(absent.kind, SecretReadResult::Kind::notFound);
}

void SecretServiceStorageTest::itemsAreInTheSecretStoreOnly()
{
    SecretServiceItemStore store(QString::fromLatin1(kCookieSecretService));
    QByteArray marker;
    const QByteArray archive = largeArchive(&marker);
    QVERIFY(runSync(KeychainCookieStorage(store).saveArchiveData(archive, 30), 20000));
    QVERIFY(runSync(CookieRestorePolicyStorage(store).save(true), 20000));

    QProcess search;
    // Attributes go to standard error, secrets to standard output.
    search.setProcessChannelMode(QProcess::MergedChannels);
    search.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
                  QString::fromLatin1(kCookieSecretService)});
    QVERIFY(search.waitForFinished(20000));
    QCOMPARE(search.exitCode(), 0);
    const QByteArray listing = search.readAll();
    QVERIFY(listing.contains(QByteArray("attribute.user = ") + kCookieArchiveKey + '\n'));
    QVERIFY(listing.contains(QByteArray("attribute.user = ") + kCookieRestorePolicyKey + '\n'));

    // Nothing under HOME (where every XDG folder lives too) holds the archive
    // or a cookie value, plain or in base64.
    const QByteArray encodedMarker = marker.toBase64().left(40);
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    int checked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        ++checked;
        QVERIFY2(!content.contains(marker) && !content.contains(encodedMarker) && !content.contains(archive.left(64)),
                 qPrintable(file.fileName()));
    }
    QVERIFY(checked > 0);
}

void SecretServiceStorageTest::signingOutWithoutAKeyringAsksForNone()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    for (const char *folder : {"home", "data", "runtime"})
        QVERIFY(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
    QVERIFY(QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("dbus-run-session"),
                {QStringLiteral("--"), QCoreApplication::applicationFilePath(), QStringLiteral("--without-keyring")});
    QVERIFY(child.waitForFinished(90'000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitCode() == 0, output.constData());
    // Each completes, no step asked for a keyring, and the daemon still has
    // only its session collection.
    QVERIFY2(output.contains("signed out: yes\n"), output.constData());
    QVERIFY2(output.contains("sign-in began: yes\n"), output.constData());
    QVERIFY2(output.contains("sign-in cancelled: yes\n"), output.constData());
    QVERIFY2(output.contains("sign-in began again: yes\n"), output.constData());
    QVERIFY2(output.contains("keyring asked: none\n"), output.constData());
    QVERIFY2(output.contains("collections: /org/freedesktop/secrets/collection/session\n"), output.constData());
}

// With "--without-keyring", on a bus of its own: a keyring daemon with no
// keyring, then a sign-in's start, its cancellation (the rollback of its
// transaction), a second start and a sign-out over the real store, with
// dbus-monitor watching for a collection's creation or a prompt.
int withoutKeyring()
{
    QProcess daemon;
    daemon.setStandardInputFile(QProcess::nullDevice());
    daemon.start(QStringLiteral("gnome-keyring-daemon"), {QStringLiteral("--start"), QStringLiteral("--components=secrets")});
    if (!daemon.waitForFinished(20'000) || daemon.exitCode() != 0)
        return 2;
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    ManualClock clock;
    SecretServiceItemStore store(QString::fromLatin1(kCookieSecretService));
    CookiePersistence persistence(store, settings, clock, AuthCookieDomains{}, dir.filePath(QStringLiteral("cookies.dat")));
    CookieArchiveWriteQueue &queue = persistence.writeQueue();

    QProcess monitor;
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    monitor.start(QStringLiteral("dbus-monitor"),
                  {QStringLiteral("--session"), QStringLiteral("member=CreateCollection"),
                   QStringLiteral("interface=org.freedesktop.Secret.Prompt")});
    QByteArray watched;
    // The monitor is attached once the bus has told it its name went.
    for (int wait = 0; wait < 100 && !watched.contains("NameLost"); ++wait) {
        monitor.waitForReadyRead(100);
        watched += monitor.readAll();
    }
    if (!watched.contains("NameLost"))
        return 4;

    // A fresh profile first: nothing denies the restore yet, so the
    // cancellation puts "allowed" back.
    const std::optional<CookieBackupTransaction> attempt =
        runSync(queue.beginLoginTransaction({}, {}, std::nullopt), 30'000);
    std::printf("sign-in began: %s\n", attempt ? "yes" : "no");
    bool cancelled = false;
    if (attempt && runSync(queue.claimLoginTransactionRollback(*attempt), 30'000))
        cancelled = runSync(queue.rollbackLoginTransaction(*attempt), 30'000);
    std::printf("sign-in cancelled: %s\n", cancelled ? "yes" : "no");
    const bool beganAgain = runSync(queue.beginLoginTransaction({}, {}, std::nullopt), 30'000).has_value();
    std::printf("sign-in began again: %s\n", beganAgain ? "yes" : "no");
    const bool signedOut = runSync(queue.invalidateAndDelete(), 30'000);
    std::printf("signed out: %s\n", signedOut ? "yes" : "no");

    monitor.waitForReadyRead(500);
    watched += monitor.readAll();
    monitor.kill();
    monitor.waitForFinished(5000);
    watched += monitor.readAll();
    const qsizetype asked = watched.count("member=CreateCollection") + watched.count("interface=org.freedesktop.Secret.Prompt");
    std::printf("keyring asked: %s\n", asked ? qPrintable(QString::number(asked)) : "none");

    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Service") << QStringLiteral("Collections");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 3;
    const QDBusArgument paths = reply.arguments().constFirst().value<QDBusVariant>().variant().value<QDBusArgument>();
    QStringList names;
    paths.beginArray();
    while (!paths.atEnd()) {
        QDBusObjectPath path;
        paths >> path;
        names.append(path.path());
    }
    paths.endArray();
    std::printf("collections: %s\n", qPrintable(names.join(QLatin1Char(' '))));
    std::fflush(stdout);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--without-keyring") == 0)
        return withoutKeyring();
    SecretServiceStorageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_secretservicestorage.moc"
