/*
 * Captures, builds, writes and replays a whole setting, with each slot tied to its parameter by
 * its place in the parameter table. Values are kept normalised, so two sets compare directly; they
 * return to the parameters' own units only when written to XML.
 */
#include "ParameterSet.h"

namespace
{
    juce::RangedAudioParameter& parameterAt (const juce::AudioProcessorValueTreeState& parameters, size_t index)
    {
        // The ID must be registered in the tree, since the lookup gives a null pointer for an
        // unknown one.
        return *parameters.getParameter (parameterTable[index].id);
    }
}

ParameterSet ParameterSet::of (const juce::AudioProcessorValueTreeState& parameters)
{
    ParameterSet set;

    for (size_t i = 0; i < parameterTable.size(); ++i)
        set.values[i] = parameterAt (parameters, i).getValue();

    return set;
}

ParameterSet ParameterSet::from (const ParameterDocument::Values& document, const juce::AudioProcessorValueTreeState& parameters)
{
    ParameterSet set;

    for (size_t i = 0; i < parameterTable.size(); ++i)
        set.values[i] = ParameterDocument::normalisedValueFor (parameterAt (parameters, i), document);

    return set;
}

void ParameterSet::writeTo (juce::XmlElement& element, const juce::AudioProcessorValueTreeState& parameters) const
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        ParameterDocument::addEntry (element, parameterTable[i].id, (double) parameterAt (parameters, i).convertFrom0to1 (values[i]));
}

void ParameterSet::applyChangesFrom (const ParameterSet& previous, const juce::AudioProcessorValueTreeState& parameters) const
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        // The test is against previous, not the parameter's present value: where both sets agree,
        // a parameter moved since then stays where it is.
        if (juce::exactlyEqual (values[i], previous.values[i]))
            continue;

        auto& parameter = parameterAt (parameters, i);
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (values[i]);
        parameter.endChangeGesture();
    }
}
