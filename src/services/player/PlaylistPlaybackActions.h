#pragma once

// Playing a playlist held only as a reference: the first page at once, the
// rest page by page into the playing queue; and the list corrections the
// playlist page shares.

#include "async/Lifetime.h"
#include "async/Task.h"
#include "models/Playlist.h"
#include "models/Song.h"

#include <optional>

namespace tamro {

class PlayerService;
class YTMusicClientProtocol;

namespace PlaylistPlaybackActions {

// The background page loading of one loading period.
struct ContinuationContext
{
    std::optional<QString> continuationToken;
    qint64 loadGeneration = 0;
    Playlist playlist;
    bool requiresAuth = false;
    // Held as a LiveRef: the continuations outlive the call that started them.
    LiveRef<YTMusicClientProtocol> client;
    PlayerService *playerService = nullptr;
};

TaskHandle<void> playPlaylist(const Playlist &playlist, YTMusicClientProtocol &client, PlayerService &playerService);
Task<void> appendContinuations(ContinuationContext context);
QList<Song> playableSongsWithPlaylistArtwork(const QList<Song> &songs, const Playlist &playlist);
// The queue list, corrected by what the browse page knows of each video.
QList<Song> tracksForPlaylistPlayback(const QList<Song> &browseTracks, const QList<Song> &queueTracks);
// `tracks` without the songs already taken, counted as a multiset.
QList<Song> remainingTracks(const QList<Song> &taken, const QList<Song> &tracks);
// Whether page requests for this first response must be signed in.
bool continuationRequiresAuth(const PlaylistDetail &detail);

} // namespace PlaylistPlaybackActions

} // namespace tamro
