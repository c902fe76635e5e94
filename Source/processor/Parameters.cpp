/*
 * Turns the rows of parameterTable into the framework's parameter objects and looks rows up by ID.
 * createLayout walks the table and hands each row to makeParameter, which picks the framework
 * class by the row's kind; for a number, rangeOf supplies the mapping of its travel and textOf its
 * text conversions. The choice lists are built here too, and the position of each text is the
 * value that the processor reads back.
 */
#include "Parameters.h"

bool ParameterIDs::isLevel (const juce::String& id)
{
    // An ID that the table lacks gives false, not an error.
    const auto* row = findParameterRow (id);
    return row != nullptr && row->curve == ParameterCurve::level;
}

const ParameterRow* findParameterRow (const juce::String& id)
{
    // A linear search by text. The pointer returned refers to the static table itself, so callers
    // own nothing and it stays valid.
    for (const auto& row : parameterTable)
        if (id == row.id)
            return &row;

    return nullptr;
}

juce::StringArray ParameterChoices::modulationShapes()
{
    juce::StringArray shapes;
    for (const auto* name : ClockMotion::shapeNames)
        shapes.add (name);
    return shapes;
}

juce::StringArray ParameterChoices::stereoModes()
{
    // The order must match the StereoMode enum, as the processor compares the chosen index with
    // it: index 1 is both "Ping-pong" and pingPong.
    return { "Dual", "Ping-pong", "Cross" };
}

juce::StringArray ParameterChoices::oversampling()
{
    // The index of a text is also the index of its factor: the table's default of 4 shows "16x"
    // and selects factor 16.
    juce::StringArray choices;
    for (const auto factor : oversamplingFactors)
        choices.add (juce::String (factor) + "x");
    return choices;
}

//==============================================================================
namespace
{
    using Attributes = juce::AudioParameterFloatAttributes;

    juce::NormalisableRange<float> rangeOf (const ParameterRow& row)
    {
        // The curves keep their own constants and ignore the range ends that the framework passes.
        switch (row.curve)
        {
            // The row's interval and skew go unread for the hand-shaped curves.
            case ParameterCurve::level:
                return { row.minimum, row.maximum, [] (float, float, float p) { return ParameterCurves::levelFromNormalised (p); },
                         [] (float, float, float v) { return ParameterCurves::normalisedFromLevel (v); } };
            case ParameterCurve::feedback:
                return { row.minimum, row.maximum, [] (float, float, float p) { return ParameterCurves::feedbackFromNormalised (p); },
                         [] (float, float, float v) { return ParameterCurves::normalisedFromFeedback (v); } };
            case ParameterCurve::skewed: break;
        }

        // A skew below 1 gives the low values more of the travel: with 22 to 200 and skew 0.5,
        // halfway is 22 + 178 * 0.5^2 = 66.5.
        return { row.minimum, row.maximum, row.interval, row.skew };
    }

    Attributes textOf (const ParameterRow& row)
    {
        using namespace ParameterText;
        // Decoded as UTF-8 because a unit may go beyond ASCII: the degree sign is two bytes.
        const auto unit = juce::String::fromUTF8 (row.unit);
        const auto decimals = row.decimals;

        switch (row.text)
        {
            case ParameterTextStyle::level:
                return Attributes()
                    .withStringFromValueFunction ([] (float v, int) { return levelToText (v); })
                    .withValueFromStringFunction ([] (const juce::String& t) { return levelFromText (t); });
            case ParameterTextStyle::delay:
                return Attributes()
                    .withStringFromValueFunction ([] (float v, int) { return delayToText (v); })
                    .withValueFromStringFunction ([] (const juce::String& t) { return delayFromText (t); });
            case ParameterTextStyle::unit:
                return Attributes()
                    .withStringFromValueFunction ([unit, decimals] (float v, int) { return unitToText (v, decimals, unit); })
                    .withValueFromStringFunction ([unit] (const juce::String& t) { return unitFromText (t, unit); });
            // These lambdas keep a reference to the row and live as long as the parameter, so the
            // row must be the table's own element, never a temporary copy. Text that is not "off"
            // falls through to the plain number.
            case ParameterTextStyle::unitOffAtTop:
                return Attributes()
                    .withStringFromValueFunction ([&row, unit, decimals] (float v, int)
                                                  { return offAtTopToText (row, v, unitToText (v, decimals, unit)); })
                    .withValueFromStringFunction ([&row, unit] (const juce::String& t)
                                                  { return offAtTopFromText (row, t).value_or (unitFromText (t, unit)); });
            case ParameterTextStyle::plainNumber:
                return Attributes().withValueFromStringFunction ([] (const juce::String& t) { return unitFromText (t, {}); });
            case ParameterTextStyle::framework: break;
        }

        return {};
    }

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterRow& row)
    {
        const juce::ParameterID id { row.id, row.versionHint };

        switch (row.kind)
        {
            case ParameterKind::choice:
                // A choice row must name its choices function, since the pointer is called
                // unchecked.
                return std::make_unique<juce::AudioParameterChoice> (id, row.name, row.choices(), (int) row.defaultValue);
            case ParameterKind::toggle: return std::make_unique<juce::AudioParameterBool> (id, row.name, row.defaultValue >= 0.5f);
            case ParameterKind::number: break;
        }

        return std::make_unique<juce::AudioParameterFloat> (id, row.name, rangeOf (row), row.defaultValue, textOf (row));
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout KestrelParameters::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The order of adding sets the host's numbering, so moving a row renumbers parameters.
    for (const auto& row : parameterTable)
        layout.add (makeParameter (row));

    return layout;
}
