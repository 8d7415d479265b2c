/*
 * Drives a command bar view model through typed requests and checks its messages, phases, fallback
 * reasons and player effects, all on a hand-moved clock. Each test scripts the model, music client
 * and player first, then submits text, moves the clock and reads the view model back. The scripted
 * model, the music client and the view model share one ManualClock, so a wait of 24 hours costs no
 * real time and deadlines can be checked on either side. Coroutines progress when the clock is
 * advanced and the event loop turns, so tests settle before they look at results. The last groups
 * test the timeout race by itself and the suggestion lists.
 */
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/intelligence/AIError.h"
#include "platform/ai/GenerationError.h"
#include "support/FakeCommandPlayer.h"
#include "support/LogCapture.h"
#include "support/ScriptedMusicClient.h"
#include "viewmodels/commandbar/CommandBarViewModel.h"
#include "viewmodels/commandbar/HardTimeout.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;
using tamro::test::FakeCommandPlayer;
using tamro::test::LogCapture;
using tamro::test::ScriptedMusicClient;
using VM = CommandBarViewModel;
using Partial = QueueAnalysisSummary::PartiallyGenerated;

namespace commandbarviewmodel_test {

// A model that answers on the test's clock: each job waits its delay and
// then gives its value or throws its error.
struct ScriptedModel
{
    explicit ScriptedModel(ManualClock &c) : clock(c) {}
    // Held by reference, so the clock must outlive this object and any coroutine still sleeping on
    // it.
    ManualClock &clock;
    bool available = true;
    bool locale = true;
    // Counts calls to isAvailable, which lets a test prove that a phrase was handled without even
    // asking about the model.
    int availabilityChecks = 0;
    QStringList prewarmed;
    QStringList queries;
    // One wait is spent per parse, per queue partial and before the queue summary. Tests compare
    // it with the 12 s limit to choose between an answer and a timeout.
    Duration delay = 1s;
    std::optional<CommandBarParseResult> result;
    // Checked before the value in both coroutines, so a set error wins over a set result or
    // summary. With neither set, value() throws std::bad_optional_access into the request.
    std::exception_ptr error;
    // The queue stream: a partial every `delay`, then the summary (or `error`).
    QList<Partial> partials;
    std::optional<QueueAnalysisSummary> summary;
    QString lastPrompt;

    // The lambdas capture this and not copies of the fields, so a test can change available, delay
    // or error after the view model was built in init(). The model must therefore outlive every
    // client made here.
    VM::AIClient client()
    {
        VM::AIClient c;
        c.refreshAvailability = [] {};
        c.isAvailable = [this] {
            ++availabilityChecks;
            return available;
        };
        c.supportsCurrentLocale = [this] { return locale; };
        c.prewarm = [this](const QString &instructions) { prewarmed.append(instructions); };
        c.resolveCommand = [this](QString query, QString) -> Task<CommandBarParseResult> {
            queries.append(query);
            co_await clock.sleep(delay);
            if (error)
                std::rethrow_exception(error);
            co_return result.value();
        };
        // Sleeps once before each partial and once more before the end, so n partials finish after
        // n + 1 delays: three partials at 1 s arrive at 1, 2 and 3 s, and the summary at 4 s. An
        // error is thrown at that last step, after the partials were delivered.
        c.describeQueue = [this](QString prompt, QString, VM::PartialHandler onPartial) -> Task<QueueAnalysisSummary> {
            lastPrompt = prompt;
            for (const Partial &partial : partials) {
                co_await clock.sleep(delay);
                onPartial(partial);
            }
            co_await clock.sleep(delay);
            if (error)
                std::rethrow_exception(error);
            co_return summary.value();
        };
        // Reports that every line fits, so any shortening seen in lastPrompt comes from the view
        // model's own cap and not from this stub.
        c.fittedQueueLineCount = [](QStringList lines, int, QString, FoundationModelsPromptVersion) -> Task<int> {
            co_return int(lines.size());
        };
        return c;
    }
};

Partial partialWith(const QString &opening)
{
    Partial partial;
    partial.opening = opening;
    return partial;
}

CommandBarParseResult parsed(CommandBarAction action, const QString &subject = {})
{
    CommandBarParseResult result;
    result.action = action;
    result.subject = subject;
    return result;
}

} // namespace
using namespace commandbarviewmodel_test;

