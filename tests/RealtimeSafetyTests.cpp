#include "AllocationCounter.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

using namespace TestHelpers;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    /** Runs blocks of varied audio, returning the allocations they made. */
    size_t allocationsDuring (PT2399EffectDSMProcessor& processor, juce::AudioBuffer<float>& buffer, int numBlocks)
    {
        static const auto input = variedSignal (blockSize * 64, rate);
        juce::MidiBuffer midi;
        AllocationCounter::ScopedCount counter;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.copyFrom (c, 0, input.data() + (block % 64) * blockSize, buffer.getNumSamples());

            processor.processBlock (buffer, midi);
        }

        return counter.allocations();
    }
}

TEST (RealtimeSafety, CountsAllocationsAtAll)
{
    if (! AllocationCounter::countsEveryAllocation())
        GTEST_SKIP() << "this build's runtime keeps operator new to itself";

    // Kept out of the optimiser's reach, which may drop an allocation nobody uses.
    AllocationCounter::ScopedCount counter;
    std::vector<int> numbers (100);
    void* volatile block = std::malloc (16);
    std::free (block);
    EXPECT_EQ (counter.allocations(), 2u);
    EXPECT_NE (numbers.data(), nullptr);
}

TEST (RealtimeSafety, ProcessBlockNeverAllocates)
{
    if (! AllocationCounter::countsEveryAllocation())
        GTEST_SKIP() << "this build's runtime keeps operator new to itself";

    PT2399EffectDSMProcessor processor;
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> stereo (2, blockSize), mono (1, blockSize), longBlock (2, 3 * blockSize + 17);

    // Settings change between runs, as automation would.
    const struct
    {
        const char* id;
        float value;
    } changes[] {
        { ParameterIDs::rpin6, 0.5f },       { ParameterIDs::feedback, 1.8f },       { ParameterIDs::brightness, 100.0f },
        { ParameterIDs::passthrough, 1.0f }, { ParameterIDs::boostActivated, 1.0f }, { ParameterIDs::c3, 30.0f },
        { ParameterIDs::wetLevel, -96.0f },  { ParameterIDs::inputLevel, 9.0f },     { ParameterIDs::feedbackHpf, 300.0f },
    };

    EXPECT_EQ (allocationsDuring (processor, stereo, 100), 0u);

    for (const auto& change : changes)
    {
        setParameter (processor, change.id, change.value);
        EXPECT_EQ (allocationsDuring (processor, stereo, 30), 0u) << change.id;
    }

    EXPECT_EQ (allocationsDuring (processor, mono, 50), 0u);
    EXPECT_EQ (allocationsDuring (processor, longBlock, 20), 0u);

    // Every block that changes the oversampling, up the factors and down again, as automation
    // stepping through them would; and the blocks after each.
    const std::array<int, 6> up { 0, 1, 2, 3, 4, 5 };
    for (const auto& sweep : { up, std::array<int, 6> { 5, 4, 3, 2, 1, 0 } })
    {
        for (const auto index : sweep)
        {
            setParameter (processor, ParameterIDs::oversample, (float) index);
            EXPECT_EQ (allocationsDuring (processor, stereo, 1), 0u) << "changing to factor index " << index;
            EXPECT_EQ (allocationsDuring (processor, stereo, 10), 0u) << "after changing to factor index " << index;
        }
    }
}
