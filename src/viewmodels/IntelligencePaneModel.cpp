/*
 * Turns the state of the language model service and its optional server backend into texts and
 * flags for a settings tab. Reads go straight to the two objects, whose change signals are passed
 * on, so the only state kept here concerns the running refresh. A refresh is a spawned coroutine
 * with a generation number, and only the newest one may clear the refreshing flag. Setting an
 * accepted, non-empty address drops the running refresh and starts another.
 */
#include "IntelligencePaneModel.h"

#include "platform/ai/LoopbackLanguageModelBackend.h"
#include "platform/localization/FollowLanguage.h"
#include "services/intelligence/FoundationModelsService.h"

namespace tamro {

IntelligencePaneModel::Row IntelligencePaneModel::rowFor(const LanguageModelAvailability &availability)
{
    // Availability is settled first, so a reason left in an available value is ignored.
    if (availability.isAvailable)
        return {QStringLiteral("sparkles"), tr("Available"), tr("The local language model is ready to use")};
    // The reason is searched for a key rather than compared, so a longer text that contains
    // "modelNotReady" still gives the Not Ready row. A text holding several keys takes the
    // earliest test below.
    const QString &reason = availability.reason;
    if (reason.contains(QLatin1String("deviceNotSupported"))) {
        return {QStringLiteral("desktopcomputer.trianglebadge.exclamationmark"), tr("Not Set Up"),
                tr("No local language model server is set up. Enter the address of one running on this computer.")};
    }
    if (reason.contains(QLatin1String("modelNotReady"))) {
        return {QStringLiteral("arrow.down.circle"), tr("Not Ready"),
                tr("The language model server did not answer. Check that it is running, then refresh.")};
    }
    if (reason.contains(QLatin1String("appleIntelligenceNotEnabled"))) {
        return {QStringLiteral("gearshape.circle"), tr("Not Enabled"),
                tr("Enable the local language model to use AI features.")};
    }
    if (reason.contains(QLatin1String("languageNotSupported"))) {
        return {QStringLiteral("globe"), tr("Language Not Supported"),
                tr("Change your language to English or another language the model supports.")};
    }
    // Reached by an empty reason or one with no known key, so an unavailable model still gets a
    // full row.
    return {QStringLiteral("exclamationmark.triangle.fill"), tr("Unavailable"),
            tr("The local language model is currently unavailable.")};
}

IntelligencePaneModel::IntelligencePaneModel(FoundationModelsService &service, LoopbackLanguageModelBackend *server,
                                             QSettings *defaults, QObject *parent)
    : QObject(parent)
    , m_service(&service)
    , m_server(server)
    , m_defaults(defaults)
{
    // The row and the refusal message are built with tr() on each read, so emitting these two
    // signals is enough to have them fetched in another language.
    followLanguage(this, &IntelligencePaneModel::availabilityChanged, &IntelligencePaneModel::serverURLChanged);
    connect(&service, &FoundationModelsService::availabilityChanged, this, &IntelligencePaneModel::availabilityChanged);
    connect(&service, &FoundationModelsService::isDisabledByUserChanged, this,
            &IntelligencePaneModel::featuresEnabledChanged);
    if (server) {
        connect(server, &LoopbackLanguageModelBackend::serverURLChanged, this,
                &IntelligencePaneModel::serverURLChanged);
    }
}

IntelligencePaneModel::~IntelligencePaneModel()
{
    // The coroutine holds only guarded pointers, so one that still resumes after this finds `self`
    // null and leaves the flag alone.
    m_refresh.cancel();
}

LanguageModelAvailability IntelligencePaneModel::availability() const
{
    // The guarded pointer turns null if the service is destroyed first; the pane then reads as not
    // set up.
    return m_service ? m_service->availability() : LanguageModelAvailability::notSetUp();
}

bool IntelligencePaneModel::modelAvailable() const
{
    return availability().isAvailable;
}

bool IntelligencePaneModel::featuresEnabled() const
{
    return m_service && !m_service->isDisabledByUser();
}

void IntelligencePaneModel::setFeaturesEnabled(bool enabled)
{
    // The switch is only the user's while the model is there.
    if (m_service && modelAvailable())
        m_service->setDisabledByUser(!enabled);
}

QString IntelligencePaneModel::serverURL() const
{
    return m_server ? m_server->serverURL() : QString();
}

QString IntelligencePaneModel::serverURLError() const
{
    if (!m_server || m_server->serverURLError().isEmpty())
        return {};
    return tr("This address is not used: %1.").arg(m_server->serverURLError());
}

void IntelligencePaneModel::refreshStatus()
{
    if (m_refreshing || !m_service)
        return;
    // Set before the spawn, so a second request returns at the test above until this refresh ends.
    m_refreshing = true;
    emit refreshingChanged();
    // The number is raised for each start and handed to the coroutine as its identity.
    m_refresh = spawn(refresh(this, m_service, ++m_refreshGeneration));
}

Task<void> IntelligencePaneModel::refresh(QPointer<IntelligencePaneModel> self, QPointer<FoundationModelsService> service,
                                          quint64 generation)
{
    if (service)
        co_await service->probeAvailability();
    // With refresh 1 running, a new address starts refresh 2. When 1 ends, 1 differs from 2 and
    // the flag stays set; when 2 ends, the numbers match and it is cleared.
    if (self && self->m_refreshGeneration == generation) {
        self->m_refreshing = false;
        emit self->refreshingChanged();
    }
}

void IntelligencePaneModel::setServerURL(const QString &text)
{
    if (!m_server)
        return;
    const QString trimmed = text.trimmed();
    // Compared after trimming, so added blanks around the current address neither write the
    // setting nor start a refresh.
    if (trimmed == m_server->serverURL())
        return;
    // Stored before the backend judges it, so a refused address is kept in the settings too, as is
    // an empty one.
    if (m_defaults)
        m_defaults->setValue(QLatin1String(LoopbackLanguageModelBackend::serverURLKey), trimmed);
    m_server->setServerURL(trimmed);
    // The error is read only after the backend has taken the new text. An empty or refused address
    // gives nothing to probe.
    if (m_server->serverURLError().isEmpty() && !trimmed.isEmpty()) {
        // A refresh already running read the old address.
        m_refresh.cancel();
        // Must be cleared by hand, or refreshStatus() would take the cancelled refresh for a
        // running one and return.
        m_refreshing = false;
        refreshStatus();
    }
}

} // namespace tamro
