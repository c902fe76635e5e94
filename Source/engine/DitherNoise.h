#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

/** The engine's dither: a 32-bit xorshift (13, 17, 5), two draws per modulator tick, turned into
    triangular noise in [-0.02, 0.02).

    Each draw depends on the one before, which makes a single stream slow to run. The generator
    therefore cuts the sequence into stretches and runs 32 parts of a stretch side by side,
    starting each part where the sequence will be by then (xorshift is linear, so a fixed table
    jumps ahead), and hands the noise out in the sequence's own order. It is built for any x86-64
    processor and for AVX2, with the same results (see VectorPath).
*/
class DitherNoise
{
public:
    static constexpr uint32_t seed = 0x12345678u;

    /** One draw of the sequence. */
    static constexpr uint32_t next (uint32_t state) noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    /** Starts the sequence again from the seed. */
    void reset() noexcept;

    /** The noise of the next ticks, in order: up to count values, where count becomes how many
        there are (at least one) before more must be worked out. They stay valid until the next call. */
    const float* next (int& count) noexcept
    {
        const auto* noise = peek (count);
        advance (count);
        return noise;
    }

    /** The noise of the next ticks as next() hands it out, without moving on: for a caller that
        takes it together with another generator's and uses only as many ticks as both have. */
    const float* peek (int& count) noexcept
    {
        if (position == ticksPerStretch || ! generated)
            moveToStretch();

        count = std::min (count, ticksPerStretch - position);
        return buffer.data() + position;
    }

    /** Moves on by ticks that peek() handed out. */
    void advance (int count) noexcept { position += count; }

    /** Moves to where another generator of the same sequence stands, without working out the
        noise in between: for an engine whose noise another engine has just used. */
    void follow (const DitherNoise& leader) noexcept;

    /** True when both would hand out the same noise next. */
    bool isAtSamePlaceAs (const DitherNoise& other) const noexcept;

    static constexpr int parts = 32;
    static constexpr int ticksPerPart = 32;
    static constexpr int ticksPerStretch = parts * ticksPerPart;

private:
    /** Moves on to the next stretch when this one is used up, and works out the noise of the one it is in. */
    void moveToStretch() noexcept;
    void generateStretch() noexcept;

    uint32_t stretchStart = seed;   // the state before the first draw of the current stretch
    uint32_t stretchEnd = 0;        // the state after its last draw, once it is generated
    int position = 0;               // ticks of the current stretch already handed out
    bool generated = false;         // whether buffer holds the current stretch
    alignas (16) std::array<float, ticksPerStretch> buffer {};
};
