#pragma once

// The bit lines of two engines whose clocks differ, a period of 32 ticks at a time; used by the split runner.

#include "EngineLanes.h"
#include "EngineState.h"

#include <array>
#include <cstdint>

namespace TickLoop
{
    using namespace EngineLanes;

    /** Each engine's stretch of its bit line, 32 ticks at a time. Both engines' ticks run
        together, but each is at its own place in its line, so a word's end falls on different
        ticks. Rather than stop at each, a period of 32 ticks takes each engine's next 32 old
        bits from wherever its place is (from two words), and when it ends writes the new bits
        back there: one stop per 32 ticks, as the in-step loop has. An engine that sits out
        for some of the period's ticks takes fewer of its bits and gives back fewer. Lane e
        holds engine e's bits, as the in-step line does. */
    struct SplitLine
    {
        using Engines = std::array<EngineState*, 2>;

        size_t numWords;
        uint32_t lengthBits;
        std::array<uint32_t, 2> position;   // each engine's place at the start of the period
        int done = 0;                       // ticks of the period
        std::array<int, 2> sat {};          // of those, the ticks each engine sat out
        LaneWords oldBits {}, newBits {};

        explicit SplitLine (const Engines& engines)
            : numWords ((size_t) engines[0]->delayLengthBits / 32), lengthBits ((uint32_t) engines[0]->delayLengthBits)
        {
            for (size_t e = 0; e < 2; ++e)
                position[e] = (uint32_t) engines[e]->writePosition;

            begin (engines);
        }

        /** A new period: the next 32 bits of each engine's line, lowest first. */
        void begin (const Engines& engines) noexcept
        {
            for (size_t e = 0; e < 2; ++e)
            {
                const auto& memory = engines[e]->delayMemory;
                const auto index = position[e] / 32, shift = position[e] % 32;
                const auto low = memory[index] >> shift;
                oldBits[(int) e] = shift == 0 ? low : low | memory[nextWord (index)] << (32 - shift);
            }

            newBits = LaneWords {};
            done = 0;
            sat = {};
        }

        /** The period's new bits go where its old ones came from, as many as each engine ran. */
        void end (const Engines& engines) noexcept
        {
            for (size_t e = 0; e < 2; ++e)
            {
                const auto count = (uint32_t) (done - sat[e]);
                if (count == 0)
                    continue;

                const auto mask = count == 32 ? ~0u : (1u << count) - 1u;
                auto& memory = engines[e]->delayMemory;
                const auto bits = newBits[(int) e] >> (32 - count);
                const auto index = position[e] / 32, shift = position[e] % 32;
                memory[index] = (memory[index] & ~(mask << shift)) | (bits << shift);

                // What passes the word's end goes to the start of the next.
                if (shift + count > 32)
                {
                    const auto spilled = (1u << (shift + count - 32)) - 1u;
                    auto& next = memory[nextWord (index)];
                    next = (next & ~spilled) | (bits >> (32 - shift));
                }

                position[e] = position[e] + count >= lengthBits ? position[e] + count - lengthBits : position[e] + count;
            }
        }

        void writeBack (const Engines& engines) noexcept
        {
            end (engines);

            for (size_t e = 0; e < 2; ++e)
                engines[e]->writePosition = (int32_t) position[e];
        }

        size_t nextWord (size_t index) const noexcept { return index + 1 == numWords ? 0 : index + 1; }
    };
}
