#pragma once

#include "PortableMaths.h"

#include <cmath>

/** The two ways the kernels of exp, expf, sin and cos fuse a multiply and an add, given as their
    template argument, and which copy of a kernel a call runs. A kernel is a type with a member
    template <typename Fused> static Value of (Value), always inlined, so that its copy for the
    instruction is compiled for the instruction. */
namespace PortableMaths::detail
{
    /** With the processor's instruction. InSoftware, where there is one, rounds once too, so both
        give the same bits. */
    struct WithInstruction
    {
        [[gnu::always_inline]] static double fused (double a, double b, double c) noexcept { return std::fma (a, b, c); }
    };

#if defined(__x86_64__) && ! defined(__FMA__)
    /* x86-64 processors have had the instruction since 2013 (Haswell, Piledriver). Without it
       std::fma is glibc's, in software with the rounding mode switched, some hundred nanoseconds a
       call: so each kernel is built twice, once for the instruction and once fusing in software. */
    struct InSoftware
    {
        [[gnu::always_inline]] static double fused (double a, double b, double c) noexcept { return fusedMultiplyAdd (a, b, c); }
    };

    /** Whether the processor has the instruction, asked on each call (Fusing.cpp). */
    bool processorHasInstruction() noexcept;

    inline bool hasInstruction() noexcept
    {
        static const bool has = processorHasInstruction();
        return has;
    }

    template <typename Kernel, typename Value> [[gnu::target ("fma")]] Value withInstruction (Value x) noexcept
    {
        return Kernel::template of<WithInstruction> (x);
    }
#endif

    /** The copy of Kernel for the instruction where the processor has it, otherwise the one fusing
        in software. */
    template <typename Kernel, typename Value> [[gnu::always_inline]] inline Value dispatched (Value x) noexcept
    {
#if defined(__x86_64__) && ! defined(__FMA__)
        return hasInstruction() ? withInstruction<Kernel> (x) : Kernel::template of<InSoftware> (x);
#else
        return Kernel::template of<WithInstruction> (x);
#endif
    }
}
