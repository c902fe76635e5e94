/*
 * Holds the factory presets in a fixed table and gives access to them by index or by text. Both
 * get and apply clamp the index, while find reports a miss as -1, so a caller must check its
 * result first: passed on, -1 would choose preset 0.
 */
#include "FactoryPresets.h"

#include "processor/Parameters.h"

namespace
{
    namespace ID = ParameterIDs;

    // The order is the numbering: find returns these positions and PresetNumbers counts from them,
    // so moving an entry changes what a program number chooses.
    const Preset presets[FactoryPresets::numPresets] {
        { "KESTREL", { { ID::boostActivated, 1.0 } } },
        { "NO-INPUT MIXER",
          { { ID::boostActivated, 1.0 }, { ID::feedback, 1.0 }, { ID::rpin6, 50.0 }, { ID::inputLevel, -96.0 }, { ID::dryLevel, -96.0 } } },
        { "PT2399",
          { { ID::boostActivated, 0.0 },
            { ID::c3, 100.0 },
            { ID::c6, 100.0 },
            { ID::brightness, 0.0 },
            { ID::feedbackHpf, 10.0 },
            { ID::rpin6, 11.893543 },
            { ID::feedback, 0.5 },
            { ID::inputLevel, 0.0 },
            { ID::dryLevel, 0.0 },
            { ID::wetLevel, 0.0 },
            { ID::oversample, 4.0 } } },
    };
}

namespace FactoryPresets
{
    const Preset& get (int index)
    {
        return presets[juce::jlimit (0, numPresets - 1, index)];
    }

    juce::String getName (int index)
    {
        return get (index).name;
    }

    int find (const juce::String& nameOrIndex)
    {
        const auto text = nameOrIndex.trim();

        // "pt2399" and " 2 " both give 2; "3" and "02" match nothing.
        for (int i = 0; i < numPresets; ++i)
            if (text.equalsIgnoreCase (presets[i].name) || text == juce::String (i))
                return i;

        return -1;
    }

    void apply (juce::AudioProcessor& processor, int index)
    {
        get (index).apply (processor, Preset::Gestures::none, Preset::Levels::take);
    }
}
