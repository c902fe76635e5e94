/*
 * Drives the CLAP plugin as a host would and compares it with a PT2399EffectDSMProcessor run on
 * its own, for sound mostly without tolerance. Tests that use Plugin go through the C function
 * tables, while those that use Instance reach the object behind them, its processor and its editor
 * moves. What the host says goes in as InputEvents, timed from the start of each block; what the
 * plugin says back is read from output.pushed and from the counters of the test host.
 * processorOutput makes the reference sound, and TrickleStream feeds saved states in pieces.
 */
#include "ClapTestHost.h"
#include "MidiMessages.h"
#include "RealtimeCounter.h"
#include "TestHelpers.h"
#include "clap/ClapInputEvents.h"

#include "presets/FactoryPresets.h"

#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace ClapTestHost;
using namespace TestHelpers;

namespace
{
    // The right channel is the left one played backwards, so both come from one generated signal
    // but carry their samples in a different order.
    std::vector<std::vector<float>> stereoSignal (double seconds)
    {
        const auto left = variedSignal ((int) (seconds * sampleRate), sampleRate);
        auto right = left;
        std::reverse (right.begin(), right.end());
        return { left, right };
    }

    /** The processor itself, as the VST3 runs it, with changes made between blocks at their samples. */
    std::vector<std::vector<float>> processorOutput (std::vector<std::vector<float>> signal, const std::map<int, ValuesByID>& changes,
                                                     FakePlayHead* playHead = nullptr, const std::map<int, double>& tempoChanges = {})
    {
        // A fresh processor for each call, so no sound or setting carries over from one reference
        // to the next.
        PT2399EffectDSMProcessor processor;
        processor.setPlayHead (playHead);
        processor.prepareToPlay (sampleRate, (int) maxBlock);

        // Every change falls on a multiple of 16 samples.
        return runInBlocks (processor, std::move (signal), 16,
                            [&] (int start)
                            {
                                // The lookup wants the exact first sample of a block. A change at
                                // 1600 is found, as 100 blocks of 16 come before it; one at 1601
                                // would be passed over without a word.
                                if (const auto found = changes.find (start); found != changes.end())
                                    for (const auto& [id, value] : found->second)
                                        setParameter (processor, id.toRawUTF8(), value);

                                // The play head is used here without a null check, so a caller
                                // that gives tempo changes must give a play head too.
                                if (const auto found = tempoChanges.find (start); found != tempoChanges.end())
                                    playHead->bpm = found->second;
                            });
    }

    /** Reads a state a few bytes at a time, as some hosts' streams do; one that fails says so. */
    struct TrickleStream
    {
        explicit TrickleStream (const juce::MemoryBlock& data, size_t bytesPerRead, bool fails = false)
            : data (data), step (bytesPerRead), fails (fails)
        {
            // The stream points back at this object, so it must stay where it was built: a copy
            // would carry a ctx that still leads to the first one.
            stream.ctx = this;
            stream.read = [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
            {
                auto& self = *static_cast<TrickleStream*> (s->ctx);

                // The failure waits until some bytes have been handed over, so the reader meets it
                // with part of a state already in hand.
                if (self.fails && self.at > 0)
                    return -1;

                // The smallest of what is asked, the step and what is left. Ten bytes in steps of
                // seven come as 7, then 3, then 0, and a count of 0 is how a CLAP stream says it
                // has ended.
                const auto count = std::min ({ (size_t) size, self.step, self.data.getSize() - self.at });
                if (count > 0)   // an empty block has no data to copy from
                    std::memcpy (buffer, static_cast<const char*> (self.data.getData()) + self.at, count);
                self.at += count;
                return (int64_t) count;
            };
        }

        // Held by reference, so the block must outlive the stream.
        const juce::MemoryBlock& data;
        size_t step, at = 0;
        bool fails;
        clap_istream_t stream {};
    };
}

//==============================================================================
TEST (ClapEntry, CountsItsInitialisationsAndDescribesKestrel)
{
    // The count of initialisations belongs to the process, not to this test, so this holds only if
    // nothing that ran earlier has left one open.
    EXPECT_EQ (ClapFactory::get (CLAP_PLUGIN_FACTORY_ID), nullptr) << "no factory before init";

    // Two calls of init and one of deinit leave the count at 1, so the factory must still be
    // handed out. The second deinit, at the end of the test, takes it to 0 and the factory away.
    ClapFactory::init ("/somewhere/KESTREL.clap");
    ClapFactory::init ("/somewhere/KESTREL.clap");
    ClapFactory::deinit();
    const auto* factory = static_cast<const clap_plugin_factory_t*> (ClapFactory::get (CLAP_PLUGIN_FACTORY_ID));
    ASSERT_NE (factory, nullptr) << "still initialised once";
    EXPECT_EQ (ClapFactory::get ("clap.some-other-factory"), nullptr);

    EXPECT_EQ (factory->get_plugin_count (factory), 1u);
    const auto& descriptor = *factory->get_plugin_descriptor (factory, 0);
    EXPECT_STREQ (descriptor.id, "org.kestrel-audio.kestrel");
    EXPECT_STREQ (descriptor.name, "KESTREL");
    EXPECT_STREQ (descriptor.version, KESTREL_VERSION);

    std::vector<std::string> features;
    // The list has no length: a null pointer ends it.
    for (auto* feature = descriptor.features; *feature != nullptr; ++feature)
        features.emplace_back (*feature);
    // The vectors are compared in order, so moving a feature in the descriptor fails here as well
    // as adding or dropping one.
    EXPECT_EQ (features, (std::vector<std::string> { "audio-effect", "delay", "stereo" }));

    Host host;
    // The factory has one plugin, but must not hand it out for an id that is not its own.
    EXPECT_EQ (factory->create_plugin (factory, &host.host, "org.kestrel-audio.other"), nullptr);

    ClapFactory::deinit();
    EXPECT_EQ (ClapFactory::get (CLAP_PLUGIN_FACTORY_ID), nullptr);
}

// Both directions go through the same checks, since the layout is the same for input and output:
// one main stereo port at index 0 and nothing at index 1.
TEST (ClapPlugin, HasOneStereoPairThatMayRunInPlaceAndNoLatency)
{
    Plugin p;
    const auto& ports = p.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);

