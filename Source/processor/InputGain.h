#pragma once

#include "BlockParameters.h"
#include "StageBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The first stage: keeps the raw input as the dry signal, a NaN or an infinity taken as silence,
    and scales the wet one by the smoothed input level. */
class InputGain
{
public:
    /** A moved input level ramps over this time, as the other levels do. */
    static constexpr double rampSeconds = 0.2;

    void prepare (double sampleRate) { gain.reset (sampleRate, rampSeconds); }
    void reset (const BlockParameters& block) { gain.setCurrentAndTargetValue (targetOf (block)); }
    void setTargets (const BlockParameters& block) { gain.setTargetValue (targetOf (block)); }
    void process (const StageBlock& block) noexcept;

private:
    static float targetOf (const BlockParameters&) noexcept;

    juce::SmoothedValue<float> gain;
};
