// The LV2 plug-in's instance, driven as a host drives it: its ports, its state and its play head.

#include "Lv2TestHost.h"
#include "MidiMessages.h"
#include "RealtimeCounter.h"
#include "TestHelpers.h"
#include "lv2/Lv2Uris.h"

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace Lv2TestHost;
using namespace TestHelpers;

namespace
{
    /** The Base64 text of the state that the first releases' LV2 saved in the fixture. */
    std::string juceStateText()
    {
        // The fixture's folder comes from the build as KESTREL_TEST_FIXTURES, a string literal, so
        // that the test finds the file whatever directory it runs in.
        std::ifstream file (std::string (KESTREL_TEST_FIXTURES) + "/juce-lv2-state/state.ttl");
        std::stringstream text;
        text << file.rdbuf();
        const auto all = text.str();
        // The property is looked for as text and not parsed as Turtle: its URI in angle brackets,
        // exactly one space, then the quote that opens the value. A fixture saved with other
        // spacing would not match.
        const auto key = std::string ("<") + Lv2Uris::juceStateString + "> \"";
        const auto start = all.find (key) + key.size();
        // The second argument of substr is a length, so the closing quote's position has the start
        // taken off. Base64 has no quote among its characters, so the first one after the start
        // ends the value.
        return all.substr (start, all.find ('"', start) - start);
    }
}

//==============================================================================
TEST (Lv2Instance, SoundsAsTheProcessorWithTheSameSettingsAndAutomation)
{
    // In the parameters' own units, and given to both sides before they are prepared, so that both
    // start sounding from the same settings.
    const std::pair<const char*, float> settings[] {
        { ParameterIDs::rpin6, 23.5f },   { ParameterIDs::feedback, 0.8f },   { ParameterIDs::c3, 47.0f },
        { ParameterIDs::wetLevel, 2.0f }, { ParameterIDs::oversample, 2.0f }, { ParameterIDs::stereoMode, 1.0f },
    };
    // Automation: a level and the delay move at the start of a block, as a host's control would.
    const auto automation = [] (int start, auto&& set)
    {
        // The start is a sample position, and blocks begin at multiples of blockSize, so testing
        // for equality hits exactly one block. One second is 48000 samples, or 94 blocks with the
        // last one short: the level moves at sample 10240 and the delay at 20480, both well inside
        // the signal.
        if (start == 20 * blockSize)
            set (ParameterIDs::dryLevel, -12.5f);
        if (start == 40 * blockSize)
            set (ParameterIDs::rpin6, 61.0f);
    };

    const auto input = stereoSignal (1.0);

    // The yardstick is the processor itself, run without any LV2 around it. Whatever differs in
    // the output then comes from the ports, the order of calls or the division into blocks.
    PT2399EffectDSMProcessor reference;
    for (const auto& [id, value] : settings)
        setParameter (reference, id, value);
    // The rate and block size must be the ones HostedInstance gives its instance by default, or
    // the two would be prepared differently and could not be compared sample for sample.
    reference.prepareToPlay (sampleRate, blockSize);
    const auto expected = runInBlocks (reference, input, blockSize,
                                       [&] (int start)
                                       { automation (start, [&] (const char* id, float value) { setParameter (reference, id, value); }); });

    HostedInstance hosted;
    // This writes only the port's float. The instance picks it up by itself, where the reference
    // above was set through its parameter.
    for (const auto& [id, value] : settings)
        hosted.control (id) = value;
    hosted.instance.activate();
    // The callback comes before the block's run, so a port moved at sample 10240 already counts
    // for the block that starts there, as the reference's parameter does.
    const auto output = hosted.run (
        input, [&] (int start) { automation (start, [&] (const char* id, float value) { hosted.control (id) = value; }); });

    // Whole vectors are compared with no tolerance: a single sample off by its last bit fails the
    // test.
    EXPECT_EQ (output, expected);
}

