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
// - Screen reader: AT-SPI's ScreenReaderEnabled (org.a11y.Status on the
//   session bus's org.a11y.Bus at /org/a11y/bus), followed by its
//   PropertiesChanged signal. No accessibility bus: off.
// - Light colour scheme: the portal's "color-scheme" (org.freedesktop.appearance)
//   is 2, "prefer light"; no preference, dark, no portal: off.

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
    Q_PROPERTY(bool prefersLightScheme READ prefersLightScheme NOTIFY prefersLightSchemeChanged)
    Q_PROPERTY(bool screenReaderEnabled READ screenReaderEnabled NOTIFY screenReaderEnabledChanged)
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
    bool prefersLightScheme() const { return m_prefersLight; }
    bool screenReaderEnabled() const { return m_screenReaderEnabled; }

    // Asks the portal again; the answer arrives asynchronously.
    void refresh();

    // Overrides for tests and for a view's own preview; the next change from
    // the desktop replaces them.
    void setReduceMotionForTesting(bool on) { setReduceMotion(on); }
    void setLowPowerForTesting(bool on) { setLowPower(on); }
    void setPrefersLightSchemeForTesting(bool on) { setPrefersLight(on); }
    void setScreenReaderEnabledForTesting(bool on) { setScreenReaderEnabled(on); }

signals:
    void reduceMotionChanged();
    void reduceTransparencyChanged();
    void lowPowerChanged();
    void prefersLightSchemeChanged();
    void screenReaderEnabledChanged();

public slots:
    // The portal's SettingChanged(namespace, key, value) signal.
    void onSettingChanged(const QDBusMessage &signal);
    // The accessibility bus's PropertiesChanged(interface, changed, invalidated).
    void onAccessibilityPropertiesChanged(const QDBusMessage &signal);

private:
    void setReduceMotion(bool on);
    void setLowPower(bool on);
    void setPrefersLight(bool on);
    void setScreenReaderEnabled(bool on);
    void readScreenReaderEnabled();
    void applyAnimationsValue(const QVariant &value);
    void applyColorSchemeValue(const QVariant &value);
    void readSetting(const QString &settingNamespace, const QString &key,
                     void (DesktopPreferences::*apply)(const QVariant &));

    QDBusConnection m_bus;
    QPointer<PowerProfileMonitor> m_power;
    bool m_reduceMotion = false;
    bool m_lowPower = false;
    bool m_prefersLight = false;
    bool m_screenReaderEnabled = false;
};

} // namespace tamro
