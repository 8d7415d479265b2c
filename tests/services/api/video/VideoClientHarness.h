/*
 * Connects a YouTubeClient to a loopback server and fakes, so a test can script the answers, run a
 * call under a manual clock and then inspect the recorded requests. Answers are usually put
 * together with the videoanswers builders and registered per endpoint; run() or fail() then drives
 * the task, and errorKind() or musicError() makes the resulting exception comparable. Passing the
 * executor of a GatedExecutor to the harness holds background jobs back until release(), which
 * opens a window for acting between request and result. EveryLevelLogCapture stands apart and
 * collects log output for tests about what is logged.
 */
#pragma once

// A video client wired to a loopback fixture server, fake neighbours, a
// ManualClock and its own response cache; and an executor that holds the
// off-main-thread jobs back until a test lets them run.

#include "services/api/APICache.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/YouTubeClient.h"

#include "services/api/client/ClientTestSupport.h"
#include "support/FakeClientEnvironment.h"
#include "support/FixtureServer.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QByteArrayList>
#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>

namespace tamro::test {

// Keeps every job until release(), then runs it on the process-wide pool.
// Used from the main thread only.
class GatedExecutor
{
public:
    // The returned function keeps a pointer to this object, so the GatedExecutor has to outlive
    // whatever may still hand it jobs.
    BackgroundExecutor executor()
    {
        return [this](std::function<void()> job) { m_jobs.append(std::move(job)); };
    }
    int pending() const { return int(m_jobs.size()); }
    void release()
    {
        // The list is emptied before the jobs start, so jobs added later wait for the next
        // release() and none is started twice.
        const QList<std::function<void()>> jobs = std::exchange(m_jobs, {});
        for (const auto &job : jobs)
            QThreadPool::globalInstance()->start(job);
    }

private:
    QList<std::function<void()>> m_jobs;
};

struct VideoClientHarness
{
    // The three values differ from one another, so a test can tell from a request which cookie
    // went into it.
    static constexpr const char *sapisid = "sapisid-3p-value";
    static constexpr const char *plainSapisid = "plain-sapisid";
    static constexpr const char *sidValue = "sid-value";

    FixtureServer server;
    ManualClock clock;
    // Built on the clock above, so the clock has to stay declared before the cache.
    APICache cache{clock};
    FakeAuthState auth;
    FakeCookieSource cookies;
    FakeContentLanguage language;
    // Declared last so that it is destroyed first, while the server, cache and fakes given to its
    // constructor still exist.
    std::unique_ptr<YouTubeClient> client;

    // The session's time limits run on `limits` when given.
    explicit VideoClientHarness(BackgroundExecutor executor = {},
                                std::chrono::milliseconds attemptTimeout = std::chrono::seconds(10),
                                Clock *limits = nullptr)
    {
        server.listen();
        // Starts from the client's defaults and replaces just what a test has to control, above
        // all the base address, which sends requests to the local server.
        YouTubeClient::Options options = YouTubeClient::defaultOptions();
        options.apiBase = server.baseUrl();
        options.attemptTimeout = attemptTimeout;
        options.executor = std::move(executor);
        options.limitsClock = limits;
        client = std::make_unique<YouTubeClient>(auth, cookies, language, cache, clock, options);
    }

    void signIn()
    {
        auth.signIn();
        // Replaces the whole cookie list. The last cookie belongs to another domain, so its value
        // turning up in a request would show that cookies are not filtered by domain.
        cookies.cookies = {
            FakeCookieSource::cookie("SAPISID", plainSapisid),
            FakeCookieSource::cookie("__Secure-3PAPISID", sapisid),
            FakeCookieSource::cookie("SID", sidValue),
            FakeCookieSource::cookie("OTHER", "elsewhere", QStringLiteral(".example.com")),
        };
    }
    // An account switch as the sign-in service reports it.
    void switchAccount() { ++auth.generation; }

    // Requests are registered and looked up under this same path, so tests name endpoints without
    // the prefix.
    static QString path(const QString &endpoint) { return QStringLiteral("/youtubei/v1/") + endpoint; }

    void respond(const QString &endpoint, const QByteArray &body, int status = 200, int delayMs = 0)
    {
        FixtureResponse response = FixtureResponse::json(body, status);
        // The delay is set on the response itself, which lets a test act while the answer is still
        // outstanding.
        response.delayMs = delayMs;
        server.setResponse(path(endpoint), response);
    }
    void enqueue(const QString &endpoint, const QByteArray &body, int status = 200, int delayMs = 0)
    {
        FixtureResponse response = FixtureResponse::json(body, status);
        response.delayMs = delayMs;
        server.enqueueResponse(path(endpoint), response);
    }

