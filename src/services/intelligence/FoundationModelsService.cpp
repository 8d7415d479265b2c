/*
 * Gates and runs language model requests. One class wraps a backend and puts the user's off switch
 * in front of it; the other owns that switch, keeps the last availability reading, and sends
 * requests. A request first passes checkAvailability, which refreshes the reading, then its
 * response stream is read to the end and the final snapshot is decoded. Availability changes
 * travel by signal from the backend to the service, and from both the backend and the switch
 * through the wrapper.
 */
#include "services/intelligence/FoundationModelsService.h"

#include "async/DiagnosticsLogger.h"
#include "services/intelligence/AIError.h"
#include "platform/ai/GenerationError.h"

#include <QLocale>
#include <QPointer>

namespace tamro {

// Merges two sources into one signal, so listeners of this wrapper also hear about the user's
// switch. Backend and service are held by reference and must outlive it.
SwitchedLanguageModelBackend::SwitchedLanguageModelBackend(LanguageModelBackend &backend, FoundationModelsService &service)
    : m_backend(backend)
    , m_service(service)
{
    connect(&backend, &LanguageModelBackend::availabilityChanged, this, &LanguageModelBackend::availabilityChanged);
    connect(&service, &FoundationModelsService::isDisabledByUserChanged, this,
            &LanguageModelBackend::availabilityChanged);
}

LanguageModelAvailability SwitchedLanguageModelBackend::availability() const
{
    // Read first either way: a stale reading is re-read in the background.
    const LanguageModelAvailability model = m_backend.availability();
    // The user's switch wins over the model's own state, so this reason is shown even when the
    // model is unavailable for another cause.
    if (m_service.isDisabledByUser())
        return {false, QStringLiteral("AI features are turned off in Settings")};
    return model;
}

Task<void> SwitchedLanguageModelBackend::probe()
{
    return m_backend.probe();
}

bool SwitchedLanguageModelBackend::supportsLocale(const QLocale &locale) const
{
    return m_backend.supportsLocale(locale);
}

void SwitchedLanguageModelBackend::prewarm(const QString &promptPrefix)
{
    m_backend.prewarm(promptPrefix);
}

// The switch is read when a stream is requested, and a refusal comes back as a failed stream
// instead of being thrown from this call. A stream already running is not stopped here.
LanguageModelResponseStream SwitchedLanguageModelBackend::streamResponse(const LanguageModelRequest &request)
{
    if (m_service.isDisabledByUser()) {
        return LanguageModelResponseStream::failed(std::make_exception_ptr(
            GenerationError(GenerationError::Kind::assetsUnavailable, QStringLiteral("AI features are turned off"))));
    }
    return m_backend.streamResponse(request);
}

FoundationModelsService::FoundationModelsService(LanguageModelBackend &backend, QSettings &defaults, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_defaults(defaults)
{
    // Restores the saved choice through the setter, which also writes it back, so the key exists
    // in the settings after the first run. No availability reading is taken here; that waits for
    // the first refresh.
    setDisabledByUser(m_defaults.value(QLatin1String(disabledKey), false).toBool());
    connect(&m_backend, &LanguageModelBackend::availabilityChanged, this, &FoundationModelsService::refresh);
}

void FoundationModelsService::setAvailability(const LanguageModelAvailability &availability)
{
    // A changed reason alone counts as a change, so text that displays it stays current while the
    // model remains unavailable.
    if (m_availability.isAvailable == availability.isAvailable && m_availability.reason == availability.reason)
        return;
    m_availability = availability;
    emit availabilityChanged();
}

// The member is updated before either signal, so listeners read the new value. The first signal is
// sent only on a real change and before the setting is stored; the second is sent on each call.
void FoundationModelsService::setDisabledByUser(bool disabled)
{
    const bool changed = m_isDisabledByUser != disabled;
    m_isDisabledByUser = disabled;
    if (changed)
        emit isDisabledByUserChanged();
    m_defaults.setValue(QLatin1String(disabledKey), disabled);
    emit intelligenceAvailabilityChanged();
}

void FoundationModelsService::refresh()
{
    setAvailability(m_backend.availability());
}

bool FoundationModelsService::supportsCurrentLocale() const
{
    return m_backend.supportsLocale(QLocale());
}

Task<void> FoundationModelsService::probeAvailability()
{
    // The service may be destroyed while the probe is suspended. The QPointer then becomes null,
    // and the check after the await keeps refresh from running on a dead object.
    QPointer<FoundationModelsService> self = this;
    co_await m_backend.probe();
    if (self)
        refresh();
}

Task<void> FoundationModelsService::warmup()
{
    qCInfo(lcAI) << "Starting local language model warmup";
    QPointer<FoundationModelsService> self = this;
    co_await m_backend.probe();
    if (!self)
        co_return;
    refresh();
    if (m_availability.isAvailable) {
        qCInfo(lcAI) << "Local language model available";
        qCDebug(lcAI) << "Pre-warming the local language model";
        m_backend.prewarm({});
        qCDebug(lcAI) << "Local language model prewarm completed";
    } else {
        qCInfo(lcAI, "Local language model unavailable: %s", qUtf8Printable(m_availability.reason));
    }
    // Marks that warmup has run, not that the model is usable: it is set after an unavailable
    // result too. The signal is sent once, while a later warmup still probes and prewarms again.
    if (!m_isWarmedUp) {
        m_isWarmedUp = true;
        emit isWarmedUpChanged();
    }
}

void FoundationModelsService::prewarmCommandBar(const QString &promptPrefix)
{
    refresh();
    if (!isAvailable() || !supportsCurrentLocale())
        return;
    qCDebug(lcAI) << "Pre-warming the local language model with the command bar prompt prefix";
    m_backend.prewarm(promptPrefix);
}

// Refreshes before judging, so a request is not decided on an old reading. Availability is tested
// before locale, and either failure is thrown as AIError::notAvailable with its reason.
void FoundationModelsService::checkAvailability()
{
    refresh();
    if (!isAvailable())
        throw AIError::notAvailable(m_availability.isAvailable ? QStringLiteral("Available") : m_availability.reason);
    if (!supportsCurrentLocale())
        throw AIError::notAvailable(QStringLiteral("Current language or locale is not supported"));
}

// The strings are taken by value so that the coroutine owns them across suspensions. After the
// stream is created only locals are used, so no QPointer guard is needed here.
Task<CommandBarParseResult> FoundationModelsService::resolveCommand(QString query, QString instructions)
{
    checkAvailability();
    LanguageModelRequest request{instructions, query, CommandBarParseResult::generationSchema(), true};
    LanguageModelResponseStream stream = m_backend.streamResponse(request);
    std::optional<GeneratedContent> last;
    // Each snapshot replaces the one before, so only the last is decoded. A stream that ends
    // without yielding one is reported as a decoding failure.
    while (auto snapshot = co_await stream.next())
        last = std::move(snapshot);
    if (!last)
        throw AIError(AIError::Kind::decodingFailure);
    co_return CommandBarParseResult::fromGeneratedContent(*last);
}

Task<QueueAnalysisSummary> FoundationModelsService::analyzeQueue(
    QString prompt, QString instructions, std::function<void(const QueueAnalysisSummary::PartiallyGenerated &)> onPartial)
{
    checkAvailability();
    LanguageModelRequest request{instructions, prompt, QueueAnalysisSummary::generationSchema(), true};
    LanguageModelResponseStream stream = m_backend.streamResponse(request);
    std::optional<QueueAnalysisSummary::PartiallyGenerated> latest;
    while (auto snapshot = co_await stream.next()) {
        // Snapshots are not merged: a field present earlier but absent from the last snapshot
        // counts as missing. The callback may therefore see incomplete summaries, including some
        // from a run that later throws.
        latest = QueueAnalysisSummary::PartiallyGenerated::fromGeneratedContent(*snapshot);
        if (onPartial)
            onPartial(*latest);
    }
    // Guards the dereferences below; the final result is built only when all four fields arrived.
    if (!latest || !latest->opening || !latest->vibe || !latest->highlights || !latest->summary)
        throw AIError(AIError::Kind::decodingFailure);
    co_return QueueAnalysisSummary{*latest->opening, *latest->vibe, *latest->highlights, *latest->summary};
}

} // namespace tamro
