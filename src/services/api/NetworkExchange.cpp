#include "services/api/NetworkExchange.h"

#include "async/NetworkAwait.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace tamro {

// Named (not anonymous) so the coroutine frame below may hold them.
namespace exchange_detail {

// Our own limits rather than the request's transfer timeout: an abort for
// time must read as a time-out, not as a cancellation.
class ExchangeTimeouts
{
public:
    ExchangeTimeouts(QNetworkReply *reply, std::chrono::milliseconds idle, std::chrono::milliseconds total)
    {
        m_idle.setSingleShot(true);
        m_total.setSingleShot(true);
        const auto expire = [this, reply = QPointer<QNetworkReply>(reply)] {
            if (reply && !reply->isFinished()) {
                m_timedOut = true;
                reply->abort();
            }
        };
        QObject::connect(&m_idle, &QTimer::timeout, &m_idle, expire);
        QObject::connect(&m_total, &QTimer::timeout, &m_total, expire);
        const auto progressed = [this] { m_idle.start(); };
        QObject::connect(reply, &QNetworkReply::downloadProgress, &m_idle, progressed);
        QObject::connect(reply, &QNetworkReply::uploadProgress, &m_idle, progressed);
        m_idle.start(idle);
        m_total.start(total);
    }
    ExchangeTimeouts(const ExchangeTimeouts &) = delete;
    ExchangeTimeouts &operator=(const ExchangeTimeouts &) = delete;

    bool timedOut() const { return m_timedOut; }
    void stop()
    {
        m_idle.stop();
        m_total.stop();
    }

private:
    QTimer m_idle;
    QTimer m_total;
    bool m_timedOut = false;
};

NetworkResult classifyFinishedReply(QNetworkReply &reply)
{
    NetworkResult result;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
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
    result.data = reply.readAll();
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
    checkCancellation();
    const APISessionConfiguration &configuration = session.configuration();
    if (!request.hasRawHeader("User-Agent"))
        request.setRawHeader("User-Agent", APISessionConfiguration::userAgent.toUtf8());
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!request.attribute(QNetworkRequest::RedirectPolicyAttribute).isValid())
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    const OwnedReply reply(session.manager().sendCustomRequest(request, verb, body));
    exchange_detail::ExchangeTimeouts timeouts(reply.get(), std::min(requestTimeout, configuration.requestTimeout),
                                               configuration.resourceTimeout);

    // Ends with CancellationError when the reply was deleted meanwhile.
    co_await awaitReply(reply.get());
    timeouts.stop();

    if (timeouts.timedOut()) {
        NetworkResult result;
        result.kind = NetworkResult::Kind::transportFailure;
        result.failure = NetworkFailure::timeout();
        co_return result;
    }
    co_return exchange_detail::classifyFinishedReply(*reply.get());
}

} // namespace tamro
