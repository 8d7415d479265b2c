#include "services/updates/UpdaterService.h"
#include "async/TaskHold.h"

#include "async/DiagnosticsLogger.h"

#include <QPointer>

#include <algorithm>
#include <utility>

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
    m_userCheck = spawnHeld(*this, [this, check = beginCheck()] { return runCheck(true, check); });
}

quint64 UpdaterService::beginCheck()
{
    m_checking = true;
    emit stateChanged();
    return ++m_lastCheck;
}

void UpdaterService::endCheck(quint64 check)
{
    if (!m_checking || check != m_lastCheck)
        return;
    m_checking = false;
    emit stateChanged();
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
    // A cancelled automatic check is over now: the next one, or the user's,
    // may start at once.
    if (const std::optional<quint64> check = std::exchange(m_scheduledCheck, std::nullopt))
        endCheck(*check);
    if (automaticChecksEnabled() && m_backend.canCheck())
        m_schedule = spawnHeld(*this, [this] { return schedule(); });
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
            const quint64 check = beginCheck();
            m_scheduledCheck = check;
            co_await runCheck(false, check);
            if (m_scheduledCheck == check)
                m_scheduledCheck.reset();
        }
        co_await m_clock.sleep(checkInterval);
    }
}

Task<void> UpdaterService::runCheck(bool userInitiated, quint64 check)
{
    // However the check ends, it is no longer running; a cancellation that
    // comes after the service went away touches nothing.
    const QPointer<UpdaterService> self(this);
    std::optional<UpdateCheckResult> answer;
    try {
        answer = co_await m_backend.check();
    } catch (...) {
        if (self)
            self->endCheck(check);
        throw;
    }
    const UpdateCheckResult &result = *answer;
    if (result.outcome != UpdateCheckResult::Outcome::failed) {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(m_clock.wallMilliseconds()), Qt::UTC);
        m_defaults.setValue(lastCheckKey, now.toString(Qt::ISODateWithMs));
    }
    if (m_checking && check == m_lastCheck)
        m_checking = false;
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
