#pragma once

// The texts and derived values of the playlist pages: kinds of list by id,
// the header's kind and count lines, the artist clean-up that drops an
// "Album" standing in for a name, the rows' subtitles and links, and the
// albums and durations the queue and the fallback page use.

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Playlist.h"
#include "models/Song.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

namespace tamro::PlaylistPageText {

// Begins with "OLAK" or "MPRE".
bool isAlbumID(const QString &id);
bool isUploadsID(const QString &id);
// A channel: the id begins with "UC" or "MPLAUC".
bool isNavigable(const Artist &artist);

// "Uploads", "Album" or "Playlist", translated.
QString contentKindText(const PlaylistDetail &detail);
// The count text, then " • " and the service's duration when it has one.
QString metadataText(const PlaylistDetail &detail);

std::optional<QString> cleanedArtistName(const std::optional<QString> &name);
std::optional<Artist> cleanedArtist(const std::optional<Artist> &artist);
// First appearance wins: channels by id, the rest by lower-cased name.
QList<Artist> uniqueArtists(const QList<Artist> &artists);
// The cleaned author, else the distinct artists of the loaded tracks.
QList<Artist> headerArtists(const PlaylistDetail &detail);
std::optional<QString> trackArtistsDisplay(const Song &song, const std::optional<QString> &fallbackAuthor);
// The row's links: the song's own artists, else the author when it is a
// channel whose cleaned name is the row's subtitle.
std::optional<QList<Artist>> trackArtists(const Song &song, const std::optional<QString> &fallbackAuthor,
                                          const std::optional<Artist> &detailAuthor);

// The album songs are queued under when they carry none.
Album fallbackAlbum(const PlaylistDetail &detail);
std::optional<QString> fallbackArtist(const PlaylistDetail &detail);

// "m:ss", minutes not wrapped into hours; "--:--" when the seconds are not
// a finite number within range.
QString formatDuration(double seconds);

} // namespace tamro::PlaylistPageText
