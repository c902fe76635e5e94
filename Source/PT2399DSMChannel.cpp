#include "PT2399DSMChannel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif
#include <functional>

namespace
{
    constexpr float comparatorLevel = 0.7f;
    constexpr int maxTicksPerChunk = 128;

    // Two channels side by side in one register; the upper two lanes are idle.
    typedef float Lanes __attribute__ ((vector_size (16)));
    typedef int32_t LaneMasks __attribute__ ((vector_size (16)));
    typedef uint32_t LaneWords __attribute__ ((vector_size (16)));

    constexpr uint32_t signBit = 0x80000000u;
    const LaneWords minusLevelBits { 0xbf333333u, 0xbf333333u, 0xbf333333u, 0xbf333333u };   // -0.7f

    inline Lanes load (const float* source) noexcept
    {
        Lanes v;
        std::memcpy (&v, source, sizeof (v));
        return v;
    }

    /** Two floats into the two engine lanes. */
    inline Lanes loadPair (const float* source) noexcept
    {
       #if defined (__SSE2__)
        return (Lanes) _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (source)));
       #else
        return { source[0], source[1], 0.0f, 0.0f };
       #endif
    }

    inline void store (float* destination, Lanes v) noexcept
    {
        std::memcpy (destination, &v, sizeof (v));
    }

    inline Lanes select (LaneMasks mask, Lanes ifSet, Lanes ifClear) noexcept
    {
       #if defined (__SSE2__)
        // Float-domain logic: on the comparator's critical path a detour through the integer
        // units costs a cycle each way.
        const auto m = (__m128) mask;
        return (Lanes) _mm_or_ps (_mm_and_ps (m, (__m128) ifSet), _mm_andnot_ps (m, (__m128) ifClear));
       #else
        return (Lanes) (((LaneMasks) ifSet & mask) | ((LaneMasks) ifClear & ~mask));
       #endif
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
    dither.reset();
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
namespace
{
    typedef double TwoDoubles __attribute__ ((vector_size (16)));
    typedef float TwoFloats __attribute__ ((vector_size (8)));
    typedef int32_t TwoMasks __attribute__ ((vector_size (8)));

    inline float clampToUnit (float x) noexcept
    {
        x = x < 0.0f ? 0.0f : x;
        return 1.0f < x ? 1.0f : x;
    }

    /** Where each tick of a sample falls between the previous driven value (0) and the current
        one (1): 1 - phase / ratio in double, narrowed to float, written twice (once per engine
        lane).

        A division per tick is slow. Consecutive weights differ by 1 / ratio, so an estimate walks
        along in steps of the reciprocal, and is checked: the float is certain when both ends of a
        margin far beyond the estimate's error (a hundred double ulps at most) narrow to the same
        float. Otherwise the chunk is divided after all. */
    void computeWeights (float* weights, double phase, double ratio, int count) noexcept
    {
        constexpr double margin = 0x1.0p-42;
        const auto inverse = 1.0 / ratio;
        auto first = 1.0 - (phase - TwoDoubles { 1.0, 2.0 }) * inverse;
        auto second = 1.0 - (phase - TwoDoubles { 3.0, 4.0 }) * inverse;
        const auto stride = 4.0 * inverse;
        LaneMasks uncertain {};

        // Four ticks at a time; the weights array has room for the padding past the end.
        for (int j = 0; j < count; j += 4, first += stride, second += stride)
        {
            const Lanes below = __builtin_shufflevector (__builtin_convertvector (first - margin, TwoFloats),
                                                         __builtin_convertvector (second - margin, TwoFloats), 0, 1, 2, 3);
            const Lanes above = __builtin_shufflevector (__builtin_convertvector (first + margin, TwoFloats),
                                                         __builtin_convertvector (second + margin, TwoFloats), 0, 1, 2, 3);
            uncertain |= (LaneMasks) below != (LaneMasks) above;

            auto weight = below < 0.0f ? 0.0f : below;
            weight = weight > 1.0f ? 1.0f : weight;
            store (weights + 2 * j, __builtin_shufflevector (weight, weight, 0, 0, 1, 1));
            store (weights + 2 * j + 4, __builtin_shufflevector (weight, weight, 2, 2, 3, 3));
        }

        if (uncertain[0] != 0 || uncertain[1] != 0 || uncertain[2] != 0 || uncertain[3] != 0)
        {
            for (int j = 0; j < count; ++j)
            {
                const auto weight = clampToUnit ((float) (1.0 - (phase - (double) (j + 1)) / ratio));
                weights[2 * j] = weights[2 * j + 1] = weight;
            }
        }
    }
}

//==============================================================================
/** Runs the modulator ticks of one sample for one engine, or for two engines that keep the same
    clock and line position, in the lanes of one register. */
template <size_t numEngines>
struct TickRunner
{
    using Engines = std::array<PT2399DSMChannel*, numEngines>;

    /** Returns each engine's demodulated value for the sample. */
    static std::array<float, numEngines> run (const Engines& engines, const std::array<float, numEngines>& driven)
    {
        auto& lead = *engines[0];
        std::array<float, numEngines> demodulated;

        if (lead.clockPhase < 1.0)
        {
            // No clock edge in this sample: the demodulator holds.
            for (size_t e = 0; e < numEngines; ++e)
            {
                engines[e]->lastDriven = driven[e];
                demodulated[e] = engines[e]->demodState;
            }

            return demodulated;
        }

        const auto ratio = lead.clockHz / lead.sampleRate;
        const auto startPhase = lead.clockPhase;
        const auto ticks = (int) startPhase;

        Chains chains (engines);

        for (int done = 0; done < ticks; done += maxTicksPerChunk)
        {
            const auto count = std::min (maxTicksPerChunk, ticks - done);
            Chunk chunk;
            chunk.prepare (engines, driven, startPhase - (double) done, ratio, count);
            chains.run (engines, chunk, count);
        }

        chains.store (engines);

        for (size_t e = 0; e < numEngines; ++e)
        {
            auto& engine = *engines[e];
            engine.clockPhase = startPhase - (double) ticks;
            engine.lastDriven = driven[e];
            demodulated[e] = chains.sum[(int) e] / (float) ticks;
        }

        return demodulated;
    }

private:
    /** What the ticks of a chunk feed into the first integrator, for either previous decision,
        worked out before any decision is known. Laid out as the register lanes want it: tick j of
        engine e at 2j + e (a single engine fills both lanes). */
    struct Chunk
    {
        alignas (16) std::array<float, 2 * maxTicksPerChunk + 4> ifLow;    // previous bit 0: feedback -0.7
        alignas (16) std::array<float, 2 * maxTicksPerChunk + 4> ifHigh;   // previous bit 1: feedback +0.7

        void prepare (const Engines& engines, const std::array<float, numEngines>& driven,
                      double phase, double ratio, int count)
        {
            // Two ticks at a time, each weight and dither value twice: once per engine lane.
            alignas (16) std::array<float, 2 * maxTicksPerChunk + 8> weights;
            computeWeights (weights.data(), phase, ratio, count);

            // Engines that run in step draw the same dither: work it out once.
            alignas (16) std::array<float, maxTicksPerChunk + 2> noise;
            engines[0]->dither.take (noise.data(), count);
            noise[(size_t) count] = 0.0f;   // the idle half of the last pair
            for (size_t e = 1; e < numEngines; ++e)
                engines[e]->dither.follow (engines[0]->dither);

            Lanes lineStart, lineStep, gain, integratorGain;
            for (int lane = 0; lane < 4; ++lane)
            {
                const auto e = (size_t) lane % numEngines;
                const auto& engine = *engines[e];
                lineStart[lane] = engine.lastDriven;
                lineStep[lane] = driven[e] - engine.lastDriven;
                gain[lane] = engine.modulatorGain;
                integratorGain[lane] = engine.integratorGain;
            }

            for (int j = 0; j < count; j += 2)
            {
                const auto weight = load (weights.data() + 2 * j);
                const Lanes dither { noise[(size_t) j], noise[(size_t) j], noise[(size_t) j + 1], noise[(size_t) j + 1] };
                const auto in = (lineStep * weight + lineStart) * gain;
                store (ifLow.data() + 2 * j, (dither + (in + comparatorLevel)) * 0.8f * integratorGain);
                store (ifHigh.data() + 2 * j, (dither + (in - comparatorLevel)) * 0.8f * integratorGain);
            }
        }
    };

    /** The loop-carried state of the engines: integrators, last decision, demodulator and its sum. */
    struct Chains
    {
        Lanes integrator1 {}, integrator2 {}, demod {}, sum {}, demodCoefficient {};
        LaneMasks high {};

        explicit Chains (const Engines& engines)
        {
            for (int lane = 0; lane < 2; ++lane)
            {
                const auto& engine = *engines[(size_t) lane % numEngines];
                integrator1[lane] = engine.integrator1;
                integrator2[lane] = engine.integrator2;
                demod[lane] = engine.demodState;
                demodCoefficient[lane] = engine.demodCoefficient;
                high[lane] = engine.lastBit != 0 ? -1 : 0;
            }
        }

        void store (const Engines& engines) const
        {
            for (size_t e = 0; e < numEngines; ++e)
            {
                auto& engine = *engines[e];
                engine.integrator1 = integrator1[(int) e];
                engine.integrator2 = integrator2[(int) e];
                engine.demodState = demod[(int) e];
                engine.lastBit = high[(int) e] != 0 ? 1 : 0;
            }
        }

        void run (const Engines& engines, const Chunk& chunk, int count)
        {
            auto& lead = *engines[0];
            const auto length = lead.delayLengthBits;

            // In stretches that stay inside one word of the line: the old bits come out of a
            // register and the new ones go into one, and each word is read and written once.
            for (int done = 0; done < count;)
            {
                const auto position = lead.writePosition;
                const auto offset = position & 31;
                const auto stretch = std::min ({ count - done, 32 - offset, length - position });
                const auto wordIndex = (size_t) (position >> 5);

                LaneWords oldBits {};
                for (int lane = 0; lane < 2; ++lane)
                    oldBits[lane] = engines[(size_t) lane % numEngines]->delayMemory[wordIndex] >> offset;

                const auto newBits = runStretch (chunk, done, stretch, oldBits);

                const auto mask = (stretch == 32 ? ~0u : ((1u << stretch) - 1u)) << offset;
                for (size_t e = 0; e < numEngines; ++e)
                {
                    auto& engine = *engines[e];
                    auto& word = engine.delayMemory[wordIndex];
                    word = (word & ~mask) | ((newBits[(int) e] << offset) & mask);
                    engine.writePosition = position + stretch == length ? 0 : position + stretch;
                }

                done += stretch;
            }
        }

        LaneWords runStretch (const Chunk& chunk, int first, int stretch, LaneWords oldBits)
        {
            const auto* low = chunk.ifLow.data() + 2 * first;
            const auto* highInput = chunk.ifHigh.data() + 2 * first;
            LaneWords newBits {};

            for (int t = 0; t < stretch; ++t)
            {
                const auto fromLow = loadPair (low + 2 * t);
                const auto fromHigh = loadPair (highInput + 2 * t);

                // Both outcomes of the previous decision, then the one that happened.
                const auto i1Low = (fromLow + integrator1) * 0.9995f;
                const auto i1High = (fromHigh + integrator1) * 0.9995f;
                const auto i2Low = (i1Low * 0.4f + integrator2) * 0.999f;
                const auto i2High = (i1High * 0.4f + integrator2) * 0.999f;
                integrator1 = select (high, i1High, i1Low);
                integrator2 = select (high, i2High, i2Low);
                high = integrator2 >= 0.0f;

                // New bits enter at the top and move down, so after the stretch they sit in tick order.
                newBits = (newBits >> 1u) | ((LaneWords) high & signBit);

                // The bit written a line length ago comes out to the demodulator as +0.7 or -0.7.
                const auto level = (Lanes) ((oldBits << 31u) ^ minusLevelBits);
                oldBits >>= 1u;
                demod = (level - demod) * demodCoefficient + demod;
                sum += demod;
            }

            return newBits >> (uint32_t) (32 - stretch);
        }
    };
};

//==============================================================================
float PT2399DSMChannel::beginSample (float input)
{
    auto s = input + feedback * feedbackSignal;
    s = preFilter.processSample (s);
    preSmootherState = (s - preSmootherState) * preSmootherCoefficient + preSmootherState;

    const auto k = std::max (drive, 0.001f);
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
        && writePosition == other.writePosition && delayLengthBits == other.delayLengthBits
        && dither.isAtSamePlaceAs (other.dither);
}

float PT2399DSMChannel::processSample (float input)
{
    const auto driven = beginSample (input);
    return endSample (TickRunner<1>::run ({ this }, { driven })[0]);
}

void PT2399DSMChannel::process (float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = processSample (samples[i]);
}

void PT2399DSMChannel::processPair (PT2399DSMChannel& first, float* firstSamples,
                                    PT2399DSMChannel& second, float* secondSamples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto drivenFirst = first.beginSample (firstSamples[i]);
        const auto drivenSecond = second.beginSample (secondSamples[i]);

        std::array<float, 2> demodulated;

        if (first.runsInStepWith (second))
        {
            demodulated = TickRunner<2>::run ({ &first, &second }, { drivenFirst, drivenSecond });
        }
        else
        {
            demodulated[0] = TickRunner<1>::run ({ &first }, { drivenFirst })[0];
            demodulated[1] = TickRunner<1>::run ({ &second }, { drivenSecond })[0];
        }

        firstSamples[i] = first.endSample (demodulated[0]);
        secondSamples[i] = second.endSample (demodulated[1]);
    }
}
