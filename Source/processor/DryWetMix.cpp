#include "DryWetMix.h"

#include "FiniteSamples.h"

namespace
{
    namespace ID = ParameterIDs;
    using ParameterCurves::gainForLevel;

    // The levels' ramps, and the passthrough's and Trails', as long as ChipInputFade's.
    constexpr double levelRampSeconds = 0.2, switchRampSeconds = 0.1;
}

void DryWetMix::prepare (double sampleRate)
{
    dryGain.reset (sampleRate, levelRampSeconds);
    wetGain.reset (sampleRate, levelRampSeconds);
    passthroughMix.reset (sampleRate, switchRampSeconds);
    ringOut.reset (sampleRate, switchRampSeconds);
}

void DryWetMix::reset (const BlockParameters& block)
{
    dryGain.setCurrentAndTargetValue (gainForLevel (block[ID::dryLevel]));
    wetGain.setCurrentAndTargetValue (gainForLevel (block[ID::wetLevel]));
    passthroughMix.setCurrentAndTargetValue (block.isOn (ID::passthrough) ? 1.0f : 0.0f);
    ringOut.setCurrentAndTargetValue (block.isOn (ID::trails) ? 1.0f : 0.0f);
}

void DryWetMix::setTargets (const BlockParameters& block)
{
    const auto passthrough = block.isOn (ID::passthrough), trails = block.isOn (ID::trails);
    dryGain.setTargetValue (gainForLevel (block[ID::dryLevel]));
    wetGain.setTargetValue (gainForLevel (block[ID::wetLevel]));

    // The echoes ring out through a passthrough only if Trails was on as it came: while none is
    // heard, the wet path is set for the next; once one is under way, Trails turned on leaves the
    // wet path where the passthrough takes it, and turned off fades the ringing echoes out.
    if (juce::exactlyEqual (passthroughMix.getCurrentValue(), 0.0f))
        ringOut.setCurrentAndTargetValue (trails ? 1.0f : 0.0f);
    else if (! trails)
        ringOut.setTargetValue (0.0f);

    passthroughMix.setTargetValue (passthrough ? 1.0f : 0.0f);
}

/** Dry and wet at their smoothed gains, crossfaded to the raw input by the passthrough amount;
    where the echoes ring out, only the dry path crossfades, and the wet one sounds on at its level. */
void DryWetMix::process (const StageBlock& block) noexcept
{
    const auto* const* dry = block.dry;
    auto* const* wet = block.wet;
    const auto numChannels = block.numChannels, length = block.length;
    const auto ringing = ringOut.isSmoothing() ? -1.0f : ringOut.getTargetValue();

    const auto mix = [&] (int channel, int i, float d, float w, float p, float r)
    {
        const auto x = dry[channel][i];
        const auto y = wet[channel][i];

        if (juce::exactlyEqual (ringing, 1.0f))
        {
            const auto direct = x * d;
            wet[channel][i] = FiniteSamples::orSilence ((x - direct) * p + direct + w * y);
            return;
        }

        const auto mixed = x * d + w * y;
        const auto crossfaded = (x - mixed) * p + mixed;

        // Between the two, while Trails fades the ringing echoes out: the wet path's share that the
        // crossfade takes away, given back by the ring-out amount.
        wet[channel][i] = FiniteSamples::orSilence (ringing < 0.0f ? crossfaded + r * p * w * y : crossfaded);
    };

    // Gains that have arrived give their targets at every sample: read them once, and the loops
    // have no smoothers in them.
    if (! dryGain.isSmoothing() && ! wetGain.isSmoothing() && ! passthroughMix.isSmoothing() && ! ringOut.isSmoothing())
    {
        const auto d = dryGain.getTargetValue(), w = wetGain.getTargetValue(), p = passthroughMix.getTargetValue();
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < length; ++i)
                mix (channel, i, d, w, p, ringing);
        return;
    }

    for (int i = 0; i < length; ++i)
    {
        const auto d = dryGain.getNextValue();
        const auto w = wetGain.getNextValue();
        const auto p = passthroughMix.getNextValue();
        const auto r = ringOut.getNextValue();

        for (int channel = 0; channel < numChannels; ++channel)
            mix (channel, i, d, w, p, r);
    }
}
