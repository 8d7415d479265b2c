#pragma once

// A window's frame kept as the app quits with the window shown. The quit
// ends the event loop without closing any window (a sheet that refuses its
// close would otherwise cancel it), so a window that keeps its frame as it
// closes would lose it: each such window gets a keeper, its child, and the
// quit asks the keepers of every shown top-level window to save.

#include <QObject>

#include <functional>

class QWindow;

namespace tamro {

class WindowFrameKeeper final : public QObject
{
    Q_OBJECT

public:
    // `save` keeps `window`'s frame; it runs only while the window lives.
    static WindowFrameKeeper *keep(QWindow *window, std::function<void()> save);
    // The quit's step: every shown top-level window's keepers save.
    static void saveShownWindows();

private:
    WindowFrameKeeper(QWindow *window, std::function<void()> save);

    std::function<void()> m_save;
};

} // namespace tamro
