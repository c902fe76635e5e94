#include "ParameterDocument.h"
#include "text/NumberText.h"

#include "Parameters.h"

bool ParameterDocument::isDocument (const juce::XmlElement& xml)
{
    return xml.hasTagName (rootTag);
}

ParameterDocument::Reading ParameterDocument::read (const juce::XmlElement& document, DamagedEntry damaged)
{
    Reading reading;

    for (const auto* entry : document.getChildIterator())
    {
        const auto id = entry->getStringAttribute (idAttribute);
        const auto value = entry->getStringAttribute (valueAttribute);
        const auto number = NumberText::finiteNumberFrom (value);

        if (number.has_value() && id.isNotEmpty())
            reading.values[id] = *number;
        else if (damaged == DamagedEntry::spoilsTheDocument)
            return { {},
                     id.isEmpty() ? juce::String ("an entry of the file names no parameter")
                                  : "the value of " + id + ", \"" + value + "\", is no number" };
    }

    return reading;
}

std::unique_ptr<juce::XmlElement> ParameterDocument::write (juce::AudioProcessorValueTreeState& parameters)
{
    auto xml = parameters.copyState().createXml();

    if (xml == nullptr)
        return {};

    // Each value is the one the audio uses. The tree can lag behind it: a parameter that a document
    // from an older build did not name has no value in the tree yet, and the LV2 plug-in's control
    // ports set values before the tree hears of them.
    // As the tree itself does, a value it holds that is the same float stays as it is written.
    for (auto* entry : xml->getChildIterator())
        if (const auto* raw = parameters.getRawParameterValue (entry->getStringAttribute (idAttribute)))
            if (! entry->hasAttribute (valueAttribute)
                || ! juce::approximatelyEqual ((float) entry->getDoubleAttribute (valueAttribute), raw->load()))
                entry->setAttribute (valueAttribute, (double) raw->load());

    return xml;
}

void ParameterDocument::load (const juce::XmlElement& document, juce::AudioProcessorValueTreeState& parameters)
{
    const auto values = read (document, DamagedEntry::isSkipped).values;

    // Each value goes to the tree as a plain number, for the framework's parser, which overflows on
    // long exponents. A damaged one would reach its parameter as NaN, 0 or the default; that
    // parameter keeps the value it has instead.
    auto tree = document;

    for (auto* entry : tree.getChildIterator())
    {
        const auto id = entry->getStringAttribute (idAttribute);

        if (const auto* raw = parameters.getRawParameterValue (id))
        {
            const auto found = values.find (id);
            entry->setAttribute (valueAttribute, found != values.end() ? found->second : (double) raw->load());
        }
    }

    parameters.replaceState (juce::ValueTree::fromXml (tree));
}

float ParameterDocument::normalisedValueFor (const juce::RangedAudioParameter& parameter, const Values& values)
{
    const auto found = values.find (parameter.getParameterID());

    if (found == values.end())
        return parameter.getDefaultValue();

    const auto& range = parameter.getNormalisableRange();
    return parameter.convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, found->second));
}

void ParameterDocument::addEntry (juce::XmlElement& parent, const juce::String& id, double value)
{
    auto* entry = parent.createNewChildElement (entryTag);
    entry->setAttribute (idAttribute, id);
    entry->setAttribute (valueAttribute, value);
}
