/*
 * Keeps noise in 128 slots picked by stretch number modulo 128: a generator tries find() first,
 * and on a miss calls claim(), fills the room, then calls keep().
 */
#include "DitherHistory.h"

DitherHistory::DitherHistory (int ticksPerStretch) : stretchLength ((size_t) ticksPerStretch), noise ((size_t) numStretches * stretchLength)
{}

DitherHistory::Loan::Loan (DitherHistory& lent, uint64_t firstUsersStretch, uint64_t secondUsersStretch) noexcept : history (lent)
{
    history.reading = { firstUsersStretch, secondUsersStretch };
}

DitherHistory::Loan::~Loan()
{
    history.reading = { noStretch, noStretch };
}

const float* DitherHistory::Loan::find (uint64_t number, uint32_t start, uint32_t& end) const noexcept
{
    const auto& slot = history.slotFor (number);
    if (! slot.kept || slot.number != number || slot.start != start)
        return nullptr;

    end = slot.end;
    return history.noise.data() + (size_t) (number % numStretches) * history.stretchLength;
}

float* DitherHistory::Loan::claim (uint64_t number, uint32_t start) noexcept
{
    auto& slot = history.slotFor (number);
    // Stretch 130 shares slot 2 with stretch 2, so while either generator is on a kept stretch 2
    // this refuses, and the caller must work the noise out elsewhere.
    if (slot.kept && (slot.number == history.reading[0] || slot.number == history.reading[1]))
        return nullptr;

    // Unkept until keep() runs, so find() cannot hand out noise still being filled.
    slot = { number, start, 0, false };
    return history.noise.data() + (size_t) (number % numStretches) * history.stretchLength;
}

void DitherHistory::Loan::keep (uint64_t number, uint32_t end) noexcept
{
    auto& slot = history.slotFor (number);
    slot.end = end;
    slot.kept = true;
}
