#pragma once

class QObject;
class QQuickWindow;
class QWindow;

namespace tamro {

// An application-wide event filter sees every receiver, the web engine's own
// render items among them. Those are built without type information, so in
// the sanitized build any member call on one (a qobject_cast, isWindowType()
// too) ends the process. These tell a receiver by its address alone.

// The receiver when it is one of the application's windows; else null.
QWindow *knownWindow(const QObject *receiver);
// Whether the receiver is `window` or the item that has its active focus
// (where key and shortcut-override events go).
bool isWindowOrItsFocusItem(const QObject *receiver, const QQuickWindow *window);

} // namespace tamro
