/*
 * Compares an event receiver's address with those of known windows and focus items, without ever
 * dereferencing the receiver.
 */
#include "platform/windows/EventReceivers.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace tamro {

QWindow *knownWindow(const QObject *receiver)
{
    if (!receiver)
        return nullptr;
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow *window : windows) {
        // The known window is cast up to QObject, never the receiver down, and the pointer
        // returned comes from Qt's own list.
        if (static_cast<const QObject *>(window) == receiver)
            return window;
    }
    return nullptr;
}

bool isWindowOrItsFocusItem(const QObject *receiver, const QQuickWindow *window)
{
    if (!receiver || !window)
        return false;
    if (static_cast<const QObject *>(window) == receiver)
        return true;
    const QQuickItem *focus = window->activeFocusItem();
    return focus && static_cast<const QObject *>(focus) == receiver;
}

} // namespace tamro
