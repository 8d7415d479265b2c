#include "PlaylistPageText.h"

#include <algorithm>

#include <QLocale>
#include <QSet>

#include <cmath>
#include <limits>

namespace tamro::PlaylistPageText {

bool isAlbumID(const QString &id)
{
    return id.startsWith(QLatin1String("OLAK")) || id.startsWith(QLatin1String("MPRE"));
}

bool isUploadsID(const QString &id)
{
    return id == QLatin1String("FEmusic_library_privately_owned_tracks");
}

bool isNavigable(const Artist &artist)
{
    return artist.id.startsWith(QLatin1String("UC")) || artist.id.startsWith(QLatin1String("MPLAUC"));
}

QString contentKindText(const PlaylistDetail &detail)
{
    // A free function has no tr(), so the translation context is named by hand; it has to match
    // the one the translations are filed under.
    if (isUploadsID(detail.id))
        return QCoreApplication::translate("PlaylistDetailPage", "Uploads");
    if (isAlbumID(detail.id))
        return QCoreApplication::translate("PlaylistDetailPage", "Album");
    return QCoreApplication::translate("PlaylistDetailPage", "Playlist");
}

QString metadataText(const PlaylistDetail &detail)
{
    const QString count = detail.trackCountDisplay();
    if (!detail.duration)
        return count;
    return count + QStringLiteral(" \u2022 ") + *detail.duration;
}

// A missing name, a blank one and the bare word "Album" all give none. The comparison is
// case-sensitive, so "album" stays a name.
std::optional<QString> cleanedArtistName(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    const QString trimmed = name->trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("Album"))
        return std::nullopt;
    QString result;
    if (trimmed.startsWith(QLatin1String("Album, "))) {
        // Seven is the length of "Album, " with its space: "Album, Foo" gives "Foo".
        result = trimmed.mid(7);
    } else if (trimmed.contains(QLatin1String("Album,"))) {
        // Cuts at the first comma only, so later commas stay in the name: "Album,Foo, Bar" gives
        // "Foo, Bar".
        const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
        QStringList pieces;
        for (const QString &piece : {trimmed.left(comma), trimmed.mid(comma + 1)}) {
            if (!piece.isEmpty())
                pieces.append(piece);
        }
        // The part after the comma is taken only when both sides hold text; otherwise the whole
        // trimmed name stands.
        result = pieces.size() == 2 ? pieces[1].trimmed() : trimmed;
    } else {
        result = trimmed;
    }
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

std::optional<Artist> cleanedArtist(const std::optional<Artist> &artist)
{
    if (!artist)
        return std::nullopt;
    const std::optional<QString> name = cleanedArtistName(artist->name);
    if (!name)
        return std::nullopt;
    Artist cleaned = *artist;
    cleaned.name = *name;
    return cleaned;
}

QList<Artist> uniqueArtists(const QList<Artist> &artists)
{
    QList<Artist> result;
    QSet<QString> seen;
    for (const Artist &artist : artists) {
        const std::optional<Artist> cleaned = cleanedArtist(artist);
        if (!cleaned)
            continue;
        // The prefixes keep ids and names in separate key spaces, so a name can't collide with a
        // channel id. The key is built from the cleaned name, so "Album, Foo" and "foo" without
        // channel ids count as one artist.
        const QString key = isNavigable(*cleaned) ? QStringLiteral("id:") + cleaned->id
                                                  : QStringLiteral("name:") + cleaned->name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(*cleaned);
    }
    return result;
}

QList<Artist> headerArtists(const PlaylistDetail &detail)
{
    if (const std::optional<Artist> author = cleanedArtist(detail.author))
        return {*author};
    QList<Artist> all;
    for (const Song &song : detail.tracks)
        all.append(song.artists);
    return uniqueArtists(all);
}

std::optional<QString> trackArtistsDisplay(const Song &song, const std::optional<QString> &fallbackAuthor)
{
    const QList<Artist> artists = uniqueArtists(song.artists);
    if (!artists.isEmpty()) {
        QStringList names;
        for (const Artist &artist : artists)
            names.append(artist.name);
        return names.join(QStringLiteral(", "));
    }
    // The fallback is cleaned here, so callers can pass the author's name as it is stored.
    return cleanedArtistName(fallbackAuthor);
}

std::optional<QList<Artist>> trackArtists(const Song &song, const std::optional<QString> &fallbackAuthor,
                                          const std::optional<Artist> &detailAuthor)
{
    const QList<Artist> artists = uniqueArtists(song.artists);
    if (!artists.isEmpty())
        return artists;
    const std::optional<QString> name = cleanedArtistName(fallbackAuthor);
    if (!name)
        return std::nullopt;
    const std::optional<Artist> author = cleanedArtist(detailAuthor);
    // The name must equal the text trackArtistsDisplay gives for the same row, or the link would
    // lead somewhere other than what the subtitle says.
    if (!author || !isNavigable(*author) || author->name != *name)
        return std::nullopt;
    return QList<Artist>{*author};
}

Album fallbackAlbum(const PlaylistDetail &detail)
{
    Album album;
    album.id = detail.id;
    album.title = detail.title;
    if (detail.author)
        album.artists = QList<Artist>{*detail.author};
    album.thumbnailURL = detail.thumbnailURL;
    // Without a stated total the count is that of the tracks loaded so far, which can be lower
    // than the full list.
    album.trackCount = detail.trackCount.value_or(detail.tracks.size());
    return album;
}

std::optional<QString> fallbackArtist(const PlaylistDetail &detail)
{
    if (!detail.author)
        return std::nullopt;
    return detail.author->name;
}

QString formatDuration(double seconds)
{
    // Truncation to an int is only defined inside its range.
    if (!std::isfinite(seconds) || seconds >= double(std::numeric_limits<int>::max()) + 1.0
        || seconds <= double(std::numeric_limits<int>::min()) - 1.0)
        return QStringLiteral("--:--");
    // Below zero reads as the start, as the player bar shows it.
    const int n = std::max(int(seconds), 0);
    // 3725.9 seconds is cut to 3725 and gives "62:05"; the seconds are padded to two digits, the
    // minutes are not.
    return QString::asprintf("%d:%02d", n / 60, n % 60);
}

} // namespace tamro::PlaylistPageText
