#pragma once

#include "EngineLanes.h"
#include "engine/PT2399Model.h"

namespace TickLoop
{
    /** The loop-carried state of the modulator ticks, two engines side by side in the lower two
        lanes: the integrators and the comparator decision, and the demodulator with its sum over the
        sample. Everything else a tick needs can be worked out ahead; these cannot, so their
        dependency chains set how fast the ticks can run.

        Each tick waits on the decision of the tick before. A tick therefore works out the
        integrators for both outcomes of that decision, which needs no decision, and then keeps the
        one that happened: only a blend waits on the decision.
    */
    struct TickChains
    {
        /** decision holds the second integrator after the last tick; before the first tick of a run,
            0 for a stored decision of 1 and -1 for 0. The decision is taken from it at the start of
            the next tick, where the compiler fuses the comparison with the blends. */
        EngineLanes::Lanes integrator1 {}, integrator2 {}, decision {}, demod {}, sum {}, demodCoefficient {};

        /** One tick. input holds what the tick feeds the first integrator after a decision of 0 in
            lanes 0-1 and after a decision of 1 in lanes 2-3; level is the bit that leaves the line,
            as +comparatorLevel or -comparatorLevel. Every lane does the model's operations in its
            order, so choosing between the two outcomes afterwards gives the model's bits. */
        [[gnu::always_inline]] void integrate (EngineLanes::Lanes input, EngineLanes::Lanes level) noexcept
        {
            using namespace PT2399Model;

            const auto high = decision >= 0.0f;
            const auto inputHigh = __builtin_shufflevector (input, input, 2, 3, 2, 3);

            const auto i1Low = (input + integrator1) * firstIntegratorLeak;
            const auto i1High = (inputHigh + integrator1) * firstIntegratorLeak;
            const auto i2Low = (i1Low * secondIntegratorGain + integrator2) * secondIntegratorLeak;
            const auto i2High = (i1High * secondIntegratorGain + integrator2) * secondIntegratorLeak;
            integrator1 = high ? i1High : i1Low;
            integrator2 = high ? i2High : i2Low;
            decision = integrator2;

            demod = (level - demod) * demodCoefficient + demod;
            sum += demod;
        }
    };
}
