/*
 * Presents scrobbling services as list rows and runs their connect and disconnect requests. The
 * rows keep no copy of a status: data() reads the service and the settings at each call, and
 * signals from both tell views which roles to read again. The model's own state is m_connecting,
 * the services with a connect request under way. connectService() adds the mark and starts a task,
 * and the task reports back through finishConnecting(), which removes it.
 */
#include "ScrobbleServiceRowModel.h"
#include "platform/localization/FollowLanguage.h"

#include "async/DiagnosticsLogger.h"
#include "services/api/YTMusicError.h"
#include "services/scrobbling/ScrobbleService.h"
#include "services/settings/SettingsManager.h"

namespace tamro {

namespace {

// Outside the coroutine: Qt's logging macros must not land in its frame.
void logAuthFailure(const QString &serviceName, const std::exception_ptr &error)
{
    qCCritical(lcScrobbling, "Auth failed for %s: %s", qPrintable(serviceName),
               qPrintable(scrobbleErrorDescription(error)));
}

} // namespace

// One connect request of a row, run as its own task.
class ScrobbleServiceRowModel::ConnectRequest
{
public:
    // Static, with guarded pointers passed by value, so the coroutine keeps its own copies and
    // neither the row model nor the service has to outlive the wait. Each pointer is tested again
    // after the wait.
    static Task<void> run(QPointer<ScrobbleServiceRowModel> model, QPointer<ScrobbleService> service)
    {
        // Keeping the exception here lets success and failure go on along one path, so
        // finishConnecting() is reached in both cases. A cancelled attempt is not logged.
        std::exception_ptr failure;
        try {
            if (service)
                co_await service->authenticate();
        } catch (...) {
            failure = std::current_exception();
        }
        // The row already shows the failure through the service's state.
        if (failure && !isCancellationError(failure))
            logAuthFailure(service ? service->serviceName() : QString(), failure);
        if (model)
            model->finishConnecting(service.data());
    }
};

ScrobbleServiceRowModel::ScrobbleServiceRowModel(SettingsManager &settings, QList<ScrobbleService *> services,
                                                 QObject *parent)
    : QAbstractListModel(parent)
    , m_settings(settings)
{
    followLanguageInCells(this);
    // The handler does not look at which service changed, so it refreshes the enabled flag of
    // every row. With no rows there is no valid index to report.
    connect(&m_settings, &SettingsManager::enabledServicesChanged, this, [this] {
        if (!m_services.isEmpty())
            emit dataChanged(index(0), index(int(m_services.size()) - 1), {EnabledRole});
    });
    setServices(services);
}

ScrobbleServiceRowModel::~ScrobbleServiceRowModel() = default;

void ScrobbleServiceRowModel::setServices(const QList<ScrobbleService *> &services)
{
    beginResetModel();
    // Old connections go first: a service found in both lists would otherwise be connected twice
    // and refresh its row twice per change. A null entry is a service already destroyed, whose
    // connections Qt has dropped.
    for (const QPointer<ScrobbleService> &service : std::as_const(m_services)) {
        if (service)
            disconnect(service, nullptr, this, nullptr);
    }
    m_services.clear();
    // Requests still running are not cancelled by this. One that ends with its mark gone makes
    // finishConnecting() emit nothing.
    m_connecting.clear();
    for (ScrobbleService *service : services) {
        m_services.append(service);
        // The captured raw pointer is the sender itself, so it exists whenever the lambda runs.
        connect(service, &ScrobbleService::authStateChanged, this,
                [this, service] { refreshRow(service, {StatusTextRole, ControlRole}); });
    }
    endResetModel();
    emit countChanged();
}

int ScrobbleServiceRowModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_services.size());
}

QHash<int, QByteArray> ScrobbleServiceRowModel::roleNames() const
{
    return {{ServiceNameRole, "serviceName"}, {EnabledRole, "scrobblingEnabled"},
            {ToggleLabelRole, "toggleLabel"}, {StatusTextRole, "statusText"},
            {ControlRole, "control"},         {ConnectEnabledRole, "connectEnabled"}};
}

