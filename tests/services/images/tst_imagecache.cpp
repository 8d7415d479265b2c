/*
 * Runs the image cache against a local TLS server that counts requests, so a test can tell whether
 * an image came from memory, from disk or over the network. Each test starts with a fresh server,
 * pressure monitor, cache and an emptied disk folder; tests that need other limits drop the cache
 * and build a new one on the same folder. Delayed or held answers keep loads running long enough
 * to be joined, cancelled or counted. The rest covers decoding sizes and orientation, disk
 * eviction and prefetching. The openssl and ImageMagick tools must be installed.
 */
#include "async/TestSupport.h"
#include "platform/memorypressure/MemoryPressureMonitor.h"
#include "services/images/ImageCache.h"
#include "support/EncodedImage.h"
#include "support/FifoFeeder.h"
#include "support/FixtureServer.h"
#include "support/TlsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tamro;
using namespace tamro::test;

namespace {

// The header says PNG whatever the bytes hold, so a broken body looks like a good answer until it
// is decoded. A delay keeps the load in flight while a test starts another one or clears the
// cache.
FixtureResponse imageResponse(const QByteArray &bytes, int delayMs = 0)
{
    FixtureResponse response;
    response.body = bytes;
    response.delayMs = delayMs;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/png")));
    return response;
}

// The JPEG with an EXIF block holding only the orientation tag, put right
// after the start-of-image marker (ImageMagick writes the tag only into an
// EXIF block the file already has).
QByteArray withExifOrientation(const QByteArray &jpeg, int orientation)
{
    // TIFF header: MM for big-endian, the fixed 42, then offset 8, where the directory begins. The
    // lengths are passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);                                  // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);      // Orientation, SHORT, 1
    // The value field is four bytes wide and a SHORT sits at its left, so orientation 6 is written
    // as 00 06 00 00.
    tiff += char(0) + QByteArray(1, char(orientation)) + QByteArray(2, '\0');
    tiff += QByteArray(4, '\0');                                         // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker. The payload here is 6 +
    // 26 = 32 bytes, so the length is 34, written high byte first as 00 22.
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += payload;
    // The first two bytes are the start-of-image marker, which has to stay in front.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Hidden files are listed too, so a stray dot file left in the folder would fail the comparisons.
// Sorting by name gives the tests a fixed order to compare with.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// Fixture shared by the cache tests. The directory and the certificates last for the whole run,
// while the server, monitor, cache and folder name are set up again by init() for every test and
// every data row.
class TestImageCache : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::optional<TlsPair> m_tls;
    std::unique_ptr<FixtureServer> m_server;
    std::unique_ptr<MemoryPressureMonitor> m_monitor;
    std::unique_ptr<ImageCache> m_cache;
    QString m_folder;

    // Options for a cache on the current folder; init() must have set the folder and the monitor
    // first. The start-up eviction pass is off, so scan counts and size estimates come only from
    // what the test itself does.
    ImageCacheOptions options()
    {
        ImageCacheOptions o;
        o.diskCacheFolder = m_folder;
        o.startsEvictionTask = false;
        o.memoryPressureMonitor = m_monitor.get();
        o.sslConfiguration = m_tls->client;
        return o;
    }
    // Gives an address on the fixture server. It can be called only while the server is there, and
    // the path needs its leading slash because the address has a host.
    QUrl url(const QString &path) const
    {
        QUrl u = m_server->baseUrl();
        u.setPath(path);
        return u;
    }
    // Blocks until the load has ended and returns a null image on failure. Without a size the
    // image keeps its full dimensions.
    QImage load(const QUrl &u, std::optional<QSizeF> size)
    {
        return runSync([this, u, size] { return m_cache->image(u, size); });
    }
    // Puts a file into the folder behind the cache's back, so the cache learns of it only by
    // scanning. The folder must exist already.
    void writeFile(const QString &name, qint64 size, const QDateTime &modified)
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        // Flushing comes before the date is set: bytes still buffered would be written on closing
        // and give the file a new modification time.
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Made once, as both the server and the cache's client configuration take their half from
        // it. If this fails, QtTest runs none of the tests.
        m_tls = makeLoopbackTls();
        QVERIFY2(m_tls, "openssl could not make a certificate");
    }

    void init()
    {
        // Eviction lowers its pool thread's priority and puts it back without
        // asking Qt for the impossible ("Argument cannot be InheritPriority").
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QThread::setPriority")));
        m_folder = m_dir.filePath(QStringLiteral("cache-%1").arg(QTest::currentTestFunction()));
        // The rows of a data-driven test share one function name and therefore one folder, so what
        // the previous row left must go.
        QDir(m_folder).removeRecursively();
        m_server = std::make_unique<FixtureServer>();
        QVERIFY(m_server->listenTls(m_tls->server));
        // The monitor has to exist before options() is called, which hands its bare pointer to the
        // cache.
        m_monitor = std::make_unique<MemoryPressureMonitor>();
        m_cache = std::make_unique<ImageCache>(options());
    }

