#include "YouTubeHistoryViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/YouTubeClientProtocol.h"

#include <QSet>

namespace tamro {

YouTubeHistoryViewModel::YouTubeHistoryViewModel(YouTubeClientProtocol *client, QObject *parent)
    : YouTubeFeedModel(client, parent)
    , m_videos(new YouTubeVideoListModel(this))
{
}

QString YouTubeHistoryViewModel::title() const
{
    //: YouTube history title
    return tr("History");
}

QString YouTubeHistoryViewModel::loadingText() const
{
    return tr("Loading...");
}

QString YouTubeHistoryViewModel::emptyTitle() const
{
    return tr("No history");
}

QString YouTubeHistoryViewModel::emptyDescription() const
{
    //: Empty YouTube history description
    return tr("Videos you watch appear here.");
}

void YouTubeHistoryViewModel::setContinuation(std::optional<QString> continuation)
{
    if (m_continuation == continuation)
        return;
    const bool had = m_continuation.has_value();
    m_continuation = std::move(continuation);
    if (had != m_continuation.has_value())
        emit continuationChanged();
}

void YouTubeHistoryViewModel::raisePaginationTrigger()
{
    ++m_paginationTrigger;
    emit paginationTriggerChanged();
}

Task<void> YouTubeHistoryViewModel::loadAsync()
{
    return m_load.load(loadingState().kind() == LoadingState::Case::loaded,
                       [this](qint64 runID) { return performLoad(runID); }, holder());
}

Task<void> YouTubeHistoryViewModel::performLoad(qint64 runID)
{
    if (!m_load.isCurrent(runID) || isCancelled())
        co_return;
    setLoadingState(LoadingState::loading());
    std::exception_ptr failure;
    YouTubeFeed feed;
    try {
        feed = co_await requireClient().getHistory();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!m_load.isCurrent(runID))
        co_return;
    if (!failure) {
        m_videos->setVideos(feed.videos);
        setContinuation(feed.continuation);
        raisePaginationTrigger();
        setLoadingState(LoadingState::loaded());
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError &) {
        setLoadingState(LoadingState::idle());
    } catch (...) {
        qCCritical(lcAPI, "Failed to load YouTube history: %s", qUtf8Printable(localizedDescription(failure)));
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
}

Task<void> YouTubeHistoryViewModel::refreshAsync()
{
    cancelLoad();
    setLoadingState(LoadingState::idle());
    m_videos->setVideos({});
    setContinuation(std::nullopt);
    raisePaginationTrigger();
    co_await loadAsync();
}

Task<void> YouTubeHistoryViewModel::loadMoreAsync()
{
    if (loadingState().kind() != LoadingState::Case::loaded || !m_continuation)
        co_return;
    const std::shared_ptr<void> keep = holder();
    // A page asked for before a new first page is dropped when it arrives.
    const qint64 generation = m_load.generation();
    setLoadingState(LoadingState::loadingMore());
    std::exception_ptr failure;
    YouTubeFeed page;
    try {
        page = co_await requireClient().getPrivateFeedContinuation(*m_continuation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_load.generation() != generation)
        co_return;
    if (!failure) {
        QSet<QString> shown;
        for (const YouTubeVideo &video : m_videos->videos())
            shown.insert(video.videoId);
        QList<YouTubeVideo> fresh;
        for (const YouTubeVideo &video : page.videos) {
            if (!shown.contains(video.videoId))
                fresh.append(video);
        }
        m_videos->append(fresh);
        setContinuation(page.continuation);
        raisePaginationTrigger();
        setLoadingState(LoadingState::loaded());
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError &) {
    } catch (...) {
        qCCritical(lcAPI, "Failed to load more history: %s", qUtf8Printable(localizedDescription(failure)));
        setContinuation(std::nullopt);
    }
    setLoadingState(LoadingState::loaded());
}

void YouTubeHistoryViewModel::load()
{
    spawn(loadAsync());
}

void YouTubeHistoryViewModel::refresh()
{
    spawn(refreshAsync());
}

void YouTubeHistoryViewModel::loadMore()
{
    m_pagingTask.start(m_paginationTrigger, [this](int) { return loadMoreAsync(); });
}

void YouTubeHistoryViewModel::cancelLoadMore()
{
    m_pagingTask.cancel();
}

void YouTubeHistoryViewModel::cancelLoad()
{
    m_load.cancel(true);
}

void YouTubeHistoryViewModel::openVideo(int index)
{
    if (index >= 0 && index < m_videos->count())
        openRoute(YouTubeRoute::watch(m_videos->videos().at(index)));
}

} // namespace tamro
