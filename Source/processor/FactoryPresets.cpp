/*
 * Holds the built-in presets as short lists of settings laid over the parameters' defaults, finds
 * them by name or index and applies them through the host.
 */
#include "FactoryPresets.h"

#include "Parameters.h"

namespace
{
    struct Setting
    {
        const char* parameterID;
        float value;   // in the parameter's own units
    };

    struct Preset
    {
        const char* name;
        std::initializer_list<Setting> settings;
    };

    namespace ID = ParameterIDs;

    // A preset's position here is the index that getName(), find() and apply() use, so reordering
    // changes what a number picks.
    const Preset presets[FactoryPresets::numPresets] {
        { "KESTREL", { { ID::boostActivated, 1.0f } } },
        { "NO-INPUT MIXER",
          { { ID::boostActivated, 1.0f },
            { ID::feedback, 1.0f },
            { ID::rpin6, 50.0f },
            { ID::inputLevel, -96.0f },
            { ID::dryLevel, -96.0f } } },
        { "PT2399",
          { { ID::boostActivated, 0.0f },
            { ID::c3, 100.0f },
            { ID::c6, 100.0f },
            { ID::brightness, 0.0f },
            { ID::feedbackHpf, 10.0f },
            { ID::rpin6, 11.893543f },
            { ID::feedback, 0.5f },
            { ID::inputLevel, 0.0f },
            { ID::dryLevel, 0.0f },
            { ID::wetLevel, 0.0f },
            { ID::oversample, 4.0f } } },
    };

    // Clamps the index: the -1 that find() returns for an unknown name would pick the first
    // preset, so test for it before calling apply().
    const Preset& presetAt (int index)
    {
        return presets[juce::jlimit (0, FactoryPresets::numPresets - 1, index)];
    }
}

namespace FactoryPresets
{
    juce::String getName (int index)
    {
        return presetAt (index).name;
    }

    int find (const juce::String& nameOrIndex)
    {
        const auto text = nameOrIndex.trim();

        // An index matches only as plainly written: "2" finds the third preset, "02" finds none.
        for (int i = 0; i < numPresets; ++i)
            if (text.equalsIgnoreCase (presets[i].name) || text == juce::String (i))
                return i;

        return -1;
    }

    void apply (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters, int index)
    {
        // Defaults go first, so that no earlier setting survives in a parameter the preset leaves
        // out; done last, they would wipe the preset.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        // The table's values are in the parameters' own units while the host takes 0 to 1, hence
        // the conversion; an ID the tree does not know is skipped.
        for (const auto& setting : presetAt (index).settings)
            if (auto* parameter = parameters.getParameter (setting.parameterID))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.value));
    }
}
