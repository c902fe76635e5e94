/*
 * Holds one parameter set beside the live parameters, and swaps, copies, saves and loads it. The
 * lock guards just the reading and replacing of current: switching and copying work on a copy from
 * state(), put it back through restore(), and move the parameters with the lock released.
 */
#include "ABCompare.h"

namespace
{
    constexpr const char* elementTag = "COMPARE";
    constexpr const char* activeAttribute = "active";
}

juce::String ABCompare::nameOf (Set set)
{
    return set == Set::a ? "A" : "B";
}

ABCompare::Set ABCompare::otherThan (Set set)
{
    return set == Set::a ? Set::b : Set::a;
}

ABCompare::ABCompare (juce::AudioProcessorValueTreeState& parameterTree) : parameters (parameterTree)
{}

ABCompare::Set ABCompare::activeSet() const
{
    return state().active;
}

ABCompare::State ABCompare::state() const
{
    const juce::ScopedLock scope (lock);
    return current;
}

void ABCompare::restore (const State& newState)
{
    const juce::ScopedLock scope (lock);
    current = newState;
}

void ABCompare::switchSets()
{
    const auto held = ParameterSet::of (parameters);
    const auto kept = state();
    // With A active, current becomes B with A's values aside, and then the parameters move to B's.
    // With nothing aside, value_or gives held itself, so no parameter differs and only the active
    // name changes.
    restore ({ otherThan (kept.active), held });

    // Outside the lock: the parameters tell the host, which may be saving the state meanwhile.
    kept.aside.value_or (held).applyChangesFrom (held, parameters);
}

void ABCompare::copy (Set from)
{
    auto kept = state();

    // Copying from the set aside while there is none does nothing: the two sets are equal already.
    if (from == kept.active)
    {
        kept.aside = ParameterSet::of (parameters);
        restore (kept);
    }
    else if (kept.aside.has_value())
        kept.aside->applyChangesFrom (ParameterSet::of (parameters), parameters);
}

void ABCompare::writeTo (juce::XmlElement& state) const
{
    const auto kept = this->state();

    if (! kept.aside.has_value())
        return;

    auto* element = state.createNewChildElement (elementTag);
    element->setAttribute (activeAttribute, nameOf (kept.active));
    kept.aside->writeTo (*element, parameters);
}

void ABCompare::takeFrom (juce::XmlElement& state)
{
    State taken;

    // As a preset's, an entry that is damaged or missing gives its parameter's default.
    if (const auto* element = state.getChildByName (elementTag))
    {
        taken.active = element->getStringAttribute (activeAttribute) == nameOf (Set::b) ? Set::b : Set::a;
        taken.aside = ParameterSet::from (ParameterDocument::read (*element, ParameterDocument::DamagedEntry::isSkipped).values,
                                          parameters);
    }

    // Removes duplicates too, though only the first was read. This must follow the reading, since
    // it deletes the element.
    while (auto* element = state.getChildByName (elementTag))
        state.removeChildElement (element, true);

    // Without an element this restores the default: A active, nothing aside.
    restore (taken);
}
