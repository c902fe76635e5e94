#include "Parameters.h"

#include "engine/PT2399DSMChannel.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

//==============================================================================
namespace ParameterCurves
{
    float gainForLevel (float decibels)
    {
        return decibels > silenceDecibels ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
    }

    float levelFromNormalised (float proportion)
    {
        if (proportion < 0.0f)
            return silenceDecibels;

        const auto q = std::min (proportion, 1.0f);

        if (q <= 0.05f)
            return silenceDecibels;
        if (q <= 0.45f)
            return (q - 0.05f) / 0.4f * 12.0f - 12.0f;
        if (q <= 0.55f)
            return 0.0f;

        return (q - 0.55f) / 0.45f * 12.0f;
    }

    float normalisedFromLevel (float decibels)
    {
        if (decibels < silenceDecibels)
            return 0.0f;

        const auto w = std::min (decibels, 12.0f);

        // Everything from just above the off level up to -12 dB lands on the off stretch's top end.
        if (w <= (float) offLevelDecibels)
            return 0.0f;
        if (w <= -12.0f)
            return 0.05f;
        if (w < 0.0f)
            return (w + 12.0f) / 12.0f * 0.4f + 0.05f;
        if (w <= 0.0f)
            return 0.5f;

        return w / 12.0f * 0.45f + 0.55f;
    }

    static float expTwoMinusOne()
    {
        return std::exp (2.0f) - 1.0f;
    }

    float feedbackFromNormalised (float proportion)
    {
        const auto q = std::clamp (proportion, 0.0f, 1.0f);

        if (q <= 0.66f)
            return (std::exp (2.0f * q / 0.66f) - 1.0f) / expTwoMinusOne();

        return (q - 0.66f) * 2.9411767f + 1.0f;
    }

    float normalisedFromFeedback (float feedback)
    {
        const auto w = std::clamp (feedback, 0.0f, PT2399Model::maxFeedback);

        if (w <= 1.0f)
            return std::log (expTwoMinusOne() * w + 1.0f) * 0.5f * 0.66f;

        return (w - 1.0f) * 0.34f + 0.66f;
    }
}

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
            case ParameterReadout::wholeUnit:
            case ParameterReadout::hostText: break;
        }

        return number;
    }
}

//==============================================================================
bool ParameterIDs::isLevel (const juce::String& id)
{
    const auto* row = findParameterRow (id);
    return row != nullptr && row->curve == ParameterCurve::level;
}

const ParameterRow* findParameterRow (const juce::String& id)
{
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
    return { "Dual", "Ping-pong", "Cross" };
}

juce::StringArray ParameterChoices::oversampling()
{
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
            case ParameterCurve::level:
                return { row.minimum, row.maximum, [] (float, float, float p) { return ParameterCurves::levelFromNormalised (p); },
                         [] (float, float, float v) { return ParameterCurves::normalisedFromLevel (v); } };
            case ParameterCurve::feedback:
                return { row.minimum, row.maximum, [] (float, float, float p) { return ParameterCurves::feedbackFromNormalised (p); },
                         [] (float, float, float v) { return ParameterCurves::normalisedFromFeedback (v); } };
            case ParameterCurve::skewed: break;
        }

        return { row.minimum, row.maximum, row.interval, row.skew };
    }

    Attributes textOf (const ParameterRow& row)
    {
        using namespace ParameterText;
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

    for (const auto& row : parameterTable)
        layout.add (makeParameter (row));

    return layout;
}
