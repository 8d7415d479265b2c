/*
 * Forwards write tracking, cache clearing and reconciliation to the two library objects, and wraps
 * the active view models in View objects. Repeated calls to activeLibraryViewModels return the
 * same raw pointer for a view model as long as it lives. Views of destroyed ones move to
 * m_retiredViews, and a queued call frees them.
 */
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
    // Becomes null when the view model is destroyed; isAlive and the guards above rely on it.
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
    // Gone view models are forgotten; a new one at a freed one's address
    // thus gets a view of its own.
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (it.value()->isAlive()) {
            ++it;
            continue;
        }
        // Moved out before the erase, which would otherwise free a view a caller may hold.
        m_retiredViews.push_back(std::move(it.value()));
        it = m_views.erase(it);
    }
    if (!m_retiredViews.empty())
        releaseRetiredViewsLater();

    QList<QueuePlaylistLibraryView *> views;
    for (LibraryViewModel *viewModel : m_broadcaster.activeLibraryViewModels()) {
        // Inserts an empty pointer for a view model not seen before, filled just below. With A
        // known and B new, A keeps its view and B gets one.
        std::shared_ptr<View> &view = m_views[viewModel];
        if (!view)
            view = std::make_shared<View>(viewModel);
        views.append(view.get());
    }
    return views;
}

void QueuePlaylistLibraryAdapter::releaseRetiredViewsLater() const
{
    // The release already queued empties the whole list, views retired since included.
    if (m_releaseScheduled)
        return;
    m_releaseScheduled = true;
    // Qt drops the queued call if the context is destroyed first, so the lambda never runs on a
    // gone adapter. The cast is needed because this method is const.
    QMetaObject::invokeMethod(
        const_cast<QObject *>(&m_releaseContext),
        [this] {
            m_releaseScheduled = false;
            m_retiredViews.clear();
        },
        Qt::QueuedConnection);
}

Task<bool> QueuePlaylistLibraryAdapter::reconcileCreatedPlaylist(Playlist playlist, std::function<bool()> whileValid)
{
    return m_broadcaster.reconcileCreatedPlaylist(std::move(playlist), std::move(whileValid));
}

} // namespace tamro
