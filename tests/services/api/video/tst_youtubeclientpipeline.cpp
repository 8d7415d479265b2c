// The video client's request pipeline: sign-in policy, headers, client
// context, response cache and write ordering, failures and retries, identity
// checks, and what reaches the log.

#include "services/api/InnerTubeSupport.h"
#include "services/api/YTMusicError.h"

#include "VideoClientHarness.h"

#include <QJsonArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimeZone>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

// The count is a JSON string, not a number, so the tests read it back with toString() and compare
// it with "1".
const QByteArray kSearchAnswer = R"({"estimatedResults":"1"})";

// The id is a QJsonValue rather than a QString so that the policy table can also pass one that is
// not text, such as 42.
QJsonObject browse(const QJsonValue &id)
{
    return QJsonObject{{QStringLiteral("browseId"), id}};
}

QJsonObject searchBody(const QString &query)
{
    return QJsonObject{{QStringLiteral("query"), query}};
}

// 120.0 is the lifetime of the cached answer in seconds: the expiry test gets a cached answer
// after 119 s and a new request after 121 s. Calls with the same query build the same body, so
// they compete for one cache entry unless language or scope differs.
Task<SharedJson> searchRequest(YouTubeClient &client, QString query = QStringLiteral("lofi"), bool retry = true)
{
    return client.request(QStringLiteral("search"), searchBody(query), 120.0, retry);
}

} // namespace

// Qt Test runs the private slots, calling a slot once per row when a slot of the same name ending
// in _data exists. Tests that send requests build their own VideoClientHarness, so cache, clock,
// cookies and request counts start fresh and the counts can be exact. Together they pin an order:
// the policy is settled before cookies are read, the identity is checked again before even a
// cached answer is returned, and only a successful answer is stored.
class TestYouTubeClientPipeline : public QObject
{
    Q_OBJECT
private slots:
    void authPolicyTable_data();
    void authPolicyTable();
    void requiredWithoutSignInSendsNothing_data();
    void requiredWithoutSignInSendsNothing();
    void signedOutRequestIsExact();
    void signedInRequestCarriesSevenHeaders_data();
    void signedInRequestCarriesSevenHeaders();
    void missingCredentialsEndTheSession_data();
    void missingCredentialsEndTheSession();

    void repeatedSearchIsServedFromTheCacheUntilItExpires();
    void keyChangesWithLanguageScopeAndBypass();
    void scopesOfTheCacheKey_data();
    void scopesOfTheCacheKey();
    void clearWhileInFlightReturnsButDoesNotStore_data();
    void clearWhileInFlightReturnsButDoesNotStore();
    void olderOverlappingRequestNeverOverwrites();
    void failureLeavesItsKeyWritable();

    void httpFailures_data();
    void httpFailures();
    void unreadableAnswerIsAskedOnce();
    void refusedConnectionIsANetworkErrorAfterThreeAttempts();
    void timedOutAttemptsAreANetworkError();

    void identityMovingWhileCookiesAreRead();
    void identityMovingDuringTheExchange();
    void identityMovingDuringARetryWait();
    void signedOutRequestIgnoresASignIn();

    void signedInLogHoldsNoSecrets();
};

// ---- Sign-in policy and headers ---------------------------------------------------------

void TestYouTubeClientPipeline::authPolicyTable_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("required");

    // The rows follow the client's own list, so an endpoint added there is tested without an edit
    // here.
    for (const QString &endpoint : YouTubeClient::authRequiredActionEndpoints())
        QTest::newRow(qPrintable(endpoint)) << endpoint << QJsonObject() << true;
    QTest::newRow("guide") << "guide" << QJsonObject() << true;
    for (const char *id : {"FEsubscriptions", "FElibrary", "FEhistory", "FEplaylist_aggregation", "VLWL", "VLLL"})
        QTest::newRow(id) << "browse" << browse(QString::fromLatin1(id)) << true;
    // This id starts with VL like VLWL and VLLL above but stays optional, so a match on that
    // prefix alone would fail here.
    QTest::newRow("other playlist") << "browse" << browse(QStringLiteral("VLPL123")) << false;
    QTest::newRow("home") << "browse" << browse(QStringLiteral("FEwhat_to_watch")) << false;
    // A body without browseId must not count as one of the protected pages.
    QTest::newRow("continuation") << "browse" << QJsonObject{{QStringLiteral("continuation"), QStringLiteral("t")}}
                                  << false;
    // A number in browseId has to be read as "no known id" and leave the request optional.
    QTest::newRow("non-text id") << "browse" << browse(42) << false;
    // The id matters only together with the browse endpoint; the same body sent to search needs no
    // sign-in.
    QTest::newRow("history id elsewhere") << "search" << browse(QStringLiteral("FEhistory")) << false;
    QTest::newRow("next") << "next" << QJsonObject() << false;
    QTest::newRow("music-only endpoint") << "feedback" << QJsonObject() << false;
}

