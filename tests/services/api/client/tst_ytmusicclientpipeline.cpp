/*
 * Drives YTMusicClient and its API key resolver against a local fixture server, with fake sign-in
 * state, cookies and clocks, and checks both what reaches the wire and what the caller gets back.
 * Cases that send requests build a fresh ClientHarness, set the canned answers first, then wait
 * through h.run() for a value or h.fail() for an error, and finally count what the server, cache
 * and auth fake recorded. Retry waits pass on h.clock, while session time limits and the hold
 * after a failed key fetch pass on a separate ManualClock, so moving one does not move the other.
 * Request counts matter as much as results, because they show whether something was retried,
 * cached, shared or held back.
 */
#include "platform/cookies/AuthMaterial.h"
#include "services/api/InnerTubeSupport.h"
#include "services/api/NetworkExchange.h"
#include "services/api/YTMusicError.h"

#include "ClientHarness.h"
#include "support/LogCapture.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

// The smallest body the client accepts: it must be a JSON object, since statusHandling() shows
// that an array or plain text ends as a parse error.
const QByteArray kOkBody = R"({"ok":true})";

// The default id is one that authPolicyDerivation() lists as not needing a sign-in, so a test can
// send it signed out. Tests of required sign-in pass another id, such as FEmusic_history.
QJsonObject browseBody(const char *id = "FEmusic_home")
{
    return QJsonObject{{QStringLiteral("browseId"), QString::fromLatin1(id)}};
}

// The ttl is in seconds: cacheReadAndWrite() stores with 300 and finds the entry gone after 301 s.
// With bypass set the cache is not read, but the new answer is still stored.
RequestOptions withTtl(double ttl, bool bypass = false)
{
    RequestOptions options;
    options.ttl = ttl;
    options.bypassCache = bypass;
    return options;
}

} // namespace

// Qt Test runs each private slot as a test, and runs a slot named with the suffix _data first to
// supply the rows for its partner. The class has no data members, so nothing carries over from one
// test or row to the next.
class TestYTMusicClientPipeline : public QObject
{
    Q_OBJECT
private slots:
    void signedOutRequestIsExact();
    void signedInRequestCarriesCookieAuthorization();
    void sapisidHashMatchesKnownVector();
    void sapisidCookieRule_data();
    void sapisidCookieRule();
    void authPolicyDerivation_data();
    void authPolicyDerivation();
    void requiredRequestWithoutSessionSendsNothing();
    void guestModeGoesSignedOutUnlessAllowed();
    void statusHandling_data();
    void statusHandling();
    void timeOutIsRetriedThenReported();
    void nonIdempotentRequestIsNotResentAfterSending();
    void identityChangeWhileInFlightCancelsAndStoresNothing();
    void lateAuthFailureOfAnEarlierIdentityKeepsTheSession();
    void identityChangeWhileReadingCookiesCancels();
    void cacheReadAndWrite();
    void cacheKeysDifferPerScope();
    void responseAfterInvalidationIsNotStored();
    void responseCookiesAreNeverReplayed();
    void apiKeyFromEnvironmentIsTrimmedAndEncoded();
    void apiKeyPageFetchIsSharedAndRetriedAfterFailure();
    void apiKeyPageFailures_data();
    void apiKeyPageFailures();
    void aFailedKeyPageIsFetchedOnceAndToldOnce_data();
    void aFailedKeyPageIsFetchedOnceAndToldOnce();
    void apiKeyFetchWhoseSessionGoesFirst();
    void clientDestroyedWithARequestInFlight_data();
    void clientDestroyedWithARequestInFlight();
};

void TestYTMusicClientPipeline::signedOutRequestIsExact()
{
    ClientHarness h;
    // Set before the request because the code must come out as hl in the body, while gl is
    // expected to stay US whatever the language.
    h.language.code = QStringLiteral("de");
    h.respond(QStringLiteral("browse"), kOkBody);
    const SharedJson response = h.run(h.client->request(QStringLiteral("browse"), browseBody()));
    QCOMPARE(response->root()["ok"].toBool(), true);

    const auto requests = h.requestsTo(QStringLiteral("browse"));
    // Exactly one request also shows that a plain success costs no second attempt.
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.query.queryItemValue(QStringLiteral("key")), QStringLiteral("test-key"));
    QCOMPARE(request.query.queryItemValue(QStringLiteral("prettyPrint")), QStringLiteral("false"));
    const QByteArray origin = h.client->webOrigin().toUtf8();
    QCOMPARE(request.header("origin"), origin);
    QCOMPARE(request.header("referer"), origin);
    QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    QCOMPARE(request.header("user-agent"), APISessionConfiguration::userAgent.toUtf8());
    // A signed-out request must not carry any trace of an account. The header name is passed as
    // the failure message, so a failing run tells which one leaked.
    for (const char *absent : {"cookie", "authorization", "x-origin", "x-goog-authuser"})
        QVERIFY2(!request.hasHeader(absent), absent);

    const QJsonObject body = ClientHarness::bodyOf(request);
    QCOMPARE(body.value(QStringLiteral("browseId")).toString(), QStringLiteral("FEmusic_home"));
    const QJsonObject context = body.value(QStringLiteral("context")).toObject();
    // The whole user object is compared, so an onBehalfOfUser entry would fail here. That entry
    // belongs to signed-in requests with a brand account.
    QCOMPARE(context.value(QStringLiteral("user")).toObject(),
             (QJsonObject{{QStringLiteral("lockedSafetyMode"), false}}));
    const QJsonObject client = context.value(QStringLiteral("client")).toObject();
    // Pins the number of fields, because the checks below name nine of the thirteen. Adding or
    // dropping a field in the client context has to be matched here.
    QCOMPARE(client.size(), 13);
    QCOMPARE(client.value(QStringLiteral("clientName")).toString(), QStringLiteral("WEB_REMIX"));
    QCOMPARE(client.value(QStringLiteral("clientVersion")).toString(), QStringLiteral("1.20231204.01.00"));
    QCOMPARE(client.value(QStringLiteral("hl")).toString(), QStringLiteral("de"));
    QCOMPARE(client.value(QStringLiteral("gl")).toString(), QStringLiteral("US"));
    QCOMPARE(client.value(QStringLiteral("experimentIds")).toArray(), QJsonArray());
    // The fallback "x" tells a missing field from an empty one: toString() returns the fallback
    // when the value is absent or not a string, and the comparison then fails.
    QCOMPARE(client.value(QStringLiteral("experimentsToken")).toString(QStringLiteral("x")), QString());
    QCOMPARE(client.value(QStringLiteral("platform")).toString(), QStringLiteral("DESKTOP"));
    QCOMPARE(client.value(QStringLiteral("userAgent")).toString(), APISessionConfiguration::userAgent);
    // Qt gives the offset in seconds, so an hour ahead of UTC is 3600 / 60 = 60 minutes. This uses
    // the machine's real time zone and date, not the manual clock, and so follows daylight saving
    // time.
    QCOMPARE(client.value(QStringLiteral("utcOffsetMinutes")).toInt(),
             QDateTime::currentDateTime().offsetFromUtc() / 60);
}

