#pragma once

// Waiting in tests that drive a web engine. QTest::qWait and qWaitFor sleep
// between passes over the event queue; the engine's browser side runs on
// this thread and a page load makes hundreds of hops through it, so each
// sleep adds to every load. These block in the event loop instead and
// wake for the first event.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace tamro::test {

// Runs the event loop until `predicate` holds or `timeoutMs` has passed;
// looks again every 10 ms. Answers the predicate's last value.
template<class Predicate>
bool waitUntil(Predicate predicate, int timeoutMs)
{
    if (predicate())
        return true;
    QElapsedTimer elapsed;
    elapsed.start();
    bool due = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&due] { due = true; });
    tick.start(10);
    while (elapsed.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (due) {
            due = false;
            if (predicate())
                return true;
        }
    }
    return predicate();
}

// Runs the event loop for `ms` milliseconds.
inline void spinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tamro::test
