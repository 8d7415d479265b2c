#include "YouTubeShortsViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/YouTubeClientProtocol.h"

namespace tamro {

YouTubeShortsViewModel::YouTubeShortsViewModel(YouTubeClientProtocol *client, QObject *parent)
    : YouTubeFeedModel(client, parent)
    , m_shorts(new YouTubeVideoListModel(this))
{
}

QString YouTubeShortsViewModel::title() const
{
    return tr("Shorts");
}

QString YouTubeShortsViewModel::loadingText() const
{
    return tr("Loading...");
}

QString YouTubeShortsViewModel::emptyTitle() const
{
    return tr("No Shorts right now");
}

QString YouTubeShortsViewModel::emptyDescription() const
{
    return tr("Shorts from your feed appear here.");
}

Task<void> YouTubeShortsViewModel::loadAsync()
{
    return m_load.load(loadingState().kind() == LoadingState::Case::loaded,
                       [this](qint64 runID) { return performLoad(runID); }, holder());
}

Task<void> YouTubeShortsViewModel::performLoad(qint64 runID)
{
    if (!m_load.isCurrent(runID) || isCancelled())
        co_return;
    setLoadingState(LoadingState::loading());
    std::exception_ptr failure;
    QList<YouTubeVideo> shorts;
    try {
        shorts = co_await requireClient().getShorts();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!m_load.isCurrent(runID))
        co_return;
    if (!failure) {
        m_shorts->setVideos(shorts);
        setLoadingState(LoadingState::loaded());
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError &) {
        setLoadingState(LoadingState::idle());
    } catch (...) {
        qCCritical(lcAPI, "Failed to load Shorts: %s", qUtf8Printable(localizedDescription(failure)));
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
}

void YouTubeShortsViewModel::load()
{
    spawn(loadAsync());
}

void YouTubeShortsViewModel::cancelLoad()
{
    m_load.cancel(true);
}

void YouTubeShortsViewModel::retry()
{
    cancelLoad();
    setLoadingState(LoadingState::idle());
    m_shorts->setVideos({});
    load();
}

} // namespace tamro
