// Preloaded into the real app by a test: once the file named by
// TAMRO_TEST_STALL_SYNCS exists, every fsync() and fdatasync() waits for
// good, as on a disk or a mount that stopped answering; once the file named
// by TAMRO_TEST_SLOW_SYNCS exists, each takes 4 s, as on a slow disk that
// still answers. Before that it only passes the call on.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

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
