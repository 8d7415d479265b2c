#pragma once

// Pieces of the InnerTube protocol that the music and the video client share.

#include "models/JsonValue.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <exception>

namespace tamro {
class YTMusicError;
}

namespace tamro::InnerTubeSupport {

// The music service's web origin: scheme and host, no path, no trailing slash.
QString musicWebOrigin();
// The registrable domain whose cookies carry the sign-in.
QString cookieDomain();

// timestamp "_" lowercase hex SHA-1 of "timestamp sapisid origin".
QString sapisidHash(const QString &sapisid, const QString &origin, qint64 timestamp);

// A failed request's line: `failure` ("API error: HTTP 404") and what the
// request was for, written with `log` (apilog::error or apilog::warning).
// The line names the endpoint and the kind of item it asked about ("browse
// of an album", "next of a video", "browse continuation"), or the service's
// own page by its fixed id ("browse FEmusic_home"). The item's own id, like
// every id of what the user listens to, is not written here, nor are tokens
// or search text.
// With more than one attempt, the line says how many there were.
void logRequestFailure(void (*log)(const char *, ...), const QString &failure, const QString &endpoint,
                       const QJsonObject &body, int attempts = 1);

// The one line of a request that failed after `attempts` attempts, written
// once its retries are over: `prefix` ("YouTube " or empty) starts it. An
// authentication failure was written by its attempt, a cancellation is none.
// Returns the failure to pass on, a client error marked as logged.
std::exception_ptr logFailedRequest(const std::exception_ptr &failure, const QString &prefix, int attempts,
                                    const QString &endpoint, const QJsonObject &body);

// An answer longer than the `cap` bytes the client reads: the client's parse
// error, as an answer the app cannot read.
YTMusicError oversizedAnswer(qint64 cap);

// A successful answer's JSON object. Bytes that are not JSON, or JSON whose
// top level is not an object (`notObjectMessage`), are the client's parse
// error: the same answer would come back on a retry.
JsonDocument readJsonObjectAnswer(const QByteArray &data,
                                  const QString &notObjectMessage = QStringLiteral("Response is not a JSON object"));

} // namespace tamro::InnerTubeSupport
