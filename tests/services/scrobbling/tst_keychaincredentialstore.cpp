// The credential store on a private session bus with an unlocked
// gnome-keyring-daemon (scripts/integration-tests.sh): items land in the
// Secret Service under the expected attributes, prefixes stay apart, and a
// new process restores the Last.fm session from them.

#include "async/TestSupport.h"
#include "platform/secrets/SecretServiceItemStore.h"
#include "services/scrobbling/KeychainCredentialStore.h"
#include "services/scrobbling/LastFMService.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include <cstdio>

using namespace tamro;

namespace {

// The store builds its lookup attributes from this: the server attribute is the prefix itself and
// the user attribute is prefix, dot, item name, as saveOverwriteAndRead checks in the keyring's
// own listing.
const QString kPrefix = QStringLiteral("com.tamro.Tamro");

// What `secret-tool search --all server <service>` lists (attributes go to
// standard error, secrets to standard output).
QByteArray secretToolListing(const QString &service)
{
    // The channels are merged because callers look for attributes and secrets in the same listing.
    QProcess search;
    search.setProcessChannelMode(QProcess::MergedChannels);
    search.start(QStringLiteral("secret-tool"), {"search", "--all", "server", service});
    // When the tool cannot start or needs more than 20 s the listing is empty, so a caller that
    // expects an item fails instead of hanging.
    if (!search.waitForFinished(20000))
        return {};
    return search.readAll();
}

// The child process: restores the session as the application does at launch.
int restoreInChild()
{
    // Everything is built from scratch here, so a session can only come from what the parent
    // process left in the keyring.
    KeychainCredentialStore store(kPrefix);
    // Restoring asks the relay nothing, so the address only has to be one the service accepts;
    // plain http is allowed for loopback.
    LastFMService service(store, QUrl(QStringLiteral("http://127.0.0.1:9")));
    runSync(service.restoreSession(), 20000);
    const ScrobbleAuthState state = service.authState();
    // The parent reads this line from standard output. The state goes out as the number of its
    // kind, and the parent builds its expected text from the same enum.
    std::printf("state=%d name=%s key=%d\n", int(state.kind()), qPrintable(state.text()), int(service.hasSessionKey()));
    return 0;
}

} // namespace

// All tests share one keyring and nothing empties it between them, so each test first saves the
// values it reads back. Tests that expect an absent item use a name of their own or remove it
// again.
class KeychainCredentialStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The bus is checked before the store, so a run outside the script fails with a hint on
        // how to start it. A failure in this function keeps Qt Test from running the tests.
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
                 "run under dbus-run-session with gnome-keyring-daemon (scripts/integration-tests.sh)");
        QVERIFY(runSync(isSecretStoreAvailable(), 20000));
    }

    // Saving twice under one name must replace the item. Reading back alone could not show a
    // leftover duplicate, so the keyring is also listed from outside.
    void saveOverwriteAndRead()
    {
        KeychainCredentialStore store(kPrefix);
        runSync(store.save(LastFMService::sessionKeyItem, "first-key-value"), 20000);
        runSync(store.save(LastFMService::sessionKeyItem, "second-key-value"), 20000);
        QCOMPARE(runSync(store.get(LastFMService::sessionKeyItem), 20000), std::optional<QString>("second-key-value"));
        // A fresh store reads what the keyring holds.
        KeychainCredentialStore other(kPrefix);
        QCOMPARE(runSync(other.get(LastFMService::sessionKeyItem), 20000), std::optional<QString>("second-key-value"));

        const QByteArray listing = secretToolListing(kPrefix);
        // The newline is part of the match, so an item whose name merely begins with this one is
        // not counted.
        QCOMPARE(listing.count("attribute.user = com.tamro.Tamro.lastFMSessionKey\n"), 1);
        QVERIFY(listing.contains("attribute.server = com.tamro.Tamro\n"));
        // The listing includes the secrets, so this shows that the overwritten value is gone from
        // the keyring too.
        QVERIFY(!listing.contains("first-key-value"));
    }

    void prefixesAreIsolated()
    {
        // Both stores use the same item name, so only the prefix can keep them apart. The checks
        // cover reading, writing and removing in turn.
        KeychainCredentialStore tamro(kPrefix);
        KeychainCredentialStore other(QStringLiteral("com.example.Other"));
        runSync(tamro.save("sharedKey", "ours"), 20000);
        QCOMPARE(runSync(other.get("sharedKey"), 20000), std::nullopt);
        runSync(other.save("sharedKey", "theirs"), 20000);
        QCOMPARE(runSync(tamro.get("sharedKey"), 20000), std::optional<QString>("ours"));
        QCOMPARE(runSync(other.get("sharedKey"), 20000), std::optional<QString>("theirs"));
        // Removing this item also leaves the keyring ready for another run, whose first check
        // expects no value under the other prefix.
        runSync(other.remove("sharedKey"), 20000);
        QCOMPARE(runSync(tamro.get("sharedKey"), 20000), std::optional<QString>("ours"));
    }

    void deletingAndMissingKeys()
    {
        KeychainCredentialStore store(kPrefix);
        // Removing an item that was never saved must finish without an error.
        runSync(store.remove("neverSaved"), 20000);
        QCOMPARE(runSync(store.get("neverSaved"), 20000), std::nullopt);
        runSync(store.save("shortLived", "value"), 20000);
        runSync(store.remove("shortLived"), 20000);
        QCOMPARE(runSync(store.get("shortLived"), 20000), std::nullopt);
        // The item must be gone from the keyring itself, not just hidden by the store that removed
        // it.
        QVERIFY(!secretToolListing(kPrefix).contains("com.tamro.Tamro.shortLived"));
    }

    void newProcessRestoresTheSession()
    {
        KeychainCredentialStore store(kPrefix);
        runSync(store.save(LastFMService::sessionKeyItem, "session-key-7f3a9c"), 20000);
        runSync(store.save(LastFMService::usernameItem, "alice"), 20000);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child is this same program; main() sees the variable and restores the session
        // instead of running the tests. The copied environment hands it the parent's bus address
        // and HOME.
        env.insert("TAMRO_RESTORE_CHILD", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        // This limit is longer than the 20 s the child gives its restore, so a stuck restore ends
        // in the child first.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QByteArray output = child.readAllStandardOutput();
        QVERIFY2(output.contains(QByteArray("state=") + QByteArray::number(int(ScrobbleAuthState::Kind::connected)) +
                                 " name=alice key=1"),
                 output.constData());

        // Nothing under HOME (every XDG folder lives there) holds the key.
        QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // Hidden files and subfolders are included, since settings and caches usually sit in dot
        // folders.
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                QVERIFY2(!file.readAll().contains("session-key-7f3a9c"), qPrintable(file.fileName()));
        }
    }
};

int main(int argc, char *argv[])
{
    // The application object comes before the branch because the child also needs Qt's event
    // handling for its bus calls.
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TAMRO_RESTORE_CHILD"))
        return restoreInChild();
    KeychainCredentialStoreTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychaincredentialstore.moc"
