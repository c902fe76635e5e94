/*
 * Prints the parameters as text columns. The rows follow parameterTable, while ranges, defaults
 * and display texts come from the processor's own parameter objects, so the listing shows what the
 * processor really uses.
 */
#include "ParameterTable.h"

#include "ValueText.h"

#include <ostream>

namespace Renderer
{
    void printParameterTable (PT2399EffectDSMProcessor& processor, std::ostream& out)
    {
        // Columns are padded, never cut: a text longer than its width pushes the rest of its line
        // to the right.
        const auto row = [&out] (const juce::String& id, const juce::String& name, const juce::String& range,
                                 const juce::String& defaultValue, const juce::String& defaultText)
        {
            out << (id.paddedRight (' ', 17) + name.paddedRight (' ', 17) + range.paddedRight (' ', 15) + defaultValue.paddedRight (' ', 9)
                    + defaultText)
                       .trimEnd()
                << "\n";
        };

        row ("ID", "name", "range", "default", "default text");

        for (const auto& definition : parameterTable)
        {
            const auto* id = definition.id;
            const auto& parameter = *processor.parameters.getParameter (id);
            const auto& range = parameter.getNormalisableRange();
            // This is normalised from 0 to 1: getText takes it as it is, but the printed number
            // needs convertFrom0to1 first.
            const auto defaultValue = parameter.getDefaultValue();

            row (id, parameter.getName (100), valueText (range.start) + " to " + valueText (range.end),
                 valueText (parameter.convertFrom0to1 (defaultValue)), parameter.getText (defaultValue, 100));

            // A choice's texts, which --set takes as well as their indices.
            if (definition.kind == ParameterKind::choice)
                out << juce::String().paddedRight (' ', 17) << "choices: " << definition.choices().joinIntoString (", ") << "\n";
        }
    }
}