// The wet level is turned up so that any effect left in the path would show, and the enabled port
// is down before activate(), so that no change from on to off falls within the signal. The 4800
// samples make nine full blocks and one of 192, and the exact comparison leaves no room for
// latency or a fade.
TEST (Lv2Instance, BypassedLeavesTheInputAsItIs)
{
    HostedInstance hosted;
    hosted.control (ParameterIDs::wetLevel) = 6.0f;
    hosted.enabled = 0.0f;
    hosted.instance.activate();
    const auto input = stereoSignal (0.1);
    EXPECT_EQ (hosted.run (input), input);
}

// The ports are compared with what they held before, not with the parameter. That is what lets the
// editor and the host both move a parameter: a port that stands still says nothing, even where it
// differs from the parameter.
TEST (Lv2ControlPorts, SetAParameterOnlyWhenTheHostChangesItsPort)
{
    HostedInstance hosted;
    const auto& ports = hosted.instance.getControlPorts();
    auto& processor = hosted.instance.getProcessor();

    // Ports at their defaults leave every parameter's bits alone.
    const auto defaults = allValues (processor);
    // The values were read before the first run, in which the instance sees its ports for the
    // first time. Setting a parameter even to its own default could round it differently, which
    // the exact comparison would show.
    hosted.runSilence();
    EXPECT_EQ (allValues (processor), defaults);

    struct Case
    {
        const char* what;
        const char* id;
        float port;
        float expected;   // in the parameter's units, set as a host sets it
    };

    // The cases share one instance and run in order, so each starts from what the last one left.
    // Feedback goes to 0.8 and then to 5.0, and its port still holds 5.0 afterwards. Glide is
    // untouched until the NaN, so the value it keeps is its default.
    const Case cases[] {
        { "a value within the range", ParameterIDs::feedback, 0.8f, 0.8f },
        { "a value above the range is the range's end", ParameterIDs::feedback, 5.0f, 2.0f },
        { "a value below the range is its start", ParameterIDs::c3, -1.0f, 22.0f },
        { "a choice", ParameterIDs::oversample, 1.0f, 1.0f },
        { "NaN is no value: the parameter keeps it", ParameterIDs::glide, std::nanf (""), 0.0f },
    };

    for (const auto& c : cases)
    {
        hosted.control (c.id) = c.port;
        hosted.runSilence();

        // The expected value passes through a fresh processor's parameter, so that it gets the
        // same conversion to the parameter's stored form and the two can be compared exactly.
        PT2399EffectDSMProcessor viaHost;
        setParameter (viaHost, c.id, c.expected);
        EXPECT_EQ (getParameter (processor, c.id), getParameter (viaHost, c.id)) << c.what;
    }

    // The editor's change stands while the host leaves the port alone, and yields when it moves it.
    setParameter (processor, ParameterIDs::feedback, 1.5f);
    // Feedback's port still holds 5.0 from the cases above, whose value was the range's end, 2.0.
    // Were the port applied in every block and not only when it changes, the editor's 1.5 would be
    // gone here.
    hosted.runSilence();
    EXPECT_FLOAT_EQ (getParameter (processor, ParameterIDs::feedback), 1.5f);
    hosted.control (ParameterIDs::feedback) = 0.25f;
    hosted.runSilence();
    EXPECT_FLOAT_EQ (getParameter (processor, ParameterIDs::feedback), 0.25f);
    EXPECT_FALSE (ports.isAnnouncing());
}

