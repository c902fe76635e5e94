#include "ScopeRing.h"

void ScopeRing::push (float value) noexcept
{
    const auto write = writeIndex.load (std::memory_order_relaxed);
    const auto next = (write + 1) & indexMask;

    // A full ring drops its oldest value before that slot is written; unless the editor has just
    // taken it, in which case there is room already.
    auto read = readIndex.load (std::memory_order_acquire);
    if (next == read)
        readIndex.compare_exchange_strong (read, (read + 1) & indexMask, std::memory_order_acq_rel);

    values[write].store (value, std::memory_order_relaxed);
    writeIndex.store (next, std::memory_order_release);
}

bool ScopeRing::pop (float& value) noexcept
{
    // The audio thread may move the read index on (dropping or emptying) while a value is being
    // taken: then the value taken may already be overwritten, and the editor tries again.
    for (auto read = readIndex.load (std::memory_order_acquire);;)
    {
        if (read == writeIndex.load (std::memory_order_acquire))
            return false;

        const auto taken = values[read].load (std::memory_order_relaxed);

        if (readIndex.compare_exchange_weak (read, (read + 1) & indexMask, std::memory_order_acq_rel))
        {
            value = taken;
            return true;
        }
    }
}

void ScopeRing::clear() noexcept
{
    // Drops every value by moving the read index up to the write index: resetting both indices
    // would let a pop under way store its old read index + 1 after them and replay stale slots.
    readIndex.store (writeIndex.load (std::memory_order_relaxed), std::memory_order_release);
}
