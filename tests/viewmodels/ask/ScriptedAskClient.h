/*
 * Feeds scripted panel answers through the real answer parser and conversation builders, so a view
 * model under test gets conversations made from raw bytes. The load and both kinds of continuation
 * count themselves, then take one reply from a shared queue through next(), which may first wait
 * at the gate. Replies therefore have to be queued before a call gets past the gate. The watch
 * page comes from a plain field and uses up no reply. Most other requests throw, so a test that
 * strays outside Ask fails loudly.
 */
#pragma once

// A video client whose Ask answers the test scripts, taken in order. While
// `hold` is set every Ask call waits until the test releases the gate.

#include "async/WaiterList.h"
#include "services/api/video/YouTubeClientProtocol.h"

#include "services/api/ask/AskAnswers.h"
#include "services/api/ask/YouTubeAskClientError.h"

#include <deque>
#include <exception>
#include <stdexcept>

namespace tamro::test {

class ScriptedAskClient final : public YouTubeClientProtocol
{
public:
    // A panel answer, or a failure to throw.
    struct Reply
    {
        // Ignored when `failure` is set.
        QByteArray answer;
        std::exception_ptr failure;
    };
    // Each load or continuation that gets past the gate uses up the front one.
    std::deque<Reply> replies;
    // What getWatchPage answers for New Chat.
    YouTubeWatchPage watchPage;
    // Read as a call enters next(). Clearing it does not free calls that already wait; those need
    // the gate to resume them.
    bool hold = false;
    WaiterList gate;
    // The counters rise before the gate, so a test can see that a call has arrived while it is
    // held.
    int loads = 0;
    int continues = 0;
    int watchPages = 0;
    QString lastQuestion;
    // Stays -1 until a free text question is sent; a continuation by suggestion changes neither
    // this nor lastQuestion.
    qint64 lastOffset = -1;

    static Reply answer(const QByteArray &body) { return {body, {}}; }
    template<class E>
    static Reply failure(E error)
    {
        // Keeps the error's own type, so the caller can catch it just as if the client had thrown
        // it.
        return {{}, std::make_exception_ptr(std::move(error))};
    }

    Task<YouTubeAskConversation> loadAskConversation(YouTubeAskBootstrap bootstrap) override
    {
        ++loads;
        const Reply reply = co_await next();
        co_return orInvalid(YouTubeAskConversation::materialized(bootstrap, askanswers::parsed(reply.answer)));
    }
    // The suggestion's id is not recorded; only the count shows that one was chosen.
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation conversation,
                                                         YouTubeAskSuggestion::ID) override
    {
        ++continues;
        const Reply reply = co_await next();
        co_return orInvalid(YouTubeAskConversation::continued(conversation, askanswers::parsed(reply.answer)));
    }
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation conversation, QString text,
                                                         qint64 offset) override
    {
        ++continues;
        lastQuestion = text;
        lastOffset = offset;
        const Reply reply = co_await next();
        co_return orInvalid(YouTubeAskConversation::continued(conversation, askanswers::parsed(reply.answer)));
    }
    Task<YouTubeWatchPage> getWatchPage(QString) override
    {
        // Answers at once even while `hold` is set.
        ++watchPages;
        co_return watchPage;
    }

    void resetSessionStateForAccountSwitch() override {}
    // Has no co_await or co_return and so is no coroutine: the exception leaves the call itself,
    // before there is a task to await. The same goes for the other unused requests.
    Task<YouTubeHomeBundle> getHomeBundle(bool) override { unused(); }
    Task<std::optional<YouTubeFeed>> getHomeFeedContinuation() override { unused(); }
    bool hasMoreHomeFeed() const override { return false; }
    Task<YouTubeFeed> getHomeTopicFeed(QString, bool) override { unused(); }
    Task<YouTubeSearchResponse> search(QString, YouTubeSearchFilter) override { unused(); }
    Task<std::optional<YouTubeSearchResponse>> getSearchContinuation(QString) override { unused(); }
    Task<WatchNextData> getWatchNext(QString) override { unused(); }
    Task<YouTubeCommentsPage> getComments(QString) override { unused(); }
    Task<void> postComment(QString, QString) override { unused(); }
    Task<void> performCommentAction(QString) override { unused(); }
    Task<YouTubeChannelDetail> getChannel(QString) override { unused(); }
    Task<YouTubePlaylistDetail> getPlaylist(QString) override { unused(); }
    Task<YouTubeFeed> getPlaylistContinuation(QString) override { unused(); }
    Task<YouTubeFeed> getDestinationFeed(YouTubeDestination) override { unused(); }
    Task<QList<YouTubeVideo>> getShorts() override { unused(); }
    Task<YouTubeFeed> getPrivateFeedContinuation(QString) override { unused(); }
    Task<YouTubeFeed> getSubscriptionsFeed() override { unused(); }
    Task<QList<YouTubeChannel>> getSubscribedChannels() override { unused(); }
    Task<YouTubeFeed> getHistory(bool) override { unused(); }
    Task<QList<YouTubePlaylist>> getUserPlaylists() override { unused(); }
    Task<void> rateVideo(QString, YouTubeRating) override { unused(); }
    Task<void> setSubscribed(bool, QString) override { unused(); }
    Task<void> addToWatchLater(QString) override { unused(); }
    Task<void> removeFromWatchLater(QString) override { unused(); }

private:
    // Turns an answer that yields no conversation into the invalidResponse error.
    static YouTubeAskConversation orInvalid(std::optional<YouTubeAskConversation> conversation)
    {
        if (!conversation)
            throw YouTubeAskClientError(YouTubeAskClientError::invalidResponse);
        return std::move(*conversation);
    }
    Task<Reply> next()
    {
        if (hold)
            co_await gate.wait();
        // Looked at only after the gate, so a test may script the reply while the call is held.
        // Several held calls take replies in the order in which they resume.
        if (replies.empty())
            throw std::logic_error("no scripted Ask reply left");
        // Copied and removed before a failure is thrown, so a scripted failure strikes once and
        // the next call gets the next reply.
        Reply reply = replies.front();
        replies.pop_front();
        if (reply.failure)
            std::rethrow_exception(reply.failure);
        co_return reply;
    }
    // [[noreturn]] lets the overrides above end without returning a value.
    [[noreturn]] static void unused() { throw std::logic_error("not used by the Ask conversation"); }
};

} // namespace tamro::test
