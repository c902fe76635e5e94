// A host moves each parameter between blocks while a tone plays: the output changes without a step.

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace TestHelpers;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;

    /** A tone at -10 dBFS, on both channels. */
    std::vector<std::vector<float>> tone (double seconds)
    {
        std::vector<float> samples ((size_t) (seconds * rate));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.316f * (float) std::sin (2.0 * std::numbers::pi * 220.0 * (double) i / rate);
        return { samples, samples };
    }

    /** The largest second difference: a tone's is small, a step's is the step. */
    float roughness (const std::vector<std::vector<float>>& out, size_t from, size_t to)
    {
        auto largest = 0.0f;
        for (const auto& channel : out)
            for (auto i = std::max<size_t> (from, 1); i + 1 < std::min (to, channel.size()); ++i)
                largest = std::max (largest, std::abs (channel[i + 1] - 2.0f * channel[i] + channel[i - 1]));
        return largest;
    }

    float peak (const std::vector<std::vector<float>>& out, size_t from, size_t to)
    {
        auto largest = 0.0f;
        for (const auto& channel : out)
            for (auto i = from; i < std::min (to, channel.size()); ++i)
                largest = std::max (largest, std::abs (channel[i]));
        return largest;
    }
}

TEST (SwitchClicks, Survey)
{
    for (const auto& row : parameterTable)
    {
        const auto top = row.kind == ParameterKind::number ? row.maximum : (float) (row.choices ? row.choices().size() - 1 : 1);
        const auto bottom = row.kind == ParameterKind::number ? row.minimum : 0.0f;
        const auto far = std::abs (top - row.defaultValue) >= std::abs (row.defaultValue - bottom) ? top : bottom;

        for (const auto passthrough : { 0.0f, 1.0f })
        {
            PT2399EffectDSMProcessor processor;
            setParameter (processor, ParameterIDs::feedback, 0.6f);
            setParameter (processor, ParameterIDs::passthrough, passthrough);
            processor.prepareToPlay (rate, blockSize);
            const auto first = (size_t) rate, second = (size_t) (2 * rate);
            const auto out = runInBlocks (processor, tone (3.0), blockSize,
                                          [&] (int start)
                                          {
                                              if ((size_t) start == first)
                                                  setParameter (processor, row.id, far);
                                              if ((size_t) start == second)
                                                  setParameter (processor, row.id, row.defaultValue);
                                          });
            for (const auto at : { first, second })
            {
                const auto before = roughness (out, at - 2400, at);
                const auto around = roughness (out, at - 1, at + 2400);
                const auto later = roughness (out, at + 14400, at + 24000);
                std::printf ("%-16s p%d %s rough %.5f | %.5f | %.5f (x%.2f)\n", row.id, (int) passthrough, at == first ? "->" : "<-",
                             (double) before, (double) around, (double) later, (double) (around / std::max (before, later)));
            }
        }
    }
}
