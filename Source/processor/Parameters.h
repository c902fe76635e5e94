#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

/** The IDs of KESTREL's parameters, in the processor's parameter order. They are also the keys of
    the saved state, the editor's bindings and the factory presets. */
namespace ParameterIDs
{
    inline constexpr const char* inputLevel = "INPUT_LEVEL";
    inline constexpr const char* dryLevel = "DRY_LEVEL";
    inline constexpr const char* wetLevel = "WET_LEVEL";
    inline constexpr const char* rpin6 = "RPIN6";
    inline constexpr const char* feedbackHpf = "FEEDBACK_HPF";
    inline constexpr const char* feedback = "FEEDBACK";
    inline constexpr const char* oversample = "OVERSAMPLE";
    inline constexpr const char* c3 = "C3";
    inline constexpr const char* c6 = "C6";
    inline constexpr const char* brightness = "BRIGHTNESS";
    inline constexpr const char* boostActivated = "BOOST_ACTIVATED";
    inline constexpr const char* passthrough = "PASSTHROUGH";

    inline constexpr std::array<const char*, 12> all { inputLevel, dryLevel, wetLevel, rpin6,      feedbackHpf,    feedback,
                                                       oversample, c3,       c6,       brightness, boostActivated, passthrough };

    inline constexpr int versionHint = 1;

    /** The three levels in dB, which share their curve, texts and off position. */
    inline bool isLevel (const juce::String& id)
    {
        return id == inputLevel || id == dryLevel || id == wetLevel;
    }
}

/** Levels at or below this many dB are off: the level sliders' lowest stretch, "-inf dB". */
inline constexpr float silenceDecibels = -96.0f;

/** Levels above silence that still read as off: they round to -96 dB, and sit on the off position. */
inline constexpr double offLevelDecibels = -95.95;

/** The mappings between a parameter's value and its normalised position, for the parameters
    whose travel is shaped by hand rather than by a skew factor, and from a level to its gain. */
namespace ParameterCurves
{
    /** Level in dB to gain; silenceDecibels and below is silence. */
    float gainForLevel (float decibels);

    /** Levels in dB: the lowest twentieth is off, then -12 dB to 0 dB, a flat 0 dB stretch, and 0 dB to +12 dB. */
    float levelFromNormalised (float proportion);
    float normalisedFromLevel (float decibels);

    /** Feedback: exponential from 0 to 1 over the first 0.66 of the travel, then linear up to 2. */
    float feedbackFromNormalised (float proportion);
    float normalisedFromFeedback (float feedback);
}

/** The conversions between parameter values and the texts that hosts show and users type. */
namespace ParameterText
{
    juce::String levelToText (float decibels);
    float levelFromText (const juce::String& text);

    juce::String delayToText (float rpin6);
    float delayFromText (const juce::String& text);

    juce::String unitToText (float value, int decimals, const juce::String& unit);
    float unitFromText (const juce::String& text, const juce::String& unit);

    /** The whole text as a finite number, or nothing: "12abc", "nan", "inf" and "" are not numbers. */
    std::optional<double> finiteNumberFrom (const juce::String& text);
}

/** Builds the twelve parameters in the processor's order. */
namespace KestrelParameters
{
    juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
}
