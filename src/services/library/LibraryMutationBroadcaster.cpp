/*
 * Fans out playlist and album changes to the registered library view models that are still alive.
 * The registry holds QPointers, so it never keeps a view model alive, and dead entries are dropped
 * on each registration and before each broadcast. A broadcast edits each model's local library and
 * marks it for reload on activation. A playlist removal also returns a receipt, which a later
 * rollback uses to restore only the models that haven't moved on since. The coroutines refresh
 * models one at a time after a write, checking validity again after each suspension.
 */
#include "services/library/LibraryMutationBroadcaster.h"

#include "models/library/LibraryContentIdentity.h"
#include "services/library/LibraryViewModel.h"

namespace tamro {

LibraryMutationBroadcaster &LibraryMutationBroadcaster::shared()
{
    static LibraryMutationBroadcaster instance;
    return instance;
}

void LibraryMutationBroadcaster::prune()
{
    // Iterates over a separate list of keys, so removing entries doesn't disturb the loop. A key
    // may point to a destroyed object, so it serves only for lookup and is never dereferenced.
    const QList<LibraryViewModel *> keys = m_libraryViewModels.keys();
    for (LibraryViewModel *key : keys) {
        if (m_libraryViewModels.find(key)->isNull())
            m_libraryViewModels.remove(key);
    }
}

void LibraryMutationBroadcaster::registerViewModel(LibraryViewModel *viewModel)
{
    // Pruning first clears a stale entry whose address a new view model might reuse. A null
    // argument still prunes but registers nothing.
    prune();
    if (viewModel)
        m_libraryViewModels.insert(viewModel, QPointer<LibraryViewModel>(viewModel));
}

QList<LibraryViewModel *> LibraryMutationBroadcaster::activeLibraryViewModels()
{
    prune();
    QList<LibraryViewModel *> live;
    m_libraryViewModels.forEach([&](LibraryViewModel *, const QPointer<LibraryViewModel> &box) { live.append(box); });
    return live;
}

LibraryMutationBroadcaster::PlaylistRemovalReceipt LibraryMutationBroadcaster::playlistRemoved(const QString &playlistId)
{
    PlaylistRemovalReceipt receipt;
    for (LibraryViewModel *viewModel : activeLibraryViewModels()) {
        // Must be read before the removal below, which would hide whether this model held the
        // playlist.
        const bool had = LibraryContentIdentity::containsPlaylist(playlistId, viewModel->libraryPlaylistIds());
        viewModel->markNeedsReloadOnActivation();
        viewModel->removeFromLibraryPlaylist(playlistId);
        if (had) {
            // The revision is taken after the removal, so it is the baseline for rollback: if it
            // is 5 here and 6 at rollback, the playlist was touched in between and that model is
            // skipped.
            receipt.targets.append({viewModel, viewModel->playlistMutationRevision(playlistId),
                                    viewModel->accountScopeGeneration()});
        }
    }
    return receipt;
}

void LibraryMutationBroadcaster::rollbackPlaylistRemoval(const Playlist &playlist,
                                                         const PlaylistRemovalReceipt &receipt)
{
    for (const PlaylistRemovalReceipt::Target &target : receipt.targets) {
        LibraryViewModel *viewModel = target.viewModel;
        if (!viewModel)
            continue;
        // A different generation means the account scope changed, so the old playlist must not be
        // put back.
        if (viewModel->accountScopeGeneration() != target.accountScopeGeneration)
            continue;
        if (viewModel->playlistMutationRevision(playlist.id) != target.playlistRevision)
            continue;
        // Prevents a duplicate when the playlist is already back in the library.
        if (LibraryContentIdentity::containsPlaylist(playlist.id, viewModel->libraryPlaylistIds()))
            continue;
        viewModel->addToLibrary(playlist);
        viewModel->markNeedsReloadOnActivation();
    }
}

void LibraryMutationBroadcaster::playlistAdded(const Playlist &playlist)
{
    for (LibraryViewModel *viewModel : activeLibraryViewModels()) {
        viewModel->markNeedsReloadOnActivation();
        viewModel->addToLibrary(playlist);
    }
}

void LibraryMutationBroadcaster::albumAdded(const Album &album)
{
    for (LibraryViewModel *viewModel : activeLibraryViewModels()) {
        viewModel->markNeedsReloadOnActivation();
        viewModel->addToLibrary(album);
    }
}

void LibraryMutationBroadcaster::albumRemoved(const QString &albumId, const std::optional<QString> &targetPlaylistId)
{
    for (LibraryViewModel *viewModel : activeLibraryViewModels()) {
        viewModel->markNeedsReloadOnActivation();
        viewModel->removeFromLibraryAlbum(albumId, targetPlaylistId);
    }
}

void LibraryMutationBroadcaster::discardCreatedPlaylist(const QString &playlistId)
{
    for (LibraryViewModel *viewModel : activeLibraryViewModels()) {
        viewModel->discardOptimisticPlaylist(playlistId);
        viewModel->markNeedsReloadOnActivation();
    }
}

Task<bool> LibraryMutationBroadcaster::reconcileCreatedPlaylist(Playlist playlist, Check whileValid)
{
    const Check isValid = whileValid;
    const Playlist created = playlist;
    // Captures the playlist by value because the walk calls this after suspensions. It adds the
    // playlist only where the refreshed library lacks it.
    const Reassert reassert = [created](LibraryViewModel &viewModel) {
        if (!LibraryContentIdentity::containsPlaylist(created.id, viewModel.libraryPlaylistIds()))
            viewModel.addToLibrary(created);
    };
    Task<bool> walk = reconcileAfterWrite(isValid, reassert);
    const bool walked = co_await walk;
    if (walked && isValid())
        co_return true;
    // Reaches all active models, including those the walk had already reasserted before validity
    // was lost.
    discardCreatedPlaylist(created.id);
    co_return false;
}

Task<bool> LibraryMutationBroadcaster::reconcileAfterWrite(Check whileValid, Reassert reassert)
{
    const Check isValid = whileValid;
    const Reassert reassertOn = reassert;
    const QList<LibraryViewModel *> taken = activeLibraryViewModels();
    // Models can be destroyed while a refresh is awaited, so the raw pointers are wrapped before
    // the first suspension. Models registered during the walk aren't visited.
    QList<QPointer<LibraryViewModel>> viewModels(taken.begin(), taken.end());
    for (const QPointer<LibraryViewModel> &viewModel : viewModels) {
        if (!isValid())
            co_return false;
        if (!viewModel)
            continue;
        Task<void> refreshing = viewModel->refresh();
        co_await refreshing;
        if (!isValid())
            co_return false;
        if (!viewModel)
            continue;
        // Has to follow the refresh, so that it acts on the refreshed library.
        reassertOn(*viewModel);
        viewModel->markNeedsReloadOnActivation();
    }
    // Also reached with no models at all, in which case validity was never checked.
    co_return true;
}

} // namespace tamro
