/*
 * Makes test audio one sample at a time from a seeded random generator and a running sine phase.
 * fill() calls next() channel by channel within each sample, so the channels share one stream, and
 * the same seed and calls give the same audio.
 */
#include "HostileSignal.h"

#include <cmath>
#include <limits>

const char* HostileSignal::nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::silence: return "silence";
        case Kind::fullScaleNoise: return "full-scale noise";
        case Kind::dc: return "DC";
        case Kind::denormals: return "denormals";
        case Kind::huge: return "huge values";
        case Kind::nonFinite: return "NaN and infinity";
        case Kind::music: return "music";
    }

    return "?";
}

HostileSignal::HostileSignal (juce::int64 seed) : random (seed)
{}

float HostileSignal::asProcessed (float sample) noexcept
{
    return std::isfinite (sample) ? sample : 0.0f;
}

float HostileSignal::next (Kind kind)
{
    // Drawn for every kind, even silence, so the generator moves on at least once per sample.
    const auto noise = random.nextFloat() * 2.0f - 1.0f;

    switch (kind)
    {
        case Kind::silence: return 0.0f;

        case Kind::fullScaleNoise: return noise;

        case Kind::dc: return 0.75f;

        // The smallest normal float is about 1.18e-38, so no product here reaches it: noise of 0.5
        // gives 5.0e-40.
        case Kind::denormals: return noise * 1.0e-39f;

        case Kind::huge:
        {
            constexpr float largest = std::numeric_limits<float>::max();
            const float choices[] { 1.0e30f, -1.0e30f, largest, -largest, 1.0e6f };
            return random.nextInt (8) == 0 ? choices[random.nextInt (5)] : noise;
        }

        case Kind::nonFinite:
        {
            constexpr float inf = std::numeric_limits<float>::infinity();
            const float choices[] { std::numeric_limits<float>::quiet_NaN(), inf, -inf };
            return random.nextInt (64) == 0 ? choices[random.nextInt (3)] : 0.5f * noise;
        }

        // The step is about pi / 100, a cycle of 200 calls; two channels take turns, so each gets
        // 100 samples per cycle.
        case Kind::music: phase += 0.0314159; return 0.4f * (float) std::sin (phase) + 0.05f * noise;
    }

    return 0.0f;
}

void HostileSignal::fill (Kind kind, float* const* channels, int numChannels, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] = next (kind);
}
