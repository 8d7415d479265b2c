// The system's low-memory warning, end to end: python3-dbusmock plays
// low-memory-monitor on a private bus that stands in for the system bus, and
// GIO's memory monitor hands its warning to the image cache.

#include "async/TestSupport.h"
#include "platform/memorypressure/MemoryPressureMonitor.h"
#include "services/images/ImageCache.h"
#include "support/EncodedImage.h"
#include "support/FixtureServer.h"
#include "support/TlsTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

QByteArray png(int side)
{
    return encodedImage(side, side, "PNG", Qt::darkCyan);
}

// Blocks until the program ends, for 10 seconds at most. A program that can't be started,
// overruns, crashes or returns a non-zero code gives false, so callers can retry on the result
// alone.
bool run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

// Setup brings up the bus first, then the mock service on it, and cleanup stops them in the
// opposite order. The test between them relies on both still running and on m_environment carrying
// the bus address.
class TestMemoryPressure : public QObject
{
    Q_OBJECT

private:
    // Both processes are members because they have to outlive initTestCase; destroying a QProcess
    // kills its child.
    QProcess m_bus;
    QProcess m_mock;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();

private slots:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForStarted());
        // The daemon prints its address as one line. Waiting for the whole line keeps readLine
        // from returning a partial address.
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // GIO reads the variable when the monitor first connects.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        // This environment was copied when the object was built, so the qputenv above doesn't
        // reach it. Without this entry the mock and gdbus would look for another system bus.
        m_environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(address));

        m_mock.setProcessEnvironment(m_environment);
        m_mock.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                      QStringLiteral("low_memory_monitor")});
        QVERIFY(m_mock.waitForStarted());
        // A started Python process hasn't necessarily claimed its bus name yet. Introspection
        // succeeds only once the object answers, so it is repeated until then.
        QTRY_VERIFY_WITH_TIMEOUT(run(QStringLiteral("gdbus"),
                                     {QStringLiteral("introspect"), QStringLiteral("--system"), QStringLiteral("--dest"),
                                      QStringLiteral("org.freedesktop.LowMemoryMonitor"), QStringLiteral("--object-path"),
                                      QStringLiteral("/org/freedesktop/LowMemoryMonitor")},
                                     m_environment),
                                 10000);
    }

    void cleanupTestCase()
    {
        m_mock.terminate();
        m_mock.waitForFinished(5000);
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    void warningEmptiesMemoryAndKeepsFiles()
    {
        const auto tls = makeLoopbackTls();
        QVERIFY(tls);
        FixtureServer server;
        QVERIFY(server.listenTls(tls->server));
        FixtureResponse slow;
        slow.body = png(16);
        // The delay holds the response back, so the load is still unfinished when the in-flight
        // count is compared with 1.
        slow.delayMs = 1500;
        server.setDefaultResponse(slow);

        QTemporaryDir dir;
        // Declared before the cache, and so destroyed after it, because the options hand the cache
        // a plain pointer to the monitor.
        MemoryPressureMonitor monitor;
        ImageCacheOptions options;
        options.diskCacheFolder = dir.path();
        options.startsEvictionTask = false;
        options.memoryPressureMonitor = &monitor;
        options.sslConfiguration = tls->client;
        ImageCache cache(options);

        QUrl onDisk = server.baseUrl();
        onDisk.setPath(QStringLiteral("/disk.png"));
        // Putting the file on disk first lets image() fill the memory cache without the server.
        // The request count of 1 below therefore belongs to slow.png alone.
        runSync([&] { return cache.saveToDiskForTesting(onDisk, png(32)); });
        QVERIFY(!runSync([&] { return cache.image(onDisk, QSizeF(32, 32)); }).isNull());
        QCOMPARE(cache.memoryCacheForTesting().count(), 1);
        QUrl slowUrl = server.baseUrl();
        slowUrl.setPath(QStringLiteral("/slow.png"));
        auto running = spawn([&] { return cache.image(slowUrl, QSizeF(16, 16)); });
        QTRY_COMPARE(server.requestCount(), 1);
        QCOMPARE(cache.inFlightCountForTesting(), 1);

        // The spy has to be connected before the warning is sent, since it records only later
        // emissions.
        QSignalSpy warnings(&monitor, &MemoryPressureMonitor::lowMemoryWarning);
        QVERIFY(run(QStringLiteral("gdbus"),
                    {QStringLiteral("call"), QStringLiteral("--system"), QStringLiteral("--dest"),
                     QStringLiteral("org.freedesktop.LowMemoryMonitor"), QStringLiteral("--object-path"),
                     QStringLiteral("/org/freedesktop/LowMemoryMonitor"), QStringLiteral("--method"),
                     QStringLiteral("org.freedesktop.DBus.Mock.EmitWarning"), QStringLiteral("100")},
                    m_environment));
        QTRY_COMPARE_WITH_TIMEOUT(warnings.size(), 1, 10000);
        QCOMPARE(warnings.first().first().toInt(), 100);
        // These comparisons don't retry: memory and both in-flight tables must already be empty
        // once the warning has been seen. Only the file on disk stays.
        QCOMPARE(cache.memoryCacheForTesting().count(), 0);
        QCOMPARE(cache.inFlightCountForTesting(), 0);
        QCOMPARE(cache.rawDataInFlightCountForTesting(), 0);
        QVERIFY(QFileInfo::exists(cache.diskCachePathForTesting(onDisk)));
        // The task holds cache and slowUrl by reference, so it has to end before they go out of
        // scope.
        waitFor(running, 10000);
    }
};

QTEST_GUILESS_MAIN(TestMemoryPressure)
#include "tst_memorypressure.moc"
