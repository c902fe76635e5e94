/*
 * Turns the echo's settings into the coefficients the tick loops run on, and hands one or two
 * engines' state to the loop that fits them. The setters clamp what they are given, keep it in the
 * engine and write the derived values into the shared state, which also holds the line, the clock
 * and the filter memories. prepare() needs no new settings: it derives everything rate-dependent
 * again from the kept ones, then clears the signal. Since most derivations divide by the sample
 * rate, it has to run before the block's setters and samples.
 */
#include "PT2399DSMChannel.h"

#include "engine/tickloop/BlockRunner.h"
#include "engine/tickloop/SplitRunner.h"
#include "maths/PortableMaths.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>

namespace
{
    /** The words of a line of this many bits, 32 to a word. */
    constexpr size_t wordsFor (int bits)
    {
        // Rounds up, so a partly used last word is counted: 32 bits take 1 word, 33 bits take 2.
        return (size_t) (bits + 31) / 32;
    }

    // 2π in float, as the model writes it for its one-poles.
    constexpr float twoPi = 6.2831855f;
}

// Sizes the line for the largest factor whatever factor is asked for: 32 × 44,000 bits are 44,000
// words. Only channel 0 gets a dither history; any other channel passes null.
PT2399DSMChannel::PT2399DSMChannel (int factor, int channelIndex)
    : PT2399DSMChannel (factor, channelIndex,
                        std::vector<uint32_t> (wordsFor (PT2399Model::maxOversamplingFactor * PT2399Model::bitsPerFactor)),
                        channelIndex == 0 ? std::make_unique<DitherHistory> (DitherNoise::ticksPerStretch) : nullptr)
{}

PT2399DSMChannel::PT2399DSMChannel (int factor, int channelIndex, std::vector<uint32_t> line, std::unique_ptr<DitherHistory> history)
    : oversamplingFactor (factor), channel (channelIndex), state (channelIndex, std::move (line), std::move (history))
{
    // This corner depends on C6 and brightness but not on the sample rate, so it can be set before
    // prepare().
    updateDemodCorner();
}

void PT2399DSMChannel::rebuild (int newOversamplingFactor)
{
    // Read before the assignment below, which replaces the whole state, the rate included.
    const auto rate = state.sampleRate;
    *this = PT2399DSMChannel (newOversamplingFactor, channel, std::move (state.delayMemory), std::move (state.ditherHistory));
    prepare (rate);
}

//==============================================================================
void PT2399DSMChannel::designLowPass (TickLoop::Biquad<float>& filter, float cornerHz, float q)
{
    // Below about 31 kHz the brightest corner would reach Nyquist, where the bilinear design blows
    // up; hold it just under instead.
    const auto stableCorner = std::min (cornerHz, (float) (state.sampleRate * 0.45));
    // At 22,050 Hz the limit is 9,922.5 Hz, so the brightest corner of 14 kHz is held there; at
    // 44.1 kHz it is 19,845 Hz and changes nothing.
    filter.setLowPass (state.sampleRate, stableCorner, q);
}

void PT2399DSMChannel::updateInputFilters()
{
    designLowPass (state.filters.preFilter, toneCutoffHz, PT2399Model::inputFilterQ);
    state.filters.preSmootherCoefficient = onePoleCoefficient (toneCutoffHz);
}

float PT2399DSMChannel::onePoleCoefficient (float cornerHz) const noexcept
{
    // 1 - e^(-2π·corner / rate): a 7 kHz corner at 44.1 kHz gives about 0.63.
    return 1.0f - PortableMaths::expf (cornerHz * -twoPi / (float) state.sampleRate);
}

void PT2399DSMChannel::updateOutputFilter()
{
    designLowPass (state.filters.outputFilter, toneCutoffHz, PT2399Model::outputFilterQ);
}

