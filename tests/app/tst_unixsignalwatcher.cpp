// A quit signal turned into a Qt signal, as the app's main installs it.

#include "app/UnixSignalWatcher.h"

#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace tamro;

class UnixSignalWatcherTest : public QObject
{
    Q_OBJECT

private slots:
    // The signal lands in the middle of any code, also between a failed
    // call and its look at errno: that cause stays the interrupted code's,
    // even when the handler's own write fails.
    void aSignalKeepsTheInterruptedCodesErrno()
    {
        ::signal(SIGPIPE, SIG_IGN);
        UnixSignalWatcher watcher;
        auto *notifier = watcher.findChild<QSocketNotifier *>();
        QVERIFY(notifier);
        // The handler's write then fails: its reading end is shut.
        QCOMPARE(::shutdown(int(notifier->socket()), SHUT_RD), 0);
        errno = ENOENT;
        ::raise(SIGTERM);
        const int after = errno;
        // The quit's deadline the signal armed.
        ::alarm(0);
        ::signal(SIGPIPE, SIG_DFL);
        QCOMPARE(after, ENOENT);
    }
};

QTEST_GUILESS_MAIN(UnixSignalWatcherTest)
#include "tst_unixsignalwatcher.moc"
