#pragma once

// The block loop of two engines whose clocks differ; included by PT2399DSMChannel.cpp only.

#include "BlockRunner.h"
#include "SplitLine.h"

#include <optional>

namespace TickLoop
{
    /** Runs a block through two engines whose clocks differ, as the left and right channels' do under
        a modulation with spread, side by side in the lanes of the same registers. Each lane keeps its
        own clock, dither and place in its line. The ticks that both engines have in a sample run
        together; the few that one has beyond the other run with the other lane held as it is. Every
        lane does its engine's operations in the engine's order, so each gives its own bits. */
    struct SplitRunner
    {
        using Engines = std::array<EngineState*, 2>;
        using Blocks = std::array<float*, 2>;

        /** Runs numSamples samples of blocks[e] through engine e, in place; crossed, each engine's
            input takes the other's feedback tap. The engines' lines must be of one length and their
            sample rates the same. */
        static void run (const Engines& engines, const Blocks& blocks, int numSamples, bool crossed = false)
        {
            if (VectorPath::active() == VectorPath::avx2)
                runWide (engines, blocks, numSamples, crossed);
            else
                runPortable (engines, blocks, numSamples, crossed);
        }

    private:
        // The same code twice: the compiler builds each copy for its own instruction set.
        static void runPortable (const Engines& engines, const Blocks& blocks, int numSamples, bool crossed)
        {
            runBlock (engines, blocks, numSamples, crossed);
        }
        KESTREL_AVX2_COPY static void runWide (const Engines& engines, const Blocks& blocks, int numSamples, bool crossed)
        {
            runBlock (engines, blocks, numSamples, crossed);
        }

        [[gnu::always_inline]] static void runBlock (const Engines& engines, const Blocks& blocks, int numSamples, bool crossed)
        {
            SampleStage<2> stage (engines, crossed);
            SplitChains chains (engines);

            // The left engine keeps the history of the dither both share, lent to both for the block.
            std::optional<DitherHistory::Loan> loan;
            if (auto* history = engines[0]->ditherHistory.get())
                loan.emplace (*history, engines[0]->dither.currentStretch(), engines[1]->dither.currentStretch());
            chains.history = loan ? &*loan : nullptr;

            for (int i = 0; i < numSamples; ++i)
            {
                const auto driven = stage.drive (blocks, i);
                const auto demodulated = chains.runSample (engines, stage.lastDriven, driven - stage.lastDriven);
                stage.finish (demodulated, driven, blocks, i);
            }

            stage.writeBack (engines);
            chains.writeBack (engines);
        }

        /** The tick chains of both engines with their own clocks. */
        struct SplitChains : SampleTicks
        {
            std::array<double, 2> phase;
            SplitLine line;
            DitherHistory::Loan* history = nullptr;   // the dither's shared history, if lent

            explicit SplitChains (const Engines& engines) : SampleTicks (engines), line (engines)
            {
                for (size_t e = 0; e < 2; ++e)
                    phase[e] = engines[e]->clockPhase;
            }

            void writeBack (const Engines& engines)
            {
                writeChainsBack (engines);

                for (size_t e = 0; e < 2; ++e)
                    engines[e]->clockPhase = phase[e];

                line.writeBack (engines);
            }

            /** One sample: each engine's clock moves on, and the ticks of both run; returns the
                demodulator's box average over each engine's ticks, or its value where it had none. */
            [[gnu::always_inline]] Lanes runSample (const Engines& engines, Lanes start, Lanes slope)
            {
                rampStart = start;
                rampSlope = slope;
                sum = Lanes {};

                const auto ratio = nextClockRatios (engines);
                const PairWeights weights (ratio);

                std::array<int, 2> ticks;
                for (size_t e = 0; e < 2; ++e)
                {
                    phase[e] += ratio[(int) e];
                    ticks[e] = phase[e] < 1.0 ? 0 : (int) phase[e];
                }

                for (int done = 0, most = std::max (ticks[0], ticks[1]); done < most;)
                    done += runChunk (engines, weights, ticks, done, most - done);

                // A lane without ticks holds its demodulator, as a sample without a clock edge does.
                auto demodulated = demod;
                for (size_t e = 0; e < 2; ++e)
                {
                    if (ticks[e] > 0)
                        demodulated[(int) e] = demodulated[(int) e + 2] = sum[(int) e] / (float) ticks[e];

                    phase[e] -= (double) ticks[e];
                }

                return demodulated;
            }

