/*
 * Turns a typed command into a player action, a search or a description of the queue. submit()
 * starts one task that runs process(), which tries fixed commands first, then queue questions,
 * then the language model, and falls back to a plainer request when the model can't serve. The
 * executor's outcomes come back through applyOutcome(), which sets the messages and may dismiss
 * the bar. The active request's id ties the steps together: work that resumes late compares its id
 * with it before changing what is shown. finishRequest() ends a request and can be called again
 * without effect.
 */
#include "viewmodels/commandbar/CommandBarViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "models/ServiceProtocols.h"
#include "services/intelligence/AIError.h"
#include "services/intelligence/FoundationModelsService.h"
#include "services/player/PlayerTypes.h"
#include "viewmodels/commandbar/HardTimeout.h"

#include <QCoreApplication>

namespace tamro {

using Outcome = CommandExecutor::Outcome;
using Library = FoundationModelsPromptLibrary;

namespace {

// Upper bound for the track lines asked for a queue prompt; queueSnapshot() may ask for fewer.
constexpr int queueLineLimit = 20;
constexpr int localPreviewLimit = 3;

// Maps a model error to the reason shown for a fallback. The kinds without a reason are left to
// the caller: process() stays silent on a cancellation and shows a message for the others, while
// describeQueue() uses the reason unknown for them.
std::optional<CommandBarViewModel::FallbackReason> fallbackFor(AIError::Kind kind)
{
    using R = CommandBarViewModel::FallbackReason;
    switch (kind) {
    case AIError::Kind::notAvailable: return R::aiUnavailable;
    case AIError::Kind::timedOut: return R::timedOut;
    case AIError::Kind::decodingFailure: return R::decodingFailure;
    case AIError::Kind::sessionBusy: return R::sessionBusy;
    case AIError::Kind::contextWindowExceeded: return R::contextWindowExceeded;
    case AIError::Kind::modelNotReady: return R::modelNotReady;
    case AIError::Kind::unknown:
    case AIError::Kind::contentBlocked:
    case AIError::Kind::cancelled: break;
    }
    return std::nullopt;
}

// The eight reasons share three sentences, so a busy session reads like a timeout. The empty
// string after the switch is reached just for a value outside the enum.
QString leadIn(CommandBarViewModel::FallbackReason reason)
{
    using R = CommandBarViewModel::FallbackReason;
    switch (reason) {
    case R::aiUnavailable:
    case R::unsupportedLocale:
    case R::modelNotReady:
        return QCoreApplication::translate("CommandBarViewModel",
                                           "The local language model wasn't available for a fuller queue analysis, so here's a quick summary:");
    case R::decodingFailure:
    case R::contextWindowExceeded:
    case R::unknown:
        return QCoreApplication::translate("CommandBarViewModel",
                                           "I couldn't finish the queue analysis cleanly, so here's a quick summary:");
    case R::timedOut:
    case R::sessionBusy:
        return QCoreApplication::translate("CommandBarViewModel",
                                           "Queue analysis took too long, so here's a quick summary:");
    }
    return {};
}

QString promptVersionName(FoundationModelsPromptVersion version)
{
    return version == FoundationModelsPromptVersion::optimized26_4AndLater ? QStringLiteral("26.4+")
                                                                          : QStringLiteral("26.0-26.3");
}

} // namespace

// A client for running without a model. isAvailable() answers false, which sends process() and
// describeQueue() to their local paths before they reach the two calls that throw.
CommandBarViewModel::AIClient CommandBarViewModel::AIClient::unavailable()
{
    AIClient client;
    client.refreshAvailability = [] {};
    client.isAvailable = [] { return false; };
    client.supportsCurrentLocale = [] { return true; };
    client.prewarm = [](const QString &) {};
    client.resolveCommand = [](QString, QString) -> Task<CommandBarParseResult> {
        throw AIError::notAvailable(QStringLiteral("no local language model server is set up"));
        // Not reached, but the co_return makes the lambda a coroutine, so the error is raised
        // inside the task and not by the plain call.
        co_return CommandBarParseResult{};
    };
    client.describeQueue = [](QString, QString, PartialHandler) -> Task<QueueAnalysisSummary> {
        throw AIError::notAvailable(QStringLiteral("no local language model server is set up"));
        co_return QueueAnalysisSummary{};
    };
    client.fittedQueueLineCount = [](QStringList lines, int, QString, FoundationModelsPromptVersion) -> Task<int> {
        co_return int(lines.size());
    };
    return client;
}

// The functions hold the service by reference, so it must outlive this client and its copies,
// including the copy of resolveCommand that a pending request keeps.
CommandBarViewModel::AIClient CommandBarViewModel::AIClient::live(FoundationModelsService &service)
{
    AIClient client;
    client.refreshAvailability = [&service] { service.refresh(); };
    client.isAvailable = [&service] { return service.isAvailable(); };
    client.supportsCurrentLocale = [&service] { return service.supportsCurrentLocale(); };
    client.prewarm = [&service](const QString &instructions) { service.prewarmCommandBar(instructions); };
    client.resolveCommand = [&service](QString query, QString instructions) {
        return service.resolveCommand(std::move(query), std::move(instructions));
    };
    client.describeQueue = [&service](QString prompt, QString instructions, PartialHandler onPartial) {
        return service.analyzeQueue(std::move(prompt), std::move(instructions), std::move(onPartial));
    };
    // Reports that every candidate line fits, so in queueSnapshot() the line limit and the queue's
    // length decide.
    client.fittedQueueLineCount = [](QStringList lines, int, QString, FoundationModelsPromptVersion) -> Task<int> {
        co_return int(lines.size());
    };
    return client;
}

CommandBarViewModel::CommandBarViewModel(YTMusicClientProtocol &client, PlayerServiceProtocol &player,
                                         AIClient aiClient, std::function<Task<void>(QString)> searchRouter,
                                         std::function<void()> dismissAction, Clock &clock, Settings settings)
    : m_executor(client, player)
    , m_player(player)
    , m_searchRouter(std::move(searchRouter))
    , m_dismissAction(std::move(dismissAction))
    , m_aiClient(std::move(aiClient))
    , m_clock(clock)
    , m_settings(settings)
{
}

CommandBarViewModel::~CommandBarViewModel() = default;

QString CommandBarViewModel::rawValue(Phase phase)
{
    switch (phase) {
    case Phase::idle: return QStringLiteral("idle");
    case Phase::localCommand: return QStringLiteral("localCommand");
    case Phase::aiParsing: return QStringLiteral("aiParsing");
    case Phase::executing: return QStringLiteral("executing");
    case Phase::fallback: return QStringLiteral("fallback");
    }
    return {};
}

QString CommandBarViewModel::rawValue(FallbackReason reason)
{
    switch (reason) {
    case FallbackReason::aiUnavailable: return QStringLiteral("aiUnavailable");
    case FallbackReason::unsupportedLocale: return QStringLiteral("unsupportedLocale");
    case FallbackReason::timedOut: return QStringLiteral("timedOut");
    case FallbackReason::decodingFailure: return QStringLiteral("decodingFailure");
    case FallbackReason::sessionBusy: return QStringLiteral("sessionBusy");
    case FallbackReason::contextWindowExceeded: return QStringLiteral("contextWindowExceeded");
    case FallbackReason::modelNotReady: return QStringLiteral("modelNotReady");
    case FallbackReason::unknown: return QStringLiteral("unknown");
    }
    return {};
}

QString CommandBarViewModel::phaseName() const
{
    return rawValue(m_phase);
}

QString CommandBarViewModel::fallbackReasonName() const
{
    return m_lastFallbackReason ? rawValue(*m_lastFallbackReason) : QString();
}

void CommandBarViewModel::setInputText(const QString &text)
{
    if (m_inputText == text)
        return;
    m_inputText = text;
    emit inputTextChanged();
}

void CommandBarViewModel::setProcessing(bool value)
{
    // The new value is stored before the signal goes out, so a slot that reads the property sees
    // it, and setting the same value emits nothing.
    if (std::exchange(m_isProcessing, value) != value)
        emit isProcessingChanged();
}

void CommandBarViewModel::setInteractionDisabled(bool value)
{
    if (std::exchange(m_isInteractionDisabled, value) != value)
        emit isInteractionDisabledChanged();
}

void CommandBarViewModel::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void CommandBarViewModel::setResultMessage(std::optional<QString> message)
{
    if (m_resultMessage == message)
        return;
    m_resultMessage = std::move(message);
    emit resultMessageChanged();
}

void CommandBarViewModel::setPhase(Phase phase)
{
    if (std::exchange(m_phase, phase) != phase)
        emit phaseChanged();
}

void CommandBarViewModel::setLastFallbackReason(std::optional<FallbackReason> reason)
{
    if (std::exchange(m_lastFallbackReason, reason) != reason)
        emit lastFallbackReasonChanged();
}

// A valid handle is what marks a request as running, here and in submit(). Replacing one valid
// handle with another emits nothing.
void CommandBarViewModel::setRequestTask(TaskHandle<void> task)
{
    const bool wasRunning = m_requestTask.isValid();
    m_requestTask = std::move(task);
    if (wasRunning != m_requestTask.isValid())
        emit isRequestRunningChanged();
}

QString CommandBarViewModel::suggestionsHeaderText() const
{
    // The macro marks the literals for the translation tools and the lookup happens below at run
    // time, so both must name the same context.
    const char *text = m_player.currentSong() ? QT_TRANSLATE_NOOP("CommandBarView", "What would you like to do?")
        : !m_player.queueEntries().isEmpty()
        ? QT_TRANSLATE_NOOP("CommandBarView", "What would you like to do with your queue?")
        : QT_TRANSLATE_NOOP("CommandBarView", "Try commands like:");
    return QCoreApplication::translate("CommandBarView", text);
}

QStringList CommandBarViewModel::contextualSuggestions() const
{
    if (const auto song = m_player.currentSong()) {
        const bool named = !song->artists.isEmpty() && !song->artists.first().name.isEmpty();
        return {m_player.isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Resume"),
                named ? QStringLiteral("Play more by ") + song->artists.first().name : QStringLiteral("Play more like this"),
                QStringLiteral("I like this")};
    }
    if (!m_player.queueEntries().isEmpty())
        return {QStringLiteral("Play"), QStringLiteral("Shuffle my queue"), QStringLiteral("Clear queue")};
    return {QStringLiteral("Play something chill"), QStringLiteral("Play top hits"), QStringLiteral("Shuffle my library")};
}

QStringList CommandBarViewModel::discoverySuggestions() const
{
    if (m_player.currentSong())
        return {QStringLiteral("Add jazz to queue"), QStringLiteral("Skip this song"), QStringLiteral("What's in my queue?")};
    if (!m_player.queueEntries().isEmpty())
        return {QStringLiteral("Add more songs"), QStringLiteral("Play something different"), QStringLiteral("Start over")};
    return {QStringLiteral("Play upbeat music"), QStringLiteral("Workout playlist"), QStringLiteral("Something to focus")};
}

// Warms up the model with the same two instruction texts that resolveCommand() and
// resolveQueueDescription() send later. They must come from the same prompt version, or the
// warm-up is for text that isn't used.
void CommandBarViewModel::handleAppear()
{
    m_aiClient.refreshAvailability();
    m_aiClient.prewarm(Library::commandParserInstructions(m_settings.promptVersion));
    m_aiClient.prewarm(Library::queueAnalystInstructions(m_settings.promptVersion));
}

// Starts a request from the input text unless the text is blank or a request is running. The model
// must be owned by a shared pointer, since shared_from_this() throws otherwise.
void CommandBarViewModel::submit()
{
    const QString query = m_inputText.trimmed();
    if (query.isEmpty())
        return;
    if (m_requestTask.isValid()) {
        qCCritical(lcAI) << "Ignoring overlapping command bar request";
        return;
    }
    const QUuid id = QUuid::createUuid();
    // The id is set before the task is spawned, because the queue path and finishRequest() compare
    // against it.
    startRequest(id);
    // Taken when the user submits, before anything suspends, and handed to each execute() call, so
    // the command carries the intent of that moment however long the model takes.
    const MusicPlaybackReservation reservation = m_player.reserveMusicPlaybackIntent();
    setRequestTask(spawn([self = shared_from_this(), query, reservation, id]() -> Task<void> {
        co_await self->process(query, reservation, id);
    }));
}

void CommandBarViewModel::submitSuggestion(const QString &text)
{
    // Checked before the text is set, so a suggestion picked during a request doesn't overwrite
    // the input; submit() alone would refuse too late for that.
    if (m_requestTask.isValid())
        return;
    setInputText(text);
    submit();
}

// Clears what the last request left, since finishRequest() keeps its messages and fallback reason
// on show. From here until the end the input is disabled.
void CommandBarViewModel::startRequest(const QUuid &id)
{
    m_activeRequestID = id;
    setProcessing(true);
    setInteractionDisabled(true);
    setErrorMessage(std::nullopt);
    setResultMessage(std::nullopt);
    setLastFallbackReason(std::nullopt);
    setPhase(Phase::idle);
}

void CommandBarViewModel::finishRequest(const QUuid &id)
{
    // Keeps an old request from ending a newer one. If A is cancelled by handleDisappear() and B
    // is submitted, A's process() still gets here with A's id; the active id is B's, so B runs on.
    // A second call for the same request also stops here.
    if (m_activeRequestID != id)
        return;
    // From handleDisappear() the argument refers into this very optional, so id must not be read
    // after the reset.
    m_activeRequestID.reset();
    setRequestTask({});
    setProcessing(false);
    setInteractionDisabled(false);
    setPhase(Phase::idle);
}

// Cancels first, because finishRequest() drops the handle. The state is reset at once, without
// waiting for the cancelled task to unwind.
void CommandBarViewModel::handleDisappear()
{
    if (m_requestTask.isValid())
        m_requestTask.cancel();
    if (m_activeRequestID)
        finishRequest(*m_activeRequestID);
}

void CommandBarViewModel::dismiss()
{
    // The request is ended before the action runs, so the action finds the bar idle.
    handleDisappear();
    if (m_dismissAction)
        m_dismissAction();
}

// Runs one request from text to end. Fixed commands and queue questions are recognised without the
// model, so they work, the latter with a local summary, when it is unavailable.
Task<void> CommandBarViewModel::process(QString query, MusicPlaybackReservation reservation, QUuid requestID)
{
    // Typed text is the user's: debug level only.
    qCDebug(lcAI, "Processing command: %s", qUtf8Printable(query));
    qCDebug(lcAI, "Using command prompt version %s",
            qUtf8Printable(promptVersionName(m_settings.promptVersion)));
    try {
        if (auto request = m_parser.deterministicRequest(query)) {
            setPhase(Phase::localCommand);
            const Outcome outcome = co_await m_executor.execute(*request, reservation);
            co_await applyOutcome(outcome);
        } else if (m_parser.isQueueInspectionQuery(query)) {
            setPhase(Phase::localCommand);
            co_await describeQueue(requestID);
        } else {
            // Asked again for each request, as the model may have come or gone since the bar
            // appeared.
            m_aiClient.refreshAvailability();
            if (!m_aiClient.isAvailable()) {
                co_await handleFallback(query, FallbackReason::aiUnavailable, reservation);
            } else if (!m_aiClient.supportsCurrentLocale()) {
                co_await handleFallback(query, FallbackReason::unsupportedLocale, reservation);
            } else {
                setPhase(Phase::aiParsing);
                std::optional<CommandBarParseResult> parsed;
                // The error is kept for after the handler, because co_await isn't allowed inside a
                // catch block and the fallback has to be awaited.
                std::exception_ptr failure;
                try {
                    parsed = co_await resolveCommand(query);
                } catch (...) {
                    failure = std::current_exception();
                }
                if (parsed) {
                    co_await executeParsedCommand(*parsed, query, reservation, requestID);
                } else {
                    const AIError mapped = AIErrorHandler::handle(failure);
                    // A timeout, for example, maps to timedOut and the command still runs in its
                    // plainer form. A cancellation leaves no message. Blocked content and unknown
                    // errors show a message if the handler supplies one.
                    if (const auto reason = fallbackFor(mapped.kind())) {
                        co_await handleFallback(query, *reason, reservation);
                    } else if (mapped.kind() == AIError::Kind::cancelled) {
                        qCInfo(lcAI) << "Command processing cancelled";
                    } else if (auto message =
                                   AIErrorHandler::handleAndMessage(failure, QStringLiteral("command processing"))) {
                        setErrorMessage(*message);
                    }
                }
            }
        }
    } catch (const CancellationError &) {
        qCInfo(lcAI) << "Command processing cancelled";
    }
    // Reached by each route above, cancelled ones included. It does nothing when describeQueue()
    // or handleDisappear() has already ended this request.
    finishRequest(requestID);
}

// Asks the model to parse the text, limited by requestTimeout; a failure passes to process(),
// which chooses between fallback and message.
Task<CommandBarParseResult> CommandBarViewModel::resolveCommand(QString query)
{
    const QString instructions = Library::commandParserInstructions(m_settings.promptVersion);
    // Named, not a temporary of the co_await expression (GCC 12 destroys
    // such temporaries twice).
    std::function<Task<CommandBarParseResult>()> operation = [call = m_aiClient.resolveCommand, query, instructions] {
        return call(query, instructions);
    };
    CommandBarParseResult result = co_await withHardTimeout<CommandBarParseResult>(m_settings.requestTimeout,
                                                                                   std::move(operation), m_clock);
    co_return result;
}

// Acts on the first form the result offers: a queue question, then a direct request, then a music
// intent. A result with none of these shows an error and runs nothing.
Task<void> CommandBarViewModel::executeParsedCommand(CommandBarParseResult result, QString originalQuery,
                                                     MusicPlaybackReservation reservation, QUuid requestID)
{
    if (result.action == CommandBarAction::inspectQueue) {
        co_await describeQueue(requestID);
        co_return;
    }
    if (auto request = result.directRequest()) {
        setPhase(Phase::executing);
        const Outcome outcome = co_await m_executor.execute(*request, reservation);
        co_await applyOutcome(outcome);
        co_return;
    }
    if (auto intent = result.musicIntent()) {
        setPhase(Phase::executing);
        // The typed text goes along with the intent, so the executor has the user's own words as
        // well as the parsed fields.
        const CommandExecutor::Request request = CommandExecutor::Request::musicIntent(*intent, originalQuery);
        const Outcome outcome = co_await m_executor.execute(request, reservation);
        co_await applyOutcome(outcome);
        co_return;
    }
    setErrorMessage(QCoreApplication::translate("CommandBarViewModel", "I couldn't understand that request"));
}

// Runs the parser's fallback request for the same text under the same reservation, so the user
// still gets an answer without the model.
Task<void> CommandBarViewModel::handleFallback(QString query, FallbackReason reason, MusicPlaybackReservation reservation)
{
    setPhase(Phase::fallback);
    setLastFallbackReason(reason);
    // The info line names just the reason; the user's text stays in the debug line below.
    qCInfo(lcAI, "Falling back from AI due to %s", qUtf8Printable(rawValue(reason)));
    qCDebug(lcAI, "Falling back from AI for command '%s' due to %s", qUtf8Printable(query),
            qUtf8Printable(rawValue(reason)));
    const CommandExecutor::Request request = m_parser.fallbackRequest(query);
    const Outcome outcome = co_await m_executor.execute(request, reservation);
    co_await applyOutcome(outcome);
}

// Shows an outcome, with an error taking precedence over a search and a search over a result. An
// outcome with both an error and shouldDismiss therefore shows the error and leaves the bar open.
Task<void> CommandBarViewModel::applyOutcome(Outcome outcome)
{
    // Cleared before the search and the dismiss delay, so the bar doesn't look busy during them.
    // The input stays disabled until finishRequest().
    setProcessing(false);
    if (outcome.errorMessage) {
        setErrorMessage(outcome.errorMessage);
        co_return;
    }
    if (outcome.searchQueryToOpen) {
        if (m_searchRouter)
            co_await m_searchRouter(*outcome.searchQueryToOpen);
        co_return;
    }
    if (outcome.resultMessage)
        setResultMessage(outcome.resultMessage);
    if (outcome.shouldDismiss) {
        try {
            // Leaves the result readable for a moment. A cancelled sleep is swallowed here and the
            // check below then skips the dismissal, so a bar that has already gone isn't dismissed
            // again.
            co_await m_clock.sleep(m_settings.autoDismissDelay);
        } catch (const CancellationError &) {
        }
        if (!isCancelled() && m_dismissAction)
            m_dismissAction();
    }
}

// Matches by entry id and not by song, so a song queued twice gives the copy that is playing: with
// entries A, B and C and owner C the result is 2. It is -1 when no entry owns the playback or the
// owner has left the queue.
int CommandBarViewModel::currentQueueIndex() const
{
    const auto owner = m_player.queueEntryIDOwningCurrentPlayback();
    if (!owner)
        return -1;
    const QList<QueueEntry> &entries = m_player.queueEntries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].id == *owner)
            return int(i);
    }
    return -1;
}

