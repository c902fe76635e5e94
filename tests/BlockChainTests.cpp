#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace TestHelpers;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;

    std::vector<std::vector<float>> run (PT2399EffectDSMProcessor& processor, std::vector<std::vector<float>> channels,
                                         int block = blockSize)
    {
        return runInBlocks (processor, std::move (channels), block);
    }

    std::vector<float> popAll (PT2399EffectDSMProcessor& processor)
    {
        std::vector<float> values;
        float v = 0.0f;
        while (processor.popScopeValue (v))
            values.push_back (v);
        return values;
    }

    class PreparedProcessor : public ::testing::Test
    {
    protected:
        void SetUp() override { processor.prepareToPlay (rate, blockSize); }
        PT2399EffectDSMProcessor processor;
    };
}

TEST (LevelToGain, SilencesAtAndBelowTheOffLevel)
{
    EXPECT_EQ (ParameterCurves::gainForLevel (-96.0f), 0.0f);
    EXPECT_EQ (ParameterCurves::gainForLevel (-150.0f), 0.0f);
    EXPECT_EQ (ParameterCurves::gainForLevel (0.0f), 1.0f);
    EXPECT_NEAR (ParameterCurves::gainForLevel (-6.0f), 0.501187f, 1.0e-6f);
    EXPECT_NEAR (ParameterCurves::gainForLevel (12.0f), 3.981072f, 1.0e-5f);
}

TEST_F (PreparedProcessor, PassthroughGivesTheRawInputAfterItsFade)
{
    setParameter (processor, ParameterIDs::passthrough, 1.0f);
    setParameter (processor, ParameterIDs::inputLevel, 9.0f);
    setParameter (processor, ParameterIDs::dryLevel, -20.0f);
    setParameter (processor, ParameterIDs::feedback, 1.5f);

    // The fade starts from the prepared value, so prepare again for a fade from passthrough off.
    processor.prepareToPlay (rate, blockSize);
    const auto input = variedSignal (9600, rate);
    const auto output = run (processor, { input })[0];

    for (size_t i = 0; i < output.size(); ++i)
        ASSERT_NEAR (output[i], input[i], 1.0e-6f * std::max (1.0f, std::abs (input[i]))) << i;

    setParameter (processor, ParameterIDs::passthrough, 0.0f);
    const auto faded = run (processor, { input })[0];
    const auto fadeLength = (size_t) (rate * 0.1);
    EXPECT_NEAR (faded[0], input[0], 1.0e-3f);
    EXPECT_NE (faded[fadeLength + 100], input[fadeLength + 100]);
}

TEST_F (PreparedProcessor, GlidesLevelChanges)
{
    setParameter (processor, ParameterIDs::wetLevel, -96.0f);
    run (processor, { std::vector<float> (4800, 1.0f) });

    setParameter (processor, ParameterIDs::dryLevel, -96.0f);
    const auto output = run (processor, { std::vector<float> (14400, 1.0f) })[0];

    const auto ramp = (size_t) (rate * 0.2);
    EXPECT_NEAR (output[ramp / 2 - 1], 0.5f, 1.0e-3f);
    EXPECT_GT (output[ramp - 2], 0.0f);
    EXPECT_EQ (output[ramp - 1], 0.0f);
    EXPECT_EQ (output.back(), 0.0f);
}

TEST_F (PreparedProcessor, IsSilentWithBothLevelsOff)
{
    setParameter (processor, ParameterIDs::dryLevel, -96.0f);
    setParameter (processor, ParameterIDs::wetLevel, -100.0f);
    processor.prepareToPlay (rate, blockSize);

    const auto output = run (processor, { variedSignal (9600, rate), variedSignal (9600, rate) });

    for (const auto& channel : output)
        for (auto y : channel)
            ASSERT_EQ (y, 0.0f);
}

TEST_F (PreparedProcessor, RunsMonoThroughTheFirstEngineOnly)
{
    const auto left = variedSignal (24000, rate);
    auto right = left;
    std::reverse (right.begin(), right.end());

    PT2399EffectDSMProcessor stereo;
    stereo.prepareToPlay (rate, blockSize);

    const auto mono = run (processor, { left })[0];
    EXPECT_EQ (mono, run (stereo, { left, right })[0]);

    setParameter (processor, ParameterIDs::oversample, 1.0f);
    run (processor, { left });
    EXPECT_EQ (processor.getEngineSetup().oversamplingFactor, 2);
    EXPECT_EQ (processor.getEngineSetup().delayLengthBits, 2 * 44000);
}

