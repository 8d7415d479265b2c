/*
 * Fetches the Shorts list under the base class's numbered runs and supplies the page's translated
 * texts. A load checks its run ID before it starts and again after the wait, so only the current
 * run fills the list or reports a failure.
 */
#include "YouTubeShortsViewModel.h"

#include "services/api/video/YouTubeClientProtocol.h"
#include "platform/localization/FollowLanguage.h"

namespace tamro {

YouTubeShortsViewModel::YouTubeShortsViewModel(YouTubeClientProtocol *client, QObject *parent)
    : YouTubeFirstPageModel(client, parent)
    , m_shorts(new YouTubeVideoListModel(this))
{
    followLanguage(this, &YouTubeShortsViewModel::textsChanged);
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

Task<void> YouTubeShortsViewModel::performLoad(qint64 runID)
{
    if (!isCurrentRun(runID) || isCancelled())
        co_return;
    setLoadingState(LoadingState::loading());
    std::exception_ptr failure;
    QList<YouTubeVideo> shorts;
    try {
        shorts = co_await requireClient().getShorts();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isCurrentRun(runID))
        co_return;
    if (!failure) {
        // The list is filled before the state turns to loaded, so a view that reacts to the state
        // finds the videos in place.
        m_shorts->setVideos(shorts);
        setLoadingState(LoadingState::loaded());
        co_return;
    }
    failLoad(failure, "Failed to load Shorts");
}

void YouTubeShortsViewModel::retry()
{
    // The old load is cancelled first, so its late answer cannot refill the list emptied below.
    cancelLoad();
    setLoadingState(LoadingState::idle());
    m_shorts->setVideos({});
    load();
}

} // namespace tamro
