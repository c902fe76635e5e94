#pragma once

/** How long an echo rings on after its input falls silent: until its repeats, each the last one
    scaled by the loop's gain, have fallen by fadeDecibels. */
namespace EchoTail
{
    /** The fall by which a room's reverberation time is measured, and a fade into the chip's hiss. */
    inline constexpr double fadeDecibels = 60.0;

    /** Seconds from the end of the input to where the repeats, every delaySeconds, have faded; the
        first repeat always sounds. Infinite where a loop gain of 1 or more sustains them. */
    double seconds (double delaySeconds, double loopGain) noexcept;
}