            /** Each engine's clock moves on by a sample: its clock over the sample rate. At a control
                point the demodulator takes its coefficient for the clock there. */
            [[gnu::always_inline]] TwoDoubles nextClockRatios (const Engines& engines)
            {
                TwoDoubles ratio;
                for (size_t e = 0; e < 2; ++e)
                {
                    auto& engine = *engines[e];
                    const auto clock = engine.motion.next();

                    if (clock.controlPoint)
                        demodCoefficient[(int) e] = demodCoefficient[(int) e + 2] = engine.demodCoefficientFor (clock.controlClockHz);

                    engine.clockHz = clock.clockHz;
                    ratio[(int) e] = clock.clockHz;
                }

                return ratio / engines[0]->sampleRate;
            }

        private:
            /** The weights of both engines' ticks (see TickWeights), worked out side by side and
                handed out in pairs: each engine's from its own phase at its own clock ratio. */
            struct PairWeights
            {
                TwoDoubles ratio, inverse;

                explicit PairWeights (TwoDoubles clockRatios) : ratio (clockRatios), inverse (1.0 / clockRatios) {}

                /** The weights of count ticks of each engine from the given phases, in pairs; pairs
                    has room for the padding to a multiple of two ticks. */
                [[gnu::always_inline]] void compute (float* pairs, TwoDoubles phase, int count) const noexcept
                {
                    const FourDoubles phases { phase[0], phase[1], phase[0], phase[1] };
                    const FourDoubles inverses { inverse[0], inverse[1], inverse[0], inverse[1] };
                    const FourDoubles ticks { 1.0, 1.0, 2.0, 2.0 };
                    computeWeights (pairs, (count + 1) / 2, 1.0 - (phases - ticks) * inverses, 2.0 * inverses, phases,
                                    FourDoubles { ratio[0], ratio[1], ratio[0], ratio[1] }, ticks, 2.0);
                }
            };

            /** Pair t of a run of pairs, twice over: the lanes of both engines, low and high. */
            [[gnu::always_inline]] static Lanes pairAt (const float* pairs, int t) noexcept
            {
                double pair;
                std::memcpy (&pair, pairs + 2 * t, sizeof (pair));
                return (Lanes) TwoDoubles { pair, pair };
            }

            /** The sample's ticks from done on, as many as both engines' dither has at hand, up to
                left of them; an engine whose ticks end among them sits out for the rest.
                Returns how many ticks it ran. */
            [[gnu::always_inline]] int runChunk (const Engines& engines, const PairWeights& weights, const std::array<int, 2>& ticks,
                                                 int done, int left)
            {
                auto count = std::min (maxTicksPerChunk, left);
                const auto noise = takeNoise (engines, history, ticks, done, count);

                std::array<int, 2> stop;
                for (size_t e = 0; e < 2; ++e)
                {
                    stop[e] = std::clamp (ticks[e] - done, 0, count);
                    engines[e]->dither.advance (stop[e]);
                }

                // Each tick's weights and noise of both engines side by side, so that the loop takes
                // them with one load each.
                alignas (16) std::array<float, 2 * maxTicksPerChunk + 4> weightPairs;
                alignas (16) std::array<float, 2 * maxTicksPerChunk> noisePairs;
                weights.compute (weightPairs.data(), TwoDoubles { phase[0], phase[1] } - (double) done, count);

                const auto together = std::min (stop[0], stop[1]);
                pairNoise (noisePairs.data(), noise, stop, count);

                runTicks<both> (engines, weightPairs.data(), noisePairs.data(), 0, together);

                if (stop[0] > together)
                    runAloneTicks<firstOnly> (engines, weightPairs.data(), noisePairs.data(), together, stop[0]);
                else if (stop[1] > together)
                    runAloneTicks<secondOnly> (engines, weightPairs.data(), noisePairs.data(), together, stop[1]);

                return count;
            }

            /** The noise of each engine that still ticks, from done on. The chunk ends where the
                dither of such an engine needs its next stretch: count shrinks to what both have. */
            [[gnu::always_inline]] static std::array<const float*, 2> takeNoise (const Engines& engines, DitherHistory::Loan* history,
                                                                                 const std::array<int, 2>& ticks, int done, int& count)
            {
                std::array<const float*, 2> noise {};

                for (size_t e = 0; e < 2; ++e)
                {
                    if (ticks[e] <= done)
                        continue;

                    auto wanted = std::min (count, ticks[e] - done);
                    noise[e] = history != nullptr ? engines[e]->dither.peekSharing (wanted, *history, (int) e)
                                                  : engines[e]->dither.peek (wanted);
                    if (wanted < std::min (count, ticks[e] - done))
                        count = wanted;
                }

                return noise;
            }

