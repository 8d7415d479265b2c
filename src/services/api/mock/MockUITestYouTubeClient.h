#pragma once

// The video client of UI-test mode: answers every operation at once from a
// small fixed catalogue (three videos, one channel, one playlist, one
// comment), so the pages take their "answered at once" paths. Nothing it is
// told changes what it answers later; it sends nothing and never logs.
//
// The home grid, the subscriptions, the history, every playlist page, every
// filtered search (not All) and a watch page's comments page further, as the
// service's do: two further pages of new results each, then the end (the
// home bundle starts the grid's pages again, a first page of comments
// theirs).
//
// "MOCK_ASK_GEMINI_ENABLED" = "true" (exactly) gives its watch pages an Ask
// bootstrap and lets its Ask conversations take typed questions; the answers
// are made up. "MOCK_NEXT_PAGE_FAILURE", read at each call, makes every
// further page misbehave as MockNextPages.h says. Main thread only.

#include "models/PageTokens.h"
#include "services/api/mock/MockUITestYTMusicClient.h"
#include "services/api/video/YouTubeClientProtocol.h"

#include <QHash>
#include <QSet>
#include <QList>

namespace tamro {

class MockUITestYouTubeClient final : public YouTubeClientProtocol
{
public:
    using Environment = MockUITestYTMusicClient::Environment;

    static const QString suggestionAnswer;
    static const QString freeTextAnswer;

    // Whether `environment` turns Ask on: "MOCK_ASK_GEMINI_ENABLED" is "true", case-sensitive.
    static bool askGeminiEnabled(const Environment &environment);

    // Reads the Ask switch once, here, and the next-page switch at each call.
    explicit MockUITestYouTubeClient(Environment environment = MockUITestYTMusicClient::processEnvironment());

    MockUITestYouTubeClient(const MockUITestYouTubeClient &) = delete;
    MockUITestYouTubeClient &operator=(const MockUITestYouTubeClient &) = delete;

    bool isAskGeminiEligible() const { return m_isAskGeminiEligible; }
    // Each further page asked for (the home grid's by the bundle it follows
    // and its number, the comments' by the first page they follow and their
    // number, a feed's by its token), with how often: what a test of paging
    // reads.
    const QHash<QString, int> &furtherPageRequests() const { return m_furtherPageRequests; }
    // The next page each further page served offered (by the name it is
    // counted under when asked for): a list that pages to its end asks for
    // every one.
    const QSet<QString> &furtherPagesOffered() const { return m_furtherPagesOffered; }

    // ---- Sample data: made on first use, never changed ---------------------
    static const QList<YouTubeVideo> &sampleVideos();
    static const QList<YouTubeVideo> &sampleHistoryVideos();
    static const YouTubeChannel &sampleChannel();
    static const YouTubePlaylist &samplePlaylist();

    // ---- YouTubeClientProtocol ---------------------------------------------
    void resetSessionStateForAccountSwitch() override;

    Task<YouTubeHomeBundle> getHomeBundle(bool forceRefresh) override;
    Task<std::optional<YouTubeFeed>> getHomeFeedContinuation() override;
    bool hasMoreHomeFeed() const override;
    Task<YouTubeFeed> getHomeTopicFeed(QString continuation, bool forceRefresh) override;

    Task<YouTubeSearchResponse> search(QString query, YouTubeSearchFilter filter) override;
    Task<std::optional<YouTubeSearchResponse>> getSearchContinuation(QString continuation) override;

    Task<WatchNextData> getWatchNext(QString videoId) override;
    Task<YouTubeWatchPage> getWatchPage(QString videoId) override;

    Task<YouTubeCommentsPage> getComments(QString continuation) override;
    Task<void> postComment(QString text, QString createCommentParams) override;
    Task<void> performCommentAction(QString action) override;

    Task<YouTubeChannelDetail> getChannel(QString channelId) override;
    Task<YouTubePlaylistDetail> getPlaylist(QString playlistId) override;
    Task<YouTubeFeed> getPlaylistContinuation(QString continuation) override;
    Task<YouTubeFeed> getDestinationFeed(YouTubeDestination destination) override;
    Task<QList<YouTubeVideo>> getShorts() override;
    Task<YouTubeFeed> getPrivateFeedContinuation(QString continuation) override;
    Task<YouTubeFeed> getSubscriptionsFeed() override;
    Task<QList<YouTubeChannel>> getSubscribedChannels() override;
    using YouTubeClientProtocol::getHistory;
    Task<YouTubeFeed> getHistory(bool forceRefresh) override;
    Task<QList<YouTubePlaylist>> getUserPlaylists() override;

    Task<void> rateVideo(QString videoId, YouTubeRating rating) override;
    Task<void> setSubscribed(bool subscribed, QString channelId) override;
    Task<void> addToWatchLater(QString videoId) override;
    Task<void> removeFromWatchLater(QString videoId) override;

    Task<YouTubeAskConversation> loadAskConversation(YouTubeAskBootstrap bootstrap) override;
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation conversation,
                                                         YouTubeAskSuggestion::ID suggestionID) override;
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation conversation, QString text,
                                                         qint64 playerOffsetMilliseconds) override;

private:
    // The given conversation plus one made-up assistant answer.
    YouTubeAskConversation answered(const YouTubeAskConversation &conversation, const QString &answer) const;

    // Throws the HTTP 404 of a failing further page while the switch is on.
    void failWhileNextPagesFail() const;
    // A further page's next page, when it has one, offered.
    void offer(const std::optional<QString> &key);
    // A feed's or playlist's further page, counted and its next page offered.
    YouTubeFeed servedFurtherPage(const QString &continuation);

    const Environment m_environment;
    const bool m_isAskGeminiEligible;
    // Home's next further page, and its rule over the keys its pages are
    // counted under.
    QString homePageKey(int page) const;
    std::optional<int> m_homeNextPage = 1;
    PageTokens m_homeTokens{QString()};
    int m_homeBundlesServed = 0;
    int m_commentLoadsServed = 0;
    QHash<QString, int> m_furtherPageRequests;
    QSet<QString> m_furtherPagesOffered;
};

} // namespace tamro
