#pragma once

// The vocabulary of scrobbling: one play to report, the outcome of
// submitting it, a service's connection state and the services' errors.

#include "async/Error.h"
#include "models/JsonValue.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

namespace tamro {

// One finished (or playing) play. Immutable by convention; equal field by
// field, the id included.
struct ScrobbleTrack
{
    QUuid id;
    QString title;
    // All artists as displayed.
    QString artist;
    std::optional<QString> album;
    // Seconds; finite when present.
    std::optional<double> duration;
    // When the play started: seconds since 1970-01-01 00:00:00 UTC.
    double timestamp = 0;
    // Kept with the record, never sent to a service.
    std::optional<QString> videoId;

    // 9999-12-31 23:59:59 UTC: no play starts or lasts longer, and whole
    // seconds of anything inside fit every integer the record meets.
    static constexpr double maxSeconds = 253402300799.0;

    // A record with a fresh random id.
    static ScrobbleTrack make(QString title, QString artist, std::optional<QString> album,
                              std::optional<double> duration, double timestamp, std::optional<QString> videoId);

    // Keys are the field names; absent optionals have no key; the id in upper
    // case, the timestamp as seconds since 1970 with its fraction.
    QJsonObject toJson() const;
    // Throws ModelDecodeError naming the key when a required key is missing,
    // a value has the wrong type, or the timestamp or duration lies beyond
    // `maxSeconds` either way. Unknown keys are ignored.
    static ScrobbleTrack fromJson(const JsonValue &json);

    friend bool operator==(const ScrobbleTrack &, const ScrobbleTrack &) = default;
};

struct ScrobbleResult
{
    ScrobbleTrack track;
    bool accepted = false;
    std::optional<QString> correctedArtist;
    std::optional<QString> correctedTrack;
    // Why the scrobble was not taken; present when `accepted` is false.
    std::optional<QString> errorMessage;
    // The service's reason code when it ignored the scrobble (never "0").
    std::optional<QString> ignoredCode;

    friend bool operator==(const ScrobbleResult &, const ScrobbleResult &) = default;
};

class ScrobbleAuthState
{
public:
    enum class Kind { disconnected, authenticating, connected, error };

    ScrobbleAuthState() = default;
    static ScrobbleAuthState disconnected() { return {}; }
    static ScrobbleAuthState authenticating() { return ScrobbleAuthState(Kind::authenticating, {}); }
    static ScrobbleAuthState connected(QString username) { return ScrobbleAuthState(Kind::connected, std::move(username)); }
    static ScrobbleAuthState error(QString message) { return ScrobbleAuthState(Kind::error, std::move(message)); }

    Kind kind() const noexcept { return m_kind; }
    bool isConnected() const noexcept { return m_kind == Kind::connected; }
    // The user name when connected, the message in `error`, else empty.
    const QString &text() const noexcept { return m_text; }

    // Cases equal, and for connected and error the strings exactly.
    friend bool operator==(const ScrobbleAuthState &, const ScrobbleAuthState &) = default;

private:
    ScrobbleAuthState(Kind kind, QString text)
        : m_kind(kind), m_text(std::move(text))
    {
    }

    Kind m_kind = Kind::disconnected;
    QString m_text;
};

class ScrobbleError : public Error
{
public:
    enum class Kind { rateLimited, networkError, invalidResponse, invalidCredentials, sessionExpired, serviceUnavailable };

    static ScrobbleError rateLimited(std::optional<double> retryAfter = std::nullopt);
    static ScrobbleError networkError(QString underlying);
    static ScrobbleError invalidResponse(QString message);
    static ScrobbleError invalidCredentials();
    static ScrobbleError sessionExpired();
    static ScrobbleError serviceUnavailable();

    Kind kind() const noexcept { return m_kind; }
    // The underlying text of networkError, the message of invalidResponse.
    const QString &detail() const noexcept { return m_detail; }
    std::optional<double> retryAfter() const noexcept { return m_retryAfter; }

private:
    ScrobbleError(Kind kind, QString description, QString detail, std::optional<double> retryAfter);

    Kind m_kind;
    QString m_detail;
    std::optional<double> m_retryAfter;
};

// The description of any failure as a scrobbling log line or state shows it.
QString scrobbleErrorDescription(const std::exception_ptr &error);

} // namespace tamro

Q_DECLARE_METATYPE(tamro::ScrobbleAuthState)
