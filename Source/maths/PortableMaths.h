#pragma once

/** The maths functions whose results the engine's output depends on and that C libraries round
    differently from one machine to the next. glibc compiles its generic code with fused
    multiply-adds where the processor has them: always on arm64, and on x86-64 it picks at load time
    between copies of several functions (exp, sin, cos and expf among them) with them, for
    processors with FMA and AVX2, and copies without. These are glibc 2.36's algorithms, operation
    for operation, as x86-64 runs them on a processor with FMA and AVX2 (tanh, tan and exp2 have one
    copy there, without fused multiply-adds), the fused ones written out: built without contraction
    they give those bits on every machine.

    Each family has a file beside this one (Tangents, Exponentials, SineCosine, FusedMultiplyAdd);
    Fusing.h holds how exp, expf, sin and cos fuse, and which copy of each a processor runs. */
namespace PortableMaths
{
    /** The hyperbolic tangent (fdlibm's tanhf). */
    float tanh (float x) noexcept;

    /** The tangent, for |x| below 120 (fdlibm's tanf, with glibc's reduction by pi / 2). */
    float tan (float x) noexcept;

    /** 2 to the x, for |x| below 512 (glibc's exp2, from Arm's optimized routines). */
    double exp2 (double x) noexcept;

    /** e to the x (glibc's exp, from Arm's optimized routines). */
    double exp (double x) noexcept;

    /** e to the x in float (glibc's expf, from Arm's optimized routines). */
    float expf (float x) noexcept;

    /** The sine and the cosine (glibc's, from IBM's Accurate Mathematical Library). */
    double sin (double x) noexcept;
    double cos (double x) noexcept;

    /** a b + c rounded once, as std::fma, in plain doubles: what the functions above take where the
        processor has no fused multiply-add. */
    double fusedMultiplyAdd (double a, double b, double c) noexcept;
}
