#pragma once

// The modulator ticks of the PT2399 engine; included by PT2399DSMChannel.cpp only.

#include "EngineLanes.h"
#include "PT2399DSMChannel.h"
#include "PT2399TickChains.h"
#include "VectorPath.h"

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
        one (1): 1 - phase / ratio in double, narrowed to float, one per tick.

        A division per tick is slow. Consecutive weights differ by 1 / ratio, so an estimate walks
        along in steps of the reciprocal, and is checked: the float is certain when both ends of a
        margin far beyond the estimate's error (a few hundred double ulps at most) narrow to the
        same float. Otherwise the chunk is divided after all. A certain float lies in [0, 1], as the
        exact weight does, so only the divided one needs the model's clamp. */
    [[gnu::always_inline]] inline void computeWeights (float* weights, double phase, double ratio, int count) noexcept
    {
        constexpr double margin = 0x1.0p-42;
        const auto inverse = 1.0 / ratio;
        auto estimate = 1.0 - (phase - FourDoubles { 1.0, 2.0, 3.0, 4.0 }) * inverse;
        const auto stride = 4.0 * inverse;
        LaneMasks uncertain {};

        // Four ticks at a time; the weights array has room for the padding past the end.
        for (int j = 0; j < count; j += 4, estimate += stride)
        {
            const auto below = __builtin_convertvector(estimate - margin, Lanes);
            const auto above = __builtin_convertvector(estimate + margin, Lanes);
            uncertain |= (LaneMasks) below != (LaneMasks) above;
            store (weights + j, below);
        }

        if (uncertain[0] != 0 || uncertain[1] != 0 || uncertain[2] != 0 || uncertain[3] != 0)
        {
            for (int j = 0; j < count; ++j)
                weights[j] = clampToUnit ((float) (1.0 - (phase - (double) (j + 1)) / ratio));
        }
    }

    //==============================================================================
    /** Runs the modulator ticks of one sample for one engine, or for two engines that keep the same
        clock, line position and dither, in the lanes of one register. */
    template <size_t numEngines> struct TickRunner
    {
        using Engines = std::array<PT2399DSMChannel*, numEngines>;
        using Values = std::array<float, numEngines>;

        /** Returns each engine's demodulated value for the sample. */
        static Values run (const Engines& engines, const Values& driven)
        {
            if (engines[0]->clockPhase < 1.0)
            {
                // No clock edge in this sample: the demodulator holds.
                Values demodulated;
                for (size_t e = 0; e < numEngines; ++e)
                {
                    engines[e]->lastDriven = driven[e];
                    demodulated[e] = engines[e]->demodState;
                }

                return demodulated;
            }

            return VectorPath::active() == VectorPath::avx2 ? runWide (engines, driven) : runBaseline (engines, driven);
        }

    private:
        // The same code twice: the compiler builds each copy for its own instruction set.
        static Values runBaseline (const Engines& engines, const Values& driven) { return runTicks (engines, driven); }
        [[gnu::target ("avx2")]] static Values runWide (const Engines& engines, const Values& driven) { return runTicks (engines, driven); }

        [[gnu::always_inline]] static Values runTicks (const Engines& engines, const Values& driven)
        {
            auto& lead = *engines[0];
            const auto ratio = lead.clockHz / lead.sampleRate;
            const auto startPhase = lead.clockPhase;
            const auto ticks = (int) startPhase;

            EngineChains chains (engines, driven);

            for (int done = 0; done < ticks; done += maxTicksPerChunk)
            {
                const auto count = std::min (maxTicksPerChunk, ticks - done);

                alignas (16) std::array<float, maxTicksPerChunk + 4> weights;
                computeWeights (weights.data(), startPhase - (double) done, ratio, count);

                // Engines that run in step draw the same dither: work it out once.
                alignas (16) std::array<float, maxTicksPerChunk> noise;
                lead.dither.take (noise.data(), count);
                for (size_t e = 1; e < numEngines; ++e)
                    engines[e]->dither.follow (lead.dither);

                chains.run (engines, weights.data(), noise.data(), count);
            }

            chains.writeBack (engines);

            Values demodulated;
            for (size_t e = 0; e < numEngines; ++e)
            {
                auto& engine = *engines[e];
                engine.clockPhase = startPhase - (double) ticks;
                engine.lastDriven = driven[e];
                demodulated[e] = chains.sum[(int) e] / (float) ticks;
            }

            return demodulated;
        }

        /** The chains of the engines, with what their ticks in this sample share: the line from
            the previous driven value to the current one, and the gains. Lanes 0-1 hold engines 0
            and 1 (a single engine fills both), and so do lanes 2-3. */
        struct EngineChains : TickChains
        {
            Lanes lineStart {}, lineStep {}, gain {}, integratorGain {};

            EngineChains (const Engines& engines, const Values& driven)
            {
                for (int lane = 0; lane < 4; ++lane)
                {
                    const auto e = (size_t) lane % numEngines;
                    const auto& engine = *engines[e];
                    integrator1[lane] = engine.integrator1;
                    integrator2[lane] = engine.integrator2;
                    decision[lane] = engine.lastBit != 0 ? 0.0f : -1.0f;
                    demod[lane] = engine.demodState;
                    demodCoefficient[lane] = engine.demodCoefficient;
                    lineStart[lane] = engine.lastDriven;
                    lineStep[lane] = driven[e] - engine.lastDriven;
                    gain[lane] = engine.modulatorGain;
                    integratorGain[lane] = engine.integratorGain;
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
                    engine.lastBit = decision[(int) e] >= 0.0f ? 1 : 0;
                }
            }

            [[gnu::always_inline]] void run (const Engines& engines, const float* weights, const float* noise, int count)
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

                    const auto newBits = runStretch (weights + done, noise + done, stretch, oldBits);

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

            [[gnu::always_inline]] LaneWords runStretch (const float* weights, const float* noise, int stretch, LaneWords oldBits)
            {
                // The model's in × gain - f, with f = -0.7 after a decision of 0 and +0.7 after a 1:
                // subtracting -0.7 is adding 0.7, exactly, so one addition gives both outcomes.
                const Lanes feedbackLevels { comparatorLevel, comparatorLevel, -comparatorLevel, -comparatorLevel };
                LaneWords newBits {};

                for (int t = 0; t < stretch; ++t)
                {
                    const auto in = (lineStep * weights[t] + lineStart) * gain;
                    const auto input = (noise[t] + (in + feedbackLevels)) * integratorInputScale * integratorGain;

                    // The bit written a line length ago comes out to the demodulator as +0.7 or -0.7.
                    const auto level = (Lanes) ((oldBits << 31u) ^ minusLevelBits);
                    oldBits >>= 1u;

                    step (input, level);

                    // New bits enter at the top and move down, so after the stretch they sit in tick order.
                    newBits = (newBits >> 1u) | ((LaneWords) (integrator2 >= 0.0f) & signBit);
                }

                return newBits >> (uint32_t) (32 - stretch);
            }
        };
    };
}
