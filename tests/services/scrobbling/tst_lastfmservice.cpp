// The Last.fm relay client against the loopback fixture server: connecting
// an account (ManualClock drives the poll, a URL handler catches the opened
// page), restoring and disconnecting, the relay address rules, the request
// bodies and how answers become results or errors.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "services/api/YTMusicError.h"
#include "services/scrobbling/LastFMService.h"
#include "support/FixtureServer.h"
#include "support/LogCapture.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Declared before any use: a metatype declared after its first use is ill-formed.
Q_DECLARE_METATYPE(tamro::test::FixtureResponse)

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(tamro::ScrobbleResult)

// Records the pages the service asks the desktop to open. (Named: the test
// class holds one.)
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by the name given to setUrlHandler, so it must stay a slot
    // called open that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

namespace {

const QString kPrefix = QStringLiteral("com.tamro.Tamro");
// It is https with a host, so the service agrees to open it. The tests expect it to be opened
// exactly as the relay sent it.
const QString kApproval = QStringLiteral("https://www.last.fm/api/auth?api_key=k&token=tok-1");

FixtureResponse json(const QByteArray &body, int status = 200)
{
    return FixtureResponse::json(body, status);
}

// Folds kind and text into one string so that a single comparison checks both, such as
// "connected:alice" or "error:Token has expired". The text is the account name when connected and
// the user message on an error.
QString stateText(const ScrobbleAuthState &state)
{
    switch (state.kind()) {
    case ScrobbleAuthState::Kind::disconnected:
        return QStringLiteral("disconnected");
    case ScrobbleAuthState::Kind::authenticating:
        return QStringLiteral("authenticating");
    case ScrobbleAuthState::Kind::connected:
        return QStringLiteral("connected:") + state.text();
    case ScrobbleAuthState::Kind::error:
        return QStringLiteral("error:") + state.text();
    }
    // Reached only if the kind is none of the four values above, since the switch has no default.
    return {};
}

// Rethrows the stored exception to sort it by type and returns a text that errorAnswers can
// compare. A ScrobbleError gives its kind as a number and its user message; other known types give
// less. Handlers are tried in order, so the general std::exception one has to stay last.
QString failureOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ScrobbleError &e) {
        return QStringLiteral("ScrobbleError %1: %2").arg(int(e.kind())).arg(e.userMessage());
    } catch (const JsonDecodingError &e) {
        return QStringLiteral("JsonDecodingError");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

// Each test gets a new server, secret box, store, clock and service from init(); only the URL
// catcher lives through the whole run. Time in the poll passes only when a test advances the
// clock, so minutes of polling take little real time.
class LastFMServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The http and file schemes are caught as well, so that an address the service should
        // refuse would show up in the catcher's list instead of starting a program on the desktop.
        QDesktopServices::setUrlHandler("https", &m_catcher, "open");
        QDesktopServices::setUrlHandler("http", &m_catcher, "open");
        QDesktopServices::setUrlHandler("file", &m_catcher, "open");
    }
    void cleanupTestCase()
    {
        // The handlers point at a member of this object, so they are taken out before it goes
        // away.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("file");
    }
    void init()
    {
        // The catcher is not rebuilt between tests, so pages from the previous test are dropped
        // here.
        m_catcher.opened.clear();
        m_server.emplace();
        // The server has to listen before the service is built, because its base URL carries the
        // port in use.
        QVERIFY(m_server->listen());
        // The test keeps its own hold on the box beneath the store, so it can plant items, read
        // them back and make single writes fail without going through the service.
        m_box = std::make_shared<InMemorySecretItemStore>();
        m_store.emplace(kPrefix, m_box);
        m_clock.emplace();
        m_service.emplace(*m_store, m_server->baseUrl(), *m_clock);
    }
    void cleanup()
    {
        // The service goes first, so its poll ends while the server, store and clock it was built
        // with still exist. Left alive, it would also see init() replace the store and the clock
        // under it.
        m_service.reset();
        m_server.reset();
    }

    void connectsAfterApproval();
    void pollTimesOutAfterSixtyRequests();
    void cancelDuringTheWaitStopsThePoll();
    void pollAnswersThatDoNotEndIt();
    void destroyingTheServiceEndsThePoll();
    void failedSaveKeepsPolling();
    void newAttemptReplacesThePoll();
    void emptyTokenAnswerFails();
    void unsafeApprovalAddressesAreRefused_data();
    void unsafeApprovalAddressesAreRefused();
    void unreachableRelayIsANetworkError();
    void restoresAStoredSession_data();
    void restoresAStoredSession();
    void relayAddressRules_data();
    void relayAddressRules();
    void notConnectedOrEmptySendsNothing();
    void requestBodies();
    void hugeNumbersAreSentHeldAtTheBound();
    void errorAnswers_data();
    void errorAnswers();
    void scrobbleOutcomes_data();
    void scrobbleOutcomes();
    void nowPlayingJudgesContentOnly();

