#include "services/api/InnerTubeSupport.h"

#include <QCryptographicHash>

namespace tamro::InnerTubeSupport {

QString musicWebOrigin()
{
    return QStringLiteral("https://music.youtube.com");
}

QString cookieDomain()
{
    return QStringLiteral("youtube.com");
}

QString sapisidHash(const QString &sapisid, const QString &origin, qint64 timestamp)
{
    const QString stamp = QString::number(timestamp);
    const QByteArray input = (stamp + QLatin1Char(' ') + sapisid + QLatin1Char(' ') + origin).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex();
    return stamp + QLatin1Char('_') + QString::fromLatin1(digest);
}

} // namespace tamro::InnerTubeSupport
