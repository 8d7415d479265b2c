// The Ask transport against a loopback server: origin-bound redirects, the
// response cap for announced, chunked and streamed bodies, our own
// cancellation against a time-out, and error statuses handed back as answers.
#include "async/TestSupport.h"
#include "services/api/APISessionConfiguration.h"
#include "services/api/YTMusicError.h"
#include "services/api/ask/YouTubeAskTransport.h"

#include "support/FixtureServer.h"

#include <quorvel/YouTubeAskLimits.h>

#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace Qt::StringLiterals;
using Framing = FixtureResponse::Framing;

// Qt Test calls init() and cleanup() around each test function and around each row of a
// data-driven one, so canned responses and request counts never carry over. Most tests give a path
// a response, run send() to its end, and check the outcome and, where it matters, which requests
// reached the server.
class TestYouTubeAskTransport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void effectivePort_data();
    void effectivePort();
    void sameOriginRedirectIsFollowed();
    void redirectLeavingTheOriginFails_data();
    void redirectLeavingTheOriginFails();
    void responseCap_data();
    void responseCap();
    void cancelledBeforeSendingSendsNothing();
    void cancelledMidTransfer();
    void timeOutIsANetworkError();
    void errorStatusesAreAnswers_data();
    void errorStatusesAreAnswers();

private:
    // Reads the base URL of the current server, so it can only be called once init() has run. No
    // time-out is set here; timeOutIsANetworkError() adds its own to the returned value.
    YouTubeAskPreparedRequest request(const QString &path) const
    {
        YouTubeAskPreparedRequest prepared;
        QUrl url = server->baseUrl();
        url.setPath(path);
        prepared.request = QNetworkRequest(url);
        prepared.verb = "POST";
        prepared.body = "{}";
        return prepared;
    }
    // The case of a transport error, or -1 for any other outcome.
    int transportErrorOf(Task<YouTubeAskHTTPResponse> task)
    {
        // A success falls through to the same -1 as a foreign exception, so a test that compares
        // with a named case fails for both without telling them apart.
        try {
            runSync(std::move(task), 20000);
        } catch (const YouTubeAskTransportError &error) {
            return error.errorCase();
        } catch (...) {
        }
        return -1;
    }

    std::unique_ptr<FixtureServer> server;
    std::unique_ptr<APISession> session;
    std::unique_ptr<YouTubeAskTransport> transport;
};

namespace {

// init() hands this limit to the transport and responseCap_data() sizes its bodies from it, so the
// boundary rows follow the constant when it changes.
constexpr qint64 cap = quorvel::YouTubeAskLimits::maximumResponseBytes;

FixtureResponse redirectTo(const QString &location)
{
    FixtureResponse response;
    response.status = 302;
    response.headers = {{"Location", location.toUtf8()}};
    return response;
}

// Waits in slices of 10 ms that keep the event loop running. The condition is evaluated once more
// after the loop, so a change during the last slice still counts; when the time is up the result
// is false, not an exception.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < timeoutMs)
        QTest::qWait(10);
    return done();
}

} // namespace

void TestYouTubeAskTransport::init()
{
    server = std::make_unique<FixtureServer>();
    QVERIFY(server->listen());
    session = std::make_unique<APISession>();
    transport = std::make_unique<YouTubeAskTransport>(session->manager(), cap);
}

void TestYouTubeAskTransport::cleanup()
{
    // The reverse of init(): the transport works on the session's manager, so it has to go before
    // the session, and the server stays up until no client is left.
    transport.reset();
    session.reset();
    server.reset();
}

void TestYouTubeAskTransport::effectivePort_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<int>("port");
    QTest::newRow("explicit") << QUrl(u"https://h:8443/x"_s) << 8443;
    // QUrl lower-cases the scheme while parsing, so the capitals must not keep the default port
    // from being found.
    QTest::newRow("https") << QUrl(u"HTTPS://h/x"_s) << 443;
    QTest::newRow("http") << QUrl(u"http://h/x"_s) << 80;
    // In this table -1 means an empty optional, which value_or(-1) produces in the check. A valid
    // URL of a scheme other than http and https has no effective port unless it names one.
    QTest::newRow("other scheme") << QUrl(u"ftp://h/x"_s) << -1;
}

