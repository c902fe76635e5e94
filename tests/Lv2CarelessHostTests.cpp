// The LV2 plug-in under what a careless or hostile host hands it: malformed events, shared
// buffers, a teardown while its messages run, stale ports, an empty state and a bypass.

#include "Lv2TestHost.h"
#include "MidiMessages.h"
#include "TestHelpers.h"
#include "lv2/Lv2HostedInstance.h"
#include "lv2/Lv2State.h"
#include "lv2/Lv2Uris.h"
#include "processor/HostBypass.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace Lv2TestHost;
using namespace TestHelpers;

namespace
{
    /** Atoms written word by word, as a host that gets them wrong writes them, into a buffer of
        exactly their bytes: a read past its end is a read past the allocation, which the memory
        checkers see. */
    class RawAtoms
    {
    public:
        explicit RawAtoms (Lv2UridMap& urids) : map (urids) {}

        RawAtoms& word (uint32_t value)
        {
            bytes.resize (bytes.size() + 4);
            std::memcpy (bytes.data() + bytes.size() - 4, &value, 4);
            return *this;
        }

        RawAtoms& number (double value)
        {
            uint64_t bits;
            std::memcpy (&bits, &value, 8);
            return word ((uint32_t) bits).word ((uint32_t) (bits >> 32));
        }

        /** A sequence's header, claiming this size for its body and events. */
        RawAtoms& sequence (uint32_t size) { return word (size).word (urid (LV2_ATOM__Sequence)).word (0).word (0); }

        /** An event's header: frame 0, then its body's atom header. */
        RawAtoms& event (uint32_t size, uint32_t type) { return word (0).word (0).word (size).word (type); }

        RawAtoms& positionObject() { return word (0).word (urid (LV2_TIME__Position)); }

        RawAtoms& property (const char* key, uint32_t size, uint32_t type) { return word (urid (key)).word (0).word (size).word (type); }

        /** A well-formed event: a position with this tempo alone. */
        RawAtoms& tempo (double bpm)
        {
            event (32, urid (LV2_ATOM__Object)).positionObject();
            return property (LV2_TIME__beatsPerMinute, 8, urid (LV2_ATOM__Double)).number (bpm);
        }

        uint32_t urid (const char* uri) { return map.map (uri); }

        /** The bytes on the heap, exactly as many as were written. */
        std::unique_ptr<uint64_t[]> buffer() const
        {
            auto words = std::make_unique<uint64_t[]> (bytes.size() / 8);
            std::memcpy (words.get(), bytes.data(), bytes.size());
            return words;
        }

        size_t size() const { return bytes.size(); }

    private:
        Lv2UridMap& map;
        std::vector<uint8_t> bytes;
    };

    /** Connects an instance's audio ports to these buffers, which may be the same. */
    void connectAudio (Lv2Instance& instance, const float* inLeft, const float* inRight, float* outLeft, float* outRight)
    {
        instance.connect (Lv2Ports::audioInLeft, const_cast<float*> (inLeft));
        instance.connect (Lv2Ports::audioInRight, const_cast<float*> (inRight));
        instance.connect (Lv2Ports::audioOutLeft, outLeft);
        instance.connect (Lv2Ports::audioOutRight, outRight);
    }
}

