#include "PT2399DSMChannel.h"
#include "PluginProcessor.h"
#include "TestHelpers.h"
#include "reference/LiteralPT2399Channel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    struct BlockSettings { float brightness; bool boost; float hpf, rpin6, feedback, c3, c6; };

    // A spread over every parameter's range, visited block by block, so that one run crosses
    // delay changes with full lines, feedback up to self-oscillation and both drive formulas.
    const BlockSettings spread[] {
        { 0.0f,  false, 10.0f,  10.0f,  0.0f,  100.0f, 100.0f },
        { 0.3f,  true,  120.0f, 0.5f,   0.8f,  22.0f,  47.0f },
        { 1.0f,  true,  440.0f, 100.0f, 1.2f,  150.0f, 22.0f },
        { 0.55f, false, 35.0f,  77.5f,  2.0f,  175.0f, 200.0f },
        { 0.1f,  false, 200.0f, 3.3f,   0.5f,  68.0f,  120.0f },
        { 0.8f,  true,  10.0f,  25.0f,  1.9f,  33.0f,  90.0f },
    };

    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }
}

class EngineBitExactness : public ::testing::TestWithParam<int> {};

TEST_P (EngineBitExactness, MatchesTheLiteralModel)
{
    const auto factor = GetParam();
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    const auto input = TestHelpers::variedSignal (3 * (int) rate, rate);

    PT2399DSMChannel engine (factor);
    LiteralPT2399Channel reference (factor);

    for (int pass = 0; pass < 2; ++pass)
    {
        // The second pass checks that a new prepare keeps the parameters and clears everything else.
        engine.prepare (rate);
        reference.prepare (rate);

        const auto length = pass == 0 ? input.size() : input.size() / 6;

        for (size_t start = 0; start < length; start += blockSize)
        {
            const auto& s = spread[(start / blockSize / 17) % std::size (spread)];
            engine.setParameters (s.brightness, s.boost, s.hpf, s.rpin6, s.feedback, s.c3, s.c6);
            reference.setParameters (s.brightness, s.boost, s.hpf, s.rpin6, s.feedback, s.c3, s.c6);

            for (auto i = start; i < std::min (start + blockSize, length); ++i)
            {
                const auto expected = reference.processSample (input[i]);
                const auto actual = engine.processSample (input[i]);

                ASSERT_TRUE (sameBits (actual, expected))
                    << "factor " << factor << ", pass " << pass << ", sample " << i << ": " << actual << " vs " << expected;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryFactor, EngineBitExactness,
                          ::testing::ValuesIn (PT2399EffectDSMProcessor::oversamplingFactors.begin(),
                                               PT2399EffectDSMProcessor::oversamplingFactors.end()),
                          [] (const auto& test) { return "Factor" + std::to_string (test.param); });