private:
    // Takes the service to the point where the page has been opened and the poll runs in the
    // background. authenticate() returns by then and does not wait for approval. Tests set their
    // /auth/session answers before the first pollOnce(), since no request goes out until the clock
    // moves.
    void startAuthentication()
    {
        m_server->setResponse("/auth/token", json(R"({"token":"tok-1"})"));
        m_server->setResponse("/auth/url", json(QJsonDocument(QJsonObject{{"url", kApproval}}).toJson()));
        runSync(m_service->authenticate());
        QCOMPARE(stateText(m_service->authState()), QStringLiteral("authenticating"));
    }
    // One poll round: waits for the poll to sleep, lets 2 s pass, and waits
    // for its request number `count`.
    void pollOnce(int count)
    {
        // The poll must be asleep before the clock moves. Time advanced earlier would wake nobody,
        // and the request awaited below would not come.
        QTRY_COMPARE(m_clock->pendingSleepers(), 1);
        m_clock->advance(2s);
        // The count is the total since the test began, not the number for this round: after
        // pollOnce(1), the next call is pollOnce(2).
        QTRY_COMPARE(m_server->requestsTo("/auth/session").size(), count);
    }
    // Connects without the approval steps by planting both items in the box and restoring them.
    // This sends no request, so a test that counts requests still starts at zero. The name hides
    // QObject::connect inside this class.
    void connect(const QString &key = "sk-1")
    {
        m_box->setItem(kPrefix + ".lastFMSessionKey", key.toUtf8());
        m_box->setItem(kPrefix + ".lastFMUsername", "alice");
        runSync(m_service->restoreSession());
        QVERIFY(m_service->authState().isConnected());
    }

    UrlCatcher m_catcher;
    std::optional<FixtureServer> m_server;
    std::shared_ptr<InMemorySecretItemStore> m_box;
    std::optional<KeychainCredentialStore> m_store;
    std::optional<ManualClock> m_clock;
    std::optional<LastFMService> m_service;
};

// Follows a whole approval: three "not yet authorized" answers, then a session. Queued answers are
// used up in order, one per request.
void LastFMServiceTest::connectsAfterApproval()
{
    for (int i = 0; i < 3; ++i)
        m_server->enqueueResponse("/auth/session", json(R"({"error":14,"message":"This token has not been authorized"})"));
    m_server->enqueueResponse("/auth/session", json(R"({"session":{"key":"sk-secret","name":"alice","subscriber":0}})"));
    // The spy and the log capture start before authentication, so they also see the first state
    // change and the messages about the token.
    QSignalSpy changes(&*m_service, &ScrobbleService::authStateChanged);
    LogCapture log;
    startAuthentication();

    QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl(kApproval)});
    QCOMPARE(m_server->requestsTo("/auth/url").first().query.queryItemValue("token"), QStringLiteral("tok-1"));
    // The first request waits two seconds.
    QTRY_COMPARE(m_clock->pendingSleepers(), 1);
    // With the poll asleep and the clock untouched, no request may have gone out yet.
    QCOMPARE(m_server->requestsTo("/auth/session").size(), 0);
    // Three pending answers and the session make four rounds.
    for (int i = 1; i <= 4; ++i)
        pollOnce(i);
    QTRY_COMPARE(stateText(m_service->authState()), QStringLiteral("connected:alice"));
    // The two changes are to authenticating and to connected; the pending answers in between must
    // not signal any.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(m_server->requestsTo("/auth/session").last().query.queryItemValue("token"), QStringLiteral("tok-1"));
    QCOMPARE(m_box->item(kPrefix + ".lastFMSessionKey"), std::optional<QByteArray>("sk-secret"));
    QCOMPARE(m_box->item(kPrefix + ".lastFMUsername"), std::optional<QByteArray>("alice"));
    QVERIFY(m_service->hasSessionKey());
    // No sleeper is left, so the poll ended with the connection instead of going round again.
    QCOMPARE(m_clock->pendingSleepers(), 0);
    for (const auto &entry : log.entries()) {
        // Neither the session key nor the token may appear in a message of any level. The account
        // name may, but only at debug level.
        QVERIFY2(!entry.message.contains("sk-secret") && !entry.message.contains("tok-1"), qPrintable(entry.message));
        if (entry.message.contains("alice"))
            QCOMPARE(entry.type, QtDebugMsg);
    }
}

