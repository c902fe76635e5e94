#include "engine/PT2399DSMChannel.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double rate = 48000.0;

    struct EngineSettings
    {
        float brightness = 0.0f;
        bool boost = false;
        float hpf = 10.0f;
        float rpin6 = 10.0f;
        float feedback = 0.0f;
        float c3 = 100.0f;
        float c6 = 100.0f;
        float lpf = PT2399Model::maxFeedbackLpfHz;
    };

    std::vector<float> render (int factor, const EngineSettings& s, const std::vector<float>& input)
    {
        PT2399DSMChannel engine (factor);
        engine.prepare (rate);
        engine.setParameters (s.brightness, s.boost, s.hpf, s.rpin6, s.feedback, s.c3, s.c6);
        engine.setFeedbackLowPass (s.lpf);

        std::vector<float> output;
        output.reserve (input.size());
        for (auto x : input)
            output.push_back (engine.processSample (x));
        return output;
    }
}

TEST (Engine, DelaysByTheLineLengthOverTheClockAtEveryFactor)
{
    // Two engines see the same dither; the one that also gets a click differs only once the
    // click's bits come out of the line.
    // 44,000 bits at 683.21 / t MHz / 15.5, with t = rpin6 × 11.46 + 29.7 ms (worked out by hand).
    const struct
    {
        float rpin6;
        double expected;
    } cases[] { { 10.0f, 0.1440444 }, { 2.0f, 0.0525268 } };

    for (const auto [rpin6, expected] : cases)
    {
        const auto length = (int) (expected * rate) + 200;

        std::vector<float> silence ((size_t) length, 0.0f);
        auto click = silence;
        click[100] = 0.5f;

        for (const auto factor : { 1, 16, 32 })
        {
            EngineSettings settings;
            settings.rpin6 = rpin6;

            const auto dry = render (factor, settings, silence);
            const auto echo = render (factor, settings, click);

            const auto first = std::mismatch (dry.begin(), dry.end(), echo.begin()).first - dry.begin();
            const auto measured = (double) (first - 100) / rate;

            EXPECT_NEAR (measured, expected, 0.1e-3) << "factor " << factor << ", rpin6 " << rpin6;
        }
    }
}

TEST (Engine, KeepsTheLineLengthAndDelayAcrossFactors)
{
    for (const auto factor : ParameterChoices::oversamplingFactors)
    {
        PT2399DSMChannel engine (factor);
        engine.prepare (rate);
        engine.setParameters (0.0f, false, 10.0f, 37.0f, 0.0f, 100.0f, 100.0f);

        EXPECT_EQ (engine.getDelayLengthBits(), 44000 * factor);
        EXPECT_NEAR (engine.getDelayLengthBits() / engine.getClockHz(), 0.4529164, 1.0e-7);   // by hand, as above
    }
}

TEST (Engine, GivesTheLineDelayOfTheChipsClock)
{
    // 44,000 bits at 683.21 / t MHz / 15.5, with t the delay the pin-6 text shows (worked out by hand).
    const struct
    {
        float rpin6;
        double seconds;
    } cases[] { { 0.5f, 0.0353673 }, { 10.0f, 0.1440444 }, { 50.0f, 0.6016326 }, { 100.0f, 1.1736177 } };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (PT2399DSMChannel::lineDelaySecondsFor (c.rpin6), c.seconds, 1.0e-7) << c.rpin6;
        EXPECT_NEAR (PT2399DSMChannel::rpin6ForLineDelay (c.seconds), c.rpin6, 1.0e-4) << c.rpin6;
    }
}

TEST (Engine, RepeatsItselfExactly)
{
    const auto input = TestHelpers::variedSignal (24000, rate);

    PT2399DSMChannel a (16), b (16);
    a.prepare (rate);
    b.prepare (rate);

    std::vector<float> first, second, twin;
    for (auto x : input)
    {
        first.push_back (a.processSample (x));
        twin.push_back (b.processSample (x));
    }

    a.prepare (rate);
    for (auto x : input)
        second.push_back (a.processSample (x));

    EXPECT_EQ (first, twin);
    EXPECT_EQ (first, second);
}

