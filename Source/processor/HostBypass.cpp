/*
 * Mixes the dry input over the finished wet output, drawing one fade value per sample for all the
 * channels so that they cross over together.
 */
#include "HostBypass.h"

void HostBypass::process (const StageBlock& block) noexcept
{
    auto* const* output = block.wet;
    const auto* const* input = block.dry;
    const auto numChannels = block.numChannels, length = block.length;

    if (! fade.isSmoothing())
    {
        // A settled fade sits at 0, where the output is left untouched, or at 1, where the input
        // replaces it.
        if (fade.getTargetValue() > 0.0f)
            for (int channel = 0; channel < numChannels; ++channel)
                std::copy (input[channel], input[channel] + length, output[channel]);

        return;
    }

    for (int i = 0; i < length; ++i)
    {
        const auto amount = fade.getNextValue();

        // Exact at both ends: the output itself at 0, the input itself at 1.
        for (int channel = 0; channel < numChannels; ++channel)
            output[channel][i] = output[channel][i] * (1.0f - amount) + input[channel][i] * amount;
    }
}
