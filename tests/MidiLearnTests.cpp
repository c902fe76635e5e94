/*
 * Checks how incoming MIDI is learnt for parameters and then moves them, from the table of
 * assignments up to the menus that start learning. Raw messages go straight to the processor's
 * midiLearn.handle(), as from the audio thread. Parameters follow on the message thread, so the
 * tests give it a turn before they look at values. The table is also tested by itself, with the
 * rules for conflicts and damaged states, and the last tests cover the right-click menus and the
 * mouse handling beneath them.
 */
#include "EditorTestFixture.h"
#include "HostRecorder.h"
#include "MidiMessages.h"
#include "MouseEvents.h"
#include "PresetTestFolder.h"
#include "RealtimeCounter.h"
#include "TestHelpers.h"
#include "editor/band/MomentarySwitch.h"
#include "editor/band/ParameterChoiceBox.h"
#include "editor/band/ParameterSwitch.h"
#include "editor/band/TapButton.h"
#include "editor/undo/WheelRunSlider.h"
#include "midilearn/MidiAssignments.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace MidiMessages;
using namespace TestHelpers;

namespace
{
    using Kind = MidiAssignments::Source::Kind;

    // Hands over one message just as it stands, whole or not. What it does to a parameter may be
    // seen only after letTheMessageThreadRun(), so callers can send several messages into one
    // turn.
    void send (PT2399EffectDSMProcessor& processor, const Bytes& message)
    {
        processor.midiLearn.handle (message.data(), message.size());
    }

    /** Learns a controller or note for a parameter, from the MIDI message given. */
    void learn (PT2399EffectDSMProcessor& processor, const char* id, const Bytes& message)
    {
        // Learning must be waiting before the message comes. The turn at the end puts the
        // assignment in place before returning, so callers can go straight on to use it. The
        // message has to suit the parameter, as a knob would pass over a note and keep waiting.
        processor.midiLearn.learn (id);
        send (processor, message);
        letTheMessageThreadRun();
    }

    /** The texts of a menu's items, a greyed one in brackets and a ticked one marked so. */
    std::vector<juce::String> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<juce::String> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                continue;
            // The brackets go on before the tick's mark, so an item that were both would read
            // "(text) [ticked]". Separators are left out, so the expected lists hold only what can
            // be read in the menu.
            const auto text = item.isEnabled ? item.text : "(" + item.text + ")";
            items.push_back (item.isTicked ? text + " [ticked]" : text);
        }
        return items;
    }

    /** Chooses the item with this text, as the user would. */
    void choose (const juce::PopupMenu& menu, const juce::String& text)
    {
        // Compares the item's bare text, without the marks itemsOf() adds, so a ticked item is
        // chosen by the same words as an unticked one. The first match is run and ends the search.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return it.getItem().action();

        FAIL() << "no item " << text;
    }
}

//==============================================================================
TEST (MidiAssignments, GiveEachSourceOneParameterAndNotesOnlyToTapAndHold)
{
    const auto feedback = ParameterIndex (ParameterIDs::feedback).value, duck = ParameterIndex (ParameterIDs::duck).value;
    const auto hold = ParameterIndex (ParameterIDs::hold).value;
    MidiAssignments assignments;

    EXPECT_TRUE (assignments.assign (feedback, { Kind::controller, 7 }));
    // A source drives one parameter at most. Giving controller 7 to duck succeeds and takes it
    // from feedback, where refusing would force the user to forget it first.
    EXPECT_TRUE (assignments.assign (duck, { Kind::controller, 7 })) << "learnt again, the controller moves";
    EXPECT_FALSE (assignments.sourceOf (feedback).has_value());
    EXPECT_TRUE (assignments.assign (duck, { Kind::controller, 8 })) << "a parameter's controller is replaced";
    // The table goes from a source's number to the index of its parameter, with -1 for none. Once
    // duck moves to controller 8, entry 7 must be cleared, or the old controller would go on
    // driving duck.
    EXPECT_EQ (assignments.targetsOf (Kind::controller)[7], -1);
    EXPECT_EQ (assignments.targetsOf (Kind::controller)[8], (int) duck);

    EXPECT_FALSE (assignments.assign (feedback, { Kind::note, 60 })) << "a knob takes no note";
    // Notes and controllers have tables of their own, so the same number can be in use in both.
    // Controller 8 belongs to duck and keeps it.
    EXPECT_TRUE (assignments.assign (hold, { Kind::note, 8 })) << "note 8 is not controller 8";
    EXPECT_EQ (assignments.targetsOf (Kind::note)[8], (int) hold);
    // MIDI's data bytes end at 127, and the last parameter's index is one below the table's size.
    // Both refusals are for the first value past the end.
    EXPECT_FALSE (assignments.assign (hold, { Kind::controller, 128 }));
    EXPECT_FALSE (assignments.assign (parameterTable.size(), { Kind::controller, 1 }));
}

