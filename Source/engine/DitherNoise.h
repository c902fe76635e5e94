#pragma once

#include "DitherHistory.h"

#include <algorithm>
#include <array>
#include <cstdint>

/** The engine's dither: a 32-bit xorshift (13, 17, 5), two draws per modulator tick, turned into
    triangular noise in [-0.02, 0.02).

    Each draw depends on the one before, which makes a single stream slow to run. The generator
    therefore cuts the sequence into stretches and runs 32 parts of a stretch side by side,
    starting each part where the sequence will be by then (xorshift is linear, so a fixed table
    jumps ahead), and hands the noise out in the sequence's own order. It is built as the portable
    copy and, on x86-64, for AVX2, with the same results (see VectorPath).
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
        const auto* values = peek (count);
        advance (count);
        return values;
    }

    /** The noise of the next ticks as next() hands it out, without moving on: for a caller that
        takes it together with another generator's and uses only as many ticks as both have. */
    const float* peek (int& count) noexcept
    {
        if (position == ticksPerStretch)
            moveOn();

        if (! workedOut())
            generateStretch();

        count = std::min (count, ticksPerStretch - position);
        return noise() + position;
    }

    /** As peek(), for one of two generators of the same sequence that run side by side at their
        own places (user 0 or 1): a stretch that either worked out lately comes from the history
        rather than being worked out again. */
    const float* peekSharing (int& count, DitherHistory::Loan& history, int user) noexcept
    {
        if (position == ticksPerStretch || ! workedOut())
            takeOrWorkOut (history, user);

        count = std::min (count, ticksPerStretch - position);
        return noise() + position;
    }

    /** The stretch the generator is on, counted from the seed. */
    uint64_t currentStretch() const noexcept { return stretchNumber; }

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
    /** The current stretch is used up: on to the next. */
    void moveOn() noexcept;

    /** Moves on if the current stretch is used up, and takes the current one from the history,
        or works it out and keeps it there (or, where its place is being read, here). */
    void takeOrWorkOut (DitherHistory::Loan&, int user) noexcept;
    void generateStretch() noexcept;

    bool workedOut() const noexcept { return generated || shared != nullptr; }
    const float* noise() const noexcept { return shared != nullptr ? shared : buffer.data(); }

    uint32_t stretchStart = seed;    // the state before the first draw of the current stretch
    uint32_t stretchEnd = 0;         // the state after its last draw, once it is worked out
    uint64_t stretchNumber = 0;      // stretches before the current one
    int position = 0;                // ticks of the current stretch already handed out
    bool generated = false;          // whether buffer holds the current stretch
    const float* shared = nullptr;   // or else where the history keeps it
    alignas (16) std::array<float, ticksPerStretch> buffer {};
};