void LastFMServiceTest::pollTimesOutAfterSixtyRequests()
{
    // setResponse() keeps giving the same answer, so each of the sixty rounds finds the token
    // still pending.
    m_server->setResponse("/auth/session", json(R"({"error":14})"));
    startAuthentication();
    // Sixty rounds of 2 s make 120 s on the manual clock. The last answer ends the attempt by
    // itself, without another step of the clock.
    for (int i = 1; i <= 60; ++i)
        pollOnce(i);
    QTRY_COMPARE(stateText(m_service->authState()), QStringLiteral("error:Authorization timed out. Please try again."));
    // 10 s would be enough for five more rounds. The short real wait then gives a stray request
    // time to reach the server before the count is checked.
    m_clock->advance(10s);
    QTest::qWait(50);
    QCOMPARE(m_server->requestsTo("/auth/session").size(), 60);
}

void LastFMServiceTest::cancelDuringTheWaitStopsThePoll()
{
    m_server->setResponse("/auth/session", json(R"({"error":14})"));
    startAuthentication();
    pollOnce(1);
    // The poll has to be asleep again first, so that disconnecting meets it in its wait and not in
    // a request.
    QTRY_COMPARE(m_clock->pendingSleepers(), 1);
    runSync(m_service->disconnectAccount());
    QCOMPARE(stateText(m_service->authState()), QStringLiteral("disconnected"));
    // 20 s would cover ten more rounds, yet the count stays at one. The sleeper count shows that
    // the wait itself was ended and not left to run out.
    m_clock->advance(20s);
    QTest::qWait(50);
    QCOMPARE(m_server->requestsTo("/auth/session").size(), 1);
    QCOMPARE(m_clock->pendingSleepers(), 0);
    QCOMPARE(stateText(m_service->authState()), QStringLiteral("disconnected"));
}

void LastFMServiceTest::pollAnswersThatDoNotEndIt()
{
    // 15 without a message, 14 with one, a session without a name and an
    // unreadable body keep polling; 15 with a message ends the attempt.
    m_server->enqueueResponse("/auth/session", json(R"({"error":15})"));
    m_server->enqueueResponse("/auth/session", json(R"({"error":14,"message":"pending"})"));
    m_server->enqueueResponse("/auth/session", json(R"({"session":{"key":"k"}})"));
    m_server->enqueueResponse("/auth/session", json("<html>", 502));
    m_server->enqueueResponse("/auth/session", json(R"({"error":15,"message":"Token has expired"})"));
    startAuthentication();
    for (int i = 1; i <= 5; ++i) {
        pollOnce(i);
        // Rounds one to four must leave the state alone. A poll that stopped early would also fail
        // the next pollOnce(), which waits for it to sleep again.
        if (i < 5)
            QCOMPARE(stateText(m_service->authState()), QStringLiteral("authenticating"));
    }
    QTRY_COMPARE(stateText(m_service->authState()), QStringLiteral("error:Token has expired"));
    // The third answer carried the key "k" but no name. An incomplete session must leave nothing
    // in the box.
    QVERIFY(!m_box->item(kPrefix + ".lastFMSessionKey"));
    QVERIFY(!m_service->hasSessionKey());
}

void LastFMServiceTest::destroyingTheServiceEndsThePoll()
{
    m_server->setResponse("/auth/session", json(R"({"error":14})"));
    startAuthentication();
    pollOnce(1);
    // The service is destroyed while its poll is suspended in a sleep. The clock outlives it, so
    // advancing afterwards would wake the poll if it still waited, and a request would follow.
    QTRY_COMPARE(m_clock->pendingSleepers(), 1);
    m_service.reset();
    m_clock->advance(20s);
    QTest::qWait(50);
    QCOMPARE(m_server->requestsTo("/auth/session").size(), 1);
    QCOMPARE(m_clock->pendingSleepers(), 0);
}

void LastFMServiceTest::failedSaveKeepsPolling()
{
    // The key saves, the name does not: not connected; the next answer decides.
    m_box->setFailure(InMemorySecretItemStore::Operation::write, kPrefix + ".lastFMUsername", 9);
    // The same session is served to both rounds, so the only thing that changes between them is
    // whether the name can be written.
    m_server->setResponse("/auth/session", json(R"({"session":{"key":"sk-2","name":"bob"}})"));
    startAuthentication();
    pollOnce(1);
    // A new sleep shows that the first answer has been dealt with, including the failed write, so
    // the state below is not checked too early.
    QTRY_COMPARE(m_clock->pendingSleepers(), 1);
    QCOMPARE(stateText(m_service->authState()), QStringLiteral("authenticating"));
    // The key already lies in the box at this point, but the service does not take it up until
    // both items are saved.
    QVERIFY(!m_service->hasSessionKey());
    QCOMPARE(m_box->item(kPrefix + ".lastFMSessionKey"), std::optional<QByteArray>("sk-2"));
    // An empty failure value lifts the error, so the second round can store both items.
    m_box->setFailure(InMemorySecretItemStore::Operation::write, kPrefix + ".lastFMUsername", std::nullopt);
    pollOnce(2);
    QTRY_COMPARE(stateText(m_service->authState()), QStringLiteral("connected:bob"));
    // The retry asks with the same token; the failed save did not start a new approval.
    QCOMPARE(m_server->requestsTo("/auth/session").last().query.queryItemValue("token"), QStringLiteral("tok-1"));
}

