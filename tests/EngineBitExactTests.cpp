#include "engine/PT2399DSMChannel.h"
#include "engine/tickloop/VectorPath.h"
#include "Fnv1a.h"
#include "TestSignal.h"
#include "reference/LiteralPT2399Channel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace
{
    struct BlockSettings
    {
        float brightness;
        bool boost;
        float hpf, rpin6, feedback, c3, c6;
    };

    // A spread over every parameter's range, visited block by block, so that one run crosses
    // delay changes with full lines, feedback up to self-oscillation and both drive formulas.
    // clang-format off
    const BlockSettings spread[] {
        { 0.0f,  false, 10.0f,  10.0f,  0.0f,  100.0f, 100.0f },
        { 0.3f,  true,  120.0f, 0.5f,   0.8f,  22.0f,  47.0f },
        { 1.0f,  true,  440.0f, 100.0f, 1.2f,  150.0f, 22.0f },
        { 0.55f, false, 35.0f,  77.5f,  2.0f,  175.0f, 200.0f },
        { 0.1f,  false, 200.0f, 3.3f,   0.5f,  68.0f,  120.0f },
        { 0.8f,  true,  10.0f,  25.0f,  1.9f,  33.0f,  90.0f },
    };
    // clang-format on

    // The feedback low-pass's corners, visited block by block in the cases that low-pass: off at
    // its top and above, the lowest corner and below it, and corners between.
    const float feedbackLowPasses[] { PT2399Model::maxFeedbackLpfHz, 800.0f, 2500.0f, 19999.0f, 30000.0f, 5000.0f, 100.0f };

    // The clock's motions, visited block by block in moving cases: deep, fast and slow modulations,
    // spreads, glides under way while the delay changes, a glide with no modulation, and stillness.
    struct MotionSettings
    {
        float rate, depth, spread, glide;
    };

    // clang-format off
    const MotionSettings motions[] {
        { 0.5f,  50.0f,  90.0f,  0.0f },
        { 10.0f, 100.0f, 180.0f, 0.0f },
        { 0.05f, 20.0f,  0.0f,   300.0f },
        { 3.0f,  0.0f,   45.0f,  1000.0f },
        { 7.5f,  100.0f, 90.0f,  40.0f },
        { 2.0f,  0.0f,   90.0f,  0.0f },
    };
    // clang-format on

    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    /** How the production engines are driven; each way must give the literal model's samples. */
    enum class Drive
    {
        oneSampleAtATime,   // processSample
        blocks,             // process, one engine alone
        pairInStep,         // processPair, both channels with the same settings
        pairDrifting        // processPair, the second channel's delay differs now and then
    };

    /** The clock stands still (as it does without modulation or glide), or moves with this shape. */
    constexpr int still = -1;

    struct Case
    {
        int factor;
        Drive drive;
        VectorPath::Kind path;   // both compiled copies of the vector code must give the model's bits
        int rate;
        int motion = still;
        bool crossed = false;     // a pair whose feedback crosses, each engine taking the other's tap
        bool lowPassed = false;   // the feedback low-pass moves between corners and off; else it is never set
    };

    std::string nameOf (const ::testing::TestParamInfo<Case>& test)
    {
        static const char* drives[] { "OneSampleAtATime", "Blocks", "PairInStep", "PairDrifting" };
        static const char* paths[] { "Portable", "Avx2" };
        const auto motion = test.param.motion == still ? std::string()
                                                       : std::string ("Moving") + ClockMotion::shapeNames[(size_t) test.param.motion];
        return drives[(int) test.param.drive] + std::string ("Factor") + std::to_string (test.param.factor) + paths[test.param.path]
            + std::to_string (test.param.rate) + "Hz" + motion + (test.param.crossed ? "Crossed" : "")
            + (test.param.lowPassed ? "LowPassed" : "");
    }

    /** Every drive at every factor it is checked at, on each vector path, at 48 kHz; and at other
        rates, other ratios of clock to sample rate, some drives. At 22,050 Hz and below the
        brighter settings of the spread hold the filters' corners at 0.45 of the sample rate. */
    std::vector<Case> everyCase()
    {
        const std::pair<int, Drive> drives[] {
            { 1, Drive::oneSampleAtATime }, { 2, Drive::oneSampleAtATime },  { 4, Drive::oneSampleAtATime },
            { 8, Drive::oneSampleAtATime }, { 16, Drive::oneSampleAtATime }, { 32, Drive::oneSampleAtATime },
            { 1, Drive::blocks },           { 32, Drive::blocks },           { 1, Drive::pairInStep },
            { 2, Drive::pairInStep },       { 4, Drive::pairInStep },        { 8, Drive::pairInStep },
            { 16, Drive::pairInStep },      { 32, Drive::pairInStep },       { 4, Drive::pairDrifting },
            { 32, Drive::pairDrifting }
        };
        const std::pair<int, Drive> otherRateDrives[] {
            { 16, Drive::oneSampleAtATime }, { 1, Drive::pairInStep }, { 32, Drive::pairInStep }, { 8, Drive::pairDrifting }
        };

        std::vector<Case> cases;
        for (const auto path : { VectorPath::portable, VectorPath::avx2 })
        {
            for (const auto& [factor, drive] : drives)
                cases.push_back ({ factor, drive, path, 48000 });

            for (const auto rate : { 16000, 22050, 44100, 96000 })
                for (const auto& [factor, drive] : otherRateDrives)
                    cases.push_back ({ factor, drive, path, rate });

            // The clock in motion, every shape, alone and in pairs in and out of step.
            for (int shape = ClockMotion::sine; shape <= ClockMotion::tape; ++shape)
                for (const auto& [factor, drive] : { std::pair { 4, Drive::oneSampleAtATime }, std::pair { 16, Drive::blocks },
                                                     std::pair { 8, Drive::pairInStep }, std::pair { 8, Drive::pairDrifting } })
                    cases.push_back ({ factor, drive, path, 48000, shape });

            // Pairs whose feedback crosses, in and out of step, still and moving.
            for (const auto& [factor, drive] :
                 { std::pair { 1, Drive::pairInStep }, std::pair { 16, Drive::pairInStep }, std::pair { 32, Drive::pairInStep },
                   std::pair { 4, Drive::pairDrifting }, std::pair { 32, Drive::pairDrifting } })
                cases.push_back ({ factor, drive, path, 48000, still, true });

            for (const auto shape : { ClockMotion::sine, ClockMotion::tape })
                for (const auto drive : { Drive::pairInStep, Drive::pairDrifting })
                    cases.push_back ({ 8, drive, path, 48000, shape, true });

            // The feedback low-pass, alone and in pairs in and out of step, own and crossed, still
            // and moving, and at a low rate, where its corners pass Nyquist.
            // clang-format off
            const Case lowPassed[] {
                { 1, Drive::oneSampleAtATime, path, 48000 }, { 16, Drive::blocks, path, 48000 },
                { 2, Drive::pairInStep, path, 48000 },       { 32, Drive::pairInStep, path, 48000 },
                { 4, Drive::pairDrifting, path, 48000 },     { 16, Drive::pairInStep, path, 48000, still, true },
                { 32, Drive::pairDrifting, path, 48000, still, true },
                { 8, Drive::pairInStep, path, 48000, ClockMotion::sine, true },
                { 8, Drive::pairDrifting, path, 48000, ClockMotion::tape, true },
                { 16, Drive::blocks, path, 48000, ClockMotion::random },
                { 8, Drive::pairInStep, path, 16000 },
            };
            // clang-format on
            for (auto c : lowPassed)
            {
                c.lowPassed = true;
                cases.push_back (c);
            }
        }
        return cases;
    }

    /** Runs the given vector path for the life of the object. */
    struct ForcedPath
    {
        explicit ForcedPath (VectorPath::Kind path) : available (VectorPath::force (path)) {}
        ~ForcedPath() { VectorPath::useFastest(); }
        const bool available;
    };
}

