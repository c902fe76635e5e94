#include "TestHelpers.h"
#include "processor/WetDucker.h"
#include "tempo/HostTap.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TestHelpers;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    /** The echo's delay at the default Delay Time: the line's bits over the clock. */
    const double echoDelay = PT2399DSMChannel::lineDelaySecondsFor (10.0f);

    /** Two channels of silence, one second each unless told. */
    std::vector<std::vector<float>> silence (double seconds = 1.0)
    {
        return { std::vector<float> ((size_t) (seconds * rate)), std::vector<float> ((size_t) (seconds * rate)) };
    }

    /** A 10 ms burst of a 1 kHz tone at half scale from the given time on. */
    void addBurst (std::vector<float>& channel, double atSeconds)
    {
        const auto start = (size_t) (atSeconds * rate);
        for (size_t i = 0; i < (size_t) (0.01 * rate); ++i)
            channel[start + i] += 0.5f * (float) std::sin (2.0 * M_PI * 1000.0 * (double) i / rate);
    }

    /** The level of a stretch of a channel, RMS, in dB. */
    double levelDb (const std::vector<float>& channel, double fromSeconds, double toSeconds)
    {
        double sum = 0.0;
        const auto from = (size_t) (fromSeconds * rate), to = (size_t) (toSeconds * rate);
        for (auto i = from; i < to; ++i)
            sum += (double) channel[i] * channel[i];
        return 10.0 * std::log10 (std::max (sum / (double) (to - from), 1.0e-30));
    }

    /** Runs channels through a prepared processor in blocks; a change before the first block from a time on. */
    std::vector<std::vector<float>> run (PT2399EffectDSMProcessor& processor, std::vector<std::vector<float>> channels,
                                         double changeAt = -1.0, const std::function<void()>& change = {})
    {
        const auto changeSample = (int) (changeAt * rate);
        return runInBlocks (processor, std::move (channels), blockSize,
                            [&] (int start)
                            {
                                if (change && start >= changeSample && start - blockSize < changeSample)
                                    change();
                            });
    }

    /** A processor that gives the echoes alone: no dry signal, the wet at 0 dB. */
    struct WetOnly
    {
        explicit WetOnly (float feedback, int numChannels = 2)
        {
            if (numChannels == 1)
                processor.setPlayConfigDetails (1, 1, rate, blockSize);
            setParameter (processor, ParameterIDs::dryLevel, -96.0f);
            setParameter (processor, ParameterIDs::feedback, feedback);
            processor.prepareToPlay (rate, blockSize);
        }

        PT2399EffectDSMProcessor processor;
    };
}

//==============================================================================
TEST (StereoModes, SendEachEchoWhereTheChipsWiringTakesIt)
{
    // A burst on the left only; which side each of the first three echoes comes out on.
    const struct
    {
        const char* mode;
        std::array<int, 3> side;   // 0 left, 1 right
    } cases[] {
        { "Dual", { 0, 0, 0 } },        // the left chip repeats itself; the right one hears nothing
        { "Ping-pong", { 0, 1, 0 } },   // left, right, left
        { "Cross", { 0, 1, 0 } },       // the left chip's repeat goes into the right chip, and back
    };

    for (const auto& c : cases)
    {
        WetOnly wet (0.9f);
        setParameter (wet.processor, ParameterIDs::stereoMode, choiceIndexOf (ParameterIDs::stereoMode, c.mode));
        auto input = silence (4.0 * echoDelay + 0.2);
        addBurst (input[0], 0.0);
        const auto out = run (wet.processor, input);

        for (int k = 1; k <= 3; ++k)
        {
            const auto from = k * echoDelay - 0.01, to = k * echoDelay + 0.04;
            const auto loud = peakOf (out[(size_t) c.side[(size_t) k - 1]], from, to, rate);
            const auto quiet = peakOf (out[(size_t) (1 - c.side[(size_t) k - 1])], from, to, rate);
            EXPECT_GT (loud, 10.0f * quiet) << c.mode << ", echo " << k;
            EXPECT_GT (loud, 0.02f) << c.mode << ", echo " << k;
        }
    }
}

TEST (StereoModes, BehaveAsDualOnAMonoBus)
{
    std::vector<std::vector<float>> input { variedSignal ((int) rate, rate) };
    WetOnly dual (1.2f, 1);
    const auto expected = run (dual.processor, input);

    for (const auto* mode : { "Ping-pong", "Cross" })
    {
        WetOnly crossing (1.2f, 1);
        setParameter (crossing.processor, ParameterIDs::stereoMode, choiceIndexOf (ParameterIDs::stereoMode, mode));
        EXPECT_EQ (run (crossing.processor, input), expected) << mode;
    }
}

