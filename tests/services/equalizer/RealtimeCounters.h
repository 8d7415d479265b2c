#pragma once

// Counting replacements of malloc, calloc, realloc, operator new and
// pthread_mutex_lock for a real-time path's test: a thread sets `t_counting`
// and every allocation or lock it makes afterwards is counted. Include it in
// exactly one source of an executable built without sanitizers (they bring
// their own replacements).

#include <atomic>
#include <cstddef>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void *pointer);
}

namespace {

// Plain TLS of the executable: reading it never allocates.
thread_local bool t_counting = false;
std::atomic<int> g_allocations{0};
std::atomic<int> g_locks{0};

using MutexLock = int (*)(pthread_mutex_t *);
MutexLock realMutexLock()
{
    static const MutexLock lock = reinterpret_cast<MutexLock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    return lock;
}
// Resolved before any counting thread runs.
const MutexLock g_resolvedLock = realMutexLock();

void countAllocation()
{
    if (t_counting)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}

void *allocate(std::size_t size)
{
    countAllocation();
    return __libc_malloc(size ? size : 1);
}

void *allocateAligned(std::size_t size, std::align_val_t alignment)
{
    countAllocation();
    return __libc_memalign(std::size_t(alignment), size ? size : 1);
}

} // namespace

extern "C" {

void *malloc(std::size_t size)
{
    countAllocation();
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    countAllocation();
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size)
{
    countAllocation();
    return __libc_realloc(pointer, size);
}

void free(void *pointer)
{
    __libc_free(pointer);
}

int pthread_mutex_lock(pthread_mutex_t *mutex)
{
    if (t_counting)
        g_locks.fetch_add(1, std::memory_order_relaxed);
    MutexLock lock = g_resolvedLock ? g_resolvedLock : realMutexLock();
    return lock(mutex);
}

} // extern "C"

void *operator new(std::size_t size) { if (void *p = allocate(size)) return p; throw std::bad_alloc(); }
void *operator new[](std::size_t size) { if (void *p = allocate(size)) return p; throw std::bad_alloc(); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new(std::size_t size, std::align_val_t a) { if (void *p = allocateAligned(size, a)) return p; throw std::bad_alloc(); }
void *operator new[](std::size_t size, std::align_val_t a) { if (void *p = allocateAligned(size, a)) return p; throw std::bad_alloc(); }
void operator delete(void *p) noexcept { __libc_free(p); }
void operator delete[](void *p) noexcept { __libc_free(p); }
void operator delete(void *p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void *p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void *p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }

