#pragma once

// The modulator's ticks of one sample, on what they share; used by the block and split runners.

#include "EngineLanes.h"
#include "TickChains.h"
#include "engine/DitherNoise.h"
#include "engine/PT2399Model.h"

#include <cstdint>

namespace TickLoop
{
    using namespace EngineLanes;
    using namespace PT2399Model;

    // Ticks worked out together: a stretch of the dither at most.
    constexpr int maxTicksPerChunk = DitherNoise::ticksPerStretch;

    // A bit read back from the line becomes +-comparatorLevel by setting the sign of -comparatorLevel.
    constexpr uint32_t signBit = 0x80000000u;
    const LaneWords minusLevelBits = (LaneWords) Lanes { -comparatorLevel, -comparatorLevel, -comparatorLevel, -comparatorLevel };

    // The model's in × gain - f, with f = -0.7 after a decision of 0 and +0.7 after a 1:
    // subtracting -0.7 is adding 0.7, exactly, so one addition gives both outcomes.
    const Lanes feedbackLevels { comparatorLevel, comparatorLevel, -comparatorLevel, -comparatorLevel };

    /** The tick chains with what the ticks of one sample share: the line from the previous driven
        value to the current one, and the gains. Lane l holds engine l mod numEngines. */
    struct SampleTicks : TickChains
    {
        Lanes rampStart {}, rampSlope {}, gain {}, integratorGain {};

        template <size_t numEngines> explicit SampleTicks (const std::array<EngineState*, numEngines>& engines)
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

        template <size_t numEngines> void writeChainsBack (const std::array<EngineState*, numEngines>& engines) const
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
            for both outcomes, the bit that leaves the line at the bottom of oldBits, the integration, and
            the new bit, which enters newBits at the top and moves down, so that a finished word
            holds the bits in tick order. */
        template <typename Value>
        [[gnu::always_inline]] void tick (Value weight, Value noise, LaneWords& oldBits, LaneWords& newBits) noexcept
        {
            const auto in = (rampSlope * weight + rampStart) * gain;
            const auto input = (noise + (in + feedbackLevels)) * integratorInputScale * integratorGain;

            // The bit written a line length ago comes out to the demodulator as +0.7 or -0.7.
            const auto level = (Lanes) ((oldBits << 31u) ^ minusLevelBits);
            oldBits >>= 1u;

            integrate (input, level);
            newBits = (newBits >> 1u) | ((LaneWords) (integrator2 >= 0.0f) & signBit);
        }
    };
}
