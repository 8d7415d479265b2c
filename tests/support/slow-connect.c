// Preloaded under a test run: every TCP connect() waits first, as on a loaded
// machine or a slow network, so the tests that race a short deadline against
// a connection show it. TAMRO_CONNECT_DELAY_MS sets the wait (400 ms unless
// set); local sockets (X, D-Bus) are left alone. Qt's sockets call connect()
// a second time to learn how the first ended, so a connection of theirs
// waits twice that.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <time.h>

typedef int (*connect_fn)(int, const struct sockaddr *, socklen_t);

static long delayMs(void)
{
    const char *text = getenv("TAMRO_CONNECT_DELAY_MS");
    if (!text || !*text)
        return 400;
    char *end = NULL;
    const long value = strtol(text, &end, 10);
    return (*end == '\0' && value >= 0) ? value : 400;
}

static int isTcp(int fd, const struct sockaddr *address)
{
    if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6))
        return 0;
    int type = 0;
    socklen_t length = sizeof type;
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

int connect(int fd, const struct sockaddr *address, socklen_t length)
{
    static connect_fn next = NULL;
    if (!next)
        next = (connect_fn)dlsym(RTLD_NEXT, "connect");
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    if (isTcp(fd, address)) {
        const long ms = delayMs();
        struct timespec rest = {ms / 1000, (ms % 1000) * 1000000L};
        const int saved = errno;
        while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        }
        errno = saved;
    }
    return next(fd, address, length);
}
