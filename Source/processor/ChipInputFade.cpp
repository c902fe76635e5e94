/*
 * Turns the switches into a target of 1 or 0 and scales the wet samples by one minus the smoothed
 * amount.
 */
#include "ChipInputFade.h"

float ChipInputFade::targetOf (const BlockParameters& block) noexcept
{
    namespace ID = ParameterIDs;
    const auto ringingOut = block.isOn (ID::passthrough) && block.isOn (ID::trails);
    return ringingOut || block.isOn (ID::hold) ? 1.0f : 0.0f;
}

void ChipInputFade::process (const StageBlock& block) noexcept
{
    if (! fade.isSmoothing() && juce::exactlyEqual (fade.getTargetValue(), 0.0f))
        return;

    // The fade advances once per sample, not per channel, so its length does not depend on the
    // channel count.
    for (int i = 0; i < block.length; ++i)
    {
        const auto keep = 1.0f - fade.getNextValue();
        for (int channel = 0; channel < block.numChannels; ++channel)
            block.wet[channel][i] *= keep;
    }
}
