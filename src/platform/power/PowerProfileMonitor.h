#pragma once

#include <QObject>

namespace tamro {

// The system's low-power mode: whether power-profiles-daemon runs the
// "power-saver" profile. Backed by GIO's GPowerProfileMonitor; changes
// arrive on the main thread through the GLib event dispatcher. Where no
// daemon runs, low power is off.
class PowerProfileMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool lowPowerMode READ lowPowerMode NOTIFY lowPowerModeChanged)
public:
    explicit PowerProfileMonitor(QObject *parent = nullptr);
    ~PowerProfileMonitor() override;

    // The process-wide monitor, made on first use on the main thread.
    static PowerProfileMonitor *shared();

    bool lowPowerMode() const { return m_lowPowerMode; }

    // Reads the system's state again (on its change notification).
    void refresh();
    // Reports a change as if the system had sent it.
    void setLowPowerModeForTesting(bool on);

signals:
    void lowPowerModeChanged();

private:
    void *m_monitor = nullptr;
    unsigned long m_handler = 0;
    bool m_lowPowerMode = false;
};

} // namespace tamro
