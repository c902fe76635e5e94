#include "engine/PT2399DSMChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int factor = 16;
    constexpr float rpin6 = 10.0f;
    constexpr double toneHz = 1000.0;

    /** Both channels' echoes of a steady tone, the clocks in motion. */
    std::array<std::vector<float>, 2> echoesOfATone (const ClockMotion::Settings& motion, double seconds)
    {
        PT2399DSMChannel left (factor, 0), right (factor, 1);
        std::array<std::vector<float>, 2> out;

        for (auto* engine : { &left, &right })
        {
            engine->prepare (sampleRate);
            engine->setClockMotion (motion);
            engine->setParameters (0.0f, false, 10.0f, rpin6, 0.0f, 100.0f, 100.0f);
        }

        const auto numSamples = (int) (seconds * sampleRate);
        for (auto& channel : out)
            channel.resize ((size_t) numSamples);

        for (int i = 0; i < numSamples; ++i)
            out[0][(size_t) i] = out[1][(size_t) i] = 0.3f * (float) std::sin (2.0 * M_PI * toneHz * i / sampleRate);

        constexpr int blockSize = 256;
        for (int start = 0; start < numSamples; start += blockSize)
            PT2399DSMChannel::processPair (left, out[0].data() + start, right, out[1].data() + start,
                                           std::min (blockSize, numSamples - start));
        return out;
    }

    /** The pitch of a tone against toneHz, in cents, every millisecond from `from` seconds on:
        from the rising zero crossings, over ten periods at a time. */
    std::vector<double> pitchInCents (const std::vector<float>& signal, double from)
    {
        std::vector<double> crossings;
        for (size_t i = (size_t) (from * sampleRate); i + 1 < signal.size(); ++i)
            if (signal[i] < 0.0f && signal[i + 1] >= 0.0f)
                crossings.push_back ((double) i + signal[i] / (signal[i] - signal[i + 1]));

        std::vector<double> cents;
        constexpr size_t periods = 10;
        const auto stride = sampleRate * 0.001;
        size_t c = 0;

        for (auto t = crossings.front(); c + periods < crossings.size(); t += stride)
        {
            while (c + periods < crossings.size() && crossings[c] < t)
                ++c;
            if (c + periods >= crossings.size())
                break;

            const auto hz = (double) periods * sampleRate / (crossings[c + periods] - crossings[c]);
            cents.push_back (1200.0 * std::log2 (hz / toneHz));
        }

        return cents;
    }

    double largest (const std::vector<double>& values)
    {
        double most = 0.0;
        for (auto v : values)
            most = std::max (most, std::abs (v));
        return most;
    }

    int signChanges (const std::vector<double>& values)
    {
        int changes = 0;
        for (size_t i = 1; i < values.size(); ++i)
            changes += (values[i - 1] < 0.0) != (values[i] < 0.0);
        return changes;
    }
}

TEST (ClockMotion, BendsTheEchosPitchByTheDepthAtTheRate)
{
    // The echo leaves at the clock of now what came in at the clock of a line delay D ago: its
    // pitch moves by depth × (m(t) - m(t - D)), for a sine 2 × depth × sin(pi × rate × D) at most.
    const auto lineDelay = PT2399DSMChannel::lineDelaySecondsFor (rpin6);

    const struct
    {
        float rateHz, depthCents;
    } cases[] { { 2.0f, 50.0f }, { 0.5f, 100.0f }, { 5.0f, 20.0f } };

    for (const auto& c : cases)
    {
        const auto seconds = 1.0 + 2.0 / c.rateHz;
        const auto echoes = echoesOfATone ({ .rateHz = c.rateHz, .depthCents = c.depthCents }, seconds);
        const auto cents = pitchInCents (echoes[0], 1.0);

        const auto expected = 2.0 * c.depthCents * std::abs (std::sin (M_PI * c.rateHz * lineDelay));
        EXPECT_NEAR (largest (cents), expected, 0.06 * expected + 1.0) << c.rateHz << " Hz, " << c.depthCents << " cents";

        // Two cycles of the modulation: four turns through the tone's own pitch.
        EXPECT_NEAR (signChanges (cents), 4, 1) << c.rateHz << " Hz";
    }

    // Without depth the tone comes back at its own pitch.
    const auto still = pitchInCents (echoesOfATone ({ .rateHz = 2.0f, .depthCents = 0.0f }, 1.5)[0], 1.0);
    EXPECT_LT (largest (still), 0.5);
}

