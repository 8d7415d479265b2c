/*
 * Parks each queue request until the test settles it by index, so that replies can arrive late or
 * out of order. The three overrides all go through await(), which records a Call and suspends on
 * its waiters; answer() and fail() store an outcome and wake them. Indexes follow the order in
 * which the requests started, so a request must have started before it can be settled.
 */
#pragma once

// A music client whose radio and mix calls wait until the test completes or
// fails them, in any order.

#include "support/ScriptedMusicClient.h"

#include "async/WaiterList.h"
#include "services/api/parsers/RadioQueueParser.h"

#include <memory>

namespace tamro::test {

class PendingMusicClient final : public ScriptedMusicClient
{
public:
    struct Call
    {
        QString kind; // "radio", "mix" or "continuation"
        QString argument;
        std::optional<RadioQueueResult> result;
        std::optional<QString> failure;
        bool answered = false;
        WaiterList waiters;
    };

    using ScriptedMusicClient::ScriptedMusicClient;

    QList<std::shared_ptr<Call>> calls;

    QStringList callNames() const
    {
        QStringList names;
        for (const auto &call : calls)
            names.append(call->kind + QLatin1Char('(') + call->argument + QLatin1Char(')'));
        return names;
    }
    void answer(int index, const QList<Song> &songs, std::optional<QString> token = std::nullopt)
    {
        // The outcome is stored before the waiters are woken, because the resumed coroutine reads
        // it.
        calls[index]->result = RadioQueueResult{songs, token};
        calls[index]->answered = true;
        calls[index]->waiters.resumeAll();
    }
    void fail(int index, const QString &message = QStringLiteral("offline"))
    {
        calls[index]->failure = message;
        calls[index]->answered = true;
        calls[index]->waiters.resumeAll();
    }

    Task<QList<Song>> getRadioQueue(QString videoId) override
    {
        // A radio request hands back the songs alone, so a token given to answer() does not reach
        // its caller.
        const RadioQueueResult result = co_await await(QStringLiteral("radio"), videoId);
        co_return result.songs;
    }
    Task<RadioQueueResult> getMixQueue(QString playlistId, std::optional<QString> startVideoId) override
    {
        // A missing start video is written as "-", so the call reads "mix(PL,-)" for a playlist
        // PL.
        co_return co_await await(QStringLiteral("mix"), playlistId + QLatin1Char(',')
                                                            + startVideoId.value_or(QStringLiteral("-")));
    }
    Task<RadioQueueResult> getMixQueueContinuation(QString token) override
    {
        co_return co_await await(QStringLiteral("continuation"), token);
    }

private:
    Task<RadioQueueResult> await(QString kind, QString argument)
    {
        // Shared between the list and this coroutine, so the Call outlives its removal from the
        // list while the request waits.
        auto call = std::make_shared<Call>();
        call->kind = kind;
        call->argument = argument;
        calls.append(call);
        co_await call->waiters.wait();
        // A failure takes precedence. Past this point a result must be present.
        if (call->failure)
            throw Error(*call->failure);
        co_return *call->result;
    }
};

} // namespace tamro::test