//==============================================================================
TEST (Lv2Events, MalformedSequencesAreReadWithinTheBufferTheHostGave)
{
    Lv2UridMap urids;
    const auto object = [&] { return urids.map (LV2_ATOM__Object); };
    const auto doubleType = [&] { return urids.map (LV2_ATOM__Double); };

    struct Case
    {
        const char* what;
        std::function<void (RawAtoms&)> events;   // after a well-formed event at 97 BPM
        uint32_t claimedSize;                     // 0: the events' own size
        std::optional<double> bpm;                // what the play head knows afterwards
    };

    const Case cases[] {
        { "a property whose size wraps the walk's step",
          [&] (RawAtoms& a) { a.event (24, object()).positionObject().property (LV2_TIME__beatsPerMinute, 0xfffffff0u, doubleType()); }, 0,
          97.0 },
        { "an object event of no bytes, then a good one", [&] (RawAtoms& a) { a.event (0, object()).tempo (120.0); }, 0, 120.0 },
        { "an object longer than its sequence", [&] (RawAtoms& a) { a.event (200, object()).positionObject(); }, 0, 97.0 },
        { "a Double whose body lies past the object's end",
          [&] (RawAtoms& a) { a.event (24, object()).positionObject().property (LV2_TIME__beatsPerMinute, 8, doubleType()); }, 0, 97.0 },
        { "an event whose size wraps the walk's step", [&] (RawAtoms& a) { a.event (0xfffffff8u, object()).positionObject(); }, 0, 97.0 },
        { "a sequence longer than its buffer", [] (RawAtoms& a) { a.tempo (150.0); }, 100000, 150.0 },
        { "a sequence too short for its own header", [] (RawAtoms&) {}, 4, std::nullopt },
    };

    for (const auto& c : cases)
    {
        RawAtoms events (urids);
        RawAtoms body (urids);
        body.tempo (97.0);
        c.events (body);

        const auto size = c.claimedSize != 0 ? c.claimedSize : (uint32_t) (8 + body.size());
        events.sequence (size);
        const auto start = events.size();
        events.tempo (97.0);
        c.events (events);
        ASSERT_EQ (events.size() - start, body.size());

        const auto buffer = events.buffer();
        Lv2PlayHead playHead (urids.feature());
        playHead.read (*reinterpret_cast<const LV2_Atom_Sequence*> (buffer.get()), events.size());

        const auto position = playHead.getPosition();
        EXPECT_EQ (position.hasValue() ? position->getBpm() : juce::Optional<double>(),
                   c.bpm.has_value() ? *c.bpm : juce::Optional<double>())
            << c.what;
    }

    // A buffer smaller than a sequence's header is not read at all.
    RawAtoms tiny (urids);
    tiny.word (0).word (urids.map (LV2_ATOM__Sequence));
    const auto buffer = tiny.buffer();
    Lv2PlayHead playHead (urids.feature());
    playHead.read (*reinterpret_cast<const LV2_Atom_Sequence*> (buffer.get()), tiny.size());
    EXPECT_FALSE (playHead.getPosition().hasValue());
}