class TestCommandBarViewModel : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the view model goes before the fakes it was
    // given, and the clock goes after the client and model that refer to it.
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<ScriptedMusicClient> client;
    std::unique_ptr<FakeCommandPlayer> player;
    std::unique_ptr<ScriptedModel> model;
    std::shared_ptr<VM> vm;
    // Counts dismiss callbacks from every view model that make() builds, as does the routed list
    // for searches, so a test with two view models sees their combined effects.
    int dismissals = 0;
    QStringList routed;

    // Builds a further view model on the same fakes. Tests that swap view models use it to check
    // that work from the old one leaves the new one alone.
    std::shared_ptr<VM> make()
    {
        return std::make_shared<VM>(
            *client, *player, model->client(),
            [this](QString query) -> Task<void> {
                routed.append(query);
                co_return;
            },
            [this] { ++dismissals; }, *clock);
    }
    // Lets ready work run without moving time. One resumed coroutine may queue another, so a
    // single pass is not enough; ten rounds bound the loop, and a longer chain of hops would need
    // more.
    void settle()
    {
        for (int i = 0; i < 10; ++i) {
            clock->advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    // Settles first so that sleeps about to start are registered at the current time; otherwise
    // they would begin after the jump and end late. Settles again so the woken coroutines run
    // before the test checks anything.
    void advance(Duration step)
    {
        settle();
        clock->advance(step);
        settle();
    }
    // Submits and runs everything that needs no time to pass. A model answer with a delay is still
    // outstanding on return.
    void type(const QString &text)
    {
        vm->setInputText(text);
        vm->submit();
        settle();
    }
    // Prepares the answer for one exact query text, with titles numbered from 1. The query must
    // equal the one the view model derives, such as "test songs" from "play test songs".
    void serveSearch(const QString &query, int count)
    {
        QList<Song> songs;
        for (int i = 1; i <= count; ++i)
            songs.append(FakeCommandPlayer::song(QStringLiteral("Found %1").arg(i), QStringLiteral("f%1").arg(i)));
        client->ready.insert(ScriptedMusicClient::readyKey(QStringLiteral("searchSongs"), query), songs);
    }
    // Titles cycle through A to Z while ids stay unique: song 26 is "A" again but has id q26.
    // Index 0 is made current, so summaries name "A" as playing.
    void queueOf(int count)
    {
        QList<Song> songs;
        for (int i = 0; i < count; ++i)
            songs.append(FakeCommandPlayer::song(QString(QChar(u'A' + i % 26)), QStringLiteral("q%1").arg(i)));
        player->setQueue(songs, 0);
        player->playing = true;
    }

private slots:
    // Runs before every test and every data row. The clock comes first because the client and
    // model bind to it, and make() comes last because it dereferences all the others.
    void init()
    {
        clock = std::make_unique<ManualClock>();
        client = std::make_unique<ScriptedMusicClient>(*clock);
        player = std::make_unique<FakeCommandPlayer>();
        model = std::make_unique<ScriptedModel>(*clock);
        dismissals = 0;
        routed.clear();
        vm = make();
    }
    // Also runs after a failed check, when a request may still be active. handleDisappear() stops
    // it, and settle() lets the cancelled coroutines unwind while the view model and fakes still
    // exist; only then is the reference dropped.
    void cleanup()
    {
        if (vm)
            vm->handleDisappear();
        settle();
        vm.reset();
    }

    void blankInputDoesNothing();
    void appearPrewarmsBothInstructions();
    void localPhraseSkipsTheModel();
    void fallbackReasons_data();
    void fallbackReasons();
    void modelThatNeverAnswersTimesOut();
    void blockedContentShowsMessage();
    void modelIntentIsExecuted();
    void parsedQueueQuestion();
    void errorWinsOverDismissal();
    void searchOutcomeRoutes();
    void overlappingSubmitRefused();
    void escapeDuringAutoDismiss();
    void lateOutcomeLandsOnItsOwnViewModel();
    void staleFinishChangesNothing();

    void queueStreamsThenSummary();
    void queueTimeoutShowsLocalSummary();
    void queueLeadIns_data();
    void queueLeadIns();
    void queueEmptyUsesLocalText();
    void queuePromptShowsAtMostTwentyLines();
    void escapeStopsQueueUpdates();

    void raceOutcomes();
    void raceCallerCancelled();
    void suggestions_data();
    void suggestions();
};

void TestCommandBarViewModel::blankInputDoesNothing()
{
    // Counting signals catches a brief switch on and off that the final state would hide.
    QSignalSpy spy(vm.get(), &VM::isProcessingChanged);
    type(QStringLiteral("  \n\t "));
    QVERIFY(!vm->isRequestRunning());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(player->calls, QStringList());
}

void TestCommandBarViewModel::appearPrewarmsBothInstructions()
{
    vm->handleAppear();
    QCOMPARE(model->prewarmed.size(), 2);
    QVERIFY(model->prewarmed[0] != model->prewarmed[1]);
}

// Time stands still during type(), so the "Paused" message must come from local matching. Input
// stays disabled while the message is shown, and the dismissal follows 1 s later.
void TestCommandBarViewModel::localPhraseSkipsTheModel()
{
    QStringList phases;
    connect(vm.get(), &VM::phaseChanged, this, [&] { phases.append(vm->phaseName()); });
    type(QStringLiteral("Pause"));
    QCOMPARE(model->availabilityChecks, 0);
    QCOMPARE(vm->resultMessage(), QStringLiteral("Paused"));
    QVERIFY(vm->isInteractionDisabled());
    advance(1s);
    QCOMPARE(dismissals, 1);
    QCOMPARE(phases, (QStringList{"localCommand", "idle"}));
    QVERIFY(!vm->isInteractionDisabled());
    QVERIFY(!vm->isRequestRunning());
}

void TestCommandBarViewModel::fallbackReasons_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("locale");
    // Stored as an int so that -1 can mean "no error"; other values are cast back to
    // GenerationError::Kind in the test.
    QTest::addColumn<int>("errorKind"); // -1 none
    QTest::addColumn<QString>("reason");
    QTest::newRow("unavailable") << false << true << -1 << "aiUnavailable";
    QTest::newRow("locale") << true << false << -1 << "unsupportedLocale";
    QTest::newRow("decoding") << true << true << int(GenerationError::Kind::decodingFailure) << "decodingFailure";
    QTest::newRow("busy") << true << true << int(GenerationError::Kind::rateLimited) << "sessionBusy";
    QTest::newRow("context") << true << true << int(GenerationError::Kind::exceededContextWindowSize)
                             << "contextWindowExceeded";
    QTest::newRow("assets") << true << true << int(GenerationError::Kind::assetsUnavailable) << "aiUnavailable";
}

