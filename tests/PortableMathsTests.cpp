#include "maths/PortableMaths.h"
#include "Fnv1a.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#if defined(__x86_64__) && defined(__GLIBC__)
#include <sys/platform/x86.h>
#endif

namespace
{
    /** Every step-th float from 0 up to, not including, limit, with both signs, and the given
        edges: the sweep reaches every exponent and the specials on the way. */
    std::vector<double> floatsBelow (float limit, std::uint32_t step, std::initializer_list<float> edges)
    {
        std::vector<double> inputs;
        for (std::uint64_t bits = 0; bits < std::bit_cast<std::uint32_t> (limit); bits += step)
            for (const auto sign : { 0u, 0x80000000u })
                inputs.push_back ((double) std::bit_cast<float> ((std::uint32_t) bits | sign));
        for (const auto edge : edges)
            inputs.insert (inputs.end(), { (double) edge, -(double) edge });
        return inputs;
    }

    /** count evenly spaced doubles from low to high. */
    std::vector<double> doublesFrom (double low, double high, int count)
    {
        std::vector<double> inputs;
        for (int i = 0; i < count; ++i)
            inputs.push_back (low + (high - low) * i / (count - 1));
        return inputs;
    }

    /** count positive doubles from low to high whose bits are evenly spaced, so that every exponent
        between has its share, each with both signs. */
    std::vector<double> doublesOfEveryExponent (double low, double high, int count)
    {
        const auto lowBits = std::bit_cast<std::uint64_t> (low), highBits = std::bit_cast<std::uint64_t> (high);
        std::vector<double> inputs;
        for (int i = 0; i < count; ++i)
        {
            const auto x = std::bit_cast<double> (lowBits + (highBits - lowBits) / (std::uint64_t) (count - 1) * (std::uint64_t) i);
            inputs.insert (inputs.end(), { x, -x });
        }
        return inputs;
    }

    template <typename Vector> void append (std::vector<double>& inputs, const Vector& more)
    {
        inputs.insert (inputs.end(), more.begin(), more.end());
    }

    template <typename Float> std::uint64_t bitsOf (Float value)
    {
        // NaN's payload is the processor's business, not the function's.
        if (std::isnan (value))
            return 0x7ff8000000000000ull;
        if constexpr (sizeof (Float) == 4)
            return std::bit_cast<std::uint32_t> (value);
        else
            return std::bit_cast<std::uint64_t> (value);
    }

    struct Function
    {
        const char* name;
        std::vector<double> inputs;
        std::uint64_t (*ours) (double);
        std::uint64_t (*libms) (double);
        std::uint64_t hash;   // of ours over the inputs, as the x86-64 build works it out
        // glibc's x86-64 build has a copy with fused multiply-adds, which it takes where FMA and
        // AVX2 are usable, and which ours follows.
        bool fmaCopy = false;
    };

