#pragma once

// System sleep through logind: a "delay" inhibitor for "sleep" is held while
// the session runs, so there is time to pause before the machine sleeps.
// PrepareForSleep(true) announces the sleep; the owner then releases the
// lock. PrepareForSleep(false) announces the wake and the lock is taken again.

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace tamro {

class LogindSleepMonitor : public QObject
{
    Q_OBJECT

public:
    // Without logind on `bus` the monitor stays inert (one info line).
    explicit LogindSleepMonitor(QDBusConnection bus = QDBusConnection::systemBus(), QObject *parent = nullptr);
    ~LogindSleepMonitor() override;

    bool isAvailable() const { return m_available; }
    bool holdsSleepLock() const { return m_lock.isValid(); }
    // Lets the sleep go on; does nothing when no lock is held.
    void releaseSleepLock();

signals:
    void aboutToSleep();
    void didWake();

private slots:
    void prepareForSleep(bool start);

private:
    void takeSleepLock();

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_lock;
    bool m_available = false;
};

} // namespace tamro
