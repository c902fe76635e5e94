#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The three factory presets. A preset is a recipe, not a stored state: every parameter goes back
    to its default, then a few take fixed values. The editor's preset buttons and the command-line
    tools apply them through here. */
namespace FactoryPresets
{
    inline constexpr int numPresets = 3;

    /** The name shown for a preset; the index is clamped to the presets that exist. */
    juce::String getName (int index);

    /** The preset with this name (in any letter case) or index; -1 when there is none. */
    int find (const juce::String& nameOrIndex);

    /** Applies a preset (index clamped) through the parameters, notifying the host of every change. */
    void apply (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters, int index);
}