// Each row makes the model unusable in one way and expects the same search and playback, with just
// the recorded reason differing.
void TestCommandBarViewModel::fallbackReasons()
{
    QFETCH(bool, available);
    QFETCH(bool, locale);
    QFETCH(int, errorKind);
    QFETCH(QString, reason);
    model->available = available;
    model->locale = locale;
    if (errorKind >= 0)
        model->error = std::make_exception_ptr(GenerationError(GenerationError::Kind(errorKind)));
    serveSearch(QStringLiteral("test songs"), 5);
    QString phaseDuringSearch;
    type(QStringLiteral("play test songs"));
    // Error rows need this second for the model to fail, after which the search fallback completes
    // in the same call. The unavailable and locale rows fell back inside type() already.
    advance(1s);
    phaseDuringSearch = vm->phaseName();
    QCOMPARE(vm->fallbackReasonName(), reason);
    QCOMPARE(player->queueTitles().value(0), QStringLiteral("Found 1"));
    QVERIFY(vm->resultMessage().has_value());
    QVERIFY(!vm->errorMessage());
    // The model is queried when both gates are open, and then once: a failed parse is not retried.
    QCOMPARE(model->queries.size(), available && locale ? 1 : 0);
    advance(1s);
    QCOMPARE(vm->phaseName(), QStringLiteral("idle"));
    // The reason outlives the request, so it can still be read once the phase is idle again.
    QCOMPARE(vm->fallbackReasonName(), reason);
}

