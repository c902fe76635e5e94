#pragma once

#include "Biquad.h"
#include "engine/PT2399Model.h"

namespace TickLoop
{
    /** What each sample of the engine passes through before the modulator ticks and after them:
        the feedback tap added to the input, the input low-pass and its smoother; then the output
        low-pass, the DC blocker, the feedback high-pass and the feedback low-pass. An engine keeps
        one of these in floats; the block loop moves them into the lanes of registers, one engine
        per lane, and every lane does the engine's operations in the engine's order. */
    template <typename Value> struct SampleFilters
    {
        /** Where the feedback low-pass is on: a bool for an engine's own filters, a mask of lanes in registers. */
        using Mask = decltype (Value {} < Value {});

        Biquad<Value> preFilter, outputFilter;

        // The feedback signal is the high-passed output, and also the feedback low-pass's state where that is on.
        Value feedback {}, feedbackSignal {};
        Value preSmootherCoefficient {}, preSmootherState {};
        Value drive { 1.5f };
        Value dcBlockerCoefficient { 0.999f }, dcBlockerLastInput {}, dcBlockerLastOutput {};
        Value feedbackNormalisation { 1.0f / 0.6f };
        Value feedbackHpfCoefficient { 1.0f }, feedbackHpfLastInput {}, feedbackHpfLastOutput {};
        Value feedbackLpfCoefficient { 1.0f };
        Mask feedbackLowPassed {};
        Value outputGain { PT2399Model::outputGain };

        /** What the engine feeds back: its feedback signal scaled by the feedback. */
        Value feedbackTap() const noexcept { return feedback * feedbackSignal; }

        /** The input with a feedback tap added (the engine's own, or another's when their feedback
            crosses), low-passed and smoothed: what the soft clip takes.

            An input near the float limit can overflow the input filters; what they hold then is
            taken as silence, so that nothing past the soft clip ever sees a NaN or an infinity. */
        Value smooth (Value input, Value tap) noexcept
        {
            auto s = input + tap;
            s = preFilter.process (s);
            preSmootherState = (s - preSmootherState) * preSmootherCoefficient + preSmootherState;

            // x - x is 0 exactly when x is finite; the lanes that are not start again from silence.
            const auto finite = preSmootherState - preSmootherState == Value {};
            preSmootherState = finite ? preSmootherState : Value {};
            preFilter.z1 = finite ? preFilter.z1 : Value {};
            preFilter.z2 = finite ? preFilter.z2 : Value {};
            return preSmootherState;
        }

        /** The soft clip's drive, kept away from zero. */
        Value clipDrive() const noexcept { return drive < PT2399Model::smallestDrive ? Value {} + PT2399Model::smallestDrive : drive; }

        /** The demodulated value through the output low-pass and the DC blocker, which is the
            engine's output before its gain; the feedback tap for the next sample comes off it.
            lowPassing tells whether the feedback low-pass is on anywhere: where it is not, the
            filter is skipped, and the signal passes as it is. */
        Value finish (Value demodulated, bool lowPassing) noexcept
        {
            const auto y = outputFilter.process (demodulated);

            const auto dc = dcBlockerCoefficient * dcBlockerLastOutput + (y - dcBlockerLastInput);
            dcBlockerLastInput = y;
            dcBlockerLastOutput = dc;

            const auto h = dc * feedbackNormalisation;
            const auto highPassed = (h + feedbackHpfLastOutput - feedbackHpfLastInput) * feedbackHpfCoefficient;
            feedbackHpfLastInput = h;
            feedbackHpfLastOutput = highPassed;

            // Where the low-pass is off, its state follows the signal, from which it starts when switched on.
            if (lowPassing)
                feedbackSignal = feedbackLowPassed ? (highPassed - feedbackSignal) * feedbackLpfCoefficient + feedbackSignal : highPassed;
            else
                feedbackSignal = highPassed;

            return dc * outputGain;
        }

        /** Visits each member beside its counterpart in another SampleFilters. */
        template <typename Other, typename Visit> void pairWith (Other& other, Visit&& visit)
        {
            preFilter.pairWith (other.preFilter, visit);
            outputFilter.pairWith (other.outputFilter, visit);
            visit (feedback, other.feedback);
            visit (feedbackSignal, other.feedbackSignal);
            visit (preSmootherCoefficient, other.preSmootherCoefficient);
            visit (preSmootherState, other.preSmootherState);
            visit (drive, other.drive);
            visit (dcBlockerCoefficient, other.dcBlockerCoefficient);
            visit (dcBlockerLastInput, other.dcBlockerLastInput);
            visit (dcBlockerLastOutput, other.dcBlockerLastOutput);
            visit (feedbackNormalisation, other.feedbackNormalisation);
            visit (feedbackHpfCoefficient, other.feedbackHpfCoefficient);
            visit (feedbackHpfLastInput, other.feedbackHpfLastInput);
            visit (feedbackHpfLastOutput, other.feedbackHpfLastOutput);
            visit (feedbackLpfCoefficient, other.feedbackLpfCoefficient);
            visit (feedbackLowPassed, other.feedbackLowPassed);
            visit (outputGain, other.outputGain);
        }
    };
}
