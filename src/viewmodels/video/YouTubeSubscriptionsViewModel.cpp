#include "YouTubeSubscriptionsViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "async/TaskGroup.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/YouTubeClientProtocol.h"

#include <QSet>

#include <variant>

namespace tamro {

namespace {

using FirstPagePart = std::variant<YouTubeFeed, QList<YouTubeChannel>>;
constexpr int feedPart = 0;
constexpr int channelsPart = 1;

Task<FirstPagePart> feedOf(Task<YouTubeFeed> request)
{
    co_return FirstPagePart(co_await request);
}

Task<FirstPagePart> channelsOf(Task<QList<YouTubeChannel>> request)
{
    co_return FirstPagePart(co_await request);
}

} // namespace

YouTubeSubscriptionsViewModel::YouTubeSubscriptionsViewModel(YouTubeClientProtocol *client, QObject *parent)
    : YouTubeFeedModel(client, parent)
    , m_channels(new YouTubeChannelListModel(this))
    , m_videos(new YouTubeVideoListModel(this))
{
}

QString YouTubeSubscriptionsViewModel::title() const
{
    return tr("Subscriptions");
}

QString YouTubeSubscriptionsViewModel::loadingText() const
{
    return tr("Loading...");
}

QString YouTubeSubscriptionsViewModel::emptyTitle() const
{
    return tr("No subscription videos");
}

QString YouTubeSubscriptionsViewModel::emptyDescription() const
{
    return tr("Videos from channels you subscribe to appear here.");
}

void YouTubeSubscriptionsViewModel::setContinuation(std::optional<QString> continuation)
{
    if (m_continuation == continuation)
        return;
    const bool had = m_continuation.has_value();
    m_continuation = std::move(continuation);
    if (had != m_continuation.has_value())
        emit continuationChanged();
}

void YouTubeSubscriptionsViewModel::raisePaginationTrigger()
{
    ++m_paginationTrigger;
    emit paginationTriggerChanged();
}

Task<void> YouTubeSubscriptionsViewModel::loadAsync()
{
    return m_load.load(loadingState().kind() == LoadingState::Case::loaded,
                       [this](qint64 runID) { return performLoad(runID); }, holder());
}

Task<void> YouTubeSubscriptionsViewModel::performLoad(qint64 runID)
{
    if (!m_load.isCurrent(runID) || isCancelled())
        co_return;
    setLoadingState(LoadingState::loading());
    // Both requests start together; the feed decides, the channels only
    // ever add their rail.
    TaskGroup<FirstPagePart> group;
    try {
        YouTubeClientProtocol &service = requireClient();
        group.add(feedPart, feedOf(service.getSubscriptionsFeed()));
        group.add(channelsPart, channelsOf(service.getSubscribedChannels()));
    } catch (...) {
        setLoadingState(LoadingState::error(LoadingError::from(std::current_exception())));
        co_return;
    }
    std::optional<YouTubeFeed> feed;
    std::exception_ptr feedFailure;
    QList<YouTubeChannel> channels;
    bool feedSettled = false;
    while (auto result = co_await group.next()) {
        if (result->index == channelsPart) {
            // A failed channel list counts as empty, silently.
            if (!result->failed())
                channels = std::get<QList<YouTubeChannel>>(*result->value);
            continue;
        }
        feedSettled = true;
        if (result->failed()) {
            feedFailure = result->error;
            // The channel request is cancelled and waited for.
            group.cancelAll();
        } else if (!m_load.isCurrent(runID)) {
            group.cancelAll();
        } else {
            feed = std::get<YouTubeFeed>(*result->value);
            m_videos->setVideos(feed->videos);
            setContinuation(feed->continuation);
            raisePaginationTrigger();
        }
    }
    if (!feedSettled || !m_load.isCurrent(runID))
        co_return;
    if (feedFailure) {
        try {
            std::rethrow_exception(feedFailure);
        } catch (const CancellationError &) {
            setLoadingState(LoadingState::idle());
        } catch (...) {
            qCCritical(lcAPI, "Failed to load subscriptions: %s", qUtf8Printable(localizedDescription(feedFailure)));
            setLoadingState(LoadingState::error(LoadingError::from(feedFailure)));
        }
        co_return;
    }
    if (!feed)
        co_return;
    m_channels->setChannels(channels);
    setLoadingState(LoadingState::loaded());
}

Task<void> YouTubeSubscriptionsViewModel::refreshAsync()
{
    cancelLoad();
    setLoadingState(LoadingState::idle());
    m_videos->setVideos({});
    m_channels->setChannels({});
    setContinuation(std::nullopt);
    raisePaginationTrigger();
    co_await loadAsync();
}

Task<void> YouTubeSubscriptionsViewModel::loadMoreAsync()
{
    if (loadingState().kind() != LoadingState::Case::loaded || !m_continuation)
        co_return;
    const std::shared_ptr<void> keep = holder();
    setLoadingState(LoadingState::loadingMore());
    std::exception_ptr failure;
    YouTubeFeed page;
    try {
        page = co_await requireClient().getPrivateFeedContinuation(*m_continuation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // Repeats within the page stay; only ids already shown are dropped.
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
        qCCritical(lcAPI, "Failed to load more subscriptions: %s", qUtf8Printable(localizedDescription(failure)));
        setContinuation(std::nullopt);
    }
    setLoadingState(LoadingState::loaded());
}

void YouTubeSubscriptionsViewModel::load()
{
    spawn(loadAsync());
}

void YouTubeSubscriptionsViewModel::refresh()
{
    spawn(refreshAsync());
}

void YouTubeSubscriptionsViewModel::loadMore()
{
    m_pagingTask.start(m_paginationTrigger, [this](int) { return loadMoreAsync(); });
}

void YouTubeSubscriptionsViewModel::cancelLoadMore()
{
    m_pagingTask.cancel();
}

void YouTubeSubscriptionsViewModel::cancelLoad()
{
    m_load.cancel(true);
}

void YouTubeSubscriptionsViewModel::openVideo(int index)
{
    if (index >= 0 && index < m_videos->count())
        openRoute(YouTubeRoute::watch(m_videos->videos().at(index)));
}

void YouTubeSubscriptionsViewModel::openChannel(int index)
{
    if (index >= 0 && index < m_channels->count())
        openRoute(YouTubeRoute::channel(m_channels->channels().at(index).channelId));
}

} // namespace tamro