// A change from a port reaches the parameter in run(), on the audio thread, but listeners may
// allocate or lock, so they hear of it later from a timer. While it tells them, isAnnouncing() is
// true, by which a listener can tell the host's own change from one made elsewhere.
TEST (Lv2ControlPorts, TheMessageThreadTellsTheListenersOfEachChangeOnce)
{
    HostedInstance hosted;
    auto& processor = hosted.instance.getProcessor();

    struct Listener : juce::AudioProcessorParameter::Listener
    {
        // The weights put two answers in one number: 1 is a single call during an announcement, 2
        // would be two of them, and 100 or more means that at least one call came from elsewhere.
        void parameterValueChanged (int, float) override { heard += ports->isAnnouncing() ? 1 : 100; }
        void parameterGestureChanged (int, bool) override {}
        const Lv2ControlPorts* ports;
        int heard = 0;
    } listener;
    // The pointer has no initial value, and the callback reads through it, so it must be set
    // before the listener is added.
    listener.ports = &hosted.instance.getControlPorts();

    auto& duck = parameter (processor, ParameterIDs::duck);
    duck.addListener (&listener);
    hosted.control (ParameterIDs::duck) = 40.0f;
    hosted.runSilence();
    // The second run finds the port where the first one left it. Two blocks before the timer's
    // turn must still lead to one announcement.
    hosted.runSilence();
    EXPECT_EQ (listener.heard, 0) << "the audio thread tells no one";

    // The instance's timer, on the message thread, tells them; twice over, it has nothing new.
    for (int i = 0; i < 2; ++i)
        TestHelpers::letTheMessageThreadRun (150);
    EXPECT_EQ (listener.heard, 1) << "once, and known to come from the host";
    EXPECT_FLOAT_EQ (duck.convertFrom0to1 (duck.getValue()), 40.0f);
    // The listener is declared after the instance and so is destroyed first. Left in the
    // parameter's list, it would be a dangling pointer while the instance is torn down.
    duck.removeListener (&listener);
}

TEST (Lv2ControlPorts, RunNeitherAllocatesNorLocksAsThePortsMove)
{
    // Where the replaced operator new is not the one in use, the count would stay at zero whatever
    // the code did, and the test would pass without having checked anything.
    if (! RealtimeCounter::countsEveryAllocation())
        GTEST_SKIP() << "this build's runtime keeps operator new to itself";

    HostedInstance hosted;
    hosted.instance.activate();
    // All buffers are made and connected before counting starts, so that only the instance's own
    // work is counted.
    std::vector<float> in (blockSize, 0.1f), outLeft (blockSize), outRight (blockSize);
    hosted.instance.connect (Lv2Ports::audioInLeft, in.data());
    hosted.instance.connect (Lv2Ports::audioInRight, in.data());
    hosted.instance.connect (Lv2Ports::audioOutLeft, outLeft.data());
    hosted.instance.connect (Lv2Ports::audioOutRight, outRight.data());

    for (int block = 0; block < 40; ++block)
    {
        // Every port moves in every block.
        for (size_t i = 0; i < parameterTable.size(); ++i)
        {
            const auto& row = parameterTable[i];
            // The highest value a port can take depends on its kind: a number's maximum, the index
            // of the last choice, or 1 for a switch, which has no function listing choices. Four
            // choices, for example, give 3.
            const auto top = row.kind == ParameterKind::number ? row.maximum : (float) (row.choices ? row.choices().size() - 1 : 1);
            hosted.controls[i] = (block % 2 == 0) ? top : row.defaultValue;
        }

        // The counter is made after the ports are written and lives for one pass of the loop, so
        // each block is counted from zero and a failure names the block it happened in.
        const RealtimeCounter::ScopedCount counter;
        hosted.instance.run (blockSize);
        EXPECT_EQ (counter.allocations(), 0u) << "block " << block;
        EXPECT_EQ (counter.locks(), 0u) << "block " << block;
    }
}

