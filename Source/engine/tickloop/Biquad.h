#pragma once

#include "maths/PortableMaths.h"

namespace TickLoop
{
    /** A second-order filter section that does what JUCE's IIR::Filter::processSample does at
        order 2, operation for operation and in the same order, so that it gives the same bits; for
        one value or for the lanes of a register. The coefficients are JUCE's, divided by a0. */
    template <typename Value> struct Biquad
    {
        Value b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
        Value z1 {}, z2 {};

        Value process (Value x) noexcept
        {
            const auto y = (b0 * x) + z1;
            z1 = (b1 * x) - (a1 * y) + z2;
            z2 = (b2 * x) - (a2 * y);
            return y;
        }

        void reset() noexcept { z1 = z2 = Value {}; }

        /** The second-order low-pass of the bilinear transform at a corner below Nyquist, as JUCE
            designs it (IIR::ArrayCoefficients::makeLowPass), operation for operation, in floats;
            a0 comes out as 1, so dividing by it changes nothing. The state stays. */
        void setLowPass (double sampleRate, float cornerHz, float q) noexcept
        {
            // pi as a float, as JUCE's MathConstants<float> gives it.
            constexpr float pi = 3.14159265358979323846f;

            const auto n = 1.0f / PortableMaths::tan (pi * cornerHz / (float) sampleRate);
            const auto nSquared = n * n;
            const auto invQ = 1.0f / q;
            const auto c1 = 1.0f / (1.0f + invQ * n + nSquared);
            b0 = c1;
            b1 = c1 * 2.0f;
            b2 = c1;
            a1 = c1 * 2.0f * (1.0f - nSquared);
            a2 = c1 * (1.0f - invQ * n + nSquared);
        }

        /** Visits each member beside its counterpart in another section. */
        template <typename Other, typename Visit> void pairWith (Other& other, Visit&& visit)
        {
            visit (b0, other.b0);
            visit (b1, other.b1);
            visit (b2, other.b2);
            visit (a1, other.a1);
            visit (a2, other.a2);
            visit (z1, other.z1);
            visit (z2, other.z2);
        }
    };
}
