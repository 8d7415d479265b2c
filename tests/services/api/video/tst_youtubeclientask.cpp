// The video client's three Ask operations against a loopback server: the
// direct path, one use per bootstrap and revision, the identity checks around
// the exchange, the status mapping, the request bodies and where the answer
// is decoded.
#include "services/api/ask/YouTubeAskClientError.h"

#include "VideoClientHarness.h"
#include "ask/AskAnswers.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace Qt::StringLiterals;

// Each test function, and each table row, builds its own harness, so the server's request count,
// the sign-in state and the used bootstraps do not carry over from one case to the next.
class TestYouTubeClientAsk : public QObject
{
    Q_OBJECT

private slots:
    void directBootstrapsSendNothing();
    void panelBootstrapIsSentOnce();
    void bootstrapAnswerNeedsSomethingToContinueWith();
    void identityMovingCancels_data();
    void identityMovingCancels();
    void revisionIsSentOnce();
    void oversizedQuestionLeavesTheRevisionUsable();
    void otherTextThanThePendingQuestionCancels();
    void rejectionWhileCurrentSignsOut_data();
    void rejectionWhileCurrentSignsOut();
    void rejectionAfterANewSignInCancels();
    void statuses_data();
    void statuses();
    void requestBodies();
    void answerIsDecodedOffTheMainThread();
};

namespace {

// These two texts are inputs and also what the log check searches for, so they must be distinctive
// enough not to turn up in a log line by chance.
const QString scope = u"scope-secret-4711"_s;
const QString question = u"my private question about this video"_s;

// A YouTubeAskClientError case, or: -1 cancellation, -2 authExpired, -3 success, -4 anything else.
int outcome(const std::exception_ptr &error)
{
    // This must come first, because rethrowing a null exception_ptr is undefined behaviour.
    if (!error)
        return -3;
    try {
        std::rethrow_exception(error);
    } catch (const YouTubeAskClientError &askError) {
        return askError.errorCase();
    } catch (const CancellationError &) {
        return -1;
    } catch (const YTMusicError &musicError) {
        return musicError.kind() == YTMusicError::Kind::authExpired ? -2 : -4;
    } catch (...) {
        return -4;
    }
}

// A signed-in client whose account binding matches the one bootstrap() writes. The executor is
// passed on to the base harness so that a test can hold back the work given to it.
struct AskHarness : VideoClientHarness
{
    explicit AskHarness(BackgroundExecutor executor = {})
        : VideoClientHarness(std::move(executor))
    {
        signIn();
        // Returns the same scope that bootstrap() puts in its binding. If the two differed, the
        // bootstraps made here would not belong to the current account.
        client->setAskAccountBindingProvider([] { return YouTubeAskAccountBinding{scope}; });
    }

    // The flags choose what the bootstrap offers: a panel to fetch, a ready chip, or typed
    // questions. Together they decide whether opening the conversation needs a request.
    YouTubeAskBootstrap bootstrap(bool panel, bool chips, bool freeText) const
    {
        YouTubeAskBootstrap value;
        value.videoID = u"vid1"_s;
        if (chips) {
            // The visible chip and the token sent for it live in one state. The same chip goes
            // into both lists below, so the id a test picks from the suggestions leads back to
            // "chip-token".
            YouTubeAskSuggestionState state{{YouTubeAskSuggestion::ID::make(), u"Summarize"_s},
                                            YouTubeAskOpaqueCommand(u"chip-token"_s)};
            value.suggestions = {state.visible};
            value.suggestionStates = {state};
        }
        if (panel)
            value.panelCommand = YouTubeAskOpaqueCommand(u"panel-token"_s);
        if (freeText)
            value.freeTextCommand = YouTubeAskOpaqueCommand(u"free-token"_s, u"free-click"_s);
        // Account and session generations are copied at this moment, so a later account switch or
        // session reset makes the bootstrap stale. The new UUID makes each call a separate
        // conversation, which is why a test can open two in a row without the second counting as a
        // reuse.
        value.binding = {u"vid1"_s, auth.generation, {scope}, client->sessionGeneration(), QUuid::createUuid(), 0};
        return value;
    }
    // A conversation opened without a request: one chip, typed questions allowed.
    YouTubeAskConversation conversation() { return run(client->loadAskConversation(bootstrap(true, true, true))); }

