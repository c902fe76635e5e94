#pragma once

#include "Preset.h"

/** The three factory presets. Each names only what differs from the defaults, so every other
    parameter goes back to its default. The editor's preset buttons and the command-line tools
    apply them through here. */
namespace FactoryPresets
{
    inline constexpr int numPresets = 3;

    /** The preset at an index, clamped to the presets that exist. */
    const Preset& get (int index);

    /** The name shown for a preset; the index is clamped to the presets that exist. */
    juce::String getName (int index);

    /** The preset with this name (in any letter case) or index; -1 when there is none. */
    int find (const juce::String& nameOrIndex);

    /** Applies a preset (index clamped), notifying the host of every change, without gestures. */
    void apply (juce::AudioProcessor&, int index);
}
