#pragma once

#include <QObject>

namespace tamro {

// The system's low-memory warnings. Backed by GIO's GMemoryMonitor, which
// listens to low-memory-monitor on the system bus; warnings arrive on the
// main thread through the GLib event dispatcher. Where no monitor exists
// nothing is ever reported.
class MemoryPressureMonitor : public QObject
{
    Q_OBJECT
public:
    explicit MemoryPressureMonitor(QObject *parent = nullptr);
    ~MemoryPressureMonitor() override;

    // The process-wide monitor, made on first use on the main thread.
    static MemoryPressureMonitor *shared();

    // Reports a warning as if the system had sent it.
    void simulateWarningForTesting(int level);

signals:
    // Any level: the 0-255 value of the system's warning.
    void lowMemoryWarning(int level);

private:
    void *m_monitor = nullptr;
    unsigned long m_handler = 0;
};

} // namespace tamro