    // The cache goes first because it was given the monitor's pointer, so the monitor must outlive
    // it.
    void cleanup()
    {
        m_cache.reset();
        m_server.reset();
        m_monitor.reset();
    }

    // The memory key is the encoded address plus the size cut to whole numbers, so 160.9 x 63.2
    // becomes 160x63. The disk key hashes the address alone, which lets every size share one file.
    // uniqued() keeps the first of equal addresses and leaves the order as it was.
    void keys()
    {
        const QUrl u(QStringLiteral("https://i.example.com/a b.jpg?x=1"));
        QCOMPARE(ImageCache::memoryKey(u, std::nullopt), QStringLiteral("https://i.example.com/a%20b.jpg?x=1"));
        QCOMPARE(ImageCache::memoryKey(u, QSizeF(160.9, 63.2)), QStringLiteral("https://i.example.com/a%20b.jpg?x=1@160x63"));
        QCOMPARE(ImageCache::diskKey(QUrl(QStringLiteral("https://a.example/x"))),
                 QString::fromLatin1(QCryptographicHash::hash("https://a.example/x", QCryptographicHash::Sha256).toHex()));
        QCOMPARE(ImageCache::uniqued({u, QUrl(QStringLiteral("https://b/")), u}),
                 (QList<QUrl>{u, QUrl(QStringLiteral("https://b/"))}));
    }

    void concurrentRequestsShareOneDownload()
    {
        m_server->setResponse(QStringLiteral("/a.png"), imageResponse(encodedImage(300, 200), 100));
        const QUrl u = url(QStringLiteral("/a.png"));
        // The answer takes 100 ms, so the second request arrives while the first is still loading
        // and has to join it.
        auto first = spawn([this, u] { return m_cache->image(u, QSizeF(100, 100)); });
        auto second = spawn([this, u] { return m_cache->image(u, QSizeF(100, 100)); });
        const QImage a = waitFor(first);
        const QImage b = waitFor(second);
        QVERIFY(!a.isNull());
        QCOMPARE(a, b);
        // The longer side may have twice the larger target side, here 2 * 100 = 200 pixels. The
        // 300 x 200 picture therefore shrinks to 200 x 133.
        QCOMPARE(a.size(), QSize(200, 133));
        QCOMPARE(m_server->requestCount(), 1);
        QCOMPARE(m_cache->inFlightCountForTesting(), 0);
        QCOMPARE(m_cache->rawDataInFlightCountForTesting(), 0);
        // A later request is a memory hit.
        QVERIFY(!m_cache->cachedImage(u, QSizeF(100.7, 100.2)).isNull());
        // 100.7 x 100.2 was cut to 100x100 and hit the entry above; 101 makes a different key and
        // misses.
        QVERIFY(m_cache->cachedImage(u, QSizeF(101, 100)).isNull());
    }

    // Sharing happens at two levels: decoded images are kept per address and size, the downloaded
    // bytes per address. Two sizes therefore mean two decodes and two memory entries but a single
    // request and a single file.
    void twoSizesShareOneDownloadAndOneFile()
    {
        m_server->setResponse(QStringLiteral("/b.png"), imageResponse(encodedImage(1000, 1000), 100));
        const QUrl u = url(QStringLiteral("/b.png"));
        auto small = spawn([this, u] { return m_cache->image(u, QSizeF(100, 100)); });
        auto large = spawn([this, u] { return m_cache->image(u, QSizeF(200, 200)); });
        QCOMPARE(waitFor(small).size(), QSize(200, 200));
        QCOMPARE(waitFor(large).size(), QSize(400, 400));
        QCOMPARE(m_server->requestCount(), 1);
        QCOMPARE(filesIn(m_folder), QStringList{ImageCache::diskKey(u)});
        QCOMPARE(m_cache->memoryCacheForTesting().count(), 2);
        // Every entry costs its decoded bytes.
        QCOMPARE(m_cache->memoryCacheForTesting().totalCost(), qint64(200 * 200 * 4 + 400 * 400 * 4));
    }

