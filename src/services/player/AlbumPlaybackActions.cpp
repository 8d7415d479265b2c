/*
 * Fetches an album's tracks, rewrites their artist, album and artwork fields, and hands them to
 * the player to play at once or to queue. A public action takes a generation number from the
 * player and then spawns a coroutine that awaits the fetch. After the wait the coroutine checks
 * that the player still exists and that the number has not moved on, so a slow reply cannot
 * override a later choice. The song rewriting stands apart from the coroutines and works on copies
 * of the songs; it also removes the "Album" label that can stand among artist names.
 */
#include "services/player/AlbumPlaybackActions.h"
#include "services/player/CollectionActionSupport.h"

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "models/Playlist.h"
#include "models/YTMusicClientProtocol.h"
#include "services/player/PlayerService.h"

#include <QPointer>

namespace tamro {

namespace {

const QString kAlbumLabel = QStringLiteral("Album");
const QString kAlbumPrefix = QStringLiteral("Album, ");

// Page type labels that the service folds into artist names.
QList<Artist> cleanedArtists(const QList<Artist> &artists)
{
    // An entry that is just "Album" is dropped and "Album, Foo" becomes "Foo"; the others keep
    // their order. The match is case-sensitive and needs the space after the comma.
    QList<Artist> result;
    for (Artist artist : artists) {
        if (artist.name == kAlbumLabel)
            continue;
        if (artist.name.startsWith(kAlbumPrefix))
            artist.name = artist.name.mid(kAlbumPrefix.size());
        result.append(artist);
    }
    return result;
}

// Other whitespace, such as a no-break space, stays. In a text of blanks alone begin meets end,
// which gives an empty string.
QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Gives no name for absent or blank input, so that queueArtists returns an empty list instead of
// an artist without a name.
std::optional<QString> cleanedFallbackArtistName(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    QString text = name->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text == kAlbumLabel)
        return QStringLiteral("Unknown Artist");
    if (text.startsWith(kAlbumPrefix))
        text = text.mid(kAlbumPrefix.size());
    // Catches a label the prefix test missed, such as "Album,Foo, Bar" without the space, which
    // gives "Foo, Bar", or a doubled one: "Album, Album, Foo" is "Album, Foo" by now and ends as
    // "Foo".
    if (text.contains(QStringLiteral("Album,"))) {
        // Only the first comma after the label separates it; the artist part may hold commas of
        // its own. Leading commas make empty pieces, which do not count.
        qsizetype start = 0;
        while (start < text.size() && text.at(start) == QLatin1Char(','))
            ++start;
        const qsizetype comma = text.indexOf(QLatin1Char(','), start);
        if (comma >= 0 && comma + 1 < text.size())
            text = trimmedSpacesAndTabs(text.mid(comma + 1));
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The fallback counts only when cleaning leaves no artist, so a song credited to just "Album" gets
// it as well.
QList<Artist> queueArtists(const Song &song, const std::optional<QString> &fallbackArtist)
{
    QList<Artist> own = cleanedArtists(song.artists);
    if (!own.isEmpty())
        return own;
    const std::optional<QString> name = cleanedFallbackArtistName(fallbackArtist);
    if (!name)
        return {};
    Artist artist;
    artist.id = QStringLiteral("unknown");
    artist.name = *name;
    artist.profileKind = ArtistProfileKind::unknown;
    return {artist};
}

// The log lines name the album's title, so they stay at debug level.
const auto logAlbum = collectionactions::log;
using collectionactions::errorText;

// The album is taken by value because the coroutine outlives the call: a reference could dangle
// while the fetch is awaited.
Task<void> enqueueAlbum(Album album, LiveRef<YTMusicClientProtocol> client, QPointer<PlayerService> player,
                        qint64 loadGeneration, bool next)
{
    std::optional<PlaylistTracksResponse> response;
    try {
        PlaylistTracksResponse fetched = co_await client->getPlaylist(album.id);
        response = std::move(fetched);
    } catch (const std::exception &error) {
        logAlbum(QtCriticalMsg, QStringLiteral("Failed to add album to queue: %1").arg(errorText(error)));
        co_return;
    }
    const QList<Song> songs =
        QueueSongMetadata::albumSongs(response->detail.tracks, album, QueueSongMetadata::Enqueue{});
    // QPointer reads null once the player is destroyed, so it is tested before the generation is
    // read through it. A different generation drops the songs without a log line.
    if (songs.isEmpty() || !player || player->queueLoadGeneration != loadGeneration)
        co_return;
    if (next) {
        player->insertNextInQueue(songs);
        logAlbum(QtDebugMsg, QStringLiteral("Added album '%1' (%2 songs) to play next").arg(album.title).arg(songs.size()));
    } else {
        player->appendToQueue(songs);
        logAlbum(QtDebugMsg,
                 QStringLiteral("Added album '%1' (%2 songs) to end of queue").arg(album.title).arg(songs.size()));
    }
}

Task<void> playFetchedAlbum(Album album, LiveRef<YTMusicClientProtocol> client, QPointer<PlayerService> player,
                            MusicPlaybackIntent intent)
{
    // Held outside the try block because the tracks are needed after it; a failed fetch is logged
    // and ends the task without passing the exception on.
    std::optional<PlaylistTracksResponse> response;
    try {
        PlaylistTracksResponse fetched = co_await client->getPlaylist(album.id);
        response = std::move(fetched);
    } catch (const std::exception &error) {
        logAlbum(QtCriticalMsg, QStringLiteral("Failed to play album: %1").arg(errorText(error)));
        co_return;
    }
    if (!player)
        co_return;
    // If two albums are requested in quick succession and the first one arrives last, its
    // generation no longer matches and it must not replace the second.
    if (intent.generation != player->musicPlaybackIntentGeneration()) {
        logAlbum(QtInfoMsg, QStringLiteral("Discarding stale album playback request after newer playback intent"));
        co_return;
    }
    const QueueSongMetadata::AlbumSongPurpose purpose =
        QueueSongMetadata::Playback{qint64(response->detail.tracks.size())};
    const QList<Song> songs = QueueSongMetadata::albumSongs(response->detail.tracks, album, purpose);
    if (songs.isEmpty())
        co_return;
    // No ticket comes back when the queue was not installed, and then there is nothing to start.
    const std::optional<PlayerService::InstalledQueue> installed = player->installQueue(songs, 0, false, intent);
    if (installed) {
        const PlayerService::InstalledQueue ticket = *installed;
        co_await player->startInstalledQueue(ticket);
    }
    logAlbum(QtDebugMsg, QStringLiteral("Playing album '%1' (%2 songs)").arg(album.title).arg(songs.size()));
}

} // namespace

namespace QueueSongMetadata {

QList<Song> albumSongs(const QList<Song> &songs, const Album &album, const AlbumSongPurpose &purpose)
{
    const QList<Artist> albumArtists = cleanedArtists(album.artists.value_or(QList<Artist>{}));
    Album queueAlbum;
    queueAlbum.id = album.id;
    queueAlbum.title = album.title;
    queueAlbum.thumbnailURL = album.thumbnailURL;
    // Playback leaves the artists unset when cleaning finds none, copies the year and counts the
    // tracks fetched. Enqueue sets the artists even to an empty list, keeps the album's own count
    // and copies no year.
    if (const auto *playback = std::get_if<Playback>(&purpose)) {
        if (!albumArtists.isEmpty())
            queueAlbum.artists = albumArtists;
        queueAlbum.year = album.year;
        queueAlbum.trackCount = playback->trackCount;
    } else {
        queueAlbum.artists = albumArtists;
        queueAlbum.trackCount = album.trackCount;
    }
    QList<Song> result;
    result.reserve(songs.size());
    for (Song song : songs) {
        const QList<Artist> own = cleanedArtists(song.artists);
        song.artists = own.isEmpty() ? albumArtists : own;
        song.album = queueAlbum;
        if (!song.thumbnailURL)
            song.thumbnailURL = album.thumbnailURL;
        result.append(song);
    }
    return result;
}

QList<Song> songsForQueue(const QList<Song> &songs, const std::optional<QString> &fallbackArtist,
                          const std::optional<Album> &fallbackAlbum)
{
    QList<Song> result;
    result.reserve(songs.size());
    for (Song song : songs) {
        song.artists = queueArtists(song, fallbackArtist);
        if (!song.album)
            song.album = fallbackAlbum;
        if (!song.thumbnailURL)
            song.thumbnailURL = fallbackAlbum ? fallbackAlbum->thumbnailURL : std::nullopt;
        result.append(song);
    }
    return result;
}

} // namespace QueueSongMetadata

namespace AlbumPlaybackActions {

TaskHandle<void> playAlbum(const Album &album, YTMusicClientProtocol &client, PlayerService &playerService)
{
    // The intent begins before the fetch, so requests are ranked by when they were made and not by
    // when their tracks arrive.
    const MusicPlaybackIntent intent = playerService.beginMusicPlaybackIntent(std::nullopt, false);
    return spawn(playFetchedAlbum(album, &client, QPointer<PlayerService>(&playerService), intent));
}

TaskHandle<void> addAlbumToQueueNext(const Album &album, YTMusicClientProtocol &client, PlayerService &playerService)
{
    // The generation is read at the call and travels by value. Read after the fetch, it would
    // match itself and the stale check would do nothing.
    return spawn(enqueueAlbum(album, &client, QPointer<PlayerService>(&playerService),
                              playerService.queueLoadGeneration, true));
}

TaskHandle<void> addAlbumToQueueLast(const Album &album, YTMusicClientProtocol &client, PlayerService &playerService)
{
    return spawn(enqueueAlbum(album, &client, QPointer<PlayerService>(&playerService),
                              playerService.queueLoadGeneration, false));
}

} // namespace AlbumPlaybackActions

} // namespace tamro
