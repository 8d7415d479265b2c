/*
 * Runs a video feed that grows page by page. A first page replaces the list and restarts the
 * paging with its token; loadMore() goes through the paging object, which calls back into
 * loadMoreAsync() to fetch and append the next page. The loading state gates this: a further page
 * starts only from the loaded state and with a token.
 */
#include "YouTubePagedFeedModel.h"

#include "services/api/video/YouTubeClientProtocol.h"

#include <utility>

namespace tamro {

YouTubePagedFeedModel::YouTubePagedFeedModel(QString list, YouTubeClientProtocol *client, LatePage latePage,
                                             QObject *parent)
    : YouTubeFirstPageModel(client, parent)
    , m_videos(new YouTubeVideoListModel(this))
    , m_latePage(latePage)
    , m_paging(new VideoPaging(std::move(list), [this] { return loadMoreAsync(); }, this))
{
    connect(m_paging, &VideoPaging::continuationChanged, this, &YouTubePagedFeedModel::continuationChanged);
    connect(m_paging, &VideoPaging::triggerChanged, this, &YouTubePagedFeedModel::paginationTriggerChanged);
}

void YouTubePagedFeedModel::setFirstPage(const YouTubeFeed &feed)
{
    m_videos->setVideos(feed.videos);
    m_paging->startOver(feed.continuation);
}

Task<void> YouTubePagedFeedModel::refreshAsync()
{
    // The running load is cancelled before the list is emptied and the token dropped, so
    // loadAsync() starts from an idle, empty model.
    cancelLoad();
    setLoadingState(LoadingState::idle());
    m_videos->setVideos({});
    clearExtras();
    m_paging->startOver(std::nullopt);
    co_await loadAsync();
}

Task<void> YouTubePagedFeedModel::loadMoreAsync()
{
    // Called at a task's first turn: a model let go of by now starts nothing.
    TaskHold held = hold();
    if (!held.keep() || loadingState().kind() != LoadingState::Case::loaded || !m_paging->continuation())
        co_return;
    // Where late pages are dropped, one asked for before a new first page
    // began is dropped when it arrives.
    const qint64 generation = loadGeneration();
    setLoadingState(LoadingState::loadingMore());
    std::exception_ptr failure;
    YouTubeFeed page;
    // Copied, because the stored continuation may change while the request is awaited.
    const QString token = *m_paging->continuation();
    try {
        page = co_await requireClient().getPrivateFeedContinuation(token);
    } catch (...) {
        failure = std::current_exception();
    }
    // Returns without touching the loading state, which by now belongs to the newer load.
    if (m_latePage == LatePage::dropped && loadGeneration() != generation)
        co_return;
    if (failure)
        m_paging->pageFailed(failure);
    else
        m_paging->pageArrived(*m_videos, token, page);
    setLoadingState(LoadingState::loaded());
}

void YouTubePagedFeedModel::refresh()
{
    spawnHeld([this] { return refreshAsync(); });
}

void YouTubePagedFeedModel::loadMore()
{
    m_paging->loadMore();
}

void YouTubePagedFeedModel::openVideo(int index)
{
    // Checked here because the index comes from QML and at() requires a valid one.
    if (index >= 0 && index < m_videos->count())
        openRoute(YouTubeRoute::watch(m_videos->videos().at(index)));
}

} // namespace tamro
