#pragma once

// The modulator ticks of the PT2399 engine; included by PT2399DSMChannel.cpp only.

#include "EngineLanes.h"
#include "PT2399DSMChannel.h"

#include <algorithm>
#include <array>

namespace TickLoop
{
    using namespace EngineLanes;
    using namespace PT2399Model;

    constexpr int maxTicksPerChunk = 128;

    // A bit read back from the line becomes +-comparatorLevel by setting the sign of -comparatorLevel.
    constexpr uint32_t signBit = 0x80000000u;
    const LaneWords minusLevelBits = (LaneWords) Lanes { -comparatorLevel, -comparatorLevel, -comparatorLevel, -comparatorLevel };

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
    inline void computeWeights (float* weights, double phase, double ratio, int count) noexcept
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
            const Lanes below = __builtin_shufflevector (__builtin_convertvector(first - margin, TwoFloats),
                                                         __builtin_convertvector(second - margin, TwoFloats), 0, 1, 2, 3);
            const Lanes above = __builtin_shufflevector (__builtin_convertvector(first + margin, TwoFloats),
                                                         __builtin_convertvector(second + margin, TwoFloats), 0, 1, 2, 3);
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

    //==============================================================================
    /** Runs the modulator ticks of one sample for one engine, or for two engines that keep the same
        clock, line position and dither, in the lanes of one register. */
    template <size_t numEngines> struct TickRunner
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

            chains.writeBack (engines);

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

            void prepare (const Engines& engines, const std::array<float, numEngines>& driven, double phase, double ratio, int count)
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
                    store (ifLow.data() + 2 * j, (dither + (in + comparatorLevel)) * integratorInputScale * integratorGain);
                    store (ifHigh.data() + 2 * j, (dither + (in - comparatorLevel)) * integratorInputScale * integratorGain);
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

            void writeBack (const Engines& engines) const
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
                    const auto i1Low = (fromLow + integrator1) * firstIntegratorLeak;
                    const auto i1High = (fromHigh + integrator1) * firstIntegratorLeak;
                    const auto i2Low = (i1Low * secondIntegratorGain + integrator2) * secondIntegratorLeak;
                    const auto i2High = (i1High * secondIntegratorGain + integrator2) * secondIntegratorLeak;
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
}