            /** Both engines' noise in pairs, tick by tick, as far as each runs (stop); past the
                end of one engine's ticks, it takes the other's noise while it sits out. */
            [[gnu::always_inline]] static void pairNoise (float* pairs, const std::array<const float*, 2>& noise,
                                                          const std::array<int, 2>& stop, int count) noexcept
            {
                const auto together = std::min (stop[0], stop[1]);
                const auto* alone = noise[stop[0] > together ? 0 : 1];

                for (int t = 0; t < together; ++t)
                {
                    pairs[2 * t] = noise[0][t];
                    pairs[2 * t + 1] = noise[1][t];
                }

                for (int t = together; t < count; ++t)
                    pairs[2 * t] = pairs[2 * t + 1] = alone[t];
            }

            /** Which engines a run of ticks is for. */
            enum TickSet : int
            {
                both,
                firstOnly,
                secondOnly
            };

            /** Ticks of one engine alone: the other runs them too, on the same inputs, and what it
                had is put back afterwards, so that no time passes for it. */
            template <int which>
            [[gnu::always_inline]] void runAloneTicks (const Engines& engines, const float* weightPairs, const float* noisePairs, int from,
                                                       int to)
            {
                const auto before = TickChains (*this);
                runTicks<which> (engines, weightPairs, noisePairs, from, to);

                const auto held = heldLanes<which>();
                integrator1 = held ? before.integrator1 : integrator1;
                integrator2 = held ? before.integrator2 : integrator2;
                decision = held ? before.decision : decision;
                demod = held ? before.demod : demod;
                sum = held ? before.sum : sum;
            }

            /** The lanes of the engine that sits out in a run of ticks, if one does. */
            template <int which> static LaneMasks heldLanes() noexcept
            {
                constexpr int holdFirst = which == secondOnly ? -1 : 0, holdSecond = which == firstOnly ? -1 : 0;
                return LaneMasks { holdFirst, holdSecond, holdFirst, holdSecond };
            }

            /** A period of 32 ticks is over: its new bits go back into the lines, and the next
                period's old bits come out; the loop's locals start the new period. */
            [[gnu::always_inline]] void nextPeriod (const Engines& engines, LaneWords& oldBits, LaneWords& newBits, int& done, int& sat,
                                                    size_t idleEngine) noexcept
            {
                line.newBits = newBits;
                line.done = done;
                line.sat[idleEngine] += sat;
                line.end (engines);
                line.begin (engines);
                oldBits = line.oldBits;
                newBits = line.newBits;
                done = 0;
                sat = 0;
            }

            /** Ticks from..to of the chunk, the bit lines moving on for the engines that run: the
                line of an engine that sits out keeps its bits where they are. */
            template <int which>
            [[gnu::always_inline]] void runTicks (const Engines& engines, const float* weightPairs, const float* noisePairs, int from,
                                                  int to)
            {
                constexpr size_t idleEngine = which == firstOnly ? 1 : 0;

                // In locals, so that they stay in registers through the loop.
                auto oldBits = line.oldBits, newBits = line.newBits;
                auto done = line.done;
                auto sat = 0;

                for (int t = from; t < to; ++t)
                {
                    if constexpr (which == both)
                    {
                        tick (pairAt (weightPairs, t), pairAt (noisePairs, t), oldBits, newBits);
                    }
                    else
                    {
                        const auto held = heldLanes<which>();
                        auto movedOld = oldBits, movedNew = newBits;
                        tick (pairAt (weightPairs, t), pairAt (noisePairs, t), movedOld, movedNew);
                        oldBits = held ? oldBits : movedOld;
                        newBits = held ? newBits : movedNew;
                        ++sat;
                    }

                    if (++done == 32)
                        nextPeriod (engines, oldBits, newBits, done, sat, idleEngine);
                }

                line.oldBits = oldBits;
                line.newBits = newBits;
                line.done = done;
                line.sat[idleEngine] += sat;
            }
        };
    };
}
