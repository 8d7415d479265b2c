/*
 * Tracks the window hosting the item and turns a change into a detach signal for the old window
 * and a change signal for the new one. Completion, later scene changes and destruction all compare
 * with or clear the same remembered pointer, so an unchanged window is not reported again.
 */
#include "widgets/MainWindowRegistration.h"

namespace tamro {

MainWindowRegistration::MainWindowRegistration(QQuickItem *parent)
    : QQuickItem(parent)
{
}

MainWindowRegistration::~MainWindowRegistration()
{
    if (QQuickWindow *window = m_registeredWindow) {
        m_registeredWindow = nullptr;
        emit windowDidDetach(window);
    }
}

void MainWindowRegistration::componentComplete()
{
    QQuickItem::componentComplete();
    registerCurrentWindowIfNeeded();
}

void MainWindowRegistration::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Before completion the handlers are not connected yet: the first report
    // waits for componentComplete.
    if (change == ItemSceneChange && isComponentComplete())
        registerCurrentWindowIfNeeded();
}

void MainWindowRegistration::registerCurrentWindowIfNeeded()
{
    QQuickWindow *current = window();
    if (m_registeredWindow == current)
        return;
    // A window destroyed in the meantime has already turned the QPointer null, so no departure is
    // sent with a dangling pointer.
    if (QQuickWindow *previous = m_registeredWindow) {
        m_registeredWindow = nullptr;
        emit windowDidDetach(previous);
    }
    m_registeredWindow = current;
    if (current)
        emit windowDidChange(current);
}

} // namespace tamro
