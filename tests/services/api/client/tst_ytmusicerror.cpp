/*
 * Checks what errors say to users and logs, how failures are sorted into retry, rethrow or cancel,
 * and how the retry loop acts on that. The tables pass a plain case index, and the tests turn it
 * into an error through errorCase or their own switch. The loop tests hand RetryPolicy an
 * operation that counts its runs together with a ManualClock, so waits are measured on that clock
 * and not in real time. Operations capture the test's locals by reference and must therefore
 * finish before the test returns.
 */
#include "services/api/RetryPolicy.h"
#include "services/api/YTMusicError.h"

#include "ClientTestSupport.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

class TestYTMusicError : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void networkErrorDescriptionsNeverCarryTheUrl();
    void retryClassification_data();
    void retryClassification();
    void retriesWithBackoffAndThrowsTheLastError();
    void retrySucceedsAfterOneWait();
    void zeroAttemptsRunNothing();
    void cancellationDuringTheWaitStopsFurtherAttempts();
};

void TestYTMusicError::texts_data()
{
    // The index must agree with the switch in errorCase, which builds the error for the row.
    QTest::addColumn<int>("caseIndex");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("suggestion");

    const QString retry = QStringLiteral("Try again. If the problem persists, the service may be temporarily unavailable.");
    // With a code, the user sees only the number; the message "HTTP 503" stays in the description.
    QTest::newRow("apiError with code") << 0 << "API error (503): HTTP 503" << "Something went wrong (Error 503)." << retry;
    QTest::newRow("apiError without code") << 1 << "API error: boom" << "Something went wrong. Please try again." << retry;
    // The message of an unknown error reaches the user word for word, with no prefix.
    QTest::newRow("unknown") << 2 << "odd thing" << "odd thing" << "Try again later.";
    QTest::newRow("authExpired") << 3 << "Your session has expired. Please sign in again."
                                 << "Your session has expired. Please sign in again."
                                 << "Sign in to your YouTube Music account.";
    QTest::newRow("notAuthenticated") << 4 << "You're not signed in. Please sign in to continue."
                                      << "Please sign in to access this content."
                                      << "Sign in to your YouTube Music account.";
    QTest::newRow("parseError") << 5 << "Failed to parse response: Response is not a JSON object"
                                << "Unable to load content. Please try again." << retry;
    // Here too the user reads the message itself; just the description puts "Invalid input:" in
    // front.
    QTest::newRow("invalidInput") << 6 << "Invalid input: Invalid podcast show ID: MPSPP"
                                  << "Invalid podcast show ID: MPSPP" << "Please check the input and try again.";
    QTest::newRow("playbackError") << 7 << "Playback error: gone" << "Unable to play this track. Try a different one."
                                   << "Try playing a different track.";
    QTest::newRow("networkError") << 8 << "Network error: The request timed out."
                                  << "Unable to connect. Please check your internet connection."
                                  << "Check your internet connection and try again.";
}

// The default covers index 8 and every index without a case, so a new index left out here would
// quietly become a time-out. Indices 10 to 15 are built in retryClassification and do not get this
// far.
static YTMusicError errorCase(int index)
{
    switch (index) {
    case 0:
        return YTMusicError::apiError(QStringLiteral("HTTP 503"), 503);
    case 1:
        return YTMusicError::apiError(QStringLiteral("boom"), std::nullopt);
    case 2:
        return YTMusicError::unknown(QStringLiteral("odd thing"));
    case 3:
        return YTMusicError::authExpired();
    case 4:
        return YTMusicError::notAuthenticated();
    case 5:
        return YTMusicError::parseError(QStringLiteral("Response is not a JSON object"));
    case 6:
        return YTMusicError::invalidInput(QStringLiteral("Invalid podcast show ID: MPSPP"));
    case 7:
        return YTMusicError::playbackError(QStringLiteral("gone"));
    default:
        return YTMusicError::networkError(NetworkFailure::timeout());
    }
}

void TestYTMusicError::texts()
{
    QFETCH(int, caseIndex);
    QFETCH(QString, description);
    QFETCH(QString, user);
    QFETCH(QString, suggestion);
    const YTMusicError error = errorCase(caseIndex);
    QCOMPARE(error.errorDescription(), description);
    QCOMPARE(error.userFriendlyMessage(), user);
    // Both user-facing methods must give the same text.
    QCOMPARE(error.userMessage(), user);
    QCOMPARE(error.recoverySuggestion(), suggestion);
    QCOMPARE(QString::fromUtf8(error.what()), description);
    // Only network errors have a debug text of their own, so it is checked by its start and by the
    // failure text inside. For the other kinds it equals the description.
    if (error.kind() == YTMusicError::Kind::networkError) {
        QVERIFY(error.debugDescription().startsWith(QStringLiteral("YTMusicError.networkError(")));
        QVERIFY(error.debugDescription().contains(QStringLiteral("The request timed out.")));
    } else {
        QCOMPARE(error.debugDescription(), description);
    }
}

