#include "HostTap.h"

void HostTap::read (bool on, double timeMs) noexcept
{
    if (on && ! wasOn)
        if (const auto beat = taps.tap (timeMs))
            beatMs.store (*beat);

    wasOn = on;
}

std::optional<double> HostTap::takeBeat() noexcept
{
    if (const auto beat = beatMs.exchange (0.0); beat > 0.0)
        return beat;

    return {};
}