void TestYTMusicClientPipeline::signedInRequestCarriesCookieAuthorization()
{
    ClientHarness h;
    h.signIn();
    // The provider must be in place before the request starts, since its answer ends up in the
    // request body as onBehalfOfUser.
    h.client->setBrandIdProvider([] { return std::optional<QString>(QStringLiteral("brand-42")); });
    h.respond(QStringLiteral("browse"), kOkBody);
    h.run(h.client->request(QStringLiteral("browse"), browseBody()));

    const RecordedRequest request = h.requestsTo(QStringLiteral("browse")).first();
    const QString origin = h.client->webOrigin();
    // The full cookie header is compared, including order and separators. Both SAPISID cookies are
    // sent, although the hash below is built from the __Secure-3PAPISID value alone.
    QCOMPARE(request.header("cookie"), QByteArray("SAPISID=plain-sapisid; __Secure-3PAPISID=sapisid-3p-value; SID=sid-value"));
    // ManualClock's wall time is 1 700 000 000 000 ms.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray("1700000000 sapisid-3p-value ") + origin.toUtf8(), QCryptographicHash::Sha1).toHex();
    // The time stands in the header in clear and is also the first part of the hashed text, so
    // both must come from the same reading. 1 700 000 000 000 ms on the clock gives 1700000000 s
    // in both places.
    QCOMPARE(request.header("authorization"), "SAPISIDHASH 1700000000_" + digest);
    QCOMPARE(request.header("x-origin"), origin.toUtf8());
    QCOMPARE(request.header("origin"), origin.toUtf8());
    QCOMPARE(request.header("referer"), origin.toUtf8());
    QCOMPARE(request.header("x-goog-authuser"), QByteArray("0"));
    const QJsonObject user =
        ClientHarness::bodyOf(request).value(QStringLiteral("context")).toObject().value(QStringLiteral("user")).toObject();
    QCOMPARE(user.value(QStringLiteral("onBehalfOfUser")).toString(), QStringLiteral("brand-42"));
}

// Uses a digest worked out outside the program, so an error in the text being hashed can't cancel
// itself out, as it could where a test builds its expected value with the same helper. The slash
// in the sample value must go into the hash unescaped.
void TestYTMusicClientPipeline::sapisidHashMatchesKnownVector()
{
    // echo -n "1700000000 abcDEF123/xyz https://music.youtube.com" | sha1sum
    QCOMPARE(InnerTubeSupport::sapisidHash(QStringLiteral("abcDEF123/xyz"), QStringLiteral("https://music.youtube.com"),
                                           1700000000),
             QStringLiteral("1700000000_7a820926189d9e131105ba87b11f5e06d66ba358"));
}

// Each row pairs a cookie set with the value expected from it, where an empty string means that no
// usable value was found.
void TestYTMusicClientPipeline::sapisidCookieRule_data()
{
    QTest::addColumn<QList<QNetworkCookie>>("cookies");
    QTest::addColumn<QString>("sapisid");

    // Expiry is measured against the manual clock's fixed start, not today's date, so the past and
    // future cookies keep their meaning however late the test runs.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(ManualClock::defaultWallMilliseconds), Qt::UTC);
    const QDateTime past = now.addSecs(-60);
    const QDateTime future = now.addDays(30);
    using C = FakeCookieSource;
    // The plain cookie is listed first on purpose: the 3P one must win by name, not by its place
    // in the list.
    QTest::newRow("3P wins") << QList<QNetworkCookie>{C::cookie("SAPISID", "plain"), C::cookie("__Secure-3PAPISID", "3p")}
                             << "3p";
    QTest::newRow("plain alone") << QList<QNetworkCookie>{C::cookie("SAPISID", "plain", ".youtube.com", future)}
                                 << "plain";
    // An expired preferred cookie must not block the plain one. Here 3p ended 60 s before now, so
    // the result is plain.
    QTest::newRow("expired 3P falls back") << QList<QNetworkCookie>{C::cookie("__Secure-3PAPISID", "3p", ".youtube.com", past),
                                                                    C::cookie("SAPISID", "plain")}
                                           << "plain";
    QTest::newRow("both expired") << QList<QNetworkCookie>{C::cookie("__Secure-3PAPISID", "3p", ".youtube.com", past),
                                                           C::cookie("SAPISID", "plain", ".youtube.com", past)}
                                  << QString();
    QTest::newRow("subdomain cookie matches") << QList<QNetworkCookie>{C::cookie("SAPISID", "sub", "music.YouTube.com")}
                                              << QString();
    // The domain ends in the letters youtube.com but is another site. A bare suffix comparison
    // without the dot boundary would accept it.
    QTest::newRow("other domain ignored") << QList<QNetworkCookie>{C::cookie("SAPISID", "x", ".notyoutube.com")}
                                          << QString();
}

