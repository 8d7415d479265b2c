#pragma once

// The registry of live library view models. A library change made from any
// screen reaches every one of them through here: optimistic changes,
// rollbacks and the refresh-and-reassert walk after a write. Holds view
// models weakly; main thread only.

#include "async/Task.h"
#include "models/Album.h"
#include "models/Playlist.h"
#include "models/library/InsertionOrderedMap.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tamro {

class LibraryViewModel;

class LibraryMutationBroadcaster
{
public:
    // Which view models lost a playlist, and their state right after.
    struct PlaylistRemovalReceipt
    {
        struct Target
        {
            QPointer<LibraryViewModel> viewModel;
            std::uint64_t playlistRevision = 0;
            std::uint64_t accountScopeGeneration = 0;
        };
        QList<Target> targets;
    };

    using Check = std::function<bool()>;
    using Reassert = std::function<void(LibraryViewModel &)>;

    LibraryMutationBroadcaster() = default;
    LibraryMutationBroadcaster(const LibraryMutationBroadcaster &) = delete;
    LibraryMutationBroadcaster &operator=(const LibraryMutationBroadcaster &) = delete;

    static LibraryMutationBroadcaster &shared();

    void registerViewModel(LibraryViewModel *viewModel);
    // The live view models, in registration order.
    QList<LibraryViewModel *> activeLibraryViewModels();

    PlaylistRemovalReceipt playlistRemoved(const QString &playlistId);
    void rollbackPlaylistRemoval(const Playlist &playlist, const PlaylistRemovalReceipt &receipt);

    void playlistAdded(const Playlist &playlist);
    void albumAdded(const Album &album);
    void albumRemoved(const QString &albumId, const std::optional<QString> &targetPlaylistId);
    void discardCreatedPlaylist(const QString &playlistId);

    // Refreshes each view model in turn and re-adds the playlist where the
    // reload lacks it; discards it everywhere once `whileValid` fails.
    Task<bool> reconcileCreatedPlaylist(Playlist playlist, Check whileValid);
    // Refreshes each view model in turn, testing `whileValid` before and
    // after each refresh, then runs `reassert` on it. False when a check
    // failed (the walk stopped there); the caller decides what follows.
    Task<bool> reconcileAfterWrite(Check whileValid, Reassert reassert);

private:
    void prune();

    InsertionOrderedMap<LibraryViewModel *, QPointer<LibraryViewModel>> m_libraryViewModels;
};

} // namespace tamro
