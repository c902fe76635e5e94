#pragma once

#include <juce_core/juce_core.h>

/** The audio that hosts and files throw at a plug-in, one kind at a time: silence, full-scale
    noise, DC, values in the denormal range, values near the float limit, non-finite samples among
    noise, and ordinary music-like sound. */
class HostileSignal
{
public:
    enum class Kind
    {
        silence,
        fullScaleNoise,
        dc,
        denormals,
        huge,
        nonFinite,
        music
    };

    static constexpr int numKinds = 7;

    static const char* nameOf (Kind kind);

    explicit HostileSignal (juce::int64 seed);

    /** Writes the next numSamples samples of a kind into each channel. */
    void fill (Kind kind, float* const* channels, int numChannels, int numSamples);

    /** What the processor takes the sample for: a non-finite sample counts as silence. */
    static float asProcessed (float sample) noexcept;

private:
    float next (Kind kind);

    juce::Random random;
    double phase = 0.0;
};
