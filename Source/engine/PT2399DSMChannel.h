#pragma once

#include "ClockMotion.h"
#include "DitherHistory.h"
#include "PT2399Model.h"
#include "engine/tickloop/EngineState.h"

#include <cstdint>
#include <memory>
#include <vector>

/** One audio channel of the PT2399 echo chip: the input is low-passed and soft-clipped, turned
    into a single-bit stream by a second-order delta-sigma modulator on its own clock, delayed in a
    bit line of fixed length, and turned back into audio by a one-pole demodulator. A high-passed
    copy of the output, low-passed too if asked, feeds back into the next input sample.

    As on the chip, the resistance on pin 6 sets the clock, and with it the delay time: the line
    length is fixed, so longer delays are coarser. The oversampling factor multiplies both the clock
    and the line length, so it changes the noise but not the delay.

    The clock moves sample by sample (ClockMotion): it glides to a new delay time and follows a
    modulation; without either it stands still, and a block runs at one clock as on the chip.

    Call prepare() before the first sample, setClockMotion(), setParameters() and
    setFeedbackLowPass() once per block, in that order, then process the block's samples. The engine
    allocates only when it is built: its line has room for the largest oversampling factor, so that
    a change of factor (rebuild()) allocates nothing.

    The modulator runs many clock ticks per sample, each waiting on the comparator decision of the
    one before. The tick loop therefore follows both outcomes of the decision until it is known, and
    runs two channels side by side, as does everything else a sample goes through; a block runs in
    one loop that keeps the state in registers. None of it changes a single output bit.

    Where each stage of a sample in the plain model kept with the tests (LiteralPT2399Channel's
    processSample) is done here, in the order the model takes them:

    | the model's stage                                   | done by                                           |
    |-----------------------------------------------------|---------------------------------------------------|
    | input plus feedback, pre-filter, smoother, tanh     | tickloop/SampleStage.h: SampleStage::drive        |
    | control period, glide, modulation (clockHz)         | ClockMotion::next, ClockMotion::startControlPeriod|
    | clock phase, ticks in the sample                    | tickloop/BlockRunner.h: BlockRunner::runBlock     |
    |                                                     | (two clocks: tickloop/SplitRunner.h: runSample)   |
    | w = 1 - phase / ratio, clamped                      | tickloop/TickWeights.h: computeWeights            |
    | in = (driven - lastDriven) w + lastDriven           | tickloop/SampleTicks.h: SampleTicks::tick         |
    | the noise, two draws a tick                         | DitherNoise::next / peek / peekSharing            |
    | integrators, decision (lastBit)                     | tickloop/TickChains.h: TickChains::integrate      |
    | the bit line's old bit out, the new bit in          | BlockRunner::Line, tickloop/SplitLine.h           |
    | demodulator, sum of a sample's ticks, mean          | TickChains::integrate; BlockRunner::runBlock      |
    | no tick: the demodulator holds                      | BlockRunner::runBlock                             |
    | output filter, DC blocker, feedback high-pass, gain | tickloop/SampleStage.h: SampleStage::finish       |
    | feedback low-pass, or when off the signal as it is  | tickloop/SampleFilters.h: SampleFilters::finish   |
    | the modulation's factor moves on by its increment   | ClockMotion::next                                 |
*/
class PT2399DSMChannel
{
public:
    /** An engine for audio channel 0 (left) or 1 (right), which the modulation's spread tells apart. */
    explicit PT2399DSMChannel (int oversamplingFactor, int channel = 0);

    /** Sizes the delay line and fills it with silence, designs the rate-dependent filters and clears all signal
        state. The parameters survive it. */
    void prepare (double newSampleRate);

    /** Becomes exactly what a newly built engine of this factor is once prepared at the sample rate
        this one has, without allocating: everything in the line is lost, and the parameters go
        back to their first values until the next setParameters() and setFeedbackLowPass(). */
    void rebuild (int newOversamplingFactor);

    /** Stores the parameters, clamped to what the circuit can do, and recomputes everything derived
        from them. The delay line, the clock phase and the filter states are left alone, so a new
        delay time replays the bits already stored at the new clock rate. */
    void setParameters (float brightness, bool boost, float newFeedbackHpfHz, float newRpin6, float newFeedback, float newC3, float newC6);