void TestYTMusicError::networkErrorDescriptionsNeverCarryTheUrl()
{
    // Every transport code maps to a fixed text; none can hold a URL.
    for (int code = 0; code <= 501; ++code) {
        const auto failure = NetworkFailure::fromReplyError(QNetworkReply::NetworkError(code));
        QVERIFY(!failure.localizedDescription().contains(QStringLiteral("://")));
        QVERIFY(!failure.localizedDescription().isEmpty());
    }
}

void TestYTMusicError::retryClassification_data()
{
    QTest::addColumn<int>("caseIndex");
    QTest::addColumn<bool>("onlyUnsent");
    // The verdict is stored as an int, so the test casts the result of classify before comparing.
    QTest::addColumn<int>("verdict");

    using V = RetryPolicy::Verdict;
    // 0 apiError 503, 1 apiError no code, 2 unknown, 3 authExpired, 4 notAuthenticated,
    // 5 parseError, 6 invalidInput, 7 playbackError, 8 networkError (timeout),
    // 10 apiError 404, 11 apiError 429, 12 cancelled transport, 13 connection refused,
    // 14 JSON decoding error, 15 CancellationError
    QTest::newRow("503 retried") << 0 << false << int(V::retry);
    QTest::newRow("no code retried") << 1 << false << int(V::retry);
    QTest::newRow("unknown retried") << 2 << false << int(V::retry);
    QTest::newRow("authExpired ends") << 3 << false << int(V::rethrow);
    QTest::newRow("notAuthenticated ends") << 4 << false << int(V::rethrow);
    // A parseError means valid JSON of an unexpected shape and ends the attempts; a body that is
    // not JSON at all, case 14 below, is tried again.
    QTest::newRow("parseError ends") << 5 << false << int(V::rethrow);
    QTest::newRow("invalidInput ends") << 6 << false << int(V::rethrow);
    QTest::newRow("playbackError retried") << 7 << false << int(V::retry);
    QTest::newRow("time-out retried") << 8 << false << int(V::retry);
    QTest::newRow("404 ends") << 10 << false << int(V::rethrow);
    // Being told to slow down is treated like other 4xx answers: the error goes to the caller
    // instead of being waited out.
    QTest::newRow("429 ends") << 11 << false << int(V::rethrow);
    // An aborted transfer arrives as a network error but counts as cancellation, so it is neither
    // retried nor reported as a lost connection.
    QTest::newRow("cancelled transport cancels") << 12 << false << int(V::cancel);
    QTest::newRow("refused retried") << 13 << false << int(V::retry);
    QTest::newRow("bad JSON retried") << 14 << false << int(V::retry);
    QTest::newRow("cancellation cancels") << 15 << false << int(V::cancel);
    // Non-idempotent requests: only what never reached the server.
    QTest::newRow("unsent: refused retried") << 13 << true << int(V::retry);
    // After a time-out the server may already have acted on the request, so sending it again could
    // apply an edit twice. A refused connection proves that nothing arrived.
    QTest::newRow("unsent: time-out ends") << 8 << true << int(V::rethrow);
    // An answer of any status shows that the request did reach the server.
    QTest::newRow("unsent: 503 ends") << 0 << true << int(V::rethrow);
    QTest::newRow("unsent: bad JSON ends") << 14 << true << int(V::rethrow);
    QTest::newRow("unsent: cancellation cancels") << 15 << true << int(V::cancel);
}

void TestYTMusicError::retryClassification()
{
    QFETCH(int, caseIndex);
    QFETCH(bool, onlyUnsent);
    QFETCH(int, verdict);

    // Held as an exception_ptr because the cases have unrelated types: CancellationError and
    // JsonDecodingError are not YTMusicErrors.
    std::exception_ptr error;
    switch (caseIndex) {
    case 10:
        error = std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("HTTP 404"), 404));
        break;
    case 11:
        error = std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("HTTP 429"), 429));
        break;
    case 12:
        error = std::make_exception_ptr(
            YTMusicError::networkError(NetworkFailure::fromReplyError(QNetworkReply::OperationCanceledError)));
        break;
    case 13:
        error = std::make_exception_ptr(
            YTMusicError::networkError(NetworkFailure::fromReplyError(QNetworkReply::ConnectionRefusedError)));
        break;
    case 14:
        error = std::make_exception_ptr(JsonDecodingError(QStringLiteral("bad")));
        break;
    case 15:
        error = std::make_exception_ptr(CancellationError());
        break;
    default:
        error = std::make_exception_ptr(errorCase(caseIndex));
    }
    RetryPolicy policy;
    policy.onlyUnsentRequests = onlyUnsent;
    QCOMPARE(int(policy.classify(error)), verdict);
}

