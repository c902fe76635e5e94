#include "DitherNoise.h"

#include <algorithm>
#include <cstring>

namespace
{
    constexpr int drawsPerLane = 2 * DitherNoise::ticksPerLane;

    /** The columns of the matrix that advances the sequence by drawsPerLane draws: xorshift is
        linear over GF(2), so the state k draws later is a fixed XOR-mix of the state's bits. */
    constexpr std::array<uint32_t, 32> makeJump()
    {
        std::array<uint32_t, 32> columns {};
        for (int bit = 0; bit < 32; ++bit)
        {
            auto v = 1u << bit;
            for (int i = 0; i < drawsPerLane; ++i)
                v = DitherNoise::next (v);
            columns[(size_t) bit] = v;
        }
        return columns;
    }

    constexpr auto jump = makeJump();

    constexpr uint32_t jumpAhead (uint32_t state) noexcept
    {
        uint32_t result = 0;
        for (int bit = 0; bit < 32; ++bit)
            result ^= jump[(size_t) bit] & (0u - ((state >> bit) & 1u));
        return result;
    }

    typedef uint32_t Words __attribute__ ((vector_size (16)));
    typedef int32_t SignedWords __attribute__ ((vector_size (16)));
    typedef float Floats __attribute__ ((vector_size (16)));
}

void DitherNoise::reset() noexcept
{
    state = seed;
    readPosition = 0;
    available = 0;
}

const float* DitherNoise::take (int numTicks) noexcept
{
    if (available < numTicks)
    {
        // Keep what is left at the front, then append a new stretch.
        std::memmove (buffer.data(), buffer.data() + readPosition, (size_t) available * sizeof (float));
        readPosition = 0;
        refill();
    }

    const auto* noise = buffer.data() + readPosition;
    readPosition += numTicks;
    available -= numTicks;
    return noise;
}

void DitherNoise::refill() noexcept
{
    // Lane j runs the draws of ticks j * ticksPerLane ... (j + 1) * ticksPerLane - 1 of this
    // stretch; each pair of steps gives one tick of noise per lane.
    Words v { state, jumpAhead (state), 0, 0 };
    v[2] = jumpAhead (v[1]);
    v[3] = jumpAhead (v[2]);

    auto* out = buffer.data() + available;
    const Floats scale = { 1.0f / 2147483648.0f, 1.0f / 2147483648.0f, 1.0f / 2147483648.0f, 1.0f / 2147483648.0f };

    for (int tick = 0; tick < ticksPerLane; ++tick)
    {
        v ^= v << 13;  v ^= v >> 17;  v ^= v << 5;
        const auto first = __builtin_convertvector ((SignedWords) v, Floats) * scale;
        v ^= v << 13;  v ^= v >> 17;  v ^= v << 5;
        const auto second = __builtin_convertvector ((SignedWords) v, Floats) * scale;
        const auto noise = (first + second) * 0.5f * 0.02f;

        for (int lane = 0; lane < lanes; ++lane)
            out[lane * ticksPerLane + tick] = noise[lane];
    }

    state = v[3];
    available += ticksPerRefill;
}
