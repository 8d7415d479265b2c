#pragma once

// One load of the signed-in user's library, as the client returns it and the
// library reconciler reads it.

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Playlist.h"
#include "models/Podcast.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamro::LibraryContentParser {

// Where the albums of a library came from.
enum class LibraryAlbumsSource {
    // The saved-albums endpoint, read to the end.
    dedicated,
    // The landing preview, because the saved-albums answer failed or was not recognised.
    landingFallback,
    // An incomplete saved-albums answer topped up with the preview.
    partial,
};

enum class LibraryArtistsSource { dedicated, landingFallback };

struct LibraryContent
{
    QList<Playlist> playlists;
    QList<Album> albums;
    QList<Artist> artists;
    QList<PodcastShow> podcastShows;
    std::optional<Playlist> uploadedSongsPlaylist;
    LibraryAlbumsSource albumsSource = LibraryAlbumsSource::dedicated;
    LibraryArtistsSource artistsSource = LibraryArtistsSource::dedicated;
    // The identity scope the client loaded the content under.
    std::optional<QString> accountScope;

    friend bool operator==(const LibraryContent &, const LibraryContent &) = default;
};

} // namespace tamro::LibraryContentParser
