#pragma once

#include "models/JsonValue.h"
#include "models/Playlist.h"
#include "models/Song.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamro {

// One further page of a playlist or album.
struct PlaylistContinuationResponse
{
    // In the service's order.
    QList<Song> tracks;
    // Absent on the last page.
    std::optional<QString> continuationToken;
};

// Everything the service returns about one playlist or album: its first page,
// further pages, the add-to-playlist menu, a created playlist's id and the
// whole-playlist queue. Stateless; never throws.
namespace PlaylistParser {

// The first page of a playlist, album, Liked Music or uploads page. The
// detail's id is `playlistId` as given; a page without a readable header is
// titled "Unknown Playlist".
PlaylistTracksResponse parsePlaylistWithContinuation(const JsonValue &response, const QString &playlistId);

// A further page, in the continuation-contents form or the append-action form.
PlaylistContinuationResponse parsePlaylistContinuation(const JsonValue &response);

// The tracks of a "music/get_queue" response, in order; unreadable entries
// are skipped.
QList<Song> parseQueueTracks(const JsonValue &response);

// A "playlist/get_add_to_playlist" response: title, options (each playlist
// once, the create row left out) and whether a new playlist may be created.
AddToPlaylistMenu parseAddToPlaylistMenu(const JsonValue &response);

// The new playlist's id in a "playlist/create" response; nothing when the
// response names none.
std::optional<QString> parseCreatedPlaylistId(const JsonValue &response);

} // namespace PlaylistParser
} // namespace tamro
