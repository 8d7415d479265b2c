/*
 * Builds one scripted client per view model and plays a conversation through it in two stages.
 * make() queues the reply to the opening and stores the following turn in m_pending; takeTurn()
 * later hands that turn's reply to the client and then picks a chip or submits typed text. ask()
 * adds further numbered turns. In each case the reply is queued before the action that uses it,
 * and the test must wait for the view model to go idle between stages.
 */
#pragma once

// Ask view models over scripted clients, driven into the states the panel
// tests look at, and a loopback server that an answer's image and link must
// never reach.

#include "YouTubeAskViewModel.h"
#include "ask/ScriptedAskClient.h"
#include "support/FixtureServer.h"

#include "services/api/YTMusicError.h"
#include "services/api/ask/YouTubeAskClientError.h"

#include <QObject>

#include <memory>
#include <vector>

namespace tamro::test {

class AskFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString serverBase READ serverBase CONSTANT)

public:
    explicit AskFixture(QObject *parent = nullptr)
        : QObject(parent)
    {
        // Listening starts here because serverBase is a CONSTANT property: QML may read it once
        // and never again, so the address has to be settled before the first binding.
        m_server.listen();
    }

    // Without the trailing slash a test can append "/path" and not get a double slash.
    QString serverBase() const { return m_server.baseUrl().toString(QUrl::StripTrailingSlash); }
    Q_INVOKABLE int serverRequests() const { return m_server.requestCount(); }

    // A view model in `state`, expanded unless "collapsed" or "unavailable":
    // "chips", "afterChip", "afterQuestion", "preparing", "collapsed",
    // "unavailable", "authentication", "rateLimited", "preparation",
    // "restartRequired", "longAnswer". States that wait on the client settle
    // through the event loop; the tests wait for `isIdle`.
    Q_INVOKABLE tamro::YouTubeAskViewModel *make(const QString &state)
    {
        auto client = std::make_unique<ScriptedAskClient>();
        auto *vm = new YouTubeAskViewModel(QStringLiteral("mock-video-1"), *client, this);
        ScriptedAskClient &c = *client;
        // The raw pointer is stored before the move, as client is null afterwards. The reference c
        // stays valid because moving a unique_ptr does not move the object it owns.
        m_clientOf.insert(vm, client.get());
        m_clients.push_back(std::move(client));
        // Returns before seed(), so this view model never receives a bootstrap; "collapsed" below
        // is seeded but gets no reply and is not expanded.
        if (state == QLatin1String("unavailable"))
            return vm;
        vm->seed(makeFixtureBootstrap(QStringLiteral("mock-video-1"), {}, false));
        if (state == QLatin1String("collapsed"))
            return vm;
        if (state == QLatin1String("preparing")) {
            // The opening answer is queued, but hold is set as well, so the client has a reply it
            // is told to keep back.
            c.hold = true;
            c.replies.push_back(ScriptedAskClient::answer(opening()));
        } else if (state == QLatin1String("preparation")) {
            c.replies.push_back(
                ScriptedAskClient::failure(YouTubeAskClientError(YouTubeAskClientError::invalidResponse)));
        } else {
            // Also reached by names that match no case. Such a view model opens like "chips" and
            // has no stored turn, so hasTurn() is false.
            c.replies.push_back(ScriptedAskClient::answer(opening()));
        }
        // The turn after opening: its answer, or its failure.
        if (state == QLatin1String("afterChip"))
            m_pending.insert(vm, {true, ScriptedAskClient::answer(chipAnswer())});
        else if (state == QLatin1String("afterQuestion"))
            m_pending.insert(vm, {false, ScriptedAskClient::answer(questionAnswer())});
        else if (state == QLatin1String("longAnswer"))
            m_pending.insert(vm, {false, ScriptedAskClient::answer(longAnswer())});
        else if (state == QLatin1String("authentication"))
            m_pending.insert(vm, {true, ScriptedAskClient::failure(YTMusicError::authExpired())});
        else if (state == QLatin1String("rateLimited"))
            m_pending.insert(
                vm, {false, ScriptedAskClient::failure(YouTubeAskClientError(YouTubeAskClientError::rateLimited))});
        else if (state == QLatin1String("restartRequired"))
            m_pending.insert(vm, {false, ScriptedAskClient::failure(CancellationError())});
        // Comes last, so that the replies and the stored turn are in place before expanding can
        // set off a request.
        vm->setExpanded(true);
        return vm;
    }

    // Takes the scripted turn of a view model made by make(), once it has opened.
    Q_INVOKABLE void takeTurn(tamro::YouTubeAskViewModel *vm)
    {
        // take() removes the entry, so a turn is used once and hasTurn() is false from here on,
        // even when the next check returns early for want of a conversation.
        const auto turn = m_pending.take(vm);
        if (!vm->conversation())
            return;
        ScriptedAskClient *client = clientOf(vm);
        client->replies.push_back(turn.reply);
        // A chip turn falls back to typed text when the conversation offers no suggestions, so the
        // queued reply still has a request to meet.
        if (turn.chip && !vm->conversation()->suggestions.isEmpty()) {
            vm->selectSuggestion(vm->conversation()->suggestions.constFirst().id);
        } else {
            vm->setInputText(QStringLiteral("What does the speaker say about the \u201clong tail\u201d?"));
            vm->submitInput(83000);
        }
    }
    Q_INVOKABLE bool hasTurn(tamro::YouTubeAskViewModel *vm) const { return m_pending.contains(vm); }

    // Question `n` and its answer (a couple of wrapped lines), which keeps
    // free text open for the next; the test waits for `isIdle`.
    Q_INVOKABLE void ask(tamro::YouTubeAskViewModel *vm, int n)
    {
        // The number ties each question to its answer: n = 2 asks "Question 2 about the talk?",
        // gets "Answer 2: ...", passes "ft-2" and submits with 2000.
        const QByteArray number = QByteArray::number(n);
        clientOf(vm)->replies.push_back(ScriptedAskClient::answer(askanswers::answer(
            {"Answer " + number + ": the speaker comes back to **pricing** here and ties it to the churn figures "
             "from earlier in the talk, long enough to wrap."},
            {}, "ft-" + number)));
        vm->setInputText(QStringLiteral("Question %1 about the talk?").arg(n));
        vm->submitInput(1000 * n);
    }

