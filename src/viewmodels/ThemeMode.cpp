/*
 * Reduces the chosen appearance and the desktop's preference to one dark flag. update() recomputes
 * it at construction, on setAppearance() and on a desktop change, and darkChanged is emitted only
 * when the result differs.
 */
#include "viewmodels/ThemeMode.h"

#include "platform/desktop/DesktopPreferences.h"

#include <QCoreApplication>

namespace tamro {

ThemeMode::ThemeMode(DesktopPreferences *desktop, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
{
    if (m_desktop)
        connect(m_desktop, &DesktopPreferences::prefersLightSchemeChanged, this, &ThemeMode::update);
    update();
}

ThemeMode &ThemeMode::shared()
{
    // Created on first use and parented to the application object, which then owns it.
    static auto *instance = new ThemeMode(&DesktopPreferences::shared(), QCoreApplication::instance());
    return *instance;
}

void ThemeMode::setAppearance(AppAppearance appearance)
{
    m_appearance = appearance;
    update();
}

void ThemeMode::update()
{
    bool dark = true;
    switch (m_appearance) {
    case AppAppearance::light:
        dark = false;
        break;
    case AppAppearance::dark:
        break;
    case AppAppearance::system:
        dark = !(m_desktop && m_desktop->prefersLightScheme());
        break;
    }
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

} // namespace tamro