    for (const auto isInput : { true, false })
    {
        ASSERT_EQ (ports.count (p.plugin, isInput), 1u);
        clap_audio_port_info_t info {};
        ASSERT_TRUE (ports.get (p.plugin, 0, isInput, &info));
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        EXPECT_EQ (info.flags & CLAP_AUDIO_PORT_IS_MAIN, CLAP_AUDIO_PORT_IS_MAIN);
        // This field names the port of the other direction that may share its buffer. Port 0 is
        // named on both sides; CLAP_INVALID_ID would rule processing in place out.
        EXPECT_EQ (info.in_place_pair, 0u);
        EXPECT_FALSE (ports.get (p.plugin, 1, isInput, &info));
    }

    EXPECT_EQ (p.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY).get (p.plugin), 0u);
}

TEST (ClapPlugin, HasOneMidiInputAndNoOutput)
{
    Plugin p;
    const auto& notes = p.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    ASSERT_EQ (notes.count (p.plugin, true), 1u);
    EXPECT_EQ (notes.count (p.plugin, false), 0u);

    clap_note_port_info_t info {};
    ASSERT_TRUE (notes.get (p.plugin, 0, true, &info));
    // The supported dialects are a set of bits, so equality says MIDI and no other dialect, where
    // a masked test would let others through.
    EXPECT_EQ (info.supported_dialects, (uint32_t) CLAP_NOTE_DIALECT_MIDI);
    EXPECT_EQ (info.preferred_dialect, (uint32_t) CLAP_NOTE_DIALECT_MIDI);
    EXPECT_FALSE (notes.get (p.plugin, 1, true, &info));
    EXPECT_FALSE (notes.get (p.plugin, 0, false, &info));
}

//==============================================================================
TEST (ClapParameters, AreTheTableRowsAsTheRendererListsThemAndTheBypass)
{
    Plugin p;
    PT2399EffectDSMProcessor processor;
    const auto& params = p.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    // One more than the table has rows: the bypass is no row of the table and comes last.
    ASSERT_EQ (params.count (p.plugin), parameterTable.size() + 1);

    for (uint32_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& row = parameterTable[i];
        const auto& parameter = *processor.parameters.getParameter (row.id);
        clap_param_info_t info {};
        ASSERT_TRUE (params.get_info (p.plugin, i, &info));

        // A row's id is its index in the table. Other tests build on this when they look a default
        // up with parameterTable[idOf (...)], so reordering the rows changes the ids a host sees.
        EXPECT_EQ (info.id, i) << row.id;
        EXPECT_STREQ (info.name, row.name);
        EXPECT_EQ (info.min_value, parameter.getNormalisableRange().start) << row.id;
        EXPECT_EQ (info.max_value, parameter.getNormalisableRange().end) << row.id;
        // The reported default may lie up to 0.00001 from the row's, but the value of a fresh
        // instance must equal the reported default exactly.
        EXPECT_NEAR (info.default_value, row.defaultValue, 1.0e-5) << row.id;
        EXPECT_EQ (p.value (info.id), info.default_value) << row.id << ": a fresh instance is at its default";
        EXPECT_TRUE (info.flags & CLAP_PARAM_IS_AUTOMATABLE) << row.id;
        // The two flags exclude each other: a number can be modulated and is not stepped, while
        // every other kind is stepped and cannot be modulated.
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_MODULATABLE) != 0, row.kind == ParameterKind::number) << row.id;
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, row.kind != ParameterKind::number) << row.id;
        EXPECT_FALSE (info.flags & CLAP_PARAM_IS_BYPASS) << row.id;
    }

    clap_param_info_t bypass {};
    ASSERT_TRUE (params.get_info (p.plugin, (uint32_t) parameterTable.size(), &bypass));
    // The bypass is found at the index after the last row, but its id is a constant of its own and
    // is not taken from that index.
    EXPECT_EQ (bypass.id, ClapParameters::bypassId);
    EXPECT_EQ (bypass.flags & (CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_STEPPED), CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_STEPPED);
    EXPECT_FALSE (params.get_info (p.plugin, (uint32_t) parameterTable.size() + 1, &bypass));
}

