#include "TestHelpers.h"
#include "tempo/TapTempo.h"
#include "tempo/TempoSync.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TestHelpers;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;

    /** Two processors alike, the dry path off, the delay on a note value: one hears a click, the
        other silence, and the play head reports what the steps give it, one step per block. */
    class SyncedEcho
    {
    public:
        SyncedEcho (const char* note)
        {
            for (auto* p : { &clicked, &silent })
            {
                setParameter (*p, ParameterIDs::dryLevel, -96.0f);
                setParameter (*p, ParameterIDs::delaySync, choiceOf (note));
                p->setPlayHead (&playHead);
                p->prepareToPlay (rate, blockSize);
            }
        }

        /** Runs blocks of silence for so long. */
        void run (double seconds) { runBlocks ((int) (seconds * rate / blockSize), false); }

        /** Clicks at the start of the next block: a short burst, as a metronome's. Returns how long
            after it its echo comes, in milliseconds. Both processors draw the same dither, so their
            outputs are the same to the bit until the bits the click changed leave the line. */
        double clickAndListen (double seconds)
        {
            const auto numBlocks = (int) (seconds * rate / blockSize);
            const auto difference = runBlocks (numBlocks, true);
            const auto first = std::find_if (difference.begin(), difference.end(), [] (float d) { return ! juce::exactlyEqual (d, 0.0f); });
            return (double) (first - difference.begin()) / rate * 1000.0;
        }

        FakePlayHead playHead;
        PT2399EffectDSMProcessor clicked, silent;

    private:
        // 4 ms of 2 kHz under a raised cosine.
        const std::vector<float> click = []
        {
            std::vector<float> burst ((size_t) (rate / 250));
            for (size_t i = 0; i < burst.size(); ++i)
            {
                const auto phase = (double) i / (double) burst.size();
                burst[i] = (float) (0.8 * (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * phase))
                                    * std::sin (juce::MathConstants<double>::twoPi * 2000.0 * (double) i / rate));
            }
            return burst;
        }();

        std::vector<float> runBlocks (int numBlocks, bool withClick)
        {
            std::vector<float> difference;
            juce::MidiBuffer midi;

            for (int block = 0; block < numBlocks; ++block)
            {
                juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
                a.clear();
                b.clear();
                if (block == 0 && withClick)
                    for (int c = 0; c < 2; ++c)
                        a.copyFrom (c, 0, click.data(), (int) click.size());

                clicked.processBlock (a, midi);
                silent.processBlock (b, midi);

                for (int i = 0; i < blockSize; ++i)
                    difference.push_back (std::abs (a.getSample (0, i) - b.getSample (0, i)));
            }

            return difference;
        }
    };

    // The line, the filters and the box average put an echo this close to its time.
    constexpr double echoToleranceMs = 0.5;
}

TEST (TempoSync, OrdersTheNoteValuesByLength)
{
    const auto choices = TempoSync::choices();
    ASSERT_EQ (choices.size(), 19);
    EXPECT_EQ (choices[0], "Free");
    EXPECT_EQ (choices[1], "1/32T");
    EXPECT_EQ (choices[11], "1/4");
    EXPECT_EQ (choices[18], "1/1D");

    for (size_t i = 1; i < TempoSync::noteValues.size(); ++i)
        EXPECT_LT (TempoSync::noteValues[i - 1].quarters, TempoSync::noteValues[i].quarters) << TempoSync::noteValues[i].name;

    EXPECT_EQ (TempoSync::noteFor (0), nullptr);
    EXPECT_EQ (TempoSync::noteFor (19), nullptr);
    EXPECT_STREQ (TempoSync::noteFor (11)->name, "1/4");
}

