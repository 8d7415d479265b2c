// The write pipelines: playlists and albums (per-key queue), deletion,
// podcasts, artists and songs in playlists.

#include "services/library/LibraryMutationActions.h"
#include "models/ServiceId.h"

#include "async/DiagnosticsLogger.h"
#include "models/YTMusicClientProtocol.h"
#include "models/library/LibraryContentIdentity.h"
#include "platform/diagnostics/HapticService.h"
#include "services/api/YTMusicError.h"
#include "services/library/LibraryViewModel.h"

namespace tamro {

namespace {

bool isCancellation(const std::exception_ptr &error)
{
    return isCancellationError(error);
}

} // namespace

// ---- Playlists and albums ---------------------------------------------------

Task<void> LibraryMutationActions::addPlaylistToLibrary(Playlist playlist, YTMusicClientProtocol &client,
                                                        LibraryViewModel *libraryViewModel,
                                                        Duration reconciliationDelay, Callback onMutationApplied)
{
    // The queue key comes from playlistKey(), the same function isPlaylistMutationPending() uses.
    // Keying by the raw id here would make that question miss writes whose key differs from their
    // id.
    return queueLibraryWrite(m_playlistMutations, LibraryContentIdentity::playlistKey(playlist.id), libraryViewModel,
                             playlistWrite(true, playlist, libraryViewModel), client, reconciliationDelay,
                             onMutationApplied);
}

// Queued under the same key as an add, so an add and a remove of one playlist reach the service in
// the order in which they were asked for.
Task<void> LibraryMutationActions::removePlaylistFromLibrary(Playlist playlist, YTMusicClientProtocol &client,
                                                             LibraryViewModel *libraryViewModel,
                                                             Duration reconciliationDelay, Callback onMutationApplied)
{
    return queueLibraryWrite(m_playlistMutations, LibraryContentIdentity::playlistKey(playlist.id), libraryViewModel,
                             playlistWrite(false, playlist, libraryViewModel), client, reconciliationDelay,
                             onMutationApplied);
}

// `targetPlaylistId` is both the queue key and the id the service is asked to subscribe to; the
// album's own id serves the local lists.
Task<void> LibraryMutationActions::addAlbumToLibrary(Album album, QString targetPlaylistId,
                                                     YTMusicClientProtocol &client, LibraryViewModel *libraryViewModel,
                                                     Duration reconciliationDelay, Callback onMutationApplied)
{
    return queueLibraryWrite(m_albumMutations, targetPlaylistId, libraryViewModel,
                             albumWrite(true, album, targetPlaylistId, libraryViewModel), client, reconciliationDelay,
                             onMutationApplied);
}

Task<void> LibraryMutationActions::removeAlbumFromLibrary(Album album, QString targetPlaylistId,
                                                          YTMusicClientProtocol &client,
                                                          LibraryViewModel *libraryViewModel,
                                                          Duration reconciliationDelay, Callback onMutationApplied)
{
    return queueLibraryWrite(m_albumMutations, targetPlaylistId, libraryViewModel,
                             albumWrite(false, album, targetPlaylistId, libraryViewModel), client,
                             reconciliationDelay, onMutationApplied);
}

// Gathers what is particular to a playlist write. Nothing is sent or changed yet: both callbacks
// run later from performLibraryWrite(), after suspensions, and so hold copies of what they need.
LibraryMutationActions::LibraryWrite LibraryMutationActions::playlistWrite(bool adding, const Playlist &playlist,
                                                                           LibraryViewModel *libraryViewModel)
{
    // Becomes null if the view model is destroyed while the write is queued. applyLocally then
    // skips the reload mark but still informs the broadcaster.
    const QPointer<LibraryViewModel> own(libraryViewModel);
    LibraryWrite write;
    write.adding = adding;
    write.playlistId = playlist.id;
    write.noun = "playlist";
    write.title = playlist.title;
    write.applyLocally = [this, adding, playlist, own] {
        // An add returns here without a reload mark; a removal marks the calling view model first
        // and is then broadcast.
        if (adding) {
            m_broadcaster.playlistAdded(playlist);
            return;
        }
        if (own)
            own->markNeedsReloadOnActivation();
        m_broadcaster.playlistRemoved(playlist.id);
    };
    write.reassert = [adding, playlist](LibraryViewModel &viewModel) {
        // Membership is read first so that a view model in the right state is left alone. With
        // `adding` true and the playlist listed, neither branch runs and no second entry is added.
        const bool listed = LibraryContentIdentity::containsPlaylist(playlist.id, viewModel.libraryPlaylistIds());
        if (adding && !listed)
            viewModel.addToLibrary(playlist);
        else if (!adding && listed)
            viewModel.removeFromLibraryPlaylist(playlist.id);
    };
    return write;
}

// The album counterpart of playlistWrite(). It needs two ids: the album's own for the local lists
// and the target playlist's for the service call.
LibraryMutationActions::LibraryWrite LibraryMutationActions::albumWrite(bool adding, const Album &album,
                                                                        const QString &targetPlaylistId,
                                                                        LibraryViewModel *libraryViewModel)
{
    const QPointer<LibraryViewModel> own(libraryViewModel);
    Album libraryCopy = album;
    // The copy put into local libraries carries the target used for this write, whatever the album
    // passed in holds.
    libraryCopy.libraryTargetId = targetPlaylistId;
    const QString albumId = album.id;
    const QString target = targetPlaylistId;
    LibraryWrite write;
    write.adding = adding;
    write.playlistId = target;
    write.noun = "album";
    write.title = album.title;
    write.applyLocally = [this, adding, albumId, target, libraryCopy, own] {
        // Unlike with playlists, the calling view model is marked for reload on an add as well as
        // on a removal.
        if (own)
            own->markNeedsReloadOnActivation();
        if (adding)
            m_broadcaster.albumAdded(libraryCopy);
        else
            m_broadcaster.albumRemoved(albumId, target);
    };
    write.reassert = [adding, albumId, target, libraryCopy](LibraryViewModel &viewModel) {
        // Looked up by the same pair of ids that the removal below uses, so the test and the
        // change concern the same entry.
        const bool listed = viewModel.isInLibrary(albumId, target);
        if (adding && !listed)
            viewModel.addToLibrary(libraryCopy);
        else if (!adding && listed)
            viewModel.removeFromLibraryAlbum(albumId, target);
    };
    return write;
}

Task<void> LibraryMutationActions::queueLibraryWrite(MutationQueue &queue, QString key,
                                                     LibraryViewModel *libraryViewModel, LibraryWrite write,
                                                     YTMusicClientProtocol &client, Duration reconciliationDelay,
                                                     Callback onMutationApplied)
{
    // Captured as a pointer because [=] would copy the queue behind the reference. The copy would
    // not see generations raised later, and stale writes would pass as current.
    MutationQueue *mutations = &queue;
    LiveRef<YTMusicClientProtocol> music(client);
    const LibraryWrite pending = write;
    const Callback applied = onMutationApplied;
    // Called when the earlier writes of the key have ended, so the operation holds its own copies.
    // The context it receives was fixed when the write was queued.
    Task<void> queued = enqueueMutation(queue, key, libraryViewModel, [=, this](MutationContext context) {
        return performLibraryWrite(mutations, pending, music, reconciliationDelay, applied, context);
    });
    co_await queued;
}

// Steps in order: call, clear caches, local update, pause, reconciliation, clear caches. Currency
// is tested after each wait, because a cancelAll() may have run in the meantime. Local state
// changes after the service has accepted the call, not before.
Task<void> LibraryMutationActions::performLibraryWrite(MutationQueue *queue, LibraryWrite write,
                                                       LiveRef<YTMusicClientProtocol> client, Duration reconciliationDelay,
                                                       Callback onMutationApplied, MutationContext context)
{
    MutationQueue *const mutations = queue;
    const LibraryWrite w = write;
    const Callback applied = onMutationApplied;
    const MutationContext c = context;
    const Condition isCurrent = [this, mutations, c] { return isMutationCurrent(*mutations, c); };
    std::exception_ptr failure;
    try {
        // Testing the queue is enough to notice an account change: beginAccountBoundary() also
        // raises the generations of both queues through cancelAll().
        checkMutationIsCurrent(*mutations, c.generation, c.owner);
        if (w.adding) {
            Task<void> call = client->subscribeToPlaylist(w.playlistId);
            co_await call;
        } else {
            Task<void> call = client->unsubscribeFromPlaylist(w.playlistId);
            co_await call;
        }
        // If the write went stale during the call, the service may have carried it out, but the
        // local lists are left alone since they may belong to another account by now.
        checkMutationIsCurrent(*mutations, c.generation, c.owner);
        // Comes before applyLocally(), so a view that reloads in response does so after the old
        // pages have been dropped.
        invalidateResponseCaches();
        w.applyLocally();
        if (applied)
            applied();
        // The service can still answer with the old library right after a write, so the
        // reconciliation waits a little.
        Task<void> pause = m_clock.sleep(reconciliationDelay);
        co_await pause;
        checkMutationIsCurrent(*mutations, c.generation, c.owner);
        Task<bool> walk = m_broadcaster.reconcileAfterWrite(isCurrent, w.reassert);
        const bool walked = co_await walk;
        // A walk that reports false is treated like a cancellation, although the service has
        // accepted the write.
        if (!walked || !isCurrent())
            throw CancellationError();
        // Cleared a second time, since pages fetched during the pause or the walk may still show
        // the library from before the write.
        invalidateResponseCaches();
        qCDebug(lcAPI, w.adding ? "Added %s to library: %s" : "Removed %s from library: %s", w.noun,
                qUtf8Printable(w.title));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Whatever error a stale write ends with is turned into CancellationError, so that a network
    // failure is not reported for an account that has been left.
    if (isCancellation(failure) || !isCurrent())
        throw CancellationError();
    // A failed service call needs no rollback here, as applyLocally() has not run at that point.
    qCCritical(lcAPI, w.adding ? "Failed to add %s to library: %s" : "Failed to remove %s from library: %s", w.noun,
               qUtf8Printable(localizedDescription(failure)));
    std::rethrow_exception(failure);
}

// ---- Deletion ---------------------------------------------------------------

Task<void> LibraryMutationActions::deletePlaylist(Playlist playlist, YTMusicClientProtocol &client,
                                                  LibraryViewModel *libraryViewModel,
                                                  std::optional<MusicAccountMutationOwner> owner, Condition whileValid)
{
    const Playlist deleted = playlist;
    // An empty condition means no extra restriction. Calling an empty std::function would throw
    // std::bad_function_call.
    const Condition valid = whileValid ? whileValid : Condition([] { return true; });
    // Tested before pins and lists are touched, so a refused deletion has nothing to put back.
    if (!valid())
        throw CancellationError();
    const std::uint64_t generation = m_accountBoundaryGeneration;
    checkCancellation();
    // The generation was read just above, so this fails because of an open boundary or a running
    // drain, not because of an old number.
    if (!isAccountBoundaryCurrent(generation))
        throw CancellationError();

    // The owner is part of the key: the same playlist requested for two owners gives two separate
    // deletions.
    const PlaylistDeletionKey key{LibraryContentIdentity::playlistKey(deleted.id), owner};
    // A second request for a running deletion waits for it and gets its result or its exception.
    // No second call is sent and the pins are not removed twice. The second caller's `whileValid`
    // has been tested once above and has no influence afterwards.
    if (const PendingPlaylistDeletion *running = m_pendingPlaylistDeletions.find(key)) {
        const TaskHandle<void> joined = running->task;
        co_await joined;
        co_return;
    }

    const QUuid id = QUuid::createUuid();
    // What is taken out now is kept for the rollback. This has to happen before the spawn, because
    // the task receives both records as arguments.
    QList<SidebarPinsPort::RemovedPin> removedPins;
    if (m_sidebarPins)
        removedPins = m_sidebarPins->removePlaylistPins(deleted.id, false);
    LibraryMutationBroadcaster::PlaylistRemovalReceipt receipt = m_broadcaster.playlistRemoved(deleted.id);
    // Evaluated when it is called, so it reflects the fence and the caller's condition at that
    // moment. The deletion asks it again after its waits.
    Condition stillValid = [this, generation, valid] {
        return !isCancelled() && isAccountBoundaryCurrent(generation) && valid();
    };
    const TaskHandle<void> task = spawn(runPlaylistDeletion(deleted, &client, QPointer<LibraryViewModel>(libraryViewModel),
                                                            stillValid, removedPins, receipt));
    // Listed so that a second request can join the deletion and a boundary can cancel it and wait
    // for it.
    m_pendingPlaylistDeletions.insert(key, PendingPlaylistDeletion{id, task});

    // The caller's cancellation does not reach the deletion.
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    // A boundary may have emptied the map and a new deletion may have taken the key. The id test
    // keeps this one from removing its successor's entry.
    if (const PendingPlaylistDeletion *entry = m_pendingPlaylistDeletions.find(key); entry && entry->id == id)
        m_pendingPlaylistDeletions.remove(key);
    if (failure)
        std::rethrow_exception(failure);
}

// Divided by the service's answer. A failure before it puts back the pins and list entries that
// deletePlaylist() took out; after it, an interruption is reported as a cancellation and the
// entries stay away.
Task<void> LibraryMutationActions::runPlaylistDeletion(Playlist playlist, LiveRef<YTMusicClientProtocol> client,
                                                       QPointer<LibraryViewModel> libraryViewModel, Condition stillValid,
                                                       QList<SidebarPinsPort::RemovedPin> removedPins,
                                                       LibraryMutationBroadcaster::PlaylistRemovalReceipt receipt)
{
    const Playlist deleted = playlist;
    const Condition valid = stillValid;
    const QList<SidebarPinsPort::RemovedPin> pins = removedPins;
    const LibraryMutationBroadcaster::PlaylistRemovalReceipt removal = receipt;
    const QPointer<LibraryViewModel> own = libraryViewModel;

    std::exception_ptr failure;
    try {
        // Inside the try block on purpose of the rollback: a deletion stopped before its call has
        // already lost its pins and list entries, and a throw from here reaches the code that
        // restores them.
        if (!valid())
            throw CancellationError();
        Task<void> call = client->deletePlaylist(deleted.id);
        co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Runs for cancelled deletions as well as failed ones, since both started from views that
        // had already been changed.
        if (m_sidebarPins)
            m_sidebarPins->restore(pins);
        m_broadcaster.rollbackPlaylistRemoval(deleted, removal);
        // Sorted out after the rollback, which both cases need. Just the wording of the result
        // differs: a cancellation is passed on quietly, a real failure is logged and rethrown.
        if (isCancellation(failure) || !valid())
            throw CancellationError();
        logLoadFailure(lcAPI(), "Failed to delete playlist: ", failure);
        std::rethrow_exception(failure);
    }

    // The service has deleted it: nothing is put back from here on.
    bool finished = false;
    // Errors in this block are dropped. What they leave behind is `finished` at false, which is
    // translated into a cancellation at the end.
    try {
        // Done before the validity test, because the playlist no longer exists for the service
        // even if the account has changed during the call.
        if (m_sidebarPins)
            m_sidebarPins->commitPlaylistPinRemoval(pins);
        if (!valid())
            throw CancellationError();
        invalidateResponseCaches();
        if (own)
            own->markNeedsReloadOnActivation();
        qCDebug(lcAPI, "Deleted playlist: %s", qUtf8Printable(deleted.title));
        Task<void> pause = m_clock.sleep(deletionReconciliationDelay);
        co_await pause;
        // The account may have changed during the pause; the walk would then compare against
        // libraries this deletion has nothing to do with.
        if (!valid())
            throw CancellationError();
        const QString playlistId = deleted.id;
        LibraryMutationBroadcaster::Reassert reassert = [playlistId](LibraryViewModel &viewModel) {
            // A library reloaded during the pause may have brought the playlist back from an older
            // answer of the service. It is taken out again; a view model without it is not
            // touched.
            if (LibraryContentIdentity::containsPlaylist(playlistId, viewModel.libraryPlaylistIds()))
                viewModel.removeFromLibraryPlaylist(playlistId);
        };
        Task<bool> walk = m_broadcaster.reconcileAfterWrite(valid, reassert);
        const bool walked = co_await walk;
        // Both are needed: the walk can be complete and the condition still have turned false by
        // the time it returns.
        if (walked && valid()) {
            invalidateResponseCaches();
            finished = true;
        }
    } catch (...) {
    }
    // Says that the follow-up was cut short, not that the playlist still exists: the service has
    // already deleted it at this point.
    if (!finished)
        throw CancellationError();
}

// ---- Podcasts ---------------------------------------------------------------

Task<void> LibraryMutationActions::subscribeToPodcast(PodcastShow show, YTMusicClientProtocol &client,
                                                      LibraryViewModel *libraryViewModel)
{
    return trackPodcastWrite(true, show, client, libraryViewModel);
}

Task<void> LibraryMutationActions::unsubscribeFromPodcast(PodcastShow show, YTMusicClientProtocol &client,
                                                          LibraryViewModel *libraryViewModel)
{
    return trackPodcastWrite(false, show, client, libraryViewModel);
}

// Podcast writes are tracked by the fence alone. They have no queue per show, so a second write
// does not wait for the first.
Task<void> LibraryMutationActions::trackPodcastWrite(bool subscribing, PodcastShow show, YTMusicClientProtocol &client,
                                                     LibraryViewModel *libraryViewModel)
{
    if (!subscribing)
        qCDebug(lcAPI, "Attempting to unsubscribe from podcast: %s, libraryViewModel is %s", qUtf8Printable(show.id),
                libraryViewModel ? "present" : "nil");
    // Noted when the write is requested and passed to the body, which tests against the account of
    // the request and not against the one current when it runs.
    const std::uint64_t generation = m_accountBoundaryGeneration;
    const PodcastShow subject = show;
    LiveRef<YTMusicClientProtocol> music(client);
    // Tracks the view model without keeping it alive; the body tests it again after its waits.
    QPointer<LibraryViewModel> viewModel(libraryViewModel);
    Task<void> tracked = runTrackedAccountBoundaryMutation(
        [=, this] { return podcastBody(subscribing, subject, music, viewModel, generation); });
    co_await tracked;
}

// Sends the call before it changes the view model, so a failed call leaves nothing to undo.
// artistBody() works the other way round. After a pause the library is refreshed and corrected
// once if it disagrees with the write.
Task<void> LibraryMutationActions::podcastBody(bool subscribing, PodcastShow show, LiveRef<YTMusicClientProtocol> client,
                                               QPointer<LibraryViewModel> libraryViewModel, std::uint64_t generation)
{
    const PodcastShow subject = show;
    // Separates a caller without a view model from one whose view model is destroyed later. The
    // first is finished right after the call; the second still goes through the pause and the
    // second clearing of the caches, with the view model steps skipped.
    const bool hadViewModel = !libraryViewModel.isNull();
    const QPointer<LibraryViewModel> viewModel = libraryViewModel;
    const Condition stillValid = [this, generation] { return !isCancelled() && isAccountBoundaryCurrent(generation); };
    // Captures by reference, as logDone does. That holds because both are called inside this
    // coroutine, whose frame keeps the locals; handing them to another task would not be possible.
    const std::function<void()> check = [&] {
        checkCancellation();
        if (!stillValid())
            throw CancellationError();
    };
    const std::function<void()> logDone = [&] {
        if (subscribing)
            qCDebug(lcAPI, "Subscribed to podcast: %s", qUtf8Printable(subject.title));
        else
            qCDebug(lcAPI, "Unsubscribed from podcast: %s", qUtf8Printable(subject.title));
    };
    std::exception_ptr failure;
    try {
        check();
        if (subscribing) {
            Task<void> call = client->subscribeToPodcast(subject.id);
            co_await call;
        } else {
            Task<void> call = client->unsubscribeFromPodcast(subject.id);
            co_await call;
        }
        // If the account changed during the call, this throws before the show can enter the
        // library of the account now shown.
        check();
        invalidateResponseCaches();
        // There is no list to update or compare, so neither the pause nor the refresh has a
        // purpose.
        if (!hadViewModel) {
            logDone();
            co_return;
        }
        // Tested anew after each wait, because the view model can be destroyed while this
        // coroutine is suspended.
        if (viewModel) {
            viewModel->markNeedsReloadOnActivation();
            if (subscribing)
                viewModel->addToLibrary(subject);
            else
                viewModel->removeFromLibraryPodcast(subject.id);
        }
        Task<void> pause = m_clock.sleep(podcastReconciliationDelay);
        co_await pause;
        // The pause is long enough for an account change, after which the refresh must not be
        // started on behalf of the old write.
        check();
        if (viewModel) {
            Task<void> refreshing = viewModel->refresh();
            co_await refreshing;
        }
        check();
        invalidateResponseCaches();
        if (viewModel) {
            // Right after a write the service may answer with the old list. Example: after a
            // subscribe, the refreshed list lacks the show, so `listed` is false and the show is
            // added again. If the list agrees with the write, neither branch runs.
            const bool listed = viewModel->libraryPodcastIds().contains(subject.id);
            if (subscribing && !listed) {
                viewModel->addToLibrary(subject);
                invalidateResponseCaches();
            } else if (!subscribing && listed) {
                // The mirror case: the refresh has brought back a show that was just unsubscribed.
                viewModel->removeFromLibraryPodcast(subject.id);
                invalidateResponseCaches();
            }
        }
        logDone();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // An error of another kind also counts as a cancellation when the fence has closed, since it
    // concerns the account that was left.
    if (isCancellation(failure) || !stillValid())
        throw CancellationError();
    // Not logged here, unlike playlist and artist failures; the caller receives the original
    // exception.
    std::rethrow_exception(failure);
}

// ---- Artists ----------------------------------------------------------------

QStringList LibraryMutationActions::artistLibraryAliases(const Artist &artist, const QString &channelId)
{
    // With channelId "A", artist.id "A" and the public channel id "B" the result is A, B: a
    // repeated id is skipped. Without a public channel id the list has one or two entries.
    QStringList aliases{channelId};
    if (!aliases.contains(artist.id))
        aliases.append(artist.id);
    if (const std::optional<QString> channel = artist.publicChannelId(); channel && !aliases.contains(*channel))
        aliases.append(*channel);
    return aliases;
}

void LibraryMutationActions::addArtistToLibrary(const Artist &artist, const QString &channelId,
                                                LibraryViewModel &viewModel)
{
    // When isNavigableArtistId() rejects the artist's own id, `channelId` takes its place as the
    // id the artist is filed under.
    const bool ownIdIsLibraryId = isNavigableArtistId(artist.id);
    viewModel.addToLibrary(artist, ownIdIsLibraryId ? artist.id : channelId);
    // The ids are entered one by one, so a membership test finds the artist whichever of them it
    // uses.
    for (const QString &alias : artistLibraryAliases(artist, channelId))
        viewModel.addToLibrarySet(alias);
}

void LibraryMutationActions::removeArtistAliases(const Artist &artist, const QString &channelId,
                                                 LibraryViewModel &viewModel)
{
    // Goes through the same aliases that addArtistToLibrary() enters. One left behind would let
    // isArtistInLibrary() still answer true.
    for (const QString &alias : artistLibraryAliases(artist, channelId))
        viewModel.removeFromLibraryArtist(alias);
}

bool LibraryMutationActions::isArtistInLibrary(const Artist &artist, const QString &channelId,
                                               const LibraryViewModel &viewModel)
{
    // One listed alias is enough. Each is converted with artistKey() before the lookup, so the
    // comparison uses keys and not raw ids.
    for (const QString &alias : artistLibraryAliases(artist, channelId)) {
        if (viewModel.libraryArtistIds().contains(LibraryContentIdentity::artistKey(alias)))
            return true;
    }
    return false;
}

std::optional<QString> LibraryMutationActions::latestArtistReconciliationID(const QString &channelId) const
{
    const auto it = m_latestArtistReconciliationIDs.constFind(LibraryContentIdentity::artistKey(channelId));
    // Distinguishes an absent entry from a stored id, which value() with its default string would
    // not.
    if (it == m_latestArtistReconciliationIDs.constEnd())
        return std::nullopt;
    return *it;
}

Task<void> LibraryMutationActions::subscribeToArtist(Artist artist, QString channelId, YTMusicClientProtocol &client,
                                                     LibraryViewModel *libraryViewModel)
{
    return trackArtistWrite(true, artist, channelId, client, libraryViewModel);
}

Task<void> LibraryMutationActions::unsubscribeFromArtist(Artist artist, QString channelId,
                                                         YTMusicClientProtocol &client,
                                                         LibraryViewModel *libraryViewModel)
{
    return trackArtistWrite(false, artist, channelId, client, libraryViewModel);
}

Task<void> LibraryMutationActions::trackArtistWrite(bool subscribing, Artist artist, QString channelId,
                                                    YTMusicClientProtocol &client, LibraryViewModel *libraryViewModel)
{
    const std::uint64_t generation = m_accountBoundaryGeneration;
    // The view model counts its account scope separately from the fence. It is noted now so that
    // artistBody() can tell later whether the view model still shows the same account.
    std::optional<std::uint64_t> scope;
    if (libraryViewModel)
        scope = libraryViewModel->accountScopeGeneration();
    const Artist subject = artist;
    const QString channel = channelId;
    LiveRef<YTMusicClientProtocol> music(client);
    QPointer<LibraryViewModel> viewModel(libraryViewModel);
    Task<void> tracked = runTrackedAccountBoundaryMutation(
        [=, this] { return artistBody(subscribing, subject, channel, music, viewModel, generation, scope); });
    co_await tracked;
}

// Changes the view model first, sends the call second and reverses the change if the call fails.
// On success it starts a separate follow-up and returns without waiting for it, so the caller is
// not held up by the service's delay in showing the write.
Task<void> LibraryMutationActions::artistBody(bool subscribing, Artist artist, QString channelId,
                                              LiveRef<YTMusicClientProtocol> client,
                                              QPointer<LibraryViewModel> libraryViewModel, std::uint64_t generation,
                                              std::optional<std::uint64_t> scopeGeneration)
{
    const Artist subject = artist;
    const QString channel = channelId;
    const QPointer<LibraryViewModel> viewModel = libraryViewModel;
    const Condition fenceOpen = [this, generation] { return !isCancelled() && isAccountBoundaryCurrent(generation); };
    // apply(true) adds and apply(false) removes, so apply(!subscribing) reverses
    // apply(subscribing). It does nothing once the view model is gone, which spares the callers
    // below that test.
    const std::function<void(bool)> apply = [&](bool inLibrary) {
        if (!viewModel)
            return;
        if (inLibrary)
            addArtistToLibrary(subject, channel, *viewModel);
        else
            removeArtistAliases(subject, channel, *viewModel);
        viewModel->markNeedsReloadOnActivation();
    };

    // Comes before the optimistic change, so a write refused by the fence leaves the view model as
    // it was.
    if (!fenceOpen())
        throw CancellationError();
    // No suspension lies between the fence test and this change, so it lands in the library of the
    // account that asked for it.
    apply(subscribing);

    std::exception_ptr failure;
    try {
        if (subscribing) {
            Task<void> call = client->subscribeToArtist(channel);
            co_await call;
        } else {
            Task<void> call = client->unsubscribeFromArtist(channel);
            co_await call;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (isCancellation(failure) || !fenceOpen()) {
            // After an account change the view model may hold another library, where undoing would
            // add or remove an artist for the wrong account. Example: scope 3 was noted and it is
            // now 4, so nothing is touched; if it is still 3, the change is reversed.
            if (viewModel && scopeGeneration && viewModel->accountScopeGeneration() == *scopeGeneration)
                apply(!subscribing);
            throw CancellationError();
        }
        // The fence is still open for this write, so the change is reversed without asking for the
        // scope.
        apply(!subscribing);
        qCCritical(lcAPI, subscribing ? "Failed to subscribe to artist: %s" : "Failed to unsubscribe from artist: %s",
                   qUtf8Printable(localizedDescription(failure)));
        std::rethrow_exception(failure);
    }
    // The service has accepted the write, so the optimistic change is not reversed here. A closed
    // fence just prevents the clearing of caches and the follow-up.
    if (!fenceOpen())
        throw CancellationError();
    invalidateResponseCaches();
    // The follow-up compares a view model's list with the expected state; without one there is
    // nothing to compare.
    if (viewModel)
        scheduleArtistReconciliation(subject, channel, subscribing, viewModel, generation);
    if (subscribing)
        qCDebug(lcAPI, "Subscribed to artist: %s", qUtf8Printable(subject.name));
    else
        qCDebug(lcAPI, "Unsubscribed from artist: %s", qUtf8Printable(subject.name));
}

void LibraryMutationActions::scheduleArtistReconciliation(const Artist &artist, const QString &channelId,
                                                          bool expectedInLibrary,
                                                          QPointer<LibraryViewModel> libraryViewModel,
                                                          std::uint64_t boundaryGeneration)
{
    const QString key = LibraryContentIdentity::artistKey(channelId);
    // An older follow-up would keep enforcing its own expectation. After a subscribe and a quick
    // unsubscribe it would add the artist again, so it is cancelled first.
    if (auto latest = m_latestArtistReconciliationIDs.constFind(key); latest != m_latestArtistReconciliationIDs.constEnd()) {
        // The cancelled task is not taken out of the map here. It removes itself when it ends, so
        // until then a boundary still finds it and waits for it.
        if (const TaskHandle<void> *running = m_artistReconciliationTasks.find(*latest))
            running->cancel();
    }
    // Made before the spawn, because the task needs its own id to remove its entries.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const TaskHandle<void> task = spawn(
        runArtistReconciliation(artist, channelId, expectedInLibrary, libraryViewModel, boundaryGeneration, id, key));
    m_artistReconciliationTasks.insert(id, task);
    m_latestArtistReconciliationIDs.insert(key, id);
}

// Wraps the attempts so that the entries in both maps are removed however they end.
Task<void> LibraryMutationActions::runArtistReconciliation(Artist artist, QString channelId, bool expectedInLibrary,
                                                           QPointer<LibraryViewModel> libraryViewModel,
                                                           std::uint64_t boundaryGeneration, QString id, QString key)
{
    const QString ownId = id;
    const QString ownKey = key;
    // No caller takes the result of this task, so errors and cancellation stop here. The write
    // itself succeeded before the follow-up was started.
    try {
        Task<void> attempts =
            artistReconciliationAttempts(artist, channelId, expectedInLibrary, libraryViewModel, boundaryGeneration);
        co_await attempts;
    } catch (...) {
    }
    m_artistReconciliationTasks.remove(ownId);
    // A newer follow-up may have put its id under this key; the comparison leaves that entry in
    // place.
    if (m_latestArtistReconciliationIDs.value(ownKey) == ownId)
        m_latestArtistReconciliationIDs.remove(ownKey);
}

// Refreshes the library after each delay and compares it with the state the write should have
// produced. Ends early once they agree. With delays of 2 s and 3 s there are at most two
// refreshes; if the second still disagrees, the expected state is applied once more and the task
// ends without an error.
Task<void> LibraryMutationActions::artistReconciliationAttempts(Artist artist, QString channelId,
                                                                bool expectedInLibrary,
                                                                QPointer<LibraryViewModel> libraryViewModel,
                                                                std::uint64_t boundaryGeneration)
{
    const Artist subject = artist;
    const QString channel = channelId;
    const QPointer<LibraryViewModel> viewModel = libraryViewModel;
    // Includes the view model's existence, so a true answer permits the dereferences that follow
    // until the next suspension. The reference to viewModel stays valid because the condition does
    // not leave this frame.
    const Condition open = [this, boundaryGeneration, &viewModel] {
        return !isCancelled() && isAccountBoundaryCurrent(boundaryGeneration) && viewModel;
    };
    for (const Duration delay : artistReconciliationRetryDelays) {
        if (!open())
            co_return;
        Task<void> pause = m_clock.sleep(delay);
        co_await pause;
        // Asked on both sides of the pause: the first test saves a pointless wait, this one
        // notices what happened during it.
        if (!open())
            co_return;
        // Cleared before the refresh so that it does not reuse pages from before the write, and
        // again after it because the pages just fetched may themselves be out of date.
        invalidateResponseCaches();
        Task<void> refreshing = viewModel->refresh();
        co_await refreshing;
        if (!open())
            co_return;
        invalidateResponseCaches();
        const QStringList aliases = artistLibraryAliases(subject, channel);
        // The write counts as settled when the reconciler no longer waits for one of these aliases
        // and the list agrees. Looking at the list alone could mistake the optimistic entry for
        // the service's answer.
        const bool waiting = viewModel->contentReconciler().needsArtistReconciliation(aliases, expectedInLibrary);
        // Example: after an unsubscribe `expectedInLibrary` is false. If the artist is still
        // listed, true != false gives a mismatch.
        const bool mismatch = isArtistInLibrary(subject, channel, *viewModel) != expectedInLibrary;
        if (!waiting && !mismatch) {
            qCDebug(lcAPI, "Artist library reconciliation converged with backend state for %s",
                    qUtf8Printable(subject.name));
            co_return;
        }
        qCDebug(lcAPI, "Artist library reconciliation is still waiting on backend propagation for %s",
                qUtf8Printable(subject.name));
        if (mismatch)
            qCDebug(lcAPI, "Artist library reconciliation is reapplying optimistic state for %s",
                    qUtf8Printable(subject.name));
        // Also runs without a mismatch when the reconciler is still waiting, so the expected state
        // is applied again before the next attempt.
        if (expectedInLibrary)
            addArtistToLibrary(subject, channel, *viewModel);
        else
            removeArtistAliases(subject, channel, *viewModel);
        // Lets the view model load again on its next activation, in case the attempts end before
        // the service has caught up.
        viewModel->markNeedsReloadOnActivation();
    }
}

// ---- Songs in playlists -----------------------------------------------------

Task<void> LibraryMutationActions::addSongToPlaylist(Song song, AddToPlaylistOption playlist,
                                                     YTMusicClientProtocol &client)
{
    // Noted before the write starts, because the test after it has to know which account the
    // request was made for.
    const std::uint64_t generation = m_accountBoundaryGeneration;
    const Song subject = song;
    const AddToPlaylistOption target = playlist;
    LiveRef<YTMusicClientProtocol> music(client);
    std::exception_ptr failure;
    try {
        Task<void> tracked =
            runTrackedAccountBoundaryMutation([=, this] { return addSongBody(subject, target, music, generation); });
        co_await tracked;
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing leaves this method as an error. Cancelled and stale writes end silently; a failure
    // that concerns the current account is logged.
    if (!failure || isCancellation(failure) || isCancelled() || !isAccountBoundaryCurrent(generation))
        co_return;
    logLoadFailure(lcAPI(), "Failed to add song to playlist: ", failure);
}

Task<void> LibraryMutationActions::addSongBody(Song song, AddToPlaylistOption playlist, LiveRef<YTMusicClientProtocol> client,
                                               std::uint64_t generation)
{
    const Song subject = song;
    const AddToPlaylistOption target = playlist;
    checkCancellation();
    // Repeats the fence test of the tracked path directly before the request, with the generation
    // noted by addSongToPlaylist().
    if (!isAccountBoundaryCurrent(generation))
        throw CancellationError();
    Task<void> call = client->addSongToPlaylist(subject.videoId, target.playlistId, false);
    co_await call;
    // The song may already be in the playlist at this point. The tests decide whether this write
    // still has a say over the caches of the account now signed in.
    checkCancellation();
    if (!isAccountBoundaryCurrent(generation))
        throw CancellationError();
    // Playlist pages cached before the call do not contain the new song.
    invalidateResponseCaches();
    qCDebug(lcAPI, "Added song '%s' to playlist '%s'", qUtf8Printable(subject.title), qUtf8Printable(target.title));
}

Task<void> LibraryMutationActions::removeSongFromPlaylist(Song song, PlaylistTrackRemovalPort &page,
                                                          YTMusicClientProtocol &client)
{
    const Song subject = song;
    // Both the page's optimistic removal and the service call need this id, so without it the
    // method ends before it changes or sends anything.
    if (!subject.playlistSetVideoId) {
        qCDebug(lcAPI, "Cannot remove '%s' from playlist: missing setVideoId", qUtf8Printable(subject.title));
        HapticService::perform(HapticService::FeedbackType::error);
        co_return;
    }
    const std::uint64_t generation = m_accountBoundaryGeneration;
    PlaylistTrackRemovalPort *detail = &page;
    // A raw pointer cannot show that the page is gone. The weak_ptr can, and it does so without
    // prolonging the page's life.
    const std::weak_ptr<const void> detailLifetime = page.lifetime();
    LiveRef<YTMusicClientProtocol> music(client);
    std::exception_ptr failure;
    try {
        Task<void> tracked = runTrackedAccountBoundaryMutation(
            [=, this] { return removeSongBody(subject, detail, detailLifetime, music, generation); });
        co_await tracked;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || isCancellation(failure))
        co_return;
    // A failed service call is logged in removeSongBody() and not rethrown. What arrives here is
    // another error, for instance one thrown by a step of the page.
    logLoadFailure(lcAPI(), "Failed to remove song from playlist: ", failure);
}

// Takes the track off the page first, then sends the call. The snapshot from the first step is
// given back to the page afterwards, to confirm the removal or to roll it back, provided the page
// still exists.
Task<void> LibraryMutationActions::removeSongBody(Song song, PlaylistTrackRemovalPort *page,
                                                  std::weak_ptr<const void> pageLifetime, LiveRef<YTMusicClientProtocol> client,
                                                  std::uint64_t generation)
{
    const Song subject = song;
    const std::weak_ptr<const void> lifetime = pageLifetime;
    // The page may be left at any suspension; its steps are skipped then.
    const std::function<PlaylistTrackRemovalPort *()> livePage = [page, lifetime]() -> PlaylistTrackRemovalPort * {
        return lifetime.expired() ? nullptr : page;
    };
    const Condition current = [this, generation] { return !isCancelled() && isAccountBoundaryCurrent(generation); };
    // Comes before the page is changed, so a removal that is already stale leaves the track where
    // it is.
    if (!current())
        throw CancellationError();
    // A page that was closed before this task ran ends the removal without a request and without
    // an error.
    if (!livePage())
        co_return;
    // `page` is used directly here and for the playlist id below. Nothing suspends between the
    // livePage() test and the evaluation of the call's arguments, so it cannot expire in between
    // on this thread.
    const std::optional<PlaylistTrackRemovalSnapshot> snapshot =
        page->beginOptimisticTrackRemoval(*subject.playlistSetVideoId);
    // Without a snapshot there would be nothing to confirm or roll back later, so no request is
    // sent.
    if (!snapshot)
        co_return;

    std::exception_ptr failure;
    try {
        Task<void> call = client->removeSongFromPlaylist(subject.videoId, *subject.playlistSetVideoId, page->playlistId());
        co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // Precedes the fence test, because the service has removed the song whatever happened to
        // the account; the page would otherwise keep an unfinished removal.
        if (PlaylistTrackRemovalPort *shown = livePage())
            shown->confirmTrackRemoval(*snapshot);
        if (!current())
            throw CancellationError();
        invalidateResponseCaches();
        HapticService::perform(HapticService::FeedbackType::success);
        qCDebug(lcAPI, "Removed song '%s' from playlist", qUtf8Printable(subject.title));
        co_return;
    }
    // Decided before the rollback is awaited, so an account change during the rollback does not
    // alter how this failure is reported.
    const bool stale = isCancellation(failure) || !current();
    // Stands outside the catch block because C++ does not allow co_await in a handler. The page is
    // looked up again, as it may have been closed during the call.
    if (PlaylistTrackRemovalPort *shown = livePage()) {
        Task<void> rollback = shown->rollbackTrackRemoval(*snapshot);
        co_await rollback;
    }
    // A stale removal is rolled back like a failed one but gives neither a haptic nor a log entry.
    if (stale)
        throw CancellationError();
    HapticService::perform(HapticService::FeedbackType::error);
    logLoadFailure(lcAPI(), "Failed to remove song from playlist: ", failure);
}

} // namespace tamro
