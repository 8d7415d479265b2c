#pragma once

// Waiting for a window's next swapped frame, for benches timed to what the
// user sees. Bounded: a window that never draws ends the wait.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>

namespace tamro::bench {

inline bool waitForFrame(QQuickWindow *window, int limitMs = 2000)
{
    bool swapped = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    while (!swapped && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    QObject::disconnect(connection);
    return swapped;
}

} // namespace tamro::bench