// Brackets the 12 s limit from both sides: still processing at 11 s, fallen back at 12 s. The
// model's 24 h delay rules out a real answer.
void TestCommandBarViewModel::modelThatNeverAnswersTimesOut()
{
    model->delay = 24h;
    serveSearch(QStringLiteral("rainy day jazz"), 2);
    type(QStringLiteral("something for a rainy day jazz"));
    QCOMPARE(vm->phaseName(), QStringLiteral("aiParsing"));
    advance(11s);
    QVERIFY(vm->isProcessing());
    advance(1s);
    QCOMPARE(vm->fallbackReasonName(), QStringLiteral("timedOut"));
    // The phase stays at fallback because the search it started is still waiting for an answer.
    QCOMPARE(vm->phaseName(), QStringLiteral("fallback"));
    // The search-style fallback runs; the late model answer is dropped.
    QCOMPARE(client->pending(), QStringList{QStringLiteral("searchSongs")});
}

// A guardrail violation is shown as an error and does not count as a fallback, unlike the failures
// in fallbackReasons(). The lone "reserve" call shows that no playback command followed.
void TestCommandBarViewModel::blockedContentShowsMessage()
{
    model->error = std::make_exception_ptr(GenerationError(GenerationError::Kind::guardrailViolation));
    type(QStringLiteral("something odd"));
    advance(1s);
    QCOMPARE(vm->errorMessage(), QStringLiteral("I can't help with that request. Try rephrasing your request."));
    QCOMPARE(vm->lastFallbackReason(), std::nullopt);
    QCOMPARE(vm->phaseName(), QStringLiteral("idle"));
    QCOMPARE(player->calls, QStringList{QStringLiteral("reserve")});
}

void TestCommandBarViewModel::modelIntentIsExecuted()
{
    model->result = parsed(CommandBarAction::play, QStringLiteral("test songs"));
    serveSearch(QStringLiteral("test songs"), 3);
    QStringList phases;
    connect(vm.get(), &VM::phaseChanged, this, [&] { phases.append(vm->phaseName()); });
    type(QStringLiteral("put on some test songs"));
    advance(1s);
    QCOMPARE(player->entries.size(), 3);
    // The phase is read before the dismissal delay ends, so "idle" is not yet in the list.
    QCOMPARE(phases, (QStringList{"aiParsing", "executing"}));
    advance(1s);
    QCOMPARE(dismissals, 1);
}

// Covers two model calls in a row. The parse ends at 1 s with inspectQueue, then the description
// takes its own second, so the phase is still aiParsing in between and the text appears at 2 s.
void TestCommandBarViewModel::parsedQueueQuestion()
{
    queueOf(2);
    model->result = parsed(CommandBarAction::inspectQueue);
    // Of the four parts, the last is the text the view model shows.
    model->summary = QueueAnalysisSummary{QStringLiteral("o"), QStringLiteral("v"), {}, QStringLiteral("Two songs.")};
    type(QStringLiteral("vibe check please"));
    advance(1s);
    QCOMPARE(model->queries.size(), 1);
    QCOMPARE(vm->phaseName(), QStringLiteral("aiParsing"));
    advance(1s);
    QCOMPARE(vm->resultMessage(), QStringLiteral("Two songs."));
}

void TestCommandBarViewModel::errorWinsOverDismissal()
{
    player->signedIn = false;
    type(QStringLiteral("I like this"));
    QCOMPARE(vm->errorMessage(), QStringLiteral("Sign in to rate songs"));
    // Twice the 1 s after which a success message dismisses the bar, so a dismissal that was
    // merely pending would have happened by now.
    advance(2s);
    QCOMPARE(dismissals, 0);
}

// The words "search for" are stripped before the query is handed on. The outcome is a route and
// leaves no result message.
void TestCommandBarViewModel::searchOutcomeRoutes()
{
    model->available = false;
    type(QStringLiteral("search for lo-fi beats"));
    advance(1s);
    QCOMPARE(routed, QStringList{QStringLiteral("lo-fi beats")});
    QVERIFY(!vm->resultMessage());
}

