/*
 * Detects a flag's rising edge and passes the tapped beat between threads in one atomic.
 */
#include "HostTap.h"

void HostTap::read (bool on, double timeMs) noexcept
{
    if (on && ! wasOn)
        tap (timeMs);

    wasOn = on;
}

void HostTap::tap (double timeMs) noexcept
{
    if (const auto beat = taps.tap (timeMs))
        beatMs.store (*beat);
}

std::optional<double> HostTap::takeBeat() noexcept
{
    // Reading empties the slot, so a beat is delivered once.
    if (const auto beat = beatMs.exchange (0.0); beat > 0.0)
        return beat;

    return {};
}
