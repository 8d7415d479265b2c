#pragma once

// Brings the main window forward, opening it when there is none, and hides
// it. The main window is found by name among the top-level windows: its
// frame name, else its title, else any plain window; the floating player
// windows never count.

#include <QObject>

#include <chrono>
#include <functional>

class QWindow;

namespace tamro {

class MainWindowLayout;

class MainWindowManager : public QObject
{
    Q_OBJECT

public:
    // `openWindow` makes a new main window (there is none left).
    MainWindowManager(const MainWindowLayout &layout, std::function<void()> openWindow,
                      QObject *parent = nullptr);

    // The main window found, configured and brought forward; false, and
    // nothing changed, when there is none.
    bool focusExistingMainWindow();
    // Focuses the main window, or opens one and focuses it again once it
    // exists (`refocusDelay` later).
    void showMainWindow();
    // Hides the main window without closing it; nothing without one.
    void hideMainWindow();

    static constexpr std::chrono::milliseconds refocusDelay{100};

private:
    const MainWindowLayout &m_layout;
    std::function<void()> m_openWindow;
};

} // namespace tamro