// A request counts as running until its dismissal delay is over, so a second submit during the
// "Skipped" message is refused and not queued.
void TestCommandBarViewModel::overlappingSubmitRefused()
{
    type(QStringLiteral("skip"));
    QCOMPARE(vm->resultMessage(), QStringLiteral("Skipped"));
    // Created after the first command so that the match can only come from the refused one.
    LogCapture log;
    type(QStringLiteral("pause"));
    QVERIFY(log.contains(QStringLiteral("Ignoring overlapping command bar request"), QtCriticalMsg));
    QCOMPARE(player->calls.count(QStringLiteral("pause")), 0);
    advance(1s);
    QCOMPARE(dismissals, 1);
    // The next line clears the old messages before anything else.
    vm->setInputText(QStringLiteral("pause"));
    QSignalSpy cleared(vm.get(), &VM::resultMessageChanged);
    vm->submit();
    // Checked before settle(), which proves that submit() clears the old message synchronously,
    // before any coroutine has to run.
    QCOMPARE(cleared.count(), 1);
    QVERIFY(!vm->resultMessage());
    settle();
    QCOMPARE(vm->resultMessage(), QStringLiteral("Paused"));
}

// Escape halfway through the 1 s delay dismisses at once. The automatic dismissal must then be
// cancelled, or the count would reach 2 when the clock passes 1 s.
void TestCommandBarViewModel::escapeDuringAutoDismiss()
{
    type(QStringLiteral("skip"));
    advance(500ms);
    vm->dismiss();
    QCOMPARE(dismissals, 1);
    QCOMPARE(vm->phaseName(), QStringLiteral("idle"));
    QVERIFY(!vm->isRequestRunning());
    advance(2s);
    QCOMPARE(dismissals, 1);
    QCOMPARE(vm->resultMessage(), QStringLiteral("Skipped"));
}

// Guards against a request acting after its bar was closed, first through dismiss() and then
// through handleDisappear(). In both halves the old view model is kept alive, so its own state can
// be checked as well as its successor's.
void TestCommandBarViewModel::lateOutcomeLandsOnItsOwnViewModel()
{
    model->available = false;
    vm->setInputText(QStringLiteral("play test songs"));
    vm->submit();
    settle();
    QCOMPARE(client->pending(), QStringList{QStringLiteral("searchSongs")});
    // No settle() follows before the search is answered, so the answer meets a request whose
    // cancellation has only just been asked for.
    vm->dismiss();
    // The exchange keeps the old view model alive in first while vm takes the new one. Without
    // that reference it could be destroyed and the late answer would have nothing to land on.
    const std::shared_ptr<VM> first = std::exchange(vm, make());
    vm->handleAppear();
    // The search answers after Escape: the cancelled request plays nothing
    // and touches neither view model's lines.
    client->answer(0, QList<Song>{FakeCommandPlayer::song(QStringLiteral("Late"), QStringLiteral("l"))});
    advance(2s);
    QVERIFY(player->entries.isEmpty());
    QVERIFY(!vm->resultMessage() && !vm->errorMessage() && !vm->isProcessing());
    QVERIFY(!first->isRequestRunning());

    // Closing the bar stops a queue request's search: nothing is appended.
    queueOf(2);
    vm->setInputText(QStringLiteral("add test songs to queue"));
    vm->submit();
    settle();
    const std::shared_ptr<VM> second = std::exchange(vm, make());
    QCOMPARE(client->pending(), QStringList{QStringLiteral("searchSongs")});
    second->handleDisappear();
    advance(1s);
    QVERIFY(client->pending().isEmpty());
    // The two entries are those queueOf() put there; an append from the stopped request would
    // raise the count.
    QCOMPARE(player->entries.size(), 2);
    QVERIFY(!second->isRequestRunning() && !second->resultMessage() && !second->errorMessage());
}

// Finishing is tied to a request id. A call with some other id must leave the current request
// running, or a late finish from an old request would reset a newer one.
void TestCommandBarViewModel::staleFinishChangesNothing()
{
    model->delay = 5s;
    model->result = parsed(CommandBarAction::pause);
    type(QStringLiteral("could you hold the music"));
    QVERIFY(vm->isProcessing());
    vm->finishRequest(QUuid::createUuid());
    QVERIFY(vm->isProcessing());
    QVERIFY(vm->isRequestRunning());
    QCOMPARE(vm->phaseName(), QStringLiteral("aiParsing"));
}

