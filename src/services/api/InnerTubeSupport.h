#pragma once

// Pieces of the InnerTube protocol that the music and the video client share.

#include <QString>
#include <QtGlobal>

namespace tamro::InnerTubeSupport {

// The music service's web origin: scheme and host, no path, no trailing slash.
QString musicWebOrigin();
// The registrable domain whose cookies carry the sign-in.
QString cookieDomain();

// timestamp "_" lowercase hex SHA-1 of "timestamp sapisid origin".
QString sapisidHash(const QString &sapisid, const QString &origin, qint64 timestamp);

} // namespace tamro::InnerTubeSupport
