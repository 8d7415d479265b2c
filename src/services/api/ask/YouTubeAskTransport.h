#pragma once

// One Ask HTTP exchange with three guarantees a plain download lacks: the
// body never grows past the Ask response cap, a redirect never leaves the
// request's origin, and cancelling the calling task stops the exchange at
// once. Status codes and bodies are handed back as they are. Main thread.

#include "async/Task.h"
#include "services/api/ask/YouTubeAskRequestSnapshot.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

QT_BEGIN_NAMESPACE
class QDebug;
class QNetworkAccessManager;
QT_END_NAMESPACE

namespace tamro {

struct YouTubeAskHTTPResponse
{
    QByteArray data;
    int statusCode = 0;
};

inline constexpr char redactedHTTPResponseText[] = "<redacted YouTube Ask HTTP response>";
QDebug operator<<(QDebug debug, const YouTubeAskHTTPResponse &response);

class YouTubeAskTransportError final : public Error
{
public:
    enum Case : int { responseTooLarge, invalidResponse };

    YouTubeAskTransportError(Case errorCase); // NOLINT(google-explicit-constructor): cases convert freely
    Case errorCase() const noexcept { return m_case; }

private:
    Case m_case;
};

class YouTubeAskTransport
{
public:
    // `manager` keeps no cache and no cookies; it outlives the transport.
    explicit YouTubeAskTransport(QNetworkAccessManager &manager, qint64 maximumBytes);

    // Fails with YouTubeAskTransportError, CancellationError (only for the
    // caller's own cancellation) or YTMusicError::networkError.
    Task<YouTubeAskHTTPResponse> send(YouTubeAskPreparedRequest request);

    // The explicit port, else 443 for https and 80 for http, else none.
    static std::optional<int> effectivePort(const QUrl &url);
    // Same lower-cased scheme and host and the same effective port.
    static bool isSameOrigin(const QUrl &origin, const QUrl &target);

private:
    QNetworkAccessManager &m_manager;
    qint64 m_maximumBytes;
};

} // namespace tamro
