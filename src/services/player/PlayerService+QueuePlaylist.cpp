/*
 * Saves a list of songs as a private YouTube Music playlist and shows it in the open library views
 * before the library has confirmed it. saveQueueAsPlaylist checks its input and hands
 * performQueuePlaylistSave to the library as a tracked write. That write creates the playlist,
 * adds it to the views, waits, then asks the library to reconcile it. The account owner captured
 * by the caller is compared again after each wait, so a save begun under one account does not
 * finish under another.
 */
#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"
#include "services/player/PlayerService.h"

#include <QPointer>

namespace tamro {

namespace {

// Logging stays out of coroutine frames. The title is the user's own text:
// debug level only.
void logSavedQueuePlaylist(const QString &title, qsizetype count)
{
    qCDebug(lcPlayer, "Saved queue as playlist '%s' with %ld songs", qUtf8Printable(title), long(count));
}

void logMissingLibrary()
{
    qCDebug(lcPlayer, "Queue playlist save refused: no library write tracking");
}

// The optimistic entry goes; each view reloads when next shown.
void withdrawQueuePlaylist(QueuePlaylistLibrary *library, const QString &playlistId)
{
    const QList<QueuePlaylistLibraryView *> views = library->activeLibraryViewModels();
    for (QueuePlaylistLibraryView *view : views) {
        view->discardOptimisticPlaylist(playlistId);
        view->markNeedsReloadOnActivation();
    }
}

// A coroutine that only throws, so the refusal reaches whoever awaits the task instead of escaping
// from the plain function that returns it. The co_return is never reached but makes the body a
// coroutine.
Task<void> refusedQueuePlaylistWrite()
{
    throw CancellationError();
    co_return;
}

} // namespace

MusicAccountMutationOwner PlayerService::currentAccountMutationOwner() const
{
    return MusicAccountMutationOwner{activeLikeAccountID(), accountSessionGeneration()};
}

bool PlayerService::isQueuePlaylistOwnerCurrent(const MusicAccountMutationOwner &owner) const
{
    return currentAccountMutationOwner() == owner;
}

// Fails with a parse error for a missing client or a blank title, and with CancellationError for a
// changed owner or a missing library. All four checks come before the request, so none of them
// leaves a playlist behind.
Task<Playlist> PlayerService::saveQueueAsPlaylist(QString title, QList<Song> songs, MusicAccountMutationOwner owner)
{
    YTMusicClientProtocol *client = m_ytMusicClient;
    if (!client)
        throw YTMusicError::parseError(QStringLiteral("YouTube Music client is unavailable"));
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        throw YTMusicError::parseError(QStringLiteral("Playlist name is required"));
    if (!isQueuePlaylistOwnerCurrent(owner))
        throw CancellationError();

    // Keeps queue order and repeats: a queue of A, B, A sends three ids.
    QStringList videoIds;
    videoIds.reserve(songs.size());
    for (const Song &song : songs)
        videoIds.append(song.videoId);

    QueuePlaylistLibrary *library = m_queuePlaylistLibrary;
    if (!library) {
        logMissingLibrary();
        throw CancellationError();
    }

    Playlist playlist;
    playlist.title = trimmed;
    // An empty queue is allowed; first() needs at least one song, so the thumbnail is then left
    // unset.
    if (!songs.isEmpty())
        playlist.thumbnailURL = songs.first().thumbnailURL;
    playlist.trackCount = songs.size();
    playlist.canDelete = false;

    // The write runs as its own body so the tracking may hold it as a task;
    // it hands its playlist back through `result`.
    auto result = std::make_shared<std::optional<Playlist>>();
    const QPointer<PlayerService> self(this);
    // Not a coroutine itself: it passes its captures by value to one that is, so the running write
    // does not depend on this closure staying alive.
    std::function<Task<void>()> write = [self, playlist, videoIds, owner, client, library, result]() -> Task<void> {
        if (!self)
            return refusedQueuePlaylistWrite();
        return self->performQueuePlaylistSave(playlist, videoIds, owner, client, library, result);
    };
    co_await library->withAccountBoundaryTracking(std::move(write));
    // Still empty when the tracking returned without the write reaching its last step.
    if (!*result)
        throw CancellationError();
    co_return **result;
}

Task<void> PlayerService::performQueuePlaylistSave(Playlist playlist, QStringList videoIds,
                                                   MusicAccountMutationOwner owner, YTMusicClientProtocol *client,
                                                   QueuePlaylistLibrary *library,
                                                   std::shared_ptr<std::optional<Playlist>> result)
{
    const QPointer<PlayerService> self(this);
    ClockRef clock(m_clock);
    const std::optional<QString> description;
    // A failure here passes straight to the caller. The views have not been given the playlist
    // yet, so neither this exit nor the check below has an entry to withdraw.
    const QString playlistId =
        co_await client->createPlaylist(playlist.title, description, PlaylistPrivacyStatus::private_, videoIds);
    if (!self || isCancelled() || !self->isQueuePlaylistOwnerCurrent(owner))
        throw CancellationError();

    playlist.id = playlistId;
    library->invalidateResponseCaches();
    const QList<QueuePlaylistLibraryView *> views = library->activeLibraryViewModels();
    for (QueuePlaylistLibraryView *view : views) {
        view->markNeedsReloadOnActivation();
        view->addToLibrary(playlist);
    }

    // A cut-short wait counts as done; the check below withdraws.
    try {
        co_await clock->sleep(queuePlaylistReconcileDelay);
    } catch (const CancellationError &) {
    }
    // The service may be gone after the wait, so self is tested before any member is used. The
    // withdrawal needs only the library pointer and the id.
    if (!self || isCancelled() || !self->isQueuePlaylistOwnerCurrent(owner)) {
        withdrawQueuePlaylist(library, playlistId);
        throw CancellationError();
    }

    library->invalidateResponseCaches();
    // Lets the library ask during its own waits whether the save still counts; a destroyed service
    // answers false.
    std::function<bool()> whileValid = [self, owner] { return self && self->isQueuePlaylistOwnerCurrent(owner); };
    bool reconciled = false;
    try {
        reconciled = co_await library->reconcileCreatedPlaylist(playlist, std::move(whileValid));
    } catch (const std::exception &) {
        // An interrupted reconciliation confirms nothing.
        reconciled = false;
    }
    // A positive answer is not enough: the owner may have changed or the task been cancelled while
    // it was on its way.
    if (!reconciled || !self || isCancelled() || !self->isQueuePlaylistOwnerCurrent(owner)) {
        withdrawQueuePlaylist(library, playlistId);
        throw CancellationError();
    }

    library->invalidateResponseCaches();
    logSavedQueuePlaylist(playlist.title, videoIds.size());
    *result = playlist;
}

} // namespace tamro
