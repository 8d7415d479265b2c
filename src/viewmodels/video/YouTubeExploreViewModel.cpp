/*
 * Keeps the explore page on the feed of one destination. A change of destination empties the page
 * and returns it to idle without starting a load here; the base class's loadAsync() is what leads
 * to performLoad(), which fills the list. Staleness is judged twice, by run number and by
 * destination.
 */
#include "YouTubeExploreViewModel.h"

#include "services/api/video/YouTubeClientProtocol.h"
#include "platform/localization/FollowLanguage.h"

namespace tamro {

YouTubeExploreViewModel::YouTubeExploreViewModel(YouTubeClientProtocol *client, QObject *parent)
    : YouTubeFirstPageModel(client, parent)
    , m_videos(new YouTubeVideoListModel(this))
{
    followLanguage(this, &YouTubeExploreViewModel::textsChanged);
}

void YouTubeExploreViewModel::setSelectedDestination(YouTubeDestination destination)
{
    if (m_selectedDestination == destination)
        return;
    m_selectedDestination = destination;
    // Cancelled before the list is cleared, so a run for the old destination is already stale and
    // cannot refill it.
    cancelLoad();
    m_videos->setVideos({});
    setLoadingState(LoadingState::idle());
    emit selectedDestinationChanged();
}

void YouTubeExploreViewModel::setSelectedDestinationRawValue(const QString &rawValue)
{
    // An unknown raw value is ignored: the selection stays and nothing is signalled.
    if (const std::optional<YouTubeDestination> destination = YouTubeDestination::fromRawValue(rawValue))
        setSelectedDestination(*destination);
}

QVariantList YouTubeExploreViewModel::destinations() const
{
    QVariantList all;
    for (const YouTubeDestination &destination : YouTubeDestination::allCases())
        all.append(QVariantMap{{QStringLiteral("rawValue"), destination.rawValue()},
                               {QStringLiteral("displayName"), destination.displayName()}});
    return all;
}

QString YouTubeExploreViewModel::title() const
{
    //: YouTube explore title
    return tr("Explore");
}

QString YouTubeExploreViewModel::categoryLabel() const
{
    return tr("Category");
}

QString YouTubeExploreViewModel::loadingText() const
{
    return tr("Loading...");
}

QString YouTubeExploreViewModel::emptyTitle() const
{
    return tr("Nothing here right now");
}

Task<void> YouTubeExploreViewModel::performLoad(qint64 runID)
{
    // A run can be cancelled before its first turn; it must not then show loading.
    if (!isCurrentRun(runID) || isCancelled())
        co_return;
    setLoadingState(LoadingState::loading());
    // A copy, since the selection can change during the await.
    const YouTubeDestination destination = m_selectedDestination;
    std::exception_ptr failure;
    YouTubeFeed feed;
    try {
        // requireClient() throws without a client; inside the try, that becomes a failure shown on
        // the page like a failed request.
        feed = co_await requireClient().getDestinationFeed(destination);
    } catch (...) {
        failure = std::current_exception();
    }
    // A superseded run, or one for another destination, leaves no trace.
    if (!isCurrentRun(runID) || m_selectedDestination != destination)
        co_return;
    if (!failure) {
        m_videos->setVideos(feed.videos);
        setLoadingState(LoadingState::loaded());
        co_return;
    }
    failLoad(failure, "Failed to load destination feed");
}

Task<void> YouTubeExploreViewModel::refreshAsync()
{
    cancelLoad();
    // Needed for the reload: loadAsync() returns at once while the state is loaded.
    setLoadingState(LoadingState::idle());
    m_videos->setVideos({});
    co_await loadAsync();
}

void YouTubeExploreViewModel::refresh()
{
    spawnHeld([this] { return refreshAsync(); });
}

void YouTubeExploreViewModel::openVideo(int index)
{
    if (index >= 0 && index < m_videos->count())
        openRoute(YouTubeRoute::watch(m_videos->videos().at(index)));
}

} // namespace tamro
