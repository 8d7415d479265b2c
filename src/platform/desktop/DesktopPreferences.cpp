#include "platform/desktop/DesktopPreferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tamro {

DesktopPreferences::DesktopPreferences(QString gtkSettingsFile)
    : m_gtkSettingsFile(std::move(gtkSettingsFile))
{
    refresh();
}

void DesktopPreferences::refresh()
{
    m_reduceMotion = false;
    if (m_gtkSettingsFile.isEmpty() || !QFileInfo::exists(m_gtkSettingsFile))
        return;
    const QSettings settings(m_gtkSettingsFile, QSettings::IniFormat);
    const QVariant value = settings.value(QStringLiteral("Settings/gtk-enable-animations"));
    if (!value.isValid())
        return;
    const QString text = value.toString().trimmed().toLower();
    m_reduceMotion = text == u"false" || text == u"0" || text == u"no";
}

QString DesktopPreferences::defaultGtkSettingsFile()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/gtk-3.0/settings.ini");
}

DesktopPreferences &DesktopPreferences::shared()
{
    static DesktopPreferences preferences;
    return preferences;
}

} // namespace tamro
