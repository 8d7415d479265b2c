#pragma once

// The desktop's accessibility and power preferences that views and services
// adapt to. Main thread only.
//
// - Reduce motion: GNOME's "enable-animations" (org.gnome.desktop.interface)
//   read through the desktop portal's Settings interface and followed by its
//   SettingChanged signal; false there means reduce motion. No portal or no
//   key: off.
// - Reduce transparency: the Linux desktop has no such setting: off.
// - Low power: power-profiles-daemon runs the "power-saver" profile
//   (PowerProfileMonitor); no daemon: off.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QPointer>

namespace tamro {

class PowerProfileMonitor;

class DesktopPreferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency NOTIFY reduceTransparencyChanged)
    Q_PROPERTY(bool lowPower READ lowPower NOTIFY lowPowerChanged)
public:
    // Reads the portal on `sessionBus` (not connected: no portal) and follows
    // `power` (none: low power stays off).
    DesktopPreferences(const QDBusConnection &sessionBus, PowerProfileMonitor *power, QObject *parent = nullptr);
    ~DesktopPreferences() override;

    // The process-wide preferences over the session bus and the shared power
    // monitor, made on first use on the main thread.
    static DesktopPreferences &shared();

    bool reduceMotion() const { return m_reduceMotion; }
    bool reduceTransparency() const { return false; }
    bool lowPower() const { return m_lowPower; }

    // Asks the portal again; the answer arrives asynchronously.
    void refresh();

    // Overrides for tests and for a view's own preview; the next change from
    // the desktop replaces them.
    void setReduceMotionForTesting(bool on) { setReduceMotion(on); }
    void setLowPowerForTesting(bool on) { setLowPower(on); }

signals:
    void reduceMotionChanged();
    void reduceTransparencyChanged();
    void lowPowerChanged();

public slots:
    // The portal's SettingChanged(namespace, key, value) signal.
    void onSettingChanged(const QDBusMessage &signal);

private:
    void setReduceMotion(bool on);
    void setLowPower(bool on);
    void applyAnimationsValue(const QVariant &value);

    QDBusConnection m_bus;
    QPointer<PowerProfileMonitor> m_power;
    bool m_reduceMotion = false;
    bool m_lowPower = false;
};

} // namespace tamro
