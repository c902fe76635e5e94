/*
 * Passes floats through a masked ring: push fills a slot and then publishes writeIndex, while pop
 * reads a slot and then gives it up through readIndex.
 */
#include "ScopeRing.h"

void ScopeRing::push (float value) noexcept
{
    const auto write = writeIndex.load (std::memory_order_relaxed);
    const auto next = (write + 1) & indexMask;
    const auto read = readIndex.load (std::memory_order_acquire);

    // If this meets a pop, at worst one display value is skipped or read twice.
    if (next == read)
        readIndex.store ((read + 1) & indexMask, std::memory_order_release);

    values[write].store (value, std::memory_order_relaxed);
    // Stored with release after the slot, pairing with pop's acquire, so a reader that sees the
    // new index also sees the value.
    writeIndex.store (next, std::memory_order_release);
}

bool ScopeRing::pop (float& value) noexcept
{
    const auto read = readIndex.load (std::memory_order_relaxed);

    if (read == writeIndex.load (std::memory_order_acquire))
        return false;

    value = values[read].load (std::memory_order_relaxed);
    readIndex.store ((read + 1) & indexMask, std::memory_order_release);
    return true;
}

void ScopeRing::clear() noexcept
{
    writeIndex = 0;
    readIndex = 0;
}
