#pragma once

#include <algorithm>
#include <limits>

/** A setting that the engines take a block at a time, ramped in steps when it moves: a filter's
    corner that jumps makes its filter ring, one that moves in small steps does not. The steps fall
    every stepSamples samples counted from the ramp's start, whatever the blocks, so that the sound
    does not depend on where blocks start. At rest it gives its target exactly. */
class SteppedRamp
{
public:
    /** A move takes rampSteps steps of stepSamples samples. */
    void prepare (int stepSamples, int rampSteps) noexcept;

    /** At the value at once, no ramp under way. */
    void jumpTo (float value) noexcept;

    /** A block's target; a change ramps from where the value stands. */
    void setTarget (float target) noexcept;

    float current() const noexcept { return value; }

    /** The samples until the value next changes: the most the engines may take at this value. */
    int samplesToNextStep() const noexcept { return stepsLeft > 0 ? samplesLeft : std::numeric_limits<int>::max(); }

    /** The engines took this many samples, no more than samplesToNextStep. */
    void advance (int samples) noexcept;

private:
    float value = 0.0f, target = 0.0f, step = 0.0f;
    int stepLength = 1, steps = 1;
    int stepsLeft = 0, samplesLeft = 0;
};
