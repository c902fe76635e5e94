#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Ducking: the wet signal steps back while the input plays and swells up in the gaps. A peak
    follower on the input (the louder channel) with a fast attack and a slow release sets a drop in
    dB: none at or below quietDb, the whole depth at or above loudDb, and a smooth S-curve between,
    so that the repeats neither pump on quiet playing nor click in. It acts on the wet signal after
    the compressor, outside the feedback loop, so the echoes that come back are all there. */
class WetDucker
{
public:
    static constexpr float attackMs = 5.0f, releaseMs = 300.0f;
    static constexpr float quietDb = -40.0f, loudDb = -20.0f;
    static constexpr float deepestDropDb = 24.0f;     // at a depth of 1 (100 %)
    static constexpr double depthRampSeconds = 0.1;   // a depth moved at once ramps, as the levels do

    /** Sets the follower's rate and the depth (0 to 1), and forgets the input heard so far. */
    void prepare (double sampleRate, float depth);

    /** A block's depth, 0 to 1; a change ramps from where it stands. */
    void setDepth (float depth) noexcept { depthRamp.setTargetValue (depth); }

    /** Follows the input of a block and scales the wet signal by the drop at the depth. At depth 0
        the wet signal is left exactly as it is; the follower listens all the same, so that a depth
        turned up comes in on the input's true level. */
    void process (const float* const* input, float* const* wet, int numChannels, int numSamples) noexcept;

    /** The drop in dB at a follower level (linear peak) and depth: the ducking's curve. */
    static float dropDbFor (float level, float depth) noexcept;

private:
    juce::SmoothedValue<float> depthRamp;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    float level = 0.0f;
};
