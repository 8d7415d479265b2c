// The playlist and library response kinds of tamro-parse.

#include "ParseKinds.h"

#include "services/api/parsers/LibraryContentParser.h"
#include "services/api/parsers/PlaylistParser.h"

namespace tamro::tools::playlist_kinds {

// Keeps the key and writes null for an absent text, where insertIfPresent would drop the key.
QJsonValue playlistKindsOptionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// One form for every song list in this area: playlist tracks, continuation pages and queues. An
// empty list gives an empty array.
QJsonArray playlistKindsSongs(const QList<Song> &songs)
{
    return jsonArray(songs, [](const Song &song) { return song.toJson(); });
}

// Id, title, the delete flag and the tracks are always written, the rest only when set. The
// continuation token is not part of this object; the "playlist" kind puts it beside "detail".
QJsonObject playlistDetailJson(const PlaylistDetail &detail)
{
    QJsonObject object{{"id", detail.id},
                       {"title", detail.title},
                       {"canDelete", detail.canDelete},
                       {"tracks", playlistKindsSongs(detail.tracks)}};
    insertIfPresent(object, QStringLiteral("description"), detail.description);
    insertIfPresent(object, QStringLiteral("thumbnailURL"), detail.thumbnailURL);
    // Written out by hand because the author is a model with its own toJson(), and the
    // insertIfPresent overloads take only strings, integers and URLs.
    if (detail.author)
        object.insert(QStringLiteral("author"), detail.author->toJson());
    insertIfPresent(object, QStringLiteral("trackCount"), detail.trackCount);
    insertIfPresent(object, QStringLiteral("duration"), detail.duration);
    insertIfPresent(object, QStringLiteral("libraryTargetId"), detail.libraryTargetId);
    return object;
}

// Serves the first page and the continuation alike. Here the tokens are a list, not a single
// optional, so having none shows as an empty array instead of null.
QJsonObject albumsPageJson(const LibraryContentParser::LibraryAlbumsPage &page)
{
    return {{"albums", jsonArray(page.albums, [](const Album &album) { return album.toJson(); })},
            {"continuationTokens", QJsonArray::fromStringList(page.continuationTokens)},
            {"isAuthoritative", page.isAuthoritative}};
}

// All four keys are always written. A page that holds only playlists still gets empty arrays for
// albums, artists and podcast shows.
QJsonObject libraryContentJson(const LibraryContentParser::LibraryContent &content)
{
    return {{"playlists", jsonArray(content.playlists, [](const Playlist &playlist) { return playlist.toJson(); })},
            {"albums", jsonArray(content.albums, [](const Album &album) { return album.toJson(); })},
            {"artists", jsonArray(content.artists, [](const Artist &artist) { return artist.toJson(); })},
            {"podcastShows", jsonArray(content.podcastShows, [](const PodcastShow &show) { return show.toJson(); })}};
}

} // namespace tamro::tools::playlist_kinds

// The macro defines a static function and a static bool whose initialiser calls it, so the kinds
// register before main uses them. It stands outside the namespaces, which is why the
// using-directives and the alias sit inside the body: there they end with the function and cannot
// affect other files in a merged build.
TAMRO_PARSE_KINDS(playlists)
{
    using namespace tamro;
    using namespace tamro::tools;
    namespace kinds = tamro::tools::playlist_kinds;

    registerParseKind(
        "playlist", "first page of a playlist or album (browse)",
        [](const ParseInput &input) {
            // The id argument goes to the parser along with the response, and is an empty string
            // if no word was given.
            const PlaylistTracksResponse response =
                PlaylistParser::parsePlaylistWithContinuation(input.root, input.arguments.value(0));
            return QJsonObject{{"detail", kinds::playlistDetailJson(response.detail)},
                               {"continuationToken", kinds::playlistKindsOptionalText(response.continuationToken)}};
        },
        {QStringLiteral("playlist-id")});
    registerParseKind("playlist-continuation", "further page of a playlist (browse continuation)",
                      [](const ParseInput &input) {
                          const PlaylistContinuationResponse page = PlaylistParser::parsePlaylistContinuation(input.root);
                          // The tracks sit at the top level here, while "playlist" nests them in
                          // "detail". Code reading both kinds has to look in two places.
                          return QJsonObject{
                              {"tracks", kinds::playlistKindsSongs(page.tracks)},
                              {"continuationToken", kinds::playlistKindsOptionalText(page.continuationToken)}};
                      });
    registerParseKind("queue", "a whole playlist as a queue (music/get_queue)", [](const ParseInput &input) {
        // A bare array without a token, since this kind takes the playlist as a whole.
        return kinds::playlistKindsSongs(PlaylistParser::parseQueueTracks(input.root));
    });
    registerParseKind("add-to-playlist", "a song's add-to-playlist menu (playlist/get_add_to_playlist)",
                      [](const ParseInput &input) { return PlaylistParser::parseAddToPlaylistMenu(input.root).toJson(); });
    registerParseKind("created-playlist", "the id of a new playlist (playlist/create)", [](const ParseInput &input) {
        // When the parser finds no id, the output is {"playlistId": null}, so the key can be
        // relied on.
        return QJsonObject{
            {"playlistId", kinds::playlistKindsOptionalText(PlaylistParser::parseCreatedPlaylistId(input.root))}};
    });
    registerParseKind("library", "library landing or saved-playlists page (browse)", [](const ParseInput &input) {
        return kinds::libraryContentJson(LibraryContentParser::parseLibraryContent(input.root));
    });
    registerParseKind("library-albums", "first page of saved albums (browse)", [](const ParseInput &input) {
        return kinds::albumsPageJson(LibraryContentParser::parseLibraryAlbumsPage(input.root));
    });
    registerParseKind("library-albums-continuation", "further page of saved albums (browse continuation)",
                      [](const ParseInput &input) {
                          // Shares albumsPageJson with "library-albums", so pages can be joined by
                          // appending their "albums" arrays.
                          return kinds::albumsPageJson(LibraryContentParser::parseLibraryAlbumsContinuation(input.root));
                      });
    registerParseKind("library-artists", "followed artists page (browse)", [](const ParseInput &input) {
        // Gives a bare array of artists; "library" has them under an "artists" key instead.
        return jsonArray(LibraryContentParser::parseLibraryArtists(input.root),
                         [](const Artist &artist) { return artist.toJson(); });
    });
    registerParseKind("library-uploads", "the uploads tile of the uploaded songs page (browse); null when none",
                      [](const ParseInput &input) -> QJsonValue {
                          const auto tile = LibraryContentParser::parseUploadedSongsPlaylist(input.root);
                          // Both branches are wrapped in QJsonValue because the conditional
                          // operator needs a common type for the object and the null.
                          return tile ? QJsonValue(tile->toJson()) : QJsonValue(QJsonValue::Null);
                      });
}