//==============================================================================
TEST (Trails, LetTheEchoesRingOutWhilePassthroughTakesTheDryPath)
{
    // Passthrough goes on 10 ms after a burst, its 0.1 s crossfade over before the first echo.
    for (const auto trails : { false, true })
    {
        WetOnly wet (0.5f);
        setParameter (wet.processor, ParameterIDs::trails, trails ? 1.0f : 0.0f);
        auto input = silence (3.0 * echoDelay);
        addBurst (input[0], 0.0);
        addBurst (input[1], 0.0);

        const auto out = run (wet.processor, input, 0.01, [&] { setParameter (wet.processor, ParameterIDs::passthrough, 1.0f); });

        // From 0.1 s after the switch on, the output is the untouched input, with the echoes on top or not.
        std::vector<float> echoes (out[0].size());
        for (size_t i = 0; i < echoes.size(); ++i)
            echoes[i] = out[0][i] - input[0][i];

        const auto echo = peakOf (echoes, echoDelay - 0.01, echoDelay + 0.04, rate);
        if (trails)
            EXPECT_GT (echo, 0.05f);
        else
            EXPECT_EQ (echo, 0.0f);
    }
}

TEST (Trails, FadeTheChipsInputSoNothingNewIsRepeated)
{
    WetOnly wet (0.0f);
    setParameter (wet.processor, ParameterIDs::trails, 1.0f);
    setParameter (wet.processor, ParameterIDs::passthrough, 1.0f);
    wet.processor.prepareToPlay (rate, blockSize);

    auto input = silence (0.2 + 2.0 * echoDelay);
    addBurst (input[0], 0.2);
    const auto out = run (wet.processor, input);

    std::vector<float> echoes (out[0].size());
    for (size_t i = 0; i < echoes.size(); ++i)
        echoes[i] = out[0][i] - input[0][i];

    // What is left is the idle noise of an empty chip, far below the burst's echo.
    EXPECT_LT (peakOf (echoes, 0.2 + echoDelay - 0.01, 0.2 + echoDelay + 0.04, rate), 0.01f);
}

