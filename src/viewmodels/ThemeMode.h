#pragma once

// Whether the app draws light or dark: the appearance setting, with "system"
// following the desktop's colour-scheme preference and dark where it states
// none. `Theme` reads `dark` for every colour. Main thread only.

#include "models/Appearance.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class DesktopPreferences;

class ThemeMode : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
public:
    // Follows `desktop` (none: the desktop states no preference).
    explicit ThemeMode(DesktopPreferences *desktop, QObject *parent = nullptr);

    // The process-wide mode over the shared desktop preferences.
    static ThemeMode &shared();
    static ThemeMode *create(QQmlEngine *, QJSEngine *)
    {
        ThemeMode *mode = &shared();
        QJSEngine::setObjectOwnership(mode, QJSEngine::CppOwnership);
        return mode;
    }

    AppAppearance appearance() const { return m_appearance; }
    void setAppearance(AppAppearance appearance);
    bool dark() const { return m_dark; }

signals:
    void darkChanged();

private:
    void update();

    QPointer<DesktopPreferences> m_desktop;
    AppAppearance m_appearance = AppAppearance::system;
    bool m_dark = true;
};

} // namespace tamro
