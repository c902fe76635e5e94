#include "HostBypass.h"

void HostBypass::prepare (double sampleRate)
{
    fade.reset (sampleRate, rampSeconds);
}

void HostBypass::process (float* const* output, const float* const* input, int numChannels, int length) noexcept
{
    if (! fade.isSmoothing())
    {
        if (fade.getTargetValue() > 0.0f)
            for (int channel = 0; channel < numChannels; ++channel)
                std::copy (input[channel], input[channel] + length, output[channel]);

        return;
    }

    for (int i = 0; i < length; ++i)
    {
        const auto amount = fade.getNextValue();

        // Exact at both ends: the output itself at 0, the input itself at 1.
        for (int channel = 0; channel < numChannels; ++channel)
            output[channel][i] = output[channel][i] * (1.0f - amount) + input[channel][i] * amount;
    }
}