TEST (Engine, RebuildsAsAFreshEngineOfTheNewFactor)
{
    const auto input = TestHelpers::variedSignal (9600, rate);
    const EngineSettings used { .brightness = 0.7f, .boost = true, .rpin6 = 3.0f, .feedback = 1.2f, .c3 = 47.0f };
    const EngineSettings next { .brightness = 0.2f, .rpin6 = 1.0f, .feedback = 0.5f };

    for (const auto& [from, to] : { std::pair { 16, 32 }, std::pair { 32, 1 }, std::pair { 4, 4 } })
    {
        // An engine with its line full of echoes, rebuilt, against one built for the new factor.
        PT2399DSMChannel rebuilt (from), fresh (to);
        rebuilt.prepare (rate);
        rebuilt.setParameters (used.brightness, used.boost, used.hpf, used.rpin6, used.feedback, used.c3, used.c6);
        for (auto x : input)
            rebuilt.processSample (x);

        rebuilt.rebuild (to);
        fresh.prepare (rate);
        EXPECT_EQ (rebuilt.getOversamplingFactor(), to);
        EXPECT_EQ (rebuilt.getDelayLengthBits(), fresh.getDelayLengthBits());

        for (auto* engine : { &rebuilt, &fresh })
            engine->setParameters (next.brightness, next.boost, next.hpf, next.rpin6, next.feedback, next.c3, next.c6);

        for (auto x : input)
            ASSERT_EQ (rebuilt.processSample (x), fresh.processSample (x)) << from << " to " << to;
    }
}

