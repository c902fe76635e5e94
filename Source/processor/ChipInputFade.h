#pragma once

#include "BlockParameters.h"
#include "StageBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Shuts the chips' input, so that nothing new goes round while what is in them rings on: with
    Trails while Passthrough is on, and while Hold holds the repeats. It fades over the
    passthrough's time, out and back in, so that neither switch clicks. */
class ChipInputFade
{
public:
    static constexpr double rampSeconds = 0.1;

    void prepare (double sampleRate) { fade.reset (sampleRate, rampSeconds); }
    void reset (const BlockParameters& block) { fade.setCurrentAndTargetValue (targetOf (block)); }
    void setTargets (const BlockParameters& block) { fade.setTargetValue (targetOf (block)); }

    /** The chips' input, in the wet path, faded. */
    void process (const StageBlock& block) noexcept;

private:
    /** 1 shuts the input. */
    static float targetOf (const BlockParameters&) noexcept;

    juce::SmoothedValue<float> fade;
};
