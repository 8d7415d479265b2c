#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace tamro {

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the main thread, so a
// session logout or a Ctrl+C quits through the normal shut-down path. The
// first such signal also sets a deadline: once 8 s pass with no save
// finishing a step (40 s after the signal at the most), the process ends,
// quit or not.
class UnixSignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit UnixSignalWatcher(QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

    // Once the quit's saves are done: what is left (the teardown, the leak
    // check of a sanitized build) gets the whole deadline again, so a slow
    // but finished quit does not end as a failed one. Nothing when no signal
    // came.
    static void restartQuitDeadline();

signals:
    void terminationRequested(int signalNumber);

private:
    static void handle(int signalNumber);
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tamro