    void diskHitAfterMemoryClear()
    {
        const QByteArray bytes = encodedImage(50, 40);
        m_server->setResponse(QStringLiteral("/c.png"), imageResponse(bytes));
        const QUrl u = url(QStringLiteral("/c.png"));
        QVERIFY(!load(u, std::nullopt).isNull());
        QFile file(m_cache->diskCachePathForTesting(u));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the bytes as they were downloaded, not a picture encoded again, so a
        // later load can decode it at another size.
        QCOMPARE(file.readAll(), bytes);
        m_cache->clearMemoryCache();
        QCOMPARE(load(u, std::nullopt).size(), QSize(50, 40));
        // Still one request: with memory cleared, the second load can only have come from the
        // file.
        QCOMPARE(m_server->requestCount(), 1);
    }

    void failedStatusIsNotRemembered()
    {
        FixtureResponse missing;
        missing.status = 404;
        // The body is a good image, so only the status can be the reason for refusing it.
        missing.body = encodedImage(10, 10);
        // The queued answer is used once; after it the one set below applies, so the second load
        // succeeds.
        m_server->enqueueResponse(QStringLiteral("/d.png"), missing);
        m_server->setResponse(QStringLiteral("/d.png"), imageResponse(encodedImage(10, 10)));
        const QUrl u = url(QStringLiteral("/d.png"));
        QVERIFY(load(u, QSizeF(10, 10)).isNull());
        QVERIFY(filesIn(m_folder).isEmpty());
        QCOMPARE(m_cache->memoryCacheForTesting().count(), 0);
        QVERIFY(!load(u, QSizeF(10, 10)).isNull());
        QCOMPARE(m_server->requestCount(), 2);
        QCOMPARE(filesIn(m_folder).size(), 1);
    }