void TestYouTubeClientPipeline::authPolicyTable()
{
    QFETCH(QString, endpoint);
    QFETCH(QJsonObject, body);
    QFETCH(bool, required);
    // Both sides are reduced to bool, so a false row accepts whatever policy is not required.
    QCOMPARE(YouTubeClient::authPolicy(endpoint, body) == RequestAuthPolicy::required, required);
}

void TestYouTubeClientPipeline::requiredWithoutSignInSendsNothing_data()
{
    QTest::addColumn<bool>("guestMode");
    QTest::newRow("signed out") << false;
    QTest::newRow("guest mode while signed in") << true;
}

void TestYouTubeClientPipeline::requiredWithoutSignInSendsNothing()
{
    QFETCH(bool, guestMode);
    VideoClientHarness h;
    if (guestMode) {
        h.signIn();
        // The sign-in above stays in place, so this row shows that guest mode wins over an account
        // that is present.
        h.auth.guestMode = true;
    }
    // An answer is ready on purpose: a request sent by mistake would succeed and show up in the
    // counts below, not fail for some other reason.
    h.respond(QStringLiteral("browse"), "{}");
    const auto failure =
        h.fail(h.client->request(QStringLiteral("browse"), browse(QStringLiteral("FEhistory")), 120.0, true));
    QCOMPARE(errorKind(failure), int(YTMusicError::Kind::notAuthenticated));
    QCOMPARE(h.server.requestCount(), 0);
    // Zero reads means the refusal comes before the cookie source is asked.
    QCOMPARE(h.cookies.fetchCount, 0);
    QCOMPARE(h.cache.count(), 0);

    // Guest mode is signed out for optional requests too.
    if (guestMode) {
        // The refused request never reached the server, so the first recorded request below is
        // this one. It goes out without a cookie header, and the count of 0 shows that the cookies
        // were not even read.
        h.run(h.client->getDestinationFeed(YouTubeDestination::news));
        QVERIFY(!h.server.requests().first().hasHeader("cookie"));
        QCOMPARE(h.cookies.fetchCount, 0);
    }
}

void TestYouTubeClientPipeline::signedOutRequestIsExact()
{
    VideoClientHarness h;
    // The code set here must come back as hl in the client context below, while gl stays US.
    h.language.code = QStringLiteral("ja");
    h.respond(QStringLiteral("search"), kSearchAnswer);
    const SharedJson answer = h.run(searchRequest(*h.client));
    QCOMPARE(answer->root()["estimatedResults"].toString(), QStringLiteral("1"));

    const auto requests = h.requestsTo(QStringLiteral("search"));
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    // The whole query string is compared, so an added parameter fails the test.
    QCOMPARE(request.query.toString(), QStringLiteral("prettyPrint=false"));
    QCOMPARE(request.header("origin"), QByteArray("https://www.youtube.com"));
    QCOMPARE(request.header("referer"), QByteArray("https://www.youtube.com"));
    QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    for (const char *absent : {"cookie", "authorization", "x-goog-authuser", "x-origin"})
        QVERIFY2(!request.hasHeader(absent), absent);

    // This is the body as the server got it, context included. The cache key at the end is
    // computed from it too, so the client must key the body it sends and not the bare query.
    const QJsonObject body = VideoClientHarness::bodyOf(request);
    QCOMPARE(body.value(QStringLiteral("query")).toString(), QStringLiteral("lofi"));
    const QJsonObject context = body.value(QStringLiteral("context")).toObject();
    // Comparing the whole object also proves that onBehalfOfUser is absent for a signed-out
    // request.
    QCOMPARE(context.value(QStringLiteral("user")).toObject(), (QJsonObject{{QStringLiteral("lockedSafetyMode"), false}}));
    const QJsonObject client = context.value(QStringLiteral("client")).toObject();
    // The offset is taken at the manual clock's wall time, not today's date, because daylight
    // saving can change it. In a zone 5 h 30 min ahead of UTC, offsetFromUtc gives 19800 s and the
    // expected value is 330 minutes.
    const QDateTime wallNow = QDateTime::fromMSecsSinceEpoch(qint64(ManualClock::defaultWallMilliseconds), Qt::UTC);
    const QJsonObject expected{
        {QStringLiteral("clientName"), QStringLiteral("WEB")},
        {QStringLiteral("clientVersion"), QStringLiteral("2.20260611.01.00")},
        {QStringLiteral("hl"), QStringLiteral("ja")},
        {QStringLiteral("gl"), QStringLiteral("US")},
        {QStringLiteral("browserName"), QStringLiteral("Safari")},
        {QStringLiteral("browserVersion"), QStringLiteral("17.0")},
        {QStringLiteral("osName"), QStringLiteral("Macintosh")},
        {QStringLiteral("osVersion"), QStringLiteral("10_15_7")},
        {QStringLiteral("platform"), QStringLiteral("DESKTOP")},
        {QStringLiteral("userAgent"),
         QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                        "Version/17.0 Safari/605.1.15")},
        {QStringLiteral("utcOffsetMinutes"), QTimeZone::systemTimeZone().offsetFromUtc(wallNow) / 60},
    };
    // Equality of whole objects means that a missing key and an extra key both fail. A field added
    // to the client context has to be added to the expected object as well.
    QCOMPARE(client, expected);

    // Stored under the signed-out scope.
    QVERIFY(h.cache.contains(APICache::stableCacheKey(QStringLiteral("yt:search"), body, QStringLiteral("guest"))));
}