// The empty middle partial causes no update, and the final summary is trimmed, so four model steps
// give three message changes.
void TestCommandBarViewModel::queueStreamsThenSummary()
{
    queueOf(4);
    model->partials = {partialWith(QStringLiteral("First words")), Partial{}, partialWith(QStringLiteral("More words"))};
    model->summary = QueueAnalysisSummary{QStringLiteral("o"), QStringLiteral("v"), {}, QStringLiteral("  All told. \n")};
    QStringList shown;
    connect(vm.get(), &VM::resultMessageChanged, this, [&] { shown.append(vm->resultText()); });
    type(QStringLiteral("what's in my queue?"));
    // Moves one delay at a time because each sleep starts only after the one before it has ended.
    for (int i = 0; i < 4; ++i)
        advance(1s);
    QCOMPARE(shown, (QStringList{"First words", "More words", "All told."}));
    QCOMPARE(vm->phaseName(), QStringLiteral("idle"));
    QCOMPARE(vm->lastFallbackReason(), std::nullopt);
}

// The 12 s limit covers the whole stream, though each single wait of 7 s is shorter. The first
// partial shows at 7 s, and the local summary has replaced it by 18 s; a limit restarted at the
// first partial would have lasted until 19 s.
void TestCommandBarViewModel::queueTimeoutShowsLocalSummary()
{
    queueOf(3);
    model->delay = 7s;
    model->partials = {partialWith(QStringLiteral("one")), partialWith(QStringLiteral("two")),
                       partialWith(QStringLiteral("three"))};
    model->summary = QueueAnalysisSummary{};
    type(QStringLiteral("what's in my queue?"));
    advance(7s);
    QCOMPARE(vm->resultMessage(), QStringLiteral("one"));
    advance(11s);
    // Builds the expected text from the same player through a separate executor, so the test
    // checks the lead-in exactly without repeating the summary's wording.
    const QString expected = QStringLiteral("Queue analysis took too long, so here's a quick summary: ")
        + *CommandExecutor(*client, *player).describeQueueLocally(3).resultMessage;
    QCOMPARE(vm->resultMessage(), expected);
    QCOMPARE(vm->fallbackReasonName(), QStringLiteral("timedOut"));
    // The cancelled stream's later partials never reach the line.
    advance(10s);
    QCOMPARE(vm->resultMessage(), expected);
    QCOMPARE(vm->phaseName(), QStringLiteral("idle"));
}

// The sentence shown and the recorded reason are chosen separately: a busy model gets the same
// "took too long" words as a timeout but is recorded as sessionBusy, while a refusal is recorded
// as unknown.
void TestCommandBarViewModel::queueLeadIns_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<int>("errorKind");
    QTest::addColumn<QString>("leadIn");
    QTest::addColumn<QString>("reason");
    QTest::newRow("off") << false << -1
                         << "The local language model wasn't available for a fuller queue analysis, so here's a quick summary:"
                         << "aiUnavailable";
    QTest::newRow("refusal") << true << int(GenerationError::Kind::guardrailViolation)
                             << "I couldn't finish the queue analysis cleanly, so here's a quick summary:" << "unknown";
    QTest::newRow("busy") << true << int(GenerationError::Kind::concurrentRequests)
                          << "Queue analysis took too long, so here's a quick summary:" << "sessionBusy";
}

void TestCommandBarViewModel::queueLeadIns()
{
    QFETCH(bool, available);
    QFETCH(int, errorKind);
    QFETCH(QString, leadIn);
    QFETCH(QString, reason);
    queueOf(2);
    model->available = available;
    if (errorKind >= 0)
        model->error = std::make_exception_ptr(GenerationError(GenerationError::Kind(errorKind)));
    type(QStringLiteral("what's in my queue?"));
    advance(1s);
    // Compares the start alone, since the rest of the local summary follows. The title "A" is the
    // first song from queueOf(), and the full text is printed on failure.
    QVERIFY2(vm->resultText().startsWith(leadIn + QStringLiteral(" Now playing \"A\"")), qPrintable(vm->resultText()));
    QCOMPARE(vm->fallbackReasonName(), reason);
    QVERIFY(!vm->errorMessage());
}

