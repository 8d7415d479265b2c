#pragma once

// When two ids or two items are the same library entry.
//
// - Playlist key: the id without one leading "VL".
// - Artist key: a "UC" id as it is; "MPLAUC…" without "MPLA"; anything else
//   unchanged.
// - Album identities: the album's id and its library target id; two albums
//   are one when these intersect. No prefix is stripped from album ids.

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Playlist.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamro::LibraryContentIdentity {

QString playlistKey(const QString &playlistId);
QString artistKey(const QString &artistId);
// The album's id, then its library target id when it has one.
QStringList albumIdentities(const Album &album);

// The artist with its id replaced by the artist key of `libraryArtistID`
// (or of its own id when that is absent).
Artist canonicalArtist(const Artist &artist, const std::optional<QString> &libraryArtistID = std::nullopt);
// Each artist made canonical; the first of each artist key survives.
QList<Artist> deduplicatedArtists(const QList<Artist> &artists);
// The first playlist of each playlist key, unaltered.
QList<Playlist> deduplicatedPlaylists(const QList<Playlist> &playlists);
// An album survives when none of its identities was seen; a dropped album
// adds nothing to the seen set.
QList<Album> deduplicatedAlbums(const QList<Album> &albums);
bool albumsMatch(const Album &a, const Album &b);
// Whether some id of the set has the playlist key of `playlistId`.
bool containsPlaylist(const QString &playlistId, const QSet<QString> &ids);
// The set without every id of the playlist key of `playlistId`.
QSet<QString> removingPlaylist(const QString &playlistId, const QSet<QString> &ids);

} // namespace tamro::LibraryContentIdentity