void TestYouTubeClientPipeline::signedInRequestCarriesSevenHeaders_data()
{
    QTest::addColumn<QString>("brandId");
    // An empty id means that no brand provider is installed, which differs from a provider that
    // returns an empty string.
    QTest::newRow("primary account") << QString();
    QTest::newRow("brand account") << QStringLiteral("brand-42");
}

void TestYouTubeClientPipeline::signedInRequestCarriesSevenHeaders()
{
    QFETCH(QString, brandId);
    VideoClientHarness h;
    h.signIn();
    // The lambda captures the id by value because the client keeps it and calls it later, during
    // the request.
    if (!brandId.isEmpty())
        h.client->setBrandIdProvider([brandId] { return std::optional<QString>(brandId); });
    h.respond(QStringLiteral("search"), kSearchAnswer);
    h.run(searchRequest(*h.client));

    // The request is copied, so it does not depend on how long the list returned by requestsTo
    // lives.
    const RecordedRequest request = h.requestsTo(QStringLiteral("search")).first();
    // Names, values and order must match exactly. Both SAPISID and __Secure-3PAPISID are sent, but
    // the authorization hash below is made from __Secure-3PAPISID.
    QCOMPARE(request.header("cookie"), QByteArray("SAPISID=plain-sapisid; __Secure-3PAPISID=sapisid-3p-value; SID=sid-value"));
    // echo -n "1700000000 sapisid-3p-value https://www.youtube.com" | sha1sum
    QCOMPARE(request.header("authorization"),
             QByteArray("SAPISIDHASH 1700000000_44ec3e5f84fc787688ca1ccd7e972e1dd099ef44"));
    for (const char *name : {"origin", "referer", "x-origin"})
        QCOMPARE(request.header(name), QByteArray("https://www.youtube.com"));
    QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    // The value is 0 in both rows: a brand account is named in the body, not through this header.
    QCOMPARE(request.header("x-goog-authuser"), QByteArray("0"));

    const QJsonObject user =
        VideoClientHarness::bodyOf(request).value(QStringLiteral("context")).toObject().value(QStringLiteral("user")).toObject();
    // Comparing with QJsonValue(false) also fails when the key is missing; toBool() would return
    // false for a missing key and hide that.
    QCOMPARE(user.value(QStringLiteral("lockedSafetyMode")), QJsonValue(false));
    QCOMPARE(user.contains(QStringLiteral("onBehalfOfUser")), !brandId.isEmpty());
    if (!brandId.isEmpty())
        QCOMPARE(user.value(QStringLiteral("onBehalfOfUser")).toString(), brandId);
}

void TestYouTubeClientPipeline::missingCredentialsEndTheSession_data()
{
    QTest::addColumn<QList<QNetworkCookie>>("cookies");
    // One second before the manual clock's default wall time, so the cookie has only just expired
    // when the test starts.
    const QDateTime past = QDateTime::fromMSecsSinceEpoch(qint64(ManualClock::defaultWallMilliseconds), Qt::UTC).addSecs(-1);
    using C = FakeCookieSource;
    QTest::newRow("no cookies") << QList<QNetworkCookie>();
    // The jar is not empty here, and the cookie has the right name, so only the domain check can
    // reject it.
    QTest::newRow("only other domains") << QList<QNetworkCookie>{C::cookie("SAPISID", "x", QStringLiteral(".example.com"))};
    QTest::newRow("no SAPISID") << QList<QNetworkCookie>{C::cookie("SID", "sid")};
    // Name and domain are both right in this row, which leaves the expiry date as the sole reason
    // to refuse the cookie.
    QTest::newRow("expired SAPISID") << QList<QNetworkCookie>{C::cookie("SAPISID", "x", QStringLiteral(".youtube.com"), past)};
}