TEST (ClockMotion, RunsTheRightChannelBehindTheLeftByTheSpread)
{
    constexpr float rateHz = 2.0f;

    for (const auto spread : { 0.0f, 90.0f, 180.0f })
    {
        const auto echoes = echoesOfATone ({ .rateHz = rateHz, .depthCents = 50.0f, .spreadDegrees = spread }, 2.5);
        const auto left = pitchInCents (echoes[0], 1.0), right = pitchInCents (echoes[1], 1.0);

        // The lag, in milliseconds of the pitch curves, at which the right channel matches the left best.
        const auto period = (int) (1000.0 / rateHz);
        int bestLag = 0;
        double bestError = 1.0e300;

        for (int lag = 0; lag < period; ++lag)
        {
            double error = 0.0;
            for (size_t i = 0; i + (size_t) lag < std::min (left.size(), right.size()); ++i)
                error += std::pow (right[i + (size_t) lag] - left[i], 2.0);

            if (error < bestError)
            {
                bestError = error;
                bestLag = lag;
            }
        }

        EXPECT_NEAR (bestLag, spread / 360.0f * (float) period, 4) << spread << " degrees";
    }
}

TEST (ClockMotion, GlidesToANewDelayWithItsTimeConstant)
{
    constexpr float from = 10.0f, to = 20.0f;
    constexpr double glideMs = 500.0;

    PT2399DSMChannel engine (factor);
    engine.prepare (sampleRate);
    engine.setClockMotion ({ .glideMs = (float) glideMs });
    engine.setParameters (0.0f, false, 10.0f, from, 0.0f, 100.0f, 100.0f);
    engine.processSample (0.0f);

    const auto start = PT2399DSMChannel::clockHzFor (from, factor), target = PT2399DSMChannel::clockHzFor (to, factor);
    ASSERT_EQ (engine.getClockHz(), start);

    engine.setParameters (0.0f, false, 10.0f, to, 0.0f, 100.0f, 100.0f);

    // Sample by sample, always toward the target and never further than a one-pole's move.
    const auto mostPerSample = 1000.0 / (glideMs * sampleRate) * std::abs (target - start);
    auto before = start;
    const auto samples = (int) (glideMs * 0.001 * sampleRate);

    for (int i = 0; i < samples; ++i)
    {
        engine.processSample (0.0f);
        const auto clock = engine.getClockHz();
        ASSERT_LT (clock, before) << i;   // a longer delay is a slower clock
        ASSERT_LE (before - clock, mostPerSample * 1.0001) << i;
        before = clock;
    }

    EXPECT_NEAR ((before - start) / (target - start), 1.0 - std::exp (-1.0), 1.0e-3);

    // And it gets there, where the engine holds it still: within a billionth, some 21 time constants on.
    for (int i = 0; i < 30 * samples; ++i)
        engine.processSample (0.0f);
    EXPECT_EQ (engine.getClockHz(), target);
}

TEST (ClockMotion, JumpsAtTheBlockWithoutAGlide)
{
    PT2399DSMChannel engine (factor);
    engine.prepare (sampleRate);
    engine.setParameters (0.0f, false, 10.0f, 10.0f, 0.0f, 100.0f, 100.0f);

    // 16 × 683.21 / t MHz / 15.5, t = rpin6 × 11.46 + 29.7 ms: 144.3 ms, then 373.5 ms (by hand;
    // the engine works t in float, a few hertz off at these clocks).
    std::vector<float> block (64, 0.1f);
    engine.process (block.data(), (int) block.size());
    EXPECT_NEAR (engine.getClockHz(), 4887380.68, 5.0);

    engine.setParameters (0.0f, false, 10.0f, 30.0f, 0.0f, 100.0f, 100.0f);
    const auto jumped = engine.getClockHz();
    EXPECT_NEAR (jumped, 1888216.95, 5.0);

    for (int i = 0; i < 64; ++i)
    {
        engine.processSample (0.1f);
        ASSERT_EQ (engine.getClockHz(), jumped) << i;
    }
}

TEST (ClockMotion, RendersItsRandomShapesTheSameEveryTime)
{
    // The random walks are seeded at prepare: a render from prepare on is the same every time.
    for (const auto shape : { ClockMotion::random, ClockMotion::tape })
    {
        const ClockMotion::Settings motion { .rateHz = 3.0f, .depthCents = 80.0f, .shape = shape, .spreadDegrees = 120.0f };
        const auto first = echoesOfATone (motion, 0.5), second = echoesOfATone (motion, 0.5);
        EXPECT_EQ (first, second) << ClockMotion::shapeNames[(size_t) shape];

        // Each channel wanders its own way.
        EXPECT_NE (first[0], first[1]) << ClockMotion::shapeNames[(size_t) shape];
    }
}
