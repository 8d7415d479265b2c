// How every operation family reports the failures of its first request.

#include "models/LoadingState.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/ArtistDetail.h"
#include "services/api/parsers/LibraryContentParser.h"
#include "services/api/parsers/RadioQueueParser.h"

#include "ClientHarness.h"
#include "support/LogCapture.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

struct Family
{
    const char *name;
    Task<void> (*run)(YTMusicClient &client);
};

const Family kFamilies[] = {
    {"feeds", [](YTMusicClient &c) -> Task<void> { co_await c.getExplore(); }},
    {"feed continuation", [](YTMusicClient &c) -> Task<void> { co_await c.requestContinuation(QStringLiteral("t"), 300.0, std::nullopt); }},
    {"playlist continuation", [](YTMusicClient &c) -> Task<void> { co_await c.getPlaylistContinuation(QStringLiteral("t"), false); }},
    {"podcast show", [](YTMusicClient &c) -> Task<void> { co_await c.getPodcastShow(QStringLiteral("MPSPPLx")); }},
    {"search", [](YTMusicClient &c) -> Task<void> { co_await c.search(QStringLiteral("q")); }},
    {"suggestions", [](YTMusicClient &c) -> Task<void> { co_await c.getSearchSuggestions(QStringLiteral("q")); }},
    {"radio", [](YTMusicClient &c) -> Task<void> { co_await c.getRadioQueue(QStringLiteral("v")); }},
    {"song metadata", [](YTMusicClient &c) -> Task<void> { co_await c.getSong(QStringLiteral("v")); }},
    {"artist", [](YTMusicClient &c) -> Task<void> { co_await c.getArtist(QStringLiteral("UC1")); }},
    {"rating", [](YTMusicClient &c) -> Task<void> { co_await c.rateSong(QStringLiteral("v"), LikeStatus::like); }},
    {"subscription", [](YTMusicClient &c) -> Task<void> { co_await c.subscribeToArtist(QStringLiteral("UC1")); }},
    {"accounts", [](YTMusicClient &c) -> Task<void> { co_await c.fetchAccountsList(); }},
    {"lyrics", [](YTMusicClient &c) -> Task<void> { co_await c.getLyrics(QStringLiteral("v")); }},
    // An album's page is a playlist's browse.
    {"album", [](YTMusicClient &c) -> Task<void> { co_await c.getPlaylist(QStringLiteral("MPREb_album1")); }},
    {"whole playlist", [](YTMusicClient &c) -> Task<void> { co_await c.getPlaylistAllTracks(QStringLiteral("PL1")); }},
    {"playlist edit", [](YTMusicClient &c) -> Task<void> { co_await c.deletePlaylist(QStringLiteral("PL1")); }},
    {"library", [](YTMusicClient &c) -> Task<void> { co_await c.getLibraryContent(); }},
};

} // namespace

class TestYTMusicClientFailures : public QObject
{
    Q_OBJECT
private slots:
    void firstRequestFailure_data();
    void firstRequestFailure();
    void failuresReadAsLoadingErrors_data();
    void failuresReadAsLoadingErrors();
    void aClientGoneDuringARetryWaitEndsTheRequest();
    void aFailedRequestSaysWhatItWasFor_data();
    void aFailedRequestSaysWhatItWasFor();
};

// The app ends while a request waits to try again: the wait's end finds the
// client gone and ends the request, with no further attempt.
void TestYTMusicClientFailures::aClientGoneDuringARetryWaitEndsTheRequest()
{
    ClientHarness h;
    h.server.setDefaultResponse(FixtureResponse::json(R"({"ok":true})", 503));
    TaskHandle<void> handle = spawn(kFamilies[0].run(*h.client));
    QTRY_COMPARE(h.clock.pendingSleepers(), 1);
    QCOMPARE(h.server.requestCount(), 1);
    h.client.reset();
    h.clock.advance(2s);
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle, 5000));
    QCOMPARE(h.server.requestCount(), 1);
}

void TestYTMusicClientFailures::firstRequestFailure_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("outcome");
    for (int i = 0; i < int(std::size(kFamilies)); ++i) {
        for (const char *outcome : {"401", "403", "404", "503", "malformed", "oversized", "timeout"})
            QTest::addRow("%s: %s", kFamilies[i].name, outcome) << i << QString::fromLatin1(outcome);
    }
}