void TestYTMusicError::retriesWithBackoffAndThrowsTheLastError()
{
    ManualClock clock;
    const Instant start = clock.now();
    QList<Duration> attemptTimes;
    int attempt = 0;
    const RetryPolicy policy;
    // The named std::function keeps the closure alive while the coroutine runs; a coroutine lambda
    // reaches its captures through that closure.
    std::function<Task<int>()> operation = [&]() -> Task<int> {
        attemptTimes.append(clock.now() - start);
        ++attempt;
        // Each attempt throws its own code: 501, 502, then 503. That lets the check below tell the
        // last error from the first.
        throw YTMusicError::apiError(QStringLiteral("HTTP 50%1").arg(attempt), 500 + attempt);
        // Never reached, but it makes the lambda a coroutine, so the throw is stored in the Task
        // instead of escaping from the call.
        co_return 0;
    };
    const auto failure = failureOf(policy.execute<int>(clock, operation), clock);
    QCOMPARE(attempt, 3);
    // The wait doubles: 1 second after the first attempt and 2 after the second, which puts the
    // starts at 0, 1 and 3 seconds.
    QCOMPARE(attemptTimes, (QList<Duration>{std::chrono::seconds(0), std::chrono::seconds(1), std::chrono::seconds(3)}));
    try {
        std::rethrow_exception(failure);
    } catch (const YTMusicError &error) {
        QCOMPARE(error.code(), std::optional<int>(503));
    }
}

void TestYTMusicError::retrySucceedsAfterOneWait()
{
    ManualClock clock;
    const Instant start = clock.now();
    int attempt = 0;
    std::function<Task<QString>()> operation = [&]() -> Task<QString> {
        if (++attempt == 1)
            throw YTMusicError::apiError(QStringLiteral("HTTP 503"), 503);
        co_return QStringLiteral("ok");
    };
    QCOMPARE(runWithClock(RetryPolicy().execute<QString>(clock, operation), clock), QStringLiteral("ok"));
    QCOMPARE(attempt, 2);
    // One wait of one second, and nothing further once the second attempt succeeds.
    QCOMPARE(clock.now() - start, Duration(std::chrono::seconds(1)));
}

void TestYTMusicError::zeroAttemptsRunNothing()
{
    ManualClock clock;
    int runs = 0;
    std::function<Task<int>()> operation = [&]() -> Task<int> {
        ++runs;
        co_return 1;
    };
    RetryPolicy policy;
    // With no attempt there is no error to pass on, so the policy has to supply one of its own.
    policy.maxAttempts = 0;
    const auto failure = failureOf(policy.execute<int>(clock, operation), clock);
    QCOMPARE(runs, 0);
    try {
        std::rethrow_exception(failure);
    } catch (const YTMusicError &error) {
        QCOMPARE(error.kind(), YTMusicError::Kind::unknown);
        QCOMPARE(error.message(), QStringLiteral("Unknown error after retries"));
    }

    policy.maxAttempts = 1;
    std::function<Task<int>()> failing = [&]() -> Task<int> {
        ++runs;
        throw YTMusicError::networkError(NetworkFailure::timeout());
        co_return 0;
    };
    const Instant before = clock.now();
    QVERIFY(failureOf(policy.execute<int>(clock, failing), clock));
    QCOMPARE(runs, 1);
    // A time-out is worth a retry, but with one attempt allowed none is left, so the policy must
    // fail at once instead of waiting first.
    QCOMPARE(clock.now(), before);
}

void TestYTMusicError::cancellationDuringTheWaitStopsFurtherAttempts()
{
    ManualClock clock;
    int runs = 0;
    std::function<Task<int>()> operation = [&]() -> Task<int> {
        ++runs;
        throw YTMusicError::networkError(NetworkFailure::timeout());
        co_return 0;
    };
    const RetryPolicy policy;
    // Started by hand and not through runWithClock, because the clock must stand still for the
    // retry to stay in its wait.
    auto handle = spawn(policy.execute<int>(clock, operation));
    // Runs events until the operation has failed and the policy sleeps. Cancelling sooner would
    // not test the wait.
    while (clock.pendingSleepers() == 0)
        QCoreApplication::processEvents();
    handle.cancel();
    // The caller gets the cancellation, not the time-out that led to the wait.
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle));
    QCOMPARE(runs, 1);
}

QTEST_GUILESS_MAIN(TestYTMusicError)
#include "tst_ytmusicerror.moc"