    // Sets the reply for the Ask endpoint. A delay keeps the exchange open long enough for a test
    // to change the account while the answer is still on its way.
    void answer(const QByteArray &body, int status = 200, int delayMs = 0)
    {
        respond(u"get_panel"_s, body, status, delayMs);
    }
};

// One message, one chip and a new free-text token. The token differs from the bootstrap's
// "free-token", so a request body shows which of the two was used.
const QByteArray hello = askanswers::answer({"Hello"}, {{"More", "more-token"}}, "next-free");

} // namespace

void TestYouTubeClientAsk::directBootstrapsSendNothing()
{
    AskHarness h;
    // A chip without a panel command is enough to open directly.
    const YouTubeAskBootstrap withoutPanel = h.bootstrap(false, true, false);
    QCOMPARE(h.run(h.client->loadAskConversation(withoutPanel)).suggestions, withoutPanel.suggestions);
    // Opening the same bootstrap a second time works here, since the one-use rule concerns
    // bootstraps that are sent. The conversation keeps the id from the binding.
    QCOMPARE(h.run(h.client->loadAskConversation(withoutPanel)).id, withoutPanel.binding.conversationID);
    // Even with a panel command present, the chip and free-text command make a fetch unnecessary.
    // No reply was set up, and the count below covers every path on the server.
    const YouTubeAskConversation ready = h.run(h.client->loadAskConversation(h.bootstrap(true, true, true)));
    QVERIFY(ready.canSubmitFreeText());
    QCOMPARE(h.server.requestCount(), 0);
}

void TestYouTubeClientAsk::panelBootstrapIsSentOnce()
{
    AskHarness h;
    h.answer(hello);
    // With neither chip nor free-text command, the panel has to be fetched before there is
    // anything to show.
    const YouTubeAskBootstrap value = h.bootstrap(true, false, false);
    const YouTubeAskConversation opened = h.run(h.client->loadAskConversation(value));
    QCOMPARE(opened.messages.size(), 1);
    QCOMPARE(opened.messages[0].text, u"Hello"_s);
    QCOMPARE(opened.suggestions.size(), 1);
    QVERIFY(opened.canSubmitFreeText());
    // The second use ends as a cancellation and not as an error, and the request count stays at
    // one.
    QCOMPARE(outcome(h.fail(h.client->loadAskConversation(value))), -1);
    QCOMPARE(h.requestsTo(u"get_panel"_s).size(), 1);

    // A new Ask session forgets what was used, but the old bootstrap is stale.
    h.client->resetSessionStateForAccountSwitch();
    // The reset moves the client's session generation, so the copy in the binding no longer
    // matches and the call stops before sending.
    QCOMPARE(outcome(h.fail(h.client->loadAskConversation(value))), -1);
    QCOMPARE(h.requestsTo(u"get_panel"_s).size(), 1);
}

void TestYouTubeClientAsk::bootstrapAnswerNeedsSomethingToContinueWith()
{
    AskHarness h;
    h.answer(askanswers::answer({"Only text"}));
    // The answer brings neither a chip nor a free-text command, and this bootstrap has none of its
    // own. A conversation that could not go on is reported as an invalid response.
    QCOMPARE(outcome(h.fail(h.client->loadAskConversation(h.bootstrap(true, false, false)))),
             int(YouTubeAskClientError::invalidResponse));
    // The bootstrap's own free-text command is enough.
    const YouTubeAskConversation opened = h.run(h.client->loadAskConversation(h.bootstrap(true, false, true)));
    QCOMPARE(opened.messages.size(), 1);
    QVERIFY(opened.canSubmitFreeText());
}

// `when` picks the moment of the change: 0 during the cookie fetch, 1 before the call, 2 after the
// server has the request. `status` is what the server replies, which matters only in the last
// case.
void TestYouTubeClientAsk::identityMovingCancels_data()
{
    QTest::addColumn<int>("when");
    QTest::addColumn<int>("status");
    QTest::newRow("account switch while the snapshot is made") << 0 << 200;
    QTest::newRow("client session reset before the call") << 1 << 200;
    QTest::newRow("account switch while the answer travels") << 2 << 200;
    QTest::newRow("account switch while a 401 travels") << 2 << 401;
}

