/*
 * Holds one optional source per parameter, in the order of parameterTable, and converts that array
 * to and from XML. Storing a source first clears it from wherever it was, so the array can be
 * inverted into one parameter per controller or note number without collisions. Loading stores
 * through the same path, so a saved state can't bring in a pairing that would be refused at run
 * time. Nothing here locks, so an instance shared between threads needs its owner's lock.
 */
#include "MidiAssignments.h"

#include "text/NumberText.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr const char* elementTag = "MIDI_LEARN";
    constexpr const char* entryTag = "ASSIGN";
    constexpr const char* parameterAttribute = "parameter";
    constexpr const char* controllerAttribute = "controller";
    constexpr const char* noteAttribute = "note";

    const char* attributeOf (MidiAssignments::Source::Kind kind)
    {
        return kind == MidiAssignments::Source::Kind::controller ? controllerAttribute : noteAttribute;
    }

    /** The entry's number, if it holds a whole one in MIDI's range. */
    std::optional<int> numberOf (const juce::XmlElement& entry, const char* attribute)
    {
        const auto number = NumberText::finiteNumberFrom (entry.getStringAttribute (attribute));

        // The whole-number and range tests come before the cast, so 64.5, -1 and 128 give nothing
        // instead of being truncated or later used as an index; 127 still passes.
        if (! number || ! juce::exactlyEqual (*number, std::floor (*number)) || *number < 0.0 || *number >= MidiAssignments::numbersPerKind)
            return {};

        return (int) *number;
    }

    /** An entry's source: exactly one of the two attributes, holding a number in range. */
    std::optional<MidiAssignments::Source> sourceIn (const juce::XmlElement& entry)
    {
        using Kind = MidiAssignments::Source::Kind;
        const auto controller = entry.hasAttribute (controllerAttribute), note = entry.hasAttribute (noteAttribute);

        if (controller == note)
            return {};

        const auto kind = controller ? Kind::controller : Kind::note;

        if (const auto number = numberOf (entry, attributeOf (kind)))
            return MidiAssignments::Source { kind, *number };

        return {};
    }
}

bool MidiAssignments::takesNotes (size_t parameter) noexcept
{
    return parameter == ParameterIndex (ParameterIDs::tap).value || parameter == ParameterIndex (ParameterIDs::hold).value;
}

std::optional<MidiAssignments::Source> MidiAssignments::sourceOf (size_t parameter) const
{
    return parameter < sources.size() ? sources[parameter] : std::nullopt;
}

bool MidiAssignments::assign (size_t parameter, Source source)
{
    if (parameter >= sources.size() || source.number < 0 || source.number >= numbersPerKind
        || (source.kind == Source::Kind::note && ! takesNotes (parameter)))
        return false;

    // The checks above come first, so a refused call leaves the array untouched. If controller 7
    // drives parameter 2 and is now given to 5, entry 2 is emptied here and entry 5 then loses
    // whatever source it had.
    for (auto& other : sources)
        if (other == source)
            other.reset();

    sources[parameter] = source;
    return true;
}

void MidiAssignments::forget (size_t parameter)
{
    if (parameter < sources.size())
        sources[parameter].reset();
}

bool MidiAssignments::isEmpty() const
{
    return std::none_of (sources.begin(), sources.end(), [] (const auto& source) { return source.has_value(); });
}

std::array<int, MidiAssignments::numbersPerKind> MidiAssignments::targetsOf (Source::Kind kind) const
{
    std::array<int, numbersPerKind> targets;
    // Index 0 is a real parameter, so an unused number needs -1.
    targets.fill (-1);

    for (size_t parameter = 0; parameter < sources.size(); ++parameter)
        if (const auto& source = sources[parameter]; source && source->kind == kind)
            targets[(size_t) source->number] = (int) parameter;

    return targets;
}

void MidiAssignments::writeTo (juce::XmlElement& state) const
{
    if (isEmpty())
        return;

    auto* element = state.createNewChildElement (elementTag);

    for (size_t parameter = 0; parameter < sources.size(); ++parameter)
    {
        if (const auto& source = sources[parameter])
        {
            auto* entry = element->createNewChildElement (entryTag);
            // The ID is stored, not the index, so an entry still finds its parameter after the
            // table is reordered.
            entry->setAttribute (parameterAttribute, parameterTable[parameter].id);
            entry->setAttribute (attributeOf (source->kind), source->number);
        }
    }
}

MidiAssignments MidiAssignments::takeFrom (juce::XmlElement& state)
{
    MidiAssignments taken;

    if (const auto* element = state.getChildByName (elementTag))
    {
        for (const auto* entry : element->getChildWithTagNameIterator (entryTag))
        {
            const auto* row = findParameterRow (entry->getStringAttribute (parameterAttribute));
            const auto source = sourceIn (*entry);

            if (row == nullptr || ! source)
                continue;

            // The first entry for a parameter or a source counts: a later one would move it.
            const auto parameter = (size_t) (row - parameterTable.data());
            const auto& sources = taken.sources;

            // The source is known to hold a value here; an empty one would match the first free
            // slot. A note that assign refuses leaves its parameter free for a later entry.
            if (! sources[parameter] && std::find (sources.begin(), sources.end(), source) == sources.end())
                taken.assign (parameter, *source);
        }
    }

    // Runs after the reading, since removal deletes the element read above, and loops so that
    // repeated elements go too, though only the first is read.
    while (auto* element = state.getChildByName (elementTag))
        state.removeChildElement (element, true);

    return taken;
}
