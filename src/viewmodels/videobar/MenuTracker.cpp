/*
 * Counts open menus, so overlapping ones yield a single begin and a single end signal; the count
 * changes before either signal, so handlers already read the new state.
 */
#include "MenuTracker.h"

namespace tamro {

MenuTracker::MenuTracker(QObject *parent) : QObject(parent) {}

MenuTracker &MenuTracker::shared()
{
    static MenuTracker *tracker = new MenuTracker(nullptr);
    return *tracker;
}

void MenuTracker::menuOpened()
{
    if (++m_openMenus == 1) {
        emit isTrackingChanged();
        emit trackingBegan();
    }
}

void MenuTracker::menuClosed()
{
    if (m_openMenus == 0)
        return;
    if (--m_openMenus == 0) {
        emit isTrackingChanged();
        emit trackingEnded();
    }
}

} // namespace tamro
