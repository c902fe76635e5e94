#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

/** The tests' input signal, in plain C++, so that the engine's tests need nothing else. */
namespace TestSignal
{
    /** A 48-bit linear congruential generator, the one JUCE's Random uses, so that the signal is
        the same as it has always been. */
    class Noise
    {
    public:
        explicit Noise (int64_t seed) : state (seed) {}

        /** From 0 up to, not including, 1. */
        float next()
        {
            state = (int64_t) ((((uint64_t) state) * 0x5deece66dULL + 11) & 0xffffffffffffULL);
            const auto word = (uint32_t) (int) (state >> 16);
            const auto value = (float) word / ((float) UINT32_MAX + 1.0f);
            return std::min (value, 1.0f - std::numeric_limits<float>::epsilon());
        }

    private:
        int64_t state;
    };

    /** Audio with a bit of everything: a rising sweep, noise bursts, clicks, a loud stretch and silence. */
    inline std::vector<float> variedSignal (int numSamples, double sampleRate)
    {
        std::vector<float> signal ((size_t) numSamples);
        Noise random (1234);
        double phase = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = i / sampleRate;
            const auto frequency = 60.0 * std::pow (2.0, 7.0 * std::fmod (t, 1.5) / 1.5);
            phase += 2.0 * std::numbers::pi * frequency / sampleRate;

            auto x = 0.4f * (float) std::sin (phase);

            if (std::fmod (t, 0.7) > 0.55)
                x += 0.3f * (random.next() * 2.0f - 1.0f);
            if (i % 7919 == 0)
                x += 0.9f;
            if (std::fmod (t, 2.0) > 1.8)
                x *= 4.0f;
            if (std::fmod (t, 1.1) > 1.0)
                x = 0.0f;

            signal[(size_t) i] = x;
        }

        return signal;
    }
}