class EngineBitExactness : public ::testing::TestWithParam<Case>
{};

TEST_P (EngineBitExactness, MatchesTheLiteralModel)
{
    const auto [factor, drive, path, sampleRate, motion, crossed, lowPassed] = GetParam();
    const ForcedPath forced (path);
    if (! forced.available)
        GTEST_SKIP() << "this processor cannot run the vector path";

    const auto rate = (double) sampleRate;
    // Blocks of many lengths, down to a single sample: the engine carries its state from block to
    // block, and within a block in registers.
    constexpr size_t blockSizes[] { 512, 1, 37, 480, 2, 64, 1023 };

    // The second channel hears the first backwards, so the two differ throughout.
    const std::array<std::vector<float>, 2> input { TestSignal::variedSignal (3 * (int) rate, rate),
                                                    [&]
                                                    {
                                                        auto x = TestSignal::variedSignal (3 * (int) rate, rate);
                                                        std::reverse (x.begin(), x.end());
                                                        return x;
                                                    }() };

    const auto numChannels = drive == Drive::pairInStep || drive == Drive::pairDrifting ? 2 : 1;
    std::vector<std::unique_ptr<PT2399DSMChannel>> engines;
    std::vector<std::unique_ptr<LiteralPT2399Channel>> references;
    for (int c = 0; c < numChannels; ++c)
    {
        engines.push_back (std::make_unique<PT2399DSMChannel> (factor, c));
        references.push_back (std::make_unique<LiteralPT2399Channel> (factor, c));
    }

    for (int pass = 0; pass < 2; ++pass)
    {
        // The second pass checks that a new prepare keeps the parameters and clears everything else.
        for (int c = 0; c < numChannels; ++c)
        {
            engines[(size_t) c]->prepare (rate);
            references[(size_t) c]->prepare (rate);
        }

        const auto length = pass == 0 ? input[0].size() : input[0].size() / 6;
        std::array<std::vector<float>, 2> output { input[0], input[1] };

        for (size_t start = 0, block = 0, count = 0; start < length; start += count, ++block)
        {
            count = std::min (blockSizes[block % std::size (blockSizes)], length - start);

            for (int c = 0; c < numChannels; ++c)
            {
                auto s = spread[(block / 17) % std::size (spread)];
                if (drive == Drive::pairDrifting && c == 1 && block % 5 == 3)
                    s.rpin6 *= 1.5f;

                if (motion != still)
                {
                    // Without spread a pair's clocks take the same course and run in step.
                    auto m = motions[(block / 13) % std::size (motions)];
                    if (drive == Drive::pairInStep)
                        m.spread = 0.0f;

                    engines[(size_t) c]->setClockMotion ({ m.rate, m.depth, motion, m.spread, m.glide });
                    references[(size_t) c]->setClockMotion (m.rate, m.depth, motion, m.spread, m.glide);
                }

                engines[(size_t) c]->setParameters (s.brightness, s.boost, s.hpf, s.rpin6, s.feedback, s.c3, s.c6);
                references[(size_t) c]->setParameters (s.brightness, s.boost, s.hpf, s.rpin6, s.feedback, s.c3, s.c6);

                if (lowPassed)
                {
                    // Now and then a pair's second engine takes the next corner, so that one filters
                    // while the other does not, or each at its own corner.
                    const auto corner = (block / 11 + (c == 1 && block % 4 == 1 ? 1u : 0u)) % std::size (feedbackLowPasses);
                    engines[(size_t) c]->setFeedbackLowPass (feedbackLowPasses[corner]);
                    references[(size_t) c]->setFeedbackLowPass (feedbackLowPasses[corner]);
                }
            }

            auto* first = output[0].data() + start;
            auto* second = output[1].data() + start;

            switch (drive)
            {
                case Drive::oneSampleAtATime:
                    for (size_t i = 0; i < count; ++i)
                        first[i] = engines[0]->processSample (first[i]);
                    break;
                case Drive::blocks: engines[0]->process (first, (int) count); break;
                case Drive::pairInStep:
                case Drive::pairDrifting:
                    PT2399DSMChannel::processPair (*engines[0], first, *engines[1], second, (int) count,
                                                   crossed ? PT2399DSMChannel::Feedback::crossed : PT2399DSMChannel::Feedback::own);
                    break;
            }

            // The model's channels run side by side, sample by sample; crossed, they swap their taps.
            for (size_t i = start; i < start + count; ++i)
            {
                std::array<float, 2> expected { input[0][i], input[1][i] };

                if (crossed)
                    LiteralPT2399Channel::processCrossed (*references[0], expected[0], *references[1], expected[1]);
                else
                    for (int c = 0; c < numChannels; ++c)
                        expected[(size_t) c] = references[(size_t) c]->processSample (expected[(size_t) c]);

                for (int c = 0; c < numChannels; ++c)
                    ASSERT_TRUE (sameBits (output[(size_t) c][i], expected[(size_t) c]))
                        << "channel " << c << ", pass " << pass << ", sample " << i << ": " << output[(size_t) c][i] << " vs "
                        << expected[(size_t) c];
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryFactor, EngineBitExactness, ::testing::ValuesIn (everyCase()), nameOf);

//==============================================================================
namespace
{
    /** FNV-1a over the bits of the samples: one number that any changed bit changes. */
    uint64_t hashOf (const std::vector<float>& samples)
    {
        Fnv1a hash;
        for (const auto sample : samples)
        {
            uint32_t bits;
            std::memcpy (&bits, &sample, sizeof bits);
            for (int byte = 0; byte < 4; ++byte)
                hash.add ((bits >> (8 * byte)) & 0xffu);
        }
        return hash.value();
    }
}

// The engine's samples are part of its definition on every architecture: two seconds of a pair,
// hashed, must be what the x86-64 build gives. Run on arm64 under qemu (scripts/cross-build), it
// shows the same float operations, the maths included (the engine's own tanh, tan, exp2, exp, expf,
// sin and cos, the C library's powf), giving the same bits there.
TEST (EngineAcrossArchitectures, GivesTheSameBitsAsOnX86_64)
{
    const struct
    {
        const char* what;
        int factor;
        float rpin6, feedback;
        ClockMotion::Settings motion;
        uint64_t left, right;   // as the x86-64 build hashes them
    } cases[] {
        { "the defaults", 16, 10.0f, 0.0f, {}, 0x9cdf9746512a072full, 0x03f9f0ff90dcb65cull },
        { "32x at the shortest delay", 32, 0.5f, 0.0f, {}, 0x0c86d599e6528977ull, 0x75c6135a31ad4f54ull },
        { "a clock in motion with feedback",
          16,
          30.0f,
          0.9f,
          { .rateHz = 3.0f, .depthCents = 60.0f, .shape = ClockMotion::tape, .spreadDegrees = 120.0f, .glideMs = 300.0f },
          0xa3e36c57766706d9ull,
          0xf1e31551444d820dull },
    };

    constexpr double rate = 48000.0;
    constexpr int block = 512;

    // Every copy of the vector code this processor runs.
    for (const auto path : { VectorPath::portable, VectorPath::avx2 })
        for (const auto& c : cases)
        {
            const ForcedPath forced (path);
            if (! forced.available)
                continue;

            // On the heap: an engine holds its whole line.
            const auto leftEngine = std::make_unique<PT2399DSMChannel> (c.factor, 0);
            const auto rightEngine = std::make_unique<PT2399DSMChannel> (c.factor, 1);
            auto &left = *leftEngine, &right = *rightEngine;
            auto first = TestSignal::variedSignal (2 * (int) rate, rate);
            auto second = first;
            std::reverse (second.begin(), second.end());

            for (auto* engine : { &left, &right })
                engine->prepare (rate);

            for (int start = 0; start < (int) first.size(); start += block)
            {
                for (auto* engine : { &left, &right })
                {
                    engine->setClockMotion (c.motion);
                    engine->setParameters (0.35f, true, 120.0f, c.rpin6, c.feedback, 47.0f, 68.0f);
                }
                PT2399DSMChannel::processPair (left, first.data() + start, right, second.data() + start,
                                               std::min (block, (int) first.size() - start));
            }

            EXPECT_EQ (hashOf (first), c.left) << c.what << ", path " << path << std::hex << ": the left channel hashes to 0x"
                                               << hashOf (first);
            EXPECT_EQ (hashOf (second), c.right)
                << c.what << ", path " << path << std::hex << ": the right channel hashes to 0x" << hashOf (second);
        }
}

// The clock's course too, which the samples hide: its last bits seldom move a tick across a
// sample. Twenty seconds of each shape on both channels, gliding up half as much again, hashed,
// must be what the x86-64 build gives on a processor with FMA. Its sines, cosines and exps are the
// engine's own: glibc's copies for processors without FMA round some of them differently, which
// moved three of these eight courses.
TEST (EngineAcrossArchitectures, GivesTheSameClockAsOnX86_64)
{
    constexpr double rate = 48000.0;
    // As the x86-64 build hashes them, by shape and channel.
    constexpr uint64_t expected[4][2] {
        { 0x92fba66f9781c1ecull, 0x7211b49100f7816dull },
        { 0xa1d613eac9068c6aull, 0x55df599781f57d26ull },
        { 0xe2f20c0fca04f510ull, 0xfd296ac8bc408351ull },
        { 0x33eada3e7d4064acull, 0xd2ab5f4b50cebd98ull },
    };

    for (int shape = 0; shape < 4; ++shape)
        for (int channel = 0; channel < 2; ++channel)
        {
            ClockMotion motion (channel);
            motion.reset (rate, 1.0e6);
            motion.setSettings ({ .rateHz = 3.0f, .depthCents = 60.0f, .shape = shape, .spreadDegrees = 120.0f, .glideMs = 300.0f }, rate);
            motion.setTarget (1.5e6);

            Fnv1a hash;
            for (int i = 0; i < 20 * (int) rate; ++i)
                hash.add (std::bit_cast<uint64_t> (motion.next().clockHz));

            EXPECT_EQ (hash.value(), expected[shape][channel])
                << ClockMotion::shapeNames[(size_t) shape] << ", channel " << channel << std::hex << ": hashes to 0x" << hash.value();
        }
}
