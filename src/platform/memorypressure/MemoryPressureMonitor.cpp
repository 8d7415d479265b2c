#include "platform/memorypressure/MemoryPressureMonitor.h"

// GIO's headers use "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QCoreApplication>
#include <QMetaObject>

namespace tamro {

namespace {

void onLowMemoryWarning(GMemoryMonitor *, GMemoryMonitorWarningLevel level, gpointer data)
{
    auto *self = static_cast<MemoryPressureMonitor *>(data);
    // Delivered on the thread whose main context made the monitor (ours);
    // queued anyway so no handler runs inside GLib's dispatch.
    QMetaObject::invokeMethod(self, [self, level] { emit self->lowMemoryWarning(int(level)); }, Qt::QueuedConnection);
}

} // namespace

MemoryPressureMonitor::MemoryPressureMonitor(QObject *parent)
    : QObject(parent)
{
    GMemoryMonitor *monitor = g_memory_monitor_dup_default();
    if (!monitor)
        return;
    m_monitor = monitor;
    m_handler = g_signal_connect(monitor, "low-memory-warning", G_CALLBACK(onLowMemoryWarning), this);
}

MemoryPressureMonitor::~MemoryPressureMonitor()
{
    if (m_monitor) {
        g_signal_handler_disconnect(m_monitor, m_handler);
        g_object_unref(m_monitor);
    }
}

MemoryPressureMonitor *MemoryPressureMonitor::shared()
{
    static MemoryPressureMonitor *instance = new MemoryPressureMonitor(QCoreApplication::instance());
    return instance;
}

void MemoryPressureMonitor::simulateWarningForTesting(int level)
{
    emit lowMemoryWarning(level);
}

} // namespace tamro
