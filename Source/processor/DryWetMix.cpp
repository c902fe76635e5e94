#include "DryWetMix.h"

#include "FiniteSamples.h"

void DryWetMix::prepare (double sampleRate, float dry, float wet, bool passthrough)
{
    const auto reset = [sampleRate] (juce::SmoothedValue<float>& gain, double rampSeconds, float value)
    {
        gain.reset (sampleRate, rampSeconds);
        gain.setCurrentAndTargetValue (value);
    };

    reset (dryGain, 0.2, dry);
    reset (wetGain, 0.2, wet);
    reset (passthroughMix, 0.1, passthrough ? 1.0f : 0.0f);
    reset (chipInputFade, 0.1, passthrough ? 1.0f : 0.0f);
}

void DryWetMix::setTargets (float dry, float wet, bool passthrough)
{
    dryGain.setTargetValue (dry);
    wetGain.setTargetValue (wet);
    passthroughMix.setTargetValue (passthrough ? 1.0f : 0.0f);
    chipInputFade.setTargetValue (passthrough ? 1.0f : 0.0f);
}

/** With Trails, the chips' input fades out as the passthrough fades in, so that their echoes ring out. */
void DryWetMix::fadeChipInput (float* const* wet, int numChannels, int length, bool trails)
{
    if (! trails)
    {
        chipInputFade.skip (length);
        return;
    }

    for (int i = 0; i < length; ++i)
    {
        const auto keep = 1.0f - chipInputFade.getNextValue();
        for (int channel = 0; channel < numChannels; ++channel)
            wet[channel][i] *= keep;
    }
}

/** Dry and wet at their smoothed gains, crossfaded to the raw input by the passthrough amount;
    with Trails only the dry path crossfades, and the wet one sounds on at its level. */
void DryWetMix::mix (float* const* wet, const float* const* dry, int numChannels, int length, bool trails)
{
    const auto mix = [&] (int channel, int i, float d, float w, float p)
    {
        const auto x = dry[channel][i];
        const auto y = wet[channel][i];

        if (trails)
        {
            const auto direct = x * d;
            wet[channel][i] = FiniteSamples::orSilence ((x - direct) * p + direct + w * y);
            return;
        }

        const auto mixed = x * d + w * y;
        wet[channel][i] = FiniteSamples::orSilence ((x - mixed) * p + mixed);
    };

    // Gains that have arrived give their targets at every sample: read them once, and the loops
    // have no smoothers in them.
    if (! dryGain.isSmoothing() && ! wetGain.isSmoothing() && ! passthroughMix.isSmoothing())
    {
        const auto d = dryGain.getTargetValue(), w = wetGain.getTargetValue(), p = passthroughMix.getTargetValue();
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < length; ++i)
                mix (channel, i, d, w, p);
        return;
    }

    for (int i = 0; i < length; ++i)
    {
        const auto d = dryGain.getNextValue();
        const auto w = wetGain.getNextValue();
        const auto p = passthroughMix.getNextValue();

        for (int channel = 0; channel < numChannels; ++channel)
            mix (channel, i, d, w, p);
    }
}
