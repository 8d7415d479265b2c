/*
 * Exposes two shared C++ objects to QML as singletons, through wrapper types whose create
 * functions hand over the existing instance instead of building one.
 */
#pragma once

// The platform objects QML reads, as singletons of Tamro.ViewModels.

#include "platform/desktop/DesktopPreferences.h"
#include "platform/symbols/IconMap.h"

#include <QJSEngine>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tamro {

struct DesktopPreferencesForeign
{
    Q_GADGET
    QML_FOREIGN(tamro::DesktopPreferences)
    QML_NAMED_ELEMENT(DesktopPreferences)
    QML_SINGLETON
public:
    static DesktopPreferences *create(QQmlEngine *, QJSEngine *)
    {
        DesktopPreferences *preferences = &DesktopPreferences::shared();
        // Without this the QML engine would take ownership of the object its factory returned and
        // delete it on its own end, while C++ code still holds the shared instance.
        QJSEngine::setObjectOwnership(preferences, QJSEngine::CppOwnership);
        return preferences;
    }
};

struct IconMapForeign
{
    Q_GADGET
    QML_FOREIGN(tamro::IconMap)
    QML_NAMED_ELEMENT(IconMap)
    QML_SINGLETON
public:
    static IconMap *create(QQmlEngine *, QJSEngine *)
    {
        IconMap *map = IconMap::shared();
        QJSEngine::setObjectOwnership(map, QJSEngine::CppOwnership);
        return map;
    }
};

} // namespace tamro
