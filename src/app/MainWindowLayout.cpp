#include "app/MainWindowLayout.h"

#include "platform/windows/DesktopWindows.h"
#include "platform/windows/WindowFrameAutosave.h"

#include <QWindow>

namespace tamro {

MainWindowLayout::MainWindowLayout(QSettings &defaults)
    : m_defaults(defaults)
{
}

bool MainWindowLayout::isRecognisedMainWindow(const QWindow *window)
{
    return window && (desktop::frameAutosaveName(window) == frameAutosaveName || window->title() == title);
}

void MainWindowLayout::configure(QWindow *window) const
{
    if (isRecognisedMainWindow(window))
        configureKnownPrimaryWindow(window);
}

void MainWindowLayout::configureKnownPrimaryWindow(QWindow *window) const
{
    if (!window)
        return;
    if (desktop::frameAutosaveName(window).isEmpty()) {
        desktop::setFrameAutosaveName(window, frameAutosaveName);
        WindowFrameAutosave::attach(window, frameAutosaveName, m_defaults);
    }
    // Growth first: Qt would grow the window to a new minimum itself, but
    // without keeping it on its screen.
    expandIfNeeded(window);
    window->setMinimumSize(minimumContentSize);
}

void MainWindowLayout::expandIfNeeded(QWindow *window)
{
    if (!window)
        return;
    // Qt's geometry is the content rectangle already: decorations are the
    // window manager's, outside it.
    const QRect content = window->geometry();
    const QSize target = content.size().expandedTo(minimumContentSize);
    if (content.size() == target)
        return;
    const QRect candidate(content.topLeft(), target);
    window->setGeometry(desktop::constrainFrameToScreen(candidate, window));
}

} // namespace tamro
