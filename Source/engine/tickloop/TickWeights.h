#pragma once

// How the modulator's ticks of a sample weigh the previous and the current driven value.

#include "EngineLanes.h"

namespace TickLoop
{
    using namespace EngineLanes;

    inline float clampToUnit (float x) noexcept
    {
        x = x < 0.0f ? 0.0f : x;
        return 1.0f < x ? 1.0f : x;
    }

    /** Where each tick of a sample falls between the previous driven value (0) and the current
        one (1): 1 - phase / ratio in double, narrowed to float, one per tick.

        A division per tick is slow. Consecutive weights differ by 1 / ratio, so an estimate walks
        along in strides of the reciprocal, and is checked: the float is certain when both ends of a
        margin far beyond the estimate's error (a few hundred double ulps at most) narrow to the
        same float. Otherwise that weight is divided after all. A certain float lies in [0, 1], as
        the exact weight does, so only a divided one needs the model's clamp.

        Four weights a group: lane k of group i goes to weights[4i + k], its exact value being
        1 - (phases[k] - ticks[k]) / ratios[k] with ticks[k] moving on by tickStride a group.
        The callers pack the lanes in one of two ways:
        - one clock (TickWeights): the lanes are four ticks in a row of that clock, ticks 1 to 4
          of the group, and a group moves on by four ticks;
        - two clocks (SplitRunner's PairWeights): lanes 0 and 1 are one tick of engines 0 and 1,
          lanes 2 and 3 the next tick of each, and a group moves on by two ticks. */
    [[gnu::always_inline]] inline void computeWeights (float* weights, int groups, FourDoubles estimate, FourDoubles stride,
                                                       FourDoubles phases, FourDoubles ratios, FourDoubles ticks,
                                                       double tickStride) noexcept
    {
        constexpr double margin = 0x1.0p-42;
        const auto start = estimate;
        LaneWords differing {};   // the bits in which the two ends of a margin narrowed differently

        for (int i = 0; i < groups; ++i, estimate += stride)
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
        for (int i = 0; i < groups; ++i, estimate += stride, ticks += tickStride)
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
}
