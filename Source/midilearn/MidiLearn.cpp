/*
 * Turns incoming MIDI messages into taps, parameter moves, learnt assignments and program changes.
 * Decoding a message takes no lock: it looks the number up in atomic tables, then sets the tap
 * flag or queues an action. carryOut later drains the queue and does the work that locks or
 * notifies the host. Each change to the assignments is made under the lock and followed by
 * publish, which copies them into the atomic tables. The index of the parameter waiting for a
 * source is in learning, or -1 when none is.
 */
#include "MidiLearn.h"

#include "editor/EditorPreferences.h"
#include "presets/PresetNumbers.h"

namespace
{
    // MIDI 1.0's channel messages: the status byte's upper four bits, the channel in the lower.
    constexpr uint8_t noteOff = 0x80;
    constexpr uint8_t noteOn = 0x90;
    constexpr uint8_t controlChange = 0xb0;
    constexpr uint8_t programChange = 0xc0;
    constexpr uint8_t channelPressure = 0xd0;
    constexpr uint8_t firstSystemMessage = 0xf0;
    constexpr uint8_t firstStatus = 0x80;   // data bytes are below

    // Controllers 120 to 127 are channel mode messages (all notes off, reset all controllers...).
    constexpr int firstChannelModeController = 120;

    // A footswitch's controller is on from the middle of its range, as MIDI's switches are.
    constexpr int switchOnValue = 64;
    constexpr float largestValue = 127.0f;

    constexpr size_t tapIndex = ParameterIndex (ParameterIDs::tap).value;

    std::optional<size_t> indexOf (const juce::String& parameterID)
    {
        if (const auto* row = findParameterRow (parameterID))
            return (size_t) (row - parameterTable.data());

        return {};
    }
}

MidiLearn::MidiLearn (juce::AudioProcessorValueTreeState& parameterTree, UndoHistory& historyToBypass)
    : parameters (parameterTree), history (historyToBypass)
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        parameterObjects[i] = parameters.getParameter (parameterTable[i].id);

    // Fills the tables before the first message looks anything up: without assignments each entry
    // must be -1, as 0 would name the first parameter.
    publish();
}

//==============================================================================
void MidiLearn::handle (const uint8_t* bytes, size_t size) noexcept
{
    // A whole channel message: a status byte first (no running status, no system message), data
    // bytes after it, and exactly the message's own length.
    if (bytes == nullptr || size == 0 || size != lengthOf (bytes[0]) || bytes[1] >= firstStatus || (size == 3 && bytes[2] >= firstStatus))
        return;

    // Masking drops the channel, so 0xb0 and 0xb5 both count as controller changes. The length
    // test has already made sure that bytes[2] exists for the three-byte messages that read it.
    switch ((uint8_t) (bytes[0] & 0xf0))
    {
        case controlChange: controllerMoved (bytes[1], bytes[2]); return;
        case noteOn:
            if (bytes[2] > 0)
                notePressed (bytes[1]);
            else
                noteReleased (bytes[1]);   // a note-on at velocity 0 is MIDI's usual note-off
            return;
        case noteOff: noteReleased (bytes[1]); return;
        case programChange: post ({ .kind = Action::Kind::program, .program = bytes[1] }); return;
        default: return;
    }
}

// Gives 0 for a data byte or a system message, which handle then rejects because its size is never
// 0 by that point. For example, 0xc3 gives 2 and 0x93 gives 3.
size_t MidiLearn::lengthOf (uint8_t status) noexcept
{
    if (status < firstStatus || status >= firstSystemMessage)
        return 0;

    const auto type = (uint8_t) (status & 0xf0);
    return type == programChange || type == channelPressure ? 2 : 3;
}

// Reads and clears in one step, so a tap is reported once; several taps between two calls merge
// into one.
bool MidiLearn::takeTap() noexcept
{
    return tapped.exchange (false, std::memory_order_relaxed);
}

