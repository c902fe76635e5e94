#pragma once

#include <cstdint>
#include <cstring>

/** Registers for the engine's vector code, written with the compiler's vector types so that the
    same source builds for any processor (SSE2 on x86-64, NEON on arm64) and for AVX2 (see
    VectorPath). Four floats hold the two engines of a pair side by side, or four values of one
    kind in a row; the eight-lane types fill an AVX2 register and two registers otherwise. */
namespace EngineLanes
{
    typedef float Lanes __attribute__ ((vector_size (16)));
    typedef int32_t LaneMasks __attribute__ ((vector_size (16)));
    typedef uint32_t LaneWords __attribute__ ((vector_size (16)));
    typedef double TwoDoubles __attribute__ ((vector_size (16)));
    typedef double FourDoubles __attribute__ ((vector_size (32)));
    typedef float EightFloats __attribute__ ((vector_size (32)));
    typedef int32_t EightInts __attribute__ ((vector_size (32)));
    typedef uint32_t EightWords __attribute__ ((vector_size (32)));

    inline void store (float* destination, Lanes v) noexcept
    {
        std::memcpy (destination, &v, sizeof (v));
    }
}
