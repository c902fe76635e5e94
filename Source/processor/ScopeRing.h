#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** The stream of display values from the audio thread to the editor: a ring for one producer and
    one consumer, with atomic indices and no lock. One slot always stays empty, so that equal
    indices mean empty; a full ring drops its oldest value, so it always holds the newest ones.
    Dropping means the audio thread may overwrite the slot the editor is reading, so the slots are
    atomic too (relaxed: a plain move on x86-64); the editor then sees the old or the new value. */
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

    std::array<std::atomic<float>, size> values {};
    static_assert (std::atomic<float>::is_always_lock_free, "the audio thread must never wait on a slot");
    std::atomic<uint32_t> writeIndex { 0 };
    std::atomic<uint32_t> readIndex { 0 };
};