// The reference texts come from the processor's own parameters, so both formats must agree on
// units, rounding and the names of choices without any of these being written out here.
TEST (ClapParameters, ShowAndReadTheTextsTheVst3Shows)
{
    Plugin p;
    PT2399EffectDSMProcessor processor;
    const auto& params = p.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    struct Case
    {
        const char* id;
        double value;
    };

    for (const auto& c : { Case { ParameterIDs::wetLevel, -6.0 }, Case { ParameterIDs::rpin6, 23.5 }, Case { ParameterIDs::feedback, 0.8 },
                           Case { ParameterIDs::oversample, 2.0 }, Case { ParameterIDs::boostActivated, 1.0 },
                           Case { ParameterIDs::modRate, 3.5 }, Case { ParameterIDs::stereoMode, 1.0 } })
    {
        auto& parameter = *processor.parameters.getParameter (c.id);
        // CLAP passes plain values such as -6.0, while the processor's parameter makes its text
        // from a position between 0 and 1, hence the conversion first.
        const auto expected = parameter.getText (parameter.convertTo0to1 ((float) c.value), 255);

        char text[256] {};
        ASSERT_TRUE (params.value_to_text (p.plugin, idOf (c.id), c.value, text, sizeof (text))) << c.id;
        EXPECT_EQ (juce::String::fromUTF8 (text), expected) << c.id;

        double back = -1.0;
        ASSERT_TRUE (params.text_to_value (p.plugin, idOf (c.id), text, &back)) << c.id;
        // Compared with what the parameter itself reads from the text, not with the case's value:
        // a text may hold fewer digits than the value it was made from.
        EXPECT_EQ (back, parameter.convertFrom0to1 (parameter.getValueForText (expected))) << c.id;

        // A host's short buffer gets the text cut, and always ended.
        char shortText[4];
        // Four bytes hold three characters and the closing zero. Were the zero left out, strlen
        // would run on past the array.
        ASSERT_TRUE (params.value_to_text (p.plugin, idOf (c.id), c.value, shortText, sizeof (shortText)));
        EXPECT_LT (std::strlen (shortText), sizeof (shortText));
    }

    double value = 0.0;
    // The byte 0xC0 can occur nowhere in valid UTF-8, so this text must be refused before it is
    // read as a number.
    const char notUtf8[] { 'a', (char) 0xC0, 0 };
    EXPECT_FALSE (params.text_to_value (p.plugin, idOf (ParameterIDs::feedback), notUtf8, &value));
    EXPECT_FALSE (params.text_to_value (p.plugin, 9999, "1", &value));
    EXPECT_TRUE (params.text_to_value (p.plugin, ClapParameters::bypassId, "On", &value));
    EXPECT_EQ (value, 1.0);
}

//==============================================================================
TEST (ClapProcess, TakesEachValueAtItsSampleWhateverTheBlocks)
{
    const auto signal = stereoSignal (0.5);

    // Inside blocks and on their edges, two at once, a choice and a switch among them.
    const std::map<int, ValuesByID> changes { { 1600, { { ParameterIDs::feedback, 0.85f }, { ParameterIDs::rpin6, 4.0f } } },
                                              { 4096, { { ParameterIDs::wetLevel, -9.0f } } },
                                              { 8000, { { ParameterIDs::oversample, 3.0f }, { ParameterIDs::boostActivated, 1.0f } } },
                                              { 17408, { { ParameterIDs::brightness, 80.0f } } } };
    // One reference, made in blocks of 16, serves all three block sizes, so the sound may not
    // depend on how the host cuts the signal.
    const auto expected = processorOutput (signal, changes);

    for (const auto blockSize : { 1u, 64u, 512u })
    {
        Plugin p;
        auto channels = signal;
        p.run (channels, blockSize,
               [&] (uint32_t start, InputEvents& events)
               {
                   // An event's time counts from the start of its block. With blocks of 512 the
                   // change at 1600 belongs to the block from 1536, at time 64; with blocks of 64
                   // it opens a block, at time 0. The map runs in rising order, which keeps the
                   // list sorted by time as CLAP demands.
                   for (const auto& [at, values] : changes)
                       if ((uint32_t) at >= start && (uint32_t) at < start + blockSize)
                           for (const auto& [id, value] : values)
                               events.addValue ((uint32_t) at - start, idOf (id.toRawUTF8()), value);
               });

        EXPECT_EQ (channels, expected) << "blocks of " << blockSize;
    }
}

