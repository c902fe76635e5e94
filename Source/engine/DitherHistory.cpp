#include "DitherHistory.h"

DitherHistory::DitherHistory (int ticksPerStretch) : stretchLength ((size_t) ticksPerStretch), noise ((size_t) numStretches * stretchLength)
{}

const float* DitherHistory::find (uint64_t number, uint32_t start, uint32_t& end) const noexcept
{
    const auto& slot = slotFor (number);
    if (! slot.kept || slot.number != number || slot.start != start)
        return nullptr;

    end = slot.end;
    return noise.data() + (size_t) (number % numStretches) * stretchLength;
}

float* DitherHistory::claim (uint64_t number, uint32_t start) noexcept
{
    auto& slot = slotFor (number);
    if (slot.kept && (slot.number == reading[0] || slot.number == reading[1]))
        return nullptr;

    slot = { number, start, 0, false };
    return noise.data() + (size_t) (number % numStretches) * stretchLength;
}

void DitherHistory::keep (uint64_t number, uint32_t end) noexcept
{
    auto& slot = slotFor (number);
    slot.end = end;
    slot.kept = true;
}
