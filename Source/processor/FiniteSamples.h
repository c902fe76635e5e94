#pragma once

#include <cmath>

namespace FiniteSamples
{
    /** A NaN or infinity would stay in every filter and integrator it reached, silencing the echo
        for good; where one enters, or a huge input overflows a gain, it is taken as silence. */
    inline float orSilence (float x) noexcept
    {
        return std::isfinite (x) ? x : 0.0f;
    }
}
