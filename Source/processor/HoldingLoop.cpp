#include "HoldingLoop.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    // Below this mean power (-100 dB) there is nothing held to keep: the feedback stays, so that the
    // chips' hiss is not raised.
    constexpr double silentPower = 1.0e-10;

}

void HoldingLoop::reset() noexcept
{
    holding = false;
    heldPower = lastPower = roundPower = 0.0;
    gain = 1.0f;
}

void HoldingLoop::setTargets (bool holdingNow, double roundSeconds) noexcept
{
    if (! holdingNow)
    {
        reset();
        return;
    }

    roundLength = std::max (1, (int) std::lround (roundSeconds * sampleRate));

    if (! holding)
    {
        holding = true;
        samplesLeft = roundLength;
        settling = settleLength;
    }

    samplesLeft = std::min (samplesLeft, roundLength);
}

bool HoldingLoop::listen (const StageBlock& chipsOutput) noexcept
{
    if (! holding)
        return false;

    for (int channel = 0; channel < chipsOutput.numChannels; ++channel)
        for (int i = 0; i < chipsOutput.length; ++i)
            roundPower += (double) chipsOutput.wet[channel][i] * chipsOutput.wet[channel][i];

    settling = std::max (0, settling - chipsOutput.length);

    if ((samplesLeft -= chipsOutput.length) > 0)
        return false;

    const auto power = roundPower / roundLength;
    roundPower = 0.0;
    samplesLeft = roundLength;

    if (power < silentPower)
        return false;

    const auto previous = std::exchange (lastPower, power);

    // A round heard while the feedback still moves says nothing of where it holds.
    if (settling > 0 || previous == 0.0)
        return false;

    if (heldPower == 0.0)
    {
        heldPower = power;
        return false;
    }

    // The round's growth against the one before is the loop's gain squared: half of it taken away
    // (amplitude is the square root of power, half the way in dB the square root again), and an
    // eighth of the way back toward the first round held. Gentle enough for the loop's own delay
    // and the feedback's ramp not to make it swing; square roots are exact on every processor.
    const auto growth = std::sqrt (std::sqrt (previous / power));
    const auto drift = std::sqrt (std::sqrt (std::sqrt (std::sqrt (heldPower / power))));
    gain = std::clamp ((float) (gain * growth * drift), lowestGain, highestGain);
    return true;
}
