// KESTREL's speed: the real-time factor of processBlock in stereo at 48 kHz with 512-sample blocks and
// the cost of one modulator tick, beside the same figures for the literal reference engine kept
// with the tests, and the floor: the cost of a tick's loop-carried chains alone. The settings with
// the clock in motion (modulated, gliding) and the crossing stereo modes are also set against the same settings at rest, on Dual,
// and the feedback low-pass on against the same setting with it off.
// Where the processor runs the AVX2 copy of the vector code, each setting runs with the portable copy as well.
// The CLAP plug-in runs the same blocks through its process call, without events and with a parameter
// event every 64 samples, set against processBlock.
// After the usual Google Benchmark output it prints a summary table with the ratios.

#include "ClapTestHost.h"
#include "engine/tickloop/TickChains.h"
#include "engine/tickloop/VectorPath.h"
#include "processor/PluginProcessor.h"
#include "tempo/TempoSync.h"
#include "TestHelpers.h"
#include "reference/LiteralPT2399Channel.h"

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>
#include <map>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numBlocks = 16;   // one iteration: the same 16 blocks of music-like input

    struct Setting
    {
        const char* name;
        int oversampleIndex;
        float rpin6;
        const char* syncNote = nullptr;    // the delay on this note value, at the own tempo of 120 BPM
        ClockMotion::Settings motion {};   // still: no depth, no glide
        float glideTo = 0.0f;              // above 0: every other block sets the delay to this, so a glide is always under way
        const char* base = nullptr;        // the same setting with the clock still, or on Dual, whose time this one's is set against
        int stereoMode = ParameterChoices::dual;
        float feedbackLpfHz = PT2399Model::maxFeedbackLpfHz;   // the feedback low-pass, off at its top
        bool hold = false;                                     // the repeats held: the processor listens to each round

        /** The DELAY_SYNC choice: "Free" unless a note value is given. */
        int syncChoice() const { return syncNote != nullptr ? TempoSync::choices().indexOf (syncNote) : TempoSync::free; }

        /** The pin-6 setting the engines run at. */
        float engineRpin6() const
        {
            const auto* note = TempoSync::noteFor (syncChoice());
            return note != nullptr ? TempoSync::rpin6For (*note, TempoSource::defaultBpm) : rpin6;
        }
    };

    constexpr const char* defaults = "defaults (16x, delay 10)";
    constexpr const char* worst = "worst (32x, delay 0.5)";

    const Setting settings[] {
        { defaults, 4, 10.0f },
        { worst, 5, 0.5f },
        { "1x, delay 10", 0, 10.0f },
        { "16x, synced to 1/8", 4, 10.0f, "1/8" },
        { "defaults, modulated", 4, 10.0f, nullptr, { .rateHz = 5.0f, .depthCents = 50.0f, .spreadDegrees = 90.0f }, 0.0f, defaults },
        { "worst, modulated", 5, 0.5f, nullptr, { .rateHz = 5.0f, .depthCents = 50.0f, .spreadDegrees = 90.0f }, 0.0f, worst },
        { "defaults, gliding", 4, 10.0f, nullptr, { .glideMs = 2000.0f }, 12.0f, defaults },
        { "defaults, ping-pong", 4, 10.0f, nullptr, {}, 0.0f, defaults, ParameterChoices::pingPong },
        { "defaults, cross", 4, 10.0f, nullptr, {}, 0.0f, defaults, ParameterChoices::cross },
        { "worst, ping-pong", 5, 0.5f, nullptr, {}, 0.0f, worst, ParameterChoices::pingPong },
        { "worst, cross", 5, 0.5f, nullptr, {}, 0.0f, worst, ParameterChoices::cross },
        { "defaults, LPF on", 4, 10.0f, nullptr, {}, 0.0f, defaults, ParameterChoices::dual, 2000.0f },
        { "defaults, holding", 4, 10.0f, nullptr, {}, 0.0f, defaults, ParameterChoices::dual, PT2399Model::maxFeedbackLpfHz, true },
    };

    /** The delay setting of a block: a setting that glides turns back and forth. */
    float rpin6Of (const Setting& setting, int block)
    {
        return setting.glideTo > 0.0f && block % 2 == 1 ? setting.glideTo : setting.engineRpin6();
    }

    const std::vector<float>& testInput()
    {
        static const auto input = []
        {
            std::vector<float> signal ((size_t) (blockSize * numBlocks));
            juce::Random random (7);
            for (size_t i = 0; i < signal.size(); ++i)
            {
                const auto t = (double) i / sampleRate;
                signal[i] = 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                    + 0.1f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1375.0 * t)
                    + 0.05f * (random.nextFloat() * 2.0f - 1.0f);
            }
            return signal;
        }();
        return input;
    }

    /** Modulator ticks per sample for a setting at 48 kHz. */
    double ticksPerSample (const Setting& setting)
    {
        PT2399DSMChannel engine (ParameterChoices::oversamplingFactors[(size_t) setting.oversampleIndex]);
        engine.prepare (sampleRate);
        engine.setParameters (0.0f, false, 10.0f, setting.engineRpin6(), 0.0f, 100.0f, 100.0f);
        const auto ticks = engine.getClockHz() / sampleRate;
        if (setting.glideTo <= 0.0f)
            return ticks;

        // A glide spends its time between the two clocks it turns between.
        engine.setParameters (0.0f, false, 10.0f, setting.glideTo, 0.0f, 100.0f, 100.0f);
        return 0.5 * (ticks + engine.getClockHz() / sampleRate);
    }

    void setCounters (benchmark::State& state, const Setting& setting, int numChannels)
    {
        const auto samples = (double) (blockSize * numBlocks);
        state.counters["rt_factor"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
        state.counters["ns_per_tick"] = benchmark::Counter (samples * numChannels * ticksPerSample (setting),
                                                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void processBlockStereo (benchmark::State& state, const Setting setting)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        PT2399EffectDSMProcessor processor;

        TestHelpers::setParameter (processor, ParameterIDs::oversample, (float) setting.oversampleIndex);
        TestHelpers::setParameter (processor, ParameterIDs::rpin6, setting.rpin6);
        TestHelpers::setParameter (processor, ParameterIDs::delaySync, (float) setting.syncChoice());
        TestHelpers::setParameter (processor, ParameterIDs::modRate, setting.motion.rateHz);
        TestHelpers::setParameter (processor, ParameterIDs::modDepth, setting.motion.depthCents);
        TestHelpers::setParameter (processor, ParameterIDs::modShape, (float) setting.motion.shape);
        TestHelpers::setParameter (processor, ParameterIDs::modSpread, setting.motion.spreadDegrees);
        TestHelpers::setParameter (processor, ParameterIDs::glide, setting.motion.glideMs);
        TestHelpers::setParameter (processor, ParameterIDs::stereoMode, (float) setting.stereoMode);
        TestHelpers::setParameter (processor, ParameterIDs::feedbackLpf, setting.feedbackLpfHz);
        TestHelpers::setParameter (processor, ParameterIDs::hold, setting.hold ? 1.0f : 0.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto& input = testInput();

        for (auto _ : state)
        {
            for (int block = 0; block < numBlocks; ++block)
            {
                for (int channel = 0; channel < 2; ++channel)
                    buffer.copyFrom (channel, 0, input.data() + block * blockSize, blockSize);

                if (setting.glideTo > 0.0f)
                    TestHelpers::setParameter (processor, ParameterIDs::rpin6, rpin6Of (setting, block));

                processor.processBlock (buffer, midi);
            }

            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        setCounters (state, setting, 2);
    }

    /** processBlock with the portable copy of the vector code, where the processor runs the AVX2 one. */
    void processBlockPortable (benchmark::State& state, const Setting setting)
    {
        VectorPath::force (VectorPath::portable);
        processBlockStereo (state, setting);
        VectorPath::useFastest();
    }

    void referenceStereo (benchmark::State& state, const Setting setting)
    {
        juce::ScopedNoDenormals noDenormals;
        const auto factor = ParameterChoices::oversamplingFactors[(size_t) setting.oversampleIndex];
        std::array<LiteralPT2399Channel, 2> engines { LiteralPT2399Channel (factor, 0), LiteralPT2399Channel (factor, 1) };
        for (auto& engine : engines)
            engine.prepare (sampleRate);

        std::array<std::vector<float>, 2> buffer { std::vector<float> (blockSize), std::vector<float> (blockSize) };
        const auto& input = testInput();

        for (auto _ : state)
        {
            for (int block = 0; block < numBlocks; ++block)
            {
                for (size_t channel = 0; channel < 2; ++channel)
                {
                    auto& engine = engines[channel];
                    std::copy_n (input.data() + block * blockSize, blockSize, buffer[channel].begin());
                    const auto& m = setting.motion;
                    engine.setClockMotion (m.rateHz, m.depthCents, m.shape, m.spreadDegrees, m.glideMs);
                    engine.setParameters (0.0f, false, 10.0f, rpin6Of (setting, block), 0.0f, 100.0f, 100.0f);
                    engine.setFeedbackLowPass (setting.feedbackLpfHz);
                }

                for (size_t i = 0; i < (size_t) blockSize; ++i)
                {
                    auto &left = buffer[0][i], &right = buffer[1][i];

                    if (setting.stereoMode == ParameterChoices::dual)
                    {
                        left = engines[0].processSample (left);
                        right = engines[1].processSample (right);
                        continue;
                    }

                    if (setting.stereoMode == ParameterChoices::pingPong)
                    {
                        left = (left + right) * 0.5f;
                        right = 0.0f;
                    }

                    LiteralPT2399Channel::processCrossed (engines[0], left, engines[1], right);
                }
            }

            benchmark::DoNotOptimize (buffer[0].data());
        }

        setCounters (state, setting, 2);
    }

    //==============================================================================
    // The CLAP plug-in, through its C calls as a host makes them: the same blocks, with a value
    // event every eventInterval samples (none at 0). The events set the feedback to what it is, so
    // that only the pieces they split the block into cost anything.
    struct ClapSetting
    {
        const char* name;
        const Setting& base;
        int eventInterval;
    };

    const ClapSetting clapSettings[] {
        { "defaults, no events", settings[0], 0 },
        { "defaults, event every 64", settings[0], 64 },
        { "1x, no events", settings[2], 0 },
        { "1x, event every 64", settings[2], 64 },
    };

    void clapStereo (benchmark::State& state, const ClapSetting clap)
    {
        using namespace ClapTestHost;
        const auto& setting = clap.base;
        Plugin plugin;

        InputEvents setUp;
        setUp.addValue (0, idOf (ParameterIDs::oversample), setting.oversampleIndex);
        setUp.addValue (0, idOf (ParameterIDs::rpin6), setting.rpin6);
        plugin.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS).flush (plugin.plugin, setUp.get(), plugin.output.get());

        InputEvents events;
        for (int at = 0; clap.eventInterval > 0 && at < blockSize; at += clap.eventInterval)
            events.addValue ((uint32_t) at, idOf (ParameterIDs::feedback), parameterTable[idOf (ParameterIDs::feedback)].defaultValue);

        std::array<std::vector<float>, 2> buffer { std::vector<float> (blockSize), std::vector<float> (blockSize) };
        const auto& input = testInput();

        for (auto _ : state)
        {
            for (int block = 0; block < numBlocks; ++block)
            {
                for (auto& channel : buffer)
                    std::copy_n (input.data() + block * blockSize, blockSize, channel.begin());

                plugin.process (buffer[0].data(), buffer[1].data(), blockSize, &events);
            }

            benchmark::DoNotOptimize (buffer[0].data());
        }

        setCounters (state, setting, 2);
    }

    //==============================================================================
    // The floor: the tick loop's loop-carried chains (the integrators with both outcomes of the
    // previous decision followed, the decision, the demodulator and its sum), two channels side by
    // side, exactly as the engine runs them, with everything else taken away: the inputs and the
    // line's bits stay in registers. No tick can run faster than these chains let it.
    constexpr long floorTicks = 1 << 16;

    [[gnu::always_inline]] inline float runChainsAlone()
    {
        using EngineLanes::Lanes;
        TickLoop::TickChains chains;
        chains.demodCoefficient = Lanes { 0.01f, 0.01f, 0.01f, 0.01f };
        Lanes input { 0.3f, 0.29f, -0.25f, -0.26f }, level { 0.7f, -0.7f, 0.7f, -0.7f };

        for (long tick = 0; tick < floorTicks; ++tick)
        {
            chains.integrate (input, level);
            asm("" : "+x"(input), "+x"(level));   // opaque to the compiler, as they are in the engine
        }

        // Depends on every chain, so that none of them is left out.
        return chains.sum[0] + chains.sum[1] + chains.integrator1[0] + chains.integrator1[1];
    }

    // Built for both instruction sets, like the tick loop; the benchmark runs the one the engine runs.
    float chainsAlonePortable()
    {
        return runChainsAlone();
    }

    KESTREL_AVX2_COPY float chainsAloneWide()
    {
        return runChainsAlone();
    }

    void floorOfTheTickLoop (benchmark::State& state)
    {
        const auto wide = VectorPath::active() == VectorPath::avx2;

        for (auto _ : state)
            benchmark::DoNotOptimize (wide ? chainsAloneWide() : chainsAlonePortable());

        // Two channels a tick, as in the engine's ticks per channel.
        state.counters["ns_per_tick"] = benchmark::Counter (2.0 * floorTicks,
                                                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        state.SetLabel (wide ? "avx2" : "portable");
    }

    const std::string floorName = "floor/loop-carried chains";

    //==============================================================================
    /** The usual console output, then one table that sets each setting's figures side by side. */
    class SummaryReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                // With repetitions, only the medians go into the table.
                if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                    continue;

                const auto name = run.run_name.str();
                const auto rtFactor = run.counters.find ("rt_factor");
                figures[name] = { rtFactor != run.counters.end() ? rtFactor->second.value : 0.0,
                                  run.counters.at ("ns_per_tick").value * 1.0e9 };
            }
        }

        void Finalize() override
        {
            ConsoleReporter::Finalize();

            auto& out = GetOutputStream();
            const auto floor = figures.find (floorName);
            out << "\n"
                << std::left << std::setw (28) << "setting" << std::right << std::setw (12) << "ns/tick" << std::setw (12) << "ref ns/tick"
                << std::setw (12) << "RT factor" << std::setw (12) << "ref RT" << std::setw (10) << "speed-up" << std::setw (12)
                << "floor ns" << std::setw (10) << "x floor" << std::setw (10) << "x base" << std::setw (14) << "portable ns"
                << std::setw (12) << "x avx2"
                << "\n";

            for (const auto& setting : settings)
            {
                const auto engine = figures.find (std::string ("processBlock/") + setting.name);
                const auto reference = figures.find (std::string ("reference/") + setting.name);
                if (engine == figures.end() || reference == figures.end())
                    continue;

                out << std::left << std::setw (28) << setting.name << std::right << std::fixed << std::setprecision (2) << std::setw (12)
                    << engine->second.nsPerTick << std::setw (12) << reference->second.nsPerTick << std::setw (12)
                    << engine->second.rtFactor << std::setw (12) << reference->second.rtFactor << std::setw (9)
                    << engine->second.rtFactor / reference->second.rtFactor << "x";

                if (floor != figures.end())
                    out << std::setw (12) << floor->second.nsPerTick << std::setw (9) << engine->second.nsPerTick / floor->second.nsPerTick
                        << "x";

                // A clock in motion or a crossing stereo mode: its time against the same setting's at rest, on Dual.
                if (const auto base = figures.find (std::string ("processBlock/") + (setting.base != nullptr ? setting.base : ""));
                    base != figures.end())
                    out << std::setw (9) << base->second.rtFactor / engine->second.rtFactor << "x";
                else
                    out << std::setw (10) << "";

                // Where the AVX2 copy runs: the portable copy's time per tick, and how much longer it takes.
                if (const auto portable = figures.find (std::string ("portable/") + setting.name); portable != figures.end())
                    out << std::setw (14) << portable->second.nsPerTick << std::setw (11)
                        << portable->second.nsPerTick / engine->second.nsPerTick << "x";

                out << "\n";
            }

            out << "\n"
                << std::left << std::setw (28) << "CLAP" << std::right << std::setw (12) << "ns/tick" << std::setw (12) << "RT factor"
                << std::setw (18) << "x processBlock"
                << "\n";

            for (const auto& clap : clapSettings)
            {
                const auto through = figures.find (std::string ("clap/") + clap.name);
                const auto direct = figures.find (std::string ("processBlock/") + clap.base.name);
                if (through == figures.end() || direct == figures.end())
                    continue;

                out << std::left << std::setw (28) << clap.name << std::right << std::fixed << std::setprecision (2) << std::setw (12)
                    << through->second.nsPerTick << std::setw (12) << through->second.rtFactor << std::setw (17)
                    << direct->second.rtFactor / through->second.rtFactor << "x\n";
            }
        }

    private:
        struct Figures
        {
            double rtFactor = 0.0, nsPerTick = 0.0;
        };
        std::map<std::string, Figures> figures;
    };
}

int main (int argc, char** argv)
{
    for (const auto& setting : settings)
    {
        benchmark::RegisterBenchmark ((std::string ("processBlock/") + setting.name).c_str(), processBlockStereo, setting)
            ->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark ((std::string ("reference/") + setting.name).c_str(), referenceStereo, setting)
            ->Unit (benchmark::kMillisecond);

        if (VectorPath::active() == VectorPath::avx2)
            benchmark::RegisterBenchmark ((std::string ("portable/") + setting.name).c_str(), processBlockPortable, setting)
                ->Unit (benchmark::kMillisecond);
    }

    for (const auto& clap : clapSettings)
        benchmark::RegisterBenchmark ((std::string ("clap/") + clap.name).c_str(), clapStereo, clap)->Unit (benchmark::kMillisecond);

    benchmark::RegisterBenchmark (floorName.c_str(), floorOfTheTickLoop)->Unit (benchmark::kMicrosecond);

    benchmark::Initialize (&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
