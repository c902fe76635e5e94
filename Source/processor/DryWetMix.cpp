#include "DryWetMix.h"

#include "FiniteSamples.h"

void DryWetMix::prepare (double sampleRate, float dry, float wet, bool passthrough, bool trails)
{
    const auto reset = [sampleRate] (juce::SmoothedValue<float>& gain, double rampSeconds, float value)
    {
        gain.reset (sampleRate, rampSeconds);
        gain.setCurrentAndTargetValue (value);
    };

    reset (dryGain, 0.2, dry);
    reset (wetGain, 0.2, wet);
    reset (passthroughMix, 0.1, passthrough ? 1.0f : 0.0f);
    reset (chipInputFade, 0.1, passthrough && trails ? 1.0f : 0.0f);
    reset (ringOut, 0.1, trails ? 1.0f : 0.0f);
}

void DryWetMix::setTargets (float dry, float wet, bool passthrough, bool trails)
{
    dryGain.setTargetValue (dry);
    wetGain.setTargetValue (wet);
    chipInputFade.setTargetValue (passthrough && trails ? 1.0f : 0.0f);

    // The echoes ring out through a passthrough only if Trails was on as it came: while none is
    // heard, the wet path is set for the next; once one is under way, Trails turned on leaves the
    // wet path where the passthrough takes it, and turned off fades the ringing echoes out.
    if (juce::exactlyEqual (passthroughMix.getCurrentValue(), 0.0f))
        ringOut.setCurrentAndTargetValue (trails ? 1.0f : 0.0f);
    else if (! trails)
        ringOut.setTargetValue (0.0f);

    passthroughMix.setTargetValue (passthrough ? 1.0f : 0.0f);
}

/** With Trails, the chips' input fades out as the passthrough fades in, so that their echoes ring out. */
void DryWetMix::fadeChipInput (float* const* wet, int numChannels, int length)
{
    if (! chipInputFade.isSmoothing() && juce::exactlyEqual (chipInputFade.getTargetValue(), 0.0f))
        return;

    for (int i = 0; i < length; ++i)
    {
        const auto keep = 1.0f - chipInputFade.getNextValue();
        for (int channel = 0; channel < numChannels; ++channel)
            wet[channel][i] *= keep;
    }
}

/** Dry and wet at their smoothed gains, crossfaded to the raw input by the passthrough amount;
    where the echoes ring out, only the dry path crossfades, and the wet one sounds on at its level. */
void DryWetMix::mix (float* const* wet, const float* const* dry, int numChannels, int length)
{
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
