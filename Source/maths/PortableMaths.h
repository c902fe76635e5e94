#pragma once

#include <bit>
#include <cstdint>

/** The maths functions whose results the engine's output depends on and that C libraries round
    differently from one architecture to the next: glibc compiles its generic code with fused
    multiply-adds where the processor has them (arm64 always), so its last bits differ from
    x86-64's. These are glibc 2.36's algorithms as x86-64 runs them, operation for operation;
    built without contraction they give x86-64's bits on every architecture.

    tanh and its expm1 are from fdlibm:

    Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
    Developed at SunPro, a Sun Microsystems, Inc. business.
    Permission to use, copy, modify, and distribute this software is freely granted, provided that
    this notice is preserved. */
namespace PortableMaths
{
    namespace detail
    {
        /** e to the x, minus 1 (fdlibm's expm1f), for x from -27 ln2 to 88, as tanh needs it. */
        inline float expm1 (float x) noexcept
        {
            constexpr float ln2Hi = 6.9313812256e-01f;    // 0x3f317180
            constexpr float ln2Lo = 9.0580006145e-06f;    // 0x3717f7d1
            constexpr float invLn2 = 1.4426950216e+00f;   // 0x3fb8aa3b
            // fdlibm's scaled coefficients of expm1's rational approximation.
            constexpr float q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f, q3 = -7.9365076090e-05f;
            constexpr float q4 = 4.0082177293e-06f, q5 = -2.0109921195e-07f;

            const auto signBit = std::bit_cast<std::uint32_t> (x) & 0x80000000u;
            const auto hx = std::bit_cast<std::uint32_t> (x) & 0x7fffffffu;

            // Argument reduction: x = k ln2 + hi - lo, with c the rounding error of hi - lo.
            int k = 0;
            float c = 0.0f;
            if (hx > 0x3eb17218u)   // |x| > ln2 / 2
            {
                float hi, lo;
                if (hx < 0x3F851592u)   // and |x| < 1.5 ln2
                {
                    hi = signBit == 0 ? x - ln2Hi : x + ln2Hi;
                    lo = signBit == 0 ? ln2Lo : -ln2Lo;
                    k = signBit == 0 ? 1 : -1;
                }
                else
                {
                    k = (int) (invLn2 * x + (signBit == 0 ? 0.5f : -0.5f));
                    const auto t = (float) k;
                    hi = x - t * ln2Hi;   // exact
                    lo = t * ln2Lo;
                }
                x = hi - lo;
                c = (hi - x) - lo;
            }
            else if (hx < 0x33000000u)   // |x| < 2^-25
                return x;

            const auto hfx = 0.5f * x;
            const auto hxs = x * hfx;
            const auto r1 = 1.0f + hxs * (q1 + hxs * (q2 + hxs * (q3 + hxs * (q4 + hxs * q5))));
            auto t = 3.0f - r1 * hfx;
            auto e = hxs * ((r1 - t) / (6.0f - x * t));
            if (k == 0)
                return x - (x * e - hxs);

            e = (x * (e - c) - c);
            e -= hxs;
            if (k == -1)
                return 0.5f * (x - e) - 0.5f;
            if (k == 1)
                return x < -0.25f ? -2.0f * (e - (x + 0.5f)) : 1.0f + 2.0f * (x - e);

            // Scales y by 2^k through its exponent bits.
            const auto scaled = [k] (float y) { return std::bit_cast<float> (std::bit_cast<std::int32_t> (y) + (k << 23)); };
            if (k <= -2 || k > 56)
                return scaled (1.0f - (e - x)) - 1.0f;
            if (k < 23)
                return scaled (std::bit_cast<float> (0x3f800000 - (0x1000000 >> k)) - (e - x));   // 1 - 2^-k
            return scaled ((x - (e + std::bit_cast<float> ((0x7f - k) << 23))) + 1.0f);           // 2^-k
        }
    }

    /** The hyperbolic tangent (fdlibm's tanhf). */
    inline float tanh (float x) noexcept
    {
        const auto jx = std::bit_cast<std::int32_t> (x);
        const auto ix = jx & 0x7fffffff;

        if (ix >= 0x7f800000)   // inf or NaN
            return jx >= 0 ? 1.0f / x + 1.0f : 1.0f / x - 1.0f;

        float z;
        if (ix < 0x41b00000)   // |x| < 22
        {
            if (ix < 0x24000000)   // |x| < 2^-55, zero included
                return x * (1.0f + x);
            if (ix >= 0x3f800000)   // |x| >= 1
                z = 1.0f - 2.0f / (detail::expm1 (2.0f * (jx >= 0 ? x : -x)) + 2.0f);
            else
            {
                const auto t = detail::expm1 (-2.0f * (jx >= 0 ? x : -x));
                z = -t / (t + 2.0f);
            }
        }
        else
            z = 1.0f;

        return jx >= 0 ? z : -z;
    }

    /** The tangent, for |x| below 120 (fdlibm's tanf, with glibc's reduction by pi / 2). */
    float tan (float x) noexcept;

    /** 2 to the x, for |x| below 512 (glibc's exp2, from Arm's optimized routines). */
    double exp2 (double x) noexcept;
}
