#include "VectorPath.h"

#include <atomic>

namespace
{
    VectorPath::Kind fastest() noexcept
    {
#if defined(__x86_64__)
        // Also checks that the operating system saves the wide registers. Called during static
        // initialisation, possibly before the runtime has read the processor's features itself.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") ? VectorPath::avx2 : VectorPath::portable;
#else
        return VectorPath::portable;
#endif
    }

    // Read by the audio thread once per block and per stretch of dither; relaxed, as it only picks
    // between equal results.
    std::atomic<VectorPath::Kind> chosen { fastest() };
}

VectorPath::Kind VectorPath::active() noexcept
{
    return chosen.load (std::memory_order_relaxed);
}

bool VectorPath::isAvailable (Kind kind) noexcept
{
    return kind == portable || fastest() == avx2;
}

bool VectorPath::force (Kind kind) noexcept
{
    if (! isAvailable (kind))
        return false;

    chosen.store (kind, std::memory_order_relaxed);
    return true;
}

void VectorPath::useFastest() noexcept
{
    chosen.store (fastest(), std::memory_order_relaxed);
}