TEST_F (PreparedProcessor, LeavesExtraChannelsAlone)
{
    const auto signal = variedSignal (4800, rate);
    auto reversed = signal;
    std::reverse (reversed.begin(), reversed.end());

    const auto output = run (processor, { signal, signal, reversed, signal });

    EXPECT_EQ (output[2], reversed);
    EXPECT_EQ (output[3], signal);
    EXPECT_NE (output[0], signal);
}

TEST_F (PreparedProcessor, ProcessesLongBlocksInPieces)
{
    const auto input = variedSignal (12000, rate);

    PT2399EffectDSMProcessor roomy;
    roomy.prepareToPlay (rate, 4000);

    processor.prepareToPlay (rate, 64);
    const auto expected = run (roomy, { input, input }, 4000);
    const auto actual = run (processor, { input, input }, 4000);

    EXPECT_EQ (actual, expected);
}

TEST_F (PreparedProcessor, RebuildsTheEnginesWhenTheOversamplingChanges)
{
    // A click goes into the line at 16x; switching to 32x before it comes out cuts the echo.
    setParameter (processor, ParameterIDs::dryLevel, -96.0f);
    processor.prepareToPlay (rate, blockSize);

    PT2399EffectDSMProcessor silent;
    setParameter (silent, ParameterIDs::dryLevel, -96.0f);
    silent.prepareToPlay (rate, blockSize);

    std::vector<float> click (960, 0.0f), quiet (960, 0.0f);
    click[10] = 0.8f;
    run (processor, { click, click });
    run (silent, { quiet, quiet });

    setParameter (processor, ParameterIDs::oversample, 5.0f);
    setParameter (silent, ParameterIDs::oversample, 5.0f);

    const std::vector<float> after (14400, 0.0f);
    EXPECT_EQ (run (processor, { after, after }), run (silent, { after, after }));
    EXPECT_EQ (processor.getEngineSetup().oversampleIndex, 5);
    EXPECT_EQ (processor.getEngineSetup().oversamplingFactor, 32);
}

TEST (BlockChain, StaysSilentWhenTheLinesStartAgain)
{
    // Whenever the lines start again, after music, silence in must stay at the idle noise's level:
    // the peak of the first 0.4 s at most twice that of the output 1 to 3 s later.
    const struct
    {
        const char* name;
        std::function<void (PT2399EffectDSMProcessor&)> startAgain;
    } cases[] {
        { "a second prepare", [] (auto& p) { p.prepareToPlay (rate, blockSize); } },
        { "a new factor between blocks, up", [] (auto& p) { setParameter (p, ParameterIDs::oversample, 5.0f); } },
        { "a new factor between blocks, down", [] (auto& p) { setParameter (p, ParameterIDs::oversample, 3.0f); } },
    };

    const auto music = variedSignal ((int) rate, rate);
    const std::vector<float> silence ((size_t) (3.0 * rate), 0.0f);

    for (const auto& c : cases)
    {
        PT2399EffectDSMProcessor processor;
        processor.prepareToPlay (rate, blockSize);
        run (processor, { music, music });

        c.startAgain (processor);

        for (const auto& channel : run (processor, { silence, silence }))
            EXPECT_LE (peakOf (channel, 0.0, 0.4, rate), 2.0f * peakOf (channel, 1.0, 3.0, rate)) << c.name;
    }
}

TEST (BlockChain, StartsARestoredOversamplingWhenPrepared)
{
    PT2399EffectDSMProcessor donor;
    setParameter (donor, ParameterIDs::oversample, 2.0f);
    juce::MemoryBlock blob;
    donor.getStateInformation (blob);

    PT2399EffectDSMProcessor processor;
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (processor.getEngineSetup().oversamplingFactor, 16);

    processor.prepareToPlay (rate, blockSize);
    EXPECT_EQ (processor.getEngineSetup().oversampleIndex, 2);
    EXPECT_EQ (processor.getEngineSetup().oversamplingFactor, 4);

    // It sounds as an instance prepared at 4x from the start does, sample for sample.
    PT2399EffectDSMProcessor fresh;
    setParameter (fresh, ParameterIDs::oversample, 2.0f);
    fresh.prepareToPlay (rate, blockSize);
    const auto input = variedSignal (4 * blockSize, rate);
    EXPECT_EQ (run (processor, { input, input }), run (fresh, { input, input }));
}