// Checks the choice twice, first through authMaterial() directly and then through a whole request,
// so that the client is shown to act on the same rule.
void TestYTMusicClientPipeline::sapisidCookieRule()
{
    QFETCH(QList<QNetworkCookie>, cookies);
    QFETCH(QString, sapisid);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(ManualClock::defaultWallMilliseconds), Qt::UTC);
    const AuthMaterial material = authMaterial(cookies, QStringLiteral("youtube.com"), now);
    QCOMPARE(material.sapisid.value_or(QString()), sapisid);
    // The total counts the cookies passed in, not the usable ones: with both cookies expired there
    // is no sapisid, yet the count is 2.
    QCOMPARE(material.totalCookieCount, int(cookies.size()));

    // Through the client: without a usable value the session ends once.
    ClientHarness h;
    // Signs in on the auth fake alone and then puts in the row's cookies, so that the cookies
    // h.signIn() would provide don't hide the case under test.
    h.auth.signIn();
    h.cookies.cookies = cookies;
    h.respond(QStringLiteral("browse"), kOkBody);
    // h.fail() serves both outcomes here: it gives back something empty when the request succeeds,
    // which the else branch relies on.
    const auto failure = h.fail(h.client->request(QStringLiteral("browse"), browseBody()));
    if (sapisid.isEmpty()) {
        QCOMPARE(errorKind(failure), int(YTMusicError::Kind::authExpired));
        QCOMPARE(h.auth.sessionExpiredCalls, 1);
        // The missing value must be noticed before sending. A request that went out without
        // authorization would come back as a guest's answer for a signed-in user.
        QCOMPARE(h.server.requestCount(), 0);
    } else {
        QVERIFY(!failure);
        const QByteArray expected =
            "SAPISIDHASH " + InnerTubeSupport::sapisidHash(sapisid, h.client->webOrigin(), 1700000000).toLatin1();
        QCOMPARE(h.requestsTo(QStringLiteral("browse")).first().header("authorization"), expected);
    }
}

// Rows marked true need a sign-in. The decision rests on the endpoint name and, for browse, on the
// browseId in the body.
void TestYTMusicClientPipeline::authPolicyDerivation_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("required");
    QTest::newRow("like/like") << "like/like" << QJsonObject() << true;
    QTest::newRow("accounts") << "account/accounts_list" << QJsonObject() << true;
    QTest::newRow("library landing") << "browse" << browseBody("FEmusic_library_landing") << true;
    QTest::newRow("liked music") << "browse" << browseBody("VLLM") << true;
    // MPLAUCabc has an arbitrary tail, so uploads are recognised by how the id begins rather than
    // from a list of full ids.
    QTest::newRow("uploaded album") << "browse" << browseBody("MPLAUCabc") << true;
    QTest::newRow("history") << "browse" << browseBody("FEmusic_history") << true;
    QTest::newRow("home") << "browse" << browseBody("FEmusic_home") << false;
    QTest::newRow("no browse id") << "browse" << QJsonObject{{QStringLiteral("continuation"), QStringLiteral("t")}} << false;
    // A browseId that isn't a string must be handled as no id at all, and must not fail.
    QTest::newRow("numeric browse id") << "browse" << QJsonObject{{QStringLiteral("browseId"), 7}} << false;
    // Matching is case-sensitive: VLLM needs a sign-in and vlLM doesn't.
    QTest::newRow("lower-case vllm") << "browse" << browseBody("vlLM") << false;
    // The same id that needs a sign-in under browse doesn't under next, so the id must not be
    // looked at without the endpoint.
    QTest::newRow("next") << "next" << browseBody("FEmusic_history") << false;
}

void TestYTMusicClientPipeline::authPolicyDerivation()
{
    QFETCH(QString, endpoint);
    QFETCH(QJsonObject, body);
    QFETCH(bool, required);
    // Compares with required alone, so a false row accepts every other policy value and doesn't
    // say which one was chosen.
    QCOMPARE(YTMusicClient::authPolicy(endpoint, body) == RequestAuthPolicy::required, required);
}

// Covers two ways to have no usable session: not signed in at all, and signed in while guest mode
// is on. Both must fail at once, with no retry and no network traffic.
void TestYTMusicClientPipeline::requiredRequestWithoutSessionSendsNothing()
{
    ClientHarness h;
    h.respond(QStringLiteral("browse"), kOkBody);
    QCOMPARE(errorKind(h.fail(h.client->request(QStringLiteral("browse"), browseBody("FEmusic_history")))),
             int(YTMusicError::Kind::notAuthenticated));
    h.signIn();
    h.auth.guestMode = true;
    QCOMPARE(errorKind(h.fail(h.client->request(QStringLiteral("browse"), browseBody("FEmusic_history")))),
             int(YTMusicError::Kind::notAuthenticated));
    QCOMPARE(h.server.requestCount(), 0);
    // The cookie store must not be touched either, so the policy check has to come before cookies
    // are read.
    QCOMPARE(h.cookies.fetchCount, 0);
}

// The next endpoint doesn't require a sign-in, so guest mode turns the request into a signed-out
// one instead of failing it. The option allowGuestAuthentication lifts that for a single request.
void TestYTMusicClientPipeline::guestModeGoesSignedOutUnlessAllowed()
{
    ClientHarness h;
    h.signIn();
    h.auth.guestMode = true;
    h.respond(QStringLiteral("next"), kOkBody);
    h.run(h.client->request(QStringLiteral("next"), QJsonObject()));
    RequestOptions allowGuest;
    allowGuest.allowGuestAuthentication = true;
    h.run(h.client->request(QStringLiteral("next"), QJsonObject(), allowGuest));
    const auto requests = h.requestsTo(QStringLiteral("next"));
    QCOMPARE(requests.size(), 2);
    // The list keeps the order of arrival, and the two requests ran one after the other, so index
    // 0 is the plain guest request and index 1 the one with the option.
    QVERIFY(!requests[0].hasHeader("authorization"));
    QVERIFY(!requests[0].hasHeader("cookie"));
    QVERIFY(requests[1].header("authorization").startsWith("SAPISIDHASH "));
}

