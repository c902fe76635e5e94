#pragma once

#include "processor/ParameterSet.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** Two whole settings, A and B, to compare. The parameters are the active one, which editing,
    presets and a host's automation change as ever; the other is kept aside here. Until the first
    switch or copy nothing is kept aside: the other set is the active one's double.

    A switch moves the parameters where the two sets differ, as the user's moves (ParameterSet),
    so that a host records it and the levels and the engine's settings ramp as on any move.

    The saved state keeps the set aside in a child element of its root, after the parameters'
    entries: COMPARE, whose attribute active names the set the parameters hold, with an entry for
    each parameter of the other set in the form of the root's own. The first release finds a
    parameter's entry among the root's children by its id and passes over an element without one.
    The element is left out while nothing is kept aside, so that such a state is the same bytes as
    one from a build without the compare, and a state without it loads as A, with B the same.

    The state is written and taken on whatever thread the host saves and loads on; everything
    else is the message thread's. */
class ABCompare
{
public:
    enum class Set
    {
        a,
        b
    };

    /** "A" or "B". */
    static juce::String nameOf (Set);
    static Set otherThan (Set);

    explicit ABCompare (juce::AudioProcessorValueTreeState&);

    /** The set the parameters hold. */
    Set activeSet() const;

    /** The other set goes to the parameters, and the set they held is kept aside. */
    void switchSets();

    /** Copies a set over the other: the active one over the set kept aside, or the set kept aside
        over the parameters. */
    void copy (Set from);

    /** Which set is active and what is kept aside; restored, the parameters stay as they are. */
    struct State
    {
        Set active = Set::a;
        std::optional<ParameterSet> aside;   // none: the active set's double

        bool operator== (const State&) const = default;
    };

    State state() const;
    void restore (const State&);

    /** Adds the set kept aside to a saved state's root element, and takes it back out, so that
        the parameter tree never holds it. */
    void writeTo (juce::XmlElement& state) const;
    void takeFrom (juce::XmlElement& state);

private:
    juce::AudioProcessorValueTreeState& parameters;

    // The host may save or load the state on a thread of its own while the editor switches.
    mutable juce::CriticalSection lock;
    State current;
};
