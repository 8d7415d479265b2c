/*
 * Holds the state QML binds to while a command bar is shown: typed text and user actions come in
 * through the writable property and the invokable methods, and progress, messages and phase go out
 * as read-only properties with change signals. Behind them, private coroutines pass a query, its
 * playback reservation and a request id from parsing to execution or fallback, while questions
 * about the queue go by way of a snapshot and a summary. Client, player, model functions, search
 * router, dismiss action and clock are all handed in through the constructor.
 */
#pragma once

#include "async/Clock.h"
#include "async/Task.h"
#include "services/intelligence/CommandBarParseResult.h"
#include "services/intelligence/CommandExecutor.h"
#include "services/intelligence/CommandIntentParser.h"
#include "services/intelligence/FoundationModelsPromptLibrary.h"
#include "services/intelligence/QueueAnalysisSummary.h"

#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QtQmlIntegration>

#include <functional>
#include <memory>
#include <optional>

namespace tamro {

class FoundationModelsService;
class PlayerServiceProtocol;
class YTMusicClientProtocol;
// An incomplete type is enough to declare the coroutines below that take it by value; a source
// file that defines or calls them needs the full definition.
struct MusicPlaybackReservation;

// The command bar's fixed durations and prompt wording.
struct CommandBarSettings
{
    // These initializers have to stay in a struct outside the view model. The constructor uses
    // Settings() as a default argument, and a nested struct with default member initializers
    // cannot be built there, because its initializers are not usable until the enclosing class is
    // complete.
    Duration requestTimeout = std::chrono::seconds(12);
    Duration queueDescriptionTimeout = std::chrono::seconds(18);
    Duration autoDismissDelay = std::chrono::seconds(1);
    FoundationModelsPromptVersion promptVersion = FoundationModelsPromptVersion::optimized26_4AndLater;
};

// The state machine behind the command bar: the local parser first, then the
// on-device model under a hard time limit, then the parser's search-style
// fallback; questions about the queue stream a model analysis instead. One
// request at a time; main thread only. Owned through a shared pointer: a
// running request holds its view model until it ends.
class CommandBarViewModel : public QObject, public std::enable_shared_from_this<CommandBarViewModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window for each presentation of the command bar")
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
    Q_PROPERTY(bool isInteractionDisabled READ isInteractionDisabled NOTIFY isInteractionDisabledChanged)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasErrorMessage READ hasErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString resultMessage READ resultText NOTIFY resultMessageChanged)
    Q_PROPERTY(bool hasResultMessage READ hasResultMessage NOTIFY resultMessageChanged)
    Q_PROPERTY(QString phase READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(QString lastFallbackReason READ fallbackReasonName NOTIFY lastFallbackReasonChanged)
    Q_PROPERTY(bool isRequestRunning READ isRequestRunning NOTIFY isRequestRunningChanged)
    Q_PROPERTY(QString suggestionsHeaderText READ suggestionsHeaderText NOTIFY suggestionsChanged)
    Q_PROPERTY(QStringList contextualSuggestions READ contextualSuggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(QStringList discoverySuggestions READ discoverySuggestions NOTIFY suggestionsChanged)

public:
    // QML does not get these enumerators: the class declares no Q_ENUM, and the phase property is
    // a QString, so bindings compare text. The same holds for FallbackReason.
    enum class Phase { idle, localCommand, aiParsing, executing, fallback };
    enum class FallbackReason {
        aiUnavailable,
        unsupportedLocale,
        timedOut,
        decodingFailure,
        sessionBusy,
        contextWindowExceeded,
        modelNotReady,
        unknown,
    };

    using PartialHandler = std::function<void(const QueueAnalysisSummary::PartiallyGenerated &)>;

    // The one way to the model, so a scripted model can stand in.
    struct AIClient
    {
        // Each member is a plain std::function, and calling an empty one throws
        // std::bad_function_call. A scripted client therefore has to fill every member that the
        // path under test reaches.
        std::function<void()> refreshAvailability;
        std::function<bool()> isAvailable;
        std::function<bool()> supportsCurrentLocale;
        std::function<void(const QString &instructions)> prewarm;
        // The strings are taken by value because the work goes on after the call returns its Task;
        // a reference to a caller's temporary could dangle at the first suspension.
        std::function<Task<CommandBarParseResult>(QString query, QString instructions)> resolveCommand;
        std::function<Task<QueueAnalysisSummary>(QString prompt, QString instructions, PartialHandler onPartial)>
            describeQueue;
        // The count arrives later through the Task, so it refers to the lines as they were passed
        // in, not to the live queue at that moment.
        std::function<Task<int>(QStringList lines, int queueLength, QString instructions,
                                FoundationModelsPromptVersion version)>
            fittedQueueLineCount;

        // A client with no model: never available.
        static AIClient unavailable();
        // The model service's jobs; `service` outlives the client.
        static AIClient live(FoundationModelsService &service);
    };

    using Settings = CommandBarSettings;

    // `client` and `player` must outlive every request; `clock` too.
    CommandBarViewModel(YTMusicClientProtocol &client, PlayerServiceProtocol &player, AIClient aiClient,
                        std::function<Task<void>(QString)> searchRouter, std::function<void()> dismissAction,
                        Clock &clock = Clock::system(), Settings settings = Settings());
    // Shared pointers own this object, so it must not be given a QObject parent as well: the
    // parent would delete it a second time. The constructor accordingly takes no parent.
    ~CommandBarViewModel() override;

    const QString &inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    bool isProcessing() const { return m_isProcessing; }
    bool isInteractionDisabled() const { return m_isInteractionDisabled; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &resultMessage() const { return m_resultMessage; }
    // A QString property cannot carry "no message", so an absent one reads as an empty string. QML
    // tells the two apart with hasErrorMessage, which is true even for a message that is present
    // but empty; resultText and hasResultMessage pair up the same way.
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    QString resultText() const { return m_resultMessage.value_or(QString()); }
    bool hasErrorMessage() const { return m_errorMessage.has_value(); }
    bool hasResultMessage() const { return m_resultMessage.has_value(); }
    Phase phase() const { return m_phase; }
    QString phaseName() const;
    std::optional<FallbackReason> lastFallbackReason() const { return m_lastFallbackReason; }
    QString fallbackReasonName() const;
    // The stored handle alone decides this, not m_isProcessing or m_activeRequestID, so the values
    // can differ for a moment. Assigning m_requestTask directly would emit no
    // isRequestRunningChanged and leave bindings stale.
    bool isRequestRunning() const { return m_requestTask.isValid(); }
    const TaskHandle<void> &requestTask() const { return m_requestTask; }
    std::optional<QUuid> activeRequestID() const { return m_activeRequestID; }
    const Settings &settings() const { return m_settings; }

    // No field stores the suggestions, so these three are worked out on each read. QML reads them
    // again only after suggestionsChanged, which is why refreshSuggestions emits it without
    // changing anything here.
    QString suggestionsHeaderText() const;
    QStringList contextualSuggestions() const;
    QStringList discoverySuggestions() const;

    Q_INVOKABLE void handleAppear();
    Q_INVOKABLE void submit();
    // A suggestion chip: ignored while a request runs.
    Q_INVOKABLE void submitSuggestion(const QString &text);
    // Escape.
    Q_INVOKABLE void dismiss();
    // The bar left the screen: the request ends, the dismiss action is not called.
    Q_INVOKABLE void handleDisappear();
    // The id says which request ended. If request A is dismissed and B starts, A may still be
    // unwinding, and its id then differs from activeRequestID(). This method is not invokable from
    // QML.
    void finishRequest(const QUuid &id);
    // The player changed what the suggestions depend on.
    Q_INVOKABLE void refreshSuggestions() { emit suggestionsChanged(); }

    static QString rawValue(Phase phase);
    static QString rawValue(FallbackReason reason);

signals:
    void inputTextChanged();
    void isProcessingChanged();
    void isInteractionDisabledChanged();
    void errorMessageChanged();
    void resultMessageChanged();
    void phaseChanged();
    void lastFallbackReasonChanged();
    void isRequestRunningChanged();
    void suggestionsChanged();

private:
    // Plain copies with no link to the player, so a queue that changes during the model call does
    // not alter the text or counts already taken. The two counts are kept apart because a limited
    // snapshot can list fewer tracks than the queue holds, for example 50 shown of 200.
    struct QueueSnapshot
    {
        QString trackList;
        int totalTracks = 0;
        int shownTracks = 0;
    };

    void startRequest(const QUuid &id);
    // Query, reservation and id are passed by value so that they live in the coroutine frame
    // across suspensions. startRequest can take its id by reference because it returns void and is
    // not itself a coroutine.
    Task<void> process(QString query, MusicPlaybackReservation reservation, QUuid requestID);
    Task<CommandBarParseResult> resolveCommand(QString query);
    Task<void> executeParsedCommand(CommandBarParseResult result, QString originalQuery,
                                    MusicPlaybackReservation reservation, QUuid requestID);
    // Neither this nor applyOutcome receives a request id, so they cannot compare their request
    // with m_activeRequestID; only a caller that has the id can.
    Task<void> handleFallback(QString query, FallbackReason reason, MusicPlaybackReservation reservation);
    Task<void> applyOutcome(CommandExecutor::Outcome outcome);

    Task<void> describeQueue(QUuid requestID);
    Task<QueueSnapshot> queueSnapshot(int maxLimit);
    Task<QueueAnalysisSummary> resolveQueueDescription(QueueSnapshot snapshot, QUuid requestID);
    Task<void> applyLocalQueueDescription(FallbackReason reason);
    // Sets the phase and reason and gives the lead-in and local summary.
    CommandExecutor::Outcome localQueueDescription(FallbackReason reason);
    int currentQueueIndex() const;

    // State changes belong in these setters, since QML bindings update only on the matching signal
    // and a bare assignment to the field emits none.
    void setProcessing(bool value);
    void setInteractionDisabled(bool value);
    // Passing std::nullopt clears the message; an engaged optional holding an empty string still
    // counts as a message.
    void setErrorMessage(std::optional<QString> message);
    void setResultMessage(std::optional<QString> message);
    void setPhase(Phase phase);
    void setLastFallbackReason(std::optional<FallbackReason> reason);
    void setRequestTask(TaskHandle<void> task);

    QString m_inputText;
    bool m_isProcessing = false;
    bool m_isInteractionDisabled = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_resultMessage;
    Phase m_phase = Phase::idle;
    std::optional<FallbackReason> m_lastFallbackReason;
    TaskHandle<void> m_requestTask;
    std::optional<QUuid> m_activeRequestID;

    CommandIntentParser m_parser;
    // Members are built in declaration order, so this one is constructed before m_player,
    // m_searchRouter and m_aiClient. Its initializer must use the constructor's arguments, not
    // those members.
    CommandExecutor m_executor;
    PlayerServiceProtocol &m_player;
    std::function<Task<void>(QString)> m_searchRouter;
    std::function<void()> m_dismissAction;
    AIClient m_aiClient;
    Clock &m_clock;
    Settings m_settings;
};

} // namespace tamro
