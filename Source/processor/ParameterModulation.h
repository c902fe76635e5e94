#pragma once

#include "Parameters.h"

#include <algorithm>
#include <array>
#include <atomic>

/** What a host's modulator adds to the parameters that the audio reads, in each parameter's own
    units, while the parameter itself, its automation and the editor's control stay where the user
    put them. Only numbers are modulated: a choice or a switch has no amount between its steps.

    The audio thread sets the amounts; the editor reads them, to show where the sound stands. */
class ParameterModulation
{
public:
    static constexpr bool isModulatable (const ParameterRow& row) noexcept { return row.kind == ParameterKind::number; }

    /** Audio thread: the amount from now on; 0 ends the modulation. Ignored for a parameter that
        is not modulatable, and for an amount that is no number. */
    void set (size_t tableIndex, float amount) noexcept
    {
        if (isModulatable (parameterTable[tableIndex]) && std::isfinite (amount))
            amounts[tableIndex].store (amount, std::memory_order_relaxed);
    }

    /** Audio thread: every modulation ends, as when a host's processing starts afresh. */
    void clear() noexcept
    {
        for (auto& amount : amounts)
            amount.store (0.0f, std::memory_order_relaxed);
    }

    /** From any thread. */
    float amount (size_t tableIndex) const noexcept { return amounts[tableIndex].load (std::memory_order_relaxed); }

    /** The value the audio uses: the parameter's own moved by the amount, held within the range.
        Without modulation it is the parameter's value to the bit. */
    float apply (size_t tableIndex, float value) const noexcept
    {
        const auto offset = amount (tableIndex);

        if (juce::exactlyEqual (offset, 0.0f))
            return value;

        const auto& row = parameterTable[tableIndex];
        return std::clamp (value + offset, row.minimum, row.maximum);
    }

private:
    std::array<std::atomic<float>, parameterTable.size()> amounts {};
};