QVariant ScrobbleServiceRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_services.size())
        return {};
    // A destroyed service leaves its row in place with empty values until the next setServices().
    const ScrobbleService *service = m_services[index.row()];
    if (!service)
        return {};
    const ScrobbleAuthState state = service->authState();
    switch (role) {
    case ServiceNameRole:
        return service->serviceName();
    case EnabledRole:
        return m_settings.isServiceEnabled(service->serviceName());
    case ToggleLabelRole:
        return tr("Enable %1 Scrobbling").arg(service->serviceName());
    case StatusTextRole:
        switch (state.kind()) {
        case ScrobbleAuthState::Kind::connected:
            return tr("Connected as %1").arg(state.text());
        case ScrobbleAuthState::Kind::error:
            return tr("Error: %1").arg(state.text());
        case ScrobbleAuthState::Kind::authenticating:
            return tr("Waiting for authorization…");
        case ScrobbleAuthState::Kind::disconnected:
            return tr("Not connected");
        }
        return {};
    // The control follows from the state alone. An error offers Connect again, so a failed attempt
    // can be repeated from the same row.
    case ControlRole:
        switch (state.kind()) {
        case ScrobbleAuthState::Kind::connected:
            return QVariant::fromValue(Control::Disconnect);
        case ScrobbleAuthState::Kind::authenticating:
            return QVariant::fromValue(Control::Cancel);
        case ScrobbleAuthState::Kind::disconnected:
        case ScrobbleAuthState::Kind::error:
            return QVariant::fromValue(Control::Connect);
        }
        return {};
    case ConnectEnabledRole:
        // The set holds non-const pointers, so the cast serves the lookup and nothing is changed
        // through it.
        return !m_connecting.contains(const_cast<ScrobbleService *>(service));
    }
    return {};
}

bool ScrobbleServiceRowModel::isConnecting(int row) const
{
    return row >= 0 && row < m_services.size() && m_connecting.contains(m_services[row].data());
}

void ScrobbleServiceRowModel::setEnabled(int row, bool enabled)
{
    if (row < 0 || row >= m_services.size() || !m_services[row])
        return;
    // Emits nothing itself: the row is refreshed when the settings report enabledServicesChanged.
    m_settings.setServiceEnabled(m_services[row]->serviceName(), enabled);
}

void ScrobbleServiceRowModel::connectService(int row)
{
    if (row < 0 || row >= m_services.size() || !m_services[row])
        return;
    ScrobbleService *service = m_services[row];
    // One request per service at a time: a second click while the first runs is ignored.
    if (m_connecting.contains(service))
        return;
    // The mark is set before the task starts. A task that ended without waiting would otherwise
    // try to clear it before it was there, and the row would stay disabled.
    m_connecting.insert(service);
    refreshRow(service, {ConnectEnabledRole});
    spawn(ConnectRequest::run(QPointer<ScrobbleServiceRowModel>(this), QPointer<ScrobbleService>(service)));
}

void ScrobbleServiceRowModel::disconnectService(int row)
{
    if (row < 0 || row >= m_services.size() || !m_services[row])
        return;
    // Leaves m_connecting alone: when this cancels a waiting attempt, the mark goes once
    // authenticate() itself ends.
    spawn(m_services[row]->disconnectAccount());
}

void ScrobbleServiceRowModel::finishConnecting(ScrobbleService *service)
{
    // remove() tells whether the mark was there, so the row is refreshed only on a real change.
    if (m_connecting.remove(service))
        refreshRow(service, {ConnectEnabledRole});
}

void ScrobbleServiceRowModel::refreshRow(ScrobbleService *service, const QList<int> &roles)
{
    // Searches by pointer because setServices() may have moved the row since the caller started. A
    // service no longer listed emits nothing.
    for (int row = 0; row < m_services.size(); ++row) {
        if (m_services[row] == service)
            emit dataChanged(index(row), index(row), roles);
    }
}

} // namespace tamro
