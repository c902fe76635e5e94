// A host moves each parameter between blocks while a tone plays: the output changes without a
// step beyond what the tone itself makes.

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace TestHelpers;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;

    /** A tone at -10 dBFS, on both channels: loud enough to duck, with echoes at 0.6 feedback. */
    std::vector<std::vector<float>> tone (double seconds)
    {
        std::vector<float> samples ((size_t) (seconds * rate));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.316f * (float) std::sin (2.0 * std::numbers::pi * 220.0 * (double) i / rate);
        return { samples, samples };
    }

    /** The largest second difference over [from, to): a tone's is small, a step's is the step. */
    float roughness (const std::vector<std::vector<float>>& out, size_t from, size_t to)
    {
        auto largest = 0.0f;
        for (const auto& channel : out)
            for (auto i = from; i + 1 < to; ++i)
                largest = std::max (largest, std::abs (channel[i + 1] - 2.0f * channel[i] + channel[i - 1]));
        return largest;
    }

    /** Around a move (its first 50 ms), no sample may be rougher than the tone was just before, or
        than the new setting makes it once settled (a longer delay is noisier), by more than half. */
    void expectNoStepAround (const std::vector<std::vector<float>>& out, size_t at, const std::string& what)
    {
        constexpr size_t window = 2400, settled = 14400;
        constexpr float allowance = 1.5f;

        const auto before = roughness (out, at - window, at);
        const auto around = roughness (out, at - 1, at + window);
        const auto after = roughness (out, at + settled, at + settled + 4 * window);
        EXPECT_LE (around, allowance * std::max (before, after)) << what;
    }

    /** The far end of a parameter's travel from its default. */
    float farFromDefault (const ParameterRow& row)
    {
        const auto top = row.kind == ParameterKind::number ? row.maximum : (float) (row.choices ? row.choices().size() - 1 : 1);
        const auto bottom = row.kind == ParameterKind::number ? row.minimum : 0.0f;
        return std::abs (top - row.defaultValue) >= std::abs (row.defaultValue - bottom) ? top : bottom;
    }
}

TEST (SwitchClicks, NoParameterStepsTheOutputWhenAHostMovesIt)
{
    // A new oversampling factor rebuilds the chips: their lines restart silent, as a real chip
    // swapped for another would, and the echo steps. Nothing else may.
    const auto mayStep = [] (const ParameterRow& row) { return row.id == juce::String (ParameterIDs::oversample); };

    for (const auto& row : parameterTable)
    {
        if (mayStep (row))
            continue;

        // With the passthrough on as well: Trails, for one, acts through it.
        for (const auto passthrough : { 0.0f, 1.0f })
        {
            PT2399EffectDSMProcessor processor;
            setParameter (processor, ParameterIDs::feedback, 0.6f);
            setParameter (processor, ParameterIDs::passthrough, passthrough);
            processor.prepareToPlay (rate, blockSize);

            // To the far end of its travel after a second, and back after another.
            const size_t moves[] { (size_t) rate, (size_t) (2 * rate) };
            const auto out = runInBlocks (processor, tone (3.0), blockSize,
                                          [&] (int start)
                                          {
                                              if ((size_t) start == moves[0])
                                                  setParameter (processor, row.id, farFromDefault (row));
                                              if ((size_t) start == moves[1])
                                                  setParameter (processor, row.id, row.defaultValue);
                                          });

            for (const auto at : moves)
                expectNoStepAround (out, at,
                                    row.id + std::string (at == moves[0] ? " moved away" : " moved back")
                                        + (passthrough > 0.0f ? " under the passthrough" : ""));
        }
    }
}

TEST (SwitchClicks, SwitchingBetweenTwoSettingsStepsNothing)
{
    // A, the defaults with echoes going round; B, every parameter at the far end of its travel but
    // the oversampling, whose change rebuilds the chips.
    PT2399EffectDSMProcessor processor;
    setParameter (processor, ParameterIDs::feedback, 0.6f);
    processor.compare.switchSets();

    for (const auto& row : parameterTable)
        if (row.id != juce::String (ParameterIDs::oversample))
            setParameter (processor, row.id, farFromDefault (row));

    processor.compare.switchSets();
    processor.prepareToPlay (rate, blockSize);

    // To B after a second, and back to A after another.
    const size_t switches[] { (size_t) rate, (size_t) (2 * rate) };
    const auto out = runInBlocks (processor, tone (3.0), blockSize,
                                  [&] (int start)
                                  {
                                      if (std::find (std::begin (switches), std::end (switches), (size_t) start) != std::end (switches))
                                          processor.compare.switchSets();
                                  });

    expectNoStepAround (out, switches[0], "switched to B");
    expectNoStepAround (out, switches[1], "switched back to A");
}