// The row columns give the server's behaviour first and then the outcome: the error kind, the
// number of attempts, and how often the session was reported expired.
void TestYTMusicClientPipeline::statusHandling_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("expectedKind");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("sessionExpiredCalls");

    using K = YTMusicError::Kind;
    // The kind -3 stands for no failure at all, so it lies outside the YTMusicError kinds.
    QTest::newRow("200") << false << 200 << kOkBody << false << -3 << 1 << 0;
    // A refused sign-in ends the session once and isn't retried, as the same cookies would be
    // refused again. Without a sign-in the same 401 has no session to end, and is reported as
    // notAuthenticated.
    QTest::newRow("401 signed in") << true << 401 << kOkBody << false << int(K::authExpired) << 1 << 1;
    QTest::newRow("403 signed in") << true << 403 << kOkBody << false << int(K::authExpired) << 1 << 1;
    QTest::newRow("401 signed out") << false << 401 << kOkBody << false << int(K::notAuthenticated) << 1 << 0;
    // Among the API errors, 404 is final after one attempt while 503 is tried three times. Both
    // keep the session, even though the 404 row is signed in.
    QTest::newRow("404") << true << 404 << kOkBody << false << int(K::apiError) << 1 << 0;
    QTest::newRow("503") << false << 503 << kOkBody << false << int(K::apiError) << 3 << 0;
    // An answer that is not JSON comes back the same: one attempt.
    QTest::newRow("malformed JSON") << false << 200 << QByteArray("<html>oops") << false << int(K::parseError) << 1 << 0;
    QTest::newRow("JSON array") << false << 200 << QByteArray("[1,2]") << false << int(K::parseError) << 1 << 0;
    QTest::newRow("dropped connection") << false << 200 << kOkBody << true << int(K::networkError) << 3 << 0;
}

void TestYTMusicClientPipeline::statusHandling()
{
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    QFETCH(int, expectedKind);
    QFETCH(int, attempts);
    QFETCH(int, sessionExpiredCalls);

    ClientHarness h;
    if (signedIn)
        h.signIn();
    FixtureResponse response = FixtureResponse::json(body, status);
    response.dropConnection = drop;
    h.server.setResponse(ClientHarness::path(QStringLiteral("browse")), response);
    QList<Duration> sentAt;
    const Instant start = h.clock.now();
    // Notes the manual-clock time at which each request arrives, which is how the spacing of the
    // retries is checked further down.
    QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server,
                     [&](const RecordedRequest &) { sentAt.append(h.clock.now() - start); });

    const auto failure = h.fail(h.client->request(QStringLiteral("browse"), browseBody()));
    QCOMPARE(errorKind(failure), expectedKind);
    // Qt itself resends a request once when the connection closes before any
    // answer, so a dropped connection is counted by the waits instead.
    if (!drop)
        QCOMPARE(h.server.requestCount(), attempts);
    QCOMPARE(h.auth.sessionExpiredCalls, sessionExpiredCalls);
    // The first attempt goes out at 0 s, the second after a 1 s wait, and the third after 2 s
    // more, at 3 s. The total stays at 3 s because no wait follows the last failure.
    if (attempts == 3) {
        // Two waits of 1 s and 2 s: three attempts.
        QCOMPARE(h.clock.now() - start, Duration(3s));
        if (!drop)
            QCOMPARE(sentAt, (QList<Duration>{0s, 1s, 3s}));
    }
    if (expectedKind == int(YTMusicError::Kind::apiError)) {
        const auto error = musicError(failure);
        // The last status must reach the caller unchanged, both as the code and inside the
        // message: a 503 gives "HTTP 503" even after three attempts.
        QCOMPARE(error->code(), std::optional<int>(status));
        QCOMPARE(error->message(), QStringLiteral("HTTP %1").arg(status));
    }
    if (expectedKind == int(YTMusicError::Kind::parseError)) {
        // The two parse errors differ: [1,2] is valid JSON of the wrong shape, while <html>oops
        // isn't JSON at all. The first byte of the body tells which message to expect.
        QVERIFY(musicError(failure)->message().startsWith(body.startsWith('[')
                                                              ? QStringLiteral("Response is not a JSON object")
                                                              : QStringLiteral("Response is not valid JSON")));
        QVERIFY(!LoadingError::from(failure).isRetryable);
    }
}

void TestYTMusicClientPipeline::timeOutIsRetriedThenReported()
{
    // Each attempt times out once the server holds it, never on the way there.
    APISessionConfiguration configuration;
    configuration.requestTimeout = 150ms;
    configuration.resourceTimeout = 300ms;
    // Declared before the harness that takes it, so it is destroyed after it. The session's limits
    // run on this clock, while the waits between attempts run on the harness's own.
    ManualClock limits;
    ClientHarness h(configuration, limits);
    FixtureResponse held = FixtureResponse::json(kOkBody);
    // Ten minutes, far longer than the test runs, so an attempt can end through the session limit
    // but not through an answer.
    held.delayMs = 600'000;
    h.server.setResponse(ClientHarness::path(QStringLiteral("next")), held);
    // The second argument acts while the failure is awaited: it moves the limits clock for each
    // attempt once the server holds it. If the clock moved earlier, an attempt could time out
    // before arriving, and the count of three below would fall short.
    const auto failure = h.fail(h.client->request(QStringLiteral("next"), QJsonObject()),
                                expireEachHeldAttempt(h.server, limits, configuration.resourceTimeout));
    const auto error = musicError(failure);
    QVERIFY(error);
    QCOMPARE(error->kind(), YTMusicError::Kind::networkError);
    // A timeout is reported as a network error, and this flag is what sets it apart from the other
    // network errors.
    QVERIFY(error->underlying()->timedOut);
    QCOMPARE(h.server.requestCount(), 3);
}

