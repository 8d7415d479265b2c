#pragma once

// The path an open descriptor names, as the kernel shows it; empty when it
// cannot be read. For tests that stand in for system calls and must tell
// which file a call is for.

#include <QByteArray>

#include <cstdio>
#include <unistd.h>

namespace tamro::test {

inline QByteArray descriptorPath(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target);
    return length > 0 ? QByteArray(target, length) : QByteArray();
}

} // namespace tamro::test
