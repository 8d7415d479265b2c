#include "KeyActivityMonitor.h"

#include "platform/windows/EventReceivers.h"

#include "widgets/TextInputFocusState.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace tamro {

KeyActivityMonitor::KeyActivityMonitor(QQuickItem *parent) : QQuickItem(parent)
{
    setVisible(false);
    install();
}

KeyActivityMonitor::~KeyActivityMonitor()
{
    uninstall();
}

void KeyActivityMonitor::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        install();
    else
        uninstall();
    emit activeChanged();
}

void KeyActivityMonitor::setTextInputFocus(TextInputFocusState *state)
{
    if (state == m_textInputFocus)
        return;
    m_textInputFocus = state;
    emit textInputFocusChanged();
}

void KeyActivityMonitor::install()
{
    if (m_installed || !m_active || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
}

void KeyActivityMonitor::uninstall()
{
    if (!m_installed)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_installed = false;
}

bool KeyActivityMonitor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    // Keys reach the window, then its focus item (the shortcut override only
    // that item, maybe a web page's, which must not be called into).
    if (!isWindowOrItsFocusItem(watched, window()))
        return false;
    if (m_textInputFocus && m_textInputFocus->isFocused())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The override and the press of one key share its time stamp; count it once.
    if (m_lastWasPress && key->timestamp() == m_lastTimestamp && key->key() == m_lastKey)
        return false;
    m_lastWasPress = true;
    m_lastTimestamp = key->timestamp();
    m_lastKey = key->key();
    emit keyDown(key->key());
    return false;
}

} // namespace tamro