// A create request that the server has already seen may have taken effect, so repeating it could
// create a second playlist. The first half checks that a 503 isn't retried, the second that a
// request which never left is.
void TestYTMusicClientPipeline::nonIdempotentRequestIsNotResentAfterSending()
{
    ClientHarness h;
    h.signIn();
    h.respond(QStringLiteral("playlist/create"), kOkBody, 503);
    RequestOptions once;
    once.idempotent = false;
    QCOMPARE(errorKind(h.fail(h.client->request(QStringLiteral("playlist/create"), QJsonObject(), once))),
             int(YTMusicError::Kind::apiError));
    // The same 503 gives three attempts in statusHandling(). Here idempotent = false brings it
    // down to one.
    QCOMPARE(h.server.requestCount(), 1);

    // A refused connection never reached the server: resent.
    YTMusicClient::Options options = YTMusicClient::defaultOptions();
    // Listening and closing again yields a port number that nothing is listening on, so the
    // connection is refused at once.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    options.origin = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    // The session and resolver are passed as raw pointers and stay the harness's property. The
    // second client is declared after the harness and so is gone before them.
    options.session = h.session.get();
    options.keyResolver = h.resolver.get();
    YTMusicClient refused(h.auth, h.cookies, h.language, h.cache, h.clock, options);
    const Instant start = h.clock.now();
    const auto failure = h.fail(refused.request(QStringLiteral("playlist/create"), QJsonObject(), once));
    QCOMPARE(musicError(failure)->underlying()->code, QNetworkReply::ConnectionRefusedError);
    // Two waits (1 s and 2 s) mean three attempts.
    QCOMPARE(h.clock.now() - start, Duration(3s));
}

void TestYTMusicClientPipeline::identityChangeWhileInFlightCancelsAndStoresNothing()
{
    ClientHarness h;
    h.signIn();
    FixtureResponse slow = FixtureResponse::json(kOkBody);
    slow.delayMs = 100;
    h.server.setResponse(ClientHarness::path(QStringLiteral("browse")), slow);
    // Changes the identity at the moment the request arrives, while the answer is held back for
    // 100 ms. The change therefore falls between sending and receiving on every run.
    QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server,
                     [&](const RecordedRequest &) { ++h.auth.generation; });
    // The kind -1 is the result expected of a cancelled request, which isn't a YTMusicError. The
    // ttl matters: without it nothing would be stored anyway, and the empty cache would prove
    // nothing.
    QCOMPARE(errorKind(h.fail(h.client->request(QStringLiteral("browse"), browseBody(), withTtl(300)))), -1);
    QCOMPARE(h.cache.count(), 0);
    QCOMPARE(h.auth.sessionExpiredCalls, 0);
    QCOMPARE(h.server.requestCount(), 1);
}

// In statusHandling() a signed-in 401 ends the session. Here the 401 answers a request of the
// previous identity, so ending the session would sign out the new one for a failure that isn't its
// own.
void TestYTMusicClientPipeline::lateAuthFailureOfAnEarlierIdentityKeepsTheSession()
{
    ClientHarness h;
    h.signIn();
    FixtureResponse rejected = FixtureResponse::json(kOkBody, 401);
    rejected.delayMs = 100;
    h.server.setResponse(ClientHarness::path(QStringLiteral("browse")), rejected);
    QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server,
                     [&](const RecordedRequest &) { ++h.auth.generation; });
    QCOMPARE(errorKind(h.fail(h.client->request(QStringLiteral("browse"), browseBody()))), -1);
    QCOMPARE(h.auth.sessionExpiredCalls, 0);
    QCOMPARE(h.auth.state, AuthState::loggedIn);
}

// Here the identity changes earlier, during the cookie read, so the cookies may belong to someone
// else and the request must not be sent with them.
void TestYTMusicClientPipeline::identityChangeWhileReadingCookiesCancels()
{
    ClientHarness h;
    h.signIn();
    // The hook stays set and fires on each fetch, so the second request below gets a changed
    // generation too.
    h.cookies.duringFetch = [&] { ++h.auth.generation; };
    QCOMPARE(errorKind(h.fail(h.client->request(QStringLiteral("browse"), browseBody()))), -1);
    // Even a failed cookie read of an earlier identity ends nothing.
    h.cookies.cookies.clear();
    QCOMPARE(errorKind(h.fail(h.client->request(QStringLiteral("browse"), browseBody()))), -1);
    QCOMPARE(h.auth.sessionExpiredCalls, 0);
    QCOMPARE(h.server.requestCount(), 0);
}

void TestYTMusicClientPipeline::cacheReadAndWrite()
{
    ClientHarness h;
    // The queued answers are used up in order, and the standing one is served after them. The
    // number in the body thus tells which request an answer came from, and a repeated number means
    // a cache hit.
    h.enqueue(QStringLiteral("browse"), R"({"n":1})");
    h.enqueue(QStringLiteral("browse"), R"({"n":2})");
    h.respond(QStringLiteral("browse"), R"({"n":3})");

    auto n = [](const SharedJson &json) { return json->root()["n"].integer().value_or(0); };
    QCOMPARE(n(h.run(h.client->request(QStringLiteral("browse"), browseBody(), withTtl(300)))), 1);
    QCOMPARE(n(h.run(h.client->request(QStringLiteral("browse"), browseBody(), withTtl(300)))), 1);
    QCOMPARE(h.server.requestCount(), 1);
    // A forced refresh sends again and replaces the entry.
    QCOMPARE(n(h.run(h.client->request(QStringLiteral("browse"), browseBody(), withTtl(300, true)))), 2);
    QCOMPARE(n(h.run(h.client->request(QStringLiteral("browse"), browseBody(), withTtl(300)))), 2);
    QCOMPARE(h.server.requestCount(), 2);
    // Past its time to live the entry is gone.
    h.clock.advance(301s);
    QCOMPARE(n(h.run(h.client->request(QStringLiteral("browse"), browseBody(), withTtl(300)))), 3);
    // Without a ttl: always sent, cache untouched.
    const int entries = h.cache.count();
    h.run(h.client->request(QStringLiteral("browse"), browseBody()));
    h.run(h.client->request(QStringLiteral("browse"), browseBody()));
    // Three requests up to here plus the two without a ttl make five. The last two have the same
    // body as the cached entry, so they show that the cache wasn't read for them.
    QCOMPARE(h.server.requestCount(), 5);
    QCOMPARE(h.cache.count(), entries);
}

