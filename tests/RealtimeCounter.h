#pragma once

#include <cstddef>

/** Counts what the audio thread must never do, on the calling thread while a ScopedCount is alive:
    heap allocations (every operator new, and every malloc, calloc and realloc from the code linked
    into the tests) and lock waits (every pthread mutex, read-write lock, spin lock, condition and
    semaphore wait, which std::mutex and JUCE's CriticalSection come down to). */
namespace RealtimeCounter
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
        size_t locks() const noexcept;

    private:
        size_t allocationsBefore, locksBefore;
    };
}
