/*
 * Points a YTMusicClient's origin and key lookup at a loopback server, so tests exchange real HTTP
 * without leaving the machine. A test sets or queues JSON per endpoint, runs a client task through
 * run() or fail(), and reads the recorded requests back. Both move the ManualClock that client and
 * cache share, so waits on it cost no real time. The session takes its limits from a separate
 * clock, the system one unless a test passes its own. errorKind() and musicError() turn the
 * exception from fail() into something to compare.
 */
#pragma once

// A music client wired to a loopback fixture server, fake neighbours, a
// ManualClock and its own response cache.

#include "services/api/APICache.h"
#include "services/api/APISessionConfiguration.h"
#include "services/api/YTMusicAPIKeyResolver.h"
#include "services/api/YTMusicClient.h"

#include "ClientTestSupport.h"
#include "support/FakeClientEnvironment.h"
#include "support/FixtureServer.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <memory>

namespace tamro::test {

struct ClientHarness
{
    static constexpr const char *apiKey = "test-key";
    // signIn() gives this value to __Secure-3PAPISID alone and a different one to SAPISID, so a
    // test can tell which of the two cookies the client used.
    static constexpr const char *sapisid = "sapisid-3p-value";

    FixtureServer server;
    ManualClock clock;
    // Initialized from clock, so it has to stay declared after it.
    APICache cache{clock};
    FakeAuthState auth;
    FakeCookieSource cookies;
    FakeContentLanguage language;
    std::unique_ptr<APISession> session;
    std::unique_ptr<YTMusicAPIKeyResolver> resolver;
    std::unique_ptr<YTMusicClient> client;

    // The session's time limits run on `limits`.
    explicit ClientHarness(APISessionConfiguration configuration = APISessionConfiguration::make(),
                           Clock &limits = Clock::system())
    {
        // Must come first: the server's address, used below for both resolver and client, depends
        // on the port it listens on. The rest follows by dependence, with the client last because
        // its options point to the session and the resolver.
        server.listen();
        session = std::make_unique<APISession>(configuration, limits);
        // The lambda answers every lookup with the fixed test key, whatever it is asked.
        resolver = std::make_unique<YTMusicAPIKeyResolver>(
            *session, server.baseUrl(), [](const QString &) { return std::optional<QString>(QString::fromLatin1(apiKey)); });
        YTMusicClient::Options options = YTMusicClient::defaultOptions();
        options.origin = server.baseUrl();
        options.session = session.get();
        options.keyResolver = resolver.get();
        client = std::make_unique<YTMusicClient>(auth, cookies, language, cache, clock, options);
    }

    ~ClientHarness()
    {
        // The client goes first because its options held raw pointers to the other two; the
        // resolver follows because it was built on the session.
        client.reset();
        resolver.reset();
        session.reset();
    }

    void signIn()
    {
        auth.signIn();
        // Replaces the whole list, so a second call adds no duplicates. The last cookie belongs to
        // .example.com, which lets a test see whether cookies are filtered by domain.
        cookies.cookies = {
            FakeCookieSource::cookie("SAPISID", "plain-sapisid"),
            FakeCookieSource::cookie("__Secure-3PAPISID", sapisid),
            FakeCookieSource::cookie("SID", "sid-value"),
            FakeCookieSource::cookie("OTHER", "elsewhere", QStringLiteral(".example.com")),
        };
    }

    static QString path(const QString &endpoint) { return QStringLiteral("/youtubei/v1/") + endpoint; }

    void respond(const QString &endpoint, const QByteArray &body, int status = 200)
    {
        server.setResponse(path(endpoint), FixtureResponse::json(body, status));
    }
    void enqueue(const QString &endpoint, const QByteArray &body, int status = 200)
    {
        server.enqueueResponse(path(endpoint), FixtureResponse::json(body, status));
    }

    QList<RecordedRequest> requestsTo(const QString &endpoint) const { return server.requestsTo(path(endpoint)); }

    static QJsonObject bodyOf(const RecordedRequest &request)
    {
        // A body that is not a JSON object gives an empty object here, not an error.
        return QJsonDocument::fromJson(request.body).object();
    }
    // The body without its client context.
    static QJsonObject ownKeys(const RecordedRequest &request)
    {
        QJsonObject body = bodyOf(request);
        body.remove(QStringLiteral("context"));
        return body;
    }

    template<class T>
    T run(Task<T> task, int timeoutMs = 20000)
    {
        // Rethrows what the task threw, and throws an Error when the task has not finished within
        // timeoutMs.
        return runWithClock(std::move(task), clock, timeoutMs);
    }
    template<class T>
    std::exception_ptr fail(Task<T> task, const std::function<void()> &between = {})
    {
        return failureOf(std::move(task), clock, 20000, between);
    }
};

// The kind of a YTMusicError, or -1 for a cancellation and -2 for anything else.
inline int errorKind(const std::exception_ptr &error)
{
    // A null pointer is what fail() returns for a task that succeeded. It gets its own value, -3,
    // and has to be caught here because rethrowing a null exception_ptr is undefined.
    if (!error)
        return -3;
    try {
        std::rethrow_exception(error);
    } catch (const YTMusicError &musicError) {
        return int(musicError.kind());
    } catch (const CancellationError &) {
        return -1;
    } catch (...) {
        return -2;
    }
}

inline std::optional<YTMusicError> musicError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const YTMusicError &musicError) {
        return musicError;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace tamro::test
