#include "ParameterText.h"

#include "Parameters.h"
#include "engine/PT2399DSMChannel.h"

#include <charconv>
#include <cmath>
#include <string>

//==============================================================================
namespace
{
    struct LeadingNumber
    {
        double value;
        size_t length;   // of its text
    };

    /** The number a text starts with ("12 ms" gives 12), read alike in every locale, since hosts
        may set their own. JUCE's own parser would overflow on a long exponent. Beyond the range of
        doubles it is an infinity of its sign. */
    std::optional<LeadingNumber> leadingNumber (const std::string& text)
    {
        const auto* begin = text.data() + (text.starts_with ('+') ? 1 : 0);
        double value = 0.0;
        const auto [end, error] = std::from_chars (begin, text.data() + text.size(), value);

        if (error == std::errc::invalid_argument)
            return {};

        if (error == std::errc::result_out_of_range)
        {
            // Large exponents overflow, large negative ones underflow to zero.
            const auto exponent = std::string_view (begin, (size_t) (end - begin)).find_first_of ("eE");
            const auto tiny = exponent != std::string_view::npos && begin[exponent + 1] == '-';
            value = tiny ? 0.0 : (*begin == '-' ? -HUGE_VAL : HUGE_VAL);
        }

        return LeadingNumber { value, (size_t) (end - text.data()) };
    }
}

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
        return value >= row.maximum ? juce::String ("Off") : below;
    }

    std::optional<float> offAtTopFromText (const ParameterRow& row, const juce::String& text)
    {
        if (text.trim().equalsIgnoreCase ("off"))
            return row.maximum;

        return {};
    }

    std::optional<double> finiteNumberFrom (const juce::String& text)
    {
        const auto s = text.trim().toStdString();
        const auto number = leadingNumber (s);

        if (! number || number->length != s.size() || ! std::isfinite (number->value))
            return {};

        return number->value;
    }

    double leadingNumberFrom (const juce::String& text)
    {
        const auto number = leadingNumber (text.trimStart().toStdString());
        return number && ! std::isnan (number->value) ? number->value : 0.0;
    }

    float unitFromText (const juce::String& text, const juce::String& unit)
    {
        return (float) leadingNumberFrom (text.trimCharactersAtEnd (unit));
    }
}

//==============================================================================
namespace
{
    // Nearest whole number, halves away from zero, without a plus sign.
    juce::String wholeNumber (double value)
    {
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
            case ParameterReadout::level: return value <= offLevelDecibels ? juce::String ("-inf dB") : wholeNumber (value) + " dB";
            case ParameterReadout::delay: return wholeNumber (PT2399DSMChannel::delayMillisecondsFor (value)) + " ms";
            case ParameterReadout::percent: return wholeNumber (value * 100.0) + "%";
            case ParameterReadout::wholeUnit: return wholeNumber (value) + unit;
            case ParameterReadout::wholeUnitOffAtTop: return offAtTopToText (row, (float) value, wholeNumber (value) + unit);
            case ParameterReadout::hostText: break;
        }

        return unitToText ((float) value, row.decimals, unit);
    }

    double readoutFromText (const ParameterRow& row, const juce::String& text)
    {
        const auto number = leadingNumberFrom (text);

        switch (row.readout)
        {
            case ParameterReadout::level: return text.containsIgnoreCase ("inf") ? (double) silenceDecibels : number;
            case ParameterReadout::delay: return PT2399DSMChannel::rpin6ForDelay (number);
            case ParameterReadout::percent: return number * 0.01;
            case ParameterReadout::wholeUnitOffAtTop: return offAtTopFromText (row, text).value_or ((float) number);
            case ParameterReadout::wholeUnit:
            case ParameterReadout::hostText: break;
        }

        return number;
    }
}
