#pragma once

#include <array>
#include <cstdint>

/** The engine's dither: a 32-bit xorshift (13, 17, 5), two draws per modulator tick, turned into
    triangular noise in [-0.02, 0.02).

    Each draw depends on the one before, which makes a single stream slow to run. The generator
    therefore cuts the sequence into stretches and runs sixteen parts of a stretch side by side,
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

    /** Writes the noise of the next numTicks ticks, in order. */
    void take (float* destination, int numTicks) noexcept;

    /** Moves to where another generator of the same sequence stands, without working out the
        noise in between: for an engine whose noise another engine has just used. */
    void follow (const DitherNoise& leader) noexcept;

    /** True when both would hand out the same noise next. */
    bool isAtSamePlaceAs (const DitherNoise& other) const noexcept;

    static constexpr int parts = 16;
    static constexpr int ticksPerPart = 32;
    static constexpr int ticksPerStretch = parts * ticksPerPart;

private:
    void generateStretch() noexcept;

    uint32_t stretchStart = seed;   // the state before the first draw of the current stretch
    int position = 0;               // ticks of the current stretch already handed out
    bool generated = false;         // whether buffer holds the current stretch
    alignas (16) std::array<float, ticksPerStretch> buffer {};
};