// Derives all that hangs on the delay time. It ends by designing the output filter from
// toneCutoffHz, so a new brightness must be stored before this is called.
void PT2399DSMChannel::updateClock()
{
    using namespace PT2399Model;

    const auto t = delayMillisecondsFor (rpin6);
    state.motion.setTarget (clockHzFor (rpin6, oversamplingFactor));
    // Read back from the motion rather than taken from the target, as a gliding clock may not have
    // arrived yet. The gain and drive below follow the setting itself.
    state.clockHz = state.motion.currentClockHz();

    // Not held to 1: pin 6 at 10 gives 144.3 ms and u of about 0.36, but at 100 it gives 1,175.7
    // ms and about 3.63. The gain is then about 0.39, still above its floor.
    const auto u = (t - shortestDelayMs) / delayRangeMs;
    state.modulatorGain = modulatorGainAtShortest - u * modulatorGainFall;
    state.filters.feedbackNormalisation = 1.0f / std::max (state.modulatorGain, smallestModulatorGain);
    state.filters.drive = boostOff ? u * driveSlope + driveAtShortest : u * boostedDriveSlope + boostedDriveAtShortest;

    updateOutputFilter();
}

void PT2399DSMChannel::updateDemodCorner()
{
    // The clamp on C6 keeps this finite: at the darkest brightness, 22 nF gives 10 kHz and 150 nF
    // about 1,467 Hz.
    state.demodCornerHz = demodCornerConstant / c6;
}

void PT2399DSMChannel::updateDemodCoefficient()
{
    // Uses the stored clock, so updateClock() has to come first.
    state.demodCoefficient = state.demodCoefficientFor (state.clockHz);
}

void PT2399DSMChannel::setClockMotion (const ClockMotion::Settings& settings)
{
    state.motion.setSettings (settings, state.sampleRate);
}

void PT2399DSMChannel::updateFeedbackHpfCoefficient()
{
    // With no valid rate there is no sample period to divide by, so the coefficient rests at 1.
    if (state.sampleRate <= 0.0)
    {
        state.filters.feedbackHpfCoefficient = 1.0f;
        return;
    }

    const auto rc = 1.0f / (feedbackHpfHz * twoPi);
    // RC / (sample period + RC): at 44.1 kHz a 10 Hz corner gives about 0.9986 and a 440 Hz one
    // about 0.941.
    state.filters.feedbackHpfCoefficient = rc / (1.0f / (float) state.sampleRate + rc);
}

void PT2399DSMChannel::updateFeedbackLowPass()
{
    // The comparison is strict, and the setter clamps to this same maximum, so any corner at or
    // above 20 kHz switches the filter off.
    state.filters.feedbackLowPassed = feedbackLpfHz < PT2399Model::maxFeedbackLpfHz;
    state.filters.feedbackLpfCoefficient = onePoleCoefficient (feedbackLpfHz);
}

void PT2399DSMChannel::setFeedbackLowPass (float cornerHz)
{
    feedbackLpfHz = std::clamp (cornerHz, PT2399Model::minFeedbackLpfHz, PT2399Model::maxFeedbackLpfHz);
    updateFeedbackLowPass();
}

//==============================================================================
void PT2399DSMChannel::prepare (double newSampleRate)
{
    // Stored first, because every coefficient below reads it.
    state.sampleRate = newSampleRate;

    updateInputFilters();
    auto& filters = state.filters;
    filters.dcBlockerCoefficient = 1.0f - PT2399Model::dcBlockerPoleScale / (float) state.sampleRate;

    state.delayLengthBits = oversamplingFactor * PT2399Model::bitsPerFactor;
    assert (wordsFor (state.delayLengthBits) <= state.delayMemory.size());
    // Fills only the words this factor uses, 1,375 of the 44,000 at factor 1. The factor must not
    // exceed maxOversamplingFactor, for which the memory was sized.
    std::fill_n (state.delayMemory.begin(), wordsFor (state.delayLengthBits), PT2399Model::silentLineWord);

    // The clock starts still, at the delay setting's, and the modulation from its start.
    state.motion.reset (state.sampleRate, clockHzFor (rpin6, oversamplingFactor));
    updateClock();
    updateDemodCoefficient();
    updateFeedbackHpfCoefficient();
    updateFeedbackLowPass();

    // From here on only signal memory is cleared; the coefficients worked out above stay.
    state.integrator1 = state.integrator2 = 0.0f;
    state.clockPhase = 0.0;
    state.lastBit = 0;
    state.writePosition = 0;
    state.demodState = 0.0f;
    filters.preFilter.reset();
    filters.outputFilter.reset();
    filters.preSmootherState = 0.0f;
    filters.dcBlockerLastInput = filters.dcBlockerLastOutput = 0.0f;
    filters.feedbackSignal = 0.0f;
    state.lastDriven = 0.0f;
    filters.feedbackHpfLastInput = filters.feedbackHpfLastOutput = 0.0f;
    state.dither.reset();
}