// Sends the same body as guest, as the main account and as a brand account. If two of them shared
// a key, one account would be shown another's answer.
void TestYTMusicClientPipeline::cacheKeysDifferPerScope()
{
    ClientHarness h;
    h.respond(QStringLiteral("browse"), kOkBody);
    h.run(h.client->request(QStringLiteral("browse"), browseBody(), withTtl(300)));
    h.signIn();
    h.run(h.client->request(QStringLiteral("browse"), browseBody(), withTtl(300)));
    QString brand;
    // Reads brand by reference on each call, so changing the variable switches the account without
    // setting a new provider.
    h.client->setBrandIdProvider([&]() -> std::optional<QString> {
        if (brand.isEmpty())
            return std::nullopt;
        return brand;
    });
    brand = QStringLiteral("brand-1");
    h.run(h.client->request(QStringLiteral("browse"), browseBody(), withTtl(300)));
    QCOMPARE(h.server.requestCount(), 3);
    QCOMPARE(h.cache.count(), 3);
    // The scope is chosen by rank: the account scope provider comes before the brand id, which
    // comes before primary. The argument false gives guest even while both providers have a value.
    QCOMPARE(h.client->cacheScope(true), QStringLiteral("brand-1"));
    h.client->setAccountScopeProvider([] { return std::optional<QString>(QStringLiteral("scope-9")); });
    QCOMPARE(h.client->cacheScope(true), QStringLiteral("scope-9"));
    QCOMPARE(h.client->cacheScope(false), QStringLiteral("guest"));
    // Both sources are taken away, an empty brand making the provider return nothing, which leaves
    // primary as the name for a signed-in user.
    brand.clear();
    h.client->setAccountScopeProvider({});
    QCOMPARE(h.client->cacheScope(true), QStringLiteral("primary"));
}

// Data fetched before a change may be out of date once the change has cleared the cache. The
// caller still gets the answer, but storing it would bring the old data back for up to the ttl.
void TestYTMusicClientPipeline::responseAfterInvalidationIsNotStored()
{
    ClientHarness h;
    FixtureResponse slow = FixtureResponse::json(kOkBody);
    slow.delayMs = 100;
    h.server.setResponse(ClientHarness::path(QStringLiteral("browse")), slow);
    h.respond(QStringLiteral("search"), kOkBody);
    QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server, [&](const RecordedRequest &request) {
        // Clears the cache while the browse answer is still held for 100 ms. Search requests pass
        // without clearing, so theirs can be stored.
        if (request.path.endsWith(QLatin1String("browse")))
            h.cache.invalidateMutationCaches();
    });
    QVERIFY(h.run(h.client->request(QStringLiteral("browse"), browseBody(), withTtl(300))));
    h.run(h.client->request(QStringLiteral("search"), QJsonObject(), withTtl(300)));
    // The one entry is the search answer, which started after the invalidation. This shows that
    // storing works again for new requests and isn't blocked for good.
    QCOMPARE(h.cache.count(), 1);
    h.run(h.client->request(QStringLiteral("browse"), browseBody(), withTtl(300)));
    QCOMPARE(h.requestsTo(QStringLiteral("browse")).size(), 2);
}

// Qt's network manager keeps a cookie jar by default and would send the planted cookie back with
// the second request. Cookies must come from the app's own source, so a signed-out request has
// none.
void TestYTMusicClientPipeline::responseCookiesAreNeverReplayed()
{
    ClientHarness h;
    FixtureResponse planting = FixtureResponse::json(kOkBody);
    planting.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("planted=1; Path=/")));
    h.server.setResponse(ClientHarness::path(QStringLiteral("next")), planting);
    h.run(h.client->request(QStringLiteral("next"), QJsonObject()));
    h.run(h.client->request(QStringLiteral("next"), QJsonObject()));
    QVERIFY(!h.requestsTo(QStringLiteral("next")).last().hasHeader("cookie"));
}

void TestYTMusicClientPipeline::apiKeyFromEnvironmentIsTrimmedAndEncoded()
{
    ClientHarness h;
    h.respond(QStringLiteral("next"), kOkBody);
    // The page offers a different key, so a resolver that preferred it or asked it needlessly
    // would be caught by the key check or by the count of page requests.
    h.server.setResponse(QStringLiteral("/"), FixtureResponse::json(R"("INNERTUBE_API_KEY":"page-key")"));
    YTMusicAPIKeyResolver resolver(*h.session, h.server.baseUrl(),
                                   [](const QString &name) -> std::optional<QString> {
                                       if (name == QLatin1String("TAMRO_YTMUSIC_API_KEY"))
                                           return QStringLiteral(" a+b&c=d\n");
                                       return std::nullopt;
                                   });
    YTMusicClient::Options options = YTMusicClient::defaultOptions();
    options.origin = h.server.baseUrl();
    options.session = h.session.get();
    // The client gets a plain pointer, so the resolver is declared before it and outlives it.
    options.keyResolver = &resolver;
    YTMusicClient client(h.auth, h.cookies, h.language, h.cache, h.clock, options);
    h.run(client.request(QStringLiteral("next"), QJsonObject()));
    const RecordedRequest request = h.requestsTo(QStringLiteral("next")).first();
    QCOMPARE(request.query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), QStringLiteral("a+b&c=d"));
    QCOMPARE(request.query.queryItemValue(QStringLiteral("prettyPrint")), QStringLiteral("false"));
    QCOMPARE(h.server.requestsTo(QStringLiteral("/")).size(), 0);
}

// The page fetch is spawned and starts from the event loop: a session gone
// before that first turn is not read, and the resolve fails as cancelled.
void TestYTMusicClientPipeline::apiKeyFetchWhoseSessionGoesFirst()
{
    ClientHarness h;
    // The harness's client goes first, so that nothing else is using the session when it is
    // destroyed below.
    h.client.reset();
    YTMusicAPIKeyResolver resolver(*h.session, h.server.baseUrl(),
                                   [](const QString &) -> std::optional<QString> { return std::nullopt; });
    const TaskHandle<QString> resolving = spawn(resolver.resolve());
    // One turn: the resolve runs and posts the fetch's start.
    QCoreApplication::sendPostedEvents();
    // The resolve must still be pending here. Had it finished already, destroying the session
    // would come too late to test anything.
    QVERIFY(!resolving.isFinished());
    // The resolver was built with a reference to this session and lives on without it, so the
    // fetch that is due has to find out that the session is gone before using it.
    h.session.reset();
    QVERIFY_THROWS_EXCEPTION(YTMusicError, (void)waitFor(resolving, 10000));
    QCOMPARE(h.server.requestsTo(QStringLiteral("/")).size(), 0);
}