// Reading has a rule for conflicts that differs from assign()'s: here the first valid entry stands
// and later ones that clash are dropped. FEEDBACK keeps controller 7 although 10 comes later, and
// GLIDE does not get 7, since it is taken.
TEST (MidiAssignments, ReadFromAStateSkippingDamagedEntriesAndKeepingTheRest)
{
    // Three entries are good: FEEDBACK with controller 7, HOLD with note 64 and TAP with
    // controller 64. For DUCK each entry fails in its own way: out of range, not a whole number,
    // both kinds at once, or no source at all. 3.5 is not rounded to 3, and WET_LEVEL is a knob,
    // which takes no note.
    auto state = juce::parseXML (R"(<PT2399DSM_PARAMS>
        <PARAM id="FEEDBACK" value="0.5"/>
        <MIDI_LEARN>
          <ASSIGN parameter="FEEDBACK" controller="7"/>
          <ASSIGN parameter="NO_SUCH" controller="9"/>
          <ASSIGN parameter="DUCK" controller="128"/>
          <ASSIGN parameter="DUCK" controller="-1"/>
          <ASSIGN parameter="DUCK" controller="3.5"/>
          <ASSIGN parameter="DUCK" controller="1e9"/>
          <ASSIGN parameter="DUCK" controller="x"/>
          <ASSIGN parameter="DUCK" controller="1" note="1"/>
          <ASSIGN parameter="DUCK"/>
          <ASSIGN parameter="WET_LEVEL" note="60"/>
          <ASSIGN parameter="FEEDBACK" controller="10"/>
          <ASSIGN parameter="GLIDE" controller="7"/>
          <OTHER parameter="GLIDE" controller="11"/>
          <ASSIGN parameter="HOLD" note="64"/>
          <ASSIGN parameter="TAP" controller="64"/>
        </MIDI_LEARN>
      </PT2399DSM_PARAMS>)");

    const auto taken = MidiAssignments::takeFrom (*state);

    EXPECT_EQ (state->getChildByName ("MIDI_LEARN"), nullptr) << "taken out of the parameters' document";
    EXPECT_NE (state->getChildByName ("PARAM"), nullptr);

    // Built with assign(), and only from the entries that should survive, so that the comparison
    // also shows up anything extra that was read.
    MidiAssignments expected;
    expected.assign (ParameterIndex (ParameterIDs::feedback).value, { Kind::controller, 7 });
    expected.assign (ParameterIndex (ParameterIDs::hold).value, { Kind::note, 64 });
    expected.assign (ParameterIndex (ParameterIDs::tap).value, { Kind::controller, 64 });
    EXPECT_EQ (taken, expected);

    // Written back, they read the same; none written, no element at all.
    juce::XmlElement written ("PT2399DSM_PARAMS");
    taken.writeTo (written);
    EXPECT_EQ (MidiAssignments::takeFrom (written), taken);
    // The takeFrom() just above has removed the element again, so the document is empty at this
    // point, and an empty set of assignments must leave it so.
    MidiAssignments().writeTo (written);
    EXPECT_EQ (written.getNumChildElements(), 0);
}

