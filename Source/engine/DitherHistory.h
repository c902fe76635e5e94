#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

/** The stretches of the dither that two generators of the same sequence worked out lately, kept
    for the other: when the two channels' clocks differ, each channel runs through the same
    sequence at its own pace, and what the one ahead worked out, the one behind can take.

    A stretch's noise follows from its start state alone, so a kept stretch never goes stale; a
    slot is only given to another stretch while neither generator is reading the one it holds.
    The history is used only through a Loan, which knows what each generator reads. */
class DitherHistory
{
public:
    // Enough for the lag of a deep, fast modulation at the highest clock (some 90 stretches).
    static constexpr int numStretches = 128;

    /** A history of stretches of this many ticks each. */
    explicit DitherHistory (int ticksPerStretch);

    /** The history lent to both generators for a run of ticks. From its start to its end it marks
        the stretch that each generator (user 0 or 1) is on, so that no slot a generator reads from
        is given to another stretch: noise taken from the history stays valid while it is read.
        Slots change only under a loan. */
    class Loan
    {
    public:
        /** Lent to two generators that are now on these stretches. */
        Loan (DitherHistory&, uint64_t firstUsersStretch, uint64_t secondUsersStretch) noexcept;
        ~Loan();

        /** Generator user is now on stretch number. */
        void markReading (int user, uint64_t number) noexcept { history.reading[(size_t) user] = number; }

        /** The noise of stretch number from start, and the state after it, if kept. */
        const float* find (uint64_t number, uint32_t start, uint32_t& end) const noexcept;

        /** Room for stretch number from start, to be filled and then kept(); none while the stretch
            now in its slot is being read. */
        float* claim (uint64_t number, uint32_t start) noexcept;
        void keep (uint64_t number, uint32_t end) noexcept;

    private:
        DitherHistory& history;

        Loan (const Loan&) = delete;
        Loan& operator= (const Loan&) = delete;
    };

private:
    // No stretch: what a generator reads while the history is not lent.
    static constexpr uint64_t noStretch = ~uint64_t {};

    struct Slot
    {
        uint64_t number = 0;
        uint32_t start = 0, end = 0;
        bool kept = false;
    };

    Slot& slotFor (uint64_t number) noexcept { return slots[(size_t) (number % numStretches)]; }
    const Slot& slotFor (uint64_t number) const noexcept { return slots[(size_t) (number % numStretches)]; }

    size_t stretchLength;
    std::vector<float> noise;
    std::array<Slot, numStretches> slots {};
    std::array<uint64_t, 2> reading { noStretch, noStretch };
};
