#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace tamro {

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the main thread, so a
// session logout or a Ctrl+C quits through the normal shut-down path. The
// first such signal also sets a deadline: 8 s later the process ends, quit
// or not.
class UnixSignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit UnixSignalWatcher(QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

signals:
    void terminationRequested(int signalNumber);

private:
    static void handle(int signalNumber);
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tamro