void PT2399DSMChannel::setParameters (float brightness, bool boost, float newFeedbackHpfHz, float newRpin6, float newFeedback, float newC3,
                                      float newC6)
{
    using namespace PT2399Model;

    const auto b = std::clamp (brightness, 0.0f, 1.0f);
    // Brightness 0.5 gives 7,000 × √2, about 9,899 Hz, and 1 gives 14 kHz.
    toneCutoffHz = std::pow (2.0f, b) * toneCornerHz;
    demodCornerConstant = std::pow (demodBrightening, b) * demodCornerHzTimesNanofarads;
    boostOff = ! boost;
    updateInputFilters();

    feedbackHpfHz = std::clamp (newFeedbackHpfHz, minFeedbackHpfHz, maxFeedbackHpfHz);
    updateFeedbackHpfCoefficient();

    rpin6 = std::clamp (newRpin6, minRpin6, maxRpin6);
    state.filters.feedback = std::clamp (newFeedback, 0.0f, maxFeedback);

    c3 = std::clamp (newC3, minCapacitorNf, maxCapacitorNf);
    // A smaller capacitor integrates faster: 22 nF gives a gain of about 4.5, and 150 nF about
    // 0.67.
    state.integratorGain = referenceC3Nf / c3;
    c6 = std::clamp (newC6, minCapacitorNf, maxCapacitorNf);
    updateDemodCorner();

    // Comes after the tone, boost and pin-6 values are stored, since it reads all three.
    updateClock();

    // A moving clock takes a new coefficient at its control points only, so that where a block
    // starts changes nothing.
    if (state.motion.isStill())
        updateDemodCoefficient();
}

//==============================================================================
float PT2399DSMChannel::processSample (float input)
{
    // A block of one, run in place on the parameter's own copy.
    process (&input, 1);
    return input;
}

void PT2399DSMChannel::process (float* samples, int numSamples)
{
    TickLoop::BlockRunner<1>::run ({ &state }, { samples }, numSamples);
}

void PT2399DSMChannel::processPair (PT2399DSMChannel& first, float* firstSamples, PT2399DSMChannel& second, float* secondSamples,
                                    int numSamples, Feedback feedback)
{
    // Engines in step share their clock, line position and dither; others keep their own, side by
    // side while their lines are alike, and alone otherwise.
    const auto crossed = feedback == Feedback::crossed;
    auto &a = first.state, &b = second.state;

    // The test is made on every call, so a pair may change loops from block to block.
    if (a.runsInStepWith (b))
    {
        TickLoop::BlockRunner<2>::run ({ &a, &b }, { firstSamples, secondSamples }, numSamples, crossed);
    }
    else if (a.delayLengthBits == b.delayLengthBits && std::equal_to<double>() (a.sampleRate, b.sampleRate))
    {
        // Equal line lengths mean equal oversampling factors; the clocks themselves may differ
        // here.
        TickLoop::SplitRunner::run ({ &a, &b }, { firstSamples, secondSamples }, numSamples, crossed);
    }
    else if (feedback == Feedback::own)
    {
        first.process (firstSamples, numSamples);
        second.process (secondSamples, numSamples);
    }
    else
    {
        // Lines of different lengths cannot share a loop: crossed, they go a sample at a time.
        for (int i = 0; i < numSamples; ++i)
            processPair (first, firstSamples + i, second, secondSamples + i, 1, feedback);
    }
}