// Answers a queue question with the model's summary, or with a local one when the model can't be
// used or fails. Partial text may already be on show when it ends, so the final text replaces it.
Task<void> CommandBarViewModel::describeQueue(QUuid requestID)
{
    if (m_player.queueEntries().isEmpty()) {
        // An empty queue needs no model, so this is answered locally without setting a fallback
        // phase or reason.
        const Outcome local = m_executor.describeQueueLocally(localPreviewLimit);
        co_await applyOutcome(local);
        co_return;
    }
    m_aiClient.refreshAvailability();
    if (!m_aiClient.isAvailable()) {
        co_await applyLocalQueueDescription(FallbackReason::aiUnavailable);
        co_return;
    }
    if (!m_aiClient.supportsCurrentLocale()) {
        co_await applyLocalQueueDescription(FallbackReason::unsupportedLocale);
        co_return;
    }
    setPhase(Phase::aiParsing);

    std::optional<QueueAnalysisSummary> summary;
    std::exception_ptr failure;
    try {
        const std::weak_ptr<CommandBarViewModel> weak = weak_from_this();
        // Holds the model object weakly between steps, since the operation is handed to the
        // timeout and may go on after the bar has closed.
        std::function<Task<QueueAnalysisSummary>()> operation = [weak, requestID]() -> Task<QueueAnalysisSummary> {
            // Returns a strong pointer while this request is the active one, and throws a
            // cancellation when the object is gone or the id has changed or been cleared.
            const auto stillActive = [&weak, &requestID] {
                auto self = weak.lock();
                if (!self || self->m_activeRequestID != requestID)
                    throw CancellationError();
                return self;
            };
            std::shared_ptr<CommandBarViewModel> self = stillActive();
            const QueueSnapshot snapshot = co_await self->queueSnapshot(queueLineLimit);
            // Checked again because the snapshot suspends, and the bar may have closed meanwhile;
            // without this the model would be asked for an answer nobody awaits.
            self = stillActive();
            QueueAnalysisSummary analysis = co_await self->resolveQueueDescription(snapshot, requestID);
            co_return analysis;
        };
        summary = co_await withHardTimeout<QueueAnalysisSummary>(m_settings.queueDescriptionTimeout, std::move(operation),
                                                                 m_clock);
    } catch (...) {
        failure = std::current_exception();
    }
    // From here to the request's end nothing suspends, so no late partial of
    // a timed-out stream lands over what is shown.
    if (summary) {
        setPhase(Phase::executing);
        setProcessing(false);
        setResultMessage(summary->summary.trimmed());
        // Clears the active id, so a late partial fails its check in resolveQueueDescription().
        // The call at the end of process() then does nothing.
        finishRequest(requestID);
        co_return;
    }
    const AIError mapped = AIErrorHandler::handle(failure);
    // Returns without a local summary; process() ends the request if it is still active.
    if (mapped.kind() == AIError::Kind::cancelled) {
        qCInfo(lcAI) << "Queue description cancelled";
        co_return;
    }
    // Kinds without a reason of their own become unknown. Blocked content, for example, gets the
    // "couldn't finish cleanly" sentence.
    const Outcome local = localQueueDescription(fallbackFor(mapped.kind()).value_or(FallbackReason::unknown));
    // A plain message is shown and the request ended in one go, without an await in which a
    // partial could replace it. Outcomes with an error or a dismissal need applyOutcome().
    if (local.resultMessage && !local.errorMessage && !local.shouldDismiss) {
        setProcessing(false);
        setResultMessage(local.resultMessage);
        finishRequest(requestID);
        co_return;
    }
    co_await applyOutcome(local);
}

