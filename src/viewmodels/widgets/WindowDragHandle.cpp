/*
 * Turns left-button presses on an item into window moves, and double clicks into the title bar
 * action that the current setting source names. The source is one process-wide function, shared by
 * all handles.
 */
#include "WindowDragHandle.h"

#include "platform/desktop/TitlebarDoubleClick.h"

#include <QMouseEvent>
#include <QQuickWindow>

namespace tamro {

namespace {

std::function<std::optional<QString>()> &settingSource()
{
    static std::function<std::optional<QString>()> source = readTitlebarDoubleClickSetting;
    return source;
}

} // namespace

WindowDragHandle::WindowDragHandle(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void WindowDragHandle::setSettingSource(std::function<std::optional<QString>()> source)
{
    // An empty function restores the desktop reader, so settingSource() always holds something
    // callable.
    settingSource() = source ? std::move(source) : readTitlebarDoubleClickSetting;
}

void WindowDragHandle::mousePressEvent(QMouseEvent *event)
{
    if (!window()) {
        // Without a window there is nothing to move, so the press is left to items underneath.
        event->ignore();
        return;
    }
    event->accept();
    window()->startSystemMove();
}

void WindowDragHandle::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    performDoubleClick();
}

void WindowDragHandle::performDoubleClick()
{
    QQuickWindow *target = window();
    if (!target)
        return;
    // The setting is read at each double click, so nothing here holds on to an earlier value.
    switch (titlebarDoubleClickAction(settingSource()())) {
    case TitlebarDoubleClickAction::minimize:
        target->showMinimized();
        break;
    case TitlebarDoubleClickAction::none:
        break;
    case TitlebarDoubleClickAction::toggleMaximize:
        // Window states are flags that can be combined, so the maximised bit is tested alone.
        if (target->windowStates() & Qt::WindowMaximized)
            target->showNormal();
        else
            target->showMaximized();
        break;
    }
}

} // namespace tamro
