/*
 * Finds the main window among the top-level windows in passes that go from the surest match to the
 * loosest, and stops at the first hit. Showing runs that search and, when it fails, calls the
 * opener and searches once more after a delay. Hiding does its own shorter search. No window is
 * remembered between calls, so a window closed in the meantime cannot leave a stale pointer here.
 */
#include "app/MainWindowManager.h"

#include "app/MainWindowLayout.h"
#include "async/DiagnosticsLogger.h"
#include "platform/diagnostics/AccessibilityID.h"
#include "platform/windows/DesktopWindows.h"

#include <QTimer>
#include <QWindow>

namespace tamro {

namespace {

bool isExcluded(const QWindow *window)
{
    return AccessibilityID::isAuxiliaryPlayerWindowIdentifier(desktop::identifier(window));
}

QWindow *firstWindowNamed(const QList<QWindow *> &windows)
{
    for (QWindow *window : windows) {
        if (desktop::frameAutosaveName(window) == MainWindowLayout::frameAutosaveName)
            return window;
    }
    return nullptr;
}

} // namespace

MainWindowManager::MainWindowManager(const MainWindowLayout &layout, std::function<void()> openWindow,
                                     QObject *parent)
    : QObject(parent)
    , m_layout(layout)
    , m_openWindow(std::move(openWindow))
{
}

// A window found by title gets its frame name through configure() if it had none, so the next call
// finds it in the first pass. The title pass needs the exclusion check because an auxiliary player
// window could carry the same title.
bool MainWindowManager::focusExistingMainWindow()
{
    const QList<QWindow *> windows = desktop::topLevelWindows();
    QWindow *found = firstWindowNamed(windows);
    if (!found) {
        for (QWindow *window : windows) {
            if (window->title() == MainWindowLayout::title && !isExcluded(window)) {
                found = window;
                break;
            }
        }
    }
    if (found) {
        m_layout.configure(found);
    } else {
        // The last pass takes any plain window, unconfigured.
        for (QWindow *window : windows) {
            if (desktop::canBecomeMain(window) && !isExcluded(window)) {
                found = window;
                break;
            }
        }
    }
    if (!found)
        return false;
    desktop::makeKeyAndOrderFront(found);
    return true;
}

// The timer is bound to this object, so destroying the manager within the delay cancels the second
// search.
void MainWindowManager::showMainWindow()
{
    if (focusExistingMainWindow())
        return;
    qCInfo(lcApp, "No main window: opening one");
    if (m_openWindow)
        m_openWindow();
    // The new window exists only once the event loop has run: configure and
    // focus it then.
    QTimer::singleShot(refocusDelay, this, [this] { focusExistingMainWindow(); });
}

// Unlike focusing, this has no title pass: after the frame name, the first plain window in list
// order is taken.
void MainWindowManager::hideMainWindow()
{
    const QList<QWindow *> windows = desktop::topLevelWindows();
    QWindow *found = firstWindowNamed(windows);
    if (!found) {
        for (QWindow *window : windows) {
            if (desktop::canBecomeMain(window) && !isExcluded(window)) {
                found = window;
                break;
            }
        }
    }
    desktop::orderOut(found);
}

} // namespace tamro
