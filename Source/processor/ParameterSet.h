#pragma once

#include "ParameterDocument.h"
#include "Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** A whole setting: every parameter's value, normalised as the parameter holds it, in the table's
    order. The A/B compare keeps one aside, and the undo history keeps one from before and one
    from after each step. */
class ParameterSet
{
public:
    /** What the parameters hold now. */
    static ParameterSet of (const juce::AudioProcessorValueTreeState&);

    /** What a document's values give the parameters, as a preset gives them: each value held to
        its parameter's range, and every parameter they do not name at its default. */
    static ParameterSet from (const ParameterDocument::Values&, const juce::AudioProcessorValueTreeState&);

    /** Adds an entry for each parameter to an element, its value in the parameter's own units, as
        the parameters' own are written. */
    void writeTo (juce::XmlElement&, const juce::AudioProcessorValueTreeState&) const;

    /** Moves each parameter whose value here differs from the one in previous to its value here,
        each in a change gesture of its own as the user's moves are, so that a host records them;
        the others are left alone. */
    void applyChangesFrom (const ParameterSet& previous, const juce::AudioProcessorValueTreeState&) const;

    float& operator[] (size_t index) noexcept { return values[index]; }
    float operator[] (size_t index) const noexcept { return values[index]; }
    bool operator== (const ParameterSet&) const = default;

private:
    std::array<float, parameterTable.size()> values {};
};
