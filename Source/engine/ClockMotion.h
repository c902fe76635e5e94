#pragma once

#include <array>
#include <cmath>
#include <cstdint>

/** The modulator clock of one channel in motion, sample by sample, in double as the clock is.

    The delay setting gives a target clock. The channel's base clock glides toward it as a one-pole
    in hertz whose time constant is the glide time, or jumps to it without a glide; once within a
    billionth of it, it is there. A modulation multiplies the base clock by
    2^(depth × m / 1200), m from -1 to 1 being the shape at the modulation's phase: the peak
    deviation is the depth in cents, at every delay time. Every controlInterval samples since
    prepare (a control point) m is worked out there and one interval on, and the factor moves from
    the one to the other in a straight line; there the demodulator's coefficient is worked out again
    for the clock at that point, so that its corner stays put while the clock moves.

    The right channel (channel 1) runs behind the left by the spread: its phase lags by
    spread / 360 for the periodic shapes, and its random walks are the left's blended with walks of
    its own, wholly its own at 180 degrees. The walks are seeded at prepare, so every render is
    the same.

    A clock without motion (no depth, the glide arrived) is still: then skip() moves the phase on
    through a block's control points and nothing else changes, so the engine can run the block at a
    fixed clock. */
class ClockMotion
{
public:
    // The ranges the parameters offer and the engine holds them to.
    static constexpr float slowestRateHz = 0.05f, fastestRateHz = 10.0f;
    static constexpr float deepestCents = 100.0f;
    static constexpr float widestSpreadDegrees = 180.0f;
    static constexpr float longestGlideMs = 2000.0f;

    enum Shape
    {
        sine,
        triangle,
        random,   // a random walk, a new target each cycle, eased from one to the next
        tape      // a sine's slow wow with a random flutter 5.3 times faster
    };

    static constexpr std::array<const char*, 4> shapeNames { "Sine", "Triangle", "Random", "Tape" };

    /** Samples from one control point to the next. */
    static constexpr int controlInterval = 16;

    /** A block's motion. The processor fills in every field from its parameters; left alone,
        they give a clock that stands still. */
    struct Settings
    {
        float rateHz = 0.0f;
        float depthCents = 0.0f;
        int shape = sine;
        float spreadDegrees = 0.0f;
        float glideMs = 0.0f;
    };

    /** The motion of channel 0 (left) or 1 (right). */
    explicit ClockMotion (int channelIndex) noexcept : channel (channelIndex) {}

    /** Still at the target clock, the modulation at its start, the walks seeded. */
    void reset (double sampleRate, double targetClockHz) noexcept;

    /** Takes a block's settings, held to their ranges. Without a glide the clock jumps to its target. */
    void setSettings (const Settings&, double sampleRate) noexcept;

    /** A new target clock (the delay setting); without a glide the clock jumps to it. */
    void setTarget (double targetClockHz) noexcept;

    /** The clock as it stands between samples: the base clock times the modulation's factor. */
    double currentClockHz() const noexcept { return glideClockHz * modFactor; }

    /** One sample's clock. When a control point falls on it, controlClockHz is the clock there, for
        which the demodulator's coefficient is to be worked out again before the sample's ticks. */
    struct SampleClock
    {
        double clockHz;
        bool controlPoint;
        double controlClockHz;
    };

    SampleClock next() noexcept
    {
        SampleClock clock { 0.0, controlCountdown == 0, 0.0 };

        if (clock.controlPoint)
        {
            startControlPeriod();
            clock.controlClockHz = currentClockHz();
            controlCountdown = controlInterval;
        }

        --controlCountdown;

        glideClockHz = glideClockHz + (targetClockHz - glideClockHz) * glideCoefficient;
        if (std::abs (targetClockHz - glideClockHz) < targetClockHz * arrived)
            glideClockHz = targetClockHz;

        clock.clockHz = glideClockHz * modFactor;
        modFactor = modFactor + modIncrement;
        return clock;
    }

    /** No depth and the glide arrived: the clock stands still. */
    bool isStill() const noexcept;

    /** Moves on by so many samples of a still clock: the modulation's phase through the control
        points among them, and nothing else, since nothing else moves. */
    void skip (int numSamples) noexcept;

    /** True when both give the same clocks from now on, sample for sample. */
    bool runsInStepWith (const ClockMotion& other) const noexcept;

    /** Takes over where a motion that runs in step with this one stands, having been run for both. */
    void follow (const ClockMotion& leader) noexcept;

private:
    /** A random walk's targets, one a cycle from 0, moving by up to 0.6 either way and turned
        back at -1 and 1; a few of them at a time, from the first still wanted. */
    struct Walk
    {
        uint32_t state = 0;
        int64_t first = 0;   // the cycle of targets[0]
        std::array<double, 4> targets {};
        int known = 0;

        void reset (uint32_t seed) noexcept;
        double target (int64_t cycle) noexcept;
        double valueAt (double cycles) noexcept;
    };

    // Within this share of the target a glide has arrived. Short of it the one-pole's increments can
    // round to nothing: at 2000 ms and 768 kHz they stop some 2e-10 of the target away.
    static constexpr double arrived = 1.0e-9;

    void startControlPeriod() noexcept;

    /** How far the modulation's phase moves, in cycles, from one control point to the next. */
    double cyclesPerControlPeriod() const noexcept { return (double) settings.rateHz * (double) controlInterval / sampleRate; }
    double modulationAt (double cycles) noexcept;

    int channel;
    double sampleRate = 48000.0;
    Settings settings;
    double targetClockHz = 0.0, glideClockHz = 0.0, glideCoefficient = 0.0;
    double modFactor = 1.0, modIncrement = 0.0, lfoCycles = 0.0;   // the factor moves on by its increment each sample
    int controlCountdown = 0;

    // Random's walk and the right channel's own, then Tape's flutter and the right channel's own.
    static constexpr std::array<uint32_t, 4> walkSeeds { 0x9e3779b9u, 0x7f4a7c15u, 0x2545f491u, 0x6a09e667u };
    std::array<Walk, 4> walks;
};
