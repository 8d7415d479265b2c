#pragma once

// Pieces of the InnerTube protocol that the music and the video client share.

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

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
void logRequestFailure(void (*log)(const char *, ...), const QString &failure, const QString &endpoint,
                       const QJsonObject &body);

} // namespace tamro::InnerTubeSupport
