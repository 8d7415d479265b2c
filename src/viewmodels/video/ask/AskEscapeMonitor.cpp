/*
 * An event filter on the application, installed only while active, turns Escape in one window into
 * dismissRequested(). Qt sends the shortcut override first and the key press after it;
 * eventFilter() consumes both but reports only on the press.
 */
#include "AskEscapeMonitor.h"

#include "platform/windows/EventReceivers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>

namespace tamro {

AskEscapeMonitor::AskEscapeMonitor(QObject *parent)
    : QObject(parent)
{
}

AskEscapeMonitor::~AskEscapeMonitor()
{
    uninstall();
}

void AskEscapeMonitor::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    m_window = window;
    emit windowChanged();
}

void AskEscapeMonitor::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        install();
    else
        uninstall();
    emit activeChanged();
}

void AskEscapeMonitor::install()
{
    // The flag keeps install() and uninstall() paired, and qApp is null when no application object
    // exists.
    if (m_installed || !qApp)
        return;
    qApp->installEventFilter(this);
    m_installed = true;
}

void AskEscapeMonitor::uninstall()
{
    if (!m_installed || !qApp)
        return;
    qApp->removeEventFilter(this);
    m_installed = false;
}

bool AskEscapeMonitor::belongsToWindow(QObject *watched) const
{
    // By address: the receiver may be a web engine's item, which must not be
    // called into.
    return isWindowOrItsFocusItem(watched, m_window);
}

bool AskEscapeMonitor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    // The type check above must come first: both remaining event types are QKeyEvents, which makes
    // this cast valid.
    if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape || !m_window
        || QGuiApplication::focusWindow() != m_window || !belongsToWindow(watched))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Taken here, so the window's shortcut map never runs a Shortcut for it.
        event->accept();
        // With its override accepted, Escape arrives next as an ordinary key press, which the code
        // below reports.
        return true;
    }
    emit dismissRequested();
    return true;
}

} // namespace tamro