// An empty queue is answered without consulting the model. That is the normal answer, so no
// fallback reason is recorded.
void TestCommandBarViewModel::queueEmptyUsesLocalText()
{
    type(QStringLiteral("what's in my queue?"));
    QCOMPARE(vm->resultMessage(), QStringLiteral("Your queue is empty."));
    QCOMPARE(model->availabilityChecks, 0);
    QCOMPARE(vm->lastFallbackReason(), std::nullopt);
}

// The prompt carries 20 track lines but still states the full size of 50.
void TestCommandBarViewModel::queuePromptShowsAtMostTwentyLines()
{
    queueOf(50);
    model->summary = QueueAnalysisSummary{QStringLiteral("o"), QStringLiteral("v"), {}, QStringLiteral("s")};
    type(QStringLiteral("what's in my queue?"));
    advance(1s);
    // Assembled with the prompt library itself, so a change in prompt wording does not break the
    // test, while a change in the cap or the counts does.
    const QString expected = FoundationModelsPromptLibrary::queueDescriptionPrompt(
        FoundationModelsPromptLibrary::queueTrackLines(player->queue(), 0, true, 20).join(QLatin1Char('\n')), 50, 20,
        vm->settings().promptVersion);
    QCOMPARE(model->lastPrompt, expected);
}

// Five more seconds would cover the second partial at 2 s and the summary at 3 s, so an unchanged
// "one" shows that the stream was stopped. The cancellation is logged at info level, not as an
// error.
void TestCommandBarViewModel::escapeStopsQueueUpdates()
{
    queueOf(3);
    model->partials = {partialWith(QStringLiteral("one")), partialWith(QStringLiteral("two"))};
    model->summary = QueueAnalysisSummary{QStringLiteral("o"), QStringLiteral("v"), {}, QStringLiteral("s")};
    type(QStringLiteral("what's in my queue?"));
    advance(1s);
    QCOMPARE(vm->resultMessage(), QStringLiteral("one"));
    LogCapture log;
    vm->dismiss();
    advance(5s);
    QCOMPARE(vm->resultMessage(), QStringLiteral("one"));
    QVERIFY(log.contains(QStringLiteral("Queue description cancelled"), QtInfoMsg));
}

// Exercises withHardTimeout directly, without the view model, for a value in time, a timeout, an
// immediate error and a tie.
void TestCommandBarViewModel::raceOutcomes()
{
    // value at 3 s of 12 s; never returning; failing at once.
    ManualClock &c = *clock;
    bool lateRan = false;
    // Captures d and value by copy in the inner lambda because after() has returned by the time
    // the coroutine runs.
    auto after = [&c](Duration d, int value) -> std::function<Task<int>()> {
        return [&c, d, value]() -> Task<int> {
            co_await c.sleep(d);
            co_return value;
        };
    };
    auto quick = spawn(withHardTimeout<int>(12s, after(3s, 7), c));
    advance(3s);
    QVERIFY(quick.isFinished());
    QCOMPARE(waitFor(quick), 7);
    // The losing 12 s timer must be cancelled when the value arrives; a leftover sleeper would
    // show here.
    QCOMPARE(c.pendingSleepers(), 0);

    auto never = spawn(withHardTimeout<int>(
        12s,
        [&c, &lateRan]() -> Task<int> {
            co_await c.sleep(24h);
            lateRan = true;
            co_return 1;
        },
        c));
    advance(11s);
    QVERIFY(!never.isFinished());
    advance(1s);
    QVERIFY_THROWS_EXCEPTION(AIError, waitFor(never));
    // Moves past the end of the operation's own 24 h sleep. lateRan staying false shows that the
    // loser was cancelled, not just ignored.
    advance(24h);
    QVERIFY(!lateRan);

    // The unreachable co_return makes the lambda a coroutine, so the exception travels through the
    // Task; without it the throw would leave the plain call itself. The error must arrive with its
    // own type and without waiting for the limit.
    auto failing = spawn(withHardTimeout<int>(
        12s, []() -> Task<int> { throw GenerationError(GenerationError::Kind::refusal); co_return 0; }, c));
    settle();
    QVERIFY_THROWS_EXCEPTION(GenerationError, waitFor(failing));

    // Both ending in one turn: one outcome wins, the other is dropped.
    auto tie = spawn(withHardTimeout<int>(5s, after(5s, 9), c));
    advance(5s);
    // Both sides are due at 5 s and either may win, so the test accepts the value 9 or a timedOut
    // error, but nothing else.
    try {
        QCOMPARE(waitFor(tie), 9);
    } catch (const AIError &error) {
        QCOMPARE(error.kind(), AIError::Kind::timedOut);
    }
}