void MidiLearn::controllerMoved (int controller, int value) noexcept
{
    // Leaves before the value is recorded or learning is tried, so a channel mode message can't
    // become a source.
    if (controller >= firstChannelModeController)
        return;

    // Recorded even if the message is then used for learning. A switch that teaches Tap by sending
    // 127 must therefore fall below 64 before it can tap.
    const auto was = std::exchange (controllerValues[(size_t) controller], (uint8_t) value);

    if (learnFrom ({ MidiAssignments::Source::Kind::controller, controller }))
        return;

    const auto target = controllerTargets[(size_t) controller].load (std::memory_order_relaxed);

    if (target < 0)
        return;

    if ((size_t) target == tapIndex)
    {
        // Only the upward crossing taps: 0, 127, 127, 0 gives one tap, and so does 63 followed by
        // 64.
        if (value >= switchOnValue && was < switchOnValue)
            tapped.store (true, std::memory_order_relaxed);

        return;
    }

    post ({ .kind = Action::Kind::move, .parameter = target, .value = (float) value / largestValue });
}

void MidiLearn::notePressed (int note) noexcept
{
    if (learnFrom ({ MidiAssignments::Source::Kind::note, note }))
        return;

    // A target of -1 becomes a huge size_t and can't equal tapIndex, so the test for no target can
    // come second.
    if (const auto target = noteTargets[(size_t) note].load (std::memory_order_relaxed); (size_t) target == tapIndex)
        tapped.store (true, std::memory_order_relaxed);
    else if (target >= 0)
        post ({ .kind = Action::Kind::move, .parameter = target, .value = 1.0f });
}

void MidiLearn::noteReleased (int note) noexcept
{
    // Tap acts on the press alone, so its release is dropped; for another target the release sends
    // 0. Releases never learn.
    if (const auto target = noteTargets[(size_t) note].load (std::memory_order_relaxed); target >= 0 && (size_t) target != tapIndex)
        post ({ .kind = Action::Kind::move, .parameter = target, .value = 0.0f });
}

bool MidiLearn::learnFrom (MidiAssignments::Source source) noexcept
{
    auto parameter = learning.load();

    // A note the armed parameter can't take leaves learning armed, and the caller goes on to treat
    // it as an ordinary note.
    if (parameter < 0 || (source.kind == MidiAssignments::Source::Kind::note && ! MidiAssignments::takesNotes ((size_t) parameter)))
        return false;

    // Only the first message learns, even if the editor arms another parameter meanwhile.
    if (learning.compare_exchange_strong (parameter, -1))
        post ({ .kind = Action::Kind::learnt, .parameter = parameter, .source = source });

    // Also reached when the exchange fails because learning changed after the load: that message
    // is used up without teaching or moving anything.
    return true;
}

void MidiLearn::post (const Action& action) noexcept
{
    // A full queue yields no index, so the action is dropped and the caller never waits.
    queue.write (1).forEach ([&] (int index) { actions[(size_t) index] = action; });
}

//==============================================================================
void MidiLearn::learn (const juce::String& parameterID)
{
    // An unknown ID changes nothing, so a parameter armed earlier stays armed.
    if (const auto index = indexOf (parameterID))
        learning.store ((int) *index);
}

void MidiLearn::stopLearning() noexcept
{
    learning.store (-1);
}

bool MidiLearn::isLearning (const juce::String& parameterID) const noexcept
{
    const auto index = indexOf (parameterID);
    return index.has_value() && learning.load() == (int) *index;
}

std::optional<MidiAssignments::Source> MidiLearn::sourceOf (const juce::String& parameterID) const
{
    const juce::ScopedLock scope (lock);
    const auto index = indexOf (parameterID);
    return index ? assignments.sourceOf (*index) : std::nullopt;
}

