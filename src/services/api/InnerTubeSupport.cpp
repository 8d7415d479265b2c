#include "services/api/InnerTubeSupport.h"

#include "async/DiagnosticsLogger.h"

#include <QCryptographicHash>
#include <QJsonArray>

#include <utility>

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

namespace {

// The kind of item a browse id names, by the service's prefixes.
QString browseKind(const QString &browseId)
{
    static const std::pair<const char *, const char *> kinds[] = {
        {"MPRE", "an album"}, {"VL", "a playlist"}, {"UC", "a channel"}, {"MPSP", "a podcast"},
    };
    for (const auto &[prefix, kind] : kinds) {
        if (browseId.startsWith(QLatin1String(prefix)))
            return QLatin1String(kind);
    }
    return QStringLiteral("a page");
}

} // namespace

void logRequestFailure(void (*log)(const char *, ...), const QString &failure, const QString &endpoint,
                       const QJsonObject &body)
{
    const QJsonObject target = body.value(QStringLiteral("target")).toObject();
    const std::pair<QJsonValue, const char *> items[] = {
        {body.value(QStringLiteral("browseId")), nullptr},
        {body.value(QStringLiteral("videoId")), "a video"},
        {body.value(QStringLiteral("playlistId")), "a playlist"},
        {target.value(QStringLiteral("videoId")), "a video"},
        {target.value(QStringLiteral("playlistId")), "a playlist"},
        {body.value(QStringLiteral("channelIds")).toArray().at(0), "a channel"},
        {body.value(QStringLiteral("videoIds")).toArray().at(0), "songs"},
    };
    QString shown = endpoint;
    QString id;
    for (const auto &[value, kind] : items) {
        if (!value.isString() || value.toString().isEmpty())
            continue;
        id = value.toString();
        // The service's own pages (home, history, the library's shelves) are
        // fixed names, the same for everyone.
        if (!kind && id.startsWith(QLatin1String("FE")))
            shown += QLatin1Char(' ') + logSafeText(id, 80);
        else
            shown += QStringLiteral(" of ") + (kind ? QLatin1String(kind) : browseKind(id));
        break;
    }
    if (id.isEmpty() && body.contains(QStringLiteral("continuation")))
        shown += QStringLiteral(" continuation");
    log("%s for %s", qUtf8Printable(failure), qUtf8Printable(shown));
}

} // namespace tamro::InnerTubeSupport