TEST (BlockChain, SoundsTheSameWhetherOrNotTheHostPreparesAfterTheBrightnessMoves)
{
    // A buffer-size change makes a host prepare again; a render never does. The input low-pass
    // follows the brightness from the next block either way.
    PT2399EffectDSMProcessor preparedBefore, preparedAfter;
    preparedBefore.prepareToPlay (rate, blockSize);

    for (auto* p : { &preparedBefore, &preparedAfter })
    {
        setParameter (*p, ParameterIDs::brightness, 80.0f);
        setParameter (*p, ParameterIDs::feedback, 0.6f);
    }

    preparedAfter.prepareToPlay (rate, blockSize);

    const auto input = variedSignal (12 * blockSize, rate);
    EXPECT_EQ (run (preparedBefore, { input, input }), run (preparedAfter, { input, input }));
}

TEST (BlockChain, DoesNothingBeforeItIsPrepared)
{
    PT2399EffectDSMProcessor processor;
    const auto input = variedSignal (512, rate);

    EXPECT_EQ (run (processor, { input, input })[0], input);
    EXPECT_EQ (processor.cpuLoad.load(), 0.0f);
}

//==============================================================================
namespace
{
    /** With the dry path alone, the output is the input, so the display values show which samples they came from. */
    std::vector<float> scopeOfRamp (PT2399EffectDSMProcessor& processor, double sampleRate, int numSamples)
    {
        setParameter (processor, ParameterIDs::wetLevel, -96.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        std::vector<float> ramp ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
            ramp[(size_t) i] = (float) (i + 1) * 1.0e-6f;

        run (processor, { ramp, ramp });
        return popAll (processor);
    }

    int sampleNumberOf (float scopeValue)
    {
        return (int) std::lround (scopeValue / 15.0f / 1.0e-6f);
    }
}

TEST (ScopeRing, TakesOneValuePerMillisecond)
{
    const struct
    {
        double sampleRate;
        int numSamples;
        int expectedCount;
        int minGap;
        int maxGap;
    } cases[] {
        { 48000.0, 48000, 1000, 48, 48 },
        { 44100.0, 44100, 1000, 44, 45 },
        { 800.0, 1600, 1600, 1, 1 },
    };

    for (const auto& c : cases)
    {
        PT2399EffectDSMProcessor processor;
        const auto values = scopeOfRamp (processor, c.sampleRate, c.numSamples);

        EXPECT_NEAR ((int) values.size(), c.expectedCount, 1) << c.sampleRate;

        for (size_t i = 1; i < values.size(); ++i)
        {
            const auto gap = sampleNumberOf (values[i]) - sampleNumberOf (values[i - 1]);
            ASSERT_GE (gap, c.minGap) << c.sampleRate;
            ASSERT_LE (gap, c.maxGap) << c.sampleRate;
        }
    }
}

TEST (ScopeRing, KeepsTheNewestValuesWhenNobodyReads)
{
    PT2399EffectDSMProcessor processor;
    const auto values = scopeOfRamp (processor, 48000.0, 3 * 48000);

    ASSERT_EQ (values.size(), 2047u);
    EXPECT_EQ (sampleNumberOf (values.back()), 3 * 48000);
    EXPECT_EQ (sampleNumberOf (values.front()), (3000 - 2046) * 48);

    float v = 0.0f;
    EXPECT_FALSE (processor.popScopeValue (v));
}

TEST (ScopeRing, ClampsLoudOutput)
{
    PT2399EffectDSMProcessor processor;
    setParameter (processor, ParameterIDs::wetLevel, -96.0f);
    processor.prepareToPlay (rate, blockSize);

    run (processor, { std::vector<float> (480, 0.5f), std::vector<float> (480, -0.1f) });
    const auto values = popAll (processor);

    ASSERT_EQ (values.size(), 10u);
    EXPECT_FLOAT_EQ (values.back(), 2.5f);

    run (processor, { std::vector<float> (480, -0.5f), std::vector<float> (480, -0.3f) });
    EXPECT_FLOAT_EQ (popAll (processor).back(), -2.5f);
}

TEST (ScopeRing, EditorReadsWhileTheAudioThreadOverwritesAFullRing)
{
    // The audio thread runs far ahead of an editor that takes a value now and then, so the ring
    // stays full and the audio thread drops, and soon overwrites, the value the editor is reading.
    // Whatever the editor gets must be a value that was pushed; the ThreadSanitizer build also
    // checks that the slots are shared safely (it reported a data race here before they were).
    ScopeRing ring;
    constexpr int largestExactInteger = 1 << 24;
    std::atomic<bool> editorOpen { true };

    std::thread audio (
        [&]
        {
            for (int i = 0; editorOpen; i = (i + 1) % largestExactInteger)
                ring.push ((float) i);
        });

    int reads = 0, strangers = 0;

    for (int look = 0; look < 1000; ++look)
    {
        if (float value; ring.pop (value))
        {
            ++reads;

            if (! (value >= 0.0f && value < (float) largestExactInteger) || std::fmod (value, 1.0f) > 0.0f)
                ++strangers;
        }

        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    editorOpen = false;
    audio.join();
    EXPECT_GT (reads, 0);
    EXPECT_EQ (strangers, 0);
}

TEST (ScopeRing, EditorReadsInOrderWhileTheAudioThreadEmptiesIt)
{
    // prepareToPlay empties the ring while the editor's timer may be taking a value. The audio
    // thread pushes a rising count and empties the ring every 64 values, then waits for the editor
    // to look again; whatever the editor gets must still rise. (Emptying by resetting both indices
    // let a pop under way put its read index back, and the editor replayed stale values by the
    // million.)
    ScopeRing ring;
    constexpr int rounds = 20000, valuesPerRound = 64;   // below the largest exact integer in a float
    std::atomic<int> looks { 0 };
    std::atomic<bool> done { false };

    std::thread audio (
        [&]
        {
            for (int round = 0; round < rounds; ++round)
            {
                for (int i = 1; i <= valuesPerRound; ++i)
                    ring.push ((float) (round * valuesPerRound + i));

                ring.clear();

                for (const auto seen = looks.load(); looks.load() == seen;)
                    std::this_thread::yield();
            }
            done = true;
        });

    int reads = 0, outOfOrder = 0;
    float last = 0.0f;

    while (! done)
    {
        ++looks;

        if (float value; ring.pop (value))
        {
            ++reads;
            if (value <= last)
                ++outOfOrder;
            last = value;
        }
    }

    audio.join();
    EXPECT_GT (reads, 0);
    EXPECT_EQ (outOfOrder, 0);
}

//==============================================================================
TEST (CpuLoad, MovesATenthOfTheWayPerBlock)
{
    // One meter through a run of blocks, each step from where the one before left it.
    const struct
    {
        double elapsed;
        double block;
        float expected;
    } steps[] {
        { 0.01, 0.01, 10.0f },                          // a block that took its whole duration: a tenth of the way to 100
        { 0.055, 0.01, 64.0f },                         // 550 %: 10 + (550 - 10) / 10
        { 0.0, 0.01, 57.6f },   { 0.01, 0.0, 57.6f },   // no block duration: nothing to compare with
        { 0.002, -1.0, 57.6f }, { 0.002, 0.01, 53.84f },
    };

    LoadMeter meter;
    EXPECT_EQ (meter.load(), 0.0f);

    for (const auto& step : steps)
    {
        meter.addBlock (step.elapsed, step.block);
        EXPECT_FLOAT_EQ (meter.load(), step.expected) << step.elapsed << " s of " << step.block << " s";
    }
}

TEST (CpuLoad, StaysFiniteWithoutABlockDuration)
{
    PT2399EffectDSMProcessor processor;
    processor.prepareToPlay (rate, 0);
    run (processor, { std::vector<float> (256, 0.1f) }, 256);

    EXPECT_TRUE (std::isfinite (processor.cpuLoad.load()));

    processor.prepareToPlay (rate, blockSize);
    run (processor, { std::vector<float> (4800, 0.1f) });
    EXPECT_GT (processor.cpuLoad.load(), 0.0f);
    EXPECT_TRUE (std::isfinite (processor.cpuLoad.load()));
}

//==============================================================================
namespace
{
    /** A second and a half of stereo noise with one sample replaced at half a second, through a
        processor with the dry signal off, so that the output is the echo alone. */
    std::vector<std::vector<float>> echoOfNoiseWith (float badSample, float inputLevel)
    {
        PT2399EffectDSMProcessor processor;
        setParameter (processor, ParameterIDs::dryLevel, -96.0f);
        setParameter (processor, ParameterIDs::inputLevel, inputLevel);
        processor.prepareToPlay (rate, blockSize);

        juce::Random random (99);
        std::vector<std::vector<float>> channels (2, std::vector<float> ((size_t) (rate * 1.5)));
        for (auto& channel : channels)
            for (auto& x : channel)
                x = random.nextFloat() - 0.5f;

        channels[1][(size_t) (rate / 2)] = badSample;
        return run (processor, channels);
    }

    float rms (const std::vector<float>& samples, double fromSeconds, double toSeconds)
    {
        double sum = 0.0;
        const auto from = (size_t) (fromSeconds * rate), to = (size_t) (toSeconds * rate);
        for (auto i = from; i < to; ++i)
            sum += (double) samples[i] * samples[i];
        return (float) std::sqrt (sum / (double) (to - from));
    }
}

TEST (HostileInput, TakesANonFiniteSampleAsSilenceAndKeepsEchoing)
{
    const auto silent = echoOfNoiseWith (0.0f, 0.0f);
    const auto nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    for (const auto bad : { nan, inf, -inf })
        EXPECT_EQ (echoOfNoiseWith (bad, 0.0f), silent) << bad;

    // The echo goes on after the sample, one delay time (144 ms at the defaults) and more later.
    EXPECT_GT (rms (silent[1], 0.8, 1.5), 0.5f * rms (silent[1], 0.2, 0.5));
}

TEST (HostileInput, StaysFiniteWhenAHugeSampleOverflowsTheGains)
{
    // The input gain lifts the largest float past the float range, into the engine and the mix.
    for (const auto level : { 0.0f, 12.0f })
    {
        const auto output = echoOfNoiseWith (std::numeric_limits<float>::max(), level);

        for (const auto& channel : output)
            for (const auto y : channel)
                ASSERT_TRUE (std::isfinite (y)) << level;

        EXPECT_GT (rms (output[1], 0.8, 1.5), 0.5f * rms (output[1], 0.2, 0.5)) << level;
    }
}

TEST (HostileInput, IgnoresNonFiniteParameterValuesFromAHost)
{
    // Two processors on the same input; one is sent a NaN or an infinity for every parameter
    // between blocks, as a broken host might. The framework's parameters hold some of them as a
    // value of their range (an infinity as the range's end, a NaN as a switch's off); the other
    // processor is sent those values. Where a parameter holds no finite number, the processor must
    // keep what it had: the two must sound exactly alike.
    const auto input = variedSignal (8 * blockSize, rate);

    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        PT2399EffectDSMProcessor sent, untouched;
        for (auto* p : { &sent, &untouched })
        {
            setParameter (*p, ParameterIDs::feedback, 0.7f);
            setParameter (*p, ParameterIDs::oversample, 2.0f);
            p->prepareToPlay (rate, blockSize);
        }

        const auto firstHalf = std::vector<float> (input.begin(), input.begin() + 4 * blockSize);
        const auto secondHalf = std::vector<float> (input.begin() + 4 * blockSize, input.end());
        EXPECT_EQ (run (sent, { firstHalf, firstHalf }), run (untouched, { firstHalf, firstHalf }));

        // As a host's wrapper sends a value: set, then announced to the parameter's listeners,
        // through which the parameter tree takes it.
        int nonFinite = 0;

        for (const auto& row : parameterTable)
        {
            auto& p = parameter (sent, row.id);
            p.setValue (bad);
            p.sendValueChangedMessageToListeners (bad);

            if (const auto held = getParameter (sent, row.id); std::isfinite (held))
                setParameter (untouched, row.id, held);
            else
                ++nonFinite;
        }

        // Without them the test would prove nothing: NaN reaches the values the audio thread reads.
        if (std::isnan (bad))
        {
            ASSERT_GT (nonFinite, 0);
        }

        EXPECT_EQ (run (sent, { secondHalf, secondHalf }), run (untouched, { secondHalf, secondHalf })) << bad;
    }
}