//==============================================================================
TEST (MidiLearn, LearnsTheNextControllerWhichThenMovesTheParameterOverItsWholeRange)
{
    PT2399EffectDSMProcessor processor;
    HostRecorder host;
    processor.addListener (&host);

    // A note and a channel mode message while learning a knob are no controllers to learn.
    processor.midiLearn.learn (ParameterIDs::feedback);
    send (processor, noteOn (60));
    // Controllers 120 to 127 are MIDI's channel mode messages, 123 being all notes off. A device
    // may send them unasked, so learning has to go on waiting.
    send (processor, controlChange (123, 0));
    EXPECT_TRUE (processor.midiLearn.isLearning (ParameterIDs::feedback));

    send (processor, controlChange (21, 90, 5));
    // Sent before the message thread has had a turn. Learning therefore has to end with the first
    // controller as it is handled, and not only when the assignment is taken over.
    send (processor, controlChange (22, 90));   // too late: learning has ended
    letTheMessageThreadRun();
    EXPECT_FALSE (processor.midiLearn.isLearning (ParameterIDs::feedback));
    EXPECT_EQ (processor.midiLearn.sourceOf (ParameterIDs::feedback), (MidiAssignments::Source { Kind::controller, 21 }));
    // The learnt message carried 90, which would be about 0.71 of the range. It only names the
    // controller, and the parameter stays where it was.
    EXPECT_EQ (parameter (processor, ParameterIDs::feedback).getValue(), 0.0f) << "learning moves nothing";

    // Ends to ends, on every channel, as the user's moves: in gestures, and no steps to undo.
    for (const auto& [value, expected] : { std::pair { 127, 1.0f }, { 0, 0.0f }, { 64, 64.0f / 127.0f } })
    {
        host.events.clear();
        // Learnt on channel 5 and sent on channel 9: the channel is no part of a source. The value
        // is divided by 127, so 64 gives about 0.504 and only 127 reaches 1.
        send (processor, controlChange (21, value, 9));
        letTheMessageThreadRun();
        EXPECT_NEAR (parameter (processor, ParameterIDs::feedback).getValue(), expected, 1.0e-6f) << value;
        // The host sees a full gesture around each change, which it needs to record the move as
        // automation. There is exactly one set, so the value is not announced twice.
        EXPECT_EQ (host.events, (std::vector<juce::String> { "begin Feedback", "set Feedback", "end Feedback" })) << value;
    }
    EXPECT_EQ (processor.undoHistory.stepToUndo(), "");

    // A burst between two of the message thread's turns moves the parameter once, to the last value.
    host.events.clear();
    // 101 messages, of which only the last, 100, counts: about 0.787 of the range. The three
    // events are one begin, one set and one end.
    for (int value = 0; value <= 100; ++value)
        send (processor, controlChange (21, value));
    letTheMessageThreadRun();
    EXPECT_NEAR (parameter (processor, ParameterIDs::feedback).getValue(), 100.0f / 127.0f, 1.0e-6f);
    EXPECT_EQ (host.events.size(), 3u);

    // Learnt for another parameter, the controller leaves the first; forgotten, it drives nothing.
    learn (processor, ParameterIDs::duck, controlChange (21, 5));
    EXPECT_FALSE (processor.midiLearn.sourceOf (ParameterIDs::feedback).has_value());
    // 127 now moves duck to the top of its range, 100 in its own units. Feedback stays at 100/127
    // from the burst, which shows that the controller no longer reaches it.
    send (processor, controlChange (21, 127));
    letTheMessageThreadRun();
    EXPECT_EQ (getParameter (processor, ParameterIDs::duck), 100.0f);
    EXPECT_NEAR (parameter (processor, ParameterIDs::feedback).getValue(), 100.0f / 127.0f, 1.0e-6f);

    processor.midiLearn.forget (ParameterIDs::duck);
    send (processor, controlChange (21, 0));
    letTheMessageThreadRun();
    EXPECT_EQ (getParameter (processor, ParameterIDs::duck), 100.0f);

    // The recorder is declared after the processor and is destroyed before it, so it has to leave
    // the processor's list of listeners first.
    processor.removeListener (&host);
}

