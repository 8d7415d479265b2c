#pragma once

// The desktop's accessibility and power preferences that views and services
// adapt to. Reduce motion follows the GTK setting "gtk-enable-animations"
// (false means reduce motion); the desktop has no low-power mode to read, so
// that stays off. Main thread only.

#include <QString>

namespace tamro {

class DesktopPreferences
{
public:
    // Reads the GTK settings file at `gtkSettingsFile`; a missing file or key
    // leaves animations on.
    explicit DesktopPreferences(QString gtkSettingsFile = defaultGtkSettingsFile());

    bool reduceMotion() const { return m_reduceMotion; }
    bool lowPower() const { return false; }

    // Reads the settings file again.
    void refresh();

    // $XDG_CONFIG_HOME/gtk-3.0/settings.ini, else ~/.config/gtk-3.0/settings.ini.
    static QString defaultGtkSettingsFile();
    static DesktopPreferences &shared();

private:
    QString m_gtkSettingsFile;
    bool m_reduceMotion = false;
};

} // namespace tamro
