/*
 * Checks two lyrics providers: LRCLibProvider over real HTTP against a local fixture server, and
 * YTMusicSyncedProvider over a scripted client. The tests build a provider, run one search and
 * compare the result, either directly or flattened to a string by describe(). The fixture server
 * is shared by the whole class and starts listening before any test; its request log is emptied
 * before each one, so request counts are per test. Failures of transport, status or decoding are
 * expected as an unavailable result, not as an exception.
 */
#include "LyricsTestClient.h"
#include "support/TlsTestSupport.h"

#include "support/FixtureServer.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/lyrics/LyricsProviders.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// The fixed video id "v1" is the key musicServiceProvider() scripts its client with.
LyricsSearchInfo info(std::optional<double> duration = std::nullopt)
{
    return LyricsSearchInfo{QStringLiteral("Song"), QStringLiteral("Artist"), std::nullopt, duration,
                            QStringLiteral("v1")};
}

// Flattens a result so that a table row can hold it as one string. It takes the last synced line
// because the parser may put an intro line first, and writes "-" for a plain result without a
// source.
QString describe(const LyricResult &result)
{
    if (const SyncedLyrics *synced = result.synced())
        return QStringLiteral("synced:%1:%2").arg(synced->source, synced->lines.last().text);
    if (const Lyrics *plain = result.plain())
        return QStringLiteral("plain:%1:%2").arg(plain->source.value_or(QStringLiteral("-")), plain->text);
    return QStringLiteral("unavailable");
}

} // namespace

class LyricsProvidersTest : public QObject
{
    Q_OBJECT

    FixtureServer m_server;

    // Call it only once the server listens, since the origin is taken from the running server.
    LRCLibProvider::Options options() const
    {
        LRCLibProvider::Options o;
        o.origin = m_server.baseUrl();
        return o;
    }

private slots:
    void initTestCase() { QVERIFY(m_server.listen()); }
    // Qt Test calls this before every test function and every data row.
    void init() { m_server.clearRequests(); }