void TestYouTubeClientPipeline::missingCredentialsEndTheSession()
{
    QFETCH(QList<QNetworkCookie>, cookies);
    VideoClientHarness h;
    // This signs in the auth object alone. The harness's own signIn() also supplies working
    // cookies, as the header test relies on, and would hide what the row sets.
    h.auth.signIn();
    h.cookies.cookies = cookies;
    h.respond(QStringLiteral("search"), kSearchAnswer);
    // Search does not require sign-in, yet a signed-in request without usable credentials fails;
    // it does not quietly go out as a guest.
    const auto failure = h.fail(searchRequest(*h.client));
    QCOMPARE(errorKind(failure), int(YTMusicError::Kind::authExpired));
    QCOMPARE(h.auth.sessionExpiredCalls, 1);
    QCOMPARE(h.server.requestCount(), 0);
    QCOMPARE(h.cache.count(), 0);
}

// ---- Cache ------------------------------------------------------------------------------------

void TestYouTubeClientPipeline::repeatedSearchIsServedFromTheCacheUntilItExpires()
{
    VideoClientHarness h;
    // An answer set with respond() keeps being served, while one added with enqueue() is used once
    // and comes first. Later tests combine the two to make one attempt differ from the next.
    h.respond(QStringLiteral("search"), kSearchAnswer);
    h.run(searchRequest(*h.client));
    // The entry is now 119 s old, just inside its 120 s lifetime.
    h.clock.advance(119s);
    const SharedJson cached = h.run(searchRequest(*h.client));
    QCOMPARE(cached->root()["estimatedResults"].toString(), QStringLiteral("1"));
    QCOMPARE(h.server.requestCount(), 1);

    // The entry's age is now 119 + 2 = 121 s. The cached read above must not have renewed it:
    // counted from that read, the age would be only 2 s and no second request would go out.
    h.clock.advance(2s);
    h.run(searchRequest(*h.client));
    QCOMPARE(h.server.requestCount(), 2);
}

void TestYouTubeClientPipeline::keyChangesWithLanguageScopeAndBypass()
{
    VideoClientHarness h;
    h.respond(QStringLiteral("search"), kSearchAnswer);
    h.run(searchRequest(*h.client));
    QCOMPARE(h.server.requestCount(), 1);

    // The language is part of the client context in the body, so the same query gets another key
    // and the first entry no longer matches.
    h.language.code = QStringLiteral("de");
    h.run(searchRequest(*h.client));
    QCOMPARE(h.server.requestCount(), 2);

    // A bypass sends, and its answer replaces the entry.
    h.enqueue(QStringLiteral("search"), R"({"estimatedResults":"fresh"})");
    // The language is still de, so this names the entry stored by the second request, which the
    // bypass has to replace.
    const QString key = h.keyFor(QStringLiteral("search"), searchBody(QStringLiteral("lofi")), false);
    // The fourth argument allows retries and the fifth is the bypass.
    h.run(h.client->request(QStringLiteral("search"), searchBody(QStringLiteral("lofi")), 120.0, true, true));
    QCOMPARE(h.server.requestCount(), 3);
    QCOMPARE(h.cache.get(key)->root()["estimatedResults"].toString(), QStringLiteral("fresh"));

    // Signing in moves the request out of the signed-out scope.
    h.signIn();
    h.run(searchRequest(*h.client));
    QCOMPARE(h.server.requestCount(), 4);
    // The same signed-in request is now answered from the cache, so the jump to 4 came from the
    // change of scope and not from caching being off when signed in.
    h.run(searchRequest(*h.client));
    QCOMPARE(h.server.requestCount(), 4);

    // Another account, another scope.
    h.client->setAccountCacheIdentityProvider([] { return std::optional<QString>(QStringLiteral("acct-2")); });
    h.run(searchRequest(*h.client));
    QCOMPARE(h.server.requestCount(), 5);
}