// Cancelling the caller must reach the operation inside the race and surface as CancellationError,
// not as a timeout.
void TestCommandBarViewModel::raceCallerCancelled()
{
    ManualClock &c = *clock;
    bool operationCancelled = false;
    auto handle = spawn(withHardTimeout<int>(
        12s,
        [&c, &operationCancelled]() -> Task<int> {
            try {
                co_await c.sleep(24h);
            } catch (const CancellationError &) {
                operationCancelled = true;
                // Rethrown so the cancellation still reaches the race; swallowing it would let the
                // coroutine go on and return 1.
                throw;
            }
            co_return 1;
        },
        c));
    // Lets both the operation and the timer fall asleep first, so the cancel has two sleepers to
    // clear.
    advance(1s);
    handle.cancel();
    settle();
    QVERIFY(handle.isFinished());
    QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(handle));
    QVERIFY(operationCancelled);
    QCOMPARE(c.pendingSleepers(), 0);
}

void TestCommandBarViewModel::suggestions_data()
{
    // A number that suggestions() turns into a player state: 0 playing with an artist, 1 a track
    // alone, 2 a queue alone, 3 nothing.
    QTest::addColumn<int>("situation");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("contextual");
    QTest::addColumn<QStringList>("discovery");
    QTest::newRow("playing") << 0 << "What would you like to do?"
                             << QStringList{"Pause", "Play more by Nova", "I like this"}
                             << QStringList{"Add jazz to queue", "Skip this song", "What's in my queue?"};
    QTest::newRow("paused, no artist") << 1 << "What would you like to do?"
                                       << QStringList{"Resume", "Play more like this", "I like this"}
                                       << QStringList{"Add jazz to queue", "Skip this song", "What's in my queue?"};
    QTest::newRow("queue only") << 2 << "What would you like to do with your queue?"
                                << QStringList{"Play", "Shuffle my queue", "Clear queue"}
                                << QStringList{"Add more songs", "Play something different", "Start over"};
    QTest::newRow("nothing") << 3 << "Try commands like:"
                             << QStringList{"Play something chill", "Play top hits", "Shuffle my library"}
                             << QStringList{"Play upbeat music", "Workout playlist", "Something to focus"};
}

// The lists are read straight after the player is changed, with no request and no settle(), so
// they must reflect the player's present state. Situation 3 matches no branch and keeps the fresh
// player from init().
void TestCommandBarViewModel::suggestions()
{
    QFETCH(int, situation);
    QFETCH(QString, header);
    QFETCH(QStringList, contextual);
    QFETCH(QStringList, discovery);
    if (situation == 0) {
        // The artist is given here because the suggestion names it: "Play more by Nova". Situation
        // 1 has an empty artist and gets "Play more like this".
        player->setQueue({FakeCommandPlayer::song(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("Nova"))}, 0);
        player->playing = true;
    } else if (situation == 1) {
        // A current track with an empty queue still counts as current.
        player->track = FakeCommandPlayer::song(QStringLiteral("T"), QStringLiteral("t"), QString());
    } else if (situation == 2) {
        // No start index is passed, unlike situation 0, so there are songs but no current track.
        player->setQueue({FakeCommandPlayer::song(QStringLiteral("T"), QStringLiteral("t"))});
    }
    QCOMPARE(vm->suggestionsHeaderText(), header);
    QCOMPARE(vm->contextualSuggestions(), contextual);
    QCOMPARE(vm->discoverySuggestions(), discovery);
}

// Creates a QCoreApplication without any GUI, which is enough for the processEvents() calls in
// settle(). The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCommandBarViewModel)
#include "tst_commandbarviewmodel.moc"
