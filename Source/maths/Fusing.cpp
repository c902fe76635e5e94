#include "Fusing.h"

#if defined(__x86_64__) && ! defined(__FMA__)
#if defined(__GLIBC__)
// glibc 2.36 writes the header's inline functions with C's _Bool, which GCC takes in C++ and Clang
// does not.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#endif

namespace PortableMaths::detail
{
    bool processorHasInstruction() noexcept
    {
#if defined(__GLIBC__)
        // As glibc sees the processor, which picks its own copies by the same, so that hiding FMA
        // from it (GLIBC_TUNABLES) runs the software copies too.
        return CPU_FEATURE_ACTIVE (FMA) != 0;
#else
        __builtin_cpu_init();
        return __builtin_cpu_supports ("fma") != 0;
#endif
    }
}
#endif
