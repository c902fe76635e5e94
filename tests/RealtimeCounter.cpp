#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// The test binary is linked with --wrap for malloc, calloc and realloc, so the calls from our code
// and JUCE's land here first; operator new is replaced for the whole program.
extern "C" void* __real_malloc (size_t);
extern "C" void* __real_calloc (size_t, size_t);
extern "C" void* __real_realloc (void*, size_t);

namespace
{
    thread_local bool counting = false;
    thread_local size_t count = 0;

    void note() noexcept
    {
        if (counting)
            ++count;
    }
}

extern "C" void* __wrap_malloc (size_t size)
{
    note();
    return __real_malloc (size);
}
extern "C" void* __wrap_calloc (size_t n, size_t size)
{
    note();
    return __real_calloc (n, size);
}
extern "C" void* __wrap_realloc (void* p, size_t size)
{
    note();
    return __real_realloc (p, size);
}

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTREL_RUNTIME_OWNS_NEW 1
#endif
#endif

#ifndef KESTREL_RUNTIME_OWNS_NEW
void* operator new (size_t size)
{
    note();
    if (auto* p = __real_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    return operator new (size);
}
void operator delete (void* p) noexcept
{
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
#endif

namespace AllocationCounter
{
    bool countsEveryAllocation() noexcept
    {
#ifdef KESTREL_RUNTIME_OWNS_NEW
        return false;
#else
        return true;
#endif
    }

    ScopedCount::ScopedCount() : before (count)
    {
        counting = true;
    }
    ScopedCount::~ScopedCount()
    {
        counting = false;
    }

    size_t ScopedCount::allocations() const noexcept
    {
        return count - before;
    }
}