void TestYouTubeClientAsk::identityMovingCancels()
{
    QFETCH(int, when);
    QFETCH(int, status);
    AskHarness h;
    // The 300 ms delay is needed only when the switch must happen between request and answer.
    h.answer(hello, status, when == 2 ? 300 : 0);
    const YouTubeAskBootstrap value = h.bootstrap(true, false, false);
    // The hook runs inside the cookie fetch, after the call has begun but before anything is sent.
    // A check made only at the start of the call would miss this switch.
    if (when == 0)
        h.cookies.duringFetch = [&h] { h.switchAccount(); };
    if (when == 1)
        h.client->resetSessionStateForAccountSwitch();
    // The operation is spawned by hand because the test has to act between its start and its end,
    // which run() and fail() leave no room for.
    Task<YouTubeAskConversation> task = h.client->loadAskConversation(value);
    TaskHandle<YouTubeAskConversation> handle = spawn(std::move(task));
    if (when == 2) {
        // Waiting for the request to arrive makes sure the switch falls after sending. Otherwise
        // this case could turn into one of the earlier ones.
        QVERIFY(h.spinUntil([&h] { return h.server.requestCount() == 1; }));
        h.switchAccount();
    }
    std::exception_ptr error;
    try {
        waitFor(handle, 10000);
    } catch (...) {
        error = std::current_exception();
    }
    QCOMPARE(outcome(error), -1);
    // Changes before sending must leave the server untouched; a change during the exchange comes
    // too late for that, so one request is seen.
    QCOMPARE(h.server.requestCount(), when == 2 ? 1 : 0);
    // A 401 that answers the old account says nothing about the new one, so it must not end the
    // new session.
    QCOMPARE(h.auth.sessionExpiredCalls, 0);
}

void TestYouTubeClientAsk::revisionIsSentOnce()
{
    AskHarness h;
    h.answer(askanswers::answer({"Answer"}, {{"Again", "again-token"}}));
    const YouTubeAskConversation open = h.conversation();
    const YouTubeAskSuggestion::ID chip = open.suggestions[0].id;
    // The turn is added locally first, and the client is then asked to send exactly that pending
    // turn. The dereference relies on the chip being one the conversation offers.
    const YouTubeAskConversation pending = *open.appendingUserTurn(chip);
    const YouTubeAskConversation next = h.run(h.client->continueAskConversation(pending, chip));
    // An accepted answer yields a new conversation value with the next revision. `pending` itself
    // is unchanged, so using it again below repeats a revision that was already sent.
    QCOMPARE(next.revision, 1u);
    QCOMPARE(next.messages.last().text, u"Answer"_s);
    QCOMPARE(outcome(h.fail(h.client->continueAskConversation(pending, chip))), -1);
    // A chip that is not the pending one is refused without a request.
    QCOMPARE(outcome(h.fail(h.client->continueAskConversation(open, chip))), -1);
    QCOMPARE(h.requestsTo(u"get_panel"_s).size(), 1);

    // An answer to a chip without any message is no answer.
    h.answer(askanswers::answer({}, {{"Only a chip", "t"}}));
    const YouTubeAskSuggestion::ID again = next.suggestions[0].id;
    // A chip alone may be enough to continue with, but a turn that was asked needs a message in
    // reply, so this is invalid.
    QCOMPARE(outcome(h.fail(h.client->continueAskConversation(*next.appendingUserTurn(again), again))),
             int(YouTubeAskClientError::invalidResponse));
}