TEST (MidiLearn, StepsChoicesAndSwitchesOverTheControllersRange)
{
    PT2399EffectDSMProcessor processor;
    const std::vector<const char*> ids { ParameterIDs::oversample, ParameterIDs::stereoMode, ParameterIDs::delaySync,
                                         ParameterIDs::trails };
    // For each parameter, the choices it passed through in order, with a new entry only when the
    // choice changes. A step back would therefore show as an extra entry and not be lost.
    std::vector<std::vector<int>> reached (ids.size());

    // A controller each, all swept together from 0 to 127.
    for (size_t i = 0; i < ids.size(); ++i)
        learn (processor, ids[i], controlChange (30 + (int) i, 0));

    // Every third value, and the top: finer than the choices lie, so that none is passed over.
    std::vector<int> values;
    // Gives 0, 3, 6 and so on up to 126. The top is added by hand, since steps of three from 0 do
    // not reach 127.
    for (int value = 0; value < 127; value += 3)
        values.push_back (value);
    values.push_back (127);

    for (const auto value : values)
    {
        // All four controllers move within one turn of the message thread, so the test also shows
        // that their values are kept apart.
        for (size_t i = 0; i < ids.size(); ++i)
            send (processor, controlChange (30 + (int) i, value));

        letTheMessageThreadRun();

        for (size_t i = 0; i < ids.size(); ++i)
        {
            const auto choice = getParameter (processor, ids[i]);
            // A choice is an index, so the parameter must land on a whole number at every
            // controller value and never between two choices. The assertion also makes the casts
            // to int below exact.
            ASSERT_EQ (choice, std::round (choice)) << ids[i] << " at " << value;

            if (reached[i].empty() || reached[i].back() != (int) choice)
                reached[i].push_back ((int) choice);

            // A switch's controller is on from 64, as MIDI's switches are.
            if (ids[i] == ParameterIDs::trails)
            {
                // The sweep goes from 63 to 66, so the switch is expected off at the one and on at
                // the other.
                EXPECT_EQ (choice, value >= 64 ? 1.0f : 0.0f) << value;
            }
        }
    }

    // Every choice in order, from the first at 0 to the last at 127.
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const auto& row = *findParameterRow (ids[i]);
        // A switch has no list of choices, so its two positions are counted here by hand. With
        // four choices the expected sequence would be 0, 1, 2, 3.
        std::vector<int> every ((size_t) (row.kind == ParameterKind::toggle ? 2 : row.choices().size()));
        std::iota (every.begin(), every.end(), 0);
        EXPECT_EQ (reached[i], every) << ids[i];
    }
}