void TestYouTubeClientPipeline::scopesOfTheCacheKey_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("scope");
    // Both providers are set here, but a signed-out request must ignore them and use the guest
    // scope.
    QTest::newRow("signed out") << false << "acct" << "b" << "guest";
    // A signed-in request whose account is not known yet gets a scope of its own, so its answer
    // cannot be served to a guest.
    QTest::newRow("no providers") << true << QString() << QString() << "account=pending;brand=primary";
    // The identity goes into the scope unchanged, with its U+001F separators kept.
    QTest::newRow("account, primary") << true << "id\u001fhandle\u001fname" << QString()
                                      << "account=id\u001fhandle\u001fname;brand=primary";
    QTest::newRow("account, brand") << true << "acct" << "brand-7" << "account=acct;brand=brand-7";
}

void TestYouTubeClientPipeline::scopesOfTheCacheKey()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, identity);
    QFETCH(QString, brand);
    QFETCH(QString, scope);
    VideoClientHarness h;
    if (signedIn)
        h.signIn();
    if (!identity.isEmpty())
        h.client->setAccountCacheIdentityProvider([identity] { return std::optional<QString>(identity); });
    if (!brand.isEmpty())
        h.client->setBrandIdProvider([brand] { return std::optional<QString>(brand); });
    h.respond(QStringLiteral("search"), kSearchAnswer);
    h.run(searchRequest(*h.client));

    // The expected key is rebuilt from the body the server received, so the lookup succeeds only
    // if the body, the prefix and the scope all agree.
    const QJsonObject sent = VideoClientHarness::bodyOf(h.requestsTo(QStringLiteral("search")).first());
    QVERIFY(h.cache.contains(APICache::stableCacheKey(QStringLiteral("yt:search"), sent, scope)));
    // A count of one rules out a second copy stored under another scope.
    QCOMPARE(h.cache.count(), 1);
}

void TestYouTubeClientPipeline::clearWhileInFlightReturnsButDoesNotStore_data()
{
    QTest::addColumn<bool>("fullClear");
    QTest::newRow("full clear") << true;
    QTest::newRow("yt: invalidation") << false;
}

void TestYouTubeClientPipeline::clearWhileInFlightReturnsButDoesNotStore()
{
    QFETCH(bool, fullClear);
    VideoClientHarness h;
    // The last argument delays the answer, which leaves time for the cache to be cleared between
    // the request's arrival and its answer.
    h.respond(QStringLiteral("search"), kSearchAnswer, 200, 100);
    // The signal fires once the server has the request, so the clear falls after the client has
    // sent it and before the client can store anything.
    QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server, [&] {
        if (fullClear)
            h.cache.invalidateAll();
        else
            h.cache.invalidate(QStringLiteral("yt:"));
    });
    const SharedJson answer = h.run(searchRequest(*h.client));
    QCOMPARE(answer->root()["estimatedResults"].toString(), QStringLiteral("1"));
    // The caller got its answer, but storing it would bring back data from before the clear.
    QCOMPARE(h.cache.count(), 0);

    // The next request stores again.
    QObject::disconnect(&h.server, &FixtureServer::requestReceived, nullptr, nullptr);
    // The handler had to be disconnected first, or it would clear the cache during this request
    // too and the count would stay at 0.
    h.run(searchRequest(*h.client));
    QCOMPARE(h.cache.count(), 1);
}

void TestYouTubeClientPipeline::olderOverlappingRequestNeverOverwrites()
{
    VideoClientHarness h;
    // The older answer ends only after the newer one, however long the
    // newer request's connection takes.
    h.server.enqueueResponse(VideoClientHarness::path(QStringLiteral("search")),
                             FixtureResponse::heldJson(R"({"who":"older"})"));
    // Answers are used in the order they were queued, so the request that arrives first gets the
    // held one and the second gets this one.
    h.enqueue(QStringLiteral("search"), R"({"who":"newer"})");
    const auto older = spawn(searchRequest(*h.client));
    // Without this wait the two connections could arrive in either order, and the newer request
    // might take the held answer.
    QVERIFY(VideoClientHarness::spinUntil([&] { return h.server.requestCount() == 1; }));
    // An identical request is already in flight, but this one is sent on its own and gets its own
    // answer.
    const auto newer = spawn(searchRequest(*h.client));
    QCOMPARE(driveWithClock(newer, h.clock)->root()["who"].toString(), QStringLiteral("newer"));
    QVERIFY(!older.isFinished());
    h.server.finishHeldAnswers({});
    // The older caller still receives what it asked for; only its write to the cache is dropped.
    QCOMPARE(driveWithClock(older, h.clock)->root()["who"].toString(), QStringLiteral("older"));

    const QString key = h.keyFor(QStringLiteral("search"), searchBody(QStringLiteral("lofi")), false);
    // The request that started last owns the entry, even though the other one finished last.
    QCOMPARE(h.cache.get(key)->root()["who"].toString(), QStringLiteral("newer"));
}