    /** The low-pass in the feedback loop: a one-pole at this corner on the feedback signal, after
        the high-pass and, where two engines cross, before the crossing. The corner is held to
        PT2399Model's range, and at its top the filter is off and skipped. Like the parameters, it
        survives prepare(). */
    void setFeedbackLowPass (float cornerHz);

    /** The clock's glide and modulation for the block. */
    void setClockMotion (const ClockMotion::Settings&);

    float processSample (float input);

    /** Runs a block of samples in place. */
    void process (float* samples, int numSamples);

    /** Where an engine's feedback tap goes: into its own next input, or, for two engines that
        cross (as a dual-chip pedal's ping-pong wires them), into the other's. */
    enum class Feedback
    {
        own,
        crossed
    };

    /** Runs two engines over their blocks together. With their own feedback the output is exactly
        that of each on its own; crossed, each sample's input takes the other engine's tap. */
    static void processPair (PT2399DSMChannel& first, float* firstSamples, PT2399DSMChannel& second, float* secondSamples, int numSamples,
                             Feedback = Feedback::own);

    /** Where a new engine's delay and feedback filters stand until they are first set, and again
        after a rebuild(): its clock starts, or glides, from there. The parameters' defaults are
        these, so that a new engine sounds as the defaults do. */
    static constexpr float firstRpin6 = 10.0f;   // 144.3 ms
    static constexpr float firstFeedbackHpfHz = PT2399Model::minFeedbackHpfHz;
    static constexpr float firstFeedbackLpfHz = PT2399Model::maxFeedbackLpfHz;   // off

    /** The delay in milliseconds that a pin-6 setting gives on the chip (the line is a little
        shorter), in the precision it is given; and the pin-6 setting for a delay. */
    template <typename Value> static constexpr Value delayMillisecondsFor (Value rpin6) noexcept
    {
        return rpin6 * (Value) PT2399Model::delayMsPerRpin6 + (Value) PT2399Model::delayMsOffset;
    }

    template <typename Value> static constexpr Value rpin6ForDelay (Value milliseconds) noexcept
    {
        return (milliseconds - (Value) PT2399Model::delayMsOffset) / (Value) PT2399Model::delayMsPerRpin6;
    }

    /** The modulator clock in Hz at a pin-6 setting and oversampling factor. */
    static double clockHzFor (float rpin6, int factor) noexcept
    {
        using namespace PT2399Model;
        return clockConstant / (double) delayMillisecondsFor (rpin6) * 1000000.0 / clockDivisor * factor;
    }

    /** The echo's delay in seconds at a pin-6 setting: the line's bits over the clock, at every
        oversampling factor alike; and the pin-6 setting for a delay, exact rather than on the parameter's interval. */
    static double lineDelaySecondsFor (float rpin6) noexcept { return PT2399Model::bitsPerFactor / clockHzFor (rpin6, 1); }

    static double rpin6ForLineDelay (double seconds) noexcept
    {
        using namespace PT2399Model;
        return rpin6ForDelay (seconds * clockConstant * 1000000.0 / (bitsPerFactor * clockDivisor));
    }

    int getOversamplingFactor() const noexcept { return oversamplingFactor; }
    int getDelayLengthBits() const noexcept { return state.delayLengthBits; }
    double getClockHz() const noexcept { return state.clockHz; }

private:
    /** An engine that takes the given memory for its line and its pair's dither history. */
    PT2399DSMChannel (int oversamplingFactor, int channel, std::vector<uint32_t> line, std::unique_ptr<DitherHistory>);

    void updateInputFilters();
    void updateClock();
    void updateDemodCorner();
    void updateDemodCoefficient();
    void updateOutputFilter();
    void updateFeedbackHpfCoefficient();
    void updateFeedbackLowPass();
    /** A one-pole low-pass's coefficient at a corner, at the sample rate. */
    float onePoleCoefficient (float cornerHz) const noexcept;
    void designLowPass (TickLoop::Biquad<float>& filter, float cornerHz, float q);

    int32_t oversamplingFactor;
    int channel;
    float toneCutoffHz = PT2399Model::toneCornerHz;
    float demodCornerConstant = PT2399Model::demodCornerHzTimesNanofarads;
    bool boostOff = false;
    float feedbackHpfHz = firstFeedbackHpfHz;
    float feedbackLpfHz = firstFeedbackLpfHz;
    float rpin6 = firstRpin6;
    float c3 = 100.0f;
    float c6 = 100.0f;

    // What the block loops carry on from block to block, lent to them for each block.
    TickLoop::EngineState state;
};
