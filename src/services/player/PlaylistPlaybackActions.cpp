/*
 * Fetches a playlist's first page, installs its playable songs as the queue and starts them, then
 * appends the later pages while playback runs. Radio-like playlists take another path: their full
 * track list is fetched before anything is installed, and is merged with the page already held.
 * Two counters guard the work: the playback intent, checked between the fetches and the
 * installation, and the queue load generation, checked before later pages are appended. The list
 * helpers at the end keep no state.
 */
#include "services/player/PlaylistPlaybackActions.h"
#include "services/player/CollectionActionSupport.h"

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/parsers/PlaylistParser.h"
#include "services/player/PlayerService.h"

#include <QHash>
#include <QPointer>

namespace tamro {

namespace PlaylistPlaybackActions {

namespace {

const auto logUI = collectionactions::log;
using collectionactions::errorText;

// The prefixes keep the two kinds of id apart, so a set id never equals a video id with the same
// text. The set id comes first because it tells two entries of the same video apart; a missing or
// empty one falls back to the video.
QString trackIdentity(const Song &song)
{
    if (song.playlistSetVideoId && !song.playlistSetVideoId->isEmpty())
        return QStringLiteral("set:") + *song.playlistSetVideoId;
    return QStringLiteral("video:") + song.videoId;
}

// The longer marker may stand anywhere, so an id with something in front of it, such as
// "VLRDCLAK1", still matches; the short one counts at the start alone.
bool isRadioLike(const QString &id)
{
    return id.contains(QStringLiteral("RDCLAK")) || id.startsWith(QStringLiteral("RD"));
}

// A destroyed player counts as stale too, so a caller that gets true may dereference the player
// until its next co_await.
bool isCurrent(const QPointer<PlayerService> &player, const MusicPlaybackIntent &intent)
{
    return player && intent.generation == player->musicPlaybackIntentGeneration();
}

Task<void> playRadioLike(Playlist playlist, LiveRef<YTMusicClientProtocol> client, QPointer<PlayerService> player,
                         MusicPlaybackIntent intent, QList<Song> browseTracks)
{
    // The browse page's tracks are the fallback: they stay chosen when the full fetch throws,
    // comes back empty or is shorter than they are.
    QList<Song> chosen = browseTracks;
    std::optional<QList<Song>> all;
    try {
        QList<Song> fetched = co_await client->getPlaylistAllTracks(playlist.id);
        all = std::move(fetched);
    } catch (const std::exception &error) {
        logUI(QtDebugMsg, QStringLiteral("Falling back to browse playlist tracks: %1").arg(errorText(error)));
    }
    // An empty optional means the fetch threw, which is not the same as a fetched list with no
    // tracks.
    if (all) {
        if (!isCurrent(player, intent)) {
            logUI(QtInfoMsg, QStringLiteral("Discarding stale playlist all-tracks request after newer playback intent"));
            co_return;
        }
        // With 100 browse tracks, a fetched list of 25 is ignored, while one of 100 or more
        // replaces them.
        if (!all->isEmpty() && all->size() >= browseTracks.size())
            chosen = tracksForPlaylistPlayback(browseTracks, *all);
    }
    // The failed fetch gets here without a staleness check, and it too suspended this coroutine:
    // the player may be gone or busy with a newer request.
    if (!isCurrent(player, intent)) {
        logUI(QtInfoMsg, QStringLiteral("Discarding stale radio playlist fallback after newer playback intent"));
        co_return;
    }
    const QList<Song> songs = playableSongsWithPlaylistArtwork(chosen, playlist);
    if (songs.isEmpty())
        co_return;
    const std::optional<PlayerService::InstalledQueue> installed = player->installQueue(songs, 0, false, intent);
    if (installed) {
        const PlayerService::InstalledQueue ticket = *installed;
        co_await player->startInstalledQueue(ticket);
    }
    // The line names the playlist's title.
    logUI(QtDebugMsg, QStringLiteral("Playing playlist '%1' (%2 songs)").arg(playlist.title).arg(songs.size()));
}

Task<void> playFetchedPlaylist(Playlist playlist, LiveRef<YTMusicClientProtocol> client, QPointer<PlayerService> player,
                               MusicPlaybackIntent intent)
{
    // Declared outside the try block so that it covers the fetch alone; errors from installing or
    // starting the queue are not reported as a failed fetch.
    std::optional<PlaylistTracksResponse> response;
    try {
        PlaylistTracksResponse fetched = co_await client->getPlaylist(playlist.id);
        response = std::move(fetched);
    } catch (const std::exception &error) {
        logUI(QtCriticalMsg, QStringLiteral("Failed to play playlist: %1").arg(errorText(error)));
        co_return;
    }
    if (!isCurrent(player, intent)) {
        logUI(QtInfoMsg, QStringLiteral("Discarding stale playlist playback request after newer playback intent"));
        co_return;
    }
    if (isRadioLike(playlist.id)) {
        co_await playRadioLike(playlist, client, player, intent, response->detail.tracks);
        co_return;
    }
    const QList<Song> songs = playableSongsWithPlaylistArtwork(response->detail.tracks, playlist);
    // Nothing playable means nothing is installed, so the queue that was there stays.
    if (songs.isEmpty())
        co_return;
    const bool hasMorePages = response->continuationToken.has_value();
    // Stays empty when the queue is not installed or its start yields no generation; page loading
    // is then skipped, since there is no loading period to tie it to.
    std::optional<qint64> generation;
    const std::optional<PlayerService::InstalledQueue> installed =
        player->installQueue(songs, 0, hasMorePages, intent);
    if (installed) {
        const PlayerService::InstalledQueue ticket = *installed;
        const std::optional<qint64> started = co_await player->startInstalledQueue(ticket);
        generation = started;
    }
    logUI(QtDebugMsg,
          QStringLiteral("Playing playlist '%1' (%2 initial songs)").arg(playlist.title).arg(songs.size()));
    if (!generation || !hasMorePages || !player)
        co_return;
    // The generation given by the start ties the pages to this queue. Should another queue replace
    // it, the numbers differ and the late pages are dropped.
    ContinuationContext context;
    context.continuationToken = response->continuationToken;
    context.loadGeneration = *generation;
    context.playlist = playlist;
    context.requiresAuth = continuationRequiresAuth(response->detail);
    context.client = client;
    context.playerService = player.data();
    co_await appendContinuations(context);
    if (player && player->queueLoadGeneration == *generation)
        co_await player->endQueueLoading(*generation);
}

} // namespace

// Works on the id without its "VL" prefix, so "VLLM" and "LM" give the same answer. Other
// playlists need a signed-in request when the account can delete them.
bool continuationRequiresAuth(const PlaylistDetail &detail)
{
    const QString id = detail.id.startsWith(QStringLiteral("VL")) ? detail.id.mid(2) : detail.id;
    if (id == QStringLiteral("LM") || detail.id == QStringLiteral("FEmusic_library_privately_owned_tracks"))
        return true;
    return detail.canDelete;
}

TaskHandle<void> playPlaylist(const Playlist &playlist, YTMusicClientProtocol &client, PlayerService &playerService)
{
    // The intent begins here and not inside the coroutine, so the order of the calls decides which
    // request is the newest, however long each fetch takes.
    const MusicPlaybackIntent intent = playerService.beginMusicPlaybackIntent(std::nullopt, false);
    return spawn(playFetchedPlaylist(playlist, &client, QPointer<PlayerService>(&playerService), intent));
}

// Walks the chain of tokens, one request at a time, until a page has no token or no tracks, a
// request fails, the task is cancelled, the player is gone or the queue has changed. Pages
// appended before that stay in the queue.
Task<void> appendContinuations(ContinuationContext context)
{
    const QPointer<PlayerService> player(context.playerService);
    std::optional<QString> token = context.continuationToken;
    while (token && !isCancelled()) {
        std::optional<PlaylistContinuationResponse> page;
        try {
            PlaylistContinuationResponse fetched =
                co_await context.client->getPlaylistContinuation(*token, context.requiresAuth);
            page = std::move(fetched);
        } catch (const std::exception &error) {
            logUI(QtDebugMsg, QStringLiteral("Stopped loading playlist continuations: %1").arg(errorText(error)));
            co_return;
        }
        // An empty page ends the walk even if it carries a token, so a chain of empty pages cannot
        // keep it going.
        if (page->tracks.isEmpty() || !player)
            co_return;
        const QList<Song> songs = playableSongsWithPlaylistArtwork(page->tracks, context.playlist);
        // A page whose tracks are all unplayable adds nothing, but its token is still followed to
        // the next page.
        if (!songs.isEmpty()) {
            if (player->queueLoadGeneration != context.loadGeneration) {
                logUI(QtDebugMsg, QStringLiteral("Discarding playlist continuations because a new playback started"));
                co_return;
            }
            player->appendOriginalTracks(songs);
        }
        token = page->continuationToken;
    }
}

QList<Song> playableSongsWithPlaylistArtwork(const QList<Song> &songs, const Playlist &playlist)
{
    QList<Song> result;
    // Taken by value on purpose: the artwork is filled in on the copy and the caller's list stays
    // as it was.
    for (Song song : songs) {
        if (!song.isPlayable)
            continue;
        if (!song.thumbnailURL)
            song.thumbnailURL = playlist.thumbnailURL;
        result.append(song);
    }
    return result;
}

// Order, length and duplicates come from the queue list; a track found in the browse list alone is
// not added. If a video is listed twice in the browse list, its later playable flag wins.
QList<Song> tracksForPlaylistPlayback(const QList<Song> &browseTracks, const QList<Song> &queueTracks)
{
    QHash<QString, bool> playable;
    QHash<QString, QString> audioTracks;
    for (const Song &song : browseTracks) {
        playable.insert(song.videoId, song.isPlayable);
        if (song.audioTrackVideoId)
            audioTracks.insert(song.videoId, *song.audioTrackVideoId);
    }
    QList<Song> result;
    result.reserve(queueTracks.size());
    for (Song song : queueTracks) {
        if (!song.audioTrackVideoId && audioTracks.contains(song.videoId))
            song.audioTrackVideoId = audioTracks.value(song.videoId);
        // A video the browse list does not know keeps its own flag.
        song.isPlayable = playable.value(song.videoId, song.isPlayable);
        result.append(song);
    }
    return result;
}

// Each taken song cancels one equal song, not every one: with A taken once, the tracks A, B, A
// leave B, A. The order of what remains is kept.
QList<Song> remainingTracks(const QList<Song> &taken, const QList<Song> &tracks)
{
    QHash<QString, int> counts;
    for (const Song &song : taken)
        ++counts[trackIdentity(song)];
    QList<Song> result;
    for (const Song &song : tracks) {
        const auto found = counts.find(trackIdentity(song));
        if (found != counts.end() && *found > 0) {
            --*found;
            continue;
        }
        result.append(song);
    }
    return result;
}

} // namespace PlaylistPlaybackActions

} // namespace tamro
