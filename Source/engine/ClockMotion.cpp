/*
 * Moves a clock towards its target while a slow modulation bends it. reset() comes first, since it
 * seeds the walks and places the clock. At each control point startControlPeriod() asks
 * modulationAt() for the shape there and one interval on, and leaves the factor and increment that
 * next() applies to the gliding clock. Random and Tape draw on the walks, which remember a few
 * targets. While isStill() holds, skip() can stand in for next() and keeps the phase where next()
 * would have brought it.
 */
#include "ClockMotion.h"

#include "DitherNoise.h"
#include "maths/PortableMaths.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double halfPi = 1.5707963267948966;
    constexpr double pi = 3.141592653589793;

    // Doubles that are exactly equal, not nearly.
    constexpr std::equal_to<double> same;

    // Tape: the wow's share, and its flutter's speed against the rate.
    constexpr double wowShare = 0.75, flutterShare = 0.25, flutterSpeed = 5.3;

    // How far a walk's next target may lie from the last, either way; and the draw's scale to -1..1 (2^-31).
    constexpr double walkReach = 0.6;
    constexpr double drawScale = 4.656612873077393e-10;
}

//==============================================================================
void ClockMotion::Walk::reset (uint32_t seed) noexcept
{
    state = seed;
    first = 0;
    // Cycle 0 aims at 0, and target() needs this one known entry to step from.
    targets[0] = 0.0;
    known = 1;
}

// The cycle must not lie before the window's first. Cycles passed over by a skip are still drawn
// one by one, so the walk comes out the same whether or not it was read meanwhile.
double ClockMotion::Walk::target (int64_t cycle) noexcept
{
    while (cycle >= first + known)
    {
        // The oldest goes once the window is full: the cycles asked for only grow.
        if (known == (int) targets.size())
        {
            std::move (targets.begin() + 1, targets.end(), targets.begin());
            ++first;
            --known;
        }

        // The dither's generator, from a seed of the walk's own.
        state = DitherNoise::next (state);

        const auto u = (double) (int32_t) state * drawScale;
        // The draw, read as signed, gives a step within ±0.6. A target past the edge is reflected:
        // 0.9 + 0.3 = 1.2 becomes 0.8. One reflection is enough for so short a step.
        auto next = targets[(size_t) known - 1] + walkReach * u;
        if (next > 1.0)
            next = 2.0 - next;
        if (next < -1.0)
            next = -2.0 - next;

        targets[(size_t) known++] = next;
    }

    return targets[(size_t) (cycle - first)];
}

double ClockMotion::Walk::valueAt (double cycles) noexcept
{
    const auto n = std::floor (cycles);
    const auto f = cycles - n;
    const auto a = target ((int64_t) n);
    const auto b = target ((int64_t) n + 1);
    // The cosine weight goes from 0 through 0.5 at mid-cycle to 1, flat at both ends, so the walk
    // passes its targets without a corner.
    return a + (b - a) * (1.0 - PortableMaths::cos (pi * f)) * 0.5;
}

//==============================================================================
void ClockMotion::reset (double newSampleRate, double newTargetClockHz) noexcept
{
    sampleRate = newSampleRate;
    // The held settings are applied again because the glide's coefficient depends on the sample
    // rate.
    setSettings (settings, sampleRate);
    modFactor = 1.0;
    modIncrement = 0.0;
    lfoCycles = 0.0;
    // Makes the very next sample a control point.
    controlCountdown = 0;

    for (size_t w = 0; w < walks.size(); ++w)
        walks[w].reset (walkSeeds[w]);

    targetClockHz = glideClockHz = newTargetClockHz;
}

void ClockMotion::setSettings (const Settings& newSettings, double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    settings.rateHz = std::clamp (newSettings.rateHz, slowestRateHz, fastestRateHz);
    settings.depthCents = std::clamp (newSettings.depthCents, 0.0f, deepestCents);
    settings.shape = std::clamp (newSettings.shape, (int) sine, (int) tape);
    settings.spreadDegrees = std::clamp (newSettings.spreadDegrees, 0.0f, widestSpreadDegrees);
    settings.glideMs = std::clamp (newSettings.glideMs, 0.0f, longestGlideMs);

    // The share of the remaining distance covered in one sample: 100 ms at 48 kHz is 4800 samples,
    // giving about 0.000208. Zero stands for no glide; next() would then never move the clock, so
    // the jump is made here and in setTarget().
    glideCoefficient = settings.glideMs <= 0.0f ? 0.0 : 1.0 - PortableMaths::exp (-1000.0 / ((double) settings.glideMs * sampleRate));

    if (same (glideCoefficient, 0.0))
        glideClockHz = targetClockHz;
}