    void requestIsExact()
    {
        m_server.setResponse(QStringLiteral("/api/search"), FixtureResponse::json("[]"));
        LRCLibProvider provider(options());
        // The title and artist hold characters with a meaning in URLs (+, %, &), so faulty
        // escaping would change or split the values.
        LyricsSearchInfo query{QStringLiteral("C++ 100%"), QStringLiteral("A, B & C"), QStringLiteral("Album"), 200.0,
                               QStringLiteral("v1")};
        QCOMPARE(runSync(provider.search(query)), LyricResult::unavailable());
        QCOMPARE(m_server.requestCount(), 1);
        const RecordedRequest request = m_server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QStringLiteral("/api/search"));
        const auto items = request.query.queryItems(QUrl::FullyDecoded);
        // Album, duration and video id are set in the query but must not be sent.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0], qMakePair(QStringLiteral("track_name"), QStringLiteral("C++ 100%")));
        QCOMPARE(items[1], qMakePair(QStringLiteral("artist_name"), QStringLiteral("A, B & C")));
        // A literal "+" would read as a space on the server.
        QVERIFY(!request.query.query(QUrl::FullyEncoded).contains(u'+'));
        QCOMPARE(request.header("User-Agent"), QByteArray("Tamro/1.0"));
        QVERIFY(!request.hasHeader("Cookie"));
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("expected");
        // The column is a plain double, so a negative value stands for "track duration unknown";
        // answers() turns it into nullopt.
        const double none = -1;
        // The source of plain lyrics is itself "Source: LRCLib", hence the extra colon; synced
        // results carry just "LRCLib".
        QTest::newRow("extra keys ignored") << 200 << QByteArray(R"([{"id":1,"x":{"y":[1]},"plainLyrics":"p"}])") << none
                                            << "plain:Source: LRCLib:p";
        QTest::newRow("null lyrics skipped")
            << 200 << QByteArray(R"([{"id":1,"plainLyrics":null,"syncedLyrics":null},{"id":2,"plainLyrics":"b"}])") << none
            << "plain:Source: LRCLib:b";
        QTest::newRow("instrumental skipped")
            << 200 << QByteArray(R"([{"id":1,"instrumental":true,"plainLyrics":"x"}])") << none << "unavailable";
        QTest::newRow("empty array") << 200 << QByteArray("[]") << none << "unavailable";
        // The first hit is valid and would win, yet one malformed element rejects the whole array.
        QTest::newRow("non-integral id fails all")
            << 200 << QByteArray(R"([{"id":2,"plainLyrics":"a"},{"id":1.5,"plainLyrics":"x"}])") << none << "unavailable";
        QTest::newRow("missing id") << 200 << QByteArray(R"([{"plainLyrics":"x"}])") << none << "unavailable";
        QTest::newRow("wrong-typed optional")
            << 200 << QByteArray(R"([{"id":1,"plainLyrics":"x","duration":"200"}])") << none << "unavailable";
        QTest::newRow("object, not array") << 200 << QByteArray(R"({"id":1,"plainLyrics":"x"})") << none << "unavailable";
        QTest::newRow("truncated") << 200 << QByteArray(R"([{"id":1,"plainLyr)") << none << "unavailable";
        // The body would give lyrics with status 200, so the status alone decides here and in the
        // next row.
        QTest::newRow("404 with JSON") << 404 << QByteArray(R"([{"id":1,"plainLyrics":"x"}])") << none << "unavailable";
        QTest::newRow("500") << 500 << QByteArray(R"([{"id":1,"plainLyrics":"x"}])") << none << "unavailable";
        QTest::newRow("synced wins over plain")
            << 200 << QByteArray(R"([{"id":1,"syncedLyrics":"[00:00.10]la","plainLyrics":"la"}])") << none
            << "synced:LRCLib:la";
        // "la" has no time tag, so parsing gives nothing and the same hit's plain text is used.
        QTest::newRow("untimed synced falls to plain")
            << 200 << QByteArray(R"([{"id":1,"syncedLyrics":"la","plainLyrics":"pl"}])") << none << "plain:Source: LRCLib:pl";
        // The hit is chosen before its synced text is parsed, and a failed parse does not reopen
        // the choice. A hit whose lyrics are null, as above, is passed over earlier.
        QTest::newRow("untimed synced without plain: later hits untried")
            << 200 << QByteArray(R"([{"id":1,"syncedLyrics":"la"},{"id":2,"plainLyrics":"pl"}])") << none << "unavailable";
        QTest::newRow("empty plain counts as none")
            << 200 << QByteArray(R"([{"id":1,"plainLyrics":""}])") << none << "unavailable";
        // |240 - 200| = 40 against |180 - 200| = 20, so the second hit wins.
        QTest::newRow("nearest duration")
            << 200 << QByteArray(R"([{"id":1,"duration":240,"plainLyrics":"far"},{"id":2,"duration":180,"plainLyrics":"near"}])")
            << 200.0 << "plain:Source: LRCLib:near";
        // Both are 10 away; a later hit must be strictly nearer to replace an earlier one.
        QTest::newRow("equal distance: earlier wins")
            << 200 << QByteArray(R"([{"id":1,"duration":190,"plainLyrics":"a"},{"id":2,"duration":210,"plainLyrics":"b"}])")
            << 200.0 << "plain:Source: LRCLib:a";
        // |0 - 200| = 200 still beats |900 - 200| = 700.
        QTest::newRow("absent hit duration counts as 0")
            << 200 << QByteArray(R"([{"id":1,"plainLyrics":"zero"},{"id":2,"duration":900,"plainLyrics":"far"}])") << 200.0
            << "plain:Source: LRCLib:zero";
        // Without a track duration there is no ranking: the instrumental hit is dropped and the
        // next in order is taken.
        QTest::newRow("no track duration: first kept hit")
            << 200 << QByteArray(R"([{"id":1,"instrumental":true,"plainLyrics":"i"},{"id":2,"duration":1,"plainLyrics":"a"},{"id":3,"duration":200,"plainLyrics":"b"}])")
            << none << "plain:Source: LRCLib:a";
    }

    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(double, duration);
        QFETCH(QString, expected);
        m_server.setResponse(QStringLiteral("/api/search"), FixtureResponse::json(body, status));
        LRCLibProvider provider(options());
        const LyricResult result =
            runSync(provider.search(info(duration < 0 ? std::nullopt : std::optional<double>(duration))));
        QCOMPARE(describe(result), expected);
    }

    // The server accepts the connection and never answers, so only the deadline can end the
    // search. Time moves by hand, which lets the test reach 60 s without waiting.
    void deadlineAbortsTheRequest()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QPointer<QTcpSocket> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] { held = silent.nextPendingConnection(); });
        // Declared before the provider, which holds a pointer to it, so that it is destroyed
        // later.
        ManualClock clock;
        LRCLibProvider::Options o;
        o.origin = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        o.clock = &clock;
        LRCLibProvider provider(o);
        // Started without blocking, because this function itself must advance the clock while the
        // search is pending.
        const TaskHandle<LyricResult> search = spawn(provider.search(info()));
        // The spy below needs the accepted socket, and the request must be under way before time
        // moves.
        QTRY_VERIFY(held);
        QSignalSpy closed(held.data(), &QTcpSocket::disconnected);
        clock.advance(std::chrono::seconds(59));
        // Gives a timeout that fired too early the chance to finish the search before the check.
        QCoreApplication::processEvents();
        QVERIFY(!search.isFinished());
        clock.advance(std::chrono::seconds(1));
        QCOMPARE(waitFor(search), LyricResult::unavailable());
        // The server side sees the disconnect, which shows that the request was aborted and not
        // just left running.
        QTRY_COMPARE(closed.count(), 1);
    }

    void tls()
    {
        const auto pair = makeLoopbackTls();
        QVERIFY2(pair, "openssl could not make a certificate");
        FixtureServer secure;
        QVERIFY(secure.listenTls(pair->server));
        secure.setResponse(QStringLiteral("/api/search"), FixtureResponse::json(R"([{"id":1,"plainLyrics":"safe"}])"));
        LRCLibProvider::Options o;
        o.origin = secure.baseUrl();
        o.sslConfiguration = pair->client;
        LRCLibProvider trusting(o);
        // Succeeds first, so the failure below can only come from the missing client
        // configuration.
        QCOMPARE(describe(runSync(trusting.search(info()))), QStringLiteral("plain:Source: LRCLib:safe"));

        // Without the client configuration the default trust settings apply, which do not know the
        // generated certificate.
        o.sslConfiguration.reset();
        LRCLibProvider untrusting(o);
        QCOMPARE(runSync(untrusting.search(info())), LyricResult::unavailable());
    }

    void uiTestModeSendsNothing()
    {
        LRCLibProvider::Options o = options();
        o.uiTestMode = true;
        LRCLibProvider provider(o);
        QCOMPARE(runSync(provider.search(info())), LyricResult::unavailable());
        // The result alone proves little, as a failed request is unavailable too; the count shows
        // nothing was sent.
        QCOMPARE(m_server.requestCount(), 0);
    }

    void musicServiceProvider()
    {
        ManualClock clock;
        LyricsTestClient client(clock);
        YTMusicSyncedProvider provider(&client);
        QCOMPARE(provider.name(), QStringLiteral("YTMusic"));
        // The client throws (offline, signed out): unavailable.
        QCOMPARE(runSync(provider.search(info())), LyricResult::unavailable());
        const LyricResult plain = LyricResult::fromPlain({QStringLiteral("words"), std::nullopt});
        client.timed.insert(QStringLiteral("v1"), plain);
        // The provider passes the client's result through unchanged, even when it is plain and not
        // synced.
        QCOMPARE(runSync(provider.search(info())), plain);
        // The client records the id before it throws, so both calls show. The second one proves
        // that a failure is not remembered.
        QCOMPARE(client.timedCalls, (QStringList{QStringLiteral("v1"), QStringLiteral("v1")}));
    }
};

// Creates a QCoreApplication, whose event loop the sockets need, without requiring a display.
QTEST_GUILESS_MAIN(LyricsProvidersTest)
#include "tst_lyricsproviders.moc"
