#pragma once

// The sample loop of the PT2399 engine with its modulator ticks; included by PT2399DSMChannel.cpp only.

#include "EngineLanes.h"
#include "PT2399DSMChannel.h"
#include "PT2399SampleStage.h"
#include "PT2399TickChains.h"
#include "VectorPath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace TickLoop
{
    using namespace EngineLanes;
    using namespace PT2399Model;

    // Ticks worked out together: a stretch of the dither at most.
    constexpr int maxTicksPerChunk = DitherNoise::ticksPerStretch;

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
        same float. Otherwise that weight is divided after all. A certain float lies in [0, 1], as
        the exact weight does, so only a divided one needs the model's clamp.

        Four weights a step: lane k of step i goes to weights[4i + k], its exact value being
        1 - (phases[k] - ticks[k]) / ratios[k] with ticks[k] moving on by tickStride a step. */
    [[gnu::always_inline]] inline void computeWeights (float* weights, int steps, FourDoubles estimate, FourDoubles stride,
                                                       FourDoubles phases, FourDoubles ratios, FourDoubles ticks,
                                                       double tickStride) noexcept
    {
        constexpr double margin = 0x1.0p-42;
        const auto start = estimate;
        LaneWords differing {};   // the bits in which the two ends of a margin narrowed differently

        for (int i = 0; i < steps; ++i, estimate += stride)
        {
            const auto below = __builtin_convertvector(estimate - margin, Lanes);
            const auto above = __builtin_convertvector(estimate + margin, Lanes);
            differing |= (LaneWords) below ^ (LaneWords) above;
            store (weights + 4 * i, below);
        }

        if ((differing[0] | differing[1] | differing[2] | differing[3]) == 0)
            return;

        // Seldom: walk again and divide where it was uncertain.
        estimate = start;
        for (int i = 0; i < steps; ++i, estimate += stride, ticks += tickStride)
        {
            const auto uncertain = (LaneWords) __builtin_convertvector(estimate - margin, Lanes)
                ^ (LaneWords) __builtin_convertvector(estimate + margin, Lanes);

            for (int k = 0; k < 4; ++k)
                if (uncertain[k] != 0)
                    weights[4 * i + k] = clampToUnit ((float) (1.0 - (phases[k] - ticks[k]) / ratios[k]));
        }
    }

    /** The weights of one engine's ticks, or of engines that run in step (see computeWeights). */
    struct TickWeights
    {
        double ratio, inverse, stride;

        explicit TickWeights (double clockRatio) : ratio (clockRatio), inverse (1.0 / clockRatio), stride (4.0 * inverse) {}

        /** The weights of count ticks from the given phase; weights has room for the padding to a
            multiple of four. */
        [[gnu::always_inline]] void compute (float* weights, double phase, int count) const noexcept
        {
            const FourDoubles ticks { 1.0, 2.0, 3.0, 4.0 };
            computeWeights (weights, (count + 3) / 4, 1.0 - (phase - ticks) * inverse, FourDoubles {} + stride, FourDoubles {} + phase,
                            FourDoubles {} + ratio, ticks, 4.0);
        }
    };

    // The model's in × gain - f, with f = -0.7 after a decision of 0 and +0.7 after a 1:
    // subtracting -0.7 is adding 0.7, exactly, so one addition gives both outcomes.
    const Lanes feedbackLevels { comparatorLevel, comparatorLevel, -comparatorLevel, -comparatorLevel };

    /** The tick chains with what the ticks of one sample share: the line from the previous driven
        value to the current one, and the gains. Lane l holds engine l mod numEngines. */
    struct SampleTicks : TickChains
    {
        Lanes lineStart {}, lineStep {}, gain {}, integratorGain {};

        template <size_t numEngines> explicit SampleTicks (const std::array<PT2399DSMChannel*, numEngines>& engines)
        {
            for (int lane = 0; lane < 4; ++lane)
            {
                const auto& engine = *engines[(size_t) lane % numEngines];
                integrator1[lane] = engine.integrator1;
                integrator2[lane] = engine.integrator2;
                decision[lane] = engine.lastBit != 0 ? 0.0f : -1.0f;
                demod[lane] = engine.demodState;
                demodCoefficient[lane] = engine.demodCoefficient;
                gain[lane] = engine.modulatorGain;
                integratorGain[lane] = engine.integratorGain;
            }
        }

        template <size_t numEngines> void writeChainsBack (const std::array<PT2399DSMChannel*, numEngines>& engines) const
        {
            for (size_t e = 0; e < numEngines; ++e)
            {
                auto& engine = *engines[e];
                engine.integrator1 = integrator1[(int) e];
                engine.integrator2 = integrator2[(int) e];
                engine.demodState = demod[(int) e];
                engine.demodCoefficient = demodCoefficient[(int) e];
                engine.lastBit = decision[(int) e] >= 0.0f ? 1 : 0;
            }
        }

        /** One tick at a weight and a noise value (one for every lane, or one for all): its input
            for both outcomes, the bit that leaves the line at the bottom of oldBits, the step, and
            the new bit, which enters newBits at the top and moves down, so that a finished word
            holds the bits in tick order. */
        template <typename Value>
        [[gnu::always_inline]] void tick (Value weight, Value noise, LaneWords& oldBits, LaneWords& newBits) noexcept
        {
            const auto in = (lineStep * weight + lineStart) * gain;
            const auto input = (noise + (in + feedbackLevels)) * integratorInputScale * integratorGain;

            // The bit written a line length ago comes out to the demodulator as +0.7 or -0.7.
            const auto level = (Lanes) ((oldBits << 31u) ^ minusLevelBits);
            oldBits >>= 1u;

            step (input, level);
            newBits = (newBits >> 1u) | ((LaneWords) (integrator2 >= 0.0f) & signBit);
        }
    };

    //==============================================================================
    /** Runs a block of samples through one engine, or through two engines that keep the same
        clock, line position and dither, in the lanes of the same registers. The whole block runs
        in one loop, so the engines' state stays in registers from sample to sample. */
    template <size_t numEngines> struct BlockRunner
    {
        using Engines = std::array<PT2399DSMChannel*, numEngines>;
        using Blocks = std::array<float*, numEngines>;

        /** Runs numSamples samples of blocks[e] through engine e, in place. */
        static void run (const Engines& engines, const Blocks& blocks, int numSamples)
        {
            // A still clock runs the block at one clock; the phase of a modulation without depth still moves on.
            const auto still = engines[0]->motion.isStill();
            const auto wide = VectorPath::active() == VectorPath::avx2;

            if (still)
                wide ? runWide<false> (engines, blocks, numSamples) : runBaseline<false> (engines, blocks, numSamples);
            else
                wide ? runWide<true> (engines, blocks, numSamples) : runBaseline<true> (engines, blocks, numSamples);

            if (still)
                for (auto* engine : engines)
                    engine->motion.skip (numSamples);
        }

    private:
        // The same code twice: the compiler builds each copy for its own instruction set.
        template <bool moving> static void runBaseline (const Engines& engines, const Blocks& blocks, int numSamples)
        {
            runBlock<moving> (engines, blocks, numSamples);
        }

        template <bool moving> [[gnu::target ("avx2")]] static void runWide (const Engines& engines, const Blocks& blocks, int numSamples)
        {
            runBlock<moving> (engines, blocks, numSamples);
        }

        /** Lane l holds engine l mod numEngines: a single engine fills every lane. */
        static constexpr size_t engineOf (int lane) noexcept { return (size_t) lane % numEngines; }

        template <bool moving> [[gnu::always_inline]] static void runBlock (const Engines& engines, const Blocks& blocks, int numSamples)
        {
            auto& lead = *engines[0];
            auto ratio = lead.clockHz / lead.sampleRate;
            TickWeights weights (ratio);
            auto phase = lead.clockPhase;

            SampleStage<numEngines> stage (engines);
            EngineChains chains (engines);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto driven = stage.drive (blocks, i);

                if constexpr (moving)
                {
                    // Engines that run in step take the same course: the first one's clock serves all.
                    const auto step = lead.motion.next();

                    if (step.controlPoint)
                        for (int lane = 0; lane < 4; ++lane)
                            chains.demodCoefficient[lane] = engines[engineOf (lane)]->demodCoefficientFor (step.controlClockHz);

                    lead.clockHz = step.clockHz;
                    ratio = step.clockHz / lead.sampleRate;
                    weights = TickWeights (ratio);
                }

                phase += ratio;
                Lanes demodulated;

                if (phase < 1.0)
                {
                    // No clock edge in this sample: the demodulator holds.
                    demodulated = chains.demod;
                }
                else
                {
                    const auto ticks = (int) phase;
                    chains.runSample (engines, stage.lastDriven, driven - stage.lastDriven, weights, phase, ticks);
                    phase -= (double) ticks;
                    demodulated = chains.sum / (float) ticks;
                }

                stage.finish (demodulated, driven, blocks, i);
            }

            stage.writeBack (engines);

            for (size_t e = 0; e < numEngines; ++e)
            {
                auto& engine = *engines[e];
                engine.clockPhase = phase;

                // Engines that run in step draw the same dither and take the same clock, which the
                // first engine works out.
                if (e > 0)
                {
                    engine.dither.follow (lead.dither);
                    engine.motion.follow (lead.motion);
                    engine.clockHz = lead.clockHz;
                }
            }

            chains.writeBack (engines);
        }

        /** The word of the bit line that the ticks have reached, for every engine: its old bits
            still to come out, lowest first, and the new bits so far, at the top. Each word is read
            once when the ticks reach it and written once when they leave it, or when the block
            ends. The line is whole words long (44000 bits per factor), so its end is a word's end. */
        struct Line
        {
            size_t wordIndex, numWords;
            uint32_t filled;   // ticks done in the word
            uint32_t kept;     // the word's bits from before the ticks of this block reached it
            LaneWords oldBits, newBits {};

            explicit Line (const Engines& engines)
                : wordIndex ((size_t) engines[0]->writePosition / 32),
                  numWords ((size_t) engines[0]->delayLengthBits / 32),
                  filled ((uint32_t) engines[0]->writePosition % 32),
                  kept ((1u << filled) - 1u),
                  oldBits (wordsAt (engines, wordIndex) >> filled)
            {}

            void moveToNextWord (const Engines& engines) noexcept
            {
                storeWords (engines, newBits, ~kept);
                wordIndex = wordIndex + 1 == numWords ? 0 : wordIndex + 1;
                oldBits = wordsAt (engines, wordIndex);
                kept = 0;
            }

            /** Writes the new bits of a word left part done, and the position. */
            void writeBack (const Engines& engines) const noexcept
            {
                if (filled > 0)
                    storeWords (engines, newBits >> (32 - filled), ((1u << filled) - 1u) & ~kept);

                for (auto* engine : engines)
                    engine->writePosition = (int32_t) (wordIndex * 32 + filled);
            }

            LaneWords wordsAt (const Engines& engines, size_t index) const noexcept
            {
                LaneWords words {};
                for (int lane = 0; lane < 2; ++lane)
                    words[lane] = engines[engineOf (lane)]->delayMemory[index];
                return words;
            }

            /** Writes the bits of bits that mask selects into each engine's word. */
            void storeWords (const Engines& engines, LaneWords bits, uint32_t mask) const noexcept
            {
                for (size_t e = 0; e < numEngines; ++e)
                {
                    auto& word = engines[e]->delayMemory[wordIndex];
                    word = (word & ~mask) | (bits[(int) e] & mask);
                }
            }
        };

        /** The tick chains of the engines, with what their ticks in one sample share (the line
            from the previous driven value to the current one, and the gains), and the word of the
            bit line that the ticks have reached. */
        struct EngineChains : SampleTicks
        {
            Line line;

            explicit EngineChains (const Engines& engines) : SampleTicks (engines), line (engines) {}

            void writeBack (const Engines& engines) const
            {
                writeChainsBack (engines);
                line.writeBack (engines);
            }

            /** The ticks of one sample, which starts at the given clock phase; leaves their
                demodulator values' sum in sum. */
            [[gnu::always_inline]] void runSample (const Engines& engines, Lanes start, Lanes step, const TickWeights& tickWeights,
                                                   double phase, int ticks)
            {
                lineStart = start;
                lineStep = step;
                sum = Lanes {};

                for (int done = 0; done < ticks;)
                {
                    // The dither comes straight from the generator, in as many ticks as it has at hand.
                    auto count = std::min (maxTicksPerChunk, ticks - done);
                    const auto* noise = engines[0]->dither.next (count);

                    alignas (16) std::array<float, maxTicksPerChunk + 4> weights;
                    tickWeights.compute (weights.data(), phase - (double) done, count);

                    runChunk (engines, weights.data(), noise, count);
                    done += count;
                }
            }

            [[gnu::always_inline]] void runChunk (const Engines& engines, const float* weights, const float* noise, int count)
            {
                // In locals, so that they stay in registers through the loop.
                auto oldBits = line.oldBits, newBits = line.newBits;
                auto filled = line.filled;

                for (int t = 0; t < count; ++t)
                {
                    tick (weights[t], noise[t], oldBits, newBits);

                    if (++filled == 32)
                    {
                        line.newBits = newBits;
                        line.moveToNextWord (engines);
                        oldBits = line.oldBits;
                        newBits = LaneWords {};
                        filled = 0;
                    }
                }

                line.oldBits = oldBits;
                line.newBits = newBits;
                line.filled = filled;
            }
        };
    };
}
