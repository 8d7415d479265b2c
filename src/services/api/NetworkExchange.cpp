/*
 * Sends one HTTP request and turns its end into a NetworkResult. While the coroutine waits for the
 * reply, a second task watches the idle and total limits and a size guard watches the body; the
 * time watch ends the exchange by aborting the reply. The flags left by these two are read before
 * the HTTP status, because a cut-off reply may already carry one. LimitState is shared between the
 * watching task, the progress handlers and the timeouts object.
 */
#include "services/api/NetworkExchange.h"

#include "async/AnswerSizeGuard.h"
#include "async/NetworkAwait.h"

#include <QNetworkReply>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace tamro {

// Named (not anonymous) so the coroutine frame below may hold them.
namespace exchange_detail {

// Our own limits rather than the request's transfer timeout: an abort for
// time must read as a time-out, not as a cancellation. They run on the
// session's clock.
struct LimitState
{
    // Becomes null when the reply is destroyed, so the watcher can wake later without touching a
    // dead object.
    QPointer<QNetworkReply> reply;
    Instant lastProgress;
    bool timedOut = false;
};

// Sleeps until the nearer deadline, then computes it again, as progress may have moved it. With
// idle 15 s and total 30 s, bytes at 10 s make the wake-up at 15 s sleep on until 25 s; bytes at
// 20 s move the deadline to 30 s, not 35 s, because `end` caps it.
Task<void> watchLimits(std::shared_ptr<LimitState> state, ClockRef clock, Duration idle, Instant end)
{
    for (;;) {
        const Instant deadline = std::min(state->lastProgress + idle, end);
        const Instant now = clock->now();
        if (now >= deadline)
            break;
        co_await clock->sleep(deadline - now);
    }
    if (state->reply && !state->reply->isFinished()) {
        // Set before abort(), which can emit finished() before it returns; the waiting side must
        // then already see a time-out.
        state->timedOut = true;
        state->reply->abort();
    }
}

class ExchangeTimeouts
{
public:
    ExchangeTimeouts(QNetworkReply *reply, Clock &clock, std::chrono::milliseconds idle,
                     std::chrono::milliseconds total)
        : m_state(std::make_shared<LimitState>())
    {
        // The reply and the start time must be in place before the watcher is spawned, since its
        // first deadline is computed from them.
        m_state->reply = reply;
        m_state->lastProgress = clock.now();
        // The reply may outlive the client whose clock this is.
        const auto progressed = [state = m_state, clock = ClockRef(clock)] {
            if (clock.isAlive())
                state->lastProgress = clock->now();
        };
        // With the reply as context object the connections end with it; the handler owns its share
        // of the state, so it does not depend on this object.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progressed);
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, progressed);
        m_watch = spawn(watchLimits(m_state, clock, idle, clock.now() + total));
    }
    ~ExchangeTimeouts() { stop(); }
    ExchangeTimeouts(const ExchangeTimeouts &) = delete;
    ExchangeTimeouts &operator=(const ExchangeTimeouts &) = delete;

    bool timedOut() const { return m_state->timedOut; }
    // Runs once after the wait and again from the destructor, which also covers leaving by an
    // exception.
    void stop() { m_watch.cancel(); }

private:
    std::shared_ptr<LimitState> m_state;
    TaskHandle<void> m_watch;
};

NetworkResult classifyFinishedReply(QNetworkReply &reply, QByteArray body)
{
    NetworkResult result;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP response arrived: the body is dropped and the reply's error becomes
    // the failure.
    if (!status.isValid()) {
        result.kind = NetworkResult::Kind::transportFailure;
        // A reply without an error and without a status is not an HTTP response.
        result.failure = NetworkFailure::fromReplyError(reply.error() == QNetworkReply::NoError
                                                            ? QNetworkReply::ProtocolFailure
                                                            : reply.error());
        return result;
    }
    const int code = status.toInt();
    result.statusCode = code;
    result.data = std::move(body);
    if (code == 401 || code == 403)
        result.kind = NetworkResult::Kind::authFailure;
    else if (code >= 200 && code <= 299)
        result.kind = NetworkResult::Kind::success;
    else
        result.kind = NetworkResult::Kind::httpFailure;
    return result;
}

} // namespace exchange_detail

Task<NetworkResult> performNetworkRequest(APISession &session, QNetworkRequest request, QByteArray verb,
                                          QByteArray body, std::chrono::milliseconds requestTimeout)
{
    // A task cancelled before this point sends nothing.
    checkCancellation();
    const APISessionConfiguration &configuration = session.configuration();
    if (!request.hasRawHeader("User-Agent"))
        request.setRawHeader("User-Agent", APISessionConfiguration::userAgent.toUtf8());
    // Manual control keeps Qt from loading or saving cookies by itself; a Cookie header set by the
    // caller is left alone.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!request.attribute(QNetworkRequest::RedirectPolicyAttribute).isValid())
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // Declared before the two watchers that use the raw pointer, so it is destroyed after them.
    const OwnedReply reply(session.manager().sendCustomRequest(request, verb, body));
    // The caller can shorten the idle limit but not extend it: against a session limit of 15000
    // ms, 5000 stays 5000 and 60000 becomes 15000.
    exchange_detail::ExchangeTimeouts timeouts(reply.get(), session.clock(),
                                               std::min(requestTimeout, configuration.requestTimeout),
                                               configuration.resourceTimeout);
    AnswerSizeGuard sizeGuard(reply.get(), configuration.maximumAnswerSize);

    // Ends with CancellationError when the reply was deleted meanwhile.
    co_await awaitReply(reply.get());
    timeouts.stop();

    if (sizeGuard.tooLarge()) {
        NetworkResult result;
        result.kind = NetworkResult::Kind::tooLarge;
        co_return result;
    }

    // Must come before classification: a reply that stalled after its 200 status would otherwise
    // pass as a success with part of its body.
    if (timeouts.timedOut()) {
        NetworkResult result;
        result.kind = NetworkResult::Kind::transportFailure;
        result.failure = NetworkFailure::timeout();
        co_return result;
    }
    co_return exchange_detail::classifyFinishedReply(*reply.get(), sizeGuard.takeBody());
}

} // namespace tamro
