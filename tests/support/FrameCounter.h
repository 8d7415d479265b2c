#pragma once

// The frames a window swaps while a counter lives, from any thread (the
// render thread swaps them): for the rest tests and benches.

#include <QMetaObject>
#include <QQuickWindow>

#include <atomic>

namespace tamro::test {

class FrameCounter
{
public:
    explicit FrameCounter(QQuickWindow *window)
        : m_connection(QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { ++m_frames; },
                                        Qt::DirectConnection))
    {
    }
    ~FrameCounter() { QObject::disconnect(m_connection); }
    FrameCounter(const FrameCounter &) = delete;
    FrameCounter &operator=(const FrameCounter &) = delete;
    // The frames since the last take.
    int take() { return m_frames.exchange(0); }

private:
    std::atomic<int> m_frames{0};
    QMetaObject::Connection m_connection;
};

} // namespace tamro::test
