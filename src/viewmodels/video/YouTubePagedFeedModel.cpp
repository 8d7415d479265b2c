#include "YouTubePagedFeedModel.h"

#include "async/DiagnosticsLogger.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/YouTubeClientProtocol.h"

namespace tamro {

YouTubePagedFeedModel::YouTubePagedFeedModel(YouTubeClientProtocol *client, const char *feedName,
                                             LatePage latePage, QObject *parent)
    : YouTubeFirstPageModel(client, parent)
    , m_videos(new YouTubeVideoListModel(this))
    , m_feedName(feedName)
    , m_latePage(latePage)
    , m_nextPageFailure(new NextPageFailure(
          [this] {
              // The trigger is unchanged: the task starts anew.
              m_pagingTask.cancel();
              loadMore();
          },
          this))
{
}

void YouTubePagedFeedModel::setContinuation(std::optional<QString> continuation)
{
    if (m_continuation == continuation)
        return;
    const bool had = m_continuation.has_value();
    m_continuation = std::move(continuation);
    if (had != m_continuation.has_value())
        emit continuationChanged();
}

void YouTubePagedFeedModel::raisePaginationTrigger()
{
    ++m_paginationTrigger;
    emit paginationTriggerChanged();
}

void YouTubePagedFeedModel::setFirstPage(const YouTubeFeed &feed)
{
    m_nextPageFailure->clear();
    m_videos->setVideos(feed.videos);
    setContinuation(feed.continuation);
    raisePaginationTrigger();
}

Task<void> YouTubePagedFeedModel::refreshAsync()
{
    cancelLoad();
    setLoadingState(LoadingState::idle());
    m_videos->setVideos({});
    m_nextPageFailure->clear();
    clearExtras();
    setContinuation(std::nullopt);
    raisePaginationTrigger();
    co_await loadAsync();
}

Task<void> YouTubePagedFeedModel::loadMoreAsync()
{
    // Called at a task's first turn: a model let go of by now starts nothing.
    TaskHold held = hold();
    if (!held.keep() || loadingState().kind() != LoadingState::Case::loaded || !m_continuation)
        co_return;
    // Where late pages are dropped, one asked for before a new first page
    // began is dropped when it arrives.
    const qint64 generation = loadGeneration();
    setLoadingState(LoadingState::loadingMore());
    std::exception_ptr failure;
    YouTubeFeed page;
    try {
        page = co_await requireClient().getPrivateFeedContinuation(*m_continuation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_latePage == LatePage::dropped && loadGeneration() != generation)
        co_return;
    if (!failure) {
        m_nextPageFailure->clear();
        m_videos->appendUnseen(page.videos);
        setContinuation(page.continuation);
        raisePaginationTrigger();
        setLoadingState(LoadingState::loaded());
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError &) {
    } catch (...) {
        // The token stays: the grid's end says what failed and asks again
        // on Retry or when it is built anew.
        qCCritical(lcAPI, "Failed to load more %s: %s", m_feedName, qUtf8Printable(localizedDescription(failure)));
        m_nextPageFailure->report(failure);
    }
    setLoadingState(LoadingState::loaded());
}

void YouTubePagedFeedModel::refresh()
{
    spawnHeld([this] { return refreshAsync(); });
}

void YouTubePagedFeedModel::loadMore()
{
    m_pagingTask.start(m_paginationTrigger, [this](int) { return loadMoreAsync(); });
}

void YouTubePagedFeedModel::cancelLoadMore()
{
    m_pagingTask.cancel();
}

void YouTubePagedFeedModel::openVideo(int index)
{
    if (index >= 0 && index < m_videos->count())
        openRoute(YouTubeRoute::watch(m_videos->videos().at(index)));
}

} // namespace tamro
