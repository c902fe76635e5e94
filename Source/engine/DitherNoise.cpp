#include "DitherNoise.h"

#include "EngineLanes.h"
#include "PT2399Model.h"

#include <algorithm>
#include <cstring>

namespace
{
    constexpr int drawsPerPart = 2 * DitherNoise::ticksPerPart;

    /** Jumping drawsPerPart draws ahead is a fixed XOR-mix of the state's bits. The mix is kept as
        one table of 16 entries for each 4 bits of the state, so a jump is 8 lookups. */
    struct JumpTable
    {
        std::array<std::array<uint32_t, 16>, 8> entries {};

        constexpr JumpTable()
        {
            std::array<uint32_t, 32> column {};
            for (int bit = 0; bit < 32; ++bit)
            {
                auto v = 1u << bit;
                for (int i = 0; i < drawsPerPart; ++i)
                    v = DitherNoise::next (v);
                column[(size_t) bit] = v;
            }

            for (size_t nibble = 0; nibble < 8; ++nibble)
                for (uint32_t value = 0; value < 16; ++value)
                    for (uint32_t bit = 0; bit < 4; ++bit)
                        if ((value >> bit) & 1u)
                            entries[nibble][value] ^= column[nibble * 4 + bit];
        }

        constexpr uint32_t jump (uint32_t state) const noexcept
        {
            uint32_t result = 0;
            for (size_t nibble = 0; nibble < 8; ++nibble)
                result ^= entries[nibble][(state >> (4 * nibble)) & 15u];
            return result;
        }
    };

    constexpr JumpTable jumpTable;

    static_assert (
        jumpTable.jump (DitherNoise::seed) ==
            []
            {
                auto v = DitherNoise::seed;
                for (int i = 0; i < drawsPerPart; ++i)
                    v = DitherNoise::next (v);
                return v;
            }(),
        "the jump table must agree with stepping the sequence");

    using namespace EngineLanes;

    inline LaneWords step (LaneWords v) noexcept
    {
        v ^= v << 13;
        v ^= v >> 17;
        v ^= v << 5;
        return v;
    }

    inline Lanes toSignedUnit (LaneWords v) noexcept
    {
        return __builtin_convertvector((LaneMasks) v, Lanes) * (1.0f / 2147483648.0f);
    }

    /** Rows become columns: four ticks of four parts become four parts of four ticks. */
    inline void transpose (Lanes& a, Lanes& b, Lanes& c, Lanes& d) noexcept
    {
        const Lanes ab0 = __builtin_shufflevector (a, b, 0, 4, 1, 5), ab1 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
        const Lanes cd0 = __builtin_shufflevector (c, d, 0, 4, 1, 5), cd1 = __builtin_shufflevector (c, d, 2, 6, 3, 7);
        a = __builtin_shufflevector (ab0, cd0, 0, 1, 4, 5);
        b = __builtin_shufflevector (ab0, cd0, 2, 3, 6, 7);
        c = __builtin_shufflevector (ab1, cd1, 0, 1, 4, 5);
        d = __builtin_shufflevector (ab1, cd1, 2, 3, 6, 7);
    }
}

void DitherNoise::reset() noexcept
{
    stretchStart = seed;
    position = 0;
    generated = false;
}

void DitherNoise::follow (const DitherNoise& leader) noexcept
{
    stretchStart = leader.stretchStart;
    position = leader.position;
    generated = false;
}

bool DitherNoise::isAtSamePlaceAs (const DitherNoise& other) const noexcept
{
    return stretchStart == other.stretchStart && position == other.position;
}

void DitherNoise::take (float* destination, int numTicks) noexcept
{
    while (numTicks > 0)
    {
        if (position == ticksPerStretch)
        {
            auto end = stretchStart;
            for (int part = 0; part < parts; ++part)
                end = jumpTable.jump (end);

            stretchStart = end;
            position = 0;
            generated = false;
        }

        if (! generated)
            generateStretch();

        const auto count = std::min (numTicks, ticksPerStretch - position);
        std::memcpy (destination, buffer.data() + position, (size_t) count * sizeof (float));
        destination += count;
        position += count;
        numTicks -= count;
    }
}

void DitherNoise::generateStretch() noexcept
{
    // Part p covers ticks p * ticksPerPart ... (p + 1) * ticksPerPart - 1 of the stretch; lanes
    // 0-3 of `low` run parts 0-3, those of `high` parts 4-7.
    std::array<uint32_t, parts> starts {};
    starts[0] = stretchStart;
    for (size_t part = 1; part < parts; ++part)
        starts[part] = jumpTable.jump (starts[part - 1]);

    LaneWords low { starts[0], starts[1], starts[2], starts[3] };
    LaneWords high { starts[4], starts[5], starts[6], starts[7] };

    // A tick's noise: its two draws as signed fractions of 2^31, averaged and scaled to +-0.02.
    const auto tickNoise = [] (LaneWords& v)
    {
        v = step (v);
        const auto first = toSignedUnit (v);
        v = step (v);
        const auto second = toSignedUnit (v);
        return (first + second) * 0.5f * PT2399Model::ditherPeak;
    };

    for (int tick = 0; tick < ticksPerPart; tick += 4)
    {
        Lanes lowRows[4], highRows[4];
        for (int row = 0; row < 4; ++row)
        {
            lowRows[row] = tickNoise (low);
            highRows[row] = tickNoise (high);
        }

        transpose (lowRows[0], lowRows[1], lowRows[2], lowRows[3]);
        transpose (highRows[0], highRows[1], highRows[2], highRows[3]);

        for (int part = 0; part < 4; ++part)
        {
            std::memcpy (buffer.data() + part * ticksPerPart + tick, &lowRows[part], sizeof (Lanes));
            std::memcpy (buffer.data() + (part + 4) * ticksPerPart + tick, &highRows[part], sizeof (Lanes));
        }
    }

    generated = true;
}
