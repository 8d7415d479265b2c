#include "platform/windows/WindowFrameKeeper.h"

#include <QGuiApplication>
#include <QWindow>

namespace tamro {

WindowFrameKeeper *WindowFrameKeeper::keep(QWindow *window, std::function<void()> save)
{
    return window && save ? new WindowFrameKeeper(window, std::move(save)) : nullptr;
}

WindowFrameKeeper::WindowFrameKeeper(QWindow *window, std::function<void()> save)
    : QObject(window)
    , m_save(std::move(save))
{
}

void WindowFrameKeeper::saveShownWindows()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        for (WindowFrameKeeper *keeper : window->findChildren<WindowFrameKeeper *>(QString(), Qt::FindDirectChildrenOnly))
            keeper->m_save();
    }
}

} // namespace tamro
