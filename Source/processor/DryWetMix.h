#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The end of the audio path: the dry and wet signals at their smoothed gains, crossfaded to the
    raw input by the passthrough amount. With Trails on as the passthrough comes, only the dry path
    crossfades, the wet one sounds on at its level, and the chips' input fades out, so that the
    echoes already in the chips ring out. Trails turned on while the passthrough is on fades the
    chips' input out and leaves the wet path silent, as the passthrough left it; turned off while
    the echoes ring, it fades them out and the chips' input back in. Every change ramps. */
class DryWetMix
{
public:
    /** Gains and passthrough where they are, no ramp under way: 0.2 s ramps for the gains, 0.1 s
        for the passthrough and what Trails does. */
    void prepare (double sampleRate, float dryGain, float wetGain, bool passthrough, bool trails);

    /** A block's targets; a change ramps from where it stands. */
    void setTargets (float dryGain, float wetGain, bool passthrough, bool trails);

    /** Before the chips: with Trails, their input fades as the passthrough rises. */
    void fadeChipInput (float* const* wet, int numChannels, int length);

    /** The mix into wet, from the raw input (dry) and the chips' output (wet). */
    void mix (float* const* wet, const float* const* dry, int numChannels, int length);

private:
    juce::SmoothedValue<float> dryGain, wetGain, passthroughMix;
    juce::SmoothedValue<float> chipInputFade;   // 1 shuts the chips' input: Trails during a passthrough
    juce::SmoothedValue<float> ringOut;         // 1: the wet path sounds on through a passthrough
};
