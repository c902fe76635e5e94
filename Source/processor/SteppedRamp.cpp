/*
 * Moves a value to its target in equal steps: setTarget works out the step, and advance counts
 * samples down and applies it.
 */
#include "SteppedRamp.h"

#include <functional>

void SteppedRamp::prepare (int stepSamples, int rampSteps) noexcept
{
    stepLength = std::max (stepSamples, 1);
    steps = std::max (rampSteps, 1);
}

void SteppedRamp::jumpTo (float newValue) noexcept
{
    value = target = newValue;
    stepsLeft = 0;
}

void SteppedRamp::setTarget (float newTarget) noexcept
{
    // Repeating the target must not restart samplesLeft, or blocks shorter than a step would never
    // move the value.
    if (std::equal_to<float>() (newTarget, target))
        return;

    target = newTarget;
    step = (target - value) / (float) steps;
    stepsLeft = steps;
    samplesLeft = stepLength;
}

void SteppedRamp::advance (int samples) noexcept
{
    if (stepsLeft == 0 || (samplesLeft -= samples) > 0)
        return;

    // The last step lands on the target itself.
    value = --stepsLeft == 0 ? target : value + step;
    samplesLeft = stepLength;
}
