/*
 * Counts heap and lock calls separately for each thread, then lets them go ahead. A wrapper calls
 * noteAllocation or noteLock, which adds to a thread-local total while that thread's counting flag
 * is set, and then hands its arguments to the real function. ScopedCount sets the flag for its
 * lifetime and remembers the totals at its start, so its results are differences and the totals
 * are not reset. It must be read on the thread that made it, since another thread has totals of
 * its own.
 */
#include "RealtimeCounter.h"

#include <pthread.h>
#include <semaphore.h>

#include <cstdlib>
#include <new>

// The test binary is linked with --wrap for the heap and lock calls below (cmake/Tests.cmake), so
// the calls from our code and JUCE's land here first; operator new is replaced for the whole program.
extern "C"
{
    void* __real_malloc (size_t);
    void* __real_calloc (size_t, size_t);
    void* __real_realloc (void*, size_t);

    int __real_pthread_mutex_lock (pthread_mutex_t*);
    int __real_pthread_mutex_trylock (pthread_mutex_t*);
    int __real_pthread_rwlock_rdlock (pthread_rwlock_t*);
    int __real_pthread_rwlock_wrlock (pthread_rwlock_t*);
    int __real_pthread_spin_lock (pthread_spinlock_t*);
    int __real_pthread_cond_wait (pthread_cond_t*, pthread_mutex_t*);
    int __real_pthread_cond_timedwait (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
    int __real_sem_wait (sem_t*);
}

namespace
{
    // A flag, not a depth: scopes on one thread must not be nested, as the end of the inner one
    // stops the counting for the outer.
    thread_local bool counting = false;
    thread_local size_t allocationCount = 0;
    thread_local size_t lockCount = 0;

    // Runs within malloc itself, so it must not allocate, or it would end up calling itself.
    void noteAllocation() noexcept
    {
        if (counting)
            ++allocationCount;
    }

    void noteLock() noexcept
    {
        if (counting)
            ++lockCount;
    }
}

extern "C"
{
    void* __wrap_malloc (size_t size)
    {
        noteAllocation();
        return __real_malloc (size);
    }
    void* __wrap_calloc (size_t n, size_t size)
    {
        noteAllocation();
        return __real_calloc (n, size);
    }
    void* __wrap_realloc (void* p, size_t size)
    {
        noteAllocation();
        return __real_realloc (p, size);
    }

    int __wrap_pthread_mutex_lock (pthread_mutex_t* m)
    {
        noteLock();
        return __real_pthread_mutex_lock (m);
    }
    // A try counts like a lock, whether or not it gets the mutex.
    int __wrap_pthread_mutex_trylock (pthread_mutex_t* m)
    {
        noteLock();
        return __real_pthread_mutex_trylock (m);
    }
    int __wrap_pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        noteLock();
        return __real_pthread_rwlock_rdlock (l);
    }
    int __wrap_pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        noteLock();
        return __real_pthread_rwlock_wrlock (l);
    }
    int __wrap_pthread_spin_lock (pthread_spinlock_t* l)
    {
        noteLock();
        return __real_pthread_spin_lock (l);
    }
    int __wrap_pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
    {
        noteLock();
        return __real_pthread_cond_wait (c, m);
    }
    int __wrap_pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
    {
        noteLock();
        return __real_pthread_cond_timedwait (c, m, t);
    }
    int __wrap_sem_wait (sem_t* s)
    {
        noteLock();
        return __real_sem_wait (s);
    }
}

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
// The two checks are nested because a compiler without __has_feature could not parse a single
// condition that uses both.
#define KESTREL_RUNTIME_OWNS_NEW 1
#endif
#endif

#ifndef KESTREL_RUNTIME_OWNS_NEW
void* operator new (size_t size)
{
    noteAllocation();
    // Going to __real_malloc directly keeps one new from counting twice. A size of 0 becomes 1
    // because malloc (0) may return null, which would be thrown as a failure here.
    if (auto* p = __real_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    // Counted once, in the operator this forwards to.
    return operator new (size);
}
void operator delete (void* p) noexcept
{
    // Matches the malloc in operator new; freeing is not counted.
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, size_t) noexcept
{
    std::free (p);
}

// The standard library's temporary buffers (std::stable_sort) take these: without them they would
// come from the runtime's own operator new and be freed by the one above.
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __real_malloc (size == 0 ? 1 : size);
}
void* operator new[] (size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
#endif

namespace RealtimeCounter
{
    bool countsEveryAllocation() noexcept
    {
#ifdef KESTREL_RUNTIME_OWNS_NEW
        return false;
#else
        return true;
#endif
    }

    ScopedCount::ScopedCount() : allocationsBefore (allocationCount), locksBefore (lockCount)
    {
        counting = true;
    }
    ScopedCount::~ScopedCount()
    {
        counting = false;
    }

    size_t ScopedCount::allocations() const noexcept
    {
        return allocationCount - allocationsBefore;
    }

    size_t ScopedCount::locks() const noexcept
    {
        return lockCount - locksBefore;
    }
}