// Builds the track list for the prompt in two passes: candidate lines to measure what fits, then
// the final lines.
Task<CommandBarViewModel::QueueSnapshot> CommandBarViewModel::queueSnapshot(int maxLimit)
{
    const QList<Song> first = m_player.queue();
    const QStringList candidates = Library::queueTrackLines(first, currentQueueIndex(), m_player.isPlaying(), maxLimit);
    const QString instructions = Library::queueAnalystInstructions(m_settings.promptVersion);
    const int fitted =
        co_await m_aiClient.fittedQueueLineCount(candidates, int(first.size()), instructions, m_settings.promptVersion);
    // Read again because the queue may have changed during the await. Text, total and current
    // index then describe the same moment, and the first pass supplies just the fitted count.
    const QList<Song> queue = m_player.queue();
    // The smallest of the three bounds, and at least 1 for a positive maxLimit. With 50 songs, 12
    // fitted lines and a maximum of 20 it is 12; with 5 songs and 5 fitted it is 5; a fitted count
    // of 0 still gives 1.
    const int limit = std::min({std::max(fitted, 1), maxLimit, std::max(int(queue.size()), 1)});
    const QStringList lines = Library::queueTrackLines(queue, currentQueueIndex(), m_player.isPlaying(), limit);
    // The shown count is taken from the lines really built and not from the limit, so the prompt
    // doesn't claim more tracks than it lists.
    co_return QueueSnapshot{lines.join(QLatin1Char('\n')), int(queue.size()), int(lines.size())};
}

