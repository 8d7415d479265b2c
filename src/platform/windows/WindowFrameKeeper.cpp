/*
 * Attaches save callbacks to windows as child objects and runs them for the visible top-level
 * windows on request.
 */
#include "platform/windows/WindowFrameKeeper.h"

#include <QGuiApplication>
#include <QWindow>

namespace tamro {

WindowFrameKeeper *WindowFrameKeeper::keep(QWindow *window, std::function<void()> save)
{
    // Without a window or a callable save no keeper is made, so saveShownWindows can call m_save
    // unchecked.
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
        // Keepers are direct children, and several on one window all run.
        const auto keepers = window->findChildren<WindowFrameKeeper *>(QString(), Qt::FindDirectChildrenOnly);
        for (WindowFrameKeeper *keeper : keepers)
            keeper->m_save();
    }
}

} // namespace tamro
