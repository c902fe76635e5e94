#pragma once

#include "StageBlock.h"

#include <array>

/** The compressor on the wet signal: juce::dsp::Compressor with its default peak envelope, copied
    operation for operation and in the same order (its gain computation, and that of the
    BallisticsFilter it keeps its envelope in), so that it gives the same bits. It runs a block's
    channels in one pass, side by side, instead of one call per sample and channel.
*/
class WetCompressor
{
public:
    struct Settings
    {
        float thresholdDb, ratio, attackMs, releaseMs;
    };

    /** What KESTREL compresses its repeats with. */
    static constexpr Settings repeats { -18.0f, 4.0f, 8.0f, 220.0f };

    explicit WetCompressor (Settings settingsToUse = repeats) : settings (settingsToUse) {}

    /** Works out the settings at the sample rate, as juce::dsp::Compressor's prepare, setThreshold,
        setRatio, setAttack and setRelease do, and clears the envelopes. */
    void prepare (double sampleRate);

    /** Clears the envelopes. */
    void reset() noexcept { envelopes = {}; }

    /** Compresses up to two channels of the wet path in place, each with its own envelope. */
    void process (const StageBlock&) noexcept;

private:
    const Settings settings;
    float threshold = 1.0f, thresholdInverse = 1.0f, gainExponent = 0.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    std::array<float, 2> envelopes {};
};
