// Every reader that takes bytes from the network, each through the piece the
// app uses, fed by the loopback server answers that pass its cap: each read is
// cut at its cap, fails with one line, and the process's heap grows by no
// more than the cap and one buffer. The source scan keeps the table whole: a
// file that reads replies without the shared guard, or a guarded reader
// without a row, fails it.
#include "async/AnswerSizeGuard.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/ai/GenerationError.h"
#include "platform/ai/LoopbackLanguageModelBackend.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/updates/UpdateBackend.h"
#include "quorvel/YouTubeAskLimits.h"
#include "services/api/APICache.h"
#include "services/api/APISessionConfiguration.h"
#include "services/api/YTMusicAPIKeyResolver.h"
#include "services/api/YTMusicClient.h"
#include "services/api/ask/YouTubeAskTransport.h"
#include "services/images/ImageCache.h"
#include "services/lyrics/LyricsProviders.h"
#include "services/scrobbling/LastFMService.h"
#include "services/updates/UpdaterService.h"
#include "services/whatsnew/WhatsNewProvider.h"
#include "support/EncodedImage.h"
#include "support/FakeClientEnvironment.h"
#include "support/FixtureServer.h"
#include "support/LogCapture.h"
#include "support/TlsTestSupport.h"

#include <QDesktopServices>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#include <malloc.h>

