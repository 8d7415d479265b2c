/*
 * Turns the text of an opened link into a kind and an id, or nothing when no route recognises it.
 * `parse` picks one parser by scheme and host, and that parser's answer is final: a music link it
 * refuses is not offered to the video parser. Each parser finds the id in the query or the path
 * and hands it to `content`, which makes the last check on it. No state is kept between calls.
 */
#include "app/URLHandler.h"

#include "models/ServiceId.h"

#include <QUrlQuery>

namespace tamro {

namespace {

using Kind = URLHandler::ParsedContent::Kind;

// Every id a link gives goes through the one id rule; anything else makes
// the link unrecognised.
std::optional<URLHandler::ParsedContent> content(Kind kind, const QString &id)
{
    if (!isServiceId(id))
        return std::nullopt;
    return URLHandler::ParsedContent{kind, id};
}

} // namespace

// An empty first match ends the search: `?v=&v=abc` gives nothing for `v`, not `abc`.
std::optional<QString> URLHandler::queryValue(const QString &name, const QUrl &url)
{
    if (!url.hasQuery())
        return std::nullopt;
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items) {
        if (key == name)
            return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

std::optional<URLHandler::ParsedContent> URLHandler::parse(const QString &urlText, const Hosts &hosts)
{
    const QUrl url(urlText);
    const bool ownScheme = urlText.section(u':', 0, 0) == u"tamro";
    if (ownScheme)
        return parseTamroURL(url);
    const QString host = url.host().toLower();
    // Without the empty check, a link with no host would match a `hosts.music` set to an empty
    // string.
    if (!host.isEmpty() && (host == hosts.music || host == QStringLiteral("www.") + hosts.music))
        return parseYouTubeMusicURL(url);
    return parseYouTubeVideoURL(url, hosts);
}

std::optional<URLHandler::ParsedContent> URLHandler::parseTamroURL(const QUrl &url)
{
    // For direct callers; QUrl has lower-cased the scheme by now, so only `parse` enforces its
    // case.
    if (url.scheme() != u"tamro")
        return std::nullopt;
    const QString host = url.host().toLower();
    struct Route
    {
        const char16_t *host;
        const char16_t *item;
        Kind kind;
    };
    static const Route routes[] = {
        {u"play", u"v", Kind::song},
        {u"playlist", u"list", Kind::playlist},
        {u"album", u"id", Kind::album},
        {u"artist", u"id", Kind::artist},
    };
    for (const Route &route : routes) {
        if (host != QStringView(route.host))
            continue;
        if (const std::optional<QString> id = queryValue(QString::fromUtf16(route.item), url))
            return content(route.kind, *id);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<URLHandler::ParsedContent> URLHandler::parseYouTubeMusicURL(const QUrl &url)
{
    const QString path = url.path(QUrl::FullyDecoded);
    // Used for matching only: ids are cut from `path`, which keeps their case.
    const QString lowered = path.toLower();
    if (lowered.startsWith(u"/watch")) {
        if (const std::optional<QString> v = queryValue(QStringLiteral("v"), url))
            return content(Kind::song, *v);
    }
    if (lowered.startsWith(u"/playlist")) {
        if (const std::optional<QString> list = queryValue(QStringLiteral("list"), url))
            return content(Kind::playlist, *list);
    }
    if (lowered.startsWith(u"/browse/")) {
        const QString id = path.mid(8);
        if (!id.isEmpty()) {
            // `/browse/VLPLabc` becomes the playlist `PLabc`: only the `VL` is dropped.
            if (id.startsWith(u"VLPL"))
                return content(Kind::playlist, id.mid(2));
            if (hasAlbumIdPrefix(id))
                return content(Kind::album, id);
            if (isNavigableArtistId(id))
                return content(Kind::artist, id);
            // An id that neither test claims still opens as an album, provided `content` accepts
            // it.
            return content(Kind::album, id);
        }
    }
    if (lowered.startsWith(u"/channel/")) {
        const QString id = path.mid(9);
        if (!id.isEmpty())
            return content(Kind::artist, id);
    }
    return std::nullopt;
}

std::optional<URLHandler::ParsedContent> URLHandler::parseYouTubeVideoURL(const QUrl &url, const Hosts &hosts)
{
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return std::nullopt;
    if (host == hosts.videoShortLink) {
        // Skipping empty parts drops the one before the leading slash, so `/abc/def` gives `abc`.
        const QStringList components = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
        if (components.isEmpty())
            return std::nullopt;
        return content(Kind::video, components.first());
    }
    if (host == hosts.videoDomain || host == QStringLiteral("www.") + hosts.videoDomain || host == QStringLiteral("m.") + hosts.videoDomain) {
        // The whole path must match, unlike the music parser's prefix test: `/Watch` passes,
        // `/watch/` does not.
        if (url.path(QUrl::FullyDecoded).toLower() != u"/watch")
            return std::nullopt;
        if (const std::optional<QString> v = queryValue(QStringLiteral("v"), url))
            return content(Kind::video, *v);
    }
    return std::nullopt;
}

} // namespace tamro