//==============================================================================
TEST (Lv2State, SavesTheProcessorsStateAndRestoresItUnderThePortsTheHostGivesValues)
{
    // The store and the expected bytes are declared outside the inner scope, which destroys the
    // original instance. Its state then reaches the others only through the store, as it would
    // from one session to the next.
    SavedProperties saved;
    juce::MemoryBlock expectedBlob;
    {
        HostedInstance original;
        original.control (ParameterIDs::rpin6) = 40.0f;
        original.control (ParameterIDs::trails) = 1.0f;
        original.runSilence();
        ASSERT_EQ (original.instance.save (SavedProperties::store, &saved), LV2_STATE_SUCCESS);
        original.instance.getProcessor().getStateInformation (expectedBlob);
    }

    // The same bytes as the processor's own state, the VST3's.
    ASSERT_EQ (saved.properties.size(), 1u);
    // The key is not checked, only that there is a single property, which also makes begin() valid
    // here.
    const auto& property = saved.properties.begin()->second;
    EXPECT_EQ (juce::MemoryBlock (property.bytes.data(), property.bytes.size()), expectedBlob);

    // Restored with the ports as hosts leave them: a port at its default has no value of the
    // host's, and the state stands; a port the host gives a value, restored with the state or
    // written after it, wins; and a port moved later counts, as always.
    struct Case
    {
        // The first three numbers are what the host's ports hold after the restore, the last three
        // what the parameters must then be.
        const char* what;
        float delayPort, trailsPort, feedbackPort;
        float delay, trails, feedback;
    };

    const auto firstDelay = PT2399DSMChannel::firstRpin6;
    // In the second case the delay's port gives 5 over the state's 40, and feedback's 1.2 over its
    // 0. The trails port stays at its default of 0, so the state's 1 stands. The choice is made
    // port by port, not for all of them together.
    const Case cases[] {
        { "ports at their defaults: the state's values", firstDelay, 0.0f, 0.0f, 40.0f, 1.0f, 0.0f },
        { "ports with values: the ports' values", 5.0f, 0.0f, 1.2f, 5.0f, 1.0f, 1.2f },
    };

    for (const auto& c : cases)
    {
        HostedInstance restored;
        auto& processor = restored.instance.getProcessor();
        // This run lets the instance read its ports at their defaults before the state arrives, so
        // the restore meets an instance already in use and not one that has never run.
        restored.runSilence();
        ASSERT_EQ (restored.instance.restore (SavedProperties::retrieve, &saved), LV2_STATE_SUCCESS) << c.what;
        restored.control (ParameterIDs::rpin6) = c.delayPort;
        restored.control (ParameterIDs::trails) = c.trailsPort;
        restored.control (ParameterIDs::feedback) = c.feedbackPort;
        // Restoring alone does not settle the values: the ports are read in the next run, so the
        // rule between state and ports can be checked only after it.
        restored.runSilence();
        EXPECT_FLOAT_EQ (getParameter (processor, ParameterIDs::rpin6), c.delay) << c.what;
        EXPECT_FLOAT_EQ (getParameter (processor, ParameterIDs::trails), c.trails) << c.what;
        EXPECT_FLOAT_EQ (getParameter (processor, ParameterIDs::feedback), c.feedback) << c.what;

        // By now the delay's port holds its default in one case and 5 in the other. A move to 7
        // must win in both, so the state's hold on a parameter ends with its port's next change.
        restored.control (ParameterIDs::rpin6) = 7.0f;
        restored.runSilence();
        EXPECT_FLOAT_EQ (getParameter (processor, ParameterIDs::rpin6), 7.0f) << c.what;
    }
}

TEST (Lv2State, LoadsTheStateTheFirstReleasesSavedUnderJucesKey)
{
    const auto text = juceStateText();
    ASSERT_FALSE (text.empty());

    HostedInstance hosted;
    SavedProperties saved;
    // JUCE counted the terminating zero.
    saved.properties[hosted.urids.map (Lv2Uris::juceStateString)] = { { text.begin(), text.end() }, hosted.urids.map (LV2_ATOM__String) };
    // The store holds this one property, so begin() is the text just added. The zero becomes part
    // of the value and of its size.
    saved.properties.begin()->second.bytes.push_back ('\0');

    // The store answers nullptr for a key it does not hold, so the instance finds no state under
    // its own key and has to read the older one.
    ASSERT_EQ (hosted.instance.restore (SavedProperties::retrieve, &saved), LV2_STATE_SUCCESS);
    hosted.runSilence();

    // The settings the fixture was saved with, through the old LV2's properties.
    const std::pair<const char*, float> settings[] {
        { ParameterIDs::rpin6, 23.5f },
        { ParameterIDs::feedback, 0.8f },
        { ParameterIDs::feedbackHpf, 120.0f },
        { ParameterIDs::c3, 47.0f },
        { ParameterIDs::c6, 68.0f },
        { ParameterIDs::brightness, 35.0f },
        { ParameterIDs::boostActivated, 1.0f },
        { ParameterIDs::oversample, 2.0f },
        { ParameterIDs::inputLevel, -3.0f },
        { ParameterIDs::dryLevel, -6.0f },
        { ParameterIDs::wetLevel, 2.0f },
        { ParameterIDs::modDepth, 25.0f },
        { ParameterIDs::stereoMode, 1.0f },
    };

    // The tolerance is tighter than it looks. Near 120, neighbouring floats lie about 7.6e-6
    // apart, so only the exact value passes, while near 0.8 they lie about 6e-8 apart and a few
    // steps of rounding are allowed.
    for (const auto& [id, value] : settings)
        EXPECT_NEAR (getParameter (hosted.instance.getProcessor(), id), value, 1.0e-6f) << id;
}

