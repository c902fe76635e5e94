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
        return (size_t) (bits + 31) / 32;
    }
}

PT2399DSMChannel::PT2399DSMChannel (int factor, int channelIndex)
    : PT2399DSMChannel (factor, channelIndex,
                        std::vector<uint32_t> (wordsFor (PT2399Model::maxOversamplingFactor * PT2399Model::bitsPerFactor)),
                        channelIndex == 0 ? std::make_unique<DitherHistory> (DitherNoise::ticksPerStretch) : nullptr)
{}

PT2399DSMChannel::PT2399DSMChannel (int factor, int channelIndex, std::vector<uint32_t> line, std::unique_ptr<DitherHistory> history)
    : oversamplingFactor (factor), channel (channelIndex), delayMemory (std::move (line)), ditherHistory (std::move (history))
{}

void PT2399DSMChannel::rebuild (int newOversamplingFactor)
{
    const auto rate = sampleRate;
    *this = PT2399DSMChannel (newOversamplingFactor, channel, std::move (delayMemory), std::move (ditherHistory));
    prepare (rate);
}

//==============================================================================
void PT2399DSMChannel::designLowPass (TickLoop::Biquad<float>& filter, float cornerHz, float q)
{
    // Below about 31 kHz the brightest corner would reach Nyquist, where the bilinear design blows
    // up; hold it just under instead.
    const auto stableCorner = std::min (cornerHz, (float) (sampleRate * 0.45));
    filter.setLowPass (sampleRate, stableCorner, q);
}

void PT2399DSMChannel::updateInputFilters()
{
    designLowPass (filters.preFilter, toneCutoffHz, PT2399Model::inputFilterQ);
    filters.preSmootherCoefficient = 1.0f - PortableMaths::expf (toneCutoffHz * -6.2831855f / (float) sampleRate);
}

void PT2399DSMChannel::updateOutputFilter()
{
    designLowPass (filters.outputFilter, toneCutoffHz, PT2399Model::outputFilterQ);
}

void PT2399DSMChannel::updateClock()
{
    using namespace PT2399Model;

    const auto t = delayMillisecondsFor (rpin6);
    motion.setTarget (clockHzFor (rpin6, oversamplingFactor));
    clockHz = motion.currentClockHz();

    const auto u = (t - shortestDelayMs) / delayRangeMs;
    modulatorGain = modulatorGainAtShortest - u * modulatorGainFall;
    filters.feedbackNormalisation = 1.0f / std::max (modulatorGain, smallestModulatorGain);
    filters.drive = boostOff ? u * driveSlope + driveAtShortest : u * boostedDriveSlope + boostedDriveAtShortest;

    updateOutputFilter();
}

void PT2399DSMChannel::updateDemodCoefficient()
{
    demodCoefficient = demodCoefficientFor (clockHz);
}

float PT2399DSMChannel::demodCoefficientFor (double clock) const noexcept
{
    if (clock <= 0.0)
        return 1.0f;

    const float corner = demodCornerConstant / c6;
    return 1.0f - (float) PortableMaths::exp ((double) corner * -6.283185307179586 / clock);
}

void PT2399DSMChannel::setClockMotion (const ClockMotion::Settings& settings)
{
    motion.setSettings (settings, sampleRate);
}

void PT2399DSMChannel::updateFeedbackHpfCoefficient()
{
    if (sampleRate <= 0.0)
    {
        filters.feedbackHpfCoefficient = 1.0f;
        return;
    }

    const auto rc = 1.0f / (feedbackHpfHz * 6.2831855f);
    filters.feedbackHpfCoefficient = rc / (1.0f / (float) sampleRate + rc);
}

