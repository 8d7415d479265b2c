#include "app/UnixSignalWatcher.h"

#include "platform/storage/WholeFileSave.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace tamro {

namespace {
int g_signalPipe[2] = {-1, -1};

// A quit the main thread cannot finish (it waits on a file that never
// answers) would otherwise leave the process running for good. The deadline
// counts from the signal or from the last step a save finished, whichever
// is later, so a slow disk that still answers is waited for, up to the
// overall bound from the signal.
constexpr std::int64_t kQuitDeadlineSeconds = 8;
constexpr std::int64_t kQuitOverallSeconds = 40;
volatile sig_atomic_t g_deadlineArmed = 0;
std::atomic<std::int64_t> g_signalAt = 0;
std::atomic<std::int64_t> g_restartedAt = 0;
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

std::int64_t monotonicSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec;
}

void endAtDeadline(int)
{
    const int savedErrno = errno;
    const std::int64_t now = monotonicSeconds();
    const std::int64_t since = std::max({g_signalAt.load(), g_restartedAt.load(), lastSaveStepSeconds()});
    if (now - since < kQuitDeadlineSeconds && now - g_signalAt.load() < kQuitOverallSeconds) {
        ::alarm(unsigned(kQuitDeadlineSeconds - (now - since)));
        errno = savedErrno;
        return;
    }
    static const char line[] = "tamro: the quit did not finish within 8 s of the signal or of its last save; "
                               "ending without it\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line, sizeof line - 1);
    ::_exit(EXIT_FAILURE);
}

} // namespace

UnixSignalWatcher::UnixSignalWatcher(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalWatcher::readPending);

    struct sigaction action = {};
    action.sa_handler = &UnixSignalWatcher::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::signal(signalNumber, SIG_DFL);
    for (int &fd : g_signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

// Async-signal-safe: writes one byte and arms the deadline with sigaction()
// and alarm(), which outlive the watcher. errno is the interrupted code's:
// a failed write here must not change the cause it is about to read.
void UnixSignalWatcher::handle(int signalNumber)
{
    const int interruptedErrno = errno;
    if (!g_deadlineArmed) {
        g_deadlineArmed = 1;
        struct sigaction deadline = {};
        deadline.sa_handler = &endAtDeadline;
        sigemptyset(&deadline.sa_mask);
        ::sigaction(SIGALRM, &deadline, nullptr);
        g_signalAt = monotonicSeconds();
        ::alarm(unsigned(kQuitDeadlineSeconds));
    }
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1);
    errno = interruptedErrno;
}

void UnixSignalWatcher::restartQuitDeadline()
{
    if (g_deadlineArmed) {
        g_restartedAt = monotonicSeconds();
        ::alarm(unsigned(kQuitDeadlineSeconds));
    }
}

void UnixSignalWatcher::readPending()
{
    unsigned char byte = 0;
    if (::read(g_signalPipe[1], &byte, 1) == 1)
        emit terminationRequested(byte);
}

} // namespace tamro
