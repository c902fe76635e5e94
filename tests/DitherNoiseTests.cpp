#include "engine/DitherHistory.h"
#include "engine/DitherNoise.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    constexpr int stretch = DitherNoise::ticksPerStretch;

    /** The sequence as one generator hands it out on its own. */
    std::vector<float> sequence (int ticks)
    {
        DitherNoise alone;
        alone.reset();
        std::vector<float> values;

        while ((int) values.size() < ticks)
        {
            auto count = ticks - (int) values.size();
            const auto* noise = alone.next (count);
            values.insert (values.end(), noise, noise + count);
        }

        return values;
    }

    /** Two generators sharing a history, each at its own place in the sequence. */
    struct SharingPair
    {
        DitherHistory history { DitherNoise::ticksPerStretch };
        std::array<DitherNoise, 2> generators;
        std::array<int, 2> place {};

        SharingPair()
        {
            for (auto& generator : generators)
                generator.reset();
        }

        /** Moves user on by ticks, checking every value against the sequence; returns the noise
            it was last handed, with how many values it holds. */
        std::pair<const float*, int> move (int user, int ticks, const std::vector<float>& expected)
        {
            std::pair<const float*, int> last {};

            for (auto left = ticks; left > 0;)
            {
                auto count = left;
                DitherHistory::Loan loan (history, generators[0].currentStretch(), generators[1].currentStretch());
                const auto* noise = generators[(size_t) user].peekSharing (count, loan, user);

                const auto from = expected.begin() + place[(size_t) user];
                if (std::vector<float> (noise, noise + count) != std::vector<float> (from, from + count))
                {
                    ADD_FAILURE() << "user " << user << " from tick " << place[(size_t) user];
                    return last;
                }

                last = { noise, count };
                generators[(size_t) user].advance (count);
                place[(size_t) user] += count;
                left -= count;
            }

            return last;
        }
    };
}

TEST (DitherNoise, HandsOutTheSameSequenceWhenTwoGeneratorsShareWhatTheyWorkOut)
{
    const auto expected = sequence (400 * stretch);

    // Who moves, and by how many ticks: one leads, the other catches up and overtakes; then one
    // runs further ahead than the history reaches, and the other follows.
    const struct
    {
        int user, ticks;
    } moves[] {
        { 0, 700 },         { 1, 300 },         { 0, 3 * stretch + 5 }, { 1, 5 * stretch },     { 0, 17 },
        { 0, 2 * stretch }, { 1, 1 },           { 0, 150 * stretch },   { 1, 140 * stretch },   { 1, 20 * stretch },
        { 0, 33 },          { 1, 3 * stretch }, { 0, 2 * stretch + 1 }, { 1, 2 * stretch - 1 },
    };

    SharingPair pair;
    for (const auto& move : moves)
        pair.move (move.user, move.ticks, expected);
}

TEST (DitherNoise, KeepsTheStretchAGeneratorReadsWhileTheOtherRunsFarAhead)
{
    const auto expected = sequence (300 * stretch);
    SharingPair pair;

    // The second generator takes its stretch from the history, where the first worked it out...
    pair.move (0, stretch + 10, expected);
    const auto [noise, count] = pair.move (1, stretch + 10, expected);
    ASSERT_NE (noise, nullptr);
    const std::vector<float> held (noise, noise + count);

    // ...and still reads it after the first has gone round the history more than once.
    pair.move (0, (DitherHistory::numStretches * 2 + 3) * stretch, expected);
    EXPECT_EQ (std::vector<float> (noise, noise + count), held);
    pair.move (1, 5 * stretch, expected);
}
