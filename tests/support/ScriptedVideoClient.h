#pragma once

// A scripted video client. Every operation is logged in `calls` with its
// name and arguments, and held until the test releases it with a value, an
// error or a cancellation (answer / fail / cancel). A reply found in `ready`
// is given at once instead.
//
// The caller's cancellation is recorded on its call; with `endOnCancel` set
// (the default) it also ends the call with CancellationError, as a network
// reply does. With it cleared, the call waits on like a reply already on its
// way, so a test can deliver a late answer.
//
// Watch-next keeps an older, simpler script beside the log: `answers` are
// taken in order (an empty page when none) and every fetch waits for `gate`,
// ignoring its cancellation.

#include "async/Error.h"
#include "async/Task.h"
#include "async/WaiterList.h"
#include "services/api/video/YouTubeClientProtocol.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <any>
#include <deque>
#include <memory>
#include <stdexcept>

namespace tamro::test {

class ScriptedVideoClient : public YouTubeClientProtocol
{
public:
    // One logged operation and how the test answered it.
    struct Call
    {
        QString name;
        QStringList args;
        bool done = false;
        // The caller's task was cancelled while the call was held.
        bool cancelled = false;
        std::any value;
        std::exception_ptr error;
        WaiterList waiters;

        void finish(std::any answer, std::exception_ptr failure)
        {
            if (done)
                return;
            done = true;
            value = std::move(answer);
            error = std::move(failure);
            waiters.resumeAll();
        }
    };

    ScriptedVideoClient() = default;
    ScriptedVideoClient(const ScriptedVideoClient &) = delete;
    ScriptedVideoClient &operator=(const ScriptedVideoClient &) = delete;
    // A call still held when the client goes ends as cancelled, so no task
    // waits for ever.
    ~ScriptedVideoClient() override
    {
        for (const auto &call : std::as_const(calls))
            call->finish({}, std::make_exception_ptr(CancellationError()));
    }

    // Every operation, in the order it was made.
    QList<std::shared_ptr<Call>> calls;
    // Answers given at once, keyed by readyKey(name, first argument), or by
    // readyKey(name, "*") for any argument: a value of the call's type, or a
    // std::exception_ptr to fail with.
    QHash<QString, std::any> ready;
    static QString readyKey(const QString &name, const QString &argument = {}) { return name + u'|' + argument; }
    bool endOnCancel = true;
    // The names of the calls whose callers were cancelled, in that order.
    QStringList cancellations;
    // What hasMoreHomeFeed answers.
    bool moreHomeFeed = false;
    int sessionResets = 0;

    // The watch-next script; the gate is the test's to release.
    struct Answer
    {
        WatchNextData data;
        bool fails = false;
    };
    std::deque<Answer> answers;
    int fetches = 0;
    int cancelledFetches = 0;
    WaiterList gate;

    // The names of the calls not yet finished, in order.
    QStringList pending() const
    {
        QStringList names;
        for (const auto &call : calls) {
            if (!call->done)
                names.append(call->name);
        }
        return names;
    }
    // Every call's name, in order.
    QStringList names() const
    {
        QStringList all;
        for (const auto &call : calls)
            all.append(call->name);
        return all;
    }
    int count(const QString &name) const
    {
        int n = 0;
        for (const auto &call : calls)
            n += call->name == name ? 1 : 0;
        return n;
    }
    // The index of the last call of that name, -1 when none.
    qsizetype last(const QString &name) const
    {
        for (qsizetype i = calls.size() - 1; i >= 0; --i) {
            if (calls[i]->name == name)
                return i;
        }
        return -1;
    }
    // The index of the first unfinished call of that name, -1 when none.
    qsizetype firstPending(const QString &name) const
    {
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (calls[i]->name == name && !calls[i]->done)
                return i;
        }
        return -1;
    }
    template<class T>
    void answer(qsizetype index, T value)
    {
        calls[index]->finish(std::any(std::move(value)), {});
    }
    void answerVoid(qsizetype index) { calls[index]->finish({}, {}); }
    void fail(qsizetype index, std::exception_ptr error) { calls[index]->finish({}, std::move(error)); }
    void fail(qsizetype index, const QString &message = QStringLiteral("The service refused"))
    {
        fail(index, std::make_exception_ptr(Error(message)));
    }
    void cancel(qsizetype index) { fail(index, std::make_exception_ptr(CancellationError())); }
    // Ends every held call as cancelled.
    void cancelAll()
    {
        for (qsizetype i = 0; i < calls.size(); ++i)
            cancel(i);
    }