// Compares a modulated run with the plain one stretch by stretch, and watches the parameter's
// value as the host would read it throughout.
TEST (ClapProcess, ModulatesTheSoundAndLeavesTheParameterAlone)
{
    const auto signal = stereoSignal (1.5);
    const auto unmodulated = processorOutput (signal, {});
    const auto wet = idOf (ParameterIDs::wetLevel), feedback = idOf (ParameterIDs::feedback);
    const auto defaultWet = (double) parameterTable[wet].defaultValue;
    // From the end of the modulation to settled there are 24000 samples for the level to ramp
    // back. The signal must be longer than settled for the last stretch to hold anything: 1.5
    // seconds pass 48000 samples at any rate above 32000.
    constexpr uint32_t from = 4800, to = 24000, settled = 48000;

    const auto modulated = [&] (clap_id id, double amount)
    {
        Plugin p;
        auto channels = signal;
        std::vector<double> values;
        p.run (channels, 512,
               [&] (uint32_t start, InputEvents& events)
               {
                   // Read before each block and once more after the last, so a modulation that
                   // leaked into the parameter would show wherever it happened.
                   values.push_back (p.value (id));
                   // A modulation event sets the offset and does not add to the one before, so an
                   // amount of 0.0 ends it. Both fall inside blocks: 4800 is at time 192 of the
                   // block from 4608, and 24000 at time 448 of the block from 23552.
                   for (const auto [at, by] : { std::pair { from, amount }, std::pair { to, 0.0 } })
                       if (at >= start && at < start + 512)
                           events.addModulation (at - start, id, by);
               });
        values.push_back (p.value (id));
        return std::pair { channels, values };
    };

    // Covers begin up to but not including end, and is true only if both channels agree there.
    // Expecting false therefore asks for a difference in at least one sample of one channel.
    const auto equalOver =
        [] (const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b, uint32_t begin, uint32_t end)
    {
        for (size_t c = 0; c < 2; ++c)
            if (! std::equal (a[c].begin() + begin, a[c].begin() + end, b[c].begin() + begin))
                return false;
        return true;
    };

    // The wet level down by 12 dB for a while: the sound changes only then, and once the level has
    // ramped back it is the unmodulated sound to the bit; the parameter never moved.
    const auto [quieter, wetValues] = modulated (wet, -12.0);
    const auto length = (uint32_t) signal[0].size();
    EXPECT_TRUE (equalOver (quieter, unmodulated, 0, from));
    // The stretch up to from has to match as well, so the offset may not act before the sample its
    // event names.
    EXPECT_FALSE (equalOver (quieter, unmodulated, from, to));
    EXPECT_TRUE (equalOver (quieter, unmodulated, settled, length));
    EXPECT_TRUE (std::all_of (wetValues.begin(), wetValues.end(), [&] (double v) { return v == defaultWet; }));

    // Far past the range, the feedback holds at its top.
    const auto [held, feedbackValues] = modulated (feedback, 50.0);
    EXPECT_FALSE (equalOver (held, unmodulated, from, length));
    EXPECT_TRUE (std::all_of (feedbackValues.begin(), feedbackValues.end(),
                              [&] (double v) { return v == (double) parameterTable[feedback].defaultValue; }));

    // A choice has no amount between its steps.
    EXPECT_EQ (modulated (idOf (ParameterIDs::oversample), 2.0).first, unmodulated);
}

// An eighth note lasts 0.3 seconds at 100 bpm and 0.2 at 150, so with the delay synced a tempo
// that is missed or comes late changes the sound.
TEST (ClapProcess, FollowsTheTempoOfTheCallAndOfItsEvents)
{
    const auto signal = stereoSignal (1.0);
    FakePlayHead playHead;
    playHead.bpm = 100.0;
    const auto expected = processorOutput (signal, { { 0, { { ParameterIDs::delaySync, choiceOf ("1/8") } } } }, &playHead,
                                           { { 0, 100.0 }, { 20000, 150.0 } });

    Plugin p;
    auto channels = signal;
    p.run (channels, 512,
           [&] (uint32_t start, InputEvents& events)
           {
               // Both events have time 0, so the very first sample is already meant to run synced
               // at 100 bpm, as in the reference.
               if (start == 0)
               {
                   events.addTempo (0, 100.0);
                   events.addValue (0, idOf (ParameterIDs::delaySync), choiceOf ("1/8"));
               }

               // Sample 20000 is at time 32 of the block from 19968, so the tempo has to change
               // inside a block. The reference gets it at the start of a block, as 1250 blocks of
               // 16 come before it.
               if (20000 >= start && 20000 < start + 512)
                   events.addTempo (20000 - start, 150.0);
           });

    EXPECT_EQ (channels, expected);
}

TEST (ClapProcess, FadesToTheInputWhenTheHostBypasses)
{
    const auto signal = stereoSignal (0.5);

    PT2399EffectDSMProcessor processor;
    processor.prepareToPlay (sampleRate, (int) maxBlock);
    auto expected = signal;
    juce::MidiBuffer midi;
    float* data[] { expected[0].data(), expected[1].data() };
    // Both buffers point into expected and copy nothing, so the processor writes its result
    // straight there: the first 1600 samples processed, the rest through the bypass.
    juce::AudioBuffer<float> before (data, 2, 0, 1600), after (data, 2, 1600, (int) signal[0].size() - 1600);
    processor.processBlock (before, midi);
    processor.processBlockBypassed (after, midi);

    Plugin p;
    auto channels = signal;
    p.run (channels, 512,
           [] (uint32_t start, InputEvents& events)
           {
               // 1536 + 64 is 1600, the very sample at which the reference goes over to
               // processBlockBypassed.
               if (start == 1536)
                   events.addValue (64, ClapParameters::bypassId, 1.0);
           });

    EXPECT_EQ (channels, expected);
    EXPECT_EQ (p.value (ClapParameters::bypassId), 1.0);
}

