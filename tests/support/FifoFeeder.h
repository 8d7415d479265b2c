#pragma once

// Writes a little into a FIFO once some reader opens it, so that a reader
// which opens FIFOs gets bytes and an end instead of blocking the test for
// good, and tells that it did.

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tamro::test {

class FifoFeeder
{
public:
    explicit FifoFeeder(QByteArray path)
        : m_thread([this, path = std::move(path)] {
            while (!m_stop.load()) {
                // Opens for writing only while a reader holds it open.
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                struct stat status {};
                if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) {
                    m_opened = true;
                    (void)!::write(fd, "[x", 2);
                    ::close(fd);
                    return;
                }
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
    {
    }
    FifoFeeder(const FifoFeeder &) = delete;
    FifoFeeder &operator=(const FifoFeeder &) = delete;
    ~FifoFeeder()
    {
        m_stop = true;
        m_thread.join();
    }

    // A reader opened the FIFO (and was fed).
    bool opened() const { return m_opened.load(); }

private:
    std::atomic_bool m_stop = false;
    std::atomic_bool m_opened = false;
    std::thread m_thread;
};

} // namespace tamro::test
