#pragma once

#include <cstddef>

/** Counts the heap allocations made on the calling thread while a ScopedCount is alive: every
    operator new, and every malloc, calloc and realloc from the code linked into the tests. */
namespace AllocationCounter
{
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
