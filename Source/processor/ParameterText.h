#pragma once

#include <juce_core/juce_core.h>

#include <optional>

struct ParameterRow;

/** The conversions between parameter values and the texts that hosts show and users type. */
namespace ParameterText
{
    juce::String levelToText (float decibels);
    float levelFromText (const juce::String& text);

    juce::String delayToText (float rpin6);
    float delayFromText (const juce::String& text);

    juce::String unitToText (float value, int decimals, const juce::String& unit);
    float unitFromText (const juce::String& text, const juce::String& unit);

    /** A stage that the top of its range turns off: "Off" there, the value in its unit below; and
        "off" read back as the top. */
    juce::String offAtTopToText (const ParameterRow&, float value, const juce::String& below);
    std::optional<float> offAtTopFromText (const ParameterRow&, const juce::String& text);

    /** The editor's readout of a value, as the row's readout says ("144 ms"). */
    juce::String readoutToText (const ParameterRow&, double value);

    /** The value that a text typed into the editor gives, read in the readout's units ("400 ms",
        "-inf"); text that is no number reads as 0, and a number past the range of doubles as an infinity. */
    double readoutFromText (const ParameterRow&, const juce::String& text);
}
