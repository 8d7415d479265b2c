/*
 * Loads the first page of the watch history and supplies the page's texts; the paged base class
 * takes the feed from there. performLoad() runs under a number given by the single-flight load. It
 * checks that number before it starts and again after the await, so a superseded run changes
 * neither videos nor state.
 */
#include "YouTubeHistoryViewModel.h"

#include "services/api/video/YouTubeClientProtocol.h"
#include "platform/localization/FollowLanguage.h"

namespace tamro {

YouTubeHistoryViewModel::YouTubeHistoryViewModel(YouTubeClientProtocol *client, QObject *parent)
    : YouTubePagedFeedModel(QStringLiteral("video history"), client, LatePage::dropped, parent)
{
    followLanguage(this, &YouTubeHistoryViewModel::textsChanged);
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

Task<void> YouTubeHistoryViewModel::performLoad(qint64 runID)
{
    if (!isCurrentRun(runID) || isCancelled())
        co_return;
    setLoadingState(LoadingState::loading());
    std::exception_ptr failure;
    YouTubeFeed feed;
    try {
        feed = co_await requireClient().getHistory();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isCurrentRun(runID))
        co_return;
    if (!failure) {
        // Set before loaded, so a listener to the state finds the first page in place.
        setFirstPage(feed);
        setLoadingState(LoadingState::loaded());
        co_return;
    }
    failLoad(failure, "Failed to load YouTube history");
}

} // namespace tamro
