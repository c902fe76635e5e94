#pragma once

#include "StageBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The host's bypass (the VST3's bypass parameter, the LV2's lv2:enabled port): the output fades
    to the raw input in the passthrough's time, and back, while the chips run on, so that neither
    switch clicks and the echoes come back where they would be. Fully bypassed, the output is the
    input, bit for bit; not bypassed, this stage leaves the output alone. */
class HostBypass
{
public:
    /** As the passthrough's crossfade. */
    static constexpr double rampSeconds = 0.1;

    void prepare (double sampleRate) { fade.reset (sampleRate, rampSeconds); }

    /** The host's switch at once, no fade under way: as the chips start afresh. */
    void reset (bool bypassed) noexcept { fade.setCurrentAndTargetValue (bypassed ? 1.0f : 0.0f); }

    /** A block's switch; a change fades from where the output stands. */
    void setTarget (bool bypassed) noexcept { fade.setTargetValue (bypassed ? 1.0f : 0.0f); }

    /** Fades the output, in the wet path, toward the raw input by the bypass amount. */
    void process (const StageBlock&) noexcept;

private:
    juce::SmoothedValue<float> fade;
};
