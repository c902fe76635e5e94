#pragma once

#include "StageBlock.h"

#include <cmath>
#include <limits>

/** Hold's loop: while Hold is on, the feedback moves to where the repeats sustain. The chips lose a
    little more each time round at some frequencies than at others (their filters and the
    demodulator's corner), so no one feedback holds every sound; instead the loop listens to the
    chips' output over each round of the line and moves the feedback to take away what the last
    round grew or lost against the one before, and a little more toward the first round held, so
    that the repeats stay as loud as they are once the feedback has arrived where Hold takes it. It starts from a feedback of 1, where the
   tap's normalisation makes the loop's gain 1 in the chips' passband, and stays within a range around it where the chips' soft clip bounds
   what grows. Released, it gives the feedback back to the knob. A round's end falls at its sample, whatever the blocks, so the sound does
   not depend on where they start. */
class HoldingLoop
{
public:
    static constexpr float sustainingFeedback = 1.0f;
    static constexpr float lowestGain = 0.8f, highestGain = 1.5f;   // around the sustaining feedback

    /** The feedback takes rampSeconds to move: the loop listens from when it has arrived. */
    void prepare (double newSampleRate, double rampSeconds) noexcept
    {
        sampleRate = newSampleRate;
        settleLength = (int) std::lround (rampSeconds * sampleRate);
    }

    /** Not holding, nothing heard. */
    void reset() noexcept;

    /** A block's settings: whether Hold is on, and how long a round of the loop takes. */
    void setTargets (bool holding, double roundSeconds) noexcept;

    /** The feedback the engines take: the knob's, or while holding the feedback that sustains. */
    float feedbackFor (float knob) const noexcept { return holding ? sustainingFeedback * gain : knob; }

    /** Samples until the round ends, where a section of a block must end too. */
    int samplesToRoundEnd() const noexcept { return holding ? samplesLeft : std::numeric_limits<int>::max(); }

    /** The chips' output of a section; true when it ended a round and the feedback moved. */
    bool listen (const StageBlock& chipsOutput) noexcept;

private:
    double sampleRate = 48000.0;
    bool holding = false;
    int roundLength = 1, samplesLeft = 1;
    int settleLength = 0, settling = 0;                          // samples until the feedback has arrived
    double roundPower = 0.0, heldPower = 0.0, lastPower = 0.0;   // 0: that round is still to be heard
    float gain = 1.0f;
};
