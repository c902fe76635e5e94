#pragma once

/** The maths functions whose results the engine's output depends on and that C libraries round
    differently from one architecture to the next: glibc compiles its generic code with fused
    multiply-adds where the processor has them (arm64 always), so its last bits differ from
    x86-64's. These are glibc 2.36's algorithms as x86-64 runs them, operation for operation;
    built without contraction they give x86-64's bits on every architecture. */
namespace PortableMaths
{
    /** The hyperbolic tangent (fdlibm's tanhf). */
    float tanh (float x) noexcept;

    /** The tangent, for |x| below 120 (fdlibm's tanf, with glibc's reduction by pi / 2). */
    float tan (float x) noexcept;

    /** 2 to the x, for |x| below 512 (glibc's exp2, from Arm's optimized routines). */
    double exp2 (double x) noexcept;
}