void TestYouTubeClientAsk::oversizedQuestionLeavesTheRevisionUsable()
{
    AskHarness h;
    h.answer(hello);
    const YouTubeAskConversation open = h.conversation();
    // A copy, so that `open` keeps its revision without the huge turn. The turn is added by hand
    // because going through appendingUserTurn() would apply its limits.
    YouTubeAskConversation huge = open;
    // Past the turn limits on purpose: the request builder is the last guard.
    const QString text(2 * 1024 * 1024, u'q');
    huge.messages.append({QUuid::createUuid(), YouTubeAskMessage::Role::user, text, false});
    // The pending text has to equal the text passed in, or the call would end as a mismatch before
    // its size mattered. The text is 2 * 1024 * 1024 = 2097152 characters long.
    huge.pendingFreeTextInput = text;
    QCOMPARE(outcome(h.fail(h.client->continueAskConversation(huge, text, 0))),
             int(YouTubeAskClientError::invalidResponse));
    QCOMPARE(h.server.requestCount(), 0);

    // The same revision still goes out once.
    QCOMPARE(h.run(h.client->continueAskConversation(*open.appendingUserTurn(question), question, 1500)).revision, 1u);
    QCOMPARE(h.server.requestCount(), 1);
}

void TestYouTubeClientAsk::otherTextThanThePendingQuestionCancels()
{
    AskHarness h;
    h.answer(hello);
    const YouTubeAskConversation pending = *h.conversation().appendingUserTurn(question);
    // The refusal happens before the revision is marked as used, so the same `pending` can still
    // be sent below.
    QCOMPARE(outcome(h.fail(h.client->continueAskConversation(pending, u"something else"_s, 0))), -1);
    QCOMPARE(h.server.requestCount(), 0);
    // Surrounding spaces and line breaks are ignored when the text is compared with the pending
    // question.
    QCOMPARE(h.run(h.client->continueAskConversation(pending, u"  "_s + question + u"\n"_s, 0)).revision, 1u);
}

void TestYouTubeClientAsk::rejectionWhileCurrentSignsOut_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("401") << 401;
    QTest::newRow("403") << 403;
}

// The account has not changed since the question was sent, so the rejection does concern the
// current session: it is marked expired once and the caller gets authExpired.
void TestYouTubeClientAsk::rejectionWhileCurrentSignsOut()
{
    QFETCH(int, status);
    AskHarness h;
    h.answer("{\"error\":\"denied\"}", status);
    const YouTubeAskConversation pending = *h.conversation().appendingUserTurn(question);
    // Must exist before the call, because it can only hold lines written while it is alive.
    EveryLevelLogCapture log;
    QCOMPARE(outcome(h.fail(h.client->continueAskConversation(pending, question, 0))), -2);
    QCOMPARE(h.auth.sessionExpiredCalls, 1);
    QCOMPARE(log.count(u"Ask request rejected with HTTP %1; session marked expired"_s.arg(status)), 1);
    const QString text = log.text();
    // Question, scope, both cookie values and the free-text token were all in use during this
    // call, and none may reach the log at any level. The failure message names the one that was
    // found.
    for (const QString &secret : {question, scope, QString::fromLatin1(VideoClientHarness::sapisid),
                                  QString::fromLatin1(VideoClientHarness::sidValue), u"free-token"_s})
        QVERIFY2(!text.contains(secret), qPrintable(secret));
}

void TestYouTubeClientAsk::rejectionAfterANewSignInCancels()
{
    AskHarness h;
    // The late 403 arrives after the switch below. It belongs to the previous sign-in, so the
    // caller sees a cancellation and the new session is left alone.
    h.answer("{}", 403, 300);
    const YouTubeAskConversation pending = *h.conversation().appendingUserTurn(question);
    TaskHandle<YouTubeAskConversation> handle = spawn(h.client->continueAskConversation(pending, question, 0));
    QVERIFY(h.spinUntil([&h] { return h.server.requestCount() == 1; }));
    h.switchAccount();
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle, 10000));
    QCOMPARE(h.auth.sessionExpiredCalls, 0);
}

// None of these outcomes concerns the sign-in, so the session must survive them all. The last two
// rows have status 200 and fail on the body alone; a repeated key makes the answer invalid even
// though many JSON parsers would accept it.
void TestYouTubeClientAsk::statuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("expected");
    QTest::newRow("429") << 429 << QByteArray("{}") << int(YouTubeAskClientError::rateLimited);
    QTest::newRow("500") << 500 << QByteArray("{}") << int(YouTubeAskClientError::unavailable);
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << int(YouTubeAskClientError::invalidResponse);
    QTest::newRow("duplicate key") << 200 << QByteArray("{\"a\":1,\"a\":2}")
                                   << int(YouTubeAskClientError::invalidResponse);
}