TEST (Lv2Events, NumbersBeyondTheIntegersEndAtTheirEnds)
{
    Lv2UridMap urids;
    RawAtoms events (urids);
    const auto doubleType = urids.map (LV2_ATOM__Double);
    events.sequence (8 + 16 + 8 + 4 * 24).event (8 + 4 * 24, urids.map (LV2_ATOM__Object)).positionObject();
    events.property (LV2_TIME__frame, 8, doubleType).number (1.0e300);
    events.property (LV2_TIME__bar, 8, doubleType).number (-1.0e300);
    events.property (LV2_TIME__beatsPerBar, 8, doubleType).number (1.0e12);
    events.property (LV2_TIME__beatUnit, 8, doubleType).number (-5.0e9);

    const auto buffer = events.buffer();
    Lv2PlayHead playHead (urids.feature());
    playHead.read (*reinterpret_cast<const LV2_Atom_Sequence*> (buffer.get()), events.size());

    const auto position = playHead.getPosition();
    ASSERT_TRUE (position.hasValue());
    EXPECT_EQ (*position->getTimeInSamples(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ (*position->getBarCount(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ (position->getTimeSignature()->numerator, std::numeric_limits<int>::max());
    EXPECT_EQ (position->getTimeSignature()->denominator, std::numeric_limits<int>::min());
}

TEST (Lv2Events, MidiEventsOfTheWrongSizeOrBeyondTheBufferAreIgnored)
{
    // Each case's events follow a well-formed control change for controller 7, which a parameter is
    // learning; the case's own control changes use controller 8, learnt for Feedback.
    struct Case
    {
        const char* what;
        std::function<void (RawAtoms&, uint32_t midi)> events;
        uint32_t claimedSize;   // 0: the events' own size
    };

    const auto controller8At127 = 0x007f08b0u;   // the bytes b0 08 7f, in a word
    const Case cases[] {
        { "a control change of four bytes", [&] (RawAtoms& a, uint32_t midi) { a.event (4, midi).word (controller8At127).word (0); }, 0 },
        { "one of two bytes", [&] (RawAtoms& a, uint32_t midi) { a.event (2, midi).word (controller8At127).word (0); }, 0 },
        { "one of no bytes", [&] (RawAtoms& a, uint32_t midi) { a.event (0, midi); }, 0 },
        { "an event whose size wraps the walk's step",
          [&] (RawAtoms& a, uint32_t midi) { a.event (0xfffffffdu, midi).word (controller8At127).word (0); }, 0 },
        { "an event longer than its sequence", [&] (RawAtoms& a, uint32_t midi) { a.event (64, midi).word (controller8At127).word (0); },
          0 },
        { "system exclusive", [&] (RawAtoms& a, uint32_t midi) { a.event (6, midi).word (0x087e7ff0u).word (0xf77f); }, 0 },
        { "a control change beyond the buffer the host gave",
          [&] (RawAtoms& a, uint32_t midi) { a.event (3, midi).word (controller8At127).word (0); }, 8 + 16 + 8 },
    };

    for (const auto& c : cases)
    {
        HostedInstance hosted;
        hosted.instance.activate();
        auto& processor = hosted.instance.getProcessor();
        auto& feedback = *processor.parameters.getParameter (ParameterIDs::feedback);
        const auto midi = hosted.urids.map (LV2_MIDI__MidiEvent);

        // Feedback learns controller 8 first, through a well-formed event.
        RawAtoms learning (hosted.urids);
        learning.sequence (8 + 16 + 8).event (3, midi).word (0x000008b0u).word (0);
        const auto learningBuffer = learning.buffer();
        processor.midiLearn.learn (ParameterIDs::feedback);
        hosted.instance.connect (Lv2Ports::midiIn, learningBuffer.get());
        hosted.runSilence();
        TestHelpers::letTheMessageThreadRun();

        RawAtoms events (hosted.urids);
        RawAtoms body (hosted.urids);
        body.event (3, midi).word (0x000007b0u).word (0);
        c.events (body, midi);
        events.sequence (c.claimedSize != 0 ? c.claimedSize : (uint32_t) (8 + body.size()));
        events.event (3, midi).word (0x000007b0u).word (0);
        c.events (events, midi);

        const auto buffer = events.buffer();
        processor.midiLearn.learn (ParameterIDs::duck);
        hosted.instance.setSequenceCapacity ((int) events.size());
        hosted.instance.connect (Lv2Ports::midiIn, buffer.get());
        hosted.runSilence();
        TestHelpers::letTheMessageThreadRun();

        EXPECT_EQ (processor.midiLearn.sourceOf (ParameterIDs::duck),
                   (MidiAssignments::Source { MidiAssignments::Source::Kind::controller, 7 }))
            << c.what << ": the good event before counts";
        EXPECT_EQ (feedback.getValue(), 0.0f) << c.what;
    }
}

//==============================================================================
TEST (Lv2Instance, GivesTheSameOutputWhateverBuffersTheHostShares)
{
    const auto input = stereoSignal (0.3);
    const auto length = (uint32_t) input[0].size();

    // The inputs are the pool's first two buffers; the outputs go where each case puts them.
    const struct
    {
        const char* what;
        size_t outLeft, outRight;
    } cases[] {
        { "separate buffers", 2, 3 },
        { "in place", 0, 1 },
        { "the right input as the left output", 1, 3 },
        { "the left input as the right output", 2, 0 },
        { "crossed", 1, 0 },
    };

    std::vector<std::vector<float>> expected;

    for (const auto& c : cases)
    {
        HostedInstance hosted ((int) length);
        hosted.control (ParameterIDs::feedback) = 0.7f;
        hosted.control (ParameterIDs::stereoMode) = 2.0f;
        hosted.instance.activate();

        auto pool = input;
        pool.resize (4, std::vector<float> (length));
        connectAudio (hosted.instance, pool[0].data(), pool[1].data(), pool[c.outLeft].data(), pool[c.outRight].data());
        hosted.instance.run (length);

        const std::vector<std::vector<float>> output { pool[c.outLeft], pool[c.outRight] };
        if (expected.empty())
            expected = output;

        EXPECT_EQ (output, expected) << c.what;
    }
}

TEST (Lv2Instance, BypassFadesToTheInputWhileTheChipsRunOn)
{
    const auto input = stereoSignal (1.0);
    const auto bypassFrom = 10 * blockSize, bypassTo = 40 * blockSize;
    const auto fade = (int) (HostBypass::rampSeconds * sampleRate);

    const auto render = [&] (float enabledWhileBypassed)
    {
        HostedInstance hosted;
        hosted.control (ParameterIDs::feedback) = 0.8f;
        hosted.control (ParameterIDs::wetLevel) = 6.0f;
        hosted.instance.activate();
        return hosted.run (input,
                           [&] (int start) { hosted.enabled = start >= bypassFrom && start < bypassTo ? enabledWhileBypassed : 1.0f; });
    };

    const auto reference = render (1.0f);

    // Any value above 0 is enabled, as LV2 has it.
    EXPECT_EQ (render (0.3f), reference);

    const auto bypassed = render (0.0f);
    EXPECT_EQ (std::vector<float> (bypassed[0].begin(), bypassed[0].begin() + bypassFrom),
               std::vector<float> (reference[0].begin(), reference[0].begin() + bypassFrom));

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto& out = bypassed[channel];
        const auto& in = input[channel];
        const auto& wet = reference[channel];

        // Every sample lies between what the effect gives and the input: a fade, no step.
        for (auto i = (size_t) bypassFrom; i < (size_t) (bypassTo + fade + 1); ++i)
            ASSERT_LE (std::abs (out[i] - in[i]) + std::abs (out[i] - wet[i]), std::abs (wet[i] - in[i]) * 1.0001f + 1.0e-6f) << i;

        // Faded all the way, the output is the input itself.
        for (auto i = (size_t) (bypassFrom + fade + 1); i < (size_t) bypassTo; ++i)
            ASSERT_EQ (out[i], in[i]) << i;

        // The chips ran on: faded back, the output is the effect's, as if no bypass had been.
        for (auto i = (size_t) (bypassTo + fade + 1); i < out.size(); ++i)
            ASSERT_EQ (out[i], wet[i]) << i;
    }
}

//==============================================================================
TEST (Lv2State, KeepsWhatKestrelSetItselfOverTheStalePortsAHostRestores)
{
    // The host's port holds 30; a tap sets the delay without the host hearing of it.
    SavedProperties saved;
    std::array<float, parameterTable.size()> savedPorts {};
    float tapped = 0.0f;
    {
        HostedInstance original;
        original.control (ParameterIDs::rpin6) = 30.0f;
        original.runSilence();
        original.instance.getProcessor().applyTappedBeat (412.3);
        tapped = getParameter (original.instance.getProcessor(), ParameterIDs::rpin6);
        ASSERT_NE (tapped, 30.0f);

        ASSERT_EQ (original.instance.save (SavedProperties::store, &saved), LV2_STATE_SUCCESS);
        savedPorts = original.controls;
    }

    // Reloaded as lilv does it: the state, and the ports at the values they had.
    const struct
    {
        const char* what;
        float delayPortAfterward;   // 0: left as restored
        float delay;
    } cases[] {
        { "the stale port: the tapped delay", 0.0f, tapped },
        { "the port moved by the host afterwards: the host's", 50.0f, 50.0f },
    };

    for (const auto& c : cases)
    {
        HostedInstance restored;
        restored.controls = savedPorts;
        ASSERT_EQ (restored.instance.restore (SavedProperties::retrieve, &saved), LV2_STATE_SUCCESS);
        restored.runSilence();

        if (c.delayPortAfterward > 0.0f)
        {
            restored.control (ParameterIDs::rpin6) = c.delayPortAfterward;
            restored.runSilence();
        }

        EXPECT_FLOAT_EQ (getParameter (restored.instance.getProcessor(), ParameterIDs::rpin6), c.delay) << c.what;
    }

    // What a damaged text of stale values gives: nothing, so the ports count as the host's.
    for (const auto* text : { "RPIN6", "RPIN6 x", "NOT_A_PARAMETER 3", "RPIN6 \xff", "RPIN6 nan" })
        EXPECT_TRUE (Lv2State::staleValuesFrom (text, std::strlen (text) + 1).empty()) << text;

    EXPECT_EQ (Lv2State::staleValuesFrom ("RPIN6 30\nC3 47.5\n", 18),
               (std::map<juce::String, float> { { "RPIN6", 30.0f }, { "C3", 47.5f } }));
}

TEST (Lv2State, AnEmptyMapRestoresTheDefaults)
{
    HostedInstance hosted;
    auto& processor = hosted.instance.getProcessor();
    setParameter (processor, ParameterIDs::feedback, 1.25f);
    setParameter (processor, ParameterIDs::modShape, 2.0f);
    processor.tempo.setOwnBpm (90.0);

    SavedProperties nothing;
    ASSERT_EQ (hosted.instance.restore (SavedProperties::retrieve, &nothing), LV2_STATE_SUCCESS);
    hosted.runSilence();

    for (const auto& row : parameterTable)
        EXPECT_FLOAT_EQ (getParameter (processor, row.id), row.defaultValue) << row.id;

    EXPECT_EQ (processor.tempo.current().bpm, 120.0);
}

//==============================================================================
TEST (Lv2HostedInstance, RunsNoCallbackOnceItsCleanupBegins)
{
    // A host deletes the instance on a thread of its own while KESTREL's message thread is inside
    // one of the instance's callbacks: the parameter tree taking what the ports set.
    // The loop outlives the instance, as it does while a host has other instances.
    const juce::SharedResourcePointer<PluginMessageThread> loop;
    const Lv2UridMap urids;
    const LV2_Feature mapFeature { LV2_URID__map, const_cast<LV2_URID_Map*> (&urids.feature()) };
    const LV2_Feature* features[] { &mapFeature, nullptr };
    auto hosted = std::make_unique<Lv2HostedInstance> (sampleRate, features);
    auto& instance = hosted->instance();

    std::array<float, parameterTable.size()> controls {};
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        controls[i] = parameterTable[i].defaultValue;
        instance.connect (Lv2Ports::forParameter (i), &controls[i]);
    }

    // Held inside the parameter tree's flush, which JUCE runs from the instance's timer.
    struct HeldListener : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            if (held.exchange (true))
                return;

            inside.signal();
            release.wait (10000);
            // Still there: the instance waits for its callback to end before it goes.
            value = parameter->getValue();
            finished = true;
        }

        juce::AudioProcessorParameter* parameter = nullptr;
        std::atomic<bool> held { false }, finished { false };
        juce::WaitableEvent inside, release;
        float value = -1.0f;
    } listener;

    auto& processor = instance.getProcessor();
    auto& duck = *processor.parameters.getParameter (ParameterIDs::duck);
    const auto moved = duck.convertTo0to1 (40.0f);
    listener.parameter = &duck;
    processor.parameters.state.addListener (&listener);

    std::vector<float> in (64), left (64), right (64);
    connectAudio (instance, in.data(), in.data(), left.data(), right.data());
    instance.activate();
    controls[ParameterIndex (ParameterIDs::duck).value] = 40.0f;
    instance.run (64);

    ASSERT_TRUE (listener.inside.wait (5000)) << "the message thread told the listener";

    std::atomic<bool> cleanedUp { false };
    std::thread host (
        [&]
        {
            hosted.reset();
            cleanedUp = true;
        });

    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    EXPECT_FALSE (cleanedUp) << "the cleanup waits for the callback";
    listener.release.signal();
    host.join();

    EXPECT_TRUE (listener.finished);
    EXPECT_FLOAT_EQ (listener.value, moved) << "the callback ran to its end on a live instance";

    // The tests' own thread serves JUCE's messages again.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}
