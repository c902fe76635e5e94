#include "Parameters.h"

#include "engine/PT2399DSMChannel.h"
#include "PluginProcessor.h"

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

    float unitFromText (const juce::String& text, const juce::String& unit)
    {
        // Text that is no number reads as 0, and so does "nan".
        const auto number = leadingNumber (text.trimCharactersAtEnd (unit).trimStart().toStdString());
        return number && ! std::isnan (number->value) ? (float) number->value : 0.0f;
    }
}

//==============================================================================
namespace
{
    using Attributes = juce::AudioParameterFloatAttributes;

    std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name, juce::NormalisableRange<float> range,
                                                          float defaultValue, Attributes attributes)
    {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, ParameterIDs::versionHint }, name, std::move (range),
                                                            defaultValue, std::move (attributes));
    }

    std::unique_ptr<juce::AudioParameterFloat> makeLevel (const char* id, const char* name)
    {
        // The curve keeps its own constants and ignores the range ends that the framework passes.
        juce::NormalisableRange<float> range { silenceDecibels, 12.0f,
                                               [] (float, float, float p) { return ParameterCurves::levelFromNormalised (p); },
                                               [] (float, float, float v) { return ParameterCurves::normalisedFromLevel (v); } };

        return makeFloat (id, name, std::move (range), 0.0f,
                          Attributes()
                              .withStringFromValueFunction ([] (float v, int) { return ParameterText::levelToText (v); })
                              .withValueFromStringFunction ([] (const juce::String& t) { return ParameterText::levelFromText (t); }));
    }

    /** "1x" to "32x", in the order of the processor's table of factors. */
    juce::StringArray oversamplingChoices()
    {
        juce::StringArray choices;
        for (const auto factor : PT2399EffectDSMProcessor::oversamplingFactors)
            choices.add (juce::String (factor) + "x");
        return choices;
    }

    Attributes unitAttributes (const juce::String& unit, int decimals)
    {
        return Attributes()
            .withStringFromValueFunction ([unit, decimals] (float v, int) { return ParameterText::unitToText (v, decimals, unit); })
            .withValueFromStringFunction ([unit] (const juce::String& t) { return ParameterText::unitFromText (t, unit); });
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout KestrelParameters::createLayout()
{
    using Range = juce::NormalisableRange<float>;
    namespace ID = ParameterIDs;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (makeLevel (ID::inputLevel, "Input Level"));
    layout.add (makeLevel (ID::dryLevel, "Dry Level"));
    layout.add (makeLevel (ID::wetLevel, "Wet Level"));

    layout.add (makeFloat (ID::rpin6, "Delay Time", Range { PT2399Model::minRpin6, PT2399Model::maxRpin6, 0.01f, 0.4f }, 10.0f,
                           Attributes()
                               .withStringFromValueFunction ([] (float v, int) { return ParameterText::delayToText (v); })
                               .withValueFromStringFunction ([] (const juce::String& t) { return ParameterText::delayFromText (t); })));

    layout.add (makeFloat (ID::feedbackHpf, "HPF", Range { PT2399Model::minFeedbackHpfHz, PT2399Model::maxFeedbackHpfHz, 1.0f, 1.0f },
                           10.0f, unitAttributes (" Hz", 0)));

    layout.add (makeFloat (
        ID::feedback, "Feedback",
        Range { 0.0f, PT2399Model::maxFeedback, [] (float, float, float p) { return ParameterCurves::feedbackFromNormalised (p); },
                [] (float, float, float v) { return ParameterCurves::normalisedFromFeedback (v); } },
        0.0f, Attributes().withValueFromStringFunction ([] (const juce::String& t) { return ParameterText::unitFromText (t, {}); })));

    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ID::oversample, ParameterIDs::versionHint }, "Oversample",
                                                              oversamplingChoices(), PT2399EffectDSMProcessor::defaultOversampleIndex));

    layout.add (makeFloat (ID::c3, "DSM", Range { 22.0f, 200.0f, 0.1f, 0.5f }, 100.0f, unitAttributes (" nF", 1)));
    layout.add (makeFloat (ID::c6, "Demod", Range { 22.0f, 200.0f, 0.1f, 0.5f }, 100.0f, unitAttributes (" nF", 1)));
    layout.add (makeFloat (ID::brightness, "Brightness", Range { 0.0f, 100.0f, 1.0f, 1.0f }, 0.0f, unitAttributes ("%", 0)));

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ID::boostActivated, ParameterIDs::versionHint },
                                                            "Boost Activated", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ID::passthrough, ParameterIDs::versionHint }, "Passthrough",
                                                            false));

    return layout;
}
