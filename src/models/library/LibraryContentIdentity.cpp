/*
 * Decides when differently written ids mean the same library entry, and removes repeats on that
 * basis. Playlists and artists are reduced to a single key, while albums carry up to two
 * identities and match on an overlap. The deduplicating functions walk their input once with a set
 * of what was seen, keeping input order and the first occurrence.
 */
#include "models/library/LibraryContentIdentity.h"

namespace tamro::LibraryContentIdentity {

QString playlistKey(const QString &playlistId)
{
    return playlistId.startsWith(u"VL") ? playlistId.mid(2) : playlistId;
}

QString artistKey(const QString &artistId)
{
    if (artistId.startsWith(u"UC"))
        return artistId;
    // Cutting four characters leaves the "UC" id: "MPLAUC12" becomes "UC12", the same key as the
    // plain channel id.
    if (artistId.startsWith(u"MPLAUC"))
        return artistId.mid(4);
    return artistId;
}

QStringList albumIdentities(const Album &album)
{
    QStringList identities{album.id};
    // A target equal to the id is left out, so the list holds one or two distinct entries.
    if (album.libraryTargetId && *album.libraryTargetId != album.id)
        identities.append(*album.libraryTargetId);
    return identities;
}

Artist canonicalArtist(const Artist &artist, const std::optional<QString> &libraryArtistID)
{
    const QString key = artistKey(libraryArtistID.value_or(artist.id));
    if (key == artist.id)
        return artist;
    Artist canonical = artist;
    canonical.id = key;
    return canonical;
}

QList<Artist> deduplicatedArtists(const QList<Artist> &artists)
{
    QList<Artist> result;
    result.reserve(artists.size());
    QSet<QString> seen;
    for (const Artist &artist : artists) {
        Artist canonical = canonicalArtist(artist);
        // "UC12" and "MPLAUC12" are equal by now, so the second is dropped, along with whatever
        // other fields it carried.
        if (seen.contains(canonical.id))
            continue;
        seen.insert(canonical.id);
        result.append(std::move(canonical));
    }
    return result;
}

QList<Playlist> deduplicatedPlaylists(const QList<Playlist> &playlists)
{
    QList<Playlist> result;
    result.reserve(playlists.size());
    QSet<QString> seen;
    for (const Playlist &playlist : playlists) {
        const QString key = playlistKey(playlist.id);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(playlist);
    }
    return result;
}

QList<Album> deduplicatedAlbums(const QList<Album> &albums)
{
    QList<Album> result;
    result.reserve(albums.size());
    QSet<QString> seen;
    for (const Album &album : albums) {
        const QStringList identities = albumIdentities(album);
        bool duplicate = false;
        for (const QString &identity : identities)
            duplicate = duplicate || seen.contains(identity);
        // Matching does not chain through a dropped album. With identities {1}, {1, 2} and {2},
        // the second is dropped, 2 stays unseen and the third survives.
        if (duplicate)
            continue;
        for (const QString &identity : identities)
            seen.insert(identity);
        result.append(album);
    }
    return result;
}

bool albumsMatch(const Album &a, const Album &b)
{
    if (a.id == b.id)
        return true;
    if (b.libraryTargetId && *b.libraryTargetId == a.id)
        return true;
    // Comparing with an absent target on the other side yields false, so two albums without
    // targets match by id alone.
    if (a.libraryTargetId && (*a.libraryTargetId == b.id || *a.libraryTargetId == b.libraryTargetId))
        return true;
    return false;
}

bool containsPlaylist(const QString &playlistId, const QSet<QString> &ids)
{
    const QString key = playlistKey(playlistId);
    // The set may hold ids with or without "VL", so a direct lookup could miss one; the scan
    // compares keys and is linear in the set's size.
    for (const QString &id : ids) {
        if (playlistKey(id) == key)
            return true;
    }
    return false;
}

QSet<QString> removingPlaylist(const QString &playlistId, const QSet<QString> &ids)
{
    const QString key = playlistKey(playlistId);
    QSet<QString> result;
    for (const QString &id : ids) {
        if (playlistKey(id) != key)
            result.insert(id);
    }
    return result;
}

} // namespace tamro::LibraryContentIdentity
