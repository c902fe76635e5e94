#pragma once

#include "MidiAssignments.h"
#include "undo/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

/** MIDI controllers and notes learnt for parameters, and program changes that choose presets.

    The formats hand each MIDI message to handle() on the audio thread, which reads the
    assignments from tables the message thread publishes (atomics, one per controller and note
    number), and queues what the message must do in a fixed ring: no lock, no allocation. The
    message thread carries it out (the processor's timer calls carryOut): a controller moves its
    parameter as the user's hand does, in a gesture, so that a host records it, its 0 to 127 over
    the parameter's whole range (a choice or a switch steps); a program change applies the preset of its number in the preset
    menu's order (PresetNumbers). Like a host's automation, none of it is a step of the undo history.

    Tap and Hold take a controller or a note as a footswitch: each press, a note-on or a controller
    rising to 64 or more, is a tap, which the audio thread's next block takes (takeTap) as it takes
    the host's TAP; Hold is on while the note is held, or while the controller stays at 64 or more.

    Messages on every channel count alike. Pitch bend, aftertouch, channel mode messages
    (controllers 120 to 127, which hosts send when they stop) and notes that drive nothing are
    passed over, and so is anything that is not a whole channel message of its own size. */
class MidiLearn
{
public:
    /** Messages waiting for the message thread; beyond them a message is dropped. Far more than a
        controller sends between two turns of the message thread's timer. */
    static constexpr int queueCapacity = 512;

    MidiLearn (juce::AudioProcessorValueTreeState&, UndoHistory&);

    /** Audio thread: one MIDI message, its bytes as the format delivers them. */
    void handle (const uint8_t* bytes, size_t size) noexcept;

    /** The length of a channel message that starts with this status byte; 0 for a byte that
        starts none (a data byte, a system message's). For formats that pad every message to three
        bytes. */
    static size_t lengthOf (uint8_t status) noexcept;

    /** Audio thread: whether a learnt note or controller tapped Tap since the last call. */
    bool takeTap() noexcept;

    /** Message thread: carries out what the messages since the last call asked for, in their order. */
    void carryOut();

    /** Message thread: the next control change that arrives (or for Tap and Hold, the next note-on
        too) drives this parameter from then on, and learning ends. One parameter learns at a time. */
    void learn (const juce::String& parameterID);
    void stopLearning() noexcept;
    bool isLearning (const juce::String& parameterID) const noexcept;

    /** What drives a parameter, and taking it away. */
    std::optional<MidiAssignments::Source> sourceOf (const juce::String& parameterID) const;
    void forget (const juce::String& parameterID);

    /** Adds the assignments to a saved state's root element, and takes them back out (MidiAssignments);
        on whatever thread the host saves and loads on. */
    void writeTo (juce::XmlElement& state) const;
    void takeFrom (juce::XmlElement& state);

private:
    /** What the audio thread leaves for the message thread. */
    struct Action
    {
        enum class Kind : uint8_t
        {
            move,     // parameter to value, normalised
            learnt,   // parameter to be driven by source
            program   // the preset numbered program
        };

        Kind kind = Kind::move;
        int parameter = -1;
        float value = 0.0f;
        MidiAssignments::Source source {};
        int program = 0;
    };

    // The audio thread's side.
    void controllerMoved (int controller, int value) noexcept;
    void notePressed (int note) noexcept;
    void noteReleased (int note) noexcept;
    bool learnFrom (MidiAssignments::Source) noexcept;
    void post (const Action&) noexcept;

    // The message thread's side.
    void moveAsByHand (size_t parameter, float normalisedValue);
    void publish();

    juce::AudioProcessorValueTreeState& parameters;
    UndoHistory& history;
    std::array<juce::RangedAudioParameter*, parameterTable.size()> parameterObjects {};

    // The assignments, kept by the message thread and by the host's state calls.
    juce::CriticalSection lock;
    MidiAssignments assignments;

    // Published for the audio thread: the parameter each controller and note drives, -1 for none.
    static_assert (parameterTable.size() <= INT8_MAX);
    std::array<std::atomic<int8_t>, MidiAssignments::numbersPerKind> controllerTargets, noteTargets;
    std::atomic<int> learning { -1 };   // the parameter that learns, -1 for none
    std::atomic<bool> tapped { false };

    // The audio thread's own: each controller's last value, for Tap's rising edge.
    std::array<uint8_t, MidiAssignments::numbersPerKind> controllerValues {};

    juce::AbstractFifo queue { queueCapacity };
    std::array<Action, queueCapacity> actions {};
};
