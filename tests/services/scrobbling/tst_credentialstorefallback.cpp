// A session bus without any secret store (the test starts it): the
// credential store keeps values in memory for the run, warns once, and the
// Last.fm session still connects and restores within that run.

#include "async/TestSupport.h"
#include "services/scrobbling/KeychainCredentialStore.h"
#include "support/LogCapture.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamro;
using tamro::test::LogCapture;

class CredentialStoreFallbackTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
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
        file.close();
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                    QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted(10000));
        QByteArray address;
        while (!address.contains('\n') && m_bus.waitForReadyRead(10000))
            address += m_bus.readAllStandardOutput();
        address = address.trimmed();
        QVERIFY(!address.isEmpty());
        // Read by Qt D-Bus at its first use, which comes after.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    void cleanupTestCase()
    {
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    void valuesLiveInMemoryWithOneWarning()
    {
        LogCapture log;
        KeychainCredentialStore store(QStringLiteral("com.tamro.Tamro"));
        // Operations started together share the one probe of the bus.
        const TaskHandle<void> first = spawn(store.save("lastFMSessionKey", "memory-only-key-51c2"));
        const TaskHandle<std::optional<QString>> second = spawn(store.get("lastFMUsername"));
        waitFor(first, 20000);
        QCOMPARE(waitFor(second, 20000), std::nullopt);
        runSync(store.save("lastFMSessionKey", "memory-only-key-51c2"), 20000);
        QCOMPARE(runSync(store.get("lastFMSessionKey"), 20000), std::optional<QString>("memory-only-key-51c2"));
        runSync(store.remove("lastFMSessionKey"), 20000);
        QCOMPARE(runSync(store.get("lastFMSessionKey"), 20000), std::nullopt);
        QCOMPARE(log.matching("No secret store on the session bus", QtWarningMsg).size(), 1);

        // Never in a file.
        QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.size() < 10'000'000 && file.open(QIODevice::ReadOnly))
                QVERIFY2(!file.readAll().contains("memory-only-key-51c2"), qPrintable(file.fileName()));
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
};

QTEST_GUILESS_MAIN(CredentialStoreFallbackTest)
#include "tst_credentialstorefallback.moc"
