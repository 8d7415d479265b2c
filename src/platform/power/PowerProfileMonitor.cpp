/*
 * Keeps one cached flag in step with GLib's default power profile monitor. The constructor
 * subscribes to the property and reads its first value. Each notification queues a refresh(),
 * which reads the property again instead of trusting the notification, and the setter emits the
 * change signal only when the flag differs.
 */
#include "platform/power/PowerProfileMonitor.h"

// GIO's headers use "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QCoreApplication>
#include <QMetaObject>

namespace tamro {

namespace {

void onPowerSaverChanged(GObject *, GParamSpec *, gpointer data)
{
    auto *self = static_cast<PowerProfileMonitor *>(data);
    // Queued, so no handler runs inside GLib's dispatch.
    QMetaObject::invokeMethod(self, [self] { self->refresh(); }, Qt::QueuedConnection);
}

} // namespace

PowerProfileMonitor::PowerProfileMonitor(QObject *parent)
    : QObject(parent)
{
    GPowerProfileMonitor *monitor = g_power_profile_monitor_dup_default();
    if (!monitor)
        return;
    m_monitor = monitor;
    // The callback holds `this` as a bare pointer, so the handler id is kept for the destructor to
    // end the connection.
    m_handler = g_signal_connect(monitor, "notify::power-saver-enabled", G_CALLBACK(onPowerSaverChanged), this);
    m_lowPowerMode = g_power_profile_monitor_get_power_saver_enabled(monitor);
}

PowerProfileMonitor::~PowerProfileMonitor()
{
    if (m_monitor) {
        // Disconnected before the unref: the default monitor is shared and can outlive this
        // reference.
        g_signal_handler_disconnect(m_monitor, m_handler);
        g_object_unref(m_monitor);
    }
}

PowerProfileMonitor *PowerProfileMonitor::shared()
{
    static PowerProfileMonitor *instance = new PowerProfileMonitor(QCoreApplication::instance());
    return instance;
}

void PowerProfileMonitor::refresh()
{
    if (m_monitor)
        setLowPowerModeForTesting(g_power_profile_monitor_get_power_saver_enabled(static_cast<GPowerProfileMonitor *>(m_monitor)));
}

void PowerProfileMonitor::setLowPowerModeForTesting(bool on)
{
    if (on == m_lowPowerMode)
        return;
    m_lowPowerMode = on;
    emit lowPowerModeChanged();
}

} // namespace tamro