void TestYouTubeAskTransport::effectivePort()
{
    QFETCH(QUrl, url);
    QFETCH(int, port);
    QCOMPARE(YouTubeAskTransport::effectivePort(url).value_or(-1), port);
    // A written-out default port is the same origin.
    QVERIFY(YouTubeAskTransport::isSameOrigin(QUrl(u"https://www.example.com/a"_s),
                                              QUrl(u"https://WWW.Example.COM:443/b"_s)));
    // Equal ports are not enough: both sides resolve to 443 here, and only the scheme tells them
    // apart.
    QVERIFY(!YouTubeAskTransport::isSameOrigin(QUrl(u"https://www.example.com/a"_s),
                                               QUrl(u"http://www.example.com:443/b"_s)));
}

void TestYouTubeAskTransport::sameOriginRedirectIsFollowed()
{
    // The scheme is in capitals but the port is the fixture server's own, so the target must still
    // count as the same origin.
    const QString target = u"HTTP://127.0.0.1:%1/b"_s.arg(server->port());
    server->setResponse(u"/a"_s, redirectTo(target));
    server->setResponse(u"/b"_s, FixtureResponse::json("{\"ok\":1}"));
    const YouTubeAskHTTPResponse response = runSync(transport->send(request(u"/a"_s)), 20000);
    QCOMPARE(response.statusCode, 200);
    QCOMPARE(response.data, QByteArray("{\"ok\":1}"));
    QCOMPARE(server->requestsTo(u"/b"_s).size(), 1);
}

void TestYouTubeAskTransport::redirectLeavingTheOriginFails_data()
{
    QTest::addColumn<QString>("location");
    // PORT and OTHER are placeholders, because the real ports are known only once both servers
    // listen. Each row changes one part of the origin and keeps the other two.
    QTest::newRow("other port") << u"http://127.0.0.1:OTHER/b"_s;
    QTest::newRow("other scheme") << u"https://127.0.0.1:PORT/b"_s;
    // localhost normally leads to the same machine and port, so this row checks that hosts are
    // compared by name and not by where they lead.
    QTest::newRow("other host") << u"http://localhost:PORT/b"_s;
}

void TestYouTubeAskTransport::redirectLeavingTheOriginFails()
{
    QFETCH(QString, location);
    FixtureServer other;
    QVERIFY(other.listen());
    // The second server answers every path, so a redirect that was followed would succeed and be
    // noticed, not hide behind a failed connection.
    other.setDefaultResponse(FixtureResponse::json("{}"));
    // QString::replace() edits location in place and returns it, so the calls chain. Each row
    // holds just one of the two placeholders, and the other replacement finds nothing.
    server->setResponse(u"/a"_s, redirectTo(location.replace(u"PORT"_s, QString::number(server->port()))
                                                .replace(u"OTHER"_s, QString::number(other.port()))));
    server->setResponse(u"/b"_s, FixtureResponse::json("{}"));
    QCOMPARE(transportErrorOf(transport->send(request(u"/a"_s))), int(YouTubeAskTransportError::invalidResponse));
    // The error alone would not show when the transport gave up. The two zero counts prove that no
    // request went to the target before the failure.
    QCOMPARE(other.requestCount(), 0);
    QCOMPARE(server->requestsTo(u"/b"_s).size(), 0);
}

void TestYouTubeAskTransport::responseCap_data()
{
    QTest::addColumn<int>("framing");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<bool>("passes");
    // The server sends 1 byte but announces cap + 1, so responseTooLarge can only come from
    // judging the announced length by itself.
    QTest::newRow("announced one over, body unsent") << int(Framing::contentLength) << qint64(1) << cap + 1 << false;
    QTest::newRow("exactly the cap") << int(Framing::contentLength) << cap << qint64(-1) << true;
    // With no total length announced, the excess shows only by counting the bytes as they arrive.
    QTest::newRow("chunked one over") << int(Framing::chunked) << cap + 1 << qint64(-1) << false;
    QTest::newRow("chunked exactly the cap") << int(Framing::chunked) << cap << qint64(-1) << true;
    // Here the body simply ends when the connection closes, so neither a length nor chunk sizes
    // warn of the last byte.
    QTest::newRow("streamed one over") << int(Framing::untilClose) << cap + 1 << qint64(-1) << false;
}

