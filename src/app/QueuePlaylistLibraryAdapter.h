#pragma once

// Saving the queue as a playlist reaches the library's write fence, caches
// and view models through the player's narrow interfaces; this adapts the
// library layer to them.

#include "services/player/PlayerCollaborators.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <vector>

namespace tamro {

class LibraryMutationActions;
class LibraryMutationBroadcaster;
class LibraryViewModel;

class QueuePlaylistLibraryAdapter : public QueuePlaylistLibrary
{
public:
    QueuePlaylistLibraryAdapter(LibraryMutationActions &actions, LibraryMutationBroadcaster &broadcaster);
    ~QueuePlaylistLibraryAdapter() override;

    Task<void> withAccountBoundaryTracking(std::function<Task<void>()> write) override;
    void invalidateResponseCaches() override;
    QList<QueuePlaylistLibraryView *> activeLibraryViewModels() const override;
    Task<bool> reconcileCreatedPlaylist(Playlist playlist, std::function<bool()> whileValid) override;

private:
    class View;

    LibraryMutationActions &m_actions;
    LibraryMutationBroadcaster &m_broadcaster;
    // One view per view model, kept for the adapter's life: a save in
    // flight may still hold a view whose view model has gone, and the view
    // then does nothing.
    mutable QHash<LibraryViewModel *, std::shared_ptr<View>> m_views;
    mutable std::vector<std::shared_ptr<View>> m_retiredViews;
};

} // namespace tamro