void MidiLearn::forget (const juce::String& parameterID)
{
    if (const auto index = indexOf (parameterID))
    {
        const juce::ScopedLock scope (lock);
        assignments.forget (*index);
        // Still under the lock, so an older set of targets can't overwrite a newer one published
        // by another thread.
        publish();
    }
}

void MidiLearn::writeTo (juce::XmlElement& state) const
{
    const juce::ScopedLock scope (lock);
    assignments.writeTo (state);
}

void MidiLearn::takeFrom (juce::XmlElement& state)
{
    const juce::ScopedLock scope (lock);
    assignments = MidiAssignments::takeFrom (state);
    publish();
}

// Entries are stored one by one, so a message arriving meanwhile may meet old and new ones side by
// side; it looks up a single entry, which is whole either way. Parameter indices must fit int8_t,
// so none may exceed 127.
void MidiLearn::publish()
{
    const auto store = [] (auto& table, const std::array<int, MidiAssignments::numbersPerKind>& targets)
    {
        for (size_t number = 0; number < targets.size(); ++number)
            table[number].store ((int8_t) targets[number], std::memory_order_relaxed);
    };

    store (controllerTargets, assignments.targetsOf (MidiAssignments::Source::Kind::controller));
    store (noteTargets, assignments.targetsOf (MidiAssignments::Source::Kind::note));
}

//==============================================================================
void MidiLearn::carryOut()
{
    // Counted once: actions queued while this runs wait for the next call.
    const auto ready = queue.getNumReady();

    if (ready == 0)
        return;

    // Like a host's automation, no step to undo.
    const UndoHistory::Unrecorded notTheEditors (history);

    // Each parameter moves once for the controller's last value, in the order of what came between.
    std::array<std::optional<float>, parameterTable.size()> moves;
    // Emptying each slot as it is used lets this run several times per batch without repeating a
    // move. Values 10, 20, program change, 30 for one parameter give a move to 20/127, the
    // program, then a move to 30/127.
    const auto makeMoves = [&]
    {
        for (size_t parameter = 0; parameter < moves.size(); ++parameter)
            if (const auto value = std::exchange (moves[parameter], std::nullopt))
                moveAsByHand (parameter, *value);
    };

    queue.read (ready).forEach (
        [&] (int index)
        {
            const auto& action = actions[(size_t) index];

            switch (action.kind)
            {
                case Action::Kind::move: moves[(size_t) action.parameter] = action.value; return;
                case Action::Kind::learnt:
                {
                    makeMoves();
                    // Taken only after the moves, so the host isn't notified while the lock is
                    // held.
                    const juce::ScopedLock scope (lock);
                    assignments.assign ((size_t) action.parameter, action.source);
                    publish();
                    return;
                }
                case Action::Kind::program:
                {
                    // Earlier moves must land before the program is applied, or they would
                    // override its values.
                    makeMoves();
                    const auto levels = EditorPreferences().loadKeepLevels() ? Preset::Levels::keep : Preset::Levels::take;
                    PresetNumbers::apply (parameters.processor, action.program, UserPresetFolder(), levels);
                    return;
                }
            }
        });

    // Makes the moves that came after the last learnt source or program change.
    makeMoves();
}

void MidiLearn::moveAsByHand (size_t parameter, float normalisedValue)
{
    // On the parameter's own steps, as its control would set it: a choice or a switch steps.
    auto& target = *parameterObjects[parameter];
    // Converting to the real value and back snaps to a legal step: with three evenly spaced
    // choices, 0.3 becomes 0.5.
    const auto stepped = target.convertTo0to1 (target.convertFrom0to1 (normalisedValue));

    // A controller sweeping within one step sends the host no gesture at all.
    if (juce::exactlyEqual (target.getValue(), stepped))
        return;

    // The gesture brackets the change, so a host recording automation sees it as a touch of the
    // control.
    target.beginChangeGesture();
    target.setValueNotifyingHost (stepped);
    target.endChangeGesture();
}