void TestYouTubeClientPipeline::failureLeavesItsKeyWritable()
{
    VideoClientHarness h;
    h.enqueue(QStringLiteral("search"), "{}", 404);
    QCOMPARE(errorKind(h.fail(searchRequest(*h.client))), int(YTMusicError::Kind::apiError));
    QCOMPARE(h.cache.count(), 0);
    h.respond(QStringLiteral("search"), kSearchAnswer);
    h.run(searchRequest(*h.client));
    // The first run used up the 404, the second was sent and stored, and this one is read from the
    // cache, which makes two requests and not three.
    h.run(searchRequest(*h.client));
    QCOMPARE(h.server.requestCount(), 2);
}

// ---- Failures ---------------------------------------------------------------------------------

void TestYouTubeClientPipeline::httpFailures_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("sessionExpiredCalls");
    QTest::addColumn<QString>("message");

    using K = YTMusicError::Kind;
    // An empty message in a row means that the text is not checked.
    QTest::newRow("503 every time") << false << 503 << QByteArray("{}") << int(K::apiError) << 3 << 0 << "HTTP 503";
    QTest::newRow("404") << false << 404 << QByteArray("{}") << int(K::apiError) << 1 << 0 << "HTTP 404";
    // A refusal while signed in ends the session and is not retried. The signed-out row below gets
    // the same 403 but reports notAuthenticated and leaves the session handler alone.
    QTest::newRow("403 signed in") << true << 403 << QByteArray("{}") << int(K::authExpired) << 1 << 1 << QString();
    QTest::newRow("401 signed in") << true << 401 << QByteArray("{}") << int(K::authExpired) << 1 << 1 << QString();
    QTest::newRow("403 signed out") << false << 403 << QByteArray("{}") << int(K::notAuthenticated) << 1 << 0
                                    << QString();
    // The body is valid JSON with the wrong top-level type, so it gets a message of its own,
    // unlike the unparsable text in the next test.
    QTest::newRow("array answer") << false << 200 << QByteArray("[1,2]") << int(K::parseError) << 1 << 0
                                  << "Response is not a JSON object";
}

void TestYouTubeClientPipeline::httpFailures()
{
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(int, attempts);
    QFETCH(int, sessionExpiredCalls);
    QFETCH(QString, message);

    VideoClientHarness h;
    if (signedIn)
        h.signIn();
    h.respond(QStringLiteral("search"), body, status);
    // These are manual clock instants, so the gaps between attempts can be compared exactly
    // without depending on the speed of the machine.
    QList<Instant> sentAt;
    QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server, [&] { sentAt << h.clock.now(); });

    const auto failure = h.fail(searchRequest(*h.client));
    QCOMPARE(errorKind(failure), kind);
    QCOMPARE(h.server.requestCount(), attempts);
    QCOMPARE(h.auth.sessionExpiredCalls, sessionExpiredCalls);
    QCOMPARE(h.cache.count(), 0);
    if (!message.isEmpty())
        QCOMPARE(musicError(failure)->message(), message);
    if (kind == int(YTMusicError::Kind::apiError))
        QCOMPARE(musicError(failure)->code(), std::optional<int>(status));
    // Three attempts have two waits between them: sent at 0 s, 1 s and 3 s, the gaps are 1 s and 2
    // s.
    if (attempts == 3) {
        QCOMPARE(sentAt[1] - sentAt[0], Duration(1s));
        QCOMPARE(sentAt[2] - sentAt[1], Duration(2s));
    }
}

// An answer that is not JSON comes back the same: it is the client's parse
// error, asked once and offering no retry.
void TestYouTubeClientPipeline::unreadableAnswerIsAskedOnce()
{
    VideoClientHarness h;
    h.respond(QStringLiteral("search"), "not json");
    const auto failure = h.fail(searchRequest(*h.client));
    QCOMPARE(errorKind(failure), int(YTMusicError::Kind::parseError));
    // Only the start of the message is fixed, so the detail after it may vary.
    QVERIFY(musicError(failure)->message().startsWith(QStringLiteral("Response is not valid JSON")));
    QVERIFY(!LoadingError::from(failure).isRetryable);
    QCOMPARE(h.server.requestCount(), 1);
}

