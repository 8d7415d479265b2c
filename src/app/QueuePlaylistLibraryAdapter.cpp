#include "app/QueuePlaylistLibraryAdapter.h"

#include "services/library/LibraryMutationActions.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "services/library/LibraryViewModel.h"

namespace tamro {

class QueuePlaylistLibraryAdapter::View : public QueuePlaylistLibraryView
{
public:
    explicit View(LibraryViewModel *viewModel)
        : m_viewModel(viewModel)
    {
    }

    bool isAlive() const { return !m_viewModel.isNull(); }

    void markNeedsReloadOnActivation() override
    {
        if (m_viewModel)
            m_viewModel->markNeedsReloadOnActivation();
    }
    void addToLibrary(const Playlist &playlist) override
    {
        if (m_viewModel)
            m_viewModel->addToLibrary(playlist);
    }
    void discardOptimisticPlaylist(const QString &playlistId) override
    {
        if (m_viewModel)
            m_viewModel->discardOptimisticPlaylist(playlistId);
    }

private:
    QPointer<LibraryViewModel> m_viewModel;
};

QueuePlaylistLibraryAdapter::QueuePlaylistLibraryAdapter(LibraryMutationActions &actions,
                                                         LibraryMutationBroadcaster &broadcaster)
    : m_actions(actions)
    , m_broadcaster(broadcaster)
{
}

QueuePlaylistLibraryAdapter::~QueuePlaylistLibraryAdapter() = default;

Task<void> QueuePlaylistLibraryAdapter::withAccountBoundaryTracking(std::function<Task<void>()> write)
{
    return m_actions.runTrackedAccountBoundaryMutation(std::move(write));
}

void QueuePlaylistLibraryAdapter::invalidateResponseCaches()
{
    m_actions.invalidateResponseCaches();
}

QList<QueuePlaylistLibraryView *> QueuePlaylistLibraryAdapter::activeLibraryViewModels() const
{
    QList<QueuePlaylistLibraryView *> views;
    for (LibraryViewModel *viewModel : m_broadcaster.activeLibraryViewModels()) {
        std::shared_ptr<View> &view = m_views[viewModel];
        // A new view model at a freed one's address gets a view of its own;
        // the old view stays alive for a save that may still hold it.
        if (view && !view->isAlive())
            m_retiredViews.push_back(std::exchange(view, nullptr));
        if (!view)
            view = std::make_shared<View>(viewModel);
        views.append(view.get());
    }
    return views;
}

Task<bool> QueuePlaylistLibraryAdapter::reconcileCreatedPlaylist(Playlist playlist, std::function<bool()> whileValid)
{
    return m_broadcaster.reconcileCreatedPlaylist(std::move(playlist), std::move(whileValid));
}

} // namespace tamro
