#pragma once

/** Which compiled copy of the engine's vector code runs. The tick loop and the dither are built
    twice from the same source: once for any x86-64 processor, once for processors with AVX2,
    whose blend and wider registers make them faster. Both copies do the same float operations in
    the same order, so they give the same bits; the choice only changes the speed.
*/
class VectorPath
{
public:
    enum Kind
    {
        baseline,
        avx2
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