TEST (TempoSync, FoldsNotesIntoTheChipsRange)
{
    const struct
    {
        const char* note;
        double bpm;
        double seconds;
        int halvings;
    } cases[] {
        { "1/4", 100.0, 0.6, 0 },           { "1/8D", 100.0, 0.45, 0 },       { "1/1", 60.0, 1.0, 2 },  { "1/1D", 30.0, 0.75, 4 },
        { "1/32T", 300.0, 1.0 / 15.0, -2 }, { "1/32", 999.0, 0.0600601, -3 }, { "1/2", 120.0, 1.0, 0 }, { "1/4T", 120.0, 1.0 / 3.0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto* note = TempoSync::noteFor ((int) choiceOf (c.note));
        const auto delay = TempoSync::delayFor (*note, c.bpm);
        EXPECT_NEAR (delay.seconds, c.seconds, 1.0e-6) << c.note << " at " << c.bpm;
        EXPECT_EQ (delay.halvings, c.halvings) << c.note << " at " << c.bpm;
        EXPECT_GE (delay.seconds, TempoSync::shortestDelaySeconds());
        EXPECT_LE (delay.seconds, TempoSync::longestDelaySeconds());
    }
}

TEST (TempoSync, FoldsDelaysThatNoHalvingBringsIntoRange)
{
    // The chip's range, 35.37 ms to 1.1736 s, worked out by hand from its line and clock.
    constexpr double shortest = 0.0353673, longest = 1.1736178;
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    const struct
    {
        double seconds;
        double folded;
        int halvings;
    } cases[] {
        { 0.0, shortest, 0 },
        { -0.0, shortest, 0 },
        { -2.0, shortest, 0 },
        { -infinity, shortest, 0 },
        { std::numeric_limits<double>::quiet_NaN(), shortest, 0 },
        { infinity, longest, 0 },
        { std::numeric_limits<double>::max(), 1.0, 1024 },              // just under 2^1024
        { std::numeric_limits<double>::denorm_min(), 0.0625, -1070 },   // 2^-1074
    };

    for (const auto& c : cases)
    {
        const auto delay = TempoSync::fitToChip (c.seconds);
        EXPECT_NEAR (delay.seconds, c.folded, std::max (1.0e-6, c.folded * 1.0e-3)) << c.seconds;
        EXPECT_EQ (delay.halvings, c.halvings) << c.seconds;
    }
}

TEST (TempoSync, PutsTheEchoOnTheNoteAtTheHostsTempo)
{
    const struct
    {
        const char* note;
        double bpm;
        double expectedMs;
    } cases[] { { "1/4", 100.0, 600.0 }, { "1/8D", 100.0, 450.0 }, { "1/1", 60.0, 1000.0 }, { "1/16T", 90.0, 1000.0 / 9.0 } };

    for (const auto& c : cases)
    {
        SyncedEcho echo (c.note);
        echo.playHead.bpm = c.bpm;
        EXPECT_NEAR (echo.clickAndListen (c.expectedMs / 1000.0 + 0.2), c.expectedMs, echoToleranceMs) << c.note << " at " << c.bpm;
    }
}

TEST (TempoSync, FollowsATempoChange)
{
    // A quarter at 100 BPM is 600 ms; the host goes to 150 BPM, the clock moves at once, and once
    // the line has played through a click's echo lands on the new beat.
    SyncedEcho echo ("1/4");
    echo.playHead.bpm = 100.0;
    echo.run (0.8);
    echo.playHead.bpm = 150.0;
    echo.run (0.5);
    EXPECT_NEAR (echo.clickAndListen (0.6), 400.0, echoToleranceMs);
}

TEST (TempoSync, KeepsTheLastTempoAHostReportedAndFallsBackToItsOwn)
{
    // No host tempo yet: the instance's own, 120 BPM at first, puts a quarter at 500 ms.
    SyncedEcho echo ("1/4");
    echo.playHead.reportsPosition = false;
    EXPECT_NEAR (echo.clickAndListen (0.7), 500.0, echoToleranceMs);
    EXPECT_FALSE (echo.clicked.tempo.current().fromHost);

    // Tempos no host means are passed over; so is a position without a tempo.
    echo.playHead.reportsPosition = true;
    for (const auto bad : { 0.0, -90.0, 1000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        echo.playHead.bpm = bad;
        echo.run (0.01);
        EXPECT_EQ (echo.clicked.tempo.current().bpm, 120.0) << bad;
    }
    echo.playHead.bpm.reset();
    echo.run (0.01);
    EXPECT_FALSE (echo.clicked.tempo.current().fromHost);

    // A bad tempo after a good one leaves the good one.
    echo.playHead.bpm = 100.0;
    echo.run (0.01);
    echo.playHead.bpm = -1.0;
    echo.run (0.01);
    EXPECT_EQ (echo.clicked.tempo.current().bpm, 100.0);
    EXPECT_TRUE (echo.clicked.tempo.current().fromHost);
}

TEST (TempoSync, HoldsATempoThatCameInOneBlockOnly)
{
    // As a play head that reports what a host sent: a tempo in one block, then no position at all.
    SyncedEcho echo ("1/4");
    echo.playHead.bpm = 100.0;
    echo.run (0.01);
    echo.playHead.reportsPosition = false;
    echo.run (0.8);

    EXPECT_EQ (echo.clicked.tempo.current().bpm, 100.0);
    EXPECT_NEAR (echo.clickAndListen (0.8), 600.0, echoToleranceMs);
}

TEST (TempoSync, LeavesTheDelayKnobAloneAndSoundsAsBeforeOnFree)
{
    // A session from before sync existed: "Free" sounds bit for bit as the knob alone does.
    const auto input = variedSignal (9600, rate);
    PT2399EffectDSMProcessor free, neverSynced;
    FakePlayHead playHead;
    playHead.bpm = 133.0;
    free.setPlayHead (&playHead);

    for (auto* p : { &free, &neverSynced })
    {
        setParameter (*p, ParameterIDs::rpin6, 37.5f);
        p->prepareToPlay (rate, blockSize);
    }

    juce::MidiBuffer midi;
    setParameter (free, ParameterIDs::delaySync, choiceOf ("1/8"));
    setParameter (free, ParameterIDs::delaySync, 0.0f);

    for (int start = 0; start < (int) input.size(); start += blockSize)
    {
        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
        for (int c = 0; c < 2; ++c)
        {
            a.copyFrom (c, 0, input.data() + start, blockSize);
            b.copyFrom (c, 0, input.data() + start, blockSize);
        }
        free.processBlock (a, midi);
        neverSynced.processBlock (b, midi);

        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << start + i;
    }

    EXPECT_FLOAT_EQ (getParameter (free, ParameterIDs::rpin6), 37.5f);
}

TEST (TempoSync, KeepsTheOwnTempoInTheSavedState)
{
    PT2399EffectDSMProcessor original;
    original.tempo.setOwnBpm (93.5);
    juce::MemoryBlock blob;
    original.getStateInformation (blob);

    PT2399EffectDSMProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (restored.tempo.getOwnBpm(), 93.5);
    EXPECT_FALSE (restored.parameters.state.hasProperty ("ownTempo"));

    // Left out at 120 BPM; a state without it sets 120; a damaged one leaves the tempo as it is.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getDoubleAttribute ("ownTempo"), 93.5);

    for (const auto* damaged : { "fast", "", "0", "-3", "nan", "1e999", "1000" })
    {
        xml->setAttribute ("ownTempo", damaged);
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
        restored.tempo.setOwnBpm (77.0);
        restored.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (restored.tempo.getOwnBpm(), 77.0) << damaged;
    }

    xml->removeAttribute ("ownTempo");
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (restored.tempo.getOwnBpm(), 120.0);

    PT2399EffectDSMProcessor plain;
    plain.getStateInformation (blob);
    EXPECT_FALSE (juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize())->hasAttribute ("ownTempo"));
}

//==============================================================================
TEST (TapTempo, AveragesTheLastFourTaps)
{
    TapTempo tap;
    EXPECT_FALSE (tap.tap (1000.0).has_value());

    const struct
    {
        double at;
        double beat;
    } taps[] {
        { 1500.0, 500.0 },   // two taps: their interval
        { 2100.0, 550.0 },   // three: the mean of two intervals
        { 2700.0, 1700.0 / 3.0 },
        { 3100.0, 1600.0 / 3.0 },   // five: the last four only
    };

    for (const auto& t : taps)
    {
        const auto beat = tap.tap (t.at);
        ASSERT_TRUE (beat.has_value()) << t.at;
        EXPECT_DOUBLE_EQ (*beat, t.beat) << t.at;
    }
}

TEST (TapTempo, StartsAgainAfterAPauseAndIgnoresBounces)
{
    TapTempo tap;
    tap.tap (0.0);
    tap.tap (400.0);
    EXPECT_TRUE (tap.isTapping (2400.0));
    EXPECT_FALSE (tap.isTapping (2401.0));

    // More than 2 s after the last tap (30 BPM) starts a new count.
    EXPECT_FALSE (tap.tap (2401.0).has_value());
    EXPECT_DOUBLE_EQ (*tap.tap (3401.0), 1000.0);

    // Faster than 300 BPM is a bounce of the tap before: no beat, and the count goes on as if it never came.
    EXPECT_FALSE (tap.tap (3500.0).has_value());
    EXPECT_DOUBLE_EQ (*tap.tap (4401.0), 1000.0);

    // The slowest and quickest beats that count.
    TapTempo edges;
    edges.tap (0.0);
    EXPECT_DOUBLE_EQ (*edges.tap (2000.0), 2000.0);
    EXPECT_DOUBLE_EQ (*edges.tap (2200.0), 1100.0);
}