void LastFMServiceTest::newAttemptReplacesThePoll()
{
    m_server->setResponse("/auth/session", json(R"({"error":14})"));
    startAuthentication();
    // The first poll is asleep before the second attempt begins, so the two attempts overlap in a
    // known order.
    QTRY_COMPARE(m_clock->pendingSleepers(), 1);

    // A failed fetch leaves the earlier poll running...
    m_server->setResponse("/auth/token", json("{}"));
    QVERIFY_THROWS_EXCEPTION(ScrobbleError, runSync(m_service->authenticate()));
    // The request comes from the first poll, which shows that the failed attempt did not stop it.
    pollOnce(1);

    // ...a started one replaces it: one poll, with the new token.
    m_server->setResponse("/auth/token", json(R"({"token":"tok-2"})"));
    runSync(m_service->authenticate());
    // Exactly one sleeper means the old poll was ended when the new one started.
    QTRY_COMPARE(m_clock->pendingSleepers(), 1);
    m_clock->advance(2s);
    // One request from the first poll and one from the second make two. If both still ran, the
    // same 2 s would bring a third, which the real wait below gives time to arrive.
    QTRY_COMPARE(m_server->requestsTo("/auth/session").size(), 2);
    QTest::qWait(50);
    QCOMPARE(m_server->requestsTo("/auth/session").size(), 2);
    QCOMPARE(m_server->requestsTo("/auth/session").last().query.queryItemValue("token"), QStringLiteral("tok-2"));
}

void LastFMServiceTest::emptyTokenAnswerFails()
{
    m_server->setResponse("/auth/token", json("{}"));
    // The exception is caught by hand because its kind is checked, not just its type.
    try {
        runSync(m_service->authenticate());
        QFAIL("authenticate() returned");
    } catch (const ScrobbleError &error) {
        QCOMPARE(error.kind(), ScrobbleError::Kind::invalidResponse);
    }
    // The error reaches the user through the state as well as through the exception.
    QCOMPARE(stateText(m_service->authState()), QStringLiteral("error:Invalid response: Missing auth token in response"));
    QVERIFY(m_catcher.opened.isEmpty());
    // The attempt stops at the missing token: the relay is not asked for a page, nothing opens and
    // no poll starts.
    QCOMPARE(m_server->requestsTo("/auth/url").size(), 0);
    QCOMPARE(m_clock->pendingSleepers(), 0);
}

void LastFMServiceTest::unsafeApprovalAddressesAreRefused_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("http") << QByteArray(R"({"url":"http://www.last.fm/api/auth?token=t"})");
    QTest::newRow("file") << QByteArray(R"({"url":"file:///etc/passwd"})");
    QTest::newRow("custom scheme") << QByteArray(R"({"url":"steam://run/1"})");
    QTest::newRow("no host") << QByteArray(R"({"url":"https:///path"})");
    QTest::newRow("not a string") << QByteArray(R"({"url":7})");
}

void LastFMServiceTest::unsafeApprovalAddressesAreRefused()
{
    QFETCH(QByteArray, answer);
    m_server->setResponse("/auth/token", json(R"({"token":"tok-1"})"));
    m_server->setResponse("/auth/url", json(answer));
    QVERIFY_THROWS_EXCEPTION(ScrobbleError, runSync(m_service->authenticate()));
    // A refused address gives the same message as a missing one, so the state does not repeat what
    // the relay sent.
    QCOMPARE(stateText(m_service->authState()), QStringLiteral("error:Invalid response: Missing auth URL in response"));
    QVERIFY(m_catcher.opened.isEmpty());
    QCOMPARE(m_clock->pendingSleepers(), 0);
}

void LastFMServiceTest::unreachableRelayIsANetworkError()
{
    // The address is taken while the server still runs; once it is gone, nothing answers on that
    // port.
    const QUrl base = m_server->baseUrl();
    m_server.reset();
    LastFMService service(*m_store, base, *m_clock);
    try {
        runSync(service.authenticate(), 20000);
        QFAIL("authenticate() returned");
    } catch (const ScrobbleError &error) {
        QCOMPARE(error.kind(), ScrobbleError::Kind::networkError);
        // The user message must not contain the relay's port, so the raw network error text cannot
        // simply be passed on if it names the address.
        QVERIFY(!error.userMessage().contains(QString::number(base.port())));
    }
    QVERIFY(stateText(service.authState()).startsWith("error:Network error: "));
    m_server.emplace();
}

// An empty key or name stands for an item that is not stored. Both must be there and readable for
// a connection.
void LastFMServiceTest::restoresAStoredSession_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("state");
    QTest::newRow("key and name") << QByteArray("sk-1") << QByteArray("alice") << "connected:alice";
    QTest::newRow("key without name") << QByteArray("sk-1") << QByteArray() << "disconnected";
    QTest::newRow("name without key") << QByteArray() << QByteArray("alice") << "disconnected";
    // The bytes ff fe are not valid UTF-8, so the stored key cannot be turned into text and counts
    // as missing.
    QTest::newRow("key not UTF-8") << QByteArray("\xff\xfe") << QByteArray("alice") << "disconnected";
}

void LastFMServiceTest::restoresAStoredSession()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, name);
    QFETCH(QString, state);
    if (!key.isEmpty())
        m_box->setItem(kPrefix + ".lastFMSessionKey", key);
    if (!name.isEmpty())
        m_box->setItem(kPrefix + ".lastFMUsername", name);
    runSync(m_service->restoreSession());
    QCOMPARE(stateText(m_service->authState()), state);
    // The service may hold a key only when it is connected; a key without a name is not kept in
    // memory either.
    QCOMPARE(m_service->hasSessionKey(), state != "disconnected");
    // Nothing is verified with the relay, and the stored key stays.
    QCOMPARE(m_server->requestCount(), 0);
    // The stored key survives even when it could not be used, so a failed restore does not delete
    // anything.
    QCOMPARE(bool(m_box->item(kPrefix + ".lastFMSessionKey")), !key.isEmpty());
}

