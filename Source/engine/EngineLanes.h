#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** Registers of four floats, for the engine's tick loop: the two channels of a pair side by side
    in the lower two lanes, or four values of one kind in a row. */
namespace EngineLanes
{
    typedef float Lanes __attribute__ ((vector_size (16)));
    typedef int32_t LaneMasks __attribute__ ((vector_size (16)));
    typedef uint32_t LaneWords __attribute__ ((vector_size (16)));
    typedef double TwoDoubles __attribute__ ((vector_size (16)));
    typedef float TwoFloats __attribute__ ((vector_size (8)));

    inline Lanes load (const float* source) noexcept
    {
        Lanes v;
        std::memcpy (&v, source, sizeof (v));
        return v;
    }

    /** Two floats into the two engine lanes, the upper lanes cleared. */
    inline Lanes loadPair (const float* source) noexcept
    {
#if defined(__SSE2__)
        return (Lanes) _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (source)));
#else
        return { source[0], source[1], 0.0f, 0.0f };
#endif
    }

    inline void store (float* destination, Lanes v) noexcept
    {
        std::memcpy (destination, &v, sizeof (v));
    }

    /** Per lane: ifSet where the mask is set, ifClear where it is not. */
    inline Lanes select (LaneMasks mask, Lanes ifSet, Lanes ifClear) noexcept
    {
#if defined(__SSE2__)
        // Float-domain logic: on the comparator's critical path a detour through the integer
        // units costs a cycle each way.
        const auto m = (__m128) mask;
        return (Lanes) _mm_or_ps (_mm_and_ps (m, (__m128) ifSet), _mm_andnot_ps (m, (__m128) ifClear));
#else
        return (Lanes) (((LaneMasks) ifSet & mask) | ((LaneMasks) ifClear & ~mask));
#endif
    }
}
