#include "PT2399DSMChannel.h"

#include "PT2399TickRunner.h"

#include <algorithm>
#include <cmath>
#include <functional>

PT2399DSMChannel::PT2399DSMChannel (int factor) : oversamplingFactor (factor)
{}

//==============================================================================
void PT2399DSMChannel::designLowPass (juce::dsp::IIR::Filter<float>& filter, float cornerHz, float q) const
{
    // Below about 31 kHz the brightest corner would reach Nyquist, where the bilinear design blows
    // up; hold it just under instead.
    const auto stableCorner = std::min (cornerHz, (float) (sampleRate * 0.45));

    // Written into the filter's own coefficient object, which keeps its storage: no allocation
    // when the block processing redesigns the output filter.
    *filter.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (sampleRate, stableCorner, q);
}

void PT2399DSMChannel::updateOutputFilter()
{
    designLowPass (outputFilter, toneCutoffHz, PT2399Model::outputFilterQ);
}

void PT2399DSMChannel::updateClock()
{
    using namespace PT2399Model;

    const auto t = delayMillisecondsFor (rpin6);
    clockHz = clockConstant / (double) t * 1000000.0 / clockDivisor * oversamplingFactor;

    const auto u = (t - shortestDelayMs) / delayRangeMs;
    modulatorGain = modulatorGainAtShortest - u * modulatorGainFall;
    feedbackNormalisation = 1.0f / std::max (modulatorGain, smallestModulatorGain);
    drive = boostOff ? u * driveSlope + driveAtShortest : u * boostedDriveSlope + boostedDriveAtShortest;

    updateOutputFilter();
}

void PT2399DSMChannel::updateDemodCoefficient()
{
    if (clockHz > 0.0)
    {
        const float corner = demodCornerConstant / c6;
        demodCoefficient = 1.0f - (float) std::exp ((double) corner * -6.283185307179586 / clockHz);
    }
    else
    {
        demodCoefficient = 1.0f;
    }
}

void PT2399DSMChannel::updateFeedbackHpfCoefficient()
{
    if (sampleRate <= 0.0)
    {
        feedbackHpfCoefficient = 1.0f;
        return;
    }

    const auto rc = 1.0f / (feedbackHpfHz * 6.2831855f);
    feedbackHpfCoefficient = rc / (1.0f / (float) sampleRate + rc);
}

//==============================================================================
void PT2399DSMChannel::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // The input filters follow the brightness only here, as on a fresh design.
    designLowPass (preFilter, toneCutoffHz, PT2399Model::inputFilterQ);
    preSmootherCoefficient = 1.0f - std::exp (toneCutoffHz * -6.2831855f / (float) sampleRate);
    dcBlockerCoefficient = 1.0f - PT2399Model::dcBlockerPoleScale / (float) sampleRate;

    delayLengthBits = oversamplingFactor * PT2399Model::bitsPerFactor;
    delayMemory.assign ((size_t) (delayLengthBits + 31) / 32, 0u);

    updateClock();
    updateDemodCoefficient();
    updateFeedbackHpfCoefficient();

    integrator1 = integrator2 = 0.0f;
    clockPhase = 0.0;
    lastBit = 0;
    writePosition = 0;
    demodState = 0.0f;
    preFilter.reset();
    outputFilter.reset();
    preSmootherState = 0.0f;
    dcBlockerLastInput = dcBlockerLastOutput = 0.0f;
    feedbackSignal = 0.0f;
    lastDriven = 0.0f;
    feedbackHpfLastInput = feedbackHpfLastOutput = 0.0f;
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

    feedbackHpfHz = std::clamp (newFeedbackHpfHz, minFeedbackHpfHz, maxFeedbackHpfHz);
    updateFeedbackHpfCoefficient();

    rpin6 = std::clamp (newRpin6, minRpin6, maxRpin6);
    feedback = std::clamp (newFeedback, 0.0f, maxFeedback);

    c3 = std::clamp (newC3, minCapacitorNf, maxCapacitorNf);
    integratorGain = referenceC3Nf / c3;
    c6 = std::clamp (newC6, minCapacitorNf, maxCapacitorNf);

    updateClock();
    updateDemodCoefficient();
}

//==============================================================================
float PT2399DSMChannel::beginSample (float input)
{
    auto s = input + feedback * feedbackSignal;
    s = preFilter.processSample (s);
    preSmootherState = (s - preSmootherState) * preSmootherCoefficient + preSmootherState;

    // An input near the float limit can overflow the input filters; what they hold then is taken
    // as silence, so that nothing past the soft clip ever sees a NaN or an infinity.
    if (! std::isfinite (preSmootherState))
    {
        preFilter.reset();
        preSmootherState = 0.0f;
    }

    const auto k = std::max (drive, PT2399Model::smallestDrive);
    const auto driven = std::tanh (preSmootherState * k) / k;

    clockPhase += clockHz / sampleRate;
    return driven;
}

float PT2399DSMChannel::endSample (float demodulated)
{
    const auto y = outputFilter.processSample (demodulated);

    const auto dc = dcBlockerCoefficient * dcBlockerLastOutput + (y - dcBlockerLastInput);
    dcBlockerLastInput = y;
    dcBlockerLastOutput = dc;

    const auto h = dc * feedbackNormalisation;
    feedbackSignal = (h + feedbackHpfLastOutput - feedbackHpfLastInput) * feedbackHpfCoefficient;
    feedbackHpfLastInput = h;
    feedbackHpfLastOutput = feedbackSignal;

    return dc * outputGain;
}

bool PT2399DSMChannel::runsInStepWith (const PT2399DSMChannel& other) const noexcept
{
    // Exactly the same clock, line position and dither, so the ticks of both fall together.
    const std::equal_to<double> same;
    return same (clockPhase, other.clockPhase) && same (clockHz, other.clockHz) && same (sampleRate, other.sampleRate)
        && writePosition == other.writePosition && delayLengthBits == other.delayLengthBits && dither.isAtSamePlaceAs (other.dither);
}

float PT2399DSMChannel::processSample (float input)
{
    const auto driven = beginSample (input);
    return endSample (TickLoop::TickRunner<1>::run ({ this }, { driven })[0]);
}

void PT2399DSMChannel::process (float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = processSample (samples[i]);
}

void PT2399DSMChannel::processPair (PT2399DSMChannel& first, float* firstSamples, PT2399DSMChannel& second, float* secondSamples,
                                    int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto drivenFirst = first.beginSample (firstSamples[i]);
        const auto drivenSecond = second.beginSample (secondSamples[i]);

        std::array<float, 2> demodulated;

        if (first.runsInStepWith (second))
        {
            demodulated = TickLoop::TickRunner<2>::run ({ &first, &second }, { drivenFirst, drivenSecond });
        }
        else
        {
            demodulated[0] = TickLoop::TickRunner<1>::run ({ &first }, { drivenFirst })[0];
            demodulated[1] = TickLoop::TickRunner<1>::run ({ &second }, { drivenSecond })[0];
        }

        firstSamples[i] = first.endSample (demodulated[0]);
        secondSamples[i] = second.endSample (demodulated[1]);
    }
}
