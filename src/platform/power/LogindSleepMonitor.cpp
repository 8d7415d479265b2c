/*
 * Subscribes to PrepareForSleep and then takes the delay lock; without logind or the subscription
 * no lock is taken and no signal follows. Before sleep the monitor only emits aboutToSleep() and
 * keeps the lock, so the listener must call releaseSleepLock() when done, or the sleep waits for
 * logind's own time limit. After waking, the lock is in place again before didWake() goes out,
 * unless logind refuses it.
 */
#include "platform/power/LogindSleepMonitor.h"

#include "async/DiagnosticsLogger.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace tamro {

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindSleepMonitor::LogindSleepMonitor(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    const bool hasLogind = m_bus.isConnected() && m_bus.interface()
        && m_bus.interface()->isServiceRegistered(logindService).value();
    if (!hasLogind) {
        qCInfo(lcApp, "No logind on the system bus: playback is not paused before sleep");
        return;
    }
    m_available = m_bus.connect(logindService, logindPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                                SLOT(prepareForSleep(bool)));
    if (m_available)
        takeSleepLock();
}

LogindSleepMonitor::~LogindSleepMonitor() = default;

void LogindSleepMonitor::takeSleepLock()
{
    // Keeps a lock that was never released, so a wake does not add a second one.
    if (m_lock.isValid())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(logindService, logindPath, managerInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Tamro") << QStringLiteral("Pausing playback before sleep")
         << QStringLiteral("delay");
    // Blocks the calling thread, for 5 s at most; a refusal is logged and the next wake tries
    // again.
    const QDBusReply<QDBusUnixFileDescriptor> reply = m_bus.call(call, QDBus::Block, 5'000);
    if (!reply.isValid()) {
        qCWarning(lcApp, "logind refused the sleep inhibitor: %s", qPrintable(reply.error().message()));
        return;
    }
    m_lock = reply.value();
}

void LogindSleepMonitor::releaseSleepLock()
{
    // Closing our copy of the descriptor ends the inhibitor.
    m_lock = QDBusUnixFileDescriptor();
}

void LogindSleepMonitor::prepareForSleep(bool start)
{
    if (start) {
        emit aboutToSleep();
        return;
    }
    takeSleepLock();
    emit didWake();
}

} // namespace tamro
