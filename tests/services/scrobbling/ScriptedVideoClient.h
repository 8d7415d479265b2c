/*
 * Stands in for the video client so that a test decides what each watch-next request returns and
 * when. A request takes the front answer from a queue, then waits at a gate shared by all
 * requests; once released, it returns the data or throws. Counters show how many requests began
 * and how many were cancelled, even while they are still waiting. Nearly all other requests throw,
 * so code under test that strays beyond watch-next is noticed. A helper builds a page with three
 * chapters to use as an answer.
 */
#pragma once

// A video client whose watch-next answers the test scripts; every fetch waits
// until the test releases it.

#include "async/WaiterList.h"
#include "services/api/video/YouTubeClientProtocol.h"

#include <deque>
#include <stdexcept>

namespace tamro::test {

// Answers are taken in order; without one a fetch answers an empty page.
class ScriptedVideoClient final : public YouTubeClientProtocol
{
public:
    // When fails is set the data is ignored and the fetch throws. A default answer succeeds with
    // an empty page.
    struct Answer
    {
        WatchNextData data;
        bool fails = false;
    };
    std::deque<Answer> answers;
    int fetches = 0;
    int cancelledFetches = 0;
    WaiterList gate;

    Task<WatchNextData> getWatchNext(QString) override
    {
        ++fetches;
        // The answer is taken before the wait, so answers match fetches in the order these start,
        // not the order they are released, and changing the queue later does not affect a waiting
        // fetch.
        Answer answer = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        bool cancelled = false;
        // Registered before the wait, so a cancellation arriving while the fetch is held is
        // counted. The callback refers to a local declared before it, which therefore outlives it.
        CancelCallback onCancel(TaskContext::current(), [this, &cancelled] {
            cancelled = true;
            ++cancelledFetches;
        });
        co_await gate.wait();
        // Ignores its cancellation on purpose, like a reply already on its way.
        if (answer.fails)
            throw Error(QStringLiteral("offline"));
        co_return answer.data;
    }

    // Does nothing instead of throwing, so an account switch leaves scripted answers and counters
    // as they are.
    void resetSessionStateForAccountSwitch() override {}
    Task<YouTubeHomeBundle> getHomeBundle(bool) override { unused(); }
    Task<std::optional<YouTubeFeed>> getHomeFeedContinuation() override { unused(); }
    bool hasMoreHomeFeed() const override { return false; }
    Task<YouTubeFeed> getHomeTopicFeed(QString, bool) override { unused(); }
    Task<YouTubeSearchResponse> search(QString, YouTubeSearchFilter) override { unused(); }
    Task<std::optional<YouTubeSearchResponse>> getSearchContinuation(QString) override { unused(); }
    Task<YouTubeWatchPage> getWatchPage(QString) override { unused(); }
    Task<YouTubeAskConversation> loadAskConversation(YouTubeAskBootstrap) override { unused(); }
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation, YouTubeAskSuggestion::ID) override
    {
        unused();
    }
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation, QString, qint64) override
    {
        unused();
    }
    Task<YouTubeCommentsPage> getComments(QString) override { unused(); }
    Task<void> postComment(QString, QString) override { unused(); }
    Task<void> performCommentAction(QString) override { unused(); }
    Task<YouTubeChannelDetail> getChannel(QString) override { unused(); }
    Task<YouTubePlaylistDetail> getPlaylist(QString) override { unused(); }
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
    // Being noreturn lets the overrides do without a return value. They contain no co_await or
    // co_return and so are plain functions: the exception leaves at the call itself, not when the
    // task is awaited.
    [[noreturn]] static void unused() { throw std::logic_error("not used by the tracklist parser"); }
};

inline WatchNextData mixChapters(const QString &prefix = QString())
{
    WatchNextData data;
    const QStringList titles{QStringLiteral("A - 1"), QStringLiteral("B - 2"), QStringLiteral("C - 3")};
    // Chapters start at 0, 300 and 600 seconds. The prefix goes before each title, so two pages
    // can differ in their titles and keep the same times.
    for (qsizetype i = 0; i < titles.size(); ++i)
        data.chapters.append(YouTubeChapter{{}, prefix + titles.at(i), i * 300.0, {}, {}, {}});
    return data;
}

} // namespace tamro::test