// The status tells the host what was wrong: BAD_TYPE where the key is known but its value has
// another atom type, and UNKNOWN where the type is right but the content cannot be used.
TEST (Lv2State, RefusesWhatIsNoStateAndChangesNothing)
{
    HostedInstance hosted;
    const auto chunk = hosted.urids.map (LV2_ATOM__Chunk), string = hosted.urids.map (LV2_ATOM__String);
    const auto ownKey = hosted.urids.map (Lv2Uris::state), juceKey = hosted.urids.map (Lv2Uris::juceStateString);
    const auto presetKey = hosted.urids.map (Lv2Uris::factoryPreset);

    const struct
    {
        const char* what;
        uint32_t key, type;
        LV2_State_Status expected;
        // Used by the cases that give no bytes of their own. In the cases that end in e2 82, the
        // byte e2 announces a UTF-8 sequence of three bytes of which only two are there.
        std::string bytes = "no state at all";
    } cases[] {
        { "the own key with a string", ownKey, string, LV2_STATE_ERR_BAD_TYPE },
        { "the own key with bytes that are no state", ownKey, chunk, LV2_STATE_ERR_UNKNOWN },
        { "JUCE's key with a chunk", juceKey, chunk, LV2_STATE_ERR_BAD_TYPE },
        { "JUCE's key with text that is no state", juceKey, string, LV2_STATE_ERR_UNKNOWN },
        // Cut short in a UTF-8 sequence, with no terminating zero: JUCE's strings would read on.
        { "JUCE's key with text that is not UTF-8", juceKey, string, LV2_STATE_ERR_UNKNOWN, "VkMyIQ\xe2\x82" },
        { "a factory preset as a chunk", presetKey, chunk, LV2_STATE_ERR_BAD_TYPE, "PT2399" },
        { "a factory preset that does not exist", presetKey, string, LV2_STATE_ERR_UNKNOWN },
        { "a factory preset's name that is not UTF-8", presetKey, string, LV2_STATE_ERR_UNKNOWN, "PT2399\xe2\x82" },
    };

    const auto before = allValues (hosted.instance.getProcessor());

    for (const auto& c : cases)
    {
        // A new store for each case, so that the instance finds the one bad property and nothing
        // from an earlier case to fall back on.
        SavedProperties saved;
        saved.properties[c.key] = { { c.bytes.begin(), c.bytes.end() }, c.type };

        EXPECT_EQ (hosted.instance.restore (SavedProperties::retrieve, &saved), c.expected) << c.what;
        // The values are read straight after the restore, with no run between, and against the
        // same snapshot in every case. A refused state must leave no parameter changed halfway.
        EXPECT_EQ (allValues (hosted.instance.getProcessor()), before) << c.what;
    }
}