//==============================================================================
TEST (ClapProcess, PassesOverEventsItCannotReadAndReadsNothingBeyondThem)
{
    // One event, or a small set, that a host should not send or that KESTREL does not use, and
    // whether the feedback may have moved from its default afterwards.
    struct Case
    {
        const char* what;
        std::function<void (InputEvents&)> add;
        bool movesFeedback;
    };

    const auto feedback = idOf (ParameterIDs::feedback);
    // The arguments come in another order than the header's fields, which are size, time, space,
    // type and flags. The size is what the event claims, so a case can claim less than its type
    // needs.
    const auto valueHeader = [] (uint32_t size, uint16_t space, uint32_t time) {
        return clap_event_header_t { size, time, space, CLAP_EVENT_PARAM_VALUE, 0 };
    };

    // Two kinds are mixed here. Events of the wrong size, space, type, note, value or parameter
    // must leave the feedback alone, while those whose only oddity is their time still count: a
    // value at 100000 in a block of 64 is taken and not dropped.
    const Case cases[] {
        { "a value event shorter than a value",
          [&] (InputEvents& e) { e.addRaw (valueHeader (sizeof (clap_event_header_t), CLAP_CORE_EVENT_SPACE_ID, 3)); }, false },
        { "another space's event",
          [&] (InputEvents& e) { e.addRaw (valueHeader (sizeof (clap_event_param_value_t), 7, 3), sizeof (clap_event_param_value_t)); },
          false },
        { "an event of no size", [&] (InputEvents& e) { e.addRaw (valueHeader (0, CLAP_CORE_EVENT_SPACE_ID, 0)); }, false },
        { "a type KESTREL does not read",
          [&] (InputEvents& e) {
              e.addRaw ({ sizeof (clap_event_header_t), 0, CLAP_CORE_EVENT_SPACE_ID, 0x7777, 0 });
          },
          false },
        { "a value for one note", [&] (InputEvents& e) { e.addValue (0, feedback, 0.9, 60); }, false },
        { "a value that is no number", [&] (InputEvents& e) { e.addValue (0, feedback, std::nan ("")); }, false },
        { "a parameter KESTREL does not have", [&] (InputEvents& e) { e.addValue (0, 12345, 0.9); }, false },
        { "a time past the block's end", [&] (InputEvents& e) { e.addValue (100000, feedback, 0.9); }, true },
        { "times out of order",
          [&] (InputEvents& e)
          {
              // The later time is added first, so a reader that takes the list as sorted meets a
              // time that runs backwards.
              e.addValue (40, feedback, 0.5);
              e.addValue (10, feedback, 0.9);
          },
          true },
    };

    for (const auto& c : cases)
    {
        // A new plugin for each case, since a feedback moved by one would be mistaken for the work
        // of the next.
        Plugin p;
        std::vector<std::vector<float>> channels { std::vector<float> (64, 0.25f), std::vector<float> (64, -0.25f) };
        const auto status = p.run (channels, 64, [&] (uint32_t, InputEvents& events) { c.add (events); });

        // An unreadable event costs itself only; the block it came with must still be processed.
        EXPECT_NE (status, CLAP_PROCESS_ERROR) << c.what;
        EXPECT_EQ (p.value (feedback) != (double) parameterTable[feedback].defaultValue, c.movesFeedback) << c.what;
    }
}

TEST (ClapProcess, AllocatesAndLocksNothingOverEventsOfEveryKind)
{
    // Where the counter cannot see every allocation, a count of 0 would prove nothing, so the test
    // is skipped and does not pass.
    if (! RealtimeCounter::countsEveryAllocation())
        GTEST_SKIP() << "this build's runtime keeps allocations to itself";

    Instance clap;
    auto channels = stereoSignal (0.2);

    // Built beforehand, as a host's lists are: values, modulation, transport, the bypass, a note.
    std::array<InputEvents, 3> lists;
    // The loop takes the lists in turn, by block % 3. The bypass goes on in the second and off in
    // the third, so the fades both ways are run through again and again.
    lists[0].addValue (0, idOf (ParameterIDs::oversample), 1.0);
    lists[0].addTempo (5, 133.0);
    lists[0].addValue (17, idOf (ParameterIDs::delaySync), 3.0);
    lists[1].addModulation (3, idOf (ParameterIDs::feedback), 0.4);
    lists[1].addValue (100, ClapParameters::bypassId, 1.0);
    // This note is a header alone, with no key behind it, and its time 9 comes after the 100
    // before it, so the passing over of bad events is measured too.
    lists[1].addRaw ({ sizeof (clap_event_header_t), 9, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0 });
    lists[2].addValue (0, ClapParameters::bypassId, 0.0);
    lists[2].addValue (200, idOf (ParameterIDs::rpin6), 40.0);

    // Whole blocks of 256 only: samples left over at the end are not processed.
    for (uint32_t block = 0; block * 256 + 256 <= channels[0].size(); ++block)
    {
        // And a change of KESTREL's own for the host, every other block.
        if (block % 2 == 0)
            clap.moveInEditor (ParameterIDs::wetLevel, -1.0f * (float) block);

        // Counting starts after the editor's move, which may allocate as it likes; only the
        // process call is held to zero.
        RealtimeCounter::ScopedCount counter;
        clap.process (channels[0].data() + block * 256, channels[1].data() + block * 256, 256, lists[block % lists.size()]);
        // Both counts are taken before the assertions, so nothing the assertions do can add to
        // them.
        const auto allocations = counter.allocations(), locks = counter.locks();
        ASSERT_EQ (allocations, 0u) << "block " << block;
        ASSERT_EQ (locks, 0u) << "block " << block;
    }

    // Without this the loop could pass with no change ever sent out, and that path would go
    // unmeasured.
    EXPECT_FALSE (clap.output.pushed.empty()) << "the changes reached the host";
}