TEST (MidiLearn, HoldsWhileTheNoteOrControllerIsDownAndTapsOnEachPress)
{
    // 480 samples at 48 kHz last 10 ms, so 50 blocks make the half second between presses.
    const auto blockSize = 480;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer noMidi;

    // Presses half a second apart by note, by a controller rising past 64, and by a controller whose
    // value wobbles above 64 between presses (no taps of its own).
    const struct
    {
        // The message the tap is learnt from, and then those sent for each press. The wobbling
        // controller sends 100, 90 and 10: the 90 must not tap, as it is still above 64, and the
        // 10 lets it go so that the next 100 counts as a new press.
        const char* what;
        Bytes learnt;
        std::vector<Bytes> press;
    } taps[] {
        { "a note", noteOn (36), { noteOn (36), noteOff (36) } },
        { "a controller", controlChange (64, 127), { controlChange (64, 127), controlChange (64, 0) } },
        { "a controller that wobbles", controlChange (64, 0), { controlChange (64, 100), controlChange (64, 90), controlChange (64, 10) } },
    };

    for (const auto& c : taps)
    {
        PT2399EffectDSMProcessor processor;
        processor.prepareToPlay (48000.0, blockSize);
        learn (processor, ParameterIDs::tap, c.learnt);

        // The presses fall at blocks 0, 50 and 100, which makes three taps with two gaps of 24000
        // samples each. The loop includes block 100 so that the third press is processed too.
        for (int block = 0; block <= 100; ++block)
        {
            if (block % 50 == 0)
                for (const auto& message : c.press)
                    send (processor, message);

            processor.processBlock (buffer, noMidi);
        }

        letTheMessageThreadRun (100);
        // The tapped time ends up in the delay's parameter, which is converted to seconds here.
        // One millisecond of tolerance is a tenth of a block.
        EXPECT_NEAR (PT2399DSMChannel::lineDelaySecondsFor (getParameter (processor, ParameterIDs::rpin6)), 0.5, 0.001) << c.what;
        EXPECT_EQ (getParameter (processor, ParameterIDs::tap), 0.0f) << c.what << ": the TAP parameter stays as it is";
        EXPECT_EQ (processor.undoHistory.stepToUndo(), "") << c.what;
    }

    // Hold by a note: on while it is down, whichever way MIDI lets it up.
    PT2399EffectDSMProcessor processor;
    learn (processor, ParameterIDs::hold, noteOn (40));
    EXPECT_EQ (getParameter (processor, ParameterIDs::hold), 0.0f) << "the learning note holds nothing";

    // In MIDI a note-on with velocity 0 means the same as a note-off, and many keyboards send it,
    // so both must let the hold go.
    for (const auto& release : { noteOff (40), noteOn (40, 0) })
    {
        send (processor, noteOn (40));
        letTheMessageThreadRun();
        EXPECT_EQ (getParameter (processor, ParameterIDs::hold), 1.0f);
        // Another note pressed meanwhile has no say: it neither ends the hold nor keeps it on once
        // note 40 is up. The turn before it is needed to see the hold on at all, as press and
        // release in one turn would leave only the end visible.
        send (processor, noteOn (41));
        send (processor, release);
        letTheMessageThreadRun();
        EXPECT_EQ (getParameter (processor, ParameterIDs::hold), 0.0f);
    }
}

TEST (MidiLearn, ProgramChangesChooseThePresetsInTheMenusOrder)
{
    // The files are written with the second preset first, so that the expected order can come only
    // from sorting and not from the order of writing.
    EmptyPresetFolder folder;
    folder.write ("b.kestrelpreset", "Second", { { ParameterIDs::duck, 40.0f } });
    folder.write ("a.kestrelpreset", "First", { { ParameterIDs::duck, 20.0f } });
    folder.root.getChildFile ("broken.kestrelpreset").replaceWithText ("no preset");
    PT2399EffectDSMProcessor processor;

    // What a factory preset gives on its own, from a fresh processor, so that nothing earlier in
    // the test gets into the expected values.
    const auto factory = [] (int index)
    {
        PT2399EffectDSMProcessor fresh;
        FactoryPresets::apply (fresh, index);
        return allValues (fresh);
    };

    // Program numbers count from 0, so numPresets - 1 is the last factory preset and numPresets
    // would be the user's first.
    send (processor, programChange (FactoryPresets::numPresets - 1));
    letTheMessageThreadRun();
    EXPECT_THAT (allValues (processor), sameValues (factory (FactoryPresets::numPresets - 1)));

    // The user's presets after the factory's, sorted as the menu sorts them; an unreadable file is none.
    send (processor, programChange (FactoryPresets::numPresets + 1));
    letTheMessageThreadRun();
    // 40 is the duck of the preset named Second. A value of 20 would mean that the order was
    // wrong.
    EXPECT_EQ (getParameter (processor, ParameterIDs::duck), 40.0f);

    send (processor, programChange (1));
    // Two presets can be read, so they take the numbers numPresets and numPresets + 1. Counting
    // the broken file would make this number valid. It follows a good program change in the same
    // turn and must not undo that choice.
    send (processor, programChange (FactoryPresets::numPresets + 2));
    letTheMessageThreadRun();
    EXPECT_THAT (allValues (processor), sameValues (factory (1))) << "a number past the last preset chooses none";
}

