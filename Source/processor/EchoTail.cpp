#include "EchoTail.h"

#include <cmath>
#include <limits>

namespace EchoTail
{
    double seconds (double delaySeconds, double loopGain) noexcept
    {
        if (! (loopGain < 1.0))
            return std::numeric_limits<double>::infinity();

        // Each repeat is loopGain times the one before: the fall takes log(fade) / log(gain) of them.
        const auto fade = std::pow (10.0, -fadeDecibels / 20.0);
        const auto repeats = loopGain > 0.0 ? std::ceil (std::log (fade) / std::log (loopGain)) : 0.0;
        return delaySeconds * (1.0 + repeats);
    }
}
