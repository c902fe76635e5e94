/*
 * Runs WetCompressor and juce::dsp::Compressor over the same signals with the same settings and
 * demands output that is identical bit for bit. The JUCE result is computed sample by sample on a
 * copy, then WetCompressor works in place on the originals in blocks of uneven length. An envelope
 * carried wrongly across a block boundary therefore shows as a mismatch.
 */
#include "processor/WetCompressor.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cstring>

namespace
{
    struct CompressorCase
    {
        // Becomes the test's suffix through nameOf, so GoogleTest needs it unique and free of
        // spaces and punctuation.
        const char* name;
        double sampleRate;
        int numChannels;
        float inputGain;   // scales the test signal: quiet stays under the threshold, loud crosses it often
        float thresholdDb, ratio, attackMs, releaseMs;
    };

    // clang-format off
    const CompressorCase compressorCases[] {
        { "ProcessorSettingsStereo",  48000.0, 2, 1.0f,   -18.0f, 4.0f,  8.0f,   220.0f },
        { "ProcessorSettingsMono",    48000.0, 1, 1.0f,   -18.0f, 4.0f,  8.0f,   220.0f },
        { "LoudAt44k",                44100.0, 2, 6.0f,   -18.0f, 4.0f,  8.0f,   220.0f },
        { "QuietAt96k",               96000.0, 2, 0.05f,  -18.0f, 4.0f,  8.0f,   220.0f },
        { "InstantAttackHardRatio",   48000.0, 2, 2.0f,   -30.0f, 20.0f, 0.0f,   50.0f },
    };
    // clang-format on

    std::string nameOf (const ::testing::TestParamInfo<CompressorCase>& test)
    {
        return test.param.name;
    }
}

class WetCompressorMatchesJuce : public ::testing::TestWithParam<CompressorCase>
{};

TEST_P (WetCompressorMatchesJuce, BitForBit)
{
    const auto& c = GetParam();

    juce::dsp::Compressor<float> juceCompressor;
    // Two channels even for the mono case, which then touches channel 0 alone.
    juceCompressor.prepare ({ c.sampleRate, 512, 2 });
    juceCompressor.setThreshold (c.thresholdDb);
    juceCompressor.setRatio (c.ratio);
    juceCompressor.setAttack (c.attackMs);
    juceCompressor.setRelease (c.releaseMs);
    juceCompressor.reset();

    WetCompressor compressor ({ c.thresholdDb, c.ratio, c.attackMs, c.releaseMs });

    // Twice, to check that a second prepare starts the envelopes afresh.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The JUCE side needs its own reset here, or its envelopes would carry over from the first
        // pass.
        juceCompressor.reset();
        compressor.prepare (c.sampleRate);

        std::vector<std::vector<float>> channels;
        for (int channel = 0; channel < c.numChannels; ++channel)
        {
            // Two seconds of signal; channel 1 gets it reversed, so envelopes mixed up between
            // channels would show.
            auto signal = TestHelpers::variedSignal ((int) c.sampleRate * 2, c.sampleRate);
            if (channel == 1)
                std::reverse (signal.begin(), signal.end());
            for (auto& x : signal)
                x *= c.inputGain;
            channels.push_back (std::move (signal));
        }

        // Copied before process overwrites the channels with its output.
        auto expected = channels;
        for (int channel = 0; channel < c.numChannels; ++channel)
            for (auto& x : expected[(size_t) channel])
                x = juceCompressor.processSample (channel, x);

        // In blocks of several lengths, as the processor hands them over.
        const int blockSizes[] { 512, 1, 77, 480 };
        const auto length = (int) channels[0].size();
        for (int start = 0, block = 0; start < length; ++block)
        {
            // The lengths repeat every 1070 samples; of 96000, 89 rounds leave 770, so the final
            // block is cut from 480 to 180.
            const auto count = std::min (blockSizes[block % 4], length - start);
            // The second pointer stays null in mono.
            std::array<float*, 2> pointers {};
            for (int channel = 0; channel < c.numChannels; ++channel)
                pointers[(size_t) channel] = channels[(size_t) channel].data() + start;
            compressor.process ({ pointers.data(), pointers.data(), c.numChannels, count });
            start += count;
        }

        // Comparing bytes tells -0.0 from 0.0, which == would not.
        for (int channel = 0; channel < c.numChannels; ++channel)
            for (size_t i = 0; i < channels[0].size(); ++i)
                ASSERT_EQ (0, std::memcmp (&channels[(size_t) channel][i], &expected[(size_t) channel][i], sizeof (float)))
                    << "pass " << pass << ", channel " << channel << ", sample " << i << ": " << channels[(size_t) channel][i] << " vs "
                    << expected[(size_t) channel][i];
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, WetCompressorMatchesJuce, ::testing::ValuesIn (compressorCases), nameOf);
