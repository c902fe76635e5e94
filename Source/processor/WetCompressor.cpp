#include "WetCompressor.h"

#include "maths/PortableMaths.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

void WetCompressor::prepare (double sampleRate)
{
    // The envelope's coefficients, as BallisticsFilter works them out: in double, narrowed, with exp
    // rounded as glibc's copy for processors with FMA rounds it, on any processor.
    const auto expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
    const auto coefficientFor = [expFactor] (float timeMs)
    { return timeMs < 1.0e-3f ? 0.0f : (float) PortableMaths::exp (expFactor / timeMs); };
    attackCoefficient = coefficientFor (settings.attackMs);
    releaseCoefficient = coefficientFor (settings.releaseMs);

    threshold = juce::Decibels::decibelsToGain (settings.thresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
    gainExponent = 1.0f / settings.ratio - 1.0f;

    reset();
}

void WetCompressor::process (const StageBlock& block) noexcept
{
    for (int i = 0; i < block.length; ++i)
    {
        for (int channel = 0; channel < block.numChannels; ++channel)
        {
            auto& x = block.wet[channel][i];
            auto& envelope = envelopes[(size_t) channel];

            // The peak envelope: rises at the attack rate, falls at the release rate.
            const auto level = std::abs (x);
            const auto coefficient = level > envelope ? attackCoefficient : releaseCoefficient;
            envelope = level + coefficient * (envelope - level);

            const auto gain = envelope < threshold ? 1.0f : std::pow (envelope * thresholdInverse, gainExponent);
            x = gain * x;
        }
    }
}
