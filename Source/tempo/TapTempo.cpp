/*
 * Keeps recent tap times in order and returns their mean spacing.
 */
#include "TapTempo.h"

#include <algorithm>

std::optional<double> TapTempo::tap (double timeMs)
{
    if (count > 0)
    {
        const auto sincePrevious = timeMs - times[(size_t) count - 1];

        // The ignored tap is not stored, so the next one is still measured from the tap before it.
        if (sincePrevious < quickestBeatMs)
            return {};

        if (sincePrevious > slowestBeatMs)
            count = 0;
    }

    if (count == tapsAveraged)
    {
        std::move (times.begin() + 1, times.end(), times.begin());
        --count;
    }

    times[(size_t) count++] = timeMs;

    if (count < 2)
        return {};

    // Taps at 0, 500 and 1010 ms give 1010 / 2 = 505 ms.
    return (times[(size_t) count - 1] - times[0]) / (count - 1);
}

bool TapTempo::isTapping (double nowMs) const noexcept
{
    return count > 0 && nowMs - times[(size_t) count - 1] <= slowestBeatMs;
}
