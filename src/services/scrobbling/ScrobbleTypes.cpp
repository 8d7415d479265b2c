/*
 * Builds scrobble records, converts them to and from the JSON kept on disk, and creates the errors
 * the services report. fromJson() checks every field it reads and throws on the first bad one, so
 * a caller gets a complete track or none; ScrobbleQueue::read() relies on this to skip single
 * entries. The error factories pair each kind with a text for the user, and
 * scrobbleErrorDescription() reduces any caught exception to such a text.
 */
#include "services/scrobbling/ScrobbleTypes.h"

#include "models/ModelJson.h"

#include <QJsonValue>

#include <cmath>

namespace tamro {

// Every call creates a new id, so two plays of the same song stay distinct when
// ScrobbleQueue::markCompleted() removes entries by id.
ScrobbleTrack ScrobbleTrack::make(QString title, QString artist, std::optional<QString> album,
                                  std::optional<double> duration, double timestamp, std::optional<QString> videoId)
{
    return ScrobbleTrack{QUuid::createUuid(), std::move(title),    std::move(artist), std::move(album),
                         duration,            timestamp,           std::move(videoId)};
}

QJsonObject ScrobbleTrack::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper());
    json.insert(QStringLiteral("title"), title);
    json.insert(QStringLiteral("artist"), artist);
    // Empty optionals are left out rather than written as null; fromJson() reads both forms as
    // empty.
    if (album)
        json.insert(QStringLiteral("album"), *album);
    if (duration)
        json.insert(QStringLiteral("duration"), *duration);
    json.insert(QStringLiteral("timestamp"), timestamp);
    if (videoId)
        json.insert(QStringLiteral("videoId"), *videoId);
    return json;
}

namespace {

// An absent key and a null are both reported as missing. An empty string is accepted.
QString requiredString(const JsonValue &json, const char *key)
{
    const JsonValue value = json[key];
    if (!value.exists() || value.isNull())
        throw ModelDecodeError(QString::fromLatin1(key), QStringLiteral("missing"));
    std::optional<QString> text = value.string();
    if (!text)
        throw ModelDecodeError(QString::fromLatin1(key), QStringLiteral("not a string"));
    return *text;
}

// Only an absent or null value counts as empty. A value of another type still throws, so damage is
// not mistaken for a missing field.
std::optional<QString> optionalString(const JsonValue &json, const char *key)
{
    const JsonValue value = json[key];
    if (!value.exists() || value.isNull())
        return std::nullopt;
    std::optional<QString> text = value.string();
    if (!text)
        throw ModelDecodeError(QString::fromLatin1(key), QStringLiteral("not a string"));
    return text;
}

// Accepts numbers from -maxSeconds to maxSeconds, both included; absent or null gives an empty
// result.
std::optional<double> optionalBoundedNumber(const JsonValue &json, const char *key)
{
    const JsonValue value = json[key];
    if (!value.exists() || value.isNull())
        return std::nullopt;
    const std::optional<double> number = value.number();
    if (!number || !std::isfinite(*number))
        throw ModelDecodeError(QString::fromLatin1(key), QStringLiteral("not a finite number"));
    // A huge value would never age out of the queue and has no whole seconds.
    if (std::fabs(*number) > ScrobbleTrack::maxSeconds)
        throw ModelDecodeError(QString::fromLatin1(key), QStringLiteral("out of range"));
    return number;
}

} // namespace

ScrobbleTrack ScrobbleTrack::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        throw ModelDecodeError(QString(), QStringLiteral("not an object"));
    ScrobbleTrack track;
    track.id = QUuid::fromString(requiredString(json, "id"));
    // QUuid::fromString() does not throw on malformed text but returns a null id, so the check has
    // to be made here.
    if (track.id.isNull())
        throw ModelDecodeError(QStringLiteral("id"), QStringLiteral("not a UUID"));
    track.title = requiredString(json, "title");
    track.artist = requiredString(json, "artist");
    track.album = optionalString(json, "album");
    track.duration = optionalBoundedNumber(json, "duration");
    // Read through the optional helper for its range check, then required: without a timestamp,
    // pruneExpired() could not tell the entry's age.
    const std::optional<double> timestamp = optionalBoundedNumber(json, "timestamp");
    if (!timestamp)
        throw ModelDecodeError(QStringLiteral("timestamp"), QStringLiteral("missing"));
    track.timestamp = *timestamp;
    track.videoId = optionalString(json, "videoId");
    return track;
}

ScrobbleError::ScrobbleError(Kind kind, QString description, QString detail, std::optional<double> retryAfter)
    : Error(std::move(description))
    , m_kind(kind)
    , m_detail(std::move(detail))
    , m_retryAfter(retryAfter)
{
}

// The wait is cleaned before it is used. NaN, infinite and negative values are dropped first,
// which gives the text without a number, and only then is a large finite wait cut to maxSeconds. A
// wait of 12.9 reads "12 seconds" in the text, while the error itself keeps 12.9.
ScrobbleError ScrobbleError::rateLimited(std::optional<double> retryAfter)
{
    if (retryAfter && (!std::isfinite(*retryAfter) || *retryAfter < 0))
        retryAfter.reset();
    // Beyond any wait worth showing, and its whole seconds must fit.
    if (retryAfter && *retryAfter > ScrobbleTrack::maxSeconds)
        retryAfter = ScrobbleTrack::maxSeconds;
    const QString text = retryAfter ? QStringLiteral("Rate limited. Try again in %1 seconds.")
                                          .arg(static_cast<qint64>(std::trunc(*retryAfter)))
                                    : QStringLiteral("Rate limited. Please try again later.");
    return ScrobbleError(Kind::rateLimited, text, {}, retryAfter);
}

ScrobbleError ScrobbleError::networkError(QString underlying)
{
    // The description carries the prefix for the user, while the detail keeps the bare text.
    return ScrobbleError(Kind::networkError, QStringLiteral("Network error: ") + underlying, underlying, {});
}

ScrobbleError ScrobbleError::invalidResponse(QString message)
{
    return ScrobbleError(Kind::invalidResponse, QStringLiteral("Invalid response: ") + message, message, {});
}

ScrobbleError ScrobbleError::invalidCredentials()
{
    return ScrobbleError(Kind::invalidCredentials, QStringLiteral("Invalid credentials. Please reconnect your account."),
                         {}, {});
}

ScrobbleError ScrobbleError::sessionExpired()
{
    return ScrobbleError(Kind::sessionExpired, QStringLiteral("Session expired. Please reconnect your account."), {},
                         {});
}

ScrobbleError ScrobbleError::serviceUnavailable()
{
    return ScrobbleError(Kind::serviceUnavailable,
                         QStringLiteral("Service temporarily unavailable. Please try again later."), {}, {});
}

// `error` must hold an exception, since rethrowing a null pointer is undefined behaviour.
QString scrobbleErrorDescription(const std::exception_ptr &error)
{
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr. Error is caught first
        // so that its userMessage() is used instead of the plain what() text, and the last handler
        // covers thrown values that are not std::exception.
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.userMessage();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("The operation couldn't be completed.");
    }
}

} // namespace tamro
