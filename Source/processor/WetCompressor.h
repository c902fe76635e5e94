#pragma once

#include <array>

/** The compressor on the wet signal: juce::dsp::Compressor with its default peak envelope, copied
    operation for operation and in the same order (its gain computation, and that of the
    BallisticsFilter it keeps its envelope in), so that it gives the same bits. It runs a block's
    channels in one pass, side by side, instead of one call per sample and channel.
*/
class WetCompressor
{
public:
    /** Sets the sample rate and the settings, as juce::dsp::Compressor's prepare, setThreshold,
        setRatio, setAttack and setRelease do, and clears the envelopes. */
    void prepare (double sampleRate, float thresholdDb, float ratio, float attackMs, float releaseMs);

    /** Compresses up to two channels of numSamples samples in place, each with its own envelope. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

private:
    float threshold = 1.0f, thresholdInverse = 1.0f, gainExponent = 0.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    std::array<float, 2> envelopes {};
};