// The columns stand in order of precedence: the address given in code, the environment variable,
// the build setting, then a fixed fallback. An address that breaks the rules is skipped with one
// warning and the next source is tried, while an empty one is passed over silently.
void LastFMServiceTest::relayAddressRules_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("warnings");
    const QString env = "https://env.example/relay", build = "https://build.example";
    QTest::newRow("given https wins") << "https://given.example" << env << build << "https://given.example" << 0;
    QTest::newRow("given http to loopback") << "http://127.0.0.1:8080" << env << build << "http://127.0.0.1:8080" << 0;
    QTest::newRow("given http to localhost") << "http://localhost:1" << env << build << "http://localhost:1" << 0;
    // Plain http is accepted only for loopback hosts, so this falls through to the environment
    // value.
    QTest::newRow("given http elsewhere skipped") << "http://relay.example" << env << build << env << 1;
    QTest::newRow("variable") << QString() << env << build << env << 0;
    QTest::newRow("empty variable falls through") << QString() << QString() << build << build << 0;
    // The loopback exception holds only for an address given in code. The same kind of address in
    // the variable is skipped.
    QTest::newRow("http variable skipped") << QString() << "http://127.0.0.1:9" << build << build << 1;
    // The fallback ends in .invalid, a reserved domain that does not resolve, so a build without a
    // relay cannot reach a stranger's host.
    QTest::newRow("http build setting skipped") << QString() << QString() << "http://build.example"
                                                << "https://lastfm-relay.invalid" << 1;
    QTest::newRow("nothing") << QString() << QString() << QString() << "https://lastfm-relay.invalid" << 0;
}

void LastFMServiceTest::relayAddressRules()
{
    QFETCH(QString, given);
    QFETCH(QString, environment);
    QFETCH(QString, build);
    QFETCH(QString, expected);
    QFETCH(int, warnings);
    LogCapture log;
    // An empty cell means that no address was given, which differs from giving an empty URL.
    const std::optional<QUrl> explicitUrl = given.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(given));
    QCOMPARE(LastFMService::resolveWorkerBaseUrl(explicitUrl, environment, build), QUrl(expected));
    QCOMPARE(log.matching("Ignoring", QtWarningMsg).size(), warnings);
}

void LastFMServiceTest::notConnectedOrEmptySendsNothing()
{
    const ScrobbleTrack track = ScrobbleTrack::make("T", "A", std::nullopt, std::nullopt, 1, std::nullopt);
    // Returns true only for a ScrobbleError of kind sessionExpired. A normal return or another
    // kind gives false, and a different exception type fails the test by itself.
    const auto expectExpired = [](auto &&task) {
        try {
            runSync(std::move(task));
            return false;
        } catch (const ScrobbleError &error) {
            return error.kind() == ScrobbleError::Kind::sessionExpired;
        }
    };
    // Even an empty list is refused without a session, so the session check comes before the check
    // for an empty list.
    QVERIFY(expectExpired(m_service->scrobble({})));
    QVERIFY(expectExpired(m_service->scrobble({track})));
    QVERIFY(expectExpired(m_service->updateNowPlaying(track)));
    connect();
    // Once connected, an empty list gives an empty result. The count below covers the whole test,
    // as connect() sends nothing.
    QVERIFY(runSync(m_service->scrobble({})).isEmpty());
    QCOMPARE(m_server->requestCount(), 0);
}

