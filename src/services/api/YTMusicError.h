#pragma once

// The typed error of the API clients. Each case carries what the user needs to
// understand the failure and offers four texts: a description, a short message
// for error views, a recovery suggestion and a developer description. None of
// the texts ever holds a URL, key or cookie.

#include "async/Error.h"
#include "models/LoadingState.h"

#include <QLoggingCategory>
#include <QNetworkReply>
#include <QString>

#include <exception>
#include <optional>

namespace tamro {

// A transport failure, described by its code and a fixed text. The reply's own
// error string is never kept: it names the request URL, which carries the key.
struct NetworkFailure
{
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    // The exchange ended because one of our own time limits ran out.
    bool timedOut = false;

    static NetworkFailure fromReplyError(QNetworkReply::NetworkError code);
    static NetworkFailure timeout();

    QString localizedDescription() const;
    // The default text form of the value, for developer descriptions.
    QString debugText() const;
    // True when the request cannot have reached the server (refused, unknown
    // host, failed handshake), so even a non-idempotent request may be resent.
    bool requestNeverSent() const;
    bool isCancellation() const;
};

// Implements the models' error-view interface, so that LoadingError::from
// gives each case its title and retry rule.
class YTMusicError : public Error, public MusicClientErrorInfo
{
public:
    enum class Kind { networkError, parseError, apiError, playbackError, invalidInput, unknown, authExpired, notAuthenticated };

    static YTMusicError networkError(NetworkFailure underlying);
    static YTMusicError parseError(QString message);
    static YTMusicError apiError(QString message, std::optional<int> code);
    static YTMusicError playbackError(QString message);
    static YTMusicError invalidInput(QString message);
    static YTMusicError unknown(QString message);
    static YTMusicError authExpired();
    static YTMusicError notAuthenticated();

    Kind kind() const { return m_kind; }
    // The payload text (empty for the cases without one).
    const QString &message() const { return m_message; }
    std::optional<int> code() const { return m_code; }
    const std::optional<NetworkFailure> &underlying() const { return m_underlying; }

    QString errorDescription() const;
    QString userFriendlyMessage() const override;
    QString recoverySuggestion() const;
    QString debugDescription() const;

    QString userMessage() const override { return userFriendlyMessage(); }

    Case errorCase() const override;
    std::optional<int> statusCode() const override { return m_code; }

    // The same error, marked as already written to the log by the client
    // that raised it, so a page that shows it does not write it again.
    YTMusicError logged() const;
    bool isLogged() const { return m_logged; }

private:
    YTMusicError(Kind kind, QString message, std::optional<int> code, std::optional<NetworkFailure> underlying);

    Kind m_kind;
    QString m_message;
    std::optional<int> m_code;
    std::optional<NetworkFailure> m_underlying;
    bool m_logged = false;
};

// Bytes that are not JSON at all, from a service other than the API clients'
// (whose unreadable answers are their parse error).
class JsonDecodingError : public Error
{
public:
    explicit JsonDecodingError(QString detail);
    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

// The localized description of any failure, for log lines: a YTMusicError's
// description, another Error's text, or a fixed text for anything else.
QString localizedDescription(const std::exception_ptr &error);
// True for a CancellationError.
bool isCancellationError(const std::exception_ptr &error);
// True for a client's error that its request already wrote to the log.
bool isLoggedByClient(const std::exception_ptr &error);
// A page's failed load, as its model writes it: `what` (ending in ": ") and
// the failure, at critical level; at debug when the client's request already
// wrote it, so a failure is one line.
void logLoadFailure(const QLoggingCategory &category, const char *what, const std::exception_ptr &failure);

} // namespace tamro
