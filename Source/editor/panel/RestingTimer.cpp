/*
 * Counts ticks without a change up to 250, where the slow interval starts; one changed tick sets
 * the count back to 0.
 */
#include "RestingTimer.h"

RestingTimer::RestingTimer (Tick tick) : onTick (std::move (tick))
{
    startTimer (activeIntervalMs);
}

void RestingTimer::tick()
{
    if (onTick())
    {
        if (isResting())
            startTimer (activeIntervalMs);

        unchangedTicks = 0;
    }
    else if (! isResting() && ++unchangedTicks == unchangedTicksBeforeRest)
    {
        startTimer (restingIntervalMs);
    }
}