void TestYTMusicClientFailures::firstRequestFailure()
{
    QFETCH(int, family);
    QFETCH(QString, outcome);

    // The session's limits run on their own clock, which moves only when a
    // row lets it: a slow answer on a busy machine is never a time-out, and
    // a time-out never depends on how fast the attempt reached the server.
    // The whole-exchange limit ends a held attempt: progress that reaches the
    // client after the clock moved could push an idle limit back, not this one.
    APISessionConfiguration configuration;
    configuration.requestTimeout = 2 * configuration.resourceTimeout;
    ManualClock limits;
    const Instant limitsStart = limits.now();
    // Readable JSON can still be past the most an answer may hold.
    configuration.maximumAnswerSize = 16 * 1024;
    ClientHarness h(configuration, limits);
    h.signIn();
    FixtureResponse response = FixtureResponse::json(R"({"ok":true})");
    if (outcome == QLatin1String("malformed"))
        response.body = "<html>not json";
    else if (outcome == QLatin1String("oversized"))
        response.body = R"({"pad":")" + QByteArray(64 * 1024, 'x') + R"("})";
    else if (outcome == QLatin1String("timeout"))
        response.delayMs = 600'000;
    else
        response.status = outcome.toInt();
    h.server.setDefaultResponse(response);

    const Instant start = h.clock.now();
    // Each attempt's limit passes once the server holds that attempt.
    int expired = 0;
    const auto expireHeldAttempt = [&] {
        if (outcome != QLatin1String("timeout") || h.server.requestCount() <= expired)
            return;
        if (const std::optional<Instant> deadline = limits.nextDeadline()) {
            ++expired;
            limits.advance(*deadline - limits.now());
        }
    };
    std::exception_ptr failure;
    try {
        driveWithClock(spawn(kFamilies[family].run(*h.client)), h.clock, 20000, expireHeldAttempt);
    } catch (...) {
        failure = std::current_exception();
    }
    QVERIFY(failure);
    const std::optional<YTMusicError> error = musicError(failure);

    if (outcome == QLatin1String("401") || outcome == QLatin1String("403")) {
        QCOMPARE(error->kind(), YTMusicError::Kind::authExpired);
        QCOMPARE(h.auth.sessionExpiredCalls, 1);
        QCOMPARE(h.server.requestCount(), 1);
    } else if (outcome == QLatin1String("404")) {
        QCOMPARE(error->kind(), YTMusicError::Kind::apiError);
        QCOMPARE(error->code(), std::optional<int>(404));
        QCOMPARE(h.server.requestCount(), 1);
    } else if (outcome == QLatin1String("malformed") || outcome == QLatin1String("oversized")) {
        // The same answer would come back: asked once, no Try Again.
        QVERIFY(error);
        QCOMPARE(error->kind(), YTMusicError::Kind::parseError);
        QVERIFY(error->message().startsWith(outcome == QLatin1String("malformed")
                                                ? QStringLiteral("Response is not valid JSON")
                                                : QStringLiteral("Response is larger than 16384 bytes")));
        QVERIFY(!LoadingError::from(failure).isRetryable);
        QCOMPARE(h.server.requestCount(), 1);
    } else {
        if (outcome == QLatin1String("503"))
            QCOMPARE(error->code(), std::optional<int>(503));
        else
            QVERIFY(error && error->underlying() && error->underlying()->timedOut);
        // Three attempts, 1 s and 2 s apart.
        QCOMPARE(h.server.requestCount(), 3);
        QCOMPARE(h.clock.now() - start, Duration(3s));
    }
    if (outcome != QLatin1String("401") && outcome != QLatin1String("403"))
        QCOMPARE(h.auth.sessionExpiredCalls, 0);
    QCOMPARE(h.cache.count(), 0);
    // A timed-out attempt ran to the session's limit; no other row waited on one.
    QCOMPARE(limits.now() - limitsStart,
             outcome == QLatin1String("timeout") ? Duration(3 * configuration.resourceTimeout) : Duration(0));
}

