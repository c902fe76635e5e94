#include "WetDucker.h"

#include "maths/PortableMaths.h"

#include <algorithm>
#include <cmath>

void WetDucker::prepare (double sampleRate, float depth)
{
    depthRamp.reset (sampleRate, depthRampSeconds);
    depthRamp.setCurrentAndTargetValue (depth);

    // One-pole coefficients: the follower closes 1 - 1/e of the gap in the attack or release time.
    attackCoefficient = (float) PortableMaths::exp (-1000.0 / (attackMs * sampleRate));
    releaseCoefficient = (float) PortableMaths::exp (-1000.0 / (releaseMs * sampleRate));
    level = 0.0f;
}

float WetDucker::dropDbFor (float peak, float depth) noexcept
{
    const auto decibels = 20.0f * std::log10 (std::max (peak, 1.0e-9f));
    const auto x = std::clamp ((decibels - quietDb) / (loudDb - quietDb), 0.0f, 1.0f);

    // Smoothstep: no corner at either end, so the drop eases in and out.
    return deepestDropDb * depth * x * x * (3.0f - 2.0f * x);
}

void WetDucker::process (const float* const* input, float* const* wet, int numChannels, int numSamples) noexcept
{
    const auto ramping = depthRamp.isSmoothing();
    const auto steadyDepth = depthRamp.getTargetValue();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto depth = ramping ? depthRamp.getNextValue() : steadyDepth;

        auto peak = 0.0f;
        for (int channel = 0; channel < numChannels; ++channel)
            peak = std::max (peak, std::abs (input[channel][i]));

        const auto coefficient = peak > level ? attackCoefficient : releaseCoefficient;
        level = peak + (level - peak) * coefficient;

        if (depth <= 0.0f)
            continue;

        const auto gain = std::pow (10.0f, -0.05f * dropDbFor (level, depth));
        for (int channel = 0; channel < numChannels; ++channel)
            wet[channel][i] *= gain;
    }
}
