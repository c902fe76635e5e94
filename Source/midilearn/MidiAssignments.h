#pragma once

#include "processor/Parameters.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

/** Which MIDI controller or note drives which parameter: at most one for each parameter, and each
    controller or note drives one parameter at most. Notes drive only Tap and Hold, which a key
    presses as a footswitch does.

    The saved state keeps them in a child element of its root, MIDI_LEARN, with an element ASSIGN
    for each: the attribute parameter holds the parameter ID, and controller or note its number,
    0 to 127. The first release passes over an element with no id attribute, as this is. The
    element is left out while nothing is assigned, so that such a state is the same bytes as one
    from a build without learning; a state without it assigns nothing. */
class MidiAssignments
{
public:
    /** What drives a parameter. */
    struct Source
    {
        enum class Kind
        {
            controller,
            note
        };

        Kind kind;
        int number;   // 0 to 127

        bool operator== (const Source&) const = default;
    };

    /** MIDI's controller and note numbers are seven bits. */
    static constexpr int numbersPerKind = 128;

    /** Whether a note may drive the parameter at this index of the table: Tap and Hold. */
    static bool takesNotes (size_t parameter) noexcept;

    std::optional<Source> sourceOf (size_t parameter) const;

    /** The source drives the parameter from now on, and no other parameter any more. False, and
        nothing changes, when the parameter or the number is out of range, or a note is given to a
        parameter that takes none. */
    bool assign (size_t parameter, Source);
    void forget (size_t parameter);

    bool isEmpty() const;

    /** The parameter each controller, or each note, drives, by its number; -1 for none. */
    std::array<int, numbersPerKind> targetsOf (Source::Kind) const;

    /** Adds the assignments to a saved state's root element, and takes them back out, so that the
        parameter tree never holds them. An entry that names no parameter of the table, holds no
        number in range, or a parameter or source an earlier entry took, is skipped; the rest count. */
    void writeTo (juce::XmlElement& state) const;
    static MidiAssignments takeFrom (juce::XmlElement& state);

    bool operator== (const MidiAssignments&) const = default;

private:
    std::array<std::optional<Source>, parameterTable.size()> sources;
};