// Sends the snapshot to the model and shows its partial text as the result message while the
// answer is still growing.
Task<QueueAnalysisSummary> CommandBarViewModel::resolveQueueDescription(QueueSnapshot snapshot, QUuid requestID)
{
    const QString prompt = Library::queueDescriptionPrompt(snapshot.trackList, snapshot.totalTracks, snapshot.shownTracks,
                                                           m_settings.promptVersion);
    const std::weak_ptr<CommandBarViewModel> weak = weak_from_this();
    PartialHandler onPartial = [weak, requestID](const QueueAnalysisSummary::PartiallyGenerated &partial) {
        const auto self = weak.lock();
        // Drops partials that arrive after the request ended or another began. The weak pointer
        // keeps a slow stream from holding the model object alive.
        if (!self || self->m_activeRequestID != requestID)
            return;
        if (const auto text = partial.displayText())
            self->setResultMessage(*text);
    };
    const QString instructions = Library::queueAnalystInstructions(m_settings.promptVersion);
    QueueAnalysisSummary summary = co_await m_aiClient.describeQueue(prompt, instructions, std::move(onPartial));
    co_return summary;
}

// For the cases where the model isn't tried. After a failed attempt describeQueue() calls
// localQueueDescription() directly, so that it can show the text without suspending.
Task<void> CommandBarViewModel::applyLocalQueueDescription(FallbackReason reason)
{
    const Outcome outcome = localQueueDescription(reason);
    co_await applyOutcome(outcome);
}

// Besides building the text, this sets the fallback phase and reason, so it is to be called just
// when falling back.
CommandExecutor::Outcome CommandBarViewModel::localQueueDescription(FallbackReason reason)
{
    setPhase(Phase::fallback);
    setLastFallbackReason(reason);
    qCInfo(lcAI, "Falling back to local queue description due to %s", qUtf8Printable(rawValue(reason)));
    Outcome local = m_executor.describeQueueLocally(localPreviewLimit);
    // Without a message there is nothing to introduce, so the outcome, with any error it holds,
    // passes through unchanged.
    if (!local.resultMessage)
        return local;
    // A fresh outcome carries the message alone, so a dismissal set by the executor isn't taken
    // over and the summary stays readable. For timedOut and a local text "3 songs" it reads "Queue
    // analysis took too long, so here's a quick summary: 3 songs".
    Outcome outcome;
    outcome.resultMessage = leadIn(reason) + QLatin1Char(' ') + *local.resultMessage;
    return outcome;
}

} // namespace tamro
