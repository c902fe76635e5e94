#include "LoadMeter.h"

void LoadMeter::addBlock (double elapsedSeconds, double blockSeconds) noexcept
{
    if (! (blockSeconds > 0.0))
        return;

    // Only the audio thread writes, so a plain load and store will do.
    const auto load = (float) (elapsedSeconds / blockSeconds * 100.0);
    smoothed.store (load * 0.1f + smoothed.load (std::memory_order_relaxed) * 0.9f, std::memory_order_relaxed);
}
