#pragma once

// What the block loops read and write of one engine; the engine owns it and lends it to them.

#include "SampleFilters.h"
#include "engine/ClockMotion.h"
#include "engine/DitherHistory.h"
#include "engine/DitherNoise.h"
#include "maths/PortableMaths.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace TickLoop
{
    /** The state of one engine that its samples and ticks carry on from block to block: the
        filters around the ticks, the modulator's chains, the demodulator, the clock, the bit line
        and the dither. The engine keeps its parameters and works out from them what is here; the
        block loops see only this. */
    struct EngineState
    {
        /** The state of audio channel 0 (left) or 1 (right), with memory for its line and, on the
            left, the dither history of its pair. */
        EngineState (int channel, std::vector<uint32_t> line, std::unique_ptr<DitherHistory> history)
            : motion (channel), delayMemory (std::move (line)), ditherHistory (std::move (history))
        {}

        /** The demodulator's coefficient at a clock: a one-pole at its corner, run at the clock. */
        float demodCoefficientFor (double clock) const noexcept
        {
            if (clock <= 0.0)
                return 1.0f;

            return 1.0f - (float) PortableMaths::exp ((double) demodCornerHz * -6.283185307179586 / clock);
        }

        /** Exactly the same clock, line position and dither, so that the ticks of both fall together. */
        bool runsInStepWith (const EngineState& other) const noexcept
        {
            const std::equal_to<double> same;
            return same (clockPhase, other.clockPhase) && same (clockHz, other.clockHz) && same (sampleRate, other.sampleRate)
                && writePosition == other.writePosition && delayLengthBits == other.delayLengthBits && dither.isAtSamePlaceAs (other.dither)
                && motion.runsInStepWith (other.motion);
        }

        // Before and after the ticks.
        SampleFilters<float> filters;
        float lastDriven = 0.0f;   // the soft-clipped input of the sample before

        // The modulator.
        float modulatorGain = 0.6f;
        float integratorGain = 1.0f;
        float integrator1 = 0.0f;
        float integrator2 = 0.0f;
        int32_t lastBit = 0;

        // The demodulator.
        float demodCornerHz = 0.0f;   // the engine's to set, from the brightness and C6
        float demodState = 0.0f;
        float demodCoefficient = 0.01f;

        // The clock.
        double sampleRate = 48000.0;
        double clockHz = 2443872.0;
        double clockPhase = 0.0;
        ClockMotion motion;

        // The bit line.
        std::vector<uint32_t> delayMemory;
        int32_t delayLengthBits = 0;
        int32_t writePosition = 0;

        DitherNoise dither;

        // The left engine keeps the dither its pair worked out lately, for when the two clocks differ.
        std::unique_ptr<DitherHistory> ditherHistory;
    };
}
