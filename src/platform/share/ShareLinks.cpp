/*
 * Turns an item's id into a web link. The album, artist and show overloads test the id's prefix
 * first, while songs and playlists go straight on. An accepted id ends in one join step, which
 * encodes it, appends it to the origin and gives nothing back unless the result is a valid https
 * URL with a host.
 */
#include "platform/share/ShareLinks.h"

namespace tamro::ShareLinks {

namespace {

// Kept unencoded besides letters, digits and "-._~" (which
// toPercentEncoding always keeps): the sub-delimiters a query or a path
// component allows.
const QByteArray kQuerySet = QByteArrayLiteral("!$&'()*+,;=:@/?");
// No "?" here: left bare in a path, it would start the query.
const QByteArray kPathSet = QByteArrayLiteral("!$&'()*+,=:@/");

std::optional<QUrl> join(const QUrl &origin, const char *prefix, const QString &identifier, const QByteArray &keep)
{
    if (identifier.isEmpty())
        return std::nullopt;
    // "#" and "%" are in neither set, so "a#b" becomes "a%23b" and its tail is not taken for a
    // fragment.
    const QByteArray encoded = QUrl::toPercentEncoding(identifier, keep);
    QString base = origin.toString(QUrl::StripTrailingSlash);
    const QUrl url(base + QLatin1String(prefix) + QString::fromLatin1(encoded), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

QUrl defaultOrigin()
{
    return QUrl(QStringLiteral("https://music.youtube.com"));
}

std::optional<QUrl> link(const Song &song, const QUrl &origin)
{
    return join(origin, "/watch?v=", song.videoId, kQuerySet);
}

std::optional<QUrl> link(const Playlist &playlist, const QUrl &origin)
{
    return join(origin, "/playlist?list=", playlist.id, kQuerySet);
}

std::optional<QUrl> link(const Album &album, const QUrl &origin)
{
    const QString &id = album.id;
    if (id.contains(u'-'))
        return std::nullopt;
    if (!id.startsWith(QLatin1String("MPRE")) && !id.startsWith(QLatin1String("OLAK")))
        return std::nullopt;
    return join(origin, "/browse/", id, kPathSet);
}

std::optional<QUrl> link(const Artist &artist, const QUrl &origin)
{
    const QString &id = artist.id;
    if (id.startsWith(QLatin1String("UC")))
        return join(origin, "/channel/", id, kPathSet);
    // The first four characters are cut off, so "MPLAUCx" links as "/channel/UCx".
    if (id.startsWith(QLatin1String("MPLAUC")))
        return join(origin, "/channel/", id.mid(4), kPathSet);
    return std::nullopt;
}

std::optional<QUrl> link(const PodcastShow &show, const QUrl &origin)
{
    if (!show.id.startsWith(QLatin1String("MPSPP")))
        return std::nullopt;
    return join(origin, "/browse/", show.id, kPathSet);
}

} // namespace tamro::ShareLinks