TEST (MidiLearn, PassesOverWhatIsNoWholeMessage)
{
    PT2399EffectDSMProcessor processor;
    learn (processor, ParameterIDs::feedback, controlChange (7, 0));
    learn (processor, ParameterIDs::hold, noteOn (60));
    // The processor is set up so that a misread message shows. Controller 7 and note 60 would move
    // their parameters, and any other controller would be learnt for duck and end its waiting.
    processor.midiLearn.learn (ParameterIDs::duck);
    const auto before = allValues (processor);

    // Most of these would do something if read loosely. With the extra byte ignored, the fourth
    // would drive feedback to its top, and with the first byte of the eighth skipped, so would a
    // controller inside a system exclusive message.
    const std::vector<Bytes> messages {
        {},                                       // nothing
        { 0xb0, 7 },                              // a controller cut short
        { 7, 127 },                               // running status
        { 0xb0, 7, 127, 0 },                      // a controller with a byte too many
        { 0xb0, 0x87, 127 },                      // a status byte for a data byte
        { 0xb0, 7, 0xff },                        // and for the value
        { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 },   // system exclusive
        { 0xf0, 0xb0, 7, 127 },                   // a controller inside it
        { 0xc0, 1, 0 },                           // a program change with a byte too many
        { 0xe0, 0x7f, 0x7f },                     // pitch bend
        { 0xd0, 0x7f },                           // channel pressure
        { 0xa0, 60, 0x7f },                       // key pressure
        { 0x90, 60 },                             // a note-on cut short
        { 0xb0, 120, 127 },                       // all sound off
        { 0xb0, 127, 127 },                       // poly mode on
    };

    for (const auto& message : messages)
        send (processor, message);

    // A null pointer with a length that would otherwise fit a controller message: the pointer has
    // to be checked and not only the size.
    processor.midiLearn.handle (nullptr, 3);
    letTheMessageThreadRun();

    EXPECT_THAT (allValues (processor), sameValues (before));
    // Unchanged values alone would not show a message that was wrongly learnt, since learning
    // moves nothing. That duck is still waiting does.
    EXPECT_TRUE (processor.midiLearn.isLearning (ParameterIDs::duck));
}

TEST (MidiLearn, NeitherAllocatesNorLocksOnTheAudioThread)
{
    // Without a count of every allocation, the zeros expected below would prove nothing.
    if (! RealtimeCounter::countsEveryAllocation())
        GTEST_SKIP() << "this build's runtime keeps allocations to itself";

    PT2399EffectDSMProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    learn (processor, ParameterIDs::feedback, controlChange (7, 0));
    learn (processor, ParameterIDs::tap, noteOn (36));
    learn (processor, ParameterIDs::hold, controlChange (64, 0));
    // Left waiting on purpose, so that learning itself takes place under the counter. Controller 8
    // is first in the list and gets learnt in the first block.
    processor.midiLearn.learn (ParameterIDs::duck);

    const std::vector<Bytes> messages { controlChange (8, 3),    controlChange (7, 100), noteOn (36),          noteOff (36),
                                        controlChange (64, 127), programChange (2),      { 0xf0, 0x01, 0xf7 }, { 0xe0, 0, 64 } };
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer noMidi;

    for (int block = 0; block < 4; ++block)
    {
        // Counts the handling of the messages as well as the block, as both happen on the audio
        // thread. The message thread gets no turn within the loop, so nothing of one block's
        // messages is taken by it before the next.
        RealtimeCounter::ScopedCount counter;

        // More than the queue holds, so that it fills and drops.
        for (int i = 0; i < MidiLearn::queueCapacity; ++i)
            send (processor, messages[(size_t) i % messages.size()]);

        processor.processBlock (buffer, noMidi);
        EXPECT_EQ (counter.allocations(), 0u) << "block " << block;
        EXPECT_EQ (counter.locks(), 0u) << "block " << block;
    }

    letTheMessageThreadRun();
    // The learnt source must have survived the full queue.
    EXPECT_EQ (processor.midiLearn.sourceOf (ParameterIDs::duck), (MidiAssignments::Source { Kind::controller, 8 }));
}