TEST (Engine, ClampsParametersToTheCircuit)
{
    const auto input = TestHelpers::variedSignal (9600, rate);

    const struct
    {
        const char* name;
        EngineSettings outside;
        EngineSettings limit;
    } cases[] {
        { "C3 175 acts as 150", { .c3 = 175.0f }, { .c3 = 150.0f } },
        { "C6 175 acts as 150", { .c6 = 175.0f }, { .c6 = 150.0f } },
        { "C3 below 22", { .c3 = 5.0f }, { .c3 = 22.0f } },
        { "delay below range", { .rpin6 = 0.1f }, { .rpin6 = 0.5f } },
        { "delay above range", { .rpin6 = 250.0f }, { .rpin6 = 100.0f } },
        { "feedback above 2", { .feedback = 3.0f }, { .feedback = 2.0f } },
        { "negative feedback", { .feedback = -1.0f }, { .feedback = 0.0f } },
        { "high-pass below 10 Hz", { .hpf = 1.0f, .feedback = 1.0f }, { .hpf = 10.0f, .feedback = 1.0f } },
        { "high-pass above 440 Hz", { .hpf = 900.0f, .feedback = 1.0f }, { .hpf = 440.0f, .feedback = 1.0f } },
        { "low-pass below 800 Hz", { .feedback = 1.0f, .lpf = 100.0f }, { .feedback = 1.0f, .lpf = 800.0f } },
        { "low-pass above 20 kHz, off", { .feedback = 1.0f, .lpf = 50000.0f }, { .feedback = 1.0f, .lpf = 20000.0f } },
        { "brightness above 1", { .brightness = 1.7f }, { .brightness = 1.0f } },
        { "negative brightness", { .brightness = -0.5f }, { .brightness = 0.0f } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (render (4, c.outside, input), render (4, c.limit, input)) << c.name;

    EXPECT_NE (render (4, { .c3 = 22.0f }, input), render (4, { .c3 = 150.0f }, input));
}

TEST (Engine, DarkensEachRepeatWithTheFeedbackLowPass)
{
    // A burst of noise into silence. The first repeat has not been round the feedback loop yet;
    // each one after it has been through the low-pass once more, so its share of high frequencies
    // falls repeat by repeat against the same repeat with the filter off.
    const auto delay = (int) std::lround (PT2399DSMChannel::lineDelaySecondsFor (10.0f) * rate);
    constexpr int burst = 960;   // 20 ms
    constexpr int tail = 240;    // the filters' ringing after a repeat

    std::vector<float> input ((size_t) (5 * delay), 0.0f);
    TestSignal::Noise noise (99);
    for (int i = 0; i < burst; ++i)
        input[(size_t) i] = noise.next() - 0.5f;

    const auto off = render (16, { .feedback = 0.8f }, input);
    const auto on = render (16, { .feedback = 0.8f, .lpf = 1500.0f }, input);

    // A repeat's energy in its first difference over its energy, which grows with its frequencies.
    const auto brightness = [&] (const std::vector<float>& output, int repeat)
    {
        auto energy = 0.0, differences = 0.0;
        for (auto i = (size_t) (repeat * delay); i < (size_t) (repeat * delay + burst + tail); ++i)
        {
            energy += output[i] * output[i];
            differences += (output[i] - output[i - 1]) * (output[i] - output[i - 1]);
        }
        return differences / energy;
    };

    auto share = brightness (on, 1) / brightness (off, 1);
    EXPECT_NEAR (share, 1.0, 0.02) << "the first repeat";

    for (int repeat = 2; repeat <= 4; ++repeat)
    {
        const auto darker = brightness (on, repeat) / brightness (off, repeat);
        EXPECT_LT (darker, share) << "repeat " << repeat;
        share = darker;

        if (repeat == 2)
        {
            EXPECT_LT (darker, 0.7) << "one pass through a low-pass at 1.5 kHz";
        }
    }
}

TEST (Engine, StartsSilent)
{
    // A line that started empty would read as a steady -0.7 for its first pass: a thump near full
    // scale at the start, and another when the first bits the modulator wrote come out. Silence in
    // must sound, from the first sample, like the idle noise the engine settles into.
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto factor : { 1, 2, 4, 8, 16, 32 })
        {
            PT2399DSMChannel engine (factor);
            engine.prepare (sampleRate);
            engine.setParameters (0.0f, false, 10.0f, 10.0f, 0.0f, 100.0f, 100.0f);

            std::vector<float> output ((size_t) (3.0 * sampleRate), 0.0f);
            engine.process (output.data(), (int) output.size());

            const auto start = TestHelpers::peakOf (output, 0.0, 0.4, sampleRate);
            const auto idle = TestHelpers::peakOf (output, 1.0, 3.0, sampleRate);
            EXPECT_LE (start, 2.0f * idle) << factor << "x at " << sampleRate << " Hz";
        }
    }
}

TEST (Engine, StaysBoundedAtFullFeedback)
{
    // A loud half second, then silence for the repeats to feed on.
    auto input = TestHelpers::variedSignal (3 * 48000, rate);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = i < 24000 ? input[i] * 3.0f : 0.0f;

    for (const auto boost : { false, true })
    {
        const auto output = render (8, { .boost = boost, .rpin6 = 0.5f, .feedback = 2.0f }, input);

        for (auto y : output)
            ASSERT_TRUE (std::isfinite (y) && std::abs (y) < 3.0f) << y;

        // The repeats sustain themselves rather than die away.
        const auto tail = std::accumulate (output.end() - 4800, output.end(), 0.0f,
                                           [] (float peak, float y) { return std::max (peak, std::abs (y)); });
        EXPECT_GT (tail, 0.3f);
    }
}

TEST (Engine, StaysStableWhereTheBrightCornerReachesNyquist)
{
    const auto input = TestHelpers::variedSignal (22050, 22050.0);

    for (const auto sampleRate : { 22050.0, 16000.0, 8000.0 })
    {
        PT2399DSMChannel engine (2);
        engine.setParameters (1.0f, false, 10.0f, 10.0f, 1.0f, 100.0f, 100.0f);
        engine.prepare (sampleRate);

        auto peak = 0.0f;
        for (auto x : input)
        {
            const auto y = engine.processSample (x);
            ASSERT_TRUE (std::isfinite (y)) << sampleRate;
            peak = std::max (peak, std::abs (y));
        }

        EXPECT_LT (peak, 3.0f) << sampleRate;
    }
}