//==============================================================================
TEST (Lv2PlayHead, FollowsTheHostsPositionsAndMovesOnWithTheAudio)
{
    Lv2UridMap urids;
    // The play head and the forge below must use the same map. Atoms carry numbers in place of
    // URIs, and only one map gives both sides the same number for a URI.
    Lv2PlayHead playHead (urids.feature());
    EXPECT_FALSE (playHead.getPosition().hasValue()) << "nothing known before the host says";

    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, const_cast<LV2_URID_Map*> (&urids.feature()));
    // LV2 atoms are aligned to 64 bits, so the buffer is too. It is written anew for each
    // sequence, so a sequence has to be read before the next one is made.
    alignas (8) std::array<uint8_t, 1024> buffer {};

    // A block's events: a position with every field, another object, and a position with the tempo alone.
    const auto sequenceOf = [&] (auto&& write)
    {
        lv2_atom_forge_set_buffer (&forge, buffer.data(), buffer.size());
        LV2_Atom_Forge_Frame sequence;
        // Unit 0 stamps the events in audio frames. The head opens a frame which the pop below
        // closes, and whatever write() forges in between becomes the sequence's content.
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        write();
        lv2_atom_forge_pop (&forge, &sequence);
        return reinterpret_cast<const LV2_Atom_Sequence*> (buffer.data());
    };
    const auto position = [&] (int64_t frame, std::initializer_list<std::pair<const char*, double>> fields)
    {
        // An event in a sequence is a time stamp followed by an atom, so the stamp must come right
        // before the object. Each field is then a key followed by its value, here a double even
        // for the frame count.
        lv2_atom_forge_frame_time (&forge, frame);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_TIME__Position));
        for (const auto& [key, value] : fields)
        {
            lv2_atom_forge_key (&forge, urids.map (key));
            lv2_atom_forge_double (&forge, value);
        }
        lv2_atom_forge_pop (&forge, &object);
    };

    playHead.read (*sequenceOf (
                       [&]
                       {
                           position (0, { { LV2_TIME__frame, 1000.0 }, { LV2_TIME__speed, 1.0 }, { LV2_TIME__beatsPerMinute, 97.0 } });
                           lv2_atom_forge_frame_time (&forge, 10);
                           LV2_Atom_Forge_Frame other;
                           // An object of another type that carries the same tempo key. A reader
                           // that looked for the key without checking the object's type would end
                           // up at 300 in place of 97.
                           lv2_atom_forge_object (&forge, &other, 0, urids.map ("urn:other"));
                           lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatsPerMinute));
                           lv2_atom_forge_double (&forge, 300.0);
                           lv2_atom_forge_pop (&forge, &other);
                       }),
                   buffer.size());

    auto info = playHead.getPosition();
    ASSERT_TRUE (info.hasValue());
    EXPECT_EQ (*info->getBpm(), 97.0);
    EXPECT_TRUE (info->getIsPlaying());
    EXPECT_EQ (*info->getTimeInSamples(), 1000);

    // At speed 1 the position moves on by the block's length, from 1000 to 1512. The next message
    // names only the tempo, so frame and speed must be kept from before.
    playHead.advance (512);
    playHead.read (*sequenceOf ([&] { position (0, { { LV2_TIME__beatsPerMinute, 150.0 } }); }), buffer.size());
    info = playHead.getPosition();
    EXPECT_EQ (*info->getBpm(), 150.0);
    EXPECT_EQ (*info->getTimeInSamples(), 1512) << "a field the host leaves out keeps moving";

    playHead.read (*sequenceOf (
                       [&] {
                           position (0, { { LV2_TIME__speed, 0.0 }, { LV2_TIME__beatsPerMinute, std::nan ("") } });
                       }),
                   buffer.size());
    // With the speed at 0 the same 512 samples add nothing, so 1512 stays. The NaN came in the
    // same message as the speed: the bad field is dropped and the good one taken.
    playHead.advance (512);
    info = playHead.getPosition();
    EXPECT_FALSE (info->getIsPlaying());
    EXPECT_EQ (*info->getBpm(), 150.0) << "a tempo that is no number is ignored";
    EXPECT_EQ (*info->getTimeInSamples(), 1512) << "stopped, the transport stays";
}