    /** The sine's and cosine's: every path from the tiny to the huge, the walk's and the blend's
        0 to pi, and the modulation's 2 pi (cycles - lag) over ten hours of the fastest rate. */
    std::vector<double> sinCosInputs()
    {
        constexpr auto inf = std::numeric_limits<double>::infinity();
        // The high words where glibc's paths change: 0.855469, 2.426265 and 105414350.
        const auto at = [] (std::uint64_t highWord) { return std::bit_cast<double> (highWord << 32); };

        auto inputs = doublesFrom (-4.0, 4.0, 500'001);
        append (inputs, doublesFrom (-3.2, 2.3e6, 500'001));
        append (inputs, doublesOfEveryExponent (0x1p-30, std::numeric_limits<double>::max(), 100'001));
        for (const auto edge : { at (0x3feb6000), at (0x400368fd), at (0x419921fb) })
            append (inputs, std::initializer_list<double> { edge, std::nextafter (edge, 0.0), -edge });
        append (inputs,
                std::initializer_list<double> { 0.0, -0.0, 0x1p-27, 0x1p-26, 0.126, 5.0e-324, inf, -inf,
                                                std::numeric_limits<double>::quiet_NaN() });
        return inputs;
    }

    const std::vector<Function>& functions()
    {
        constexpr auto inf = std::numeric_limits<float>::infinity();
        static const std::vector<Function> all {
            { "tanh",
              floatsBelow (inf, 4999,
                           { 0x1p-55f, 0x1p-26f, 0x1p-25f, 0.34657359f, 0.5f, 1.0f, std::nextafter (1.0f, 0.0f), 22.0f,
                             std::nextafter (22.0f, 0.0f), inf, std::numeric_limits<float>::quiet_NaN() }),
              [] (double x) { return bitsOf (PortableMaths::tanh ((float) x)); }, [] (double x) { return bitsOf (std::tanh ((float) x)); },
              0x7553c4a09f6850f3ull },
            { "tan", floatsBelow (120.0f, 199, { 0x1p-13f, 0.6744f, 0.78539816f, 0.78539819f, 1.5707963f, 1.5707964f, 3.1415927f }),
              [] (double x) { return bitsOf (PortableMaths::tan ((float) x)); }, [] (double x) { return bitsOf (std::tan ((float) x)); },
              0x9c5577717cc9f331ull },
            { "exp2",
              []
              {
                  // The clock's modulation, up to 100 cents either way, closely; then the whole domain.
                  auto inputs = doublesFrom (-100.0 / 1200.0, 100.0 / 1200.0, 1'000'001);
                  const auto wide = doublesFrom (-511.0, 511.0, 1'000'001);
                  inputs.insert (inputs.end(), wide.begin(), wide.end());
                  inputs.insert (inputs.end(), { 0x1p-55, -0x1p-55, 0x1p-54, 1.0 / 256.0, 1.0 / 128.0 });
                  return inputs;
              }(),
              [] (double x) { return bitsOf (PortableMaths::exp2 (x)); }, [] (double x) { return bitsOf (std::exp2 (x)); },
              0x882c7406b5249e51ull },
            { "exp",
              []
              {
                  // The demodulator's -2 pi corner / clock and the one-poles' -1 / (time rate),
                  // closely; then the whole domain, where the result leaves the normal range and where
                  // it overflows.
                  auto inputs = doublesFrom (-2.1, 0.0, 1'000'001);
                  append (inputs, doublesFrom (-746.0, 710.0, 500'001));
                  append (inputs,
                          std::initializer_list<double> { 0x1p-55, -0x1p-55, 0x1p-54, 512.0, -512.0, 1024.0, -1024.0, 709.78, 709.79,
                                                          -708.4, -745.13, -745.14, inf, -inf, std::numeric_limits<double>::quiet_NaN() });
                  return inputs;
              }(),
              [] (double x) { return bitsOf (PortableMaths::exp (x)); }, [] (double x) { return bitsOf (std::exp (x)); },
              0x85a6f2b24e478ac8ull, true },
            { "expf",
              []
              {
                  // Every 4999th float; the pre-smoother's -2 pi cutoff / rate closely; where e^x
                  // overflows, goes subnormal and reaches 0; and the two floats where glibc's copies
                  // differ.
                  auto inputs = floatsBelow (inf, 4999,
                                             { 88.0f, 0x1.62e42ep6f, 0x1.62e43p6f, 0x1.9d1d9ep6f, 0x1.9d1da0p6f, 0x1.9fe368p6f,
                                               0x1.9fe36ap6f, 0x1.04845ep+5f, 0x1.f8cbb2p+5f, inf,
                                               std::numeric_limits<float>::quiet_NaN() });
                  for (const auto x : doublesFrom (-12.0, 0.0, 200'001))
                      inputs.push_back ((double) (float) x);
                  return inputs;
              }(),
              [] (double x) { return bitsOf (PortableMaths::expf ((float) x)); }, [] (double x) { return bitsOf (std::exp ((float) x)); },
              0xf59a67620834ed7cull, true },
            { "sin", sinCosInputs(), [] (double x) { return bitsOf (PortableMaths::sin (x)); },
              [] (double x) { return bitsOf (std::sin (x)); }, 0xc0b5f2362bc9e03full, true },
            { "cos", sinCosInputs(), [] (double x) { return bitsOf (PortableMaths::cos (x)); },
              [] (double x) { return bitsOf (std::cos (x)); }, 0x1b84afa7039d496dull, true },
        };
        return all;
    }
}

namespace
{
    void expectLibmsBits (const Function& function)
    {
        int misses = 0;
        for (const auto x : function.inputs)
            if (function.ours (x) != function.libms (x) && ++misses <= 5)
                ADD_FAILURE() << function.name << std::hexfloat << " (" << x << ") gives the bits " << std::hex << function.ours (x)
                              << ", glibc's " << function.libms (x);
        EXPECT_EQ (misses, 0) << function.name << " over " << function.inputs.size() << " inputs";
    }
}

TEST (PortableMaths, GivesGlibcsBitsAsX86_64RunsIt)
{
#if ! (defined(__x86_64__) && defined(__GLIBC__))
    GTEST_SKIP() << "elsewhere glibc fuses multiplies and adds and rounds differently; the other test pins the bits";
#endif
    for (const auto& function : functions())
        if (! function.fmaCopy)
            expectLibmsBits (function);
}

TEST (PortableMaths, GivesTheBitsOfGlibcsCopiesWithFusedMultiplyAdds)
{
#if defined(__x86_64__) && defined(__GLIBC__)
    // What glibc's choice of copy goes by, GLIBC_TUNABLES's hwcaps included.
    if (! CPU_FEATURE_ACTIVE (FMA) || ! CPU_FEATURE_ACTIVE (AVX2))
        GTEST_SKIP() << "glibc runs its copies without fused multiply-adds here (FMA or AVX2 missing or hidden), which round "
                        "differently; the other test pins the bits";
#else
    GTEST_SKIP() << "glibc runs no such copies here; the other test pins the bits";
#endif
    for (const auto& function : functions())
        if (function.fmaCopy)
            expectLibmsBits (function);
}

TEST (PortableMaths, GivesTheSameBitsOnEveryArchitecture)
{
    for (const auto& function : functions())
    {
        Fnv1a hash;
        for (const auto x : function.inputs)
            hash.add (function.ours (x));
        EXPECT_EQ (hash.value(), function.hash) << function.name << std::hex << " hashes to 0x" << hash.value();
    }
}

TEST (PortableMaths, FusesAMultiplyAndAnAddAsStdFmaDoes)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    int misses = 0;
    // std::fma rounds once on every machine, with the instruction or without: the reference.
    const auto expectFused = [&misses] (const char* what, double a, double b, double c)
    {
        if (bitsOf (PortableMaths::fusedMultiplyAdd (a, b, c)) != bitsOf (std::fma (a, b, c)) && ++misses <= 5)
            ADD_FAILURE() << what << std::hexfloat << ": (" << a << ") (" << b << ") + (" << c << ") gives "
                          << PortableMaths::fusedMultiplyAdd (a, b, c) << ", std::fma " << std::fma (a, b, c);
    };

    std::mt19937_64 random (2024);
    // bits significant bits, scaled by 2^e for e from -range to range, either sign.
    const auto draw = [&random] (int bits, int range)
    {
        const auto significand = (double) ((random() >> (64 - bits)) | (1ull << (bits - 1)));
        const auto x = std::ldexp (significand, (int) (random() % (2 * (unsigned) range + 1)) - range - bits);
        return (random() & 1) != 0 ? -x : x;
    };

    const char* const addends[] { "any size near the product's",
                                  "cancelling the product but for its rounding",
                                  "a few ulps off cancelling it",
                                  "a tie: half an ulp of an exact product, or just off",
                                  "far above or below the product",
                                  "zero",
                                  "whose half ulp an inexact product rounds to" };
    constexpr int kinds = 7;
    for (int i = 0; i < 1'400'000; ++i)
    {
        const auto kind = i % kinds;
        // Products of two 26-bit factors are exact, so half an ulp makes an exact tie.
        const auto a = draw (kind == 3 ? 26 : 53, 100);
        auto b = draw (kind == 3 ? 26 : 53, 100);
        // The last kind: b such that a b is a hair off half the addend's ulp, the sum a hair off a
        // tie, which only the exact product decides.
        const auto unit = std::ldexp (1.0, (int) (random() % 101) - 50);
        if (kind == 6)
            b = unit / 2 / a;
        const auto product = a * b;
        const auto ulp = std::nextafter (std::abs (product), inf) - std::abs (product);
        const auto sign = (random() & 1) != 0 ? -1.0 : 1.0;
        const double c[kinds] { draw (53, 100),
                                -product,
                                -product + ulp * (double) ((int) (random() % 9) - 4),
                                sign * ulp * 0.5 * (1.0 + 0x1p-52 * (double) ((int) (random() % 3) - 1)),
                                product * draw (53, 300),
                                sign * 0.0,
                                sign * std::ldexp (std::abs (draw (53, 0)), 53) * unit };
        expectFused (addends[kind], a, b, c[kind]);
    }

    // Zeros, infinities, NaN, subnormals, and the edges of the range it works out by itself.
    const double edges[] { 0.0,
                           -0.0,
                           1.0,
                           -3.0,
                           0x1p-400,
                           -0x1.8p-401,
                           0x1p400,
                           0x1.8p401,
                           0x1p900,
                           -0x1p901,
                           5.0e-324,
                           0x1p-1022,
                           std::numeric_limits<double>::max(),
                           inf,
                           -inf,
                           std::numeric_limits<double>::quiet_NaN() };
    for (const auto a : edges)
        for (const auto b : edges)
            for (const auto c : edges)
                expectFused ("edges", a, b, c);

    EXPECT_EQ (misses, 0);
}
