#include "PT2399DSMChannel.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr uint32_t noiseSeed = 0x12345678u;
    constexpr float comparatorLevel = 0.7f;

    // 32-bit xorshift (13, 17, 5): cheap, and the same sequence after every prepare().
    inline uint32_t nextNoise (uint32_t& state) noexcept
    {
        auto v = state;
        v ^= v << 13;
        v ^= v >> 17;
        v ^= v << 5;
        state = v;
        return v;
    }

    inline float toSignedUnit (uint32_t r) noexcept
    {
        constexpr float twoToMinus31 = 1.0f / 2147483648.0f;
        return (float) (int32_t) r * twoToMinus31;
    }
}

PT2399DSMChannel::PT2399DSMChannel (int factor)
    : oversamplingFactor (factor)
{
}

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
    designLowPass (outputFilter, toneCutoffHz, 0.707f);
}

void PT2399DSMChannel::updateClock()
{
    const auto t = delayMillisecondsFor (rpin6);
    clockHz = 683.21 / (double) t * 1000000.0 / 15.5 * oversamplingFactor;

    const auto u = (t - 31.0f) / 315.0f;
    modulatorGain = 0.68f - u * 0.08f;
    feedbackNormalisation = 1.0f / std::max (modulatorGain, 0.06f);
    drive = boostOff ? u * 2.0f + 1.0f : u * 0.9f + 0.5f;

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
    designLowPass (preFilter, toneCutoffHz, 0.9f);
    preSmootherCoefficient = 1.0f - std::exp (toneCutoffHz * -6.2831855f / (float) sampleRate);
    dcBlockerCoefficient = 1.0f - 62.831856f / (float) sampleRate;

    delayLengthBits = oversamplingFactor * bitsPerFactor;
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
    noiseState = noiseSeed;
}

void PT2399DSMChannel::setParameters (float brightness, bool boost, float newFeedbackHpfHz, float newRpin6,
                                      float newFeedback, float newC3, float newC6)
{
    const auto b = std::clamp (brightness, 0.0f, 1.0f);
    toneCutoffHz = std::pow (2.0f, b) * 7000.0f;
    demodCornerConstant = std::pow (1.1363636f, b) * 220000.0f;
    boostOff = ! boost;

    feedbackHpfHz = std::clamp (newFeedbackHpfHz, 10.0f, 440.0f);
    updateFeedbackHpfCoefficient();

    rpin6 = std::clamp (newRpin6, 0.5f, 100.0f);
    feedback = std::clamp (newFeedback, 0.0f, 2.0f);

    // The capacitors' range reaches 200 nF, but the circuit model stops at 150.
    c3 = std::clamp (newC3, 22.0f, 150.0f);
    integratorGain = 100.0f / c3;
    c6 = std::clamp (newC6, 22.0f, 150.0f);

    updateClock();
    updateDemodCoefficient();
}

//==============================================================================
float PT2399DSMChannel::processSample (float input)
{
    auto s = input + feedback * feedbackSignal;
    s = preFilter.processSample (s);
    preSmootherState = (s - preSmootherState) * preSmootherCoefficient + preSmootherState;

    const auto k = std::max (drive, 0.001f);
    const auto driven = std::tanh (preSmootherState * k) / k;

    const auto ratio = clockHz / sampleRate;
    clockPhase += ratio;

    auto demodulated = demodState;

    if (clockPhase >= 1.0)
    {
        auto sum = 0.0f;
        auto ticks = 0;

        while (clockPhase >= 1.0)
        {
            clockPhase -= 1.0;

            // The ticks of one sample period sample a straight line from the previous input to this one.
            const auto w = std::clamp ((float) (1.0 - clockPhase / ratio), 0.0f, 1.0f);
            const auto in = (driven - lastDriven) * w + lastDriven;
            const auto f = lastBit != 0 ? comparatorLevel : -comparatorLevel;

            const auto r1 = nextNoise (noiseState);
            const auto r2 = nextNoise (noiseState);
            const auto noise = (toSignedUnit (r1) + toSignedUnit (r2)) * 0.5f * 0.02f;

            integrator1 = ((noise + (in * modulatorGain - f)) * 0.8f * integratorGain + integrator1) * 0.9995f;
            integrator2 = (integrator1 * 0.4f + integrator2) * 0.999f;
            lastBit = integrator2 >= 0.0f ? 1 : 0;

            auto& word = delayMemory[(size_t) (writePosition >> 5)];
            const auto mask = 1u << (writePosition & 31);
            const auto oldBit = (word & mask) != 0;
            word = lastBit != 0 ? (word | mask) : (word & ~mask);

            if (++writePosition == delayLengthBits)
                writePosition = 0;

            const auto level = oldBit ? comparatorLevel : -comparatorLevel;
            demodState = (level - demodState) * demodCoefficient + demodState;
            sum += demodState;
            ++ticks;
        }

        lastDriven = driven;
        demodulated = sum / (float) ticks;
    }
    else
    {
        lastDriven = driven;
    }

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