void LastFMServiceTest::requestBodies()
{
    connect("sk-1");
    m_server->setResponse("/scrobble", json(R"({"scrobbles":{"scrobble":[{},{}],"@attr":{"accepted":2}}})"));
    m_server->setResponse("/nowplaying", json(R"({"nowplaying":{}})"));
    // The fractions show that seconds are cut off, not rounded: 215.9 is sent as 215 and
    // 1700000123.987 as 1700000123.
    const ScrobbleTrack full = ScrobbleTrack::make("Song", "Artist", "Album", 215.9, 1700000123.987, "video-1");
    const ScrobbleTrack bare = ScrobbleTrack::make("Other", "Band", std::nullopt, std::nullopt, 1700000200.0, "video-2");
    const QList<ScrobbleResult> results = runSync(m_service->scrobble({full, bare}));
    QCOMPARE(results.size(), 2);
    QVERIFY(results[0].accepted && results[1].accepted);
    // Results come back in the order of the tracks and carry the original records.
    QCOMPARE(results[1].track, bare);

    const RecordedRequest post = m_server->requestsTo("/scrobble").first();
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.header("content-type"), QByteArray("application/json"));
    QVERIFY(!post.hasHeader("cookie"));
    // The whole body is compared, so an extra field would fail too. The second track has no album
    // or duration, and those fields are left out, not sent as null.
    const QJsonObject expected{
        {"sk", "sk-1"},
        {"scrobbles", QJsonArray{QJsonObject{{"artist", "Artist"}, {"track", "Song"}, {"timestamp", 1700000123},
                                             {"album", "Album"}, {"duration", 215}},
                                 QJsonObject{{"artist", "Band"}, {"track", "Other"}, {"timestamp", 1700000200}}}}};
    QCOMPARE(QJsonDocument::fromJson(post.body).object(), expected);
    // Searching the raw bytes makes sure that neither a fraction nor a video id is sent in any
    // field.
    QVERIFY(!post.body.contains(".9") && !post.body.contains("video-"));

    runSync(m_service->updateNowPlaying(full));
    // Now playing puts the track's fields beside the key, without a list and without a timestamp.
    QCOMPARE(QJsonDocument::fromJson(m_server->requestsTo("/nowplaying").first().body).object(),
             (QJsonObject{{"sk", "sk-1"}, {"artist", "Artist"}, {"track", "Song"}, {"album", "Album"}, {"duration", 215}}));
    runSync(m_service->updateNowPlaying(bare));
    QCOMPARE(QJsonDocument::fromJson(m_server->requestsTo("/nowplaying").last().body).object(),
             (QJsonObject{{"sk", "sk-1"}, {"artist", "Band"}, {"track", "Other"}}));
}

// Records built in memory skip the decoder's range check.
void LastFMServiceTest::hugeNumbersAreSentHeldAtTheBound()
{
    connect("sk-1");
    m_server->setResponse("/scrobble", json(R"({"scrobbles":{"scrobble":[{}],"@attr":{"accepted":1}}})"));
    m_server->setResponse("/nowplaying", json(R"({"nowplaying":{}})"));
    // Converting a double outside an integer type's range is undefined in C++, so such values have
    // to be limited before the conversion. The duration tests the lower bound and the timestamp
    // the upper one.
    const ScrobbleTrack huge = ScrobbleTrack::make("Song", "Artist", std::nullopt, -1e300, 1e300, std::nullopt);
    QCOMPARE(runSync(m_service->scrobble({huge})).size(), 1);
    const QJsonObject sent =
        QJsonDocument::fromJson(m_server->requestsTo("/scrobble").first().body).object()["scrobbles"].toArray()[0].toObject();
    QCOMPARE(sent["timestamp"].toInteger(), qint64(ScrobbleTrack::maxSeconds));
    // The sign is kept: a huge negative duration is held at the negative bound, not turned into
    // zero.
    QCOMPARE(sent["duration"].toInteger(), -qint64(ScrobbleTrack::maxSeconds));

    runSync(m_service->updateNowPlaying(huge));
    QCOMPARE(QJsonDocument::fromJson(m_server->requestsTo("/nowplaying").first().body).object()["duration"].toInteger(),
             -qint64(ScrobbleTrack::maxSeconds));
}

