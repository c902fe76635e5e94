#pragma once

#include "BlockParameters.h"
#include "StageBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Ducking: the wet signal steps back while the input plays and swells up in the gaps. A peak
    follower on the input (the louder channel) sets a drop in dB: none at or below quietDb, the
    whole depth at or above loudDb, and a smooth S-curve between, so that the repeats neither pump
    on quiet playing nor click in. The drop comes in with the follower's fast attack and lets go at
    the release's pace, the whole depth in releaseMs, so that the repeats are back in the release
    time after the playing stops; the follower itself lets go fast, so that the release is not
    spent waiting for it. It acts on the wet signal after the compressor, outside the feedback loop,
    so the echoes that come back are all there. */
class WetDucker
{
public:
    static constexpr float attackMs = 5.0f, releaseMs = 300.0f;
    static constexpr float followerReleaseMs = 50.0f;   // fast, yet steady over a low note's cycle
    static constexpr float quietDb = -40.0f, loudDb = -20.0f;
    static constexpr float deepestDropDb = 24.0f;     // at a depth of 1 (100 %)
    static constexpr double depthRampSeconds = 0.1;   // a depth moved at once ramps, as the levels do

    /** Sets the follower's and the drop's rates at the sample rate. */
    void prepare (double sampleRate);

    /** The depth at the block's setting at once; the input heard so far is forgotten. */
    void reset (const BlockParameters&);

    /** A block's depth; a change ramps from where it stands. */
    void setTargets (const BlockParameters& block) noexcept { depthRamp.setTargetValue (depthOf (block)); }

    /** Follows the raw input and scales the wet signal by the drop. With no depth and no drop left
        the wet signal is left exactly as it is; the follower listens all the same, so that a depth
        turned up comes in on the input's true level. */
    void process (const StageBlock&) noexcept;

    /** The drop in dB at a follower level (linear peak) and depth: the ducking's curve. */
    static float dropDbFor (float level, float depth) noexcept;

private:
    /** DUCK's percentage as a depth, 0 to 1. */
    static float depthOf (const BlockParameters&) noexcept;

    juce::SmoothedValue<float> depthRamp;
    float attackCoefficient = 0.0f, followerReleaseCoefficient = 0.0f, releaseDbPerSample = 0.0f;
    float level = 0.0f, dropDb = 0.0f;
};