//==============================================================================
void PT2399DSMChannel::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    updateInputFilters();
    filters.dcBlockerCoefficient = 1.0f - PT2399Model::dcBlockerPoleScale / (float) sampleRate;

    delayLengthBits = oversamplingFactor * PT2399Model::bitsPerFactor;
    assert (wordsFor (delayLengthBits) <= delayMemory.size());
    std::fill_n (delayMemory.begin(), wordsFor (delayLengthBits), PT2399Model::silentLineWord);

    // The clock starts still, at the delay setting's, and the modulation from its start.
    motion.reset (sampleRate, clockHzFor (rpin6, oversamplingFactor));
    updateClock();
    updateDemodCoefficient();
    updateFeedbackHpfCoefficient();

    integrator1 = integrator2 = 0.0f;
    clockPhase = 0.0;
    lastBit = 0;
    writePosition = 0;
    demodState = 0.0f;
    filters.preFilter.reset();
    filters.outputFilter.reset();
    filters.preSmootherState = 0.0f;
    filters.dcBlockerLastInput = filters.dcBlockerLastOutput = 0.0f;
    filters.feedbackSignal = 0.0f;
    lastDriven = 0.0f;
    filters.feedbackHpfLastInput = filters.feedbackHpfLastOutput = 0.0f;
    dither.reset();
}

void PT2399DSMChannel::setParameters (float brightness, bool boost, float newFeedbackHpfHz, float newRpin6, float newFeedback, float newC3,
                                      float newC6)
{
    using namespace PT2399Model;

    const auto b = std::clamp (brightness, 0.0f, 1.0f);
    toneCutoffHz = std::pow (2.0f, b) * toneCornerHz;
    demodCornerConstant = std::pow (demodBrightening, b) * demodCornerHzTimesNanofarads;
    boostOff = ! boost;
    updateInputFilters();

    feedbackHpfHz = std::clamp (newFeedbackHpfHz, minFeedbackHpfHz, maxFeedbackHpfHz);
    updateFeedbackHpfCoefficient();

    rpin6 = std::clamp (newRpin6, minRpin6, maxRpin6);
    filters.feedback = std::clamp (newFeedback, 0.0f, maxFeedback);

    c3 = std::clamp (newC3, minCapacitorNf, maxCapacitorNf);
    integratorGain = referenceC3Nf / c3;
    c6 = std::clamp (newC6, minCapacitorNf, maxCapacitorNf);

    updateClock();

    // A moving clock takes a new coefficient at its control points only, so that where a block
    // starts changes nothing.
    if (motion.isStill())
        updateDemodCoefficient();
}

//==============================================================================
bool PT2399DSMChannel::runsInStepWith (const PT2399DSMChannel& other) const noexcept
{
    // Exactly the same clock, line position and dither, so the ticks of both fall together.
    const std::equal_to<double> same;
    return same (clockPhase, other.clockPhase) && same (clockHz, other.clockHz) && same (sampleRate, other.sampleRate)
        && writePosition == other.writePosition && delayLengthBits == other.delayLengthBits && dither.isAtSamePlaceAs (other.dither)
        && motion.runsInStepWith (other.motion);
}

float PT2399DSMChannel::processSample (float input)
{
    process (&input, 1);
    return input;
}

void PT2399DSMChannel::process (float* samples, int numSamples)
{
    TickLoop::BlockRunner<1>::run ({ this }, { samples }, numSamples);
}

void PT2399DSMChannel::processPair (PT2399DSMChannel& first, float* firstSamples, PT2399DSMChannel& second, float* secondSamples,
                                    int numSamples, Feedback feedback)
{
    // Engines in step share their clock, line position and dither; others keep their own, side by
    // side while their lines are alike, and alone otherwise.
    if (first.runsInStepWith (second))
    {
        TickLoop::BlockRunner<2>::run ({ &first, &second }, { firstSamples, secondSamples }, numSamples, feedback);
    }
    else if (first.delayLengthBits == second.delayLengthBits && std::equal_to<double>() (first.sampleRate, second.sampleRate))
    {
        TickLoop::SplitRunner::run ({ &first, &second }, { firstSamples, secondSamples }, numSamples, feedback);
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
