#include "services/updates/UpdaterService.h"

#include "async/DiagnosticsLogger.h"

#include <algorithm>

namespace tamro {

namespace {

// Outside the coroutines: a logging category's local type may not live in
// a coroutine frame.
void logFailedCheck(bool userInitiated, const QString &error)
{
    qCWarning(lcUpdater, "%s update check failed: %s", userInitiated ? "User" : "Automatic", qUtf8Printable(error));
}

void logFoundUpdate(const QString &latest)
{
    qCInfo(lcUpdater, "Update available: %s", qUtf8Printable(latest));
}

} // namespace

UpdaterService::UpdaterService(UpdateBackend &backend, QSettings &defaults, WhatsNew::Version current, Clock &clock,
                               QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_defaults(defaults)
    , m_current(std::move(current))
    , m_clock(clock)
{
    qCInfo(lcUpdater, "UpdaterService initialized");
    restartSchedule();
}

UpdaterService::~UpdaterService()
{
    m_schedule.cancel();
    m_userCheck.cancel();
}

void UpdaterService::checkForUpdates()
{
    // Logged first, whether or not a check can start.
    qCInfo(lcUpdater, "Manually checking for updates");
    if (!canCheckForUpdates())
        return;
    // In progress from now on, not from when the task first runs.
    m_checking = true;
    emit stateChanged();
    m_userCheck = spawn(runCheck(true));
}

bool UpdaterService::automaticChecksEnabled() const
{
    // Off unless the user turned it on: no network contact unasked.
    return m_defaults.value(automaticChecksKey, false).toBool();
}

void UpdaterService::setAutomaticChecksEnabled(bool enabled)
{
    if (enabled == automaticChecksEnabled())
        return;
    m_defaults.setValue(automaticChecksKey, enabled);
    restartSchedule();
    emit stateChanged();
}

std::optional<QDateTime> UpdaterService::lastUpdateCheckDate() const
{
    const QDateTime date =
        QDateTime::fromString(m_defaults.value(lastCheckKey).toString(), Qt::ISODateWithMs).toUTC();
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void UpdaterService::restartSchedule()
{
    m_schedule.cancel();
    m_schedule = {};
    if (automaticChecksEnabled() && m_backend.canCheck())
        m_schedule = spawn(schedule());
}

Task<void> UpdaterService::schedule()
{
    // The first check is due a day after the last answer (at once when there
    // was none); later ones a day apart.
    if (const std::optional<QDateTime> last = lastUpdateCheckDate()) {
        const double due = double(last->toMSecsSinceEpoch()) + double(std::chrono::milliseconds(checkInterval).count());
        const double wait = std::min(due - m_clock.wallMilliseconds(),
                                     double(std::chrono::milliseconds(checkInterval).count()));
        if (wait > 0)
            co_await m_clock.sleep(std::chrono::milliseconds(qint64(wait)));
    }
    for (;;) {
        if (canCheckForUpdates()) {
            m_checking = true;
            emit stateChanged();
            co_await runCheck(false);
        }
        co_await m_clock.sleep(checkInterval);
    }
}

Task<void> UpdaterService::runCheck(bool userInitiated)
{
    // A cancellation (the service going away) ends the task here, without
    // touching the service again.
    const UpdateCheckResult result = co_await m_backend.check();
    m_checking = false;
    if (result.outcome != UpdateCheckResult::Outcome::failed) {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(m_clock.wallMilliseconds()), Qt::UTC);
        m_defaults.setValue(lastCheckKey, now.toString(Qt::ISODateWithMs));
    }
    emit stateChanged();
    switch (result.outcome) {
    case UpdateCheckResult::Outcome::available:
        logFoundUpdate(result.latest.description());
        emit updateAvailable(result.latest.description(), m_current.description(), result.releasePage.value_or(QUrl()));
        break;
    case UpdateCheckResult::Outcome::upToDate:
        if (userInitiated)
            emit upToDate(m_current.description());
        break;
    case UpdateCheckResult::Outcome::failed:
        logFailedCheck(userInitiated, result.error);
        if (userInitiated)
            emit checkFailed(result.error);
        break;
    }
}

} // namespace tamro
