#pragma once

#include <array>
#include <cstdint>

/** The engine's dither: a 32-bit xorshift (13, 17, 5), two draws per modulator tick, turned into
    triangular noise in [-0.02, 0.02). A draw depends on the one before it, which makes one stream
    slow to run; this generator runs four stretches of the same sequence side by side, starting each
    stretch where the sequence will be by then (xorshift is linear, so a fixed matrix jumps ahead),
    and hands out the noise of each tick in the sequence's own order.
*/
class DitherNoise
{
public:
    static constexpr uint32_t seed = 0x12345678u;

    /** One draw of the sequence, the way the model defines it. */
    static constexpr uint32_t next (uint32_t state) noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    /** The dither of one tick from its two draws. */
    static float toNoise (uint32_t first, uint32_t second) noexcept
    {
        constexpr float scale = 1.0f / 2147483648.0f;
        return ((float) (int32_t) first * scale + (float) (int32_t) second * scale) * 0.5f * 0.02f;
    }

    /** Starts the sequence again from the seed. */
    void reset() noexcept;

    /** The noise of the next numTicks ticks (at most maxTicksPerCall), in order. */
    const float* take (int numTicks) noexcept;

    static constexpr int maxTicksPerCall = 256;
    static constexpr int lanes = 4;
    static constexpr int ticksPerLane = 128;
    static constexpr int ticksPerRefill = lanes * ticksPerLane;

private:
    void refill() noexcept;

    uint32_t state = seed;                           // the state after the last draw generated
    std::array<float, maxTicksPerCall + ticksPerRefill> buffer {};
    int readPosition = 0;
    int available = 0;
};
