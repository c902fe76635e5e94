#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Renderer
{
    /** --preset: a factory preset by index. */
    struct PresetSetting
    {
        int index;
    };

    /** --preset with the name of a user preset, or --preset-file: a preset file, checked when it is applied. */
    struct UserPresetSetting
    {
        juce::File file;
    };

    /** --set: one parameter in its own units. */
    struct ParameterSetting
    {
        juce::String id;
        double value;   // as given; clamped when applied
    };

    /** --state: a saved state file, checked when it is applied. */
    struct StateSetting
    {
        juce::File file;
    };

    using Setting = std::variant<PresetSetting, UserPresetSetting, ParameterSetting, StateSetting>;

    /** --at: a parameter set at a time of the render, as a host's automation sets it. */
    struct TimedSetting
    {
        double time;      // seconds, or samples
        bool inSamples;   // the time was given with the suffix "smp"
        ParameterSetting setting;

        /** The sample at which it takes effect. */
        juce::int64 sampleAt (double sampleRate) const noexcept
        {
            return inSamples ? (juce::int64) time : (juce::int64) std::llround (time * sampleRate);
        }
    };

    /** What a command line asks for. Files are resolved against the working folder. */
    struct RenderOptions
    {
        bool showHelp = false;
        bool listParameters = false;

        juce::File input, output;               // both set, or both empty when only a state or a preset is saved
        juce::File stateToSave;                 // empty when there is none
        juce::String presetToSave;              // the name of a user preset to save; empty when there is none
        std::vector<Setting> settings;          // in command-line order: later ones win
        std::vector<TimedSetting> automation;   // in command-line order

        int blockSize = 512;
        std::optional<double> tailSeconds;   // the processor's own tail length when not given
        std::optional<double> bpm;           // the tempo a host's play head reports; none when not given

        bool rendersAudio() const noexcept { return input != juce::File(); }
    };

    inline constexpr int maxBlockSize = 1 << 20;
    inline constexpr double maxTailSeconds = 3600.0;
    inline constexpr double maxAtSeconds = 86400.0;   // a day of audio

    /** Reads the arguments after the program name, as the bytes the system hands over; throws a
        RenderError for anything it cannot use, an argument that is not UTF-8 text among them. */
    RenderOptions parseArguments (const std::vector<std::string>& arguments);

    juce::String helpText();
}
