#pragma once

#include <cstddef>

/** Counts the heap allocations made on the calling thread while a ScopedCount is alive: every
    operator new, and every malloc, calloc and realloc from the code linked into the tests. */
namespace AllocationCounter
{
    /** False in ThreadSanitizer builds, whose runtime keeps operator new and delete to itself:
        there the count misses every new, and checks that rely on it are left to the other builds. */
    bool countsEveryAllocation() noexcept;

    class ScopedCount
    {
    public:
        ScopedCount();
        ~ScopedCount();

        size_t allocations() const noexcept;

    private:
        size_t before;
    };
}