// AddressSanitizer's allocator, when it is linked in: hooks on every
// allocation and release, and the size of a block.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *)) __attribute__((weak));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void *) __attribute__((weak));

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace networkreads_test {

// The heap's growth counted at each allocation and release, one atomic for
// every thread: its peak is exact. AddressSanitizer's own count of live bytes
// sums each thread's tallies one after another without a stop: blocks made on
// Qt's network thread and freed on the main thread while a reader of the
// count is halfway (and descheduled, on a loaded machine) count as held, so a
// sampled peak can pass what the whole answer holds.
std::atomic<bool> g_counting{false};
std::atomic<qint64> g_grown{0};
std::atomic<qint64> g_peak{0};

void countAllocation(const volatile void *, size_t size)
{
    if (!g_counting.load(std::memory_order_relaxed))
        return;
    const qint64 now = g_grown.fetch_add(qint64(size), std::memory_order_relaxed) + qint64(size);
    qint64 peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void countRelease(const volatile void *block)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_grown.fetch_sub(qint64(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
}

bool countsEveryAllocation()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size
        && __sanitizer_install_malloc_and_free_hooks(countAllocation, countRelease) != 0;
    return installed;
}

// Without the sanitizer: glibc's live bytes, sampled.
qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

// The most the heap held above where it stood at the start, while the read
// runs (Qt's network thread fills the reply's buffer, the main thread drains
// or holds it): counted exactly under the sanitizer, else sampled from a
// thread of its own.
class HeapPeak
{
public:
    HeapPeak()
        : m_counted(countsEveryAllocation())
    {
        if (m_counted) {
            g_grown.store(0);
            g_peak.store(0);
            g_counting.store(true);
            return;
        }
        m_base = heapInUse();
        m_peak = m_base;
        m_sampler = std::thread([this] {
            while (!m_stop.load()) {
                const qint64 now = heapInUse();
                if (now > m_peak.load())
                    m_peak.store(now);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    ~HeapPeak() { stop(); }

    qint64 growth()
    {
        stop();
        return m_counted ? g_peak.load() : m_peak.load() - m_base;
    }

private:
    void stop()
    {
        g_counting.store(false);
        m_stop.store(true);
        if (m_sampler.joinable())
            m_sampler.join();
    }

    const bool m_counted;
    qint64 m_base = 0;
    std::atomic<qint64> m_peak{0};
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
};

// Catches the pages a reader asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    int opened = 0;
public slots:
    void open(const QUrl &) { ++opened; }
};

struct Context
{
    QUrl base;
    QSslConfiguration tls;
    FixtureServer *server = nullptr;
};

// One reader as the app has it: where it asks, the cap it reads to (its own
// constant), the source file that holds its guard, and a read through its
// real piece. The answer it is fed is `head`, then padding, then `tail`:
// whole, it is one the reader takes.
struct Reader
{
    const char *name;
    const char *source;
    qint64 cap;
    bool https;
    QString path;
    QByteArray head;
    QByteArray tail;
    // Answers other paths of the same read need.
    std::function<void(Context &)> prepare;
    // True when the read gave what it asks for.
    std::function<bool(Context &)> read;
    // What pads the answer between head and tail.
    char filler = 'x';
};

QByteArray pngHead()
{
    return encodedImage(4, 4);
}

const QByteArray kRelease = "{\"tag_name\":\"v9.0.0\",\"html_url\":\"https://example.invalid/r\",\"body\":\"";

template<class T>
T finish(Task<T> task)
{
    // A hang bound: a read cut at its cap ends long before.
    return waitFor(spawn(std::move(task)), 120000);
}

QList<Reader> readers()
{
    QList<Reader> all;
    all.append({"image", "services/images/ImageCache", ImageCache::diskFileSizeLimit, true,
                QStringLiteral("/thumb.png"), pngHead(), QByteArray(), nullptr, [](Context &c) {
                    ImageCacheOptions options;
                    options.diskCacheFolder = QString();
                    options.monitorsMemoryPressure = false;
                    options.startsEvictionTask = false;
                    options.sslConfiguration = c.tls;
                    ImageCache cache(options);
                    QUrl url = c.base;
                    url.setPath(QStringLiteral("/thumb.png"));
                    return !finish(cache.image(url, std::nullopt)).isNull();
                }});
    all.append({"lyrics (LRCLIB)", "services/lyrics/LyricsProviders", LRCLibProvider::answerSizeLimit, true,
                QStringLiteral("/api/search"), "[{\"id\":1,\"plainLyrics\":\"", "\"}]", nullptr, [](Context &c) {
                    LRCLibProvider::Options options;
                    options.origin = c.base;
                    options.sslConfiguration = c.tls;
                    options.timeout = 120s;
                    LRCLibProvider provider(options);
                    const LyricResult result =
                        finish(provider.search({QStringLiteral("Song"), QStringLiteral("Artist"), {}, {}, {}}));
                    return result.kind() != LyricResult::Kind::unavailable;
                }});
    all.append({"update feed", "platform/updates/UpdateBackend", ReleaseFeedUpdateBackend::answerSizeLimit, true,
                QStringLiteral("/feed"), kRelease, "\"}", nullptr, [](Context &c) {
                    QUrl feed = c.base;
                    feed.setPath(QStringLiteral("/feed"));
                    ReleaseFeedUpdateBackend backend({feed, WhatsNew::Version::parse("1.0.0"), 120s, c.tls});
                    QTemporaryDir dir;
                    QSettings defaults(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
                    ManualClock clock;
                    UpdaterService updater(backend, defaults, WhatsNew::Version::parse("1.0.0"), clock);
                    QSignalSpy available(&updater, &UpdaterService::updateAvailable);
                    QSignalSpy failed(&updater, &UpdaterService::checkFailed);
                    updater.checkForUpdates();
                    [&] { QTRY_VERIFY_WITH_TIMEOUT(available.size() + failed.size() == 1, 120000); }();
                    return available.size() == 1;
                }});
    all.append({"What's New", "services/whatsnew/WhatsNewProvider", WhatsNewProvider::answerSizeLimit, false,
                QStringLiteral("/repos/o/r/releases/tags/v9.0.0"), kRelease, "\"}", nullptr, [](Context &c) {
                    WhatsNewProvider provider({c.base, QStringLiteral("o"), QStringLiteral("r"), std::nullopt, 120s});
                    QUrl url = c.base;
                    url.setPath(QStringLiteral("/repos/o/r/releases/tags/v9.0.0"));
                    return finish(provider.performRequest(url)).has_value();
                }});
    all.append({"Last.fm relay", "services/scrobbling/LastFMService", LastFMService::answerSizeLimit, false,
                QStringLiteral("/auth/token"), "{\"token\":\"", "\"}",
                [](Context &c) {
                    c.server->setResponse(QStringLiteral("/auth/url"),
                                          FixtureResponse::json("{\"url\":\"https://www.last.fm/api/auth?token=t\"}"));
                },
                [](Context &c) {
                    UrlCatcher catcher;
                    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
                    KeychainCredentialStore store(QStringLiteral("com.tamro.Tamro"),
                                                  std::make_shared<InMemorySecretItemStore>());
                    ManualClock clock;
                    LastFMService service(store, c.base, clock);
                    bool read = true;
                    try {
                        finish(service.authenticate());
                    } catch (const ScrobbleError &) {
                        read = false;
                    }
                    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
                    return read && catcher.opened == 1;
                }});
    all.append({"API key page", "services/api/YTMusicAPIKeyResolver", APISessionConfiguration::make().maximumAnswerSize,
                false, QStringLiteral("/"), "\"INNERTUBE_API_KEY\":\"key\"", QByteArray(), nullptr, [](Context &c) {
                    ManualClock limits;
                    APISession session(APISessionConfiguration::make(), limits);
                    YTMusicAPIKeyResolver resolver(session, c.base, [](const QString &) { return std::nullopt; });
                    try {
                        return finish(resolver.resolve()) == QLatin1String("key");
                    } catch (const YTMusicError &) {
                        return false;
                    }
                }});
    all.append({"API answers", "services/api/NetworkExchange", APISessionConfiguration::make().maximumAnswerSize,
                false, QStringLiteral("/youtubei/v1/browse"), "{\"pad\":\"", "\"}", nullptr, [](Context &c) {
                    ManualClock clock;
                    APICache cache(clock);
                    FakeAuthState auth;
                    FakeCookieSource cookies;
                    FakeContentLanguage language;
                    YTMusicClient::Options options = YTMusicClient::defaultOptions();
                    options.origin = c.base;
                    options.environment = [](const QString &) { return std::optional<QString>(QStringLiteral("k")); };
                    YTMusicClient client(auth, cookies, language, cache, clock, options);
                    try {
                        finish(client.request(QStringLiteral("browse"), QJsonObject()));
                        return true;
                    } catch (const YTMusicError &) {
                        return false;
                    }
                }});
    all.append({"Ask answers", "services/api/ask/YouTubeAskTransport", quorvel::YouTubeAskLimits::maximumResponseBytes,
                false, QStringLiteral("/youtubei/v1/get_panel"), "{\"pad\":\"", "\"}", nullptr, [](Context &c) {
                    APISession session;
                    YouTubeAskTransport transport(session.manager(), quorvel::YouTubeAskLimits::maximumResponseBytes);
                    QUrl url = c.base;
                    url.setPath(QStringLiteral("/youtubei/v1/get_panel"));
                    try {
                        return finish(transport.send({QNetworkRequest(url), "POST", "{}"})).statusCode == 200;
                    } catch (const YouTubeAskTransportError &) {
                        return false;
                    }
                }});
    all.append({"model server's list", "platform/ai/LoopbackLanguageModelBackend",
                LoopbackLanguageModelBackend::modelListSizeLimit, false, QStringLiteral("/v1/models"),
                "{\"data\":[{\"id\":\"m\"}],\"pad\":\"", "\"}", nullptr, [](Context &c) {
                    LoopbackLanguageModelBackend::Options options;
                    options.probeTimeout = 2min;
                    LoopbackLanguageModelBackend backend(c.base.toString(), options);
                    finish(backend.probe());
                    return backend.availability().isAvailable;
                }});
    all.append({"model server's stream", "platform/ai/LoopbackLanguageModelBackend",
                LoopbackLanguageModelBackend::streamSizeLimit(LoopbackLanguageModelBackend::Options().maximumAnswerBytes),
                false, QStringLiteral("/v1/chat/completions"),
                "data: {\"choices\":[{\"delta\":{\"content\":\"hi\"},\"finish_reason\":\"stop\"}]}\ndata: [DONE]\n",
                QByteArray(), nullptr, [](Context &c) {
                    LoopbackLanguageModelBackend backend(c.base.toString());
                    LanguageModelResponseStream stream =
                        backend.streamResponse({QString(), QStringLiteral("say hello"), std::nullopt, false});
                    const auto drain = [](LanguageModelResponseStream answer) -> Task<bool> {
                        try {
                            while (co_await answer.next()) {
                            }
                        } catch (const GenerationError &) {
                            co_return false;
                        }
                        co_return true;
                    };
                    return finish(drain(std::move(stream)));
                },
                // Empty lines, as a stream kept alive sends them.
                '\n'});
    return all;
}

// The ways an answer passes the cap, and one at it that is read whole.
enum class Shape { endlessUntilClose, endlessChunked, pastCapTold, pastCapChunked, atCap };

// "Without end": the server gives up far past any cap (so an unbounded
// reader ends too, having held all of it).
constexpr qint64 kEndlessMargin = qint64(48) << 20;
// Beyond the cap a read may hold the piece the reply's buffer holds and Qt's
// socket and TLS buffers: up to 4.6 MB measured over TLS on two busy cores,
// 6.5 MB once beside a build. A reader that holds the whole answer holds
// kEndlessMargin more, and Qt's second buffer beside a reply's a cap more.
constexpr qint64 kBeyondTheCap = AnswerSizeGuard::pieceSize + (qint64(15) << 20);

FixtureResponse answerFor(const Reader &reader, Shape shape)
{
    FixtureResponse response;
    qint64 length = reader.cap + 1;
    switch (shape) {
    case Shape::endlessUntilClose:
        response.framing = FixtureResponse::Framing::untilClose;
        length = reader.cap + kEndlessMargin;
        break;
    case Shape::endlessChunked:
        response.framing = FixtureResponse::Framing::chunked;
        length = reader.cap + kEndlessMargin;
        break;
    case Shape::pastCapTold:
        response.framing = FixtureResponse::Framing::contentLength;
        break;
    case Shape::pastCapChunked:
        response.framing = FixtureResponse::Framing::chunked;
        break;
    case Shape::atCap:
        response.framing = FixtureResponse::Framing::contentLength;
        length = reader.cap;
        break;
    }
    response.streamedLength = length;
    const QByteArray head = reader.head;
    const QByteArray tail = reader.tail;
    response.streamed = [head, tail, length, filler = reader.filler](qint64 offset, qint64 size) {
        QByteArray piece(size, filler);
        for (qint64 i = 0; i < size; ++i) {
            const qint64 at = offset + i;
            if (at < head.size())
                piece[i] = head.at(at);
            else if (at >= length - tail.size())
                piece[i] = tail.at(at - (length - tail.size()));
        }
        return piece;
    };
    return response;
}

} // namespace networkreads_test

Q_DECLARE_METATYPE(networkreads_test::Shape)

using namespace networkreads_test;

class TestNetworkReads : public QObject
{
    Q_OBJECT

    std::optional<TlsPair> m_tls;

private slots:
    void initTestCase()
    {
        m_tls = makeLoopbackTls();
        QVERIFY2(m_tls, "openssl could not make a certificate");
    }

    void everyReadIsCutAtItsCap_data();
    void everyReadIsCutAtItsCap();
    void everyReplyReaderIsInTheTable();
};

void TestNetworkReads::everyReadIsCutAtItsCap_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<Shape>("shape");
    const QList<Reader> all = readers();
    const std::pair<const char *, Shape> shapes[] = {
        {"without end, until close", Shape::endlessUntilClose},
        {"without end, chunked", Shape::endlessChunked},
        {"one past its cap, its length told", Shape::pastCapTold},
        {"one past its cap, chunked", Shape::pastCapChunked},
        {"at its cap", Shape::atCap},
    };
    for (int i = 0; i < all.size(); ++i) {
        for (const auto &[name, shape] : shapes)
            QTest::addRow("%s: %s", all.at(i).name, name) << i << shape;
    }
}

void TestNetworkReads::everyReadIsCutAtItsCap()
{
    QFETCH(int, reader);
    QFETCH(Shape, shape);
    const Reader subject = readers().at(reader);

    FixtureServer server;
    QVERIFY(subject.https ? server.listenTls(m_tls->server) : server.listen());
    server.setResponse(subject.path, answerFor(subject, shape));
    Context context{server.baseUrl(), m_tls->client, &server};
    if (subject.prepare)
        subject.prepare(context);

    LogCapture log;
    HeapPeak heap;
    const bool read = subject.read(context);
    const qint64 growth = heap.growth();

    if (shape == Shape::atCap) {
        QVERIFY2(read, "an answer at its cap is read whole");
        QVERIFY2(log.failures().isEmpty(), qPrintable(log.failures().join(u'\n')));
        return;
    }
    QVERIFY2(!read, "an answer past its cap is a failure of the read");
    // One line, above info, that says why.
    const QStringList failures = log.failures();
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().contains(QStringLiteral("larger than"))
                 && failures.first().contains(QStringLiteral("the most the app reads")),
             qPrintable(failures.first()));
    // Cut at the cap: the client left before the server was done, and the
    // heap never held much more than the cap.
    QVERIFY2(growth <= subject.cap + kBeyondTheCap,
             qPrintable(QStringLiteral("the heap grew by %1 bytes for a cap of %2").arg(growth).arg(subject.cap)));
    if (shape == Shape::endlessUntilClose || shape == Shape::endlessChunked) {
        QTRY_COMPARE_WITH_TIMEOUT(server.abandonedPaths(), QStringList{subject.path}, 10000);
        QVERIFY(server.streamedBytes() < subject.cap + kEndlessMargin);
    }
}

// Every source file that handles network replies holds the shared guard, or
// reads only through the API exchange that holds it, or is the plumbing of
// awaiting and classifying replies; every file that holds the guard is a
// reader of the table.
void TestNetworkReads::everyReplyReaderIsInTheTable()
{
    const QString root = qEnvironmentVariable("TAMRO_SOURCE_DIR") + QStringLiteral("/src/");
    QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
    const QSet<QString> plumbing = {QStringLiteral("async/NetworkAwait"), QStringLiteral("async/AnswerSizeGuard"),
                                    QStringLiteral("services/api/YTMusicError"),
                                    QStringLiteral("services/api/APISessionConfiguration"),
                                    QStringLiteral("services/api/NetworkExchange")};
    static const QRegularExpression handlesReplies(QStringLiteral("\\bQNetwork(Reply|AccessManager)\\b"));
    QHash<QString, QString> units;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString unit = path.mid(root.size());
        unit.chop(unit.endsWith(QLatin1String(".cpp")) ? 4 : 2);
        units[unit] += QString::fromUtf8(file.readAll());
    }
    static const QRegularExpression holdsGuard(QStringLiteral("\\bAnswerSizeGuard\\s+\\w+\\s*[({;]"));
    const auto exchangeReader = [&](const QString &unit) {
        return units.value(unit).contains(QLatin1String("performNetworkRequest("));
    };
    QSet<QString> guarded;
    QStringList unguarded;
    for (auto it = units.cbegin(); it != units.cend(); ++it) {
        if (plumbing.contains(it.key()))
            continue;
        const bool guards = it.value().contains(holdsGuard);
        if (guards)
            guarded.insert(it.key());
        if (it.value().contains(handlesReplies) && !guards && !exchangeReader(it.key()))
            unguarded.append(it.key());
    }
    QVERIFY2(unguarded.isEmpty(), qPrintable(QStringLiteral("reads replies without the guard: ") + unguarded.join(u' ')));
    QSet<QString> tabled;
    for (const Reader &reader : readers()) {
        const QString unit = QString::fromLatin1(reader.source);
        QVERIFY2(units.value(unit).contains(holdsGuard) || exchangeReader(unit), reader.source);
        tabled.insert(unit);
    }
    // Each guarded reader has its row.
    QCOMPARE(guarded - tabled, QSet<QString>());
}

QTEST_GUILESS_MAIN(TestNetworkReads)
#include "tst_networkreads.moc"