void TestYouTubeAskTransport::responseCap()
{
    QFETCH(int, framing);
    QFETCH(qint64, size);
    QFETCH(qint64, announced);
    QFETCH(bool, passes);
    FixtureResponse response;
    response.body = QByteArray(size, 'x');
    response.framing = Framing(framing);
    // A row with -1 leaves announcedLength unset; only the first row overrides it.
    if (announced >= 0)
        response.announcedLength = announced;
    server->setResponse(u"/big"_s, response);
    if (passes) {
        // A body of the full cap has to cross the loopback, so this wait is longer than the 20000
        // ms used elsewhere.
        const YouTubeAskHTTPResponse answer = runSync(transport->send(request(u"/big"_s)), 60000);
        QCOMPARE(answer.data.size(), size);
    } else {
        QCOMPARE(transportErrorOf(transport->send(request(u"/big"_s))),
                 int(YouTubeAskTransportError::responseTooLarge));
    }
}

void TestYouTubeAskTransport::cancelledBeforeSendingSendsNothing()
{
    server->setResponse(u"/a"_s, FixtureResponse::json("{}"));
    // A coroutine reads its captures through the closure object, so the lambda has to outlive the
    // task; as a named local it does.
    auto cancelledSend = [this]() -> Task<YouTubeAskHTTPResponse> {
        // The task cancels its own context before it awaits, so send() starts out already
        // cancelled.
        TaskContext::current()->cancel();
        co_return co_await transport->send(request(u"/a"_s));
    };
    QVERIFY_THROWS_EXCEPTION(CancellationError, runSync(cancelledSend()));
    // Gives a request that slipped out time to arrive. Without the wait the count could be 0 only
    // because the server had not seen it yet.
    QTest::qWait(200);
    QCOMPARE(server->requestCount(), 0);
}

void TestYouTubeAskTransport::cancelledMidTransfer()
{
    // The answer never comes: only the cancellation can end the exchange.
    FixtureResponse slow = FixtureResponse::json("{}");
    slow.delayMs = 600'000;
    server->setResponse(u"/slow"_s, slow);
    const TaskHandle<YouTubeAskHTTPResponse> handle = spawn(transport->send(request(u"/slow"_s)));
    // Cancelling before the server holds the request would test the unsent case again, not a
    // transfer under way.
    QVERIFY(spinUntil([this] { return server->requestCount() == 1; }));
    handle.cancel();
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle, 20000));
}

void TestYouTubeAskTransport::timeOutIsANetworkError()
{
    // The answer never comes, so the time-out ends the exchange however
    // slowly the machine gets there.
    FixtureResponse slow = FixtureResponse::json("{}");
    slow.delayMs = 600'000;
    server->setResponse(u"/slow"_s, slow);
    YouTubeAskPreparedRequest prepared = request(u"/slow"_s);
    // 1000 ms against an answer held back for 600'000 ms leaves the time-out as the first thing to
    // happen, well inside the 20000 ms that runSync allows.
    prepared.request.setTransferTimeout(1000);
    try {
        runSync(transport->send(std::move(prepared)), 20000);
        QFAIL("the time-out did not end the exchange");
    } catch (const CancellationError &) {
        // On a transfer time-out Qt aborts the reply by itself, so an aborted reply must not be
        // taken as proof that the caller cancelled.
        QFAIL("a time-out must not read as our own cancellation");
    } catch (const YTMusicError &error) {
        QCOMPARE(error.kind(), YTMusicError::Kind::networkError);
    }
}

void TestYouTubeAskTransport::errorStatusesAreAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("429") << 429;
    QTest::newRow("500") << 500;
    QTest::newRow("403") << 403;
}

void TestYouTubeAskTransport::errorStatusesAreAnswers()
{
    QFETCH(int, status);
    server->setResponse(u"/a"_s, FixtureResponse::json("{\"error\":1}", status));
    // A 4xx or 5xx must come back as a value with its body intact, so the caller can read the
    // error details; an exception from send() would fail the row.
    const YouTubeAskHTTPResponse response = runSync(transport->send(request(u"/a"_s)), 20000);
    QCOMPARE(response.statusCode, status);
    QCOMPARE(response.data, QByteArray("{\"error\":1}"));
    QString text;
    // The printed form must show neither status nor body, so logging a response gives away nothing
    // of its content.
    QDebug(&text) << response;
    QCOMPARE(text.trimmed(), u"<redacted YouTube Ask HTTP response>"_s);
}

// Creates a QCoreApplication, which the network code needs for its event loop, without any GUI.
// The moc include has to follow because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestYouTubeAskTransport)
#include "tst_youtubeasktransport.moc"
