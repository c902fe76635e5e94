#pragma once

// The sample loop of the PT2399 engine with its modulator ticks; included by PT2399DSMChannel.cpp only.

#include "EngineLanes.h"
#include "SampleStage.h"
#include "SampleTicks.h"
#include "TickWeights.h"
#include "VectorPath.h"
#include "EngineState.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace TickLoop
{
    using namespace EngineLanes;
    using namespace PT2399Model;

    //==============================================================================
    /** Runs a block of samples through one engine, or through two engines that keep the same
        clock, line position and dither, in the lanes of the same registers. The whole block runs
        in one loop, so the engines' state stays in registers from sample to sample. */
    template <size_t numEngines> struct BlockRunner
    {
        using Engines = std::array<EngineState*, numEngines>;
        using Blocks = std::array<float*, numEngines>;

        /** Runs numSamples samples of blocks[e] through engine e, in place; crossed, each engine's
            input takes the other's feedback tap. */
        static void run (const Engines& engines, const Blocks& blocks, int numSamples, bool crossed = false)
        {
            // A still clock runs the block at one clock; the phase of a modulation without depth still moves on.
            const auto still = engines[0]->motion.isStill();
            const auto wide = VectorPath::active() == VectorPath::avx2;

            if (still)
                wide ? runWide<false> (engines, blocks, numSamples, crossed) : runPortable<false> (engines, blocks, numSamples, crossed);
            else
                wide ? runWide<true> (engines, blocks, numSamples, crossed) : runPortable<true> (engines, blocks, numSamples, crossed);

            if (still)
                for (auto* engine : engines)
                    engine->motion.skip (numSamples);
        }

    private:
        // The same code twice: the compiler builds each copy for its own instruction set.
        template <bool moving> static void runPortable (const Engines& engines, const Blocks& blocks, int numSamples, bool crossed)
        {
            runBlock<moving> (engines, blocks, numSamples, crossed);
        }

        template <bool moving>
        KESTREL_AVX2_COPY static void runWide (const Engines& engines, const Blocks& blocks, int numSamples, bool crossed)
        {
            runBlock<moving> (engines, blocks, numSamples, crossed);
        }

        /** Lane l holds engine l mod numEngines: a single engine fills every lane. */
        static constexpr size_t engineOf (int lane) noexcept { return (size_t) lane % numEngines; }

        template <bool moving>
        [[gnu::always_inline]] static void runBlock (const Engines& engines, const Blocks& blocks, int numSamples, bool crossed)
        {
            auto& lead = *engines[0];
            auto ratio = lead.clockHz / lead.sampleRate;
            TickWeights weights (ratio);
            auto phase = lead.clockPhase;

            SampleStage<numEngines> stage (engines, crossed);
            EngineChains chains (engines);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto driven = stage.drive (blocks, i);

                if constexpr (moving)
                {
                    // Engines that run in step take the same course: the first one's clock serves all.
                    const auto clock = lead.motion.next();

                    if (clock.controlPoint)
                        for (int lane = 0; lane < 4; ++lane)
                            chains.demodCoefficient[lane] = engines[engineOf (lane)]->demodCoefficientFor (clock.controlClockHz);

                    lead.clockHz = clock.clockHz;
                    ratio = clock.clockHz / lead.sampleRate;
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
            chains.writeBack (engines);
            handOnClock (engines, phase);
        }

        /** Every engine stands at the clock phase the block ended on. Engines that run in step
            draw the same dither and take the same clock, which the first engine worked out. */
        static void handOnClock (const Engines& engines, double phase) noexcept
        {
            const auto& lead = *engines[0];

            for (size_t e = 0; e < numEngines; ++e)
            {
                auto& engine = *engines[e];
                engine.clockPhase = phase;

                if (e > 0)
                {
                    engine.dither.follow (lead.dither);
                    engine.motion.follow (lead.motion);
                    engine.clockHz = lead.clockHz;
                }
            }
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
            [[gnu::always_inline]] void runSample (const Engines& engines, Lanes start, Lanes slope, const TickWeights& tickWeights,
                                                   double phase, int ticks)
            {
                rampStart = start;
                rampSlope = slope;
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