void TestYTMusicClientPipeline::apiKeyPageFetchIsSharedAndRetriedAfterFailure()
{
    ManualClock limits;
    ClientHarness h(APISessionConfiguration::make(), limits);
    const QString page = QStringLiteral("/page");
    // Served once, ahead of the standing slow page, so the first fetch fails and the next one
    // finds a key.
    h.server.enqueueResponse(page, FixtureResponse::json("no key here"));
    FixtureResponse slowPage =
        FixtureResponse::json(R"(<script>ytcfg.set({"INNERTUBE_API_KEY" :  "AIza_page-KEY1","x":1,"INNERTUBE_API_KEY":"second"})</script>)");
    // The delay keeps the first caller's fetch open long enough for the second caller to join it.
    slowPage.delayMs = 100;
    h.server.setResponse(page, slowPage);
    YTMusicAPIKeyResolver resolver(*h.session, h.server.baseUrl().resolved(QUrl(page)),
                                   [](const QString &) { return std::optional<QString>(QStringLiteral("  \n")); });

    // A page without the key fails with the parse error and keeps no key;
    // once the failure's hold has passed, the next call fetches again.
    const auto failure = h.fail(resolver.resolve());
    QCOMPARE(musicError(failure)->message(), QStringLiteral("Could not resolve YouTube Music API configuration"));
    // The hold runs on the limits clock, not on h.clock. Without this step the next call would get
    // the remembered failure again and no fetch would start.
    limits.advance(YTMusicAPIKeyResolver::failureHold);

    // Two callers at once share one fetch; the first occurrence wins.
    auto first = spawn(resolver.resolve());
    auto second = spawn(resolver.resolve());
    QCOMPARE(waitFor(first), QStringLiteral("AIza_page-KEY1"));
    QCOMPARE(waitFor(second), QStringLiteral("AIza_page-KEY1"));
    // One fetch for the failure and one shared by both callers. Separate fetches would make it
    // three.
    QCOMPARE(h.server.requestsTo(page).size(), 2);
    const RecordedRequest request = h.server.requestsTo(page).last();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.header("cookie"), QByteArray("SOCS=CAI"));
    QCOMPARE(request.header("user-agent"), APISessionConfiguration::userAgent.toUtf8());
    // Known from now on.
    QCOMPARE(h.run(resolver.resolve()), QStringLiteral("AIza_page-KEY1"));
    QCOMPARE(h.server.requestsTo(page).size(), 2);
}

void TestYTMusicClientPipeline::apiKeyPageFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // The body holds a well-formed key, so the status must be judged before the text is searched:
    // a key on an error page isn't used.
    QTest::newRow("503") << 503 << QByteArray(R"("INNERTUBE_API_KEY":"k")") << int(YTMusicError::Kind::apiError)
                         << "Could not load YouTube Music web client configuration";
    // A key from the page may not contain & or =. Unlike the value from the environment, which is
    // encoded and used, such a text counts as no key found.
    QTest::newRow("key with a quote-breaking shape") << 200 << QByteArray(R"("INNERTUBE_API_KEY":"k&evil=1")")
                                                     << int(YTMusicError::Kind::parseError)
                                                     << "Could not resolve YouTube Music API configuration";
    // The key itself is readable, but the two bytes after it aren't valid UTF-8, and that rejects
    // the whole page.
    QTest::newRow("not UTF-8") << 200 << QByteArray("\"INNERTUBE_API_KEY\":\"k\"\xff\xfe")
                               << int(YTMusicError::Kind::parseError)
                               << "Could not resolve YouTube Music API configuration";
    // For this row the message column holds the key expected from the redirect's target, and -3
    // again means success.
    QTest::newRow("redirect is followed") << 302 << QByteArray() << -3 << "k302";
}

void TestYTMusicClientPipeline::apiKeyPageFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, message);
    ClientHarness h;
    FixtureResponse response = FixtureResponse::json(body, status);
    if (status == 302) {
        response.headers.append(qMakePair(QByteArray("Location"), QByteArray("/consented")));
        h.server.setResponse(QStringLiteral("/consented"), FixtureResponse::json(R"("INNERTUBE_API_KEY":"k302")"));
    }
    h.server.setResponse(QStringLiteral("/page"), response);
    YTMusicAPIKeyResolver resolver(*h.session, h.server.baseUrl().resolved(QUrl(QStringLiteral("/page"))),
                                   [](const QString &) { return std::nullopt; });
    if (kind == -3) {
        QCOMPARE(h.run(resolver.resolve()), message);
        return;
    }
    const auto error = musicError(h.fail(resolver.resolve()));
    QVERIFY(error);
    QCOMPARE(int(error->kind()), kind);
    QCOMPARE(error->message(), message);
    if (error->kind() == YTMusicError::Kind::apiError)
        QCOMPARE(error->code(), std::optional<int>(status));
}

// The first column picks how the page fails, and the second is a text that the single log line
// must contain, so the line has to state the actual cause.
void TestYTMusicClientPipeline::aFailedKeyPageIsFetchedOnceAndToldOnce_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("line");
    QTest::newRow("no key on the page") << "no key" << "Could not resolve YouTube Music API configuration";
    QTest::newRow("503") << "503" << "(HTTP 503)";
    QTest::newRow("past the answer cap") << "capped" << "larger than 16384 bytes, the most the app reads";
    QTest::newRow("timed out") << "timeout" << "Could not read the API key";
}

