#pragma once

// What each sample of the engine's block loop goes through around its ticks; included by the runners only.

#include "EngineLanes.h"
#include "EngineState.h"
#include "SampleFilters.h"
#include "maths/PortableMaths.h"

#include <array>

namespace TickLoop
{
    /** The engines' sample filters in the lanes of registers, lane l holding engine l mod
        numEngines: the input through the feedback tap, the low-passes and the soft clip before the
        ticks, and the demodulated value through the output filters and the feedback tap after them. */
    template <size_t numEngines> struct SampleStage
    {
        using Engines = std::array<EngineState*, numEngines>;
        using Blocks = std::array<float*, numEngines>;
        using Lanes = EngineLanes::Lanes;

        static constexpr size_t engineOf (int lane) noexcept { return (size_t) lane % numEngines; }

        SampleFilters<Lanes> filters;
        Lanes lastDriven;          // the soft-clipped input of the sample before
        bool crossed;              // each engine takes the other's feedback tap
        bool lowPassing = false;   // some engine's feedback low-pass is on

        explicit SampleStage (const Engines& engines, bool crossedFeedback = false) : crossed (numEngines == 2 && crossedFeedback)
        {
            for (int lane = 0; lane < 4; ++lane)
            {
                auto& engine = *engines[engineOf (lane)];
                filters.pairWith (engine.filters, [lane] (auto& lanes, auto value) { lanes[lane] = value; });
                lastDriven[lane] = engine.lastDriven;
                lowPassing = lowPassing || engine.filters.feedbackLowPassed;
            }
        }

        /** Sample i of each engine's block, filtered and soft-clipped: what its ticks sample. */
        [[gnu::always_inline]] Lanes drive (const Blocks& blocks, int i) noexcept
        {
            Lanes input;
            for (int lane = 0; lane < 4; ++lane)
                input[lane] = blocks[engineOf (lane)][i];

            // Lanes 0 to 3 hold engines 0, 1, 0, 1 for a pair: the other engine's tap is the next lane over.
            const auto tap = filters.feedbackTap();
            const auto drive = filters.clipDrive();
            return softClip (filters.smooth (input, crossed ? __builtin_shufflevector (tap, tap, 1, 0, 3, 2) : tap) * drive) / drive;
        }

        /** The demodulated sample through the output filters into each engine's block; the driven
            value becomes the one before. */
        [[gnu::always_inline]] void finish (Lanes demodulated, Lanes driven, const Blocks& blocks, int i) noexcept
        {
            lastDriven = driven;
            const auto output = filters.finish (demodulated, lowPassing);

            for (size_t e = 0; e < numEngines; ++e)
                blocks[e][i] = output[(int) e];
        }

        void writeBack (const Engines& engines)
        {
            for (size_t e = 0; e < numEngines; ++e)
            {
                auto& engine = *engines[e];
                filters.pairWith (engine.filters, [e] (auto& lanes, auto& value) { value = lanes[(int) e]; });
                engine.lastDriven = lastDriven[(int) e];
            }
        }

        /** tanh of each engine's lane, as the engine's soft clip takes it. */
        [[gnu::always_inline]] static Lanes softClip (Lanes x) noexcept
        {
            Lanes clipped;
            for (int e = 0; e < (int) numEngines; ++e)
                clipped[e] = PortableMaths::tanh (x[e]);
            for (int lane = (int) numEngines; lane < 4; ++lane)
                clipped[lane] = clipped[(int) engineOf (lane)];
            return clipped;
        }
    };
}
