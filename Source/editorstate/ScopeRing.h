#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** The stream of display values from the audio thread to the editor: a ring for one producer and
    one consumer, with atomic indices and no lock. One slot always stays empty, so that equal
    indices mean empty; a full ring drops its oldest value, so it always holds the newest ones.
    Only the audio thread writes the write index. Both threads move the read index on: the audio
    thread to drop values (prepareToPlay empties the ring while the editor may be reading), the
    editor to take one, with a compare-and-swap that fails when values were dropped meanwhile, so
    that it never undoes a drop nor keeps a value overwritten while it read. The slots are atomic
    too (relaxed: a plain move on x86-64). */
class ScopeRing
{
public:
    static constexpr uint32_t size = 2048;

    /** Audio thread: adds a value, dropping the oldest one when the ring is full. */
    void push (float value) noexcept;

    /** Editor: takes the oldest value; false when there is none. */
    bool pop (float& value) noexcept;

    /** Audio thread: drops every value; the editor may be taking one meanwhile. */
    void clear() noexcept;

private:
    static constexpr uint32_t indexMask = size - 1;
    static_assert ((size & indexMask) == 0, "the indices wrap by masking");

    std::array<std::atomic<float>, size> values {};
    static_assert (std::atomic<float>::is_always_lock_free, "the audio thread must never wait on a slot");
    std::atomic<uint32_t> writeIndex { 0 };
    std::atomic<uint32_t> readIndex { 0 };
};