// Follows one instance through its whole dealing with MIDI, each step building on the one before:
// a source is learned, then used, and what it moves is looked for in the host's output.
TEST (ClapProcess, LearnsControllersAndNotesFromItsMidiPortAndTellsTheHostTheirMoves)
{
    using namespace MidiMessages;
    Instance clap;
    auto& learning = clap.instance.getProcessor().midiLearn;
    auto& feedback = *clap.instance.getProcessor().parameters.getParameter (ParameterIDs::feedback);
    std::vector<float> left (64), right (64);

    // The events are built before the counter starts, so only the process call is measured. The
    // message thread runs last, because what the audio call hands over to it must have arrived
    // before the caller looks at sources and values.
    const auto processWith = [&] (const std::function<void (InputEvents&)>& add)
    {
        InputEvents events;
        add (events);
        const RealtimeCounter::ScopedCount counter;
        clap.process (left.data(), right.data(), 64, events);
        EXPECT_EQ (counter.locks(), 0u);
        if (RealtimeCounter::countsEveryAllocation())
        {
            EXPECT_EQ (counter.allocations(), 0u);
        }
        letTheMessageThreadRun();
    };

    // Learning is armed first; the next message that can serve as a source is then tied to the
    // parameter, here controller 7.
    learning.learn (ParameterIDs::feedback);
    processWith ([] (InputEvents& e) { e.addMidi (10, controlChange (7, 0)); });
    EXPECT_EQ (learning.sourceOf (ParameterIDs::feedback), (MidiAssignments::Source { MidiAssignments::Source::Kind::controller, 7 }));

    // Moved by the controller as by the user's hand: the host hears the gesture with the next call.
    processWith ([] (InputEvents& e) { e.addMidi (10, controlChange (7, 127, 3)); });
    // The controller's top value, 127, must land on the very top of the range, which is 1.0 on the
    // normalised scale.
    EXPECT_EQ (feedback.getValue(), 1.0f);
    // The move reaches the host one call later, so the list is emptied and an empty block is run
    // to collect just that gesture: begin, value, end.
    clap.output.pushed.clear();
    processWith ([] (InputEvents&) {});
    ASSERT_EQ (clap.output.pushed.size(), 3u);
    EXPECT_EQ (clap.output.pushed[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (clap.output.pushed[1].id, idOf (ParameterIDs::feedback));
    EXPECT_EQ (clap.output.pushed[2].type, CLAP_EVENT_PARAM_GESTURE_END);

    // A program change comes padded to three bytes, as every CLAP MIDI event is.
    processWith ([] (InputEvents& e) { e.addMidi (0, programChange (2)); });
    // The same preset applied directly to a processor of its own gives the values to expect, so
    // the test needs no copy of them.
    PT2399EffectDSMProcessor third;
    FactoryPresets::apply (third, 2);
    EXPECT_THAT (allValues (clap.instance.getProcessor()), sameValues (allValues (third)));

    // Hold by CLAP's own note events, which learn it as a note-on does; keys that are none pass by.
    learning.learn (ParameterIDs::hold);
    processWith ([] (InputEvents& e) { e.addNote (0, CLAP_EVENT_NOTE_ON, 50, 2); });
    EXPECT_EQ (learning.sourceOf (ParameterIDs::hold), (MidiAssignments::Source { MidiAssignments::Source::Kind::note, 50 }));

    // Reads the parameter anew each time it is called, so it can be asked before and after each
    // block.
    const auto hold = [&] { return getParameter (clap.instance.getProcessor(), ParameterIDs::hold); };
    processWith ([] (InputEvents& e) { e.addNote (5, CLAP_EVENT_NOTE_ON, 50); });
    EXPECT_EQ (hold(), 1.0f);
    processWith (
        [] (InputEvents& e)
        {
            // None of these may release the hold. In CLAP a key of -1 stands for all keys; channel
            // 16 is one past the last, 15; and 178 is 128 + 50, which would turn into the learned
            // key if it were cut to seven bits.
            e.addNote (5, CLAP_EVENT_NOTE_OFF, -1);
            e.addNote (5, CLAP_EVENT_NOTE_OFF, 50, 16);
            e.addNote (5, CLAP_EVENT_NOTE_OFF, 178);
        });
    EXPECT_EQ (hold(), 1.0f);
    // The right key on channel 15, the last one there is, does release it.
    processWith ([] (InputEvents& e) { e.addNote (5, CLAP_EVENT_NOTE_OFF, 50, 15); });
    EXPECT_EQ (hold(), 0.0f);
}

//==============================================================================
TEST (ClapChangesToHost, TellsTheHostWhatKestrelSetAndNothingElse)
{
    Instance clap;
    InputEvents hostMoves;
    hostMoves.addValue (10, idOf (ParameterIDs::feedback), 0.7);
    std::vector<float> left (64), right (64);

    // The host's own value goes back to no one, though its listeners hear of it.
    clap.process (left.data(), right.data(), 64, hostMoves);
    // Sending the value back would have the host take its own automation for a move of the user's.
    EXPECT_TRUE (clap.output.pushed.empty());

    // The editor's drag: a gesture around the value, with the next call, and the state is dirty.
    clap.moveInEditor (ParameterIDs::duck, 40.0f);
    // The host is asked for a call on the main thread, which is where the state can be marked
    // dirty.
    EXPECT_GT (clap.host.callbacks.load(), 0);
    EXPECT_EQ (clap.host.flushRequests.load(), 0) << "the host is processing: no flush is needed";
    clap.process (left.data(), right.data(), 64, InputEvents {});

    const auto duck = idOf (ParameterIDs::duck);
    // Exactly three events: the value must lie between the begin and the end of a gesture, and all
    // of them must name the same parameter.
    ASSERT_EQ (clap.output.pushed.size(), 3u);
    EXPECT_EQ (clap.output.pushed[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (clap.output.pushed[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ (clap.output.pushed[1].value, 40.0);
    EXPECT_EQ (clap.output.pushed[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    for (const auto& event : clap.output.pushed)
        EXPECT_EQ (event.id, duck);

    // Called twice for one change: the first call marks the state dirty and uses the change up,
    // the second finds nothing to tell.
    clap.instance.onMainThread();
    clap.instance.onMainThread();
    EXPECT_EQ (clap.host.dirtyMarks.load(), 1);

    // While the host is not processing, a change asks it for a flush, which takes it.
    clap.output.pushed.clear();
    // From here on no process call comes along to carry a change out, so the plugin has to ask for
    // a flush.
    clap.instance.stopProcessing();
    clap.moveInEditor (ParameterIDs::duck, 60.0f);
    EXPECT_GT (clap.host.flushRequests.load(), 0);
    // The temporary event list lives until the end of this statement, long enough for the call but
    // not for a pointer kept beyond it.
    clap.instance.flush (InputEvents {}.get(), clap.output.get());
    ASSERT_EQ (clap.output.pushed.size(), 3u);
    EXPECT_EQ (clap.output.pushed[1].value, 60.0);
}

//==============================================================================
TEST (ClapState, IsTheVst3sBlobReadHoweverTheStreamGivesIt)
{
    // A state as the VST3 saves it, of a processor with settings moved.
    PT2399EffectDSMProcessor vst3;
    // A number, a choice and a level are set here, and these same three are compared after each
    // load.
    setParameter (vst3, ParameterIDs::feedback, 0.6f);
    setParameter (vst3, ParameterIDs::stereoMode, choiceIndexOf (ParameterIDs::stereoMode, "Cross"));
    setParameter (vst3, ParameterIDs::wetLevel, -4.0f);
    juce::MemoryBlock saved;
    vst3.getStateInformation (saved);

    Plugin p;
    const auto& state = p.extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    // One byte, seven bytes and the whole state at once: the loader has to go on reading until the
    // stream gives 0, and may not take a short read for the end.
    for (const size_t bytesPerRead : { (size_t) 1, (size_t) 7, saved.getSize() })
    {
        TrickleStream stream (saved, bytesPerRead);
        ASSERT_TRUE (state.load (p.plugin, &stream.stream)) << bytesPerRead << " bytes at a time";

        for (const auto* id : { ParameterIDs::feedback, ParameterIDs::stereoMode, ParameterIDs::wetLevel })
            EXPECT_EQ (p.value (idOf (id)), getParameter (vst3, id)) << id;
    }

    // A load changes values without any event, so the host learns of it only by being told to read
    // them again.
    EXPECT_GT (p.host.rescans.load(), 0) << "the host reads the values again";

    // Saved through a stream that takes three bytes at a time: the VST3's bytes again.
    struct Collect
    {
        juce::MemoryBlock bytes;
        clap_ostream_t stream { this,
                                [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t
                                {
                                    // Takes less than it is offered and says how much, so the
                                    // saver must go on from there: eight bytes go as 3, 3 and 2. A
                                    // saver that ignored the count would leave gaps.
                                    const auto count = std::min<uint64_t> (size, 3);
                                    static_cast<Collect*> (s->ctx)->bytes.append (data, count);
                                    return (int64_t) count;
                                } };
    } collected;

    ASSERT_TRUE (state.save (p.plugin, &collected.stream));
    EXPECT_EQ (collected.bytes, saved);
}

// A refused load must change nothing, so the same plugin goes through all the cases and its
// feedback is compared after each.
TEST (ClapState, RefusesWhatIsNoStateAndKeepsTheSettings)
{
    Plugin p;
    const auto& state = p.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    const auto feedback = idOf (ParameterIDs::feedback);
    InputEvents set;
    set.addValue (0, feedback, 0.55);
    // The value goes in by flush, as no block is processed in this test.
    p.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS).flush (p.plugin, set.get(), p.output.get());
    // Read back and not written as 0.55, so that any rounding on the way in does not count as a
    // change.
    const auto before = p.value (feedback);

    PT2399EffectDSMProcessor other;
    juce::MemoryBlock whole;
    other.getStateInformation (whole);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool streamFails = false;
    };

    // 19 is the length of the text without its closing zero. The oversized block is filled with
    // zeros and goes 4096 bytes past the limit. The last case has a whole, valid state, so its
    // refusal can come from the stream alone.
    const Case cases[] {
        { "nothing", {} },
        { "half a state", juce::MemoryBlock (whole.getData(), whole.getSize() / 2) },
        { "text that is no state", juce::MemoryBlock ("<PT2399DSM_PARAMS/>", 19) },
        { "more than a state may be", juce::MemoryBlock (SafeXmlText::maxBytes + 4096, true) },
        { "a stream that fails", whole, true },
    };

    for (const auto& c : cases)
    {
        TrickleStream stream (c.bytes, 4096, c.streamFails);
        EXPECT_FALSE (state.load (p.plugin, &stream.stream)) << c.what;
        EXPECT_EQ (p.value (feedback), before) << c.what;
    }
}

// The tail is counted in delay times: the number of repeats until they have fallen far enough,
// times the delay, rounded up to whole samples.
TEST (ClapTail, SaysHowLongTheRepeatsRing)
{
    Instance clap;
    InputEvents none, events;
    std::vector<float> left (64), right (64);

    // Feedback 0: one repeat; 0.5: each repeat 6 dB down, eleven repeats to fall by 60 dB.
    const auto delay = PT2399DSMChannel::lineDelaySecondsFor (PT2399DSMChannel::firstRpin6);
    events.addValue (0, idOf (ParameterIDs::feedback), 0.0);
    clap.process (left.data(), right.data(), 64, events);
    EXPECT_EQ (clap.instance.tailSamples(), (uint32_t) std::ceil (delay * sampleRate));

    // Without this the old value would stay in the list beside the new one, at the same time 0.
    events.clear();
    events.addValue (0, idOf (ParameterIDs::feedback), 0.5);
    // Taken just before the call, since earlier blocks may have told the host already; the change
    // of feedback must add exactly one notice.
    const auto told = clap.host.tailChanges.load();
    EXPECT_EQ (clap.process (left.data(), right.data(), 64, events), CLAP_PROCESS_TAIL);
    // Ten halvings leave about 0.00098 of the level, just under the 0.001 that is 60 dB down. With
    // the first repeat, which is not halved, that makes eleven.
    EXPECT_EQ (clap.instance.tailSamples(), (uint32_t) std::ceil (11.0 * delay * sampleRate));
    EXPECT_EQ (clap.host.tailChanges.load(), told + 1);

    // Repeats that sustain themselves never end, and the host must not stop calling.
    events.clear();
    events.addValue (0, idOf (ParameterIDs::feedback), 1.0);
    // At feedback 1.0 the status is CONTINUE and not TAIL, as there is no length after which the
    // host could stop. CLAP reads a tail of INT32_MAX or more as endless, and UINT32_MAX is the
    // largest of those.
    EXPECT_EQ (clap.process (left.data(), right.data(), 64, events), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ (clap.instance.tailSamples(), UINT32_MAX);
}

// No second thread is started. The test host merely stops counting this one as its main thread,
// and calls that CLAP reserves for the main thread must then be refused.
TEST (ClapThreads, RefusesMainThreadCallsOnOtherThreads)
{
    Plugin p;
    juce::MemoryBlock saved;
    PT2399EffectDSMProcessor().getStateInformation (saved);
    // The state is a valid one, so the thread is the only reason left to refuse it.
    TrickleStream stream (saved, 64);
    clap_param_info_t info {};
    char text[32];
    double value = 0.0;

    p.host.onMainThread = false;
    EXPECT_FALSE (p.extension<clap_plugin_state_t> (CLAP_EXT_STATE).load (p.plugin, &stream.stream));
    EXPECT_FALSE (p.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS).get_info (p.plugin, 0, &info));
    EXPECT_FALSE (p.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS).value_to_text (p.plugin, 0, 0.0, text, sizeof (text)));
    EXPECT_FALSE (p.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS).text_to_value (p.plugin, 0, "1", &value));
    EXPECT_FALSE (p.extension<clap_plugin_gui_t> (CLAP_EXT_GUI).create (p.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (p.plugin->activate (p.plugin, sampleRate, 1, maxBlock));

    // The same call with the same arguments now succeeds, which shows that the thread was what had
    // it refused. It also puts things right for the end of the test, as CLAP wants a plugin
    // destroyed on the main thread.
    p.host.onMainThread = true;
    EXPECT_TRUE (p.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS).get_info (p.plugin, 0, &info));
}
