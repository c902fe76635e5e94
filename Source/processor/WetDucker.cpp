#include "WetDucker.h"

#include "maths/PortableMaths.h"

#include <algorithm>
#include <cmath>

void WetDucker::prepare (double sampleRate)
{
    depthRamp.reset (sampleRate, depthRampSeconds);

    // One-pole coefficients: the follower closes 1 - 1/e of the gap in the attack or its release time.
    attackCoefficient = (float) PortableMaths::exp (-1000.0 / (attackMs * sampleRate));
    followerReleaseCoefficient = (float) PortableMaths::exp (-1000.0 / (followerReleaseMs * sampleRate));
    releaseDbPerSample = (float) (deepestDropDb * 1000.0 / (releaseMs * sampleRate));
}

void WetDucker::reset (const BlockParameters& block)
{
    depthRamp.setCurrentAndTargetValue (depthOf (block));
    level = dropDb = 0.0f;
}

float WetDucker::depthOf (const BlockParameters& block) noexcept
{
    return std::clamp (block[ParameterIDs::duck] * 0.01f, 0.0f, 1.0f);
}

float WetDucker::dropDbFor (float peak, float depth) noexcept
{
    const auto decibels = 20.0f * std::log10 (std::max (peak, 1.0e-9f));
    const auto x = std::clamp ((decibels - quietDb) / (loudDb - quietDb), 0.0f, 1.0f);

    // Smoothstep: no corner at either end, so the drop eases in and out.
    return deepestDropDb * depth * x * x * (3.0f - 2.0f * x);
}

void WetDucker::process (const StageBlock& block) noexcept
{
    const auto ramping = depthRamp.isSmoothing();
    const auto steadyDepth = depthRamp.getTargetValue();

    for (int i = 0; i < block.length; ++i)
    {
        const auto depth = ramping ? depthRamp.getNextValue() : steadyDepth;

        auto peak = 0.0f;
        for (int channel = 0; channel < block.numChannels; ++channel)
            peak = std::max (peak, std::abs (block.dry[channel][i]));

        const auto coefficient = peak > level ? attackCoefficient : followerReleaseCoefficient;
        level = peak + (level - peak) * coefficient;

        // The drop follows a deeper one at once (the follower's attack shapes it) and lets go at
        // the release's pace.
        const auto target = depth > 0.0f ? dropDbFor (level, depth) : 0.0f;
        dropDb = std::max (target, dropDb - releaseDbPerSample);

        if (dropDb <= 0.0f)
        {
            dropDb = 0.0f;
            continue;
        }

        const auto gain = std::pow (10.0f, -0.05f * dropDb);
        for (int channel = 0; channel < block.numChannels; ++channel)
            block.wet[channel][i] *= gain;
    }
}
