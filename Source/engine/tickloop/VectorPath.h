#pragma once

/** Which compiled copy of the engine's vector code runs. The tick loop and the dither are written
    once, with GCC's vector extensions, and built as a portable copy for any processor of the
    architecture (SSE2 on x86-64, NEON on arm64); on x86-64 they are built a second time for
    processors with AVX2, whose blend and wider registers make them faster. Every copy does the
    same float operations in the same order, so they give the same bits; the choice only changes
    the speed.
*/
class VectorPath
{
public:
    enum Kind
    {
        portable,
        avx2   // x86-64 only
    };

    /** The copy that runs: the fastest this processor can run, unless one is forced. */
    static Kind active() noexcept;

    static bool isAvailable (Kind kind) noexcept;

    /** For tests and measurements: runs the given copy from now on, if this processor can run it.
        Returns whether it could. */
    static bool force (Kind kind) noexcept;

    /** Goes back to the fastest copy. */
    static void useFastest() noexcept;
};

/** Marks the function that is the AVX2 copy. Elsewhere than on x86-64 it is built as one more
    portable copy, and never chosen. */
#if defined(__x86_64__)
    #define KESTREL_AVX2_COPY [[gnu::target ("avx2")]]
#else
    #define KESTREL_AVX2_COPY
#endif
