#pragma once

// Saving the queue as a playlist reaches the library's write fence, caches
// and view models through the player's narrow interfaces; this adapts the
// library layer to them.

#include "services/player/PlayerCollaborators.h"

#include <QHash>
#include <QObject>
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

    // Views held now: one per live view model, plus those of gone view
    // models until control is back in the event loop.
    qsizetype heldViewCount() const { return m_views.size() + qsizetype(m_retiredViews.size()); }

private:
    class View;

    LibraryMutationActions &m_actions;
    LibraryMutationBroadcaster &m_broadcaster;
    void releaseRetiredViewsLater() const;

    // One view per live view model; each holds its view model weakly. A
    // caller may still hold a view whose view model has gone, within the
    // same turn of the event loop (the view then does nothing), so such a
    // view is released only when control is back in the event loop.
    mutable QHash<LibraryViewModel *, std::shared_ptr<View>> m_views;
    mutable std::vector<std::shared_ptr<View>> m_retiredViews;
    mutable bool m_releaseScheduled = false;
    // Context of the deferred release: it goes with the adapter.
    QObject m_releaseContext;
};

} // namespace tamro