void TestYouTubeClientAsk::statuses()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, expected);
    AskHarness h;
    h.answer(body, status);
    const YouTubeAskConversation pending = *h.conversation().appendingUserTurn(question);
    QCOMPARE(outcome(h.fail(h.client->continueAskConversation(pending, question, 0))), expected);
    QCOMPARE(h.auth.sessionExpiredCalls, 0);
}

void TestYouTubeClientAsk::requestBodies()
{
    AskHarness h;
    h.answer(hello);
    const YouTubeAskConversation open = h.conversation();
    const YouTubeAskSuggestion::ID chip = open.suggestions[0].id;
    // The order matters: the question is appended to the conversation returned here, which carries
    // the answer's free-text command in place of the bootstrap's.
    const YouTubeAskConversation afterChip = h.run(h.client->continueAskConversation(*open.appendingUserTurn(chip), chip));
    h.run(h.client->continueAskConversation(*afterChip.appendingUserTurn(question), question, 12346));

    const QList<RecordedRequest> requests = h.requestsTo(u"get_panel"_s);
    QCOMPARE(requests.size(), 2);
    for (const RecordedRequest &request : requests) {
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.query.queryItemValue(u"prettyPrint"_s), u"false"_s);
        QVERIFY(request.header("Authorization").startsWith("SAPISIDHASH"));
    }
    const QJsonObject chipBody = VideoClientHarness::bodyOf(requests[0]);
    QCOMPARE(chipBody.value(u"continuation"_s).toString(), u"chip-token"_s);
    QVERIFY(chipBody.value(u"context"_s).toObject().contains(u"client"_s));
    // The chip's command was made without click parameters, so the context must leave the member
    // out.
    QVERIFY(!chipBody.value(u"context"_s).toObject().contains(u"clickTracking"_s));
    QVERIFY(chipBody.value(u"formData"_s)
                .toObject()
                .value(u"inputComposerFormData"_s)
                .toObject()
                .value(u"clientMessageId"_s)
                .toString()
                .startsWith(u"youchat-"_s));

    // The answer's free-text command replaced the bootstrap's.
    const QJsonObject questionBody = VideoClientHarness::bodyOf(requests[1]);
    QCOMPARE(questionBody.value(u"continuation"_s).toString(), u"next-free"_s);
    const QJsonObject form =
        questionBody.value(u"formData"_s).toObject().value(u"inputComposerFormData"_s).toObject();
    QCOMPARE(form.value(u"userInputText"_s).toString(), question);
    // The offset is sent as text. If it were a JSON number, toString() would give an empty string
    // and the comparison would fail.
    QCOMPARE(form.value(u"playerOffsetMs"_s).toString(), u"12346"_s);
    // The click parameters also come from the answer, not from the bootstrap's "free-click".
    QCOMPARE(questionBody.value(u"context"_s).toObject().value(u"clickTracking"_s).toObject(),
             (QJsonObject{{u"clickTrackingParams"_s, u"CTP"_s}}));
}

void TestYouTubeClientAsk::answerIsDecodedOffTheMainThread()
{
    // Declared before the harness so that it is destroyed after it, since the client holds an
    // executor that belongs to this gate.
    GatedExecutor gate;
    AskHarness h(gate.executor());
    h.answer(hello);
    // Opening the conversation needs no request and so no decoding; otherwise it would wait here
    // on the closed gate.
    const YouTubeAskConversation pending = *h.conversation().appendingUserTurn(question);
    TaskHandle<YouTubeAskConversation> handle = spawn(h.client->continueAskConversation(pending, question, 0));
    // One waiting job means that the answer has arrived and its decoding was handed to the
    // executor.
    QVERIFY(h.spinUntil([&gate] { return gate.pending() == 1; }));
    // Keeps the event loop running for a while, so a result decoded without the gate would have
    // time to finish the task and fail the next check.
    QTest::qWait(50);
    QVERIFY(!handle.isFinished());
    gate.release();
    QCOMPARE(waitFor(handle, 10000).messages.last().text, u"Hello"_s);
}

QTEST_GUILESS_MAIN(TestYouTubeClientAsk)
#include "tst_youtubeclientask.moc"