//==============================================================================
TEST (Duck, FollowsItsCurveFromQuietToLoud)
{
    const struct
    {
        float levelDb, depth, dropDb;
    } cases[] {
        { -60.0f, 1.0f, 0.0f }, { -40.0f, 1.0f, 0.0f },  { -30.0f, 1.0f, 12.0f }, { -20.0f, 1.0f, 24.0f },
        { 0.0f, 1.0f, 24.0f },  { -20.0f, 0.5f, 12.0f }, { -35.0f, 1.0f, 3.75f },   // x = 0.25: 24 x 0.15625
        { -10.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (WetDucker::dropDbFor (std::pow (10.0f, c.levelDb / 20.0f), c.depth), c.dropDb, 1.0e-3f)
            << c.levelDb << " dB at depth " << c.depth;
}

TEST (Duck, GivesTheRepeatsBackWithinItsReleaseAfterThePlayingStops)
{
    // A second of a tone at -10 dBFS with the repeats sustained at the top of the feedback's
    // sustaining range, then silence: half a second after the note ends the repeats are back
    // within 3 dB of what they are with no ducking.
    auto input = silence (2.0);
    for (auto& channel : input)
        for (size_t i = 0; i < (size_t) rate; ++i)
            channel[i] = 0.316f * (float) std::sin (2.0 * M_PI * 440.0 * (double) i / rate);

    const auto repeats = [&] (float duck)
    {
        WetOnly wet (0.9f);
        setParameter (wet.processor, ParameterIDs::duck, duck);
        return levelDb (run (wet.processor, input)[0], 1.45, 1.55);
    };

    EXPECT_NEAR (repeats (100.0f), repeats (0.0f), 3.0);
}

TEST (Duck, StepsTheRepeatsBackUnderALoudInput)
{
    // A steady tone at -6 dBFS: the repeats drop by the whole depth's share of 24 dB.
    auto input = silence (1.0);
    for (auto& channel : input)
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = 0.5f * (float) std::sin (2.0 * M_PI * 440.0 * (double) i / rate);

    const auto wetLevel = [&] (float duck)
    {
        WetOnly wet (0.0f);
        setParameter (wet.processor, ParameterIDs::duck, duck);
        return peakOf (run (wet.processor, input)[0], 0.6, 1.0, rate);
    };

    const auto open = wetLevel (0.0f);
    EXPECT_NEAR (20.0f * std::log10 (wetLevel (100.0f) / open), -24.0f, 0.5f);
    EXPECT_NEAR (20.0f * std::log10 (wetLevel (50.0f) / open), -12.0f, 0.5f);
}

//==============================================================================
TEST (Hold, SustainsTheRepeatsAndLetsNothingNewIn)
{
    // A burst, Hold pressed before its first repeat, held for ten seconds while more is played,
    // then let go: the feedback knob at 50 %. At the defaults, at a longer delay with the
    // demodulator darker (so the chips lose more each time round), and at 1x, the noisiest.
    struct Case
    {
        const char* what;
        ValuesByID settings;
    };

    const Case cases[] {
        { "the defaults", {} },
        { "a long, dark delay", { { ParameterIDs::rpin6, 40.0f }, { ParameterIDs::c6, 47.0f } } },
        { "1x", { { ParameterIDs::oversample, 0.0f } } },
    };

    constexpr double pressAt = 0.05, releaseAt = 10.05, playedAt = 4.0;

    for (const auto& c : cases)
    {
        const auto hold = [&] (bool playWhileHolding, bool burst = true)
        {
            WetOnly wet (0.5f);
            for (const auto& [id, value] : c.settings)
                setParameter (wet.processor, id.toRawUTF8(), value);
            wet.processor.prepareToPlay (rate, blockSize);

            auto input = silence (releaseAt + 3.0);
            for (auto& channel : input)
            {
                if (burst)
                    addBurst (channel, 0.0);
                if (playWhileHolding)
                    addBurst (channel, playedAt);
            }

            return runInBlocks (wet.processor, input, blockSize,
                                [&] (int start)
                                {
                                    if (start == (int) (pressAt * rate) / blockSize * blockSize)
                                        setParameter (wet.processor, ParameterIDs::hold, 1.0f);
                                    if (start == (int) (releaseAt * rate) / blockSize * blockSize)
                                        setParameter (wet.processor, ParameterIDs::hold, 0.0f);
                                });
        };

        const auto held = hold (false);
        const auto early = levelDb (held[0], 0.5, 1.5), late = levelDb (held[0], releaseAt - 1.0, releaseAt);
        EXPECT_LT (std::abs (late - early), 3.0) << c.what << ": from " << early << " dB to " << late << " dB over ten seconds";

        // What is played while holding goes nowhere: the chips' input is shut, to the bit.
        const auto playedOn = hold (true);
        EXPECT_EQ (std::vector<float> (playedOn[0].begin() + (long) (playedAt * rate), playedOn[0].end()),
                   std::vector<float> (held[0].begin() + (long) (playedAt * rate), held[0].end()))
            << c.what;

        // Let go, the repeats fade as the knob says: at 50 % four rounds take 24 dB away, once the
        // feedback is back, as far as the chips' hiss (what an idle chip gives) lets them go.
        const auto delay = PT2399DSMChannel::lineDelaySecondsFor (
            c.settings.contains (ParameterIDs::rpin6) ? c.settings.at (ParameterIDs::rpin6) : PT2399DSMChannel::firstRpin6);
        const auto after = releaseAt + 0.2 + 4.0 * delay;
        const auto hiss = levelDb (hold (false, false)[0], after, after + delay);
        EXPECT_LT (levelDb (held[0], after, after + delay), std::max (late - 12.0, hiss + 3.0)) << c.what;
    }
}

//==============================================================================
TEST (HostTap, TakesEachPressAsATap)
{
    HostTap tap;

    // The parameter's state at the start of each block, and the beat a press makes, if any.
    const struct
    {
        bool on;
        double atMs;
        double beat;   // 0: none
    } blocks[] {
        { true, 0.0, 0.0 },                                // the first tap
        { true, 100.0, 0.0 },                              // held: no new tap
        { false, 200.0, 0.0 },  { true, 500.0, 500.0 },    // the second tap, 500 ms on
        { false, 600.0, 0.0 },  { true, 650.0, 0.0 },      // 150 ms on: faster than 300 BPM, a bounce
        { false, 700.0, 0.0 },  { true, 1000.0, 500.0 },   // 500 ms after the last tap taken
        { false, 1100.0, 0.0 }, { true, 3500.0, 0.0 },     // after a pause of 2.5 s a new count starts
        { false, 3600.0, 0.0 }, { true, 3900.0, 400.0 },
    };

    for (const auto& b : blocks)
    {
        tap.read (b.on, b.atMs);
        EXPECT_EQ (tap.takeBeat().value_or (0.0), b.beat) << "at " << b.atMs;
    }
}

TEST (HostTap, SetsTheDelayOnFreeAndTheOwnTempoOnANote)
{
    // Presses about half a second apart, each held for one block.
    for (const auto* sync : { "Free", "1/4" })
    {
        PT2399EffectDSMProcessor processor;
        setParameter (processor, ParameterIDs::delaySync, choiceIndexOf (ParameterIDs::delaySync, sync));
        processor.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto blocksPerBeat = (int) (0.5 * rate / blockSize);   // 46 blocks: 490.7 ms

        for (int b = 0; b <= 2 * blocksPerBeat + 1; ++b)
        {
            setParameter (processor, ParameterIDs::tap, b % blocksPerBeat == 0 ? 1.0f : 0.0f);
            buffer.clear();
            processor.processBlock (buffer, midi);
        }

        // The beat reaches the parameters with the processor's timer, on the message thread.
        TestHelpers::letTheMessageThreadRun (150);

        const auto beatMs = blocksPerBeat * blockSize * 1000.0 / rate;
        if (juce::String (sync) == "Free")
            EXPECT_NEAR (PT2399DSMChannel::lineDelaySecondsFor (getParameter (processor, ParameterIDs::rpin6)) * 1000.0, beatMs, 1.0);
        else
            EXPECT_NEAR (processor.tempo.getOwnBpm(), 60000.0 / beatMs, 0.01);
    }
}