private:
    // One scripted step: chip selects the first suggestion, otherwise a question is typed; reply
    // is what the client gives back.
    struct Turn
    {
        bool chip = false;
        ScriptedAskClient::Reply reply;
    };

    // Gives null for a view model that make() did not create. takeTurn() and ask() use the result
    // unchecked, so pass them only view models from make().
    ScriptedAskClient *clientOf(YouTubeAskViewModel *vm) const { return m_clientOf.value(vm); }

private:
    static QByteArray opening()
    {
        return askanswers::answer({"Hi! I can answer questions about this video."},
                                  {{"Summarize the video", "c1"},
                                   {"What are the key takeaways?", "c2"},
                                   {"Explain the part about long-tail distributions in more detail", "c3"},
                                   {"Quiz me", "c4"}},
                                  "ft");
    }
    static QByteArray chipAnswer()
    {
        // Offers two new chips and, unlike the other answers here, passes no third argument.
        return askanswers::answer({"The video walks through **three** ideas: growth, retention and pricing."},
                                  {{"Tell me more about pricing", "c5"}, {"Quiz me", "c6"}});
    }
    static QByteArray questionAnswer()
    {
        return askanswers::answer({"The speaker calls it *the long tail*: many small niches that together outweigh "
                                   "the hits."},
                                  {}, "ft2");
    }
    static QByteArray longAnswer()
    {
        // Each \\n puts a backslash and an n in the bytes, not a line break, so the break appears
        // only once the answer's text is unescaped. List numbers jump from 2 to 10, which shows
        // whether the written number is kept.
        QByteArray text = "## Summary\\n\\nThe talk covers **pricing**, *retention* and `A/B tests`.\\n\\n";
        text += "1. Start with the customer\\n2. Measure ~~everything~~ what matters\\n10. Iterate\\n\\n";
        text += "- Growth loops\\n- Churn\\n\\n> Quoted: small niches add up.\\n\\n---\\n\\n";
        text += "```\\nrevenue = users * price\\n```\\n\\n";
        // Twelve numbered paragraphs, "Paragraph 1" to "Paragraph 12", make the answer long.
        for (int i = 0; i < 12; ++i)
            text += "Paragraph " + QByteArray::number(i + 1)
                + " explains another part of the argument in some detail, long enough to wrap across lines.\\n\\n";
        return askanswers::answer({text}, {}, "ft3");
    }

    FixtureServer m_server;
    // Owns the clients. When the vector grows only the pointers move, so the raw pointers in
    // m_clientOf keep their targets.
    std::vector<std::unique_ptr<ScriptedAskClient>> m_clients;
    QHash<YouTubeAskViewModel *, ScriptedAskClient *> m_clientOf;
    QHash<YouTubeAskViewModel *, Turn> m_pending;
};

} // namespace tamro::test