    QList<RecordedRequest> requestsTo(const QString &endpoint) const { return server.requestsTo(path(endpoint)); }

    // A body that is not JSON comes back as an empty object instead of an error.
    static QJsonObject bodyOf(const RecordedRequest &request) { return QJsonDocument::fromJson(request.body).object(); }
    // The body without its client context.
    static QJsonObject ownKeys(const RecordedRequest &request)
    {
        // Works on a copy, so the recorded request stays complete for later checks.
        QJsonObject body = bodyOf(request);
        body.remove(QStringLiteral("context"));
        return body;
    }

    // The key a request with `body` (context added as the client adds it)
    // is cached under.
    QString keyFor(const QString &endpoint, QJsonObject body, bool authenticated, double ttl = 1) const
    {
        // The body is a by-value parameter, so the caller's object does not gain the context. The
        // context depends on the sign-in state, which is why the same flag goes into both calls.
        body.insert(QStringLiteral("context"), client->buildContext(authenticated));
        // The result is dereferenced unchecked, so call this just for combinations that do have a
        // cache key.
        return *client->cacheKey(QStringLiteral("yt:") + endpoint, body, ttl, authenticated);
    }

    template<class T>
    T run(Task<T> task, int timeoutMs = 20000)
    {
        // Hands over the harness clock, the same one the client and cache were built with, so that
        // time moves for them together.
        return runWithClock(std::move(task), clock, timeoutMs);
    }
    template<class T>
    std::exception_ptr fail(Task<T> task, int timeoutMs = 20000, const std::function<void()> &between = {})
    {
        return failureOf(std::move(task), clock, timeoutMs, between);
    }
    // Spins the event loop (without moving the clock) until `done` holds.
    static bool spinUntil(const std::function<bool()> &done, int timeoutMs = 10000)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        // The condition is tested before the time limit, so one that already holds succeeds even
        // with a limit of 0.
        while (!done()) {
            if (elapsed.elapsed() > timeoutMs)
                return false;
            // Handles pending events for up to 10 ms; the short sleep after it gives pool threads
            // room to finish their work.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return true;
    }
};

// The kind of a YTMusicError, -1 for a cancellation, -2 for a JSON decoding
// error, -3 for success and -4 for anything else.
inline int errorKind(const std::exception_ptr &error)
{
    // A null pointer means that nothing was thrown. It has to be sorted out first, since
    // rethrow_exception() requires a real exception.
    if (!error)
        return -3;
    try {
        std::rethrow_exception(error);
    } catch (const YTMusicError &musicError) {
        return int(musicError.kind());
    } catch (const CancellationError &) {
        return -1;
    } catch (const JsonDecodingError &) {
        return -2;
    } catch (...) {
        return -4;
    }
}

inline std::optional<YTMusicError> musicError(const std::exception_ptr &error)
{
    try {
        // Unlike errorKind(), this does not test for null, so the caller must pass the error of a
        // call that did fail.
        std::rethrow_exception(error);
    } catch (const YTMusicError &musicError) {
        return musicError;
    } catch (...) {
        return std::nullopt;
    }
}

// Collects every message of the process while it lives, all categories at
// every level switched on.
class EveryLevelLogCapture
{
public:
    EveryLevelLogCapture()
    {
        // Set before the handler is installed, because handle() drops messages while it is null.
        // There is one such pointer for the process, so two captures must not be alive at the same
        // time.
        s_instance = this;
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        m_previous = qInstallMessageHandler(&EveryLevelLogCapture::handle);
    }
    ~EveryLevelLogCapture()
    {
        // Undoes the constructor in reverse: the earlier handler is back in place before the
        // pointer is cleared.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_instance = nullptr;
    }
    EveryLevelLogCapture(const EveryLevelLogCapture &) = delete;
    EveryLevelLogCapture &operator=(const EveryLevelLogCapture &) = delete;

    QStringList lines() const
    {
        // Messages can arrive from pool threads, so the list is copied under the lock and callers
        // work on their own snapshot.
        QMutexLocker locker(&m_mutex);
        return m_lines;
    }
    QString text() const { return lines().join(QLatin1Char('\n')); }
    int count(const QString &needle) const
    {
        // Counts lines, not occurrences: a line containing the text twice adds 1. The category
        // name is part of the line and can match as well.
        int n = 0;
        for (const QString &line : lines())
            n += line.contains(needle) ? 1 : 0;
        return n;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // The handler is a plain function without an object, so it finds the capture through the
        // static pointer.
        if (!s_instance)
            return;
        QMutexLocker locker(&s_instance->m_mutex);
        s_instance->m_lines.append(QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ')
                                   + message);
    }