    // Bytes that cannot be decoded give a null image and no memory entry, so the failure does not
    // stick to the address.
    void undecodableBytesThenGoodLoad()
    {
        m_server->enqueueResponse(QStringLiteral("/e.png"), imageResponse("not an image at all"));
        m_server->setResponse(QStringLiteral("/e.png"), imageResponse(encodedImage(30, 30)));
        const QUrl u = url(QStringLiteral("/e.png"));
        QVERIFY(load(u, QSizeF(30, 30)).isNull());
        QCOMPARE(m_cache->memoryCacheForTesting().count(), 0);
        // The bad file on disk falls through to the network, which rewrites it.
        QCOMPARE(load(u, QSizeF(30, 30)).size(), QSize(30, 30));
        QCOMPARE(m_server->requestCount(), 2);
        QFile file(m_cache->diskCachePathForTesting(u));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), encodedImage(30, 30));
    }

    // What lies at a cached image's path may be no file the cache wrote: it
    // is never opened (a FIFO would hold a pool thread for good, a link to
    // /dev/zero or into /proc be read as an image), and the image comes from
    // the network.
    void diskEntryThatIsNoFileIsNotRead_data()
    {
        QTest::addColumn<QByteArray>("linkTarget");
        // An empty target stands for the FIFO; the other rows are created as symbolic links.
        QTest::newRow("a FIFO") << QByteArray();
        QTest::newRow("a link to /dev/zero") << QByteArray("/dev/zero");
        QTest::newRow("a link to /proc/self/environ") << QByteArray("/proc/self/environ");
    }

    void diskEntryThatIsNoFileIsNotRead()
    {
        QFETCH(QByteArray, linkTarget);
        const QByteArray bytes = encodedImage(20, 10);
        m_server->setResponse(QStringLiteral("/f.png"), imageResponse(bytes));
        const QUrl u = url(QStringLiteral("/f.png"));
        const QByteArray path = QFile::encodeName(m_cache->diskCachePathForTesting(u));
        QVERIFY(QDir().mkpath(m_folder));
        std::optional<FifoFeeder> feeder;
        if (linkTarget.isEmpty()) {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
            feeder.emplace(path);
        } else {
            QCOMPARE(::symlink(linkTarget.constData(), path.constData()), 0);
        }
        QCOMPARE(load(u, std::nullopt).size(), QSize(20, 10));
        // One request shows that the entry on disk was passed over and the picture came from the
        // server.
        QCOMPARE(m_server->requestCount(), 1);
        QVERIFY2(!feeder || !feeder->opened(), "the FIFO was opened");
    }

    void onlyHttpsIsLoaded_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:%1/a.png");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("qrc") << QStringLiteral("qrc:/images/a.png");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("no host") << QStringLiteral("https:///a.png");
    }
    void onlyHttpsIsLoaded()
    {
        QFETCH(QString, address);
        // This server would answer with a good image over plain HTTP, so a null result together
        // with no request means that the address was turned down before anything was sent.
        FixtureServer plain;
        QVERIFY(plain.listen());
        plain.setDefaultResponse(imageResponse(encodedImage(10, 10)));
        // Only the http row has a place for the port; arg() on the others would print a warning.
        const QUrl u(address.contains(QLatin1String("%1")) ? address.arg(plain.port()) : address);
        QVERIFY(load(u, QSizeF(10, 10)).isNull());
        QVERIFY(load(u, std::nullopt).isNull());
        // Prefetching has to apply the same rule as a direct load.
        runSync([this, u] { return m_cache->prefetch({u}, QSizeF(10, 10), 2); });
        QCOMPARE(plain.requestCount(), 0);
        QVERIFY(filesIn(m_folder).isEmpty());
        QCOMPARE(m_cache->memoryCacheForTesting().count(), 0);
    }

    // The first hop is HTTPS and allowed, but it points to a plain HTTP address. The count of 0
    // shows that the redirect was not followed, rather than followed and its answer thrown away.
    void redirectToHttpIsRefused()
    {
        FixtureServer plain;
        QVERIFY(plain.listen());
        plain.setDefaultResponse(imageResponse(encodedImage(10, 10)));
        FixtureResponse redirect;
        redirect.status = 302;
        redirect.headers.append(qMakePair(QByteArray("Location"), plain.baseUrl().toString().toUtf8() + "/a.png"));
        m_server->setResponse(QStringLiteral("/moved.png"), redirect);
        QVERIFY(load(url(QStringLiteral("/moved.png")), QSizeF(10, 10)).isNull());
        QCOMPARE(plain.requestCount(), 0);
        QVERIFY(filesIn(m_folder).isEmpty());
    }

    void loadsAfterMemoryClearKeepCoalescing()
    {
        const QByteArray bytes = encodedImage(20, 20);
        // The first answer takes 100 ms and the second 600, so the early load ends while the late
        // one is still running.
        m_server->enqueueResponse(QStringLiteral("/f.png"), imageResponse(bytes, 100));
        m_server->setResponse(QStringLiteral("/f.png"), imageResponse(bytes, 600));
        const QUrl u = url(QStringLiteral("/f.png"));
        const QSizeF size(20, 20);
        auto early = spawn([this, u, size] { return m_cache->image(u, size); });
        // The early request must have reached the server before the clear, so that the clear falls
        // in the middle of its download.
        QTRY_COMPARE(m_server->requestCount(), 1);
        // Clearing also forgets the loads in flight, which is why the next request for the same
        // key starts a download of its own.
        m_cache->clearMemoryCache();
        auto late = spawn([this, u, size] { return m_cache->image(u, size); });
        QTRY_COMPARE(m_server->requestCount(), 2);
        QVERIFY(!waitFor(early).isNull());
        // The early load ended while the late one runs: joining it still works.
        QCOMPARE(m_cache->inFlightCountForTesting(), 1);
        auto joiner = spawn([this, u, size] { return m_cache->image(u, size); });
        QVERIFY(!waitFor(late).isNull());
        QVERIFY(!waitFor(joiner).isNull());
        QCOMPARE(m_server->requestCount(), 2);
    }

    // A warning drops the decoded images and the records of running loads but leaves the files.
    // The slow load, no longer recorded, still delivers its image to the caller who is waiting for
    // it.
    void memoryPressureEmptiesMemoryNotDisk()
    {
        m_server->setResponse(QStringLiteral("/g.png"), imageResponse(encodedImage(20, 20)));
        m_server->setResponse(QStringLiteral("/slow.png"), imageResponse(encodedImage(20, 20), 300));
        const QUrl u = url(QStringLiteral("/g.png"));
        QVERIFY(!load(u, QSizeF(20, 20)).isNull());
        auto running = spawn([this] { return m_cache->image(url(QStringLiteral("/slow.png")), QSizeF(20, 20)); });
        // Waits until the slow request is at the server, so the warning comes while it is in
        // flight.
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/slow.png")).size(), 1);
        QCOMPARE(m_cache->inFlightCountForTesting(), 1);
        QCOMPARE(m_cache->rawDataInFlightCountForTesting(), 1);
        m_monitor->simulateWarningForTesting(50);
        QTRY_COMPARE(m_cache->memoryCacheForTesting().count(), 0);
        QCOMPARE(m_cache->inFlightCountForTesting(), 0);
        QCOMPARE(m_cache->rawDataInFlightCountForTesting(), 0);
        QVERIFY(QFileInfo::exists(m_cache->diskCachePathForTesting(u)));
        QVERIFY(!waitFor(running).isNull());
    }

    void untargetedDiskHitsStayWithinMemoryLimit()
    {
        const QByteArray bytes = encodedImage(2000, 2000);
        for (int i = 0; i < 5; ++i) {
            const QUrl u = url(QStringLiteral("/big%1.png").arg(i));
            // The files are written straight to disk and the server has no answer for them, so the
            // loads below must be disk hits.
            runSync([this, u, bytes] { return m_cache->saveToDiskForTesting(u, bytes); });
        }
        for (int i = 0; i < 5; ++i)
            QCOMPARE(load(url(QStringLiteral("/big%1.png").arg(i)), std::nullopt).size(), QSize(2000, 2000));
        QCOMPARE(m_server->requestCount(), 0);
        QVERIFY(m_cache->memoryCacheForTesting().totalCost() <= ImageCache::memoryCostLimit);
        // A decoded picture costs 2000 * 2000 * 4 = 16,000,000 bytes. Three of them, 48 million,
        // fit under the limit and a fourth would exceed it, so older ones are dropped.
        QCOMPARE(m_cache->memoryCacheForTesting().count(), 3);
    }

    // The row name is also the EXIF value, which the test reads back from the tag. The undo steps
    // turn the upright picture into what a camera would store for that value: for 6 it is turned
    // by -90 degrees, and the decoder has to turn it back.
    void orientationsDecodeUpright_data()
    {
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QStringList>("undo");
        QTest::newRow("1") << "TopLeft" << QStringList{};
        QTest::newRow("2") << "TopRight" << QStringList{"-flop"};
        QTest::newRow("3") << "BottomRight" << QStringList{"-rotate", "180"};
        QTest::newRow("4") << "BottomLeft" << QStringList{"-flip"};
        QTest::newRow("5") << "LeftTop" << QStringList{"-transpose"};
        QTest::newRow("6") << "RightTop" << QStringList{"-rotate", "-90"};
        QTest::newRow("7") << "RightBottom" << QStringList{"-transverse"};
        QTest::newRow("8") << "LeftBottom" << QStringList{"-rotate", "90"};
    }
    void orientationsDecodeUpright()
    {
        QFETCH(QString, orientation);
        QFETCH(QStringList, undo);
        // Upright: red, green on top; blue, yellow below; 80 x 40.
        QImage upright(80, 40, QImage::Format_RGB32);
        const QColor quadrants[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        // The index is 2 for the lower half plus 1 for the right half, so the pixel (50, 30) gets
        // quadrant 3, yellow.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x)
                upright.setPixelColor(x, y, quadrants[(y >= 20) * 2 + (x >= 40)]);
        const QString source = m_dir.filePath(QStringLiteral("upright.png"));
        const QString stored = m_dir.filePath(QStringLiteral("oriented-%1.jpg").arg(orientation));
        QVERIFY(upright.save(source));
        QProcess convert;
        // The undo steps come before -orient, which only sets the tag and moves no pixels.
        convert.start(QStringLiteral("convert"), QStringList{source} + undo + QStringList{"-orient", orientation, stored});
        QVERIFY(convert.waitForFinished(30000));
        QCOMPARE(convert.exitCode(), 0);
        QFile file(stored);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        if (!bytes.contains("Exif"))
            bytes = withExifOrientation(bytes, QTest::currentDataTag()[0] - '0');
        for (const auto &target : {std::optional<QSizeF>(), std::optional<QSizeF>(QSizeF(20, 20))}) {
            const QImage decoded = ImageCache::createImage(bytes, target);
            // The target of 20 x 20 allows a longer side of 40, so 80 x 40 becomes 40 x 20. For
            // orientations 5 to 8 the stored picture is 40 x 80, so this also checks that width
            // and height are swapped back.
            QCOMPARE(decoded.size(), target ? QSize(40, 20) : QSize(80, 40));
            const int w = decoded.width();
            const int h = decoded.height();
            // Colours are read in the middle of each quadrant, away from the edges where JPEG
            // compression and scaling mix neighbours. The tolerance of 40 covers the loss that
            // remains.
            const QPoint centres[4] = {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
            for (int q = 0; q < 4; ++q) {
                const QColor got = decoded.pixelColor(centres[q]);
                const QColor want = quadrants[q];
                QVERIFY2(qAbs(got.red() - want.red()) < 40 && qAbs(got.green() - want.green()) < 40
                             && qAbs(got.blue() - want.blue()) < 40,
                         qPrintable(QStringLiteral("quadrant %1 is %2").arg(q).arg(got.name())));
            }
        }
    }

    void decodingNeverEnlarges()
    {
        // Both sides are already below the limit of 2 * 160 = 320, so the size stays as it is.
        QCOMPARE(ImageCache::createImage(encodedImage(100, 50), QSizeF(160, 160)).size(), QSize(100, 50));
        QCOMPARE(ImageCache::createImage(encodedImage(1200, 600), QSizeF(160, 90)).size(), QSize(320, 160));
        // A JPEG shrinks while it decodes, by a power of two: a result within
        // a tenth of the limit stands, anything larger is scaled down to it.
        QCOMPARE(ImageCache::createImage(encodedImage(1200, 600, "JPG"), QSizeF(160, 90)).size(), QSize(300, 150));
        // 1000 halves to 500, still over 320, and is then scaled down to the limit. In the next
        // check 400 halves to only 200, too far below 320, so the result is scaled to 320 instead.
        QCOMPARE(ImageCache::createImage(encodedImage(1000, 1000, "JPG"), QSizeF(160, 160)).size(), QSize(320, 320));
        QCOMPARE(ImageCache::createImage(encodedImage(400, 200, "JPG"), QSizeF(160, 160)).size(), QSize(320, 160));
        // A zero target still yields one pixel, not a null image.
        QCOMPARE(ImageCache::createImage(encodedImage(10, 10), QSizeF(0, 0)).size(), QSize(1, 1));
        QVERIFY(ImageCache::createImage(QByteArray(), std::nullopt).isNull());
    }

    void evictionDeletesOldestUntilUnderLimit()
    {
        // The cache from init() is released before another one takes over the same folder.
        m_cache.reset();
        auto o = options();
        o.maxDiskCacheSize = 200;
        m_cache = std::make_unique<ImageCache>(o);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        writeFile(QStringLiteral("newest"), 100, now.addSecs(-60));
        writeFile(QStringLiteral("oldest"), 100, now.addSecs(-3600));
        writeFile(QStringLiteral("middle"), 100, now.addSecs(-600));
        // The pass is not forced, but the folder's size is still unknown, so it has to scan. It
        // finds 300 bytes, deletes the oldest file and stops at 200, since reaching the limit
        // exactly is enough.
        runSync([this] { return m_cache->evictDiskCacheIfNeededForTesting(false); });
        QCOMPARE(filesIn(m_folder), (QStringList{"middle", "newest"}));
        QCOMPARE(m_cache->estimatedDiskCacheSizeForTesting(), std::optional<qint64>(200));
        QCOMPARE(m_cache->diskCacheSizeScanCountForTesting(), 1);
        // Known and within the limit: an unforced pass does not even list.
        runSync([this] { return m_cache->evictDiskCacheIfNeededForTesting(false); });
        QCOMPARE(m_cache->diskCacheSizeScanCountForTesting(), 1);
    }

    void evictionOfEqualDatesFollowsListingOrder()
    {
        m_cache.reset();
        auto o = options();
        o.maxDiskCacheSize = 150;
        m_cache = std::make_unique<ImageCache>(o);
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-100);
        for (const char *name : {"f1", "f2", "f3", "f4", "f5"})
            writeFile(QString::fromLatin1(name), 50, when);
        // The order of an unsorted listing depends on the file system, so the expected victims are
        // read from the folder itself before the pass. Of 250 bytes two files must go to reach
        // 150, the first two listed.
        const QStringList listing = QDir(m_folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
        runSync([this] { return m_cache->evictDiskCacheIfNeededForTesting(true); });
        QStringList expected = listing.mid(2);
        expected.sort();
        QCOMPARE(filesIn(m_folder), expected);
        QCOMPARE(m_cache->estimatedDiskCacheSizeForTesting(), std::optional<qint64>(150));
    }

    void failedDeletionPassesOn()
    {
        m_cache.reset();
        auto o = options();
        o.maxDiskCacheSize = 200;
        // Stands in for a file that cannot be deleted; other paths are removed as usual.
        o.removeFile = [](const QString &path) { return !path.endsWith(QLatin1String("/stuck")) && QFile::remove(path); };
        m_cache = std::make_unique<ImageCache>(o);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        writeFile(QStringLiteral("stuck"), 100, now.addSecs(-3600));
        writeFile(QStringLiteral("older"), 100, now.addSecs(-600));
        writeFile(QStringLiteral("newer"), 100, now.addSecs(-60));
        runSync([this] { return m_cache->evictDiskCacheIfNeededForTesting(true); });
        // The oldest file resists, so the pass goes on to the next oldest. The stuck file still
        // counts towards the size, which makes 100 + 100 = 200.
        QCOMPARE(filesIn(m_folder), (QStringList{"newer", "stuck"}));
        QCOMPARE(m_cache->estimatedDiskCacheSizeForTesting(), std::optional<qint64>(200));
    }

    void writeCounterForcesPassOnThresholdOnly()
    {
        m_cache.reset();
        auto o = options();
        // Starting from a known size keeps the first write from scheduling a pass because of a
        // missing estimate, so only the write counter can trigger one.
        o.initialEstimatedDiskCacheSize = 0;
        m_cache = std::make_unique<ImageCache>(o);
        const auto write = [this](int i) {
            const QUrl u = url(QStringLiteral("/w%1").arg(i));
            runSync([this, u] { return m_cache->saveToDiskForTesting(u, QByteArray(10, 'w')); });
        };
        for (int i = 1; i <= 31; ++i)
            write(i);
        QVERIFY(!m_cache->isDiskEvictionScheduledForTesting());
        QCOMPARE(m_cache->estimatedDiskCacheSizeForTesting(), std::optional<qint64>(310));
        // The 32nd write reaches the threshold; the 31 before it only added 10 bytes each to the
        // estimate.
        write(32);
        QVERIFY(m_cache->isDiskEvictionScheduledForTesting());
        // A pass is scheduled: further triggers add none.
        write(33);
        write(34);
        runSync([this] { return m_cache->waitForScheduledDiskEvictionForTesting(); });
        // Writes 32 to 34 led to a single scan, which measured 34 * 10 = 340 bytes.
        QCOMPARE(m_cache->diskCacheSizeScanCountForTesting(), 1);
        QCOMPARE(m_cache->estimatedDiskCacheSizeForTesting(), std::optional<qint64>(340));
        // The pass reset the counter: rewriting a file keeps the estimate.
        write(1);
        QVERIFY(!m_cache->isDiskEvictionScheduledForTesting());
        QCOMPARE(m_cache->estimatedDiskCacheSizeForTesting(), std::optional<qint64>(340));
    }

    // No starting size is given here, so the first write already schedules a pass instead of
    // waiting for the counter.
    void unknownEstimateSchedulesForcedPass()
    {
        const QUrl u = url(QStringLiteral("/u"));
        runSync([this, u] { return m_cache->saveToDiskForTesting(u, QByteArray(10, 'u')); });
        QVERIFY(m_cache->isDiskEvictionScheduledForTesting());
        runSync([this] { return m_cache->waitForScheduledDiskEvictionForTesting(); });
        QCOMPARE(m_cache->estimatedDiskCacheSizeForTesting(), std::optional<qint64>(10));
        QCOMPARE(m_cache->diskCacheSizeScanCountForTesting(), 1);
    }

    void startUpPassMeasuresFolder()
    {
        m_cache.reset();
        QDir().mkpath(m_folder);
        // The file must be there before the cache is built, because the pass starts with it.
        writeFile(QStringLiteral("old"), 64, QDateTime::currentDateTimeUtc());
        auto o = options();
        o.startsEvictionTask = true;
        m_cache = std::make_unique<ImageCache>(o);
        // The pass runs in the background, so its result is waited for.
        QTRY_VERIFY(m_cache->estimatedDiskCacheSizeForTesting().has_value());
        QCOMPARE(*m_cache->estimatedDiskCacheSizeForTesting(), qint64(64));
    }

    void clearAllCachesEmptiesEverything()
    {
        m_server->setResponse(QStringLiteral("/h.png"), imageResponse(encodedImage(20, 20)));
        const QUrl u = url(QStringLiteral("/h.png"));
        QVERIFY(!load(u, QSizeF(20, 20)).isNull());
        // A subfolder checks that clearing removes more than plain files, while the cache folder
        // itself stays.
        QDir().mkpath(m_folder + QStringLiteral("/nested"));
        QVERIFY(runSync([this] { return m_cache->measureDiskCacheSize(); }) > 0);
        runSync([this] { return m_cache->clearAllCaches(); });
        QCOMPARE(m_cache->estimatedDiskCacheSizeForTesting(), std::optional<qint64>(0));
        QVERIFY(QFileInfo(m_folder).isDir());
        QVERIFY(QDir(m_folder).isEmpty());
        QCOMPARE(m_cache->memoryCacheForTesting().count(), 0);
        QCOMPARE(runSync([this] { return m_cache->measureDiskCacheSize(); }), qint64(0));
        QVERIFY(!load(u, QSizeF(20, 20)).isNull());
        // The second request shows that neither memory nor disk still held the image.
        QCOMPARE(m_server->requestCount(), 2);
    }

    // A limit below one is raised to one, so prefetching with 0 or -3 still loads everything, one
    // image at a time.
    void prefetchBoundsConcurrency_data()
    {
        QTest::addColumn<int>("maxConcurrent");
        QTest::addColumn<int>("expectedPeak");
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -3 << 1;
    }
    void prefetchBoundsConcurrency()
    {
        QFETCH(int, maxConcurrent);
        QFETCH(int, expectedPeak);
        m_server->setDefaultResponse(imageResponse(encodedImage(16, 16), 60));
        int peak = 0;
        // The number of loads in flight is sampled whenever a request reaches the server. The 60
        // ms answers keep loads overlapping, so the permitted peak is really reached.
        connect(m_server.get(), &FixtureServer::requestReceived, this,
                [this, &peak] { peak = std::max(peak, m_cache->inFlightCountForTesting()); });
        QList<QUrl> urls;
        for (int i = 0; i < 6; ++i)
            urls << url(QStringLiteral("/p%1.png").arg(i));
        // Two repeats bring the list to eight addresses, but only six are fetched.
        urls << urls.first() << urls.at(2);
        runSync([this, urls, maxConcurrent] { return m_cache->prefetch(urls, QSizeF(16, 16), maxConcurrent); }, 60000);
        QCOMPARE(m_server->requestCount(), 6);
        QCOMPARE(peak, expectedPeak);
        QCOMPARE(m_cache->memoryCacheForTesting().count(), 6);
    }

    // However many images are asked for at once, at most eight are read at a
    // time: each may hold up to its cap. Half go by another name of the host,
    // so Qt's six connections to a host do not hold them back first.
    void downloadsWaitTheirTurn()
    {
        FixtureResponse held = imageResponse(encodedImage(16, 16));
        // The answer ends only when the server closes the connection, so every download stays open
        // until the test releases it.
        held.framing = FixtureResponse::Framing::untilClose;
        held.holdOpen = true;
        m_server->setDefaultResponse(held);
        int waiting = 0;
        int peak = 0;
        connect(m_server.get(), &FixtureServer::requestReceived, this, [&] { peak = std::max(peak, ++waiting); });
        QList<TaskHandle<QImage>> loads;
        for (int i = 0; i < 14; ++i) {
            QUrl u = url(QStringLiteral("/turn%1.png").arg(i));
            // Seven loads go to each name, and with six connections per host up to twelve could be
            // open. The limit of eight is therefore what stops the others.
            if (i % 2 == 1)
                u.setHost(QStringLiteral("localhost"));
            loads.append(spawn([this, u] { return m_cache->image(u, QSizeF(16, 16)); }));
        }
        QTRY_COMPARE_WITH_TIMEOUT(waiting, ImageCache::maxConcurrentDownloads, 30000);
        // The counter is reset before the release, because freed places let the next requests
        // arrive at once.
        waiting = 0;
        m_server->finishHeldAnswers(QByteArray());
        // With the first eight finished, the remaining 14 - 8 = 6 get their turn.
        QTRY_COMPARE_WITH_TIMEOUT(waiting, 14 - ImageCache::maxConcurrentDownloads, 30000);
        m_server->finishHeldAnswers(QByteArray());
        for (const TaskHandle<QImage> &load : loads)
            QVERIFY(!waitFor(load, 30000).isNull());
        QCOMPARE(peak, ImageCache::maxConcurrentDownloads);
        QCOMPARE(m_server->requestCount(), 14);
    }

    void prefetchSkipsMemoryHits()
    {
        m_server->setDefaultResponse(imageResponse(encodedImage(16, 16)));
        const QUrl seen = url(QStringLiteral("/seen.png"));
        QVERIFY(!load(seen, QSizeF(16, 16)).isNull());
        // The file is gone: a disk read would fall through to the network.
        QFile::remove(m_cache->diskCachePathForTesting(seen));
        runSync([this, seen] { return m_cache->prefetch({seen, url(QStringLiteral("/new.png"))}, QSizeF(16, 16), 2); });
        // The only request for this image is the one from the first load, so the prefetch found it
        // in memory.
        QCOMPARE(m_server->requestsTo(QStringLiteral("/seen.png")).size(), 1);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/new.png")).size(), 1);
    }

    void cancelledPrefetchStopsNewLoads()
    {
        m_server->setDefaultResponse(imageResponse(encodedImage(16, 16), 200));
        QList<QUrl> urls;
        for (int i = 0; i < 5; ++i)
            urls << url(QStringLiteral("/c%1.png").arg(i));
        auto prefetch = spawn([this, urls] { return m_cache->prefetch(urls, QSizeF(16, 16), 1); });
        // With a limit of one, the first load is running and the other four are waiting when the
        // cancel arrives.
        QTRY_COMPARE(m_server->requestCount(), 1);
        prefetch.cancel();
        waitFor(prefetch);
        // An answer takes 200 ms, so 300 ms is long enough for a second request to show up if the
        // prefetch had gone on.
        QTest::qWait(300);
        QCOMPARE(m_server->requestCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestImageCache)
#include "tst_imagecache.moc"
