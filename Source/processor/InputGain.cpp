#include "InputGain.h"

#include "FiniteSamples.h"

float InputGain::targetOf (const BlockParameters& block) noexcept
{
    return ParameterCurves::gainForLevel (block[ParameterIDs::inputLevel]);
}

void InputGain::process (const StageBlock& block) noexcept
{
    const auto apply = [&block] (int channel, int i, float g)
    {
        const auto x = FiniteSamples::orSilence (block.wet[channel][i]);
        block.dry[channel][i] = x;
        block.wet[channel][i] = x * g;
    };

    // A gain that has arrived gives its target at every sample: read it once, and the loops have
    // no smoother in them.
    if (! gain.isSmoothing())
    {
        const auto g = gain.getTargetValue();
        for (int channel = 0; channel < block.numChannels; ++channel)
            for (int i = 0; i < block.length; ++i)
                apply (channel, i, g);
        return;
    }

    for (int i = 0; i < block.length; ++i)
    {
        const auto g = gain.getNextValue();
        for (int channel = 0; channel < block.numChannels; ++channel)
            apply (channel, i, g);
    }
}