void TestYouTubeClientPipeline::refusedConnectionIsANetworkErrorAfterThreeAttempts()
{
    // Listening without a port number makes the system pick a free one. Closing the server again
    // leaves a port where nobody answers, so connections are refused at once.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();

    VideoClientHarness h;
    YouTubeClient::Options options = YouTubeClient::defaultOptions();
    options.apiBase = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    // A second client shares the harness's parts but points at the closed port, because the
    // harness's own client talks to its running server.
    YouTubeClient client(h.auth, h.cookies, h.language, h.cache, h.clock, options);
    const Instant start = h.clock.now();
    const auto failure = h.fail(searchRequest(client));
    QCOMPARE(errorKind(failure), int(YTMusicError::Kind::networkError));
    // Two waits, 1 s and 2 s: three attempts.
    QVERIFY(h.clock.now() - start >= Duration(3s));
    // One more wait of 1 s or longer would bring the total to at least 4 s and fail here.
    QVERIFY(h.clock.now() - start < Duration(4s));
}

void TestYouTubeClientPipeline::timedOutAttemptsAreANetworkError()
{
    // Each attempt times out once the server holds it, never on the way there.
    ManualClock limits;
    // The attempt time limits run on a clock of their own, so expiring an attempt does not also
    // move the clock that times the waits between retries.
    VideoClientHarness h({}, 150ms, &limits);
    // The delay is far longer than the test should run, so the attempt can end only through its
    // time limit.
    h.respond(QStringLiteral("search"), kSearchAnswer, 200, 600'000);
    const auto failure = h.fail(searchRequest(*h.client), 20000,
                                expireEachHeldAttempt(h.server, limits, APISessionConfiguration::make().resourceTimeout));
    QCOMPARE(errorKind(failure), int(YTMusicError::Kind::networkError));
    // A refused connection is a networkError as well; this flag is what tells a timeout from it.
    QVERIFY(musicError(failure)->underlying()->timedOut);
    QCOMPARE(h.server.requestCount(), 3);
}

// ---- Identity checks ---------------------------------------------------------------------------

void TestYouTubeClientPipeline::identityMovingWhileCookiesAreRead()
{
    VideoClientHarness h;
    h.signIn();
    h.respond(QStringLiteral("search"), kSearchAnswer);
    // This run fills the cache and accounts for the single request expected below.
    h.run(searchRequest(*h.client));
    // Not even a cached answer is handed to a request whose identity moved.
    h.cookies.duringFetch = [&] { h.switchAccount(); };
    QCOMPARE(errorKind(h.fail(searchRequest(*h.client))), -1);
    // This query has no cached answer, so the client would have to send it. The count staying at 1
    // shows that it stops before sending.
    QCOMPARE(errorKind(h.fail(searchRequest(*h.client, QStringLiteral("uncached")))), -1);
    QCOMPARE(h.server.requestCount(), 1);
    QCOMPARE(h.auth.sessionExpiredCalls, 0);

    // The same for cookies that lacked the credentials: a failure of the old
    // identity does not end the new one's session.
    h.cookies.cookies.clear();
    // The switch during the cookie read is still installed, so the identity moves before the
    // missing credentials are noticed. With an unchanged identity the same empty jar gives
    // authExpired and ends the session.
    QCOMPARE(errorKind(h.fail(searchRequest(*h.client))), -1);
    QCOMPARE(h.auth.sessionExpiredCalls, 0);
}

void TestYouTubeClientPipeline::identityMovingDuringTheExchange()
{
    VideoClientHarness h;
    h.signIn();
    // The delay keeps the 403 back until the account has been switched.
    h.respond(QStringLiteral("search"), kSearchAnswer, 403, 50);
    QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server, [&] { h.switchAccount(); });
    QCOMPARE(errorKind(h.fail(searchRequest(*h.client))), -1);
    QCOMPARE(h.server.requestCount(), 1);
    // The 403 belonged to the old identity: the new one stays signed in.
    QCOMPARE(h.auth.sessionExpiredCalls, 0);
    QCOMPARE(h.cache.count(), 0);
}

