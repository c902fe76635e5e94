#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** The stream of display values from the audio thread to the editor: a ring for one producer and
    one consumer, with atomic indices and no lock. One slot always stays empty, so that equal
    indices mean empty; a full ring drops its oldest value, so it always holds the newest ones. */
class ScopeRing
{
public:
    static constexpr uint32_t size = 2048;

    /** Audio thread: adds a value, dropping the oldest one when the ring is full. */
    void push (float value) noexcept;

    /** Editor: takes the oldest value; false when there is none. */
    bool pop (float& value) noexcept;

    /** Empties the ring; only while nobody pushes or pops. */
    void clear() noexcept;

private:
    static constexpr uint32_t indexMask = size - 1;
    static_assert ((size & indexMask) == 0, "the indices wrap by masking");

    std::array<float, size> values {};
    std::atomic<uint32_t> writeIndex { 0 };
    std::atomic<uint32_t> readIndex { 0 };
};
