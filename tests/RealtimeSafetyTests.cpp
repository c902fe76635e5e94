#include "RealtimeCounter.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <mutex>

using namespace TestHelpers;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    /** A processor prepared as a host prepares it, with a play head, run block by block. */
    class WatchedProcessor
    {
    public:
        WatchedProcessor()
        {
            processor.setPlayHead (&playHead);
            processor.prepareToPlay (rate, blockSize);
        }

        /** Runs blocks of varied audio (or what fill puts in them); every block must neither
            allocate nor wait on a lock. */
        void expectRealtimeSafe (const std::string& what, juce::AudioBuffer<float>& buffer, int numBlocks,
                                 const std::function<void (int block, juce::AudioBuffer<float>&)>& fill = {})
        {
            static const auto input = variedSignal (blockSize * 64, rate);
            juce::MidiBuffer midi;

            for (int block = 0; block < numBlocks; ++block)
            {
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    buffer.copyFrom (c, 0, input.data() + (block % 64) * blockSize, buffer.getNumSamples());

                if (fill)
                    fill (block, buffer);

                RealtimeCounter::ScopedCount counter;
                processor.processBlock (buffer, midi);
                const auto allocations = counter.allocations(), locks = counter.locks();

                ASSERT_EQ (allocations, 0u) << what << ", block " << block;
                ASSERT_EQ (locks, 0u) << what << ", block " << block;
            }
        }

        PT2399EffectDSMProcessor processor;
        FakePlayHead playHead;
    };
}

TEST (RealtimeSafety, CountsAllocationsAndLocksAtAll)
{
    // Kept out of the optimiser's reach, which may drop an allocation nobody uses.
    RealtimeCounter::ScopedCount counter;
    std::vector<int> numbers (100);
    void* volatile block = std::malloc (16);
    std::free (block);
    std::mutex mutex;
    mutex.lock();
    mutex.unlock();
    const juce::CriticalSection section;
    const juce::ScopedLock lock (section);

    if (RealtimeCounter::countsEveryAllocation())
        EXPECT_EQ (counter.allocations(), 2u);
    EXPECT_EQ (counter.locks(), 2u);
    EXPECT_NE (numbers.data(), nullptr);
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    if (! RealtimeCounter::countsEveryAllocation())
        GTEST_SKIP() << "this build's runtime keeps operator new to itself";

    WatchedProcessor watched;
    auto& processor = watched.processor;
    juce::AudioBuffer<float> stereo (2, blockSize), mono (1, blockSize), longBlock (2, 3 * blockSize + 17);

    watched.expectRealtimeSafe ("the defaults", stereo, 100);

    // Settings change between runs, as automation would; each stays for the runs after it. The
    // modulation's shapes run with depth and spread, so that the two clocks differ.
    const struct
    {
        const char* id;
        float value;
    } changes[] {
        { ParameterIDs::rpin6, 0.5f },       { ParameterIDs::feedback, 1.8f },       { ParameterIDs::brightness, 100.0f },
        { ParameterIDs::passthrough, 1.0f }, { ParameterIDs::boostActivated, 1.0f }, { ParameterIDs::c3, 30.0f },
        { ParameterIDs::wetLevel, -96.0f },  { ParameterIDs::inputLevel, 9.0f },     { ParameterIDs::feedbackHpf, 300.0f },
        { ParameterIDs::passthrough, 0.0f }, { ParameterIDs::modDepth, 100.0f },     { ParameterIDs::modSpread, 90.0f },
        { ParameterIDs::modShape, 1.0f },    { ParameterIDs::modShape, 2.0f },       { ParameterIDs::modShape, 3.0f },
        { ParameterIDs::modRate, 10.0f },    { ParameterIDs::modShape, 0.0f },       { ParameterIDs::modDepth, 0.0f },
        { ParameterIDs::glide, 2000.0f },    { ParameterIDs::rpin6, 90.0f },         { ParameterIDs::rpin6, 3.0f },
    };

    for (const auto& change : changes)
    {
        setParameter (processor, change.id, change.value);
        watched.expectRealtimeSafe (std::string (change.id) + " at " + std::to_string (change.value), stereo, 30);
    }

    watched.expectRealtimeSafe ("mono", mono, 50);
    watched.expectRealtimeSafe ("a block longer than prepared", longBlock, 20);

    // Synced to note values, with the host's tempo moving every block, then stopping reporting one.
    for (const auto* note : { "1/8", "1/1D", "1/32T" })
    {
        setParameter (processor, ParameterIDs::delaySync, choiceOf (note));
        watched.expectRealtimeSafe (std::string ("synced to ") + note, stereo, 20,
                                    [&] (int block, auto&) { watched.playHead.bpm = 60.0 + 37.0 * block; });
    }

    watched.playHead.reportsPosition = false;
    watched.expectRealtimeSafe ("synced without a play head", stereo, 10);

    // A tap sets the instance's own tempo from the message thread between blocks.
    watched.expectRealtimeSafe ("tapped tempi", stereo, 20, [&] (int block, auto&) { processor.tempo.setOwnBpm (80.0 + 11.0 * block); });
    setParameter (processor, ParameterIDs::delaySync, 0.0f);

    // The loudest feedback fed with NaN and infinities.
    setParameter (processor, ParameterIDs::feedback, 2.0f);
    watched.expectRealtimeSafe ("feedback 2 with non-finite input", stereo, 30,
                                [] (int block, juce::AudioBuffer<float>& buffer)
                                {
                                    const auto bad = block % 2 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                                    : std::numeric_limits<float>::infinity();
                                    for (int c = 0; c < buffer.getNumChannels(); ++c)
                                        for (int i = block % 7; i < buffer.getNumSamples(); i += 13)
                                            buffer.setSample (c, i, bad);
                                });

    // Every block that changes the oversampling, up the factors and down again, as automation
    // stepping through them would; and the blocks after each, gliding and modulated.
    setParameter (processor, ParameterIDs::modDepth, 60.0f);
    const std::array<int, 6> up { 0, 1, 2, 3, 4, 5 };
    for (const auto& sweep : { up, std::array<int, 6> { 5, 4, 3, 2, 1, 0 } })
    {
        for (const auto index : sweep)
        {
            setParameter (processor, ParameterIDs::oversample, (float) index);
            watched.expectRealtimeSafe ("changing to factor index " + std::to_string (index), stereo, 1);
            setParameter (processor, ParameterIDs::rpin6, index % 2 == 0 ? 20.0f : 60.0f);
            watched.expectRealtimeSafe ("after changing to factor index " + std::to_string (index), stereo, 10);
        }
    }
}