// Pairs an answer with the text failureOf() gives for the exception. An error code decides the
// kind whatever the HTTP status is: code 4 arrives here with 200 and code 9 with 403.
void LastFMServiceTest::errorAnswers_data()
{
    QTest::addColumn<FixtureResponse>("answer");
    QTest::addColumn<QString>("failure");
    // Builds the text in the same form as failureOf(), so the two must change together.
    const auto err = [](ScrobbleError::Kind kind, const QString &text) {
        return QStringLiteral("ScrobbleError %1: %2").arg(int(kind)).arg(text);
    };
    using K = ScrobbleError::Kind;
    QTest::newRow("4") << json(R"({"error":4,"message":"Invalid session key"})") << err(K::sessionExpired, "Session expired. Please reconnect your account.");
    QTest::newRow("9") << json(R"({"error":9,"message":"x"})", 403) << err(K::invalidCredentials, "Invalid credentials. Please reconnect your account.");
    // These three codes share one result. They come without a message, which shows that the code
    // alone decides.
    for (int code : {11, 16, 17})
        QTest::addRow("%d", code) << json(QByteArray(R"({"error":)") + QByteArray::number(code) + "}") << err(K::serviceUnavailable, "Service temporarily unavailable. Please try again later.");
    QTest::newRow("29") << json(R"({"error":29,"message":"Rate Limit Exceeded"})") << err(K::rateLimited, "Rate limited. Please try again later.");
    // Codes without a kind of their own become invalidResponse and keep their number in the text,
    // with "Unknown error" when the relay gives no message.
    QTest::newRow("6 without message") << json(R"({"error":6})") << err(K::invalidResponse, "Invalid response: Last.fm error 6: Unknown error");
    QTest::newRow("6 with message") << json(R"({"error":6,"message":"Invalid parameters"})") << err(K::invalidResponse, "Invalid response: Last.fm error 6: Invalid parameters");
    // An error given as a string is reported as the relay's own. It takes the place of the message
    // field, which is ignored.
    QTest::newRow("string error") << json(R"({"error":"upstream down","message":"ignored"})", 500) << err(K::invalidResponse, "Invalid response: Worker error: upstream down");
    // A body that is not JSON gives the decoding error even with status 502, so parsing comes
    // before the status is judged.
    QTest::newRow("html page") << json("<html>Bad gateway</html>", 502) << "JsonDecodingError";
    // This is valid JSON but not an object, so it gets a different error, which names the status.
    QTest::newRow("array body") << json("[1]", 201) << err(K::invalidResponse, "Invalid response: Invalid JSON response (status 201)");
    // The body has no error field, so here the status decides: a scrobble answered with 502 fails
    // even though it holds a scrobbles key.
    QTest::newRow("502 with an outcome") << json(R"({"scrobbles":{}})", 502) << err(K::serviceUnavailable, "Service temporarily unavailable. Please try again later.");
    FixtureResponse dropped;
    dropped.dropConnection = true;
    QTest::newRow("connection dropped") << dropped << "network";
}

void LastFMServiceTest::errorAnswers()
{
    QFETCH(FixtureResponse, answer);
    QFETCH(QString, failure);
    connect();
    m_server->setResponse("/scrobble", answer);
    const ScrobbleTrack track = ScrobbleTrack::make("T", "A", std::nullopt, std::nullopt, 1, std::nullopt);
    const TaskHandle<QList<ScrobbleResult>> handle = spawn(m_service->scrobble({track}));
    try {
        waitFor(handle, 20000);
        QFAIL("scrobble() returned");
    } catch (...) {
        const QString text = failureOf(std::current_exception());
        // The rest of a network error's text depends on Qt and the system, so only the kind and
        // the fixed beginning are compared.
        if (failure == "network")
            QVERIFY2(text.startsWith(QStringLiteral("ScrobbleError %1: Network error: ").arg(int(ScrobbleError::Kind::networkError))), qPrintable(text));
        else
            QCOMPARE(text, failure);
    }
    // Submissions never change the connection.
    QCOMPARE(stateText(m_service->authState()), QStringLiteral("connected:alice"));
}

