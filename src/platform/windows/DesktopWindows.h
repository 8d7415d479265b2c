#pragma once

// The window system's part in handling the application's top-level windows:
// what names a window, which windows there are, and bringing one forward or
// hiding it. On Linux activation goes through the window (X11 focus, or the
// launcher's activation token on Wayland), so "activate the application"
// is part of bringing a window forward.

#include <QList>
#include <QRect>
#include <QString>

class QWindow;

namespace tamro::desktop {

// The application's top-level windows (hidden ones included), oldest first.
QList<QWindow *> topLevelWindows();

// A window's identifier: its object name; empty when it has none.
QString identifier(const QWindow *window);
// The name its frame is saved under; empty until one is given.
QString frameAutosaveName(const QWindow *window);
void setFrameAutosaveName(QWindow *window, const QString &name);
// A plain application window: not a popup, tool tip, tool or dialog.
bool canBecomeMain(const QWindow *window);

// Shows the window (un-minimised), raises it and asks for focus; a window
// shown before comes back where it was.
void makeKeyAndOrderFront(QWindow *window);
// Hides the window without closing it.
void orderOut(QWindow *window);

// The window holding the keyboard focus, and the top-level window it
// belongs to; null when the application has no focus.
QWindow *keyWindow();
QWindow *mainWindowOf(QWindow *window);

// `frame` moved and, when too large, shrunk so it lies within one of the
// `areas` (the screens' available geometries): the one it overlaps most, or
// `areas[primary]` when it overlaps none. Unchanged without areas.
QRect constrainFrame(const QRect &frame, const QList<QRect> &areas, qsizetype primary = 0);
// The same over the screens present now.
QRect constrainFrameToScreens(const QRect &frame);
// Within the available geometry of the window's own screen.
QRect constrainFrameToScreen(const QRect &frame, const QWindow *window);

} // namespace tamro::desktop