TEST (MidiLearn, AssignmentsTravelWithTheStateAndAreAbsentWithoutAny)
{
    PT2399EffectDSMProcessor processor;
    juce::MemoryBlock withoutAny;
    // Taken before anything is learnt and with all parameters at their defaults, as the bytes that
    // the end of the test has to come back to.
    processor.getStateInformation (withoutAny);

    learn (processor, ParameterIDs::feedback, controlChange (7, 0));
    learn (processor, ParameterIDs::hold, noteOn (60));
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    PT2399EffectDSMProcessor restored;
    // Gives the second instance an assignment which the state does not have, so that replacing can
    // be told from adding.
    learn (restored, ParameterIDs::duck, controlChange (9, 0));
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.midiLearn.sourceOf (ParameterIDs::feedback), (MidiAssignments::Source { Kind::controller, 7 }));
    EXPECT_EQ (restored.midiLearn.sourceOf (ParameterIDs::hold), (MidiAssignments::Source { Kind::note, 60 }));
    EXPECT_FALSE (restored.midiLearn.sourceOf (ParameterIDs::duck).has_value()) << "the state's assignments replace the instance's";
    // The assignments are kept beside the parameters' tree and join it only in the saved state, so
    // the tree must not hold on to the element after loading.
    EXPECT_FALSE (restored.parameters.copyState().getChildWithName ("MIDI_LEARN").isValid()) << "no parameter holds them";

    send (restored, controlChange (7, 127));
    letTheMessageThreadRun();
    EXPECT_EQ (parameter (restored, ParameterIDs::feedback).getValue(), 1.0f);

    // Forgotten again, the state is the same bytes as one from a build without learning.
    restored.midiLearn.forget (ParameterIDs::feedback);
    restored.midiLearn.forget (ParameterIDs::hold);
    // The controller has just moved feedback to its top. It has to go back to its default, or the
    // states would differ by its value and not because of the assignments.
    setParameter (restored, ParameterIDs::feedback, parameterTable[ParameterIndex (ParameterIDs::feedback).value].defaultValue);
    juce::MemoryBlock forgotten;
    restored.getStateInformation (forgotten);
    EXPECT_EQ (forgotten, withoutAny);

    // A state without the element assigns nothing.
    learn (restored, ParameterIDs::duck, controlChange (9, 0));
    // Duck's controller 9 has to go here as well: a state without the element means no
    // assignments, not that the present ones are to be kept.
    restored.setStateInformation (withoutAny.getData(), (int) withoutAny.getSize());
    EXPECT_FALSE (restored.midiLearn.sourceOf (ParameterIDs::duck).has_value());
}

//==============================================================================
TEST_F (EditorTest, RightClickingAControlOffersToLearnAndForgetAController)
{
    auto& feedback = part<WheelRunSlider> (ParameterIDs::feedback);
    auto& hold = part<MomentarySwitch> (ParameterIDs::hold);

    // Each kind of control, by its menu.
    const std::vector<std::pair<const char*, std::function<juce::PopupMenu()>>> controls {
        { ParameterIDs::feedback, [&] { return feedback.createMenu(); } },
        { ParameterIDs::modDepth, [&] { return part<WheelRunSlider> (ParameterIDs::modDepth).createMenu(); } },
        { ParameterIDs::trails, [&] { return part<ParameterSwitch> (ParameterIDs::trails).createMenu(); } },
        { ParameterIDs::stereoMode, [&] { return part<ParameterChoiceBox> (ParameterIDs::stereoMode).createMenu(); } },
        { ParameterIDs::tap, [&] { return part<TapButton> ("tap").createMenu(); } },
    };

    // Each call of menu() builds the menu anew, so its items show the state of learning at that
    // moment. Controller 20 serves every control in turn, since each one forgets it at the end of
    // its pass.
    for (const auto& [id, menu] : controls)
    {
        EXPECT_EQ (itemsOf (menu()), (std::vector<juce::String> { "Learn MIDI controller" })) << id;

        choose (menu(), "Learn MIDI controller");
        EXPECT_EQ (itemsOf (menu()), (std::vector<juce::String> { "Learn MIDI controller [ticked]" })) << id;
        // The value 0 is as good as any, as learning looks only at the controller's number.
        send (processor, controlChange (20, 0));
        letTheMessageThreadRun();
        EXPECT_EQ (itemsOf (menu()),
                   (std::vector<juce::String> { "Learn MIDI controller", "(MIDI controller 20)", "Forget MIDI controller" }))
            << id;

        choose (menu(), "Forget MIDI controller");
        EXPECT_EQ (itemsOf (menu()), (std::vector<juce::String> { "Learn MIDI controller" })) << id;
    }

    // Chosen again while it waits, learning stops.
    choose (feedback.createMenu(), "Learn MIDI controller");
    // The second choice is the ticked item, which works as a switch. No message came in between,
    // so nothing has been learnt.
    choose (feedback.createMenu(), "Learn MIDI controller");
    EXPECT_FALSE (processor.midiLearn.isLearning (ParameterIDs::feedback));

    // Hold's menu keeps its latch, and names a learnt note.
    learn (processor, ParameterIDs::hold, noteOn (61));
    // The menu names the kind of source along with its number, since note 61 and controller 61 are
    // different things. The item to forget it keeps its wording for notes too.
    EXPECT_EQ (itemsOf (hold.createMenu()),
               (std::vector<juce::String> { "Latch", "Learn MIDI controller", "(MIDI note 61)", "Forget MIDI controller" }));
}

