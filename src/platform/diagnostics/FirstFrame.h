#pragma once

// The first frame a window puts on screen. Header-only, on Qt Quick alone:
// the start-up measurement builds it into a bare window program too, which
// must not pull in the rest of the platform layer.

#include <QByteArray>
#include <QDateTime>
#include <QMetaObject>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

namespace tamro {

// With TAMRO_REPORT_FIRST_FRAME=1 in the environment, the first frame's wall
// clock goes to stderr as "first-frame-ms <milliseconds since the epoch>":
// whoever launched the process subtracts its launch time.
inline bool firstFrameReportRequested()
{
    return qEnvironmentVariableIntValue("TAMRO_REPORT_FIRST_FRAME") == 1;
}

// Runs `then` once on `context`'s thread, queued behind the window's first
// swapped frame. The time is taken on the render thread as the frame is
// swapped, before the queued work can delay it.
inline void afterFirstFrame(QQuickWindow &window, QObject *context, std::function<void()> then)
{
    auto fired = std::make_shared<std::atomic_bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    const bool report = firstFrameReportRequested();
    *connection = QObject::connect(
        &window, &QQuickWindow::frameSwapped, context,
        [fired, connection, report, context, then = std::move(then)] {
            if (fired->exchange(true))
                return;
            if (report) {
                std::fprintf(stderr, "first-frame-ms %lld\n",
                             static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
                std::fflush(stderr);
            }
            QObject::disconnect(*connection);
            // The connection ends with `context`, which owns the queued call.
            if (then)
                QMetaObject::invokeMethod(context, then, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

} // namespace tamro