    static inline EveryLevelLogCapture *s_instance = nullptr;
    // Mutable because the const reader lines() has to lock it too.
    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Hand-made answers in the shapes the parsers read.
namespace videoanswers {

inline QByteArray video(const QString &id)
{
    // The id is inserted as it stands, without JSON escaping, so it must not contain quotes or
    // backslashes.
    return QStringLiteral(R"({"videoRenderer": {"videoId": "%1", "title": {"simpleText": "Video %1"}}})").arg(id).toUtf8();
}

inline QByteArray shortVideo(const QString &id)
{
    // The one argument fills all three places marked %1. The reel endpoint is what sets this entry
    // apart from a normal video.
    return QStringLiteral(R"({"videoRenderer": {"videoId": "%1", "title": {"simpleText": "Short %1"},
        "navigationEndpoint": {"reelWatchEndpoint": {"videoId": "%1"}}}})")
        .arg(id)
        .toUtf8();
}

inline QByteArray continuationItem(const QString &token)
{
    return QStringLiteral(R"({"continuationItemRenderer": {"continuationEndpoint": {"continuationCommand": {"token": "%1"}}}})")
        .arg(token)
        .toUtf8();
}

inline QByteArray items(const QStringList &videos, const QStringList &shorts = {},
                        const std::optional<QString> &token = std::nullopt)
{
    // Collects the parts first so that join() places the commas correctly whichever lists are
    // empty; with no parts the result is "[]". The continuation item comes last.
    QByteArrayList parts;
    for (const QString &id : videos)
        parts << video(id);
    for (const QString &id : shorts)
        parts << shortVideo(id);
    if (token)
        parts << continuationItem(*token);
    return "[" + parts.join(',') + "]";
}

// Ids "<prefix>1" ... "<prefix>n".
inline QStringList ids(const QString &prefix, int count, int first = 1)
{
    QStringList result;
    // Counting from first, ids("v", 2, 3) gives v3 and v4, which helps to build a second page that
    // continues the first.
    for (int i = first; i < first + count; ++i)
        result << prefix + QString::number(i);
    return result;
}

inline QByteArray feed(const QStringList &videos, const QStringList &shorts = {},
                       const std::optional<QString> &token = std::nullopt)
{
    return R"({"contents": )" + items(videos, shorts, token) + "}";
}

inline QByteArray continuationPage(const QStringList &videos, const std::optional<QString> &token = std::nullopt)
{
    // The items sit under an append action rather than under contents, which is how a follow-up
    // page differs from feed().
    return R"({"onResponseReceivedActions": [{"appendContinuationItemsAction": {"continuationItems": )"
        + items(videos, {}, token) + "}}]}";
}

// The home page: the grid with its chips and one shelf.
inline QByteArray home(const QStringList &videos, const QStringList &shorts = {},
                       const std::optional<QString> &token = std::nullopt)
{
    // The selected chip "All" has no token; "Music" carries one, so a test can follow it.
    const QByteArray chips = R"([{"chipCloudChipRenderer": {"text": {"simpleText": "All"}, "isSelected": true}},
        {"chipCloudChipRenderer": {"text": {"simpleText": "Music"},
         "navigationEndpoint": {"continuationCommand": {"token": "chip-music"}}}}])";
    const QByteArray shelf = R"({"richSectionRenderer": {"content": {"richShelfRenderer": {"title": {"simpleText": "Trending"},
        "contents": )" + items({QStringLiteral("shelf-video")}) + "}}}}";
    QByteArray grid = items(videos, shorts, token);
    // Puts the shelf right after the opening bracket. An empty grid is "[]" with size 2 and takes
    // no comma, giving "[shelf]"; a longer one needs the comma before its old first item.
    grid.insert(1, shelf + (grid.size() > 2 ? "," : ""));
    return R"({"contents": {"twoColumnBrowseResultsRenderer": {"tabs": [{"tabRenderer": {"content":
        {"richGridRenderer": {"header": {"feedFilterChipBarRenderer": {"contents": )"
        + chips + R"(}}, "contents": )" + grid + "}}}}]}}}";
}

// Keeps order and repeats, so the result can be compared directly with a list from ids().
inline QStringList idsOf(const QList<YouTubeVideo> &videos)
{
    QStringList result;
    for (const YouTubeVideo &video : videos)
        result << video.videoId;
    return result;
}

} // namespace videoanswers

} // namespace tamro::test