    void resetSessionStateForAccountSwitch() override
    {
        ++sessionResets;
        calls.append(loggedOnly(QStringLiteral("resetSessionStateForAccountSwitch")));
    }

    Task<YouTubeHomeBundle> getHomeBundle(bool forceRefresh) override
    {
        return hold<YouTubeHomeBundle>(QStringLiteral("getHomeBundle"), {flag(forceRefresh)});
    }
    Task<std::optional<YouTubeFeed>> getHomeFeedContinuation() override
    {
        return hold<std::optional<YouTubeFeed>>(QStringLiteral("getHomeFeedContinuation"));
    }
    bool hasMoreHomeFeed() const override { return moreHomeFeed; }
    Task<YouTubeFeed> getHomeTopicFeed(QString continuation, bool forceRefresh) override
    {
        return hold<YouTubeFeed>(QStringLiteral("getHomeTopicFeed"), {continuation, flag(forceRefresh)});
    }

    Task<YouTubeSearchResponse> search(QString query, YouTubeSearchFilter filter) override
    {
        return hold<YouTubeSearchResponse>(QStringLiteral("search"), {query, filter.rawValue()});
    }
    Task<std::optional<YouTubeSearchResponse>> getSearchContinuation(QString continuation) override
    {
        return hold<std::optional<YouTubeSearchResponse>>(QStringLiteral("getSearchContinuation"), {continuation});
    }

    Task<WatchNextData> getWatchNext(QString videoId) override
    {
        ++fetches;
        calls.append(loggedOnly(QStringLiteral("getWatchNext"), {videoId}));
        Answer answer = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        CancelCallback onCancel(TaskContext::current(), [this] { ++cancelledFetches; });
        co_await gate.wait();
        // Ignores its cancellation on purpose, like a reply already on its way.
        if (answer.fails)
            throw Error(QStringLiteral("offline"));
        co_return answer.data;
    }
    Task<YouTubeWatchPage> getWatchPage(QString videoId) override
    {
        return hold<YouTubeWatchPage>(QStringLiteral("getWatchPage"), {videoId});
    }

    Task<YouTubeCommentsPage> getComments(QString continuation) override
    {
        return hold<YouTubeCommentsPage>(QStringLiteral("getComments"), {continuation});
    }
    Task<void> postComment(QString text, QString createCommentParams) override
    {
        return hold<void>(QStringLiteral("postComment"), {text, createCommentParams});
    }
    Task<void> performCommentAction(QString action) override
    {
        return hold<void>(QStringLiteral("performCommentAction"), {action});
    }

    Task<YouTubeChannelDetail> getChannel(QString channelId) override
    {
        return hold<YouTubeChannelDetail>(QStringLiteral("getChannel"), {channelId});
    }
    Task<YouTubePlaylistDetail> getPlaylist(QString playlistId) override
    {
        return hold<YouTubePlaylistDetail>(QStringLiteral("getPlaylist"), {playlistId});
    }
    Task<YouTubeFeed> getPlaylistContinuation(QString continuation) override
    {
        return hold<YouTubeFeed>(QStringLiteral("getPlaylistContinuation"), {continuation});
    }
    // Logged with the destination's browse id.
    Task<YouTubeFeed> getDestinationFeed(YouTubeDestination destination) override
    {
        return hold<YouTubeFeed>(QStringLiteral("getDestinationFeed"), {destination.browseId()});
    }
    Task<QList<YouTubeVideo>> getShorts() override { return hold<QList<YouTubeVideo>>(QStringLiteral("getShorts")); }
    Task<YouTubeFeed> getPrivateFeedContinuation(QString continuation) override
    {
        return hold<YouTubeFeed>(QStringLiteral("getPrivateFeedContinuation"), {continuation});
    }
    Task<YouTubeFeed> getSubscriptionsFeed() override
    {
        return hold<YouTubeFeed>(QStringLiteral("getSubscriptionsFeed"));
    }
    Task<QList<YouTubeChannel>> getSubscribedChannels() override
    {
        return hold<QList<YouTubeChannel>>(QStringLiteral("getSubscribedChannels"));
    }
    using YouTubeClientProtocol::getHistory;
    Task<YouTubeFeed> getHistory(bool forceRefresh) override
    {
        return hold<YouTubeFeed>(QStringLiteral("getHistory"), {flag(forceRefresh)});
    }
    Task<QList<YouTubePlaylist>> getUserPlaylists() override
    {
        return hold<QList<YouTubePlaylist>>(QStringLiteral("getUserPlaylists"));
    }

