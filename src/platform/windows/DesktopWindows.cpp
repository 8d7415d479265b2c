/*
 * Stateless helpers over Qt's windows and screens; those that take a window also accept null. The
 * two screen variants gather available geometries and hand them to constrainFrame, which picks one
 * area and has the frame shrunk and shifted into it.
 */
#include "platform/windows/DesktopWindows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace tamro::desktop {

namespace {

const char *const autosaveNameProperty = "tamroFrameAutosaveName";

// Widened to 64 bits before multiplying, so a large area cannot overflow int.
qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The size is cut first, so the moves that follow can always bring the frame inside. A 400 by 300
// frame at x 1800 in a 1920 by 1080 area at the origin has its right edge at 2199; moved to 1919,
// it starts at x 1520.
QRect fitted(const QRect &frame, const QRect &area)
{
    QRect result(frame.topLeft(), frame.size().boundedTo(area.size()));
    if (result.right() > area.right())
        result.moveRight(area.right());
    if (result.bottom() > area.bottom())
        result.moveBottom(area.bottom());
    if (result.left() < area.left())
        result.moveLeft(area.left());
    if (result.top() < area.top())
        result.moveTop(area.top());
    return result;
}

QList<QRect> availableAreas(qsizetype *primary)
{
    QList<QRect> areas;
    *primary = 0;
    const QScreen *primaryScreen = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens()) {
        // The size before the append is the index this screen is about to get.
        if (screen == primaryScreen)
            *primary = areas.size();
        areas.append(screen->availableGeometry());
    }
    return areas;
}

} // namespace

QList<QWindow *> topLevelWindows()
{
    QList<QWindow *> windows;
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window->isTopLevel())
            windows.append(window);
    }
    return windows;
}

QString identifier(const QWindow *window)
{
    return window ? window->objectName() : QString();
}

QString frameAutosaveName(const QWindow *window)
{
    return window ? window->property(autosaveNameProperty).toString() : QString();
}

void setFrameAutosaveName(QWindow *window, const QString &name)
{
    if (window)
        window->setProperty(autosaveNameProperty, name);
}

bool canBecomeMain(const QWindow *window)
{
    return window && window->isTopLevel() && window->type() == Qt::Window;
}

void makeKeyAndOrderFront(QWindow *window)
{
    if (!window)
        return;
    // Only the minimised bit is cleared, so a window that was also maximised comes back maximised.
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    // Shown before and hidden since (the mini player stood in for it, or it
    // was closed): its last place is asked for, so a window manager maps it
    // there rather than placing it anew. A window never shown keeps the
    // manager's first placement.
    if (!window->isVisible() && window->handle())
        window->setPosition(window->position());
    window->show();
    window->raise();
    window->requestActivate();
}

void orderOut(QWindow *window)
{
    if (window)
        window->hide();
}

QWindow *keyWindow()
{
    return QGuiApplication::focusWindow();
}

// Climbs the transient parents to the top: a dialog over a sheet over a window gives that window.
// A window without such a parent is its own answer.
QWindow *mainWindowOf(QWindow *window)
{
    while (window && window->transientParent())
        window = window->transientParent();
    return window;
}

QRect constrainFrame(const QRect &frame, const QList<QRect> &areas, qsizetype primary)
{
    if (areas.isEmpty() || !frame.isValid())
        return frame;
    qsizetype best = -1;
    qint64 bestOverlap = 0;
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const qint64 shared = overlap(frame, areas.at(i));
        // Strictly greater, so on a tie the earlier area wins, and a frame that touches no area
        // leaves best at -1.
        if (shared > bestOverlap) {
            bestOverlap = shared;
            best = i;
        }
    }
    // A primary index outside the list falls back to the first area.
    if (best < 0)
        best = primary >= 0 && primary < areas.size() ? primary : 0;
    return fitted(frame, areas.at(best));
}

QRect constrainFrameToScreens(const QRect &frame)
{
    qsizetype primary = 0;
    const QList<QRect> areas = availableAreas(&primary);
    return constrainFrame(frame, areas, primary);
}

QRect constrainFrameToScreen(const QRect &frame, const QWindow *window)
{
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return frame;
    // With a single area the choice is fixed: the frame lands there even if it lay wholly on
    // another screen.
    return constrainFrame(frame, {screen->availableGeometry()});
}

} // namespace tamro::desktop