/** A control whose right-click menu is empty, so that no window opens, and counted. */
template <typename Control> struct CountedMenu : RightClickMenu<Control>
{
    juce::PopupMenu createMenu() override
    {
        // Called when the control opens its menu, so the count tells how often a right click got
        // that far.
        ++menus;
        return {};
    }

    int menus = 0;
};

TEST (RightClickMenu, OpensTheMenuAndLeavesTheControlAlone)
{
    CountedMenu<juce::Slider> slider;
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);
    slider.setBounds (0, 0, 20, 100);
    int drags = 0;
    slider.onDragStart = [&drags] { ++drags; };

    CountedMenu<juce::ToggleButton> button;
    button.setBounds (0, 0, 20, 20);
    slider.setVisible (true);
    button.setVisible (true);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    // A right press near one end, a drag to the other, a release, and a right double click.
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // The events go straight to the component's mouse methods, so no window is needed.
    const auto rightClick = [&] (juce::Component& control)
    {
        // Two pixels from either end: on the slider, 100 pixels high, that is 2 and 98. A slider
        // that took the press or the drag would leave the middle, 0.5, by a long way.
        const auto top = juce::Point<float> { 10.0f, 2.0f }, bottom = juce::Point<float> { 10.0f, (float) control.getHeight() - 2.0f };
        control.mouseDown (MouseEvents::at (control, top, right));
        control.mouseDrag (MouseEvents::at (control, bottom, right));
        // The release carries no button, so the control cannot tell from it that it ends a right
        // click and has to remember the press. A button that looked only at the release would
        // toggle here.
        control.mouseUp (MouseEvents::at (control, bottom, {}));
        control.mouseDoubleClick (MouseEvents::at (control, bottom, right));
    };

    rightClick (slider);
    rightClick (button);
    EXPECT_EQ (slider.getValue(), 0.5);
    EXPECT_EQ (drags, 0);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (clicks, 0);
    // One menu for the whole series: only the press opens it, and neither the drag, the release
    // nor the double click opens another.
    EXPECT_EQ (slider.menus, 1);
    EXPECT_EQ (button.menus, 1);

    // A left click is the control's, after a right one as before it.
    MouseEvents::click (button);
    EXPECT_TRUE (button.getToggleState());
    // A press near the top of the upright slider sends its value close to 1, the upper end. It
    // comes after a right click on the same control, so anything remembered from that click must
    // be gone by now.
    slider.mouseDown (MouseEvents::at (slider, { 10.0f, 2.0f }, juce::ModifierKeys::leftButtonModifier));
    slider.mouseUp (MouseEvents::at (slider, { 10.0f, 2.0f }, {}));
    EXPECT_GT (slider.getValue(), 0.9);
    EXPECT_EQ (drags, 1);
}
