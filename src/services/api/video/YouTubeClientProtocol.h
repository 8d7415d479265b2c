#pragma once

// The one interface through which the rest of the application reaches the
// video site. The real client and the UI-test client implement it; services
// and views hold this interface, never a concrete client. Used from the main
// thread.

#include "async/Task.h"
#include "models/video/YouTubeFeeds.h"
#include "models/video/YouTubeItems.h"
#include "models/video/YouTubeOptions.h"
#include "models/video/YouTubeWatch.h"
#include "services/api/ask/YouTubeAskConversation.h"
#include "services/api/video/YouTubeWatchPage.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamro {

class YouTubeClientProtocol
{
public:
    virtual ~YouTubeClientProtocol() = default;

    // Forgets the paging and Ask state that belongs to the current account.
    virtual void resetSessionStateForAccountSwitch() = 0;

    virtual Task<YouTubeHomeBundle> getHomeBundle(bool forceRefresh) = 0;
    // Nothing when there is no further page or the page belonged to an older load.
    virtual Task<std::optional<YouTubeFeed>> getHomeFeedContinuation() = 0;
    virtual bool hasMoreHomeFeed() const = 0;
    virtual Task<YouTubeFeed> getHomeTopicFeed(QString continuation, bool forceRefresh) = 0;

    virtual Task<YouTubeSearchResponse> search(QString query, YouTubeSearchFilter filter) = 0;
    virtual Task<std::optional<YouTubeSearchResponse>> getSearchContinuation(QString continuation) = 0;

    virtual Task<WatchNextData> getWatchNext(QString videoId) = 0;
    virtual Task<YouTubeWatchPage> getWatchPage(QString videoId) = 0;

    virtual Task<YouTubeCommentsPage> getComments(QString continuation) = 0;
    virtual Task<void> postComment(QString text, QString createCommentParams) = 0;
    virtual Task<void> performCommentAction(QString action) = 0;

    virtual Task<YouTubeChannelDetail> getChannel(QString channelId) = 0;
    virtual Task<YouTubePlaylistDetail> getPlaylist(QString playlistId) = 0;
    // A playlist page's further videos, from the token its last page ended with.
    virtual Task<YouTubeFeed> getPlaylistContinuation(QString continuation) = 0;
    virtual Task<YouTubeFeed> getDestinationFeed(YouTubeDestination destination) = 0;
    virtual Task<QList<YouTubeVideo>> getShorts() = 0;
    virtual Task<YouTubeFeed> getPrivateFeedContinuation(QString continuation) = 0;
    virtual Task<YouTubeFeed> getSubscriptionsFeed() = 0;
    virtual Task<QList<YouTubeChannel>> getSubscribedChannels() = 0;
    virtual Task<YouTubeFeed> getHistory(bool forceRefresh) = 0;
    virtual Task<QList<YouTubePlaylist>> getUserPlaylists() = 0;

    virtual Task<void> rateVideo(QString videoId, YouTubeRating rating) = 0;
    virtual Task<void> setSubscribed(bool subscribed, QString channelId) = 0;
    virtual Task<void> addToWatchLater(QString videoId) = 0;
    virtual Task<void> removeFromWatchLater(QString videoId) = 0;

    // Ask: open a conversation from a watch page's bootstrap, then continue it
    // with its pending chip or its pending question. A stale identity, a used
    // bootstrap or revision, or a chip or text that is not the pending one
    // ends with CancellationError.
    virtual Task<YouTubeAskConversation> loadAskConversation(YouTubeAskBootstrap bootstrap) = 0;
    virtual Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation conversation,
                                                                 YouTubeAskSuggestion::ID suggestionID) = 0;
    virtual Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation conversation, QString text,
                                                                 qint64 playerOffsetMilliseconds) = 0;

    // The history without forcing a refresh, on every conformer.
    Task<YouTubeFeed> getHistory() { return getHistory(false); }

protected:
    YouTubeClientProtocol() = default;
    YouTubeClientProtocol(const YouTubeClientProtocol &) = default;
    YouTubeClientProtocol &operator=(const YouTubeClientProtocol &) = default;
};

} // namespace tamro
