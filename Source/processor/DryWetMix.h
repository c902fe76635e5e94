#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The end of the audio path: the dry and wet signals at their smoothed gains, crossfaded to the
    raw input by the passthrough amount. With Trails on, only the dry path crossfades, the wet one
    sounds on at its level, and the chips' input fades out as the passthrough fades in, so that the
    echoes already in the chips ring out. */
class DryWetMix
{
public:
    /** Gains and passthrough where they are, no ramp under way: 0.2 s ramps for the gains, 0.1 s for the passthrough. */
    void prepare (double sampleRate, float dryGain, float wetGain, bool passthrough);

    /** A block's targets; a change ramps from where the gain stands. */
    void setTargets (float dryGain, float wetGain, bool passthrough);

    /** Before the chips: with Trails, their input fades as the passthrough rises. */
    void fadeChipInput (float* const* wet, int numChannels, int length, bool trails);

    /** The mix into wet, from the raw input (dry) and the chips' output (wet). */
    void mix (float* const* wet, const float* const* dry, int numChannels, int length, bool trails);

private:
    juce::SmoothedValue<float> dryGain, wetGain, passthroughMix;
    juce::SmoothedValue<float> chipInputFade;   // with passthroughMix's ramp and targets, sample for sample
};