// With no key at hand, a start's requests (one after another, two at once)
// fetch the failing page once, and its failure is one line, not one per
// request or attempt. The next fetch waits for the failure's hold to pass.
void TestYTMusicClientPipeline::aFailedKeyPageIsFetchedOnceAndToldOnce()
{
    QFETCH(QString, failure);
    QFETCH(QString, line);
    APISessionConfiguration configuration = APISessionConfiguration::make();
    // The cap of 16 * 1024 = 16384 bytes is the number expected in the log text of the capped row,
    // so the two must be changed together.
    configuration.maximumAnswerSize = 16 * 1024;
    ManualClock limits;
    ClientHarness h(configuration, limits);
    h.client.reset();
    FixtureResponse page = FixtureResponse::json("<html>no key here</html>");
    if (failure == QLatin1String("503"))
        page.status = 503;
    else if (failure == QLatin1String("capped"))
        page.body = "\"INNERTUBE_API_KEY\":\"k\"" + QByteArray(64 * 1024, ' ');
    else if (failure == QLatin1String("timeout"))
        page.delayMs = 600'000;
    h.server.setResponse(QStringLiteral("/"), page);
    h.respond(QStringLiteral("browse"), kOkBody);
    YTMusicClient::Options options = YTMusicClient::defaultOptions();
    options.origin = h.server.baseUrl();
    options.session = h.session.get();
    // With no key in the environment and no resolver in the options, the client has to get its key
    // from the page at the root of its origin.
    options.environment = [](const QString &) { return std::nullopt; };
    YTMusicClient client(h.auth, h.cookies, h.language, h.cache, h.clock, options);

    // The session's limits end the held page once the server has it.
    const auto expireHeldPage = [&] {
        if (failure != QLatin1String("timeout") || h.server.requestsTo(QStringLiteral("/")).isEmpty())
            return;
        if (const std::optional<Instant> deadline = limits.nextDeadline())
            limits.advance(*deadline - limits.now());
    };
    // Created before the first request, so that the one failure line expected below falls within
    // what it records.
    LogCapture log;
    // The later rounds must fail from the remembered result. With a fetch for each request, the
    // page count below would be well above 1.
    for (int i = 0; i < 4; ++i)
        QVERIFY(h.fail(client.request(QStringLiteral("browse"), browseBody()), expireHeldPage));
    // The coroutine reaches client through the lambda object, which therefore has to live until
    // the task ends. h.run() waits for it while the lambda is still in scope.
    const auto twoAtOnce = [&client]() -> Task<int> {
        // Both requests are started before the first one is awaited, so they overlap. The ids
        // differ so that the two are distinct requests that share just the need for a key.
        const TaskHandle<SharedJson> first = spawn(client.request(QStringLiteral("browse"), browseBody("FEmusic_explore")));
        const TaskHandle<SharedJson> second = spawn(client.request(QStringLiteral("browse"), browseBody("FEmusic_charts")));
        int failed = 0;
        for (const TaskHandle<SharedJson> &request : {first, second}) {
            try {
                co_await request;
            } catch (const YTMusicError &) {
                ++failed;
            }
        }
        co_return failed;
    };
    QCOMPARE(h.run(twoAtOnce()), 2);
    QCOMPARE(h.server.requestsTo(QStringLiteral("/")).size(), 1);
    // Without a key the API itself must not be called.
    QCOMPARE(h.requestsTo(QStringLiteral("browse")).size(), 0);
    const QStringList lines = log.failures();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QStringLiteral("Could not read the API key from the web client page"))
                 && lines.first().contains(line),
             qPrintable(lines.first()));

    // Past the hold the page is asked again, and a good one serves them all.
    h.server.setResponse(QStringLiteral("/"), FixtureResponse::json(R"("INNERTUBE_API_KEY":"later-key")"));
    // The hold has to pass before the good page is noticed. Until then the client would go on
    // reporting the old failure.
    limits.advance(YTMusicAPIKeyResolver::failureHold);
    h.run(client.request(QStringLiteral("browse"), browseBody()));
    QCOMPARE(h.server.requestsTo(QStringLiteral("/")).size(), 2);
    QCOMPARE(h.requestsTo(QStringLiteral("browse")).last().query.queryItemValue(QStringLiteral("key")),
             QStringLiteral("later-key"));
}

// Covers the two stages at which a request can be waiting on the network: fetching the key, and
// the API call itself.
void TestYTMusicClientPipeline::clientDestroyedWithARequestInFlight_data()
{
    QTest::addColumn<bool>("keyFromPage");
    QTest::newRow("key page held") << true;
    QTest::newRow("API request held") << false;
}

// Cancelling takes effect through the event loop: the client, its resolver
// and its session (whose network manager deletes its replies) may be gone
// before the cancelled exchange resumes.
void TestYTMusicClientPipeline::clientDestroyedWithARequestInFlight()
{
    QFETCH(bool, keyFromPage);
    ClientHarness h;
    FixtureResponse held = FixtureResponse::json(kOkBody);
    // A minute's delay keeps either request open until it is cancelled. As the default response it
    // covers both the page and the API path.
    held.delayMs = 60000;
    h.server.setDefaultResponse(held);
    YTMusicClient::Options options = YTMusicClient::defaultOptions();
    // No session or resolver is passed, so this client has its own, and they go when it is
    // destroyed.
    options.origin = h.server.baseUrl();
    options.environment = [keyFromPage](const QString &) {
        return keyFromPage ? std::nullopt : std::optional<QString>(QStringLiteral("test-key"));
    };
    auto client = std::make_unique<YTMusicClient>(h.auth, h.cookies, h.language, h.cache, h.clock, options);

    const auto handle = spawn(client->request(QStringLiteral("browse"), browseBody()));
    // Runs the event loop until the server has the request, so the cancellation meets an exchange
    // that is really under way.
    QTRY_COMPARE(h.server.requestCount(), 1);
    QCOMPARE(h.server.requests().first().path,
             keyFromPage ? QStringLiteral("/") : ClientHarness::path(QStringLiteral("browse")));
    handle.cancel();
    // Follows cancel() with no turn of the event loop between them, so the cancelled coroutine
    // resumes after the client is gone and must not touch it.
    client.reset();
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle));
    // The key fetch's own task and the deferred deletions run out too.
    QTest::qWait(50);
    // Asks for deferred deletions by type, because a plain sendPostedEvents() call at this level
    // may leave them queued. A leftover object that touches the destroyed client would then do so
    // inside this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The count is still 1: a cancelled key fetch must not go on to the API request, and neither
    // stage may try again.
    QCOMPARE(h.server.requestCount(), 1);
}

// Starts a QCoreApplication without a GUI, which gives the tests their event loop and lets them
// run with no display. The moc include after it is needed because the Q_OBJECT class is defined in
// a source file.
QTEST_GUILESS_MAIN(TestYTMusicClientPipeline)
#include "tst_ytmusicclientpipeline.moc"
