/*
 * Turns parameter values into text and typed text back into values. One group of functions formats
 * with a given unit and number of decimals; the readout pair picks a coarser form from the row's
 * readout kind and falls back on the row's own unit and decimals. Delays are shown in
 * milliseconds, converted both ways by PT2399DSMChannel. Words for the end positions, such as
 * "inf" and "Off", are recognised separately from numbers.
 */
#include "ParameterText.h"

#include "Parameters.h"
#include "engine/PT2399DSMChannel.h"
#include "text/NumberText.h"

#include <cmath>
#include <string>

namespace ParameterText
{
    juce::String levelToText (float decibels)
    {
        if (decibels <= silenceDecibels)
            return "-inf dB";

        return unitToText (decibels, 1, " dB");
    }

    float levelFromText (const juce::String& text)
    {
        // Tested before the number is parsed, so that "-inf dB" reads back as the off level.
        if (text.containsIgnoreCase ("inf"))
            return silenceDecibels;

        return unitFromText (text, " dB");
    }

    juce::String delayToText (float rpin6)
    {
        return unitToText (PT2399DSMChannel::delayMillisecondsFor (rpin6), 1, " ms");
    }

    float delayFromText (const juce::String& text)
    {
        return PT2399DSMChannel::rpin6ForDelay (unitFromText (text, " ms"));
    }

    juce::String unitToText (float value, int decimals, const juce::String& unit)
    {
        return juce::String (value, decimals) + unit;
    }

    juce::String offAtTopToText (const ParameterRow& row, float value, const juce::String& below)
    {
        // The top of the range stands for off, so the text made for the value is used only below
        // it.
        return value >= row.maximum ? juce::String ("Off") : below;
    }

    std::optional<float> offAtTopFromText (const ParameterRow& row, const juce::String& text)
    {
        if (text.trim().equalsIgnoreCase ("off"))
            return row.maximum;

        // Empty means the text is not "off", and the caller takes it as a number.
        return {};
    }

    float unitFromText (const juce::String& text, const juce::String& unit)
    {
        // The unit is a set of characters to strip from the end, not a suffix: " dB" removes
        // trailing spaces, d and B, so "-6.0 dB" leaves "-6.0".
        return (float) NumberText::leadingNumberFrom (text.trimCharactersAtEnd (unit));
    }
}

//==============================================================================
namespace
{
    // Nearest whole number, halves away from zero, without a plus sign.
    juce::String wholeNumber (double value)
    {
        // The integer cast also drops the sign of a rounded zero: -0.4 gives "0".
        return juce::String ((juce::int64) std::round (value));
    }
}

namespace ParameterText
{
    juce::String readoutToText (const ParameterRow& row, double value)
    {
        const auto unit = juce::String::fromUTF8 (row.unit);

        switch (row.readout)
        {
            // Compared with offLevelDecibels, so that -95.97 shows as off, as normalisedFromLevel
            // places it, and not as "-96 dB".
            case ParameterReadout::level: return value <= offLevelDecibels ? juce::String ("-inf dB") : wholeNumber (value) + " dB";
            case ParameterReadout::delay: return wholeNumber (PT2399DSMChannel::delayMillisecondsFor (value)) + " ms";
            // The value is a fraction: 0.354 shows as "35%", and typing 35 gives 0.35.
            case ParameterReadout::percent: return wholeNumber (value * 100.0) + "%";
            case ParameterReadout::wholeUnit: return wholeNumber (value) + unit;
            case ParameterReadout::wholeUnitOffAtTop: return offAtTopToText (row, (float) value, wholeNumber (value) + unit);
            case ParameterReadout::hostText: break;
        }

        return unitToText ((float) value, row.decimals, unit);
    }

    double readoutFromText (const ParameterRow& row, const juce::String& text)
    {
        const auto number = NumberText::leadingNumberFrom (text);

        switch (row.readout)
        {
            case ParameterReadout::level: return text.containsIgnoreCase ("inf") ? (double) silenceDecibels : number;
            case ParameterReadout::delay: return PT2399DSMChannel::rpin6ForDelay (number);
            case ParameterReadout::percent: return number * 0.01;
            // "Off" gives the row's maximum; other text gives the number parsed above.
            case ParameterReadout::wholeUnitOffAtTop: return offAtTopFromText (row, text).value_or ((float) number);
            case ParameterReadout::wholeUnit:
            case ParameterReadout::hostText: break;
        }

        return number;
    }
}
