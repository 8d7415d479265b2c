/*
 * Loads the subscriptions feed and the channel list side by side and joins them into one page. The
 * feed's videos are set as soon as they arrive, while the channels and the loaded state wait until
 * both requests have ended. A feed failure fails the page, but a channel failure only leaves the
 * channel list empty.
 */
#include "YouTubeSubscriptionsViewModel.h"

#include "async/TaskGroup.h"
#include "platform/localization/FollowLanguage.h"
#include "services/api/video/YouTubeClientProtocol.h"

#include <variant>

namespace tamro {

namespace {

using FirstPagePart = std::variant<YouTubeFeed, QList<YouTubeChannel>>;
// These tags come back as result->index and decide which type is taken from the variant; a tag
// paired with the wrong wrapper would make std::get throw.
constexpr int feedPart = 0;
constexpr int channelsPart = 1;

// A TaskGroup has a single result type, so this and channelsOf wrap their answers in the shared
// variant. The request is taken by value, which keeps it alive in the coroutine while it is
// awaited.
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
    : YouTubePagedFeedModel(QStringLiteral("video subscriptions"), client, LatePage::applied, parent)
    , m_channels(new YouTubeChannelListModel(this))
{
    followLanguage(this, &YouTubeSubscriptionsViewModel::textsChanged);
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

Task<void> YouTubeSubscriptionsViewModel::performLoad(qint64 runID)
{
    if (!isCurrentRun(runID) || isCancelled())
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
        // No run check is needed here, as nothing has been awaited since the one at the top.
        setLoadingState(LoadingState::error(LoadingError::from(std::current_exception())));
        co_return;
    }
    std::optional<YouTubeFeed> feed;
    std::exception_ptr feedFailure;
    QList<YouTubeChannel> channels;
    bool feedSettled = false;
    // Results come in order of completion, not of adding. If the feed takes 1 second and the
    // channels 3, the videos are set after 1 and the page turns to loaded after 3.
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
        } else if (!isCurrentRun(runID)) {
            // A superseded run drops its feed unseen and has no more use for the channels.
            group.cancelAll();
        } else {
            feed = std::get<YouTubeFeed>(*result->value);
            setFirstPage(*feed);
        }
    }
    // Checked again because the run may have been superseded while the channels were still
    // awaited.
    if (!feedSettled || !isCurrentRun(runID))
        co_return;
    if (feedFailure) {
        failLoad(feedFailure, "Failed to load subscriptions");
        co_return;
    }
    if (!feed)
        co_return;
    // A failed request arrives here as an empty list, which also clears channels left from an
    // earlier load.
    m_channels->setChannels(channels);
    setLoadingState(LoadingState::loaded());
}

void YouTubeSubscriptionsViewModel::clearExtras()
{
    m_channels->setChannels({});
}

void YouTubeSubscriptionsViewModel::openChannel(int index)
{
    // The index comes from QML, so one outside the list is ignored: with 3 channels, only 0 to 2
    // open a page.
    if (index >= 0 && index < m_channels->count())
        openRoute(YouTubeRoute::channel(m_channels->channels().at(index).channelId));
}

} // namespace tamro
