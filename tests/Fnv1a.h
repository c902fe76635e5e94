#pragma once

#include <cstdint>

/** FNV-1a, 64 bits: one number that any changed value changes, for pinning long outputs in tests. */
class Fnv1a
{
public:
    /** Takes one value whole: a byte, or the bits of a result. */
    void add (std::uint64_t value) noexcept
    {
        hash ^= value;
        hash *= 0x100000001b3ull;   // FNV's 64-bit prime
    }

    std::uint64_t value() const noexcept { return hash; }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;   // FNV's 64-bit offset basis
};
