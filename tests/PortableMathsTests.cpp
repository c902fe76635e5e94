#include "maths/PortableMaths.h"
#include "Fnv1a.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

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
    };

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
        };
        return all;
    }
}

TEST (PortableMaths, GivesGlibcsBitsAsX86_64RunsIt)
{
#if ! (defined(__x86_64__) && defined(__GLIBC__))
    GTEST_SKIP() << "elsewhere glibc fuses multiplies and adds and rounds differently; the other test pins the bits";
#endif
    for (const auto& function : functions())
    {
        int misses = 0;
        for (const auto x : function.inputs)
            if (function.ours (x) != function.libms (x) && ++misses <= 5)
                ADD_FAILURE() << function.name << std::hexfloat << " (" << x << ") gives the bits " << std::hex << function.ours (x)
                              << ", glibc's " << function.libms (x);
        EXPECT_EQ (misses, 0) << function.name << " over " << function.inputs.size() << " inputs";
    }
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
