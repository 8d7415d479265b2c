// A session bus that has no secret store and nothing activatable: the cookie
// storage falls back to memory, and the Secret Service store reports a
// failure, never "not found". The test starts that bus itself.

#include "async/TestSupport.h"
#include "platform/cookies/InMemoryCookieArchiveBox.h"
#include "platform/cookies/KeychainCookieStorage.h"
#include "platform/cookies/SecretServiceItemStore.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamro;

// Qt Test runs initTestCase first, then the test slots in declaration order. Both tests rely on
// the bus address it puts into the process environment.
class SecretStoreFallbackTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fallsBackToMemory();
    void secretServiceFailsWithoutAStore();

private:
    // Holds the bus configuration and the listening socket. Members are destroyed in reverse
    // order, so the bus process object goes before the directory is removed.
    QTemporaryDir m_dir;
    QProcess m_bus;
};

void SecretStoreFallbackTest::initTestCase()
{
    // A session bus configuration without any service directory.
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n  <type>session</type>\n  <listen>unix:tmpdir=" +
               m_dir.path().toUtf8() +
               "</listen>\n"
               "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n");
    // Flushes the buffered text to disk, since the daemon started next reads this file.
    file.close();

    // With --nofork the daemon stays the direct child of m_bus, so cleanup can stop it. Descriptor
    // 1 sends the address to standard output, where the loop below reads it.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForStarted(10000));
    QByteArray address;
    // The address may arrive in pieces, so reading goes on until its newline. The wait returns
    // false after ten seconds or when the daemon exits, which ends the loop.
    while (!address.contains('\n') && m_bus.waitForReadyRead(10000))
        address += m_bus.readAllStandardOutput();
    address = address.trimmed();
    QVERIFY(!address.isEmpty());
    // Read by Qt D-Bus and libsecret at their first use, which comes after.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

void SecretStoreFallbackTest::cleanupTestCase()
{
    m_bus.terminate();
    m_bus.waitForFinished(5000);
}

void SecretStoreFallbackTest::fallsBackToMemory()
{
    QVERIFY(!runSync(isSecretStoreAvailable(), 20000));
    // Has to be registered before the call that logs; Qt Test also fails the test if the message
    // never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         "No secret store on the session bus; sign-in cookies are kept in memory for this session");
    const CookieSecretStore opened = runSync(openCookieSecretStore(), 20000);
    QVERIFY(!opened.persistent);
    QVERIFY(dynamic_cast<InMemoryCookieArchiveBox *>(opened.store.get()));

    KeychainCookieStorage storage(*opened.store);
    QVERIFY(runSync(storage.saveArchiveData("archive", 1)));
    // A second storage object over the same store reads the archive back, so the bytes must have
    // come from the store and not from the object that saved them.
    QCOMPARE(runSync(KeychainCookieStorage(*opened.store).loadArchiveResult()).bytes, QByteArray("archive"));
}

void SecretStoreFallbackTest::secretServiceFailsWithoutAStore()
{
    SecretServiceItemStore store;
    const SecretReadResult read = runSync(store.read(QString::fromLatin1(kCookieArchiveKey)), 20000);
    QCOMPARE(read.kind, SecretReadResult::Kind::failure);
    QVERIFY(read.code != 0);
    QCOMPARE(runSync(store.write(QString::fromLatin1(kCookieArchiveKey), "x"), 20000).kind, SecretStatus::Kind::failure);

    KeychainCookieStorage storage(store);
    // The code at the end varies, so the pattern accepts a run of digits.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Failed to load cookies from Keychain: \\d+$")));
    QCOMPARE(runSync(storage.loadArchiveResult(), 20000).kind, CookieArchiveLoadResult::Kind::failure);
}

QTEST_GUILESS_MAIN(SecretStoreFallbackTest)
#include "tst_secretstorefallback.moc"
