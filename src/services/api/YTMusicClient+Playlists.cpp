/*
 * Reads playlists and their further pages, creates new ones and lists the choices for adding a
 * song. Reading by browse needs the prefixed form of a playlist id, while the queue endpoint takes
 * the bare form, so each method converts the id it is given. Paging state is not kept here: the
 * continuation token travels in the response, and the caller hands it back for the next page.
 */
#include "services/api/YTMusicClient.h"

#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/PlaylistParser.h"

#include <QJsonArray>

namespace tamro {

// Adds VL unless the id already has a form that can be browsed. "PLabc" becomes "VLPLabc" and "LM"
// becomes "VLLM", while "RDabc" and "VLPLabc" stay as they are.
QString YTMusicClient::playlistBrowseId(const QString &id)
{
    // The uploaded songs list is a page of its own and matches none of the prefixes below, so
    // without this test it would be given a VL.
    if (id == QLatin1String("FEmusic_library_privately_owned_tracks"))
        return id;
    for (const char *prefix : {"VL", "RD", "MPRE", "UC"}) {
        if (id.startsWith(QLatin1String(prefix)))
            return id;
    }
    return QStringLiteral("VL") + id;
}

Task<PlaylistTracksResponse> YTMusicClient::getPlaylist(QString id)
{
    apilog::debug("Fetching playlist: %s", qUtf8Printable(id));
    const QJsonObject body{{QStringLiteral("browseId"), playlistBrowseId(id)}};
    RequestOptions options;
    options.ttl = 1800.0;
    const SharedJson response = co_await request(QStringLiteral("browse"), body, options);
    // The caller's id, not the browse id: "LM" stays "LM".
    PlaylistTracksResponse page = PlaylistParser::parsePlaylistWithContinuation(response->root(), id);
    apilog::info("Parsed playlist '%s' with %lld tracks, hasMore: %s", qUtf8Printable(page.detail.title),
                 qint64(page.detail.tracks.size()), page.continuationToken ? "true" : "false");
    co_return page;
}

// Loads one further page for a token taken from an earlier response. When requiresAuth is false
// the policy is left unset, which is not the same as asking for no authentication.
Task<PlaylistContinuationResponse> YTMusicClient::getPlaylistContinuation(QString token, bool requiresAuth)
{
    apilog::info("Fetching playlist continuation");
    // The body holds no browse id, so only the caller knows the page demands
    // a session. A failure's one line is the request's.
    const SharedJson response = co_await requestContinuation(
        token, 300.0, requiresAuth ? std::optional(RequestAuthPolicy::required) : std::nullopt);
    PlaylistContinuationResponse page = PlaylistParser::parsePlaylistContinuation(response->root());
    apilog::info("Playlist continuation loaded: %lld tracks, hasMore: %s", qint64(page.tracks.size()),
                 page.continuationToken ? "true" : "false");
    co_return page;
}

// Gets the tracks with a single queue request and follows no continuation tokens. No ttl is set
// for it.
Task<QList<Song>> YTMusicClient::getPlaylistAllTracks(QString playlistId)
{
    const QString id = playlistIdWithoutVL(playlistId);
    apilog::debug("Fetching all playlist tracks via queue: %s", qUtf8Printable(id));
    const QJsonObject body{{QStringLiteral("playlistId"), id}};
    const SharedJson response = co_await request(QStringLiteral("music/get_queue"), body);
    QList<Song> tracks = PlaylistParser::parseQueueTracks(response->root());
    apilog::info("Fetched %lld tracks from queue endpoint", qint64(tracks.size()));
    co_return tracks;
}

// Sends title and privacy in every case, and the description and songs only when there are any.
// Returns the id the service gave the new playlist, and throws parseError if the response names
// none.
Task<QString> YTMusicClient::createPlaylist(QString title, std::optional<QString> description,
                                            PlaylistPrivacyStatus privacyStatus, QStringList videoIds)
{
    apilog::debug("Creating playlist: %s", qUtf8Printable(title));
    QJsonObject body{
        {QStringLiteral("title"), title},
        {QStringLiteral("privacyStatus"), rawValue(privacyStatus)},
    };
    // The blank test trims; the value sent is not trimmed.
    if (description && !description->trimmed().isEmpty())
        body.insert(QStringLiteral("description"), *description);
    // An empty list leaves the key out of the body instead of sending an empty array.
    if (!videoIds.isEmpty())
        body.insert(QStringLiteral("videoIds"), QJsonArray::fromStringList(videoIds));

    // Not idempotent: a second attempt could create a second playlist.
    const SharedJson response = co_await sendMutation(QStringLiteral("playlist/create"), body, false);
    const std::optional<QString> playlistId = PlaylistParser::parseCreatedPlaylistId(response->root());
    // The service may have created the playlist even when its answer names
    // none, so cached lists are stale either way.
    m_cache.invalidateMutationCaches();
    // The playlist may exist by now, so a caller that sees this error and tries again could end up
    // with two.
    if (!playlistId)
        throw YTMusicError::parseError(QStringLiteral("Missing playlist ID in create playlist response"));
    apilog::debug("Successfully created playlist %s", qUtf8Printable(*playlistId));
    co_return *playlistId;
}

// The endpoint takes a list of videos, and one is sent. The menu is cached for 300, the same as a
// continuation page.
Task<AddToPlaylistMenu> YTMusicClient::getAddToPlaylistOptions(QString videoId)
{
    apilog::debug("Fetching add-to-playlist options for song %s", qUtf8Printable(videoId));
    RequestOptions options;
    options.ttl = 300.0;
    const QJsonObject body{{QStringLiteral("videoIds"), QJsonArray{videoId}}};
    const SharedJson response = co_await request(QStringLiteral("playlist/get_add_to_playlist"), body, options);
    AddToPlaylistMenu menu = PlaylistParser::parseAddToPlaylistMenu(response->root());
    apilog::info("Parsed %lld add-to-playlist options", qint64(menu.options.size()));
    co_return menu;
}

} // namespace tamro
