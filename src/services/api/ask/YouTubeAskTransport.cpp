#include "services/api/ask/YouTubeAskTransport.h"

#include "async/AnswerSizeGuard.h"
#include "async/NetworkAwait.h"
#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace tamro {

QDebug operator<<(QDebug debug, const YouTubeAskHTTPResponse &)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << redactedHTTPResponseText;
    return debug;
}

YouTubeAskTransportError::YouTubeAskTransportError(Case errorCase)
    : Error(QString::fromLatin1(errorCase == responseTooLarge ? "YouTubeAskTransportError.responseTooLarge"
                                                              : "YouTubeAskTransportError.invalidResponse"))
    , m_case(errorCase)
{
}

// Named, not anonymous: the type lives in a coroutine frame.
namespace ask_transport_detail {

// How one exchange ended when a handler ended it itself. The signal handlers
// and the waiting task share it; everything runs on the main thread, so no
// lock. The answer's bytes and their cap are the AnswerSizeGuard's.
struct BoundedLoad
{
    // Set once, by the first handler that ends the exchange itself.
    std::optional<YouTubeAskTransportError::Case> outcome;

    void fail(QNetworkReply *reply, YouTubeAskTransportError::Case errorCase)
    {
        if (outcome)
            return;
        outcome = errorCase;
        reply->abort();
    }
};

} // namespace ask_transport_detail

using ask_transport_detail::BoundedLoad;

YouTubeAskTransport::YouTubeAskTransport(QNetworkAccessManager &manager, qint64 maximumBytes)
    : m_manager(manager)
    , m_maximumBytes(maximumBytes)
{
}

std::optional<int> YouTubeAskTransport::effectivePort(const QUrl &url)
{
    if (url.port() != -1)
        return url.port();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("http"))
        return 80;
    return std::nullopt;
}

bool YouTubeAskTransport::isSameOrigin(const QUrl &origin, const QUrl &target)
{
    if (!target.isValid() || target.isEmpty())
        return false;
    return origin.scheme().toLower() == target.scheme().toLower()
        && origin.host().toLower() == target.host().toLower() && effectivePort(origin) == effectivePort(target);
}

Task<YouTubeAskHTTPResponse> YouTubeAskTransport::send(YouTubeAskPreparedRequest prepared)
{
    const QUrl origin = prepared.request.url();
    if (!origin.isValid() || origin.isEmpty())
        throw YouTubeAskTransportError(YouTubeAskTransportError::invalidResponse);
    // Cancelled before sending: nothing goes out.
    checkCancellation();

    prepared.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                  QNetworkRequest::UserVerifiedRedirectPolicy);
    OwnedReply owned(m_manager.sendCustomRequest(prepared.request, prepared.verb, prepared.body));
    QPointer<QNetworkReply> reply = owned.get();
    auto load = std::make_shared<BoundedLoad>();
    AnswerSizeGuard sizeGuard(owned.get(), m_maximumBytes);

    QNetworkReply *raw = reply.data();
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, load, origin](const QUrl &target) {
        if (load->outcome)
            return;
        if (isSameOrigin(origin, target))
            emit raw->redirectAllowed();
        else
            load->fail(raw, YouTubeAskTransportError::invalidResponse);
    });
    // Ends with CancellationError only for our own cancellation; a time-out
    // the reply reports as "cancelled" comes back as a reply error below.
    co_await awaitReply(raw);
    if (!reply)
        throw CancellationError();
    if (load->outcome)
        throw YouTubeAskTransportError(*load->outcome);
    if (sizeGuard.tooLarge()) {
        apilog::warning("Ask answer is %s", qUtf8Printable(AnswerSizeGuard::describe(m_maximumBytes)));
        throw YouTubeAskTransportError(YouTubeAskTransportError::responseTooLarge);
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Connection and proxy failures, and anything without an HTTP status,
    // are the session's own errors; HTTP error statuses are answers.
    if (error != QNetworkReply::NoError && (!status.isValid() || error < QNetworkReply::ContentAccessDenied))
        throw YTMusicError::networkError(NetworkFailure::fromReplyError(error));
    if (!status.isValid())
        throw YouTubeAskTransportError(YouTubeAskTransportError::invalidResponse);
    co_return YouTubeAskHTTPResponse{sizeGuard.takeBody(), status.toInt()};
}

} // namespace tamro
