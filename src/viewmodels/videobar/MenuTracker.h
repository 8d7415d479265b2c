#pragma once

// Whether one of the application's menus is open. The shared QML Menu
// reports each opening and closing here; the inline video controls hear
// when tracking begins and ends. Menus outside the window (the tray's) do
// not report. Main thread only.

#include <QJSEngine>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class MenuTracker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isTracking READ isTracking NOTIFY isTrackingChanged)

public:
    // Not default-constructible, so QML takes the shared one from create().
    explicit MenuTracker(QObject *parent);

    static MenuTracker &shared();
    static MenuTracker *create(QQmlEngine *, QJSEngine *)
    {
        MenuTracker *tracker = &shared();
        QJSEngine::setObjectOwnership(tracker, QJSEngine::CppOwnership);
        return tracker;
    }

    bool isTracking() const { return m_openMenus > 0; }
    int openMenus() const { return m_openMenus; }

    // A menu opened or closed; a close without an open is ignored.
    Q_INVOKABLE void menuOpened();
    Q_INVOKABLE void menuClosed();

signals:
    // The first menu opened; the last one closed.
    void trackingBegan();
    void trackingEnded();
    void isTrackingChanged();

private:
    int m_openMenus = 0;
};

} // namespace tamro