void LastFMServiceTest::scrobbleOutcomes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("tracks");
    // One line per track: accepted|correctedArtist|correctedTrack|errorMessage|ignoredCode
    QTest::addColumn<QStringList>("expected");
    // A track without a usable outcome is reported as not accepted, so there is still one result
    // for each track sent.
    const QString missing = "0|||Malformed response: missing scrobble outcome|";
    // For a single track the outcome may be a plain object instead of an array of one, and both
    // forms have to work.
    QTest::newRow("object for one track") << QByteArray(R"({"scrobbles":{"scrobble":{"artist":{"corrected":"0","#text":"A"}}}})") << 1 << QStringList{"1||||"};
    // Code "0" means that the track was not ignored, so both tracks count as accepted.
    QTest::newRow("array") << QByteArray(R"({"scrobbles":{"scrobble":[{},{"ignoredMessage":{"code":"0","#text":""}}]}})") << 2 << QStringList{"1||||", "1||||"};
    // One outcome for three tracks: the first is matched by position and the other two are filled
    // in as missing.
    QTest::newRow("short array") << QByteArray(R"({"scrobbles":{"scrobble":[{}]}})") << 3 << QStringList{"1||||", missing, missing};
    QTest::newRow("missing list") << QByteArray(R"({"scrobbles":{"@attr":{}}})") << 2 << QStringList{missing, missing};
    QTest::newRow("list a string") << QByteArray(R"({"scrobbles":{"scrobble":"x"}})") << 1 << QStringList{missing};
    // A bad element costs only the track at its own position; the one after it keeps its outcome.
    QTest::newRow("element not an object") << QByteArray(R"({"scrobbles":{"scrobble":[1,{}]}})") << 2 << QStringList{missing, "1||||"};
    QTest::newRow("missing scrobbles") << QByteArray(R"({"ok":true})") << 2
                                       << QStringList{"0|||Malformed response: missing scrobbles key|", "0|||Malformed response: missing scrobbles key|"};
    // With an empty text the message is made from the code, so the user still sees a reason.
    QTest::newRow("ignored without text") << QByteArray(R"({"scrobbles":{"scrobble":{"ignoredMessage":{"code":"1","#text":""}}}})") << 1 << QStringList{"0|||Ignored (code 1)|1"};
    QTest::newRow("ignored with text") << QByteArray(R"({"scrobbles":{"scrobble":{"ignoredMessage":{"code":"2","#text":"Artist ignored"}}}})") << 1 << QStringList{"0|||Artist ignored|2"};
    // The code counts only as a string. The number 1 is disregarded and the track stays accepted.
    QTest::newRow("code not a string") << QByteArray(R"({"scrobbles":{"scrobble":{"ignoredMessage":{"code":1}}}})") << 1 << QStringList{"1||||"};
    // The raw string needs its own delimiter because "Song (Live)" ends in a parenthesis and a
    // quote, which would close a plain raw string early.
    QTest::newRow("corrections") << QByteArray(R"j({"scrobbles":{"scrobble":{"artist":{"corrected":"1","#text":"The Band"},"track":{"corrected":"1","#text":"Song (Live)"}}}})j") << 1 << QStringList{"1|The Band|Song (Live)||"};
    // Only the string "1" marks a correction: "0" and the number 1 both leave the corrected names
    // empty.
    QTest::newRow("correction flag 0") << QByteArray(R"({"scrobbles":{"scrobble":{"artist":{"corrected":"0","#text":"X"},"track":{"corrected":1,"#text":"Y"}}}})") << 1 << QStringList{"1||||"};
}

void LastFMServiceTest::scrobbleOutcomes()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, tracks);
    QFETCH(QStringList, expected);
    connect();
    m_server->setResponse("/scrobble", json(answer));
    QList<ScrobbleTrack> input;
    // Each track gets its own title and time, so the comparison with the input below would notice
    // results in the wrong order.
    for (int i = 0; i < tracks; ++i)
        input << ScrobbleTrack::make(QString::number(i), "A", std::nullopt, std::nullopt, 1700000000 + i, std::nullopt);
    const QList<ScrobbleResult> results = runSync(m_service->scrobble(input));
    QStringList actual;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const ScrobbleResult &r = results[i];
        QCOMPARE(r.track, input[i]);
        // Missing optional values become empty fields, so an accepted track without corrections
        // reads "1||||". Comparing the whole list at the end also catches a wrong number of
        // results.
        actual << QStringList{r.accepted ? "1" : "0", r.correctedArtist.value_or(""), r.correctedTrack.value_or(""),
                              r.errorMessage.value_or(""), r.ignoredCode.value_or("")}
                      .join('|');
    }
    QCOMPARE(actual, expected);
}

void LastFMServiceTest::nowPlayingJudgesContentOnly()
{
    connect();
    const ScrobbleTrack track = ScrobbleTrack::make("T", "A", std::nullopt, std::nullopt, 1, std::nullopt);
    // A body without an error is a success here even with status 500, whereas scrobble() rejects a
    // 502. The second answer is the reverse: status 200 with an error in the body, which must
    // throw.
    m_server->setResponse("/nowplaying", json("{}", 500));
    runSync(m_service->updateNowPlaying(track));
    m_server->setResponse("/nowplaying", json(R"({"error":4})", 200));
    QVERIFY_THROWS_EXCEPTION(ScrobbleError, runSync(m_service->updateNowPlaying(track)));
    // Two calls make two requests, so the failed one was not sent again.
    QCOMPARE(m_server->requestsTo("/nowplaying").size(), 2);
}

// QDesktopServices belongs to Qt GUI, so this test uses the main function that can create a GUI
// application, not the guiless one.
QTEST_MAIN(LastFMServiceTest)
#include "tst_lastfmservice.moc"