void ClockMotion::setTarget (double newTargetClockHz) noexcept
{
    targetClockHz = newTargetClockHz;

    if (same (glideCoefficient, 0.0))
        glideClockHz = targetClockHz;
}

//==============================================================================
void ClockMotion::startControlPeriod() noexcept
{
    const auto depth = (double) settings.depthCents;
    const auto cycles = cyclesPerControlPeriod();
    const auto m0 = modulationAt (lfoCycles);
    const auto m1 = modulationAt (lfoCycles + cycles);

    // 100 cents at m = 1 gives 2^(1/12), about 1.0595. Working the factor out afresh at each
    // control point drops the rounding gathered by the additions in between.
    modFactor = PortableMaths::exp2 (depth * m0 / 1200.0);
    modIncrement = (PortableMaths::exp2 (depth * m1 / 1200.0) - modFactor) / (double) controlInterval;
    lfoCycles = lfoCycles + cycles;
}

double ClockMotion::modulationAt (double cycles) noexcept
{
    // The left channel neither lags nor blends in walks of its own.
    const auto lag = channel == 1 ? (double) settings.spreadDegrees / 360.0 : 0.0;
    // The right channel's own share, 0 to 1. At 90 degrees it is 0.5, and cosine and sine weigh
    // both walks by about 0.707; the squared weights always add up to 1.
    const auto own = channel == 1 ? (double) settings.spreadDegrees / 180.0 : 0.0;

    const auto blend = [own] (double shared, double ownWalk)
    { return shared * PortableMaths::cos (own * halfPi) + ownWalk * PortableMaths::sin (own * halfPi); };

    switch (settings.shape)
    {
        case sine: return PortableMaths::sin (twoPi * (cycles - lag));

        case triangle:
        {
            const auto x = cycles - lag;
            // The floor keeps f from 0 up to 1 even where the lag makes x negative. The shape then
            // starts at 0, peaks at 0.25, crosses 0 at 0.5 and bottoms at 0.75, like the sine.
            const auto f = x - std::floor (x);
            return f < 0.25 ? 4.0 * f : (f < 0.75 ? 2.0 - 4.0 * f : 4.0 * f - 4.0);
        }

        case random: return blend (walks[0].valueAt (cycles), walks[1].valueAt (cycles));

        default: break;
    }

    const auto wow = PortableMaths::sin (twoPi * (cycles - lag));
    const auto flutter = blend (walks[2].valueAt (cycles * flutterSpeed), walks[3].valueAt (cycles * flutterSpeed));
    return wowShare * wow + flutterShare * flutter;
}

//==============================================================================
bool ClockMotion::isStill() const noexcept
{
    // Depth alone is not enough: after it is turned to zero, the old factor and increment run on
    // until the next control point.
    return settings.depthCents <= 0.0f && same (modFactor, 1.0) && same (modIncrement, 0.0) && same (glideClockHz, targetClockHz);
}

void ClockMotion::skip (int numSamples) noexcept
{
    const auto cycles = cyclesPerControlPeriod();

    // With 5 samples to the next control point, skipping 40 passes 5, 16, 16 and 3, moves the
    // phase on three times and leaves a countdown of 13. The phase is added up step by step as in
    // next(), so the rounding agrees too.
    for (auto left = numSamples; left > 0;)
    {
        if (controlCountdown == 0)
        {
            lfoCycles = lfoCycles + cycles;
            controlCountdown = controlInterval;
        }

        // A countdown that ends at 0 here leaves that control point to the following call.
        const auto passed = std::min (left, controlCountdown);
        controlCountdown -= passed;
        left -= passed;
    }
}

bool ClockMotion::runsInStepWith (const ClockMotion& other) const noexcept
{
    // Without depth the shape does not matter; without spread both channels take the same course.
    const auto sameCourse = settings.depthCents <= 0.0f || settings.spreadDegrees <= 0.0f;

    const std::equal_to<float> sameSetting;

    // Compares the running state as well as the settings, and exactly, since a small difference
    // would carry on into later samples.
    return sameCourse && sameSetting (settings.depthCents, other.settings.depthCents)
        && sameSetting (settings.rateHz, other.settings.rateHz) && settings.shape == other.settings.shape
        && sameSetting (settings.spreadDegrees, other.settings.spreadDegrees) && same (glideCoefficient, other.glideCoefficient)
        && same (targetClockHz, other.targetClockHz) && same (glideClockHz, other.glideClockHz) && same (modFactor, other.modFactor)
        && same (modIncrement, other.modIncrement) && same (lfoCycles, other.lfoCycles) && controlCountdown == other.controlCountdown;
}

void ClockMotion::follow (const ClockMotion& leader) noexcept
{
    // The copy overwrites the channel, which decides lag and blend, so it is kept aside and put
    // back.
    const auto ownChannel = channel;
    *this = leader;
    channel = ownChannel;
}
