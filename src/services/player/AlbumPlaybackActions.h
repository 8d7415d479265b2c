#pragma once

// Playing and queueing an album held only as a reference, and the metadata
// songs of album and playlist pages need before they enter the queue.

#include "async/Task.h"
#include "models/Album.h"
#include "models/Song.h"

#include <optional>
#include <variant>

namespace tamro {

class PlayerService;
class YTMusicClientProtocol;

namespace QueueSongMetadata {

// Why album songs are prepared: playing (with the number of tracks fetched) or queueing.
struct Playback
{
    qint64 trackCount = 0;
};
struct Enqueue
{
};
using AlbumSongPurpose = std::variant<Playback, Enqueue>;

// Same count and order; every song gets the album built for the queue.
QList<Song> albumSongs(const QList<Song> &songs, const Album &album, const AlbumSongPurpose &purpose);
// Same count and order; a song's own album and artwork win over the fallbacks.
QList<Song> songsForQueue(const QList<Song> &songs, const std::optional<QString> &fallbackArtist,
                          const std::optional<Album> &fallbackAlbum);

} // namespace QueueSongMetadata

namespace AlbumPlaybackActions {

TaskHandle<void> playAlbum(const Album &album, YTMusicClientProtocol &client, PlayerService &playerService);
TaskHandle<void> addAlbumToQueueNext(const Album &album, YTMusicClientProtocol &client, PlayerService &playerService);
TaskHandle<void> addAlbumToQueueLast(const Album &album, YTMusicClientProtocol &client, PlayerService &playerService);

} // namespace AlbumPlaybackActions

} // namespace tamro
