#include "DitherNoise.h"

#include "engine/tickloop/EngineLanes.h"
#include "PT2399Model.h"
#include "engine/tickloop/VectorPath.h"

namespace
{
    constexpr int drawsPerPart = 2 * DitherNoise::ticksPerPart;

    // Eight parts run in one register of eight lanes; four such registers keep four independent
    // chains of draws in flight.
    constexpr int partsPerRegister = 8;
    constexpr int registers = DitherNoise::parts / partsPerRegister;

    /** Jumping a fixed number of draws ahead is a fixed XOR-mix of the state's bits. The mix is
        kept as one table of 16 entries for each 4 bits of the state, so a jump is 8 lookups. */
    template <int draws> struct JumpTable
    {
        std::array<std::array<uint32_t, 16>, 8> entries {};

        constexpr JumpTable()
        {
            std::array<uint32_t, 32> column {};
            for (int bit = 0; bit < 32; ++bit)
            {
                auto v = 1u << bit;
                for (int i = 0; i < draws; ++i)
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

        static constexpr bool agreesWithDraws() noexcept
        {
            auto v = DitherNoise::seed;
            for (int i = 0; i < draws; ++i)
                v = DitherNoise::next (v);
            return JumpTable().jump (DitherNoise::seed) == v;
        }
    };

    // Over one part, and over the parts of one register.
    constexpr JumpTable<drawsPerPart> partJump;
    constexpr JumpTable<drawsPerPart * partsPerRegister> registerJump;

    static_assert (JumpTable<drawsPerPart>::agreesWithDraws() && JumpTable<drawsPerPart * partsPerRegister>::agreesWithDraws(),
                   "the jump tables must agree with drawing the sequence one draw at a time");

    using namespace EngineLanes;

    /** One draw in each of eight parts. */
    [[gnu::always_inline]] inline void draw (EightWords& v) noexcept
    {
        v ^= v << 13;
        v ^= v >> 17;
        v ^= v << 5;
    }

    // A tick's noise is (a × 2^-31 + b × 2^-31) × 0.5 × ditherPeak for its two draws a and b, read as
    // signed. Scaling by a power of two commutes with rounding while the results stay normal, and
    // a + b is 0 or at least 1 in size, so (a + b) × (ditherPeak × 2^-32) gives the same float.
    constexpr float noiseScale = PT2399Model::ditherPeak / 4294967296.0f;

    /** Rows become columns: four ticks of four parts become four parts of four ticks. */
    [[gnu::always_inline]] inline void transpose (Lanes& a, Lanes& b, Lanes& c, Lanes& d) noexcept
    {
        const Lanes ab0 = __builtin_shufflevector (a, b, 0, 4, 1, 5), ab1 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
        const Lanes cd0 = __builtin_shufflevector (c, d, 0, 4, 1, 5), cd1 = __builtin_shufflevector (c, d, 2, 6, 3, 7);
        a = __builtin_shufflevector (ab0, cd0, 0, 1, 4, 5);
        b = __builtin_shufflevector (ab0, cd0, 2, 3, 6, 7);
        c = __builtin_shufflevector (ab1, cd1, 0, 1, 4, 5);
        d = __builtin_shufflevector (ab1, cd1, 2, 3, 6, 7);
    }

    using PartStarts = std::array<uint32_t, DitherNoise::parts>;

    /** Fills the stretch from the parts' start states: part p covers ticks p × ticksPerPart ...
        (p + 1) × ticksPerPart - 1. Returns the state after the last draw of the last part. */
    [[gnu::always_inline]] inline uint32_t generate (float* buffer, const PartStarts& starts) noexcept
    {
        // Lane by lane: a copy through memory would keep the states there, each draw waiting on a
        // store and a load.
        std::array<EightWords, registers> states;
        for (int r = 0; r < registers; ++r)
            for (int lane = 0; lane < partsPerRegister; ++lane)
                states[(size_t) r][lane] = starts[(size_t) (r * partsPerRegister + lane)];

        for (int tick = 0; tick < DitherNoise::ticksPerPart; tick += 4)
        {
            // Four ticks of every part, each register split into its two halves of four parts.
            Lanes rows[2 * registers][4];

            for (int row = 0; row < 4; ++row)
            {
                for (int r = 0; r < registers; ++r)
                {
                    auto& v = states[(size_t) r];
                    draw (v);
                    const auto first = __builtin_convertvector((EightInts) v, EightFloats);
                    draw (v);
                    const auto second = __builtin_convertvector((EightInts) v, EightFloats);
                    const auto noise = (first + second) * noiseScale;
                    rows[2 * r][row] = __builtin_shufflevector (noise, noise, 0, 1, 2, 3);
                    rows[2 * r + 1][row] = __builtin_shufflevector (noise, noise, 4, 5, 6, 7);
                }
            }

            for (int quarter = 0; quarter < 2 * registers; ++quarter)
            {
                auto& r = rows[quarter];
                transpose (r[0], r[1], r[2], r[3]);

                for (int part = 0; part < 4; ++part)
                    store (buffer + (quarter * 4 + part) * DitherNoise::ticksPerPart + tick, r[part]);
            }
        }

        return states.back()[partsPerRegister - 1];
    }

    // The same code twice: the compiler builds each copy for its own instruction set.
    uint32_t generatePortable (float* buffer, const PartStarts& starts) noexcept
    {
        return generate (buffer, starts);
    }

    KESTREL_AVX2_COPY uint32_t generateWide (float* buffer, const PartStarts& starts) noexcept
    {
        return generate (buffer, starts);
    }

    /** Works out the stretch from its start state into noise; returns the state after it. */
    uint32_t generateFrom (uint32_t stretchStart, float* noise) noexcept
    {
        PartStarts starts {};
        // The first part of each register jumps a register's parts at once; the parts after it follow
        // one part at a time, in four chains side by side.
        starts[0] = stretchStart;
        for (size_t r = 1; r < registers; ++r)
            starts[r * partsPerRegister] = registerJump.jump (starts[(r - 1) * partsPerRegister]);

        for (size_t lane = 1; lane < partsPerRegister; ++lane)
            for (size_t r = 0; r < registers; ++r)
                starts[r * partsPerRegister + lane] = partJump.jump (starts[r * partsPerRegister + lane - 1]);

        return VectorPath::active() == VectorPath::avx2 ? generateWide (noise, starts) : generatePortable (noise, starts);
    }
}

void DitherNoise::reset() noexcept
{
    stretchStart = seed;
    stretchNumber = 0;
    position = 0;
    generated = false;
    shared = nullptr;
}

void DitherNoise::follow (const DitherNoise& leader) noexcept
{
    stretchStart = leader.stretchStart;
    stretchNumber = leader.stretchNumber;
    position = leader.position;
    generated = false;
    shared = nullptr;
}

bool DitherNoise::isAtSamePlaceAs (const DitherNoise& other) const noexcept
{
    return stretchStart == other.stretchStart && position == other.position;
}

void DitherNoise::takeOrWorkOut (DitherHistory::Loan& history, int user) noexcept
{
    if (position == ticksPerStretch)
        moveOn();

    history.markReading (user, stretchNumber);

    if (workedOut())
        return;

    shared = history.find (stretchNumber, stretchStart, stretchEnd);
    if (shared != nullptr)
        return;

    if (auto* slot = history.claim (stretchNumber, stretchStart))
    {
        stretchEnd = generateFrom (stretchStart, slot);
        history.keep (stretchNumber, stretchEnd);
        shared = slot;
    }
    else
    {
        generateStretch();
    }
}

void DitherNoise::moveOn() noexcept
{
    // A generator that followed another without working the stretch out jumps over it instead.
    if (! workedOut())
    {
        stretchEnd = stretchStart;
        for (int r = 0; r < registers; ++r)
            stretchEnd = registerJump.jump (stretchEnd);
    }

    stretchStart = stretchEnd;
    ++stretchNumber;
    position = 0;
    generated = false;
    shared = nullptr;
}

void DitherNoise::generateStretch() noexcept
{
    stretchEnd = generateFrom (stretchStart, buffer.data());
    generated = true;
}