    Task<void> rateVideo(QString videoId, YouTubeRating rating) override
    {
        static const char *const names[] = {"like", "dislike", "none"};
        return hold<void>(QStringLiteral("rateVideo"),
                          {videoId, QString::fromLatin1(names[static_cast<int>(rating)])});
    }
    Task<void> setSubscribed(bool subscribed, QString channelId) override
    {
        return hold<void>(QStringLiteral("setSubscribed"), {channelId, flag(subscribed)});
    }
    Task<void> addToWatchLater(QString videoId) override
    {
        return hold<void>(QStringLiteral("addToWatchLater"), {videoId});
    }
    Task<void> removeFromWatchLater(QString videoId) override
    {
        return hold<void>(QStringLiteral("removeFromWatchLater"), {videoId});
    }

    // A continuation is logged with its question, or "chip".
    Task<YouTubeAskConversation> loadAskConversation(YouTubeAskBootstrap) override
    {
        return hold<YouTubeAskConversation>(QStringLiteral("loadAskConversation"));
    }
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation,
                                                         YouTubeAskSuggestion::ID) override
    {
        return hold<YouTubeAskConversation>(QStringLiteral("continueAskConversation"), {QStringLiteral("chip")});
    }
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation, QString text, qint64) override
    {
        return hold<YouTubeAskConversation>(QStringLiteral("continueAskConversation"), {text});
    }

protected:
    static QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

    std::shared_ptr<Call> loggedOnly(QString name, QStringList args = {})
    {
        auto call = std::make_shared<Call>();
        call->name = std::move(name);
        call->args = std::move(args);
        call->done = true;
        return call;
    }

    template<class T>
    Task<T> hold(QString name, QStringList args = {})
    {
        auto call = std::make_shared<Call>();
        call->name = std::move(name);
        call->args = std::move(args);
        calls.append(call);
        auto it = ready.constFind(readyKey(call->name, call->args.value(0)));
        if (it == ready.constEnd())
            it = ready.constFind(readyKey(call->name, QStringLiteral("*")));
        if (it != ready.constEnd()) {
            if (const auto *error = std::any_cast<std::exception_ptr>(&*it))
                call->finish({}, *error);
            else
                call->finish(*it, {});
        }
        const bool ends = endOnCancel;
        auto onCancelled = [this, call, ends] {
            if (!call->cancelled && !call->done)
                cancellations.append(call->name);
            call->cancelled = true;
            if (ends)
                call->finish({}, std::make_exception_ptr(CancellationError()));
        };
        if (isCancelled())
            onCancelled();
        CancelCallback onCancel(TaskContext::current(), onCancelled);
        if (!call->done)
            co_await call->waiters.wait();
        if (call->error)
            std::rethrow_exception(call->error);
        if constexpr (!std::is_void_v<T>)
            co_return std::any_cast<T>(call->value);
    }
};

inline WatchNextData mixChapters(const QString &prefix = QString())
{
    WatchNextData data;
    const QStringList titles{QStringLiteral("A - 1"), QStringLiteral("B - 2"), QStringLiteral("C - 3")};
    for (qsizetype i = 0; i < titles.size(); ++i)
        data.chapters.append(YouTubeChapter{{}, prefix + titles.at(i), i * 300.0, {}, {}, {}});
    return data;
}

} // namespace tamro::test