void TestYouTubeClientPipeline::identityMovingDuringARetryWait()
{
    VideoClientHarness h;
    h.signIn();
    h.enqueue(QStringLiteral("search"), "{}", 503);
    // A second attempt would succeed with this answer, so the test can pass only if that attempt
    // is never sent.
    h.respond(QStringLiteral("search"), kSearchAnswer);
    const auto handle = spawn(searchRequest(*h.client));
    // One pending sleeper means that the 503 has been handled and the retry wait has begun.
    // Changing the identity earlier would test the exchange instead.
    QVERIFY(VideoClientHarness::spinUntil([&] { return h.clock.pendingSleepers() == 1; }));
    h.auth.guestMode = true;
    // This is exactly the length of the first wait, so the request wakes up and has to notice the
    // change before it sends again.
    h.clock.advance(1s);
    QVERIFY(VideoClientHarness::spinUntil([&] { return handle.isFinished(); }));
    try {
        // The handle has already finished, so no waiting time is needed; the call is made to
        // rethrow the stored exception.
        waitFor(handle, 0);
        QFAIL("expected a cancellation");
    } catch (const CancellationError &) {
    }
    QCOMPARE(h.server.requestCount(), 1);
    QCOMPARE(h.cache.count(), 0);
}

void TestYouTubeClientPipeline::signedOutRequestIgnoresASignIn()
{
    VideoClientHarness h;
    h.respond(QStringLiteral("search"), kSearchAnswer, 200, 50);
    // The identity moves twice during the exchange. The request began without an account, so
    // neither change concerns it, and its answer is both returned and stored.
    QObject::connect(&h.server, &FixtureServer::requestReceived, &h.server, [&] {
        h.signIn();
        h.switchAccount();
    });
    const SharedJson answer = h.run(searchRequest(*h.client));
    QCOMPARE(answer->root()["estimatedResults"].toString(), QStringLiteral("1"));
    QCOMPARE(h.cache.count(), 1);
}

// ---- Privacy --------------------------------------------------------------------------------------

void TestYouTubeClientPipeline::signedInLogHoldsNoSecrets()
{
    // The capture lives outside the inner block, so it also records what is logged while the
    // harness is torn down.
    EveryLevelLogCapture log;
    {
        VideoClientHarness h;
        h.signIn();
        h.client->setBrandIdProvider([] { return std::optional<QString>(QStringLiteral("brand-secret-id")); });
        h.respond(QStringLiteral("search"), kSearchAnswer);
        h.respond(QStringLiteral("browse"), R"({"contents":{}})");
        // The 403 makes the client write its auth error line. It also ends the session, which is
        // why the test signs in again before the last request.
        h.respond(QStringLiteral("like/like"), "{}", 403);
        h.run(h.client->search(QStringLiteral("private query"), YouTubeSearchFilter::videos));
        h.run(h.client->getHomeBundle(false));
        h.run(h.client->getPlaylist(QStringLiteral("PLsecretlist")));
        QCOMPARE(errorKind(h.fail(h.client->rateVideo(QStringLiteral("secretVideoId"), YouTubeRating::like))),
                 int(YTMusicError::Kind::authExpired));
        // A signed-in run with missing credentials logs its error lines.
        h.signIn();
        // Only the SID cookie is left, so the history request fails for lack of SAPISID while a
        // secret value is still in the jar.
        h.cookies.cookies = {FakeCookieSource::cookie("SID", VideoClientHarness::sidValue)};
        h.fail(h.client->getHistory(false));
    }
    const QString text = log.text();
    // These three checks show that the capture worked and that the error paths ran. With an empty
    // log, the search for secrets below would pass without proving anything.
    QVERIFY2(text.contains(QLatin1String("Making YouTube request to search")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("YouTube auth error: HTTP 403")));
    QVERIFY(text.contains(QLatin1String("SAPISID cookie not found or expired")));
    // The hash is rebuilt from the same inputs as in the header test, so the search covers the
    // value the requests carried.
    const QString hash = InnerTubeSupport::sapisidHash(QString::fromLatin1(VideoClientHarness::sapisid),
                                                       QStringLiteral("https://www.youtube.com"), 1700000000);
    // section('_', 1) returns what follows the first underscore: "1700000000_ab12" gives "ab12".
    // That catches the digest even if it is logged without its timestamp.
    for (const QString &secret : {QString::fromLatin1(VideoClientHarness::sapisid),
                                  QString::fromLatin1(VideoClientHarness::plainSapisid),
                                  QString::fromLatin1(VideoClientHarness::sidValue), hash, hash.section('_', 1),
                                  QStringLiteral("SAPISIDHASH"), QStringLiteral("private query"),
                                  QStringLiteral("PLsecretlist"), QStringLiteral("secretVideoId"),
                                  QStringLiteral("brand-secret-id")})
        QVERIFY2(!text.contains(secret), qPrintable(secret));
}

// The tests need an event loop for the network but no windows, so this main creates a
// QCoreApplication. The moc include after it is needed because the Q_OBJECT class is declared in a
// .cpp file.
QTEST_GUILESS_MAIN(TestYouTubeClientPipeline)
#include "tst_youtubeclientpipeline.moc"
