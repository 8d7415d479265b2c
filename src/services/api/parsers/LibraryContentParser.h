#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/JsonValue.h"
#include "models/Playlist.h"
#include "models/Podcast.h"
#include "models/library/LibraryContent.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The signed-in user's library: the landing page, the saved-albums pages, the
// artists page, the uploads tile, and the merging of dedicated lists with the
// landing page's preview. Stateless; never throws.
namespace tamro::LibraryContentParser {

// One page of saved albums.
struct LibraryAlbumsPage
{
    QList<Album> albums;
    // Tokens of further pages, in page order, each once.
    QStringList continuationTokens;
    // Every item list read held albums only and every list that announced a
    // further page gave its token; an empty page is then the account's own.
    bool isAuthoritative = false;

    friend bool operator==(const LibraryAlbumsPage &, const LibraryAlbumsPage &) = default;
};

// A library browse page ("FEmusic_library_landing", "FEmusic_liked_playlists"):
// its items sorted by kind, both sources dedicated, no uploads tile.
LibraryContent parseLibraryContent(const JsonValue &response);

// The first page of "FEmusic_liked_albums".
LibraryAlbumsPage parseLibraryAlbumsPage(const JsonValue &response);
// A further page of saved albums.
LibraryAlbumsPage parseLibraryAlbumsContinuation(const JsonValue &response);

// `dedicated` in order, then each `fallback` album whose id is not yet present.
QList<Album> mergedLibraryAlbums(const QList<Album> &dedicated, const QList<Album> &fallback);
// The same for playlists, an id with a leading "VL" counting as the bare id.
QList<Playlist> mergedLibraryPlaylists(const QList<Playlist> &dedicated, const QList<Playlist> &fallback);

// The "FEmusic_library_corpus_artists" page: its artists, each channel once.
QList<Artist> parseLibraryArtists(const JsonValue &response);

// The uploads tile of the "FEmusic_library_privately_owned_tracks" page;
// nothing when the page lists no track and states no positive count.
std::optional<Playlist> parseUploadedSongsPlaylist(const JsonValue &response);

} // namespace tamro::LibraryContentParser