//==============================================================================
TEST (Lv2MidiInput, LearnsAControllerFromTheMidiInputThatThenMovesItsParameter)
{
    using namespace MidiMessages;
    HostedInstance hosted;
    hosted.instance.activate();
    auto& processor = hosted.instance.getProcessor();

    LV2_Atom_Forge forge;
    // One forge writes both buffers in turn, with the instance's own map, so that its numbers for
    // the types and keys mean the same to the instance.
    lv2_atom_forge_init (&forge, const_cast<LV2_URID_Map*> (&hosted.urids.feature()));
    alignas (8) std::array<uint8_t, 1024> timeBuffer {}, midiBuffer {};
    std::vector<float> left (blockSize), right (blockSize);
    hosted.instance.connect (Lv2Ports::audioInLeft, left.data());
    hosted.instance.connect (Lv2Ports::audioInRight, right.data());
    // Inputs and outputs share their buffers, so the instance runs in place here, as LV2 hosts may
    // have it do.
    hosted.instance.connect (Lv2Ports::audioOutLeft, left.data());
    hosted.instance.connect (Lv2Ports::audioOutRight, right.data());
    hosted.instance.connect (Lv2Ports::events, timeBuffer.data());
    hosted.instance.connect (Lv2Ports::midiIn, midiBuffer.data());
    // Both buffers have the same size, so this capacity holds for the events' port as well as for
    // the MIDI input.
    hosted.instance.setSequenceCapacity ((int) midiBuffer.size());

    // Each block's events: these messages on the MIDI input, and a transport position on the
    // events' port, as a host sends them.
    const auto runWith = [&] (std::initializer_list<Bytes> messages)
    {
        lv2_atom_forge_set_buffer (&forge, timeBuffer.data(), timeBuffer.size());
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame position;
        lv2_atom_forge_object (&forge, &position, 0, hosted.urids.map (LV2_TIME__Position));
        lv2_atom_forge_key (&forge, hosted.urids.map (LV2_TIME__beatsPerMinute));
        lv2_atom_forge_double (&forge, 100.0);
        // Frames close from the inside out: first the position object, then the sequence that
        // holds it.
        lv2_atom_forge_pop (&forge, &position);
        lv2_atom_forge_pop (&forge, &sequence);

        lv2_atom_forge_set_buffer (&forge, midiBuffer.data(), midiBuffer.size());
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);

        for (const auto& message : messages)
        {
            lv2_atom_forge_frame_time (&forge, 3);
            // The atom's header gives the size without padding, and the write after it pads the
            // body to 8 bytes: a message of three bytes is followed by five of padding. All
            // messages have the stamp 3, so only their order in the list tells them apart.
            lv2_atom_forge_atom (&forge, (uint32_t) message.size(), hosted.urids.map (LV2_MIDI__MidiEvent));
            lv2_atom_forge_write (&forge, message.data(), (uint32_t) message.size());
        }

        lv2_atom_forge_pop (&forge, &sequence);

        // Counted from here to the checks below, before the message thread gets its turn, since
        // that thread may allocate and lock. Locks are counted in every build, allocations only
        // where the runtime allows it.
        const RealtimeCounter::ScopedCount counter;
        hosted.instance.run (blockSize);
        EXPECT_EQ (counter.locks(), 0u);
        if (RealtimeCounter::countsEveryAllocation())
        {
            EXPECT_EQ (counter.allocations(), 0u);
        }

        letTheMessageThreadRun();
    };

    processor.midiLearn.learn (ParameterIDs::feedback);
    // The note comes first but is passed over, as feedback is a knob. Controller 7 right behind
    // it, in the same block, is what gets learnt.
    runWith ({ noteOn (60), controlChange (7, 0) });
    EXPECT_EQ (processor.midiLearn.sourceOf (ParameterIDs::feedback),
               (MidiAssignments::Source { MidiAssignments::Source::Kind::controller, 7 }));

    runWith ({ controlChange (7, 127) });
    EXPECT_EQ (processor.parameters.getParameter (ParameterIDs::feedback)->getValue(), 1.0f);
    EXPECT_EQ (processor.tempo.current().bpm, 100.0) << "the transport is read beside the MIDI";

    // Both arrive in one block. Taken the other way round, the preset would overwrite the
    // controller's value, and feedback would end at whatever the preset gives it.
    runWith ({ programChange (1), controlChange (7, 0) });
    EXPECT_EQ (processor.parameters.getParameter (ParameterIDs::feedback)->getValue(), 0.0f) << "after the preset, in order";
}
