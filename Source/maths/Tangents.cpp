#include "PortableMaths.h"

#include <bit>
#include <cstdint>
#include <numbers>

/* tanh, tan and the expm1 tanh takes are from fdlibm:

   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
   Developed at SunPro, a Sun Microsystems, Inc. business.
   Permission to use, copy, modify, and distribute this software is freely granted, provided that
   this notice is preserved. */
namespace PortableMaths
{
    namespace
    {
        /** e to the x, minus 1 (fdlibm's expm1f), for x from -27 ln2 to 88, as tanh needs it. */
        float expm1 (float x) noexcept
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
    float tanh (float x) noexcept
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
                z = 1.0f - 2.0f / (expm1 (2.0f * (jx >= 0 ? x : -x)) + 2.0f);
            else
            {
                const auto t = expm1 (-2.0f * (jx >= 0 ? x : -x));
                z = -t / (t + 2.0f);
            }
        }
        else
            z = 1.0f;

        return jx >= 0 ? z : -z;
    }

    namespace
    {
        /** fdlibm's tangent on [-pi/4, pi/4] for x + y (y the tail of a reduced argument): tan when
            iy is 1, -1 / tan when it is -1 (fdlibm's __kernel_tanf). */
        float kernelTan (float x, float y, int iy) noexcept
        {
            constexpr float pio4 = 7.8539812565e-01f;     // 0x3f490fda
            constexpr float pio4Lo = 3.7748947079e-08f;   // 0x33222168
            // fdlibm's coefficients of tan's odd polynomial, from x^3 on.
            constexpr float t[] = { 3.3333334327e-01f, 1.3333334029e-01f,  5.3968254477e-02f, 2.1869488060e-02f, 8.8632395491e-03f,
                                    3.5920790397e-03f, 1.4562094584e-03f,  5.8804126456e-04f, 2.4646313977e-04f, 7.8179444245e-05f,
                                    7.1407252108e-05f, -1.8558637748e-05f, 2.5907305826e-05f };

            const auto hx = std::bit_cast<std::int32_t> (x);
            const auto ix = hx & 0x7fffffff;

            if (ix < 0x39000000)   // |x| < 2^-13
            {
                if ((ix | (iy + 1)) == 0)
                    return 1.0f / (x < 0.0f ? -x : x);
                return iy == 1 ? x : -1.0f / x;
            }

            const auto nearQuarterPi = ix >= 0x3f2ca140;   // |x| >= 0.6744: tan (pi/4 - x) is more accurate
            if (nearQuarterPi)
            {
                if (hx < 0)
                {
                    x = -x;
                    y = -y;
                }
                x = (pio4 - x) + (pio4Lo - y);
                y = 0.0f;
                if ((x < 0.0f ? -x : x) < 0x1p-13f)
                    return (1 - ((hx >> 30) & 2)) * iy * (1.0f - 2 * iy * x);
            }

            // x^5 (t1 + x^2 t2 + ...), as x^5 (t1 + x^4 t3 + ...) + x^5 x^2 (t2 + x^4 t4 + ...).
            const auto z = x * x;
            const auto w = z * z;
            auto r = t[1] + w * (t[3] + w * (t[5] + w * (t[7] + w * (t[9] + w * t[11]))));
            auto v = z * (t[2] + w * (t[4] + w * (t[6] + w * (t[8] + w * (t[10] + w * t[12])))));
            const auto s = z * x;
            r = y + z * (s * (r + v) + y);
            r += t[0] * s;
            const auto sum = x + r;

            if (nearQuarterPi)
            {
                v = (float) iy;
                return (float) (1 - ((hx >> 30) & 2)) * (v - 2.0f * (x - (sum * sum / (sum + v) - r)));
            }
            if (iy == 1)
                return sum;

            // -1 / (x + r), accurately: both halves split at 12 bits.
            const auto top = [] (float f) { return std::bit_cast<float> (std::bit_cast<std::int32_t> (f) & (std::int32_t) 0xfffff000); };
            const auto zHigh = top (sum);
            v = r - (zHigh - x);
            const auto a = -1.0f / sum;
            const auto tHigh = top (a);
            const auto u = 1.0f + tHigh * zHigh;
            return tHigh + a * (u + tHigh * v);
        }
    }

    float tan (float x) noexcept
    {
        // glibc's reduction for |x| below 120: x - n pi/2 in doubles, the quadrant n taken from the
        // integer part of x 2/pi scaled by 2^24.
        constexpr double twoOverPiTimes2To24 = 0x1.45F306DC9C883p+23;
        constexpr double halfPi = std::numbers::pi / 2;

        if ((std::bit_cast<std::int32_t> (x) & 0x7fffffff) <= 0x3f490fda)   // |x| <= pi/4
            return kernelTan (x, 0.0f, 1);

        const auto n = ((std::int32_t) ((double) x * twoOverPiTimes2To24) + 0x800000) >> 24;
        const auto reduced = (double) x - n * halfPi;
        const auto high = (float) reduced;
        const auto low = (float) (reduced - high);
        return kernelTan (high, low, 1 - ((n & 1) << 1));
    }
}
