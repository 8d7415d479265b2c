/*
 * Gives the API clients' failures their fixed and translated texts and sorts them for logging. A
 * static factory picks the kind and payload, and the private constructor composes the description
 * once for the Error base. The views' texts are built from the stored kind at each call, through
 * translate(). The free functions at the end take an exception_ptr, rethrow it to recover its
 * type, and let logLoadFailure choose a log level.
 */
#include "services/api/YTMusicError.h"

#include <QCoreApplication>

namespace tamro {

namespace {

// Worded when read: the user's texts follow the in-app language.
QString retryLater()
{
    return QCoreApplication::translate("YTMusicError",
                                       "Try again. If the problem persists, the service may be temporarily unavailable.");
}

// Shared by the expired and the never-signed-in cases, whose remedy is the same although their
// messages differ.
QString signIn()
{
    return QCoreApplication::translate("YTMusicError", "Sign in to your YouTube Music account.");
}

// Used by the constructor and by errorDescription(), so what() and the description come from one
// wording. These texts are plain literals, not run through translate(), unlike the ones
// userFriendlyMessage() returns.
QString describeMusicError(YTMusicError::Kind kind, const QString &message, std::optional<int> code,
                           const std::optional<NetworkFailure> &underlying)
{
    using Kind = YTMusicError::Kind;
    switch (kind) {
    case Kind::networkError:
        // For example, networkError(NetworkFailure::timeout()) reads "Network error: The request
        // timed out."
        return QStringLiteral("Network error: ") + (underlying ? underlying->localizedDescription() : QString());
    case Kind::parseError:
        return QStringLiteral("Failed to parse response: ") + message;
    case Kind::apiError:
        // The number is optional: "quota" with 429 gives "API error (429): quota", and without a
        // code "API error: quota".
        if (code)
            return QStringLiteral("API error (") + QString::number(*code) + QStringLiteral("): ") + message;
        return QStringLiteral("API error: ") + message;
    case Kind::playbackError:
        return QStringLiteral("Playback error: ") + message;
    case Kind::invalidInput:
        return QStringLiteral("Invalid input: ") + message;
    case Kind::unknown:
        return message;
    case Kind::authExpired:
        return QStringLiteral("Your session has expired. Please sign in again.");
    case Kind::notAuthenticated:
        return QStringLiteral("You're not signed in. Please sign in to continue.");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new Kind is left out.
    return message;
}

} // namespace

// Leaves timedOut false even for TimeoutError: that flag is kept for our own time limits, not for
// timeouts the network stack reports.
NetworkFailure NetworkFailure::fromReplyError(QNetworkReply::NetworkError code)
{
    NetworkFailure failure;
    failure.code = code;
    return failure;
}

NetworkFailure NetworkFailure::timeout()
{
    NetworkFailure failure;
    failure.code = QNetworkReply::TimeoutError;
    failure.timedOut = true;
    return failure;
}

QString NetworkFailure::localizedDescription() const
{
    // Tested before the code, so the flag decides the text whatever code is stored beside it.
    if (timedOut)
        return QStringLiteral("The request timed out.");
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Could not connect to the server.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The network connection was lost.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("A server with the specified hostname could not be found.");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("The request timed out.");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("cancelled");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("An SSL error has occurred and a secure connection to the server cannot be made.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("The Internet connection appears to be offline.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("Could not connect to the proxy server.");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("The server redirected the request in a way that cannot be followed.");
    default:
        // Codes without their own wording keep their number, so they can still be told apart in a
        // log: ContentNotFoundError gives "(code 203)".
        return QStringLiteral("A network error occurred (code %1).").arg(int(code));
    }
}

QString NetworkFailure::debugText() const
{
    // The first arg() fills %1, and the two-string arg() then fills %2 and %3 in one pass, so a
    // percent sign in the description would not be taken for a placeholder. timeout() gives code:
    // 4, timedOut: true.
    return QStringLiteral("NetworkFailure(code: %1, timedOut: %2, description: \"%3\")")
        .arg(int(code))
        .arg(timedOut ? QStringLiteral("true") : QStringLiteral("false"), localizedDescription());
}

// Answers true only for failures that come before the request is handed over. Codes are listed one
// by one and the rest default to false, because a wrong true could make a non-idempotent request
// run twice.
bool NetworkFailure::requestNeverSent() const
{
    // Our own limit can run out after the request has gone out, so a timeout proves nothing about
    // delivery.
    if (timedOut)
        return false;
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

// A failure marked timedOut is not a cancellation even if its code is OperationCanceledError, so a
// time limit that ends a request by aborting it can still be reported as a timeout.
bool NetworkFailure::isCancellation() const
{
    return !timedOut && code == QNetworkReply::OperationCanceledError;
}

// The base is initialised first, so describeMusicError reads message and underlying while they are
// still whole; the moves into the members come afterwards. Being private, the constructor leaves
// the factories to pair each kind with its payload.
YTMusicError::YTMusicError(Kind kind, QString message, std::optional<int> code, std::optional<NetworkFailure> underlying)
    : Error(describeMusicError(kind, message, code, underlying))
    , m_kind(kind)
    , m_message(std::move(message))
    , m_code(code)
    , m_underlying(std::move(underlying))
{
}

// The only factory that fills m_underlying, and it always does, so a networkError has no empty
// transport failure.
YTMusicError YTMusicError::networkError(NetworkFailure underlying)
{
    return YTMusicError(Kind::networkError, {}, std::nullopt, std::move(underlying));
}

YTMusicError YTMusicError::parseError(QString message)
{
    return YTMusicError(Kind::parseError, std::move(message), std::nullopt, std::nullopt);
}

YTMusicError YTMusicError::apiError(QString message, std::optional<int> code)
{
    return YTMusicError(Kind::apiError, std::move(message), code, std::nullopt);
}

YTMusicError YTMusicError::playbackError(QString message)
{
    return YTMusicError(Kind::playbackError, std::move(message), std::nullopt, std::nullopt);
}

YTMusicError YTMusicError::invalidInput(QString message)
{
    return YTMusicError(Kind::invalidInput, std::move(message), std::nullopt, std::nullopt);
}

YTMusicError YTMusicError::unknown(QString message)
{
    return YTMusicError(Kind::unknown, std::move(message), std::nullopt, std::nullopt);
}

YTMusicError YTMusicError::authExpired()
{
    return YTMusicError(Kind::authExpired, {}, std::nullopt, std::nullopt);
}

YTMusicError YTMusicError::notAuthenticated()
{
    return YTMusicError(Kind::notAuthenticated, {}, std::nullopt, std::nullopt);
}

QString YTMusicError::errorDescription() const
{
    return describeMusicError(m_kind, m_message, m_code, m_underlying);
}

MusicClientErrorInfo::Case YTMusicError::errorCase() const
{
    switch (m_kind) {
    case Kind::networkError:
        return Case::networkError;
    case Kind::parseError:
        return Case::parseError;
    case Kind::apiError:
        return Case::apiError;
    case Kind::playbackError:
        return Case::playbackError;
    case Kind::invalidInput:
        return Case::invalidInput;
    // Leaves the switch to share the final return with any value that matches no enumerator.
    case Kind::unknown:
        break;
    case Kind::authExpired:
        return Case::authExpired;
    case Kind::notAuthenticated:
        return Case::notAuthenticated;
    }
    return Case::unknown;
}

QString YTMusicError::userFriendlyMessage() const
{
    switch (m_kind) {
    case Kind::networkError:
        return QCoreApplication::translate("YTMusicError", "Unable to connect. Please check your internet connection.");
    case Kind::parseError:
        return QCoreApplication::translate("YTMusicError", "Unable to load content. Please try again.");
    case Kind::apiError:
        // Shows the number but not the service's own message: code 503 reads "Something went wrong
        // (Error 503)." The message stays available through errorDescription().
        if (m_code)
            return QCoreApplication::translate("YTMusicError", "Something went wrong (Error %1).").arg(*m_code);
        return QCoreApplication::translate("YTMusicError", "Something went wrong. Please try again.");
    case Kind::playbackError:
        return QCoreApplication::translate("YTMusicError", "Unable to play this track. Try a different one.");
    case Kind::invalidInput:
    case Kind::unknown:
        // The payload goes to the user as it is, untranslated, so whoever raises these two kinds
        // must pass text fit for display.
        return m_message;
    case Kind::authExpired:
        return QCoreApplication::translate("YTMusicError", "Your session has expired. Please sign in again.");
    case Kind::notAuthenticated:
        return QCoreApplication::translate("YTMusicError", "Please sign in to access this content.");
    }
    return m_message;
}

QString YTMusicError::recoverySuggestion() const
{
    switch (m_kind) {
    case Kind::networkError:
        return QCoreApplication::translate("YTMusicError", "Check your internet connection and try again.");
    case Kind::parseError:
    case Kind::apiError:
        return retryLater();
    case Kind::playbackError:
        return QCoreApplication::translate("YTMusicError", "Try playing a different track.");
    case Kind::invalidInput:
        return QCoreApplication::translate("YTMusicError", "Please check the input and try again.");
    case Kind::unknown:
        return QCoreApplication::translate("YTMusicError", "Try again later.");
    case Kind::authExpired:
    case Kind::notAuthenticated:
        return signIn();
    }
    return {};
}

QString YTMusicError::debugDescription() const
{
    // Only the transport case adds detail, the numeric code and the timeout flag; the other kinds
    // reuse their description.
    if (m_kind == Kind::networkError)
        return QStringLiteral("YTMusicError.networkError(") + (m_underlying ? m_underlying->debugText() : QString())
            + QStringLiteral(")");
    return errorDescription();
}

// Works on a copy, so the mark holds only if the caller throws or stores the returned value;
// calling this and dropping the result changes nothing.
YTMusicError YTMusicError::logged() const
{
    YTMusicError copy = *this;
    copy.m_logged = true;
    return copy;
}

// The detail is kept out of the Error text, so localizedDescription() and the log lines built on
// it show only the fixed sentence. Read detail() to get the cause.
JsonDecodingError::JsonDecodingError(QString detail)
    : Error(QStringLiteral("The data couldn't be read because it isn't in the correct format."))
    , m_detail(std::move(detail))
{
}

// The pointer must hold an exception, since std::rethrow_exception requires a non-null one; this
// goes for the other helpers below too.
QString localizedDescription(const std::exception_ptr &error)
{
    try {
        // YTMusicError derives from Error, so its handler has to stand first or the general one
        // would take it.
        std::rethrow_exception(error);
    } catch (const YTMusicError &musicError) {
        return musicError.errorDescription();
    } catch (const Error &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("The operation couldn't be completed.");
    }
}

bool isLoggedByClient(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const YTMusicError &musicError) {
        return musicError.isLogged();
    } catch (...) {
        // Other exception types carry no such mark and count as not yet logged, so logLoadFailure
        // writes them at critical level.
        return false;
    }
}

void logLoadFailure(const QLoggingCategory &category, const char *what, const std::exception_ptr &failure)
{
    const QString description = localizedDescription(failure);
    // Both branches pass the text as a "%s" argument, never as the format, so percent signs in a
    // message print literally.
    if (isLoggedByClient(failure))
        qCDebug(category, "%s%s", what, qUtf8Printable(description));
    else
        qCCritical(category, "%s%s", what, qUtf8Printable(description));
}

// Decides by exception type alone; NetworkFailure::isCancellation() is not consulted here.
bool isCancellationError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tamro
