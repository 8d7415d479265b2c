// Preloaded into the real app by a test: once the file named by
// TAMRO_TEST_STALL_SYNCS exists, every fsync() and fdatasync() waits for
// good, as on a disk or a mount that stopped answering; once the file named
// by TAMRO_TEST_SLOW_SYNCS exists, each takes 4 s, as on a slow disk that
// still answers. Before that it only passes the call on. An open of the
// path TAMRO_TEST_STALL_OPENS_OF names waits for good, as a read of a file
// on a mount that stopped answering.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

void stallOnceMarked()
{
    const char *mark = std::getenv("TAMRO_TEST_STALL_SYNCS");
    if (mark && ::access(mark, F_OK) == 0) {
        for (;;)
            ::pause();
    }
    const char *slow = std::getenv("TAMRO_TEST_SLOW_SYNCS");
    if (slow && ::access(slow, F_OK) == 0)
        ::sleep(4);
}

using SyncCall = int (*)(int);

SyncCall next(const char *name)
{
    return reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd)
{
    stallOnceMarked();
    static const SyncCall real = next("fsync");
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    stallOnceMarked();
    static const SyncCall real = next("fdatasync");
    return real(fd);
}

// <fcntl.h> is left out: its declarations of open() clash with these. The
// flags that bring a mode, as x86-64 and arm64 Linux spell them.
namespace {

constexpr int kCreate = 0100;
constexpr int kTemporary = 020000000;

void stallIfNamed(const char *path)
{
    const char *named = std::getenv("TAMRO_TEST_STALL_OPENS_OF");
    if (named && path && std::strcmp(named, path) == 0) {
        for (;;)
            ::pause();
    }
}

using OpenCall = int (*)(const char *, int, ...);

} // namespace

extern "C" int open(const char *path, int flags, ...)
{
    static const auto real = reinterpret_cast<OpenCall>(::dlsym(RTLD_NEXT, "open"));
    unsigned mode = 0;
    if ((flags & kCreate) || (flags & kTemporary) == kTemporary) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, unsigned);
        va_end(arguments);
    }
    stallIfNamed(path);
    return real(path, flags, mode);
}

// The same call under its large-file name.
extern "C" int open64(const char *path, int flags, ...) __attribute__((alias("open")));