void TestYTMusicClientFailures::failuresReadAsLoadingErrors_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("retryable");
    QTest::newRow("not found") << "404" << "Server Error" << "Something went wrong (Error 404)." << false;
    QTest::newRow("server failure") << "503" << "Server Error" << "Something went wrong (Error 503)." << true;
    QTest::newRow("expired session") << "401" << "Authentication Required"
                                     << "Your session has expired. Please sign in again." << false;
    QTest::newRow("signed out") << "signed out" << "Authentication Required"
                                << "Please sign in to access this content." << false;
    QTest::newRow("not an object") << "array" << "Data Error" << "Unable to load content. Please try again." << false;
    QTest::newRow("connection dropped") << "dropped" << "Connection Error"
                                        << "Unable to connect. Please check your internet connection." << true;
}

// What a page shows for each failure of a real request.
void TestYTMusicClientFailures::failuresReadAsLoadingErrors()
{
    QFETCH(QString, outcome);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, retryable);

    ClientHarness h;
    FixtureResponse response = FixtureResponse::json(R"({"ok":true})");
    if (outcome == QLatin1String("array"))
        response.body = "[]";
    else if (outcome == QLatin1String("dropped"))
        response.dropConnection = true;
    else if (outcome != QLatin1String("signed out"))
        response.status = outcome.toInt();
    h.server.setDefaultResponse(response);

    std::exception_ptr failure;
    if (outcome == QLatin1String("signed out")) {
        failure = h.fail(h.client->rateSong(QStringLiteral("v"), LikeStatus::like));
    } else {
        h.signIn();
        failure = h.fail(h.client->getPlaylist(QStringLiteral("PL1")));
    }
    QVERIFY(failure);

    const LoadingError error = LoadingError::from(failure);
    QCOMPARE(error.title, title);
    QCOMPARE(error.message, message);
    QCOMPARE(error.isRetryable, retryable);
    QCOMPARE(error.underlyingError, failure);
}

void TestYTMusicClientFailures::aFailedRequestSaysWhatItWasFor_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("line");
    const auto row = [](const char *name, int status, const QString &line, const QByteArray &body = "{}",
                        const char *rowName = nullptr) {
        for (int i = 0; i < int(std::size(kFamilies)); ++i) {
            if (qstrcmp(kFamilies[i].name, name) == 0)
                QTest::newRow(rowName ? rowName : name) << i << status << body << line;
        }
    };
    // The kind of item, not its id: ids of what the user listens to stay out.
    row("album", 404, QStringLiteral("API error: HTTP 404 for browse of an album"));
    row("rating", 401, QStringLiteral("Auth error: HTTP 401 for like/like of a video"));
    row("subscription", 404, QStringLiteral("API error: HTTP 404 for subscription/subscribe of a channel"));
    // The service's own pages are named; tokens and search text never are.
    row("feeds", 404, QStringLiteral("API error: HTTP 404 for browse FEmusic_explore"));
    row("feed continuation", 404, QStringLiteral("API error: HTTP 404 for browse continuation"));
    // A further page's operation adds no line to the request's.
    row("playlist continuation", 404, QStringLiteral("API error: HTTP 404 for browse continuation"));
    row("search", 404, QStringLiteral("API error: HTTP 404 for search"));
    // One line per request, however many attempts it took.
    row("feed continuation", 503, QStringLiteral("API error: HTTP 503 after 3 attempts for browse continuation"), "{}",
        "retried further page");
    row("feed continuation", 200, QStringLiteral("Unreadable answer (Response is not valid JSON) for browse continuation"),
        "<html>cut", "unreadable further page");
    row("search", 200, QStringLiteral("Unreadable answer (Response is not a JSON object) for search"), "[]",
        "search not an object");
}

// The one warning or error a failed request leaves says what it was for.
void TestYTMusicClientFailures::aFailedRequestSaysWhatItWasFor()
{
    QFETCH(int, family);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, line);
    ClientHarness h;
    h.signIn();
    h.server.setDefaultResponse(FixtureResponse::json(body, status));
    LogCapture log;
    QVERIFY(h.fail(kFamilies[family].run(*h.client)));
    QStringList shown;
    for (const LogCapture::Entry &entry : log.entries()) {
        if (entry.category == QLatin1String("tamro.API") && entry.type != QtDebugMsg && entry.type != QtInfoMsg)
            shown.append(entry.message);
    }
    QCOMPARE(shown, QStringList{line});
}

QTEST_GUILESS_MAIN(TestYTMusicClientFailures)
#include "tst_ytmusicclientfailures.moc"
