#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

/** A preset of the user's own: a name, and the values it gives parameters, in their own units, by
    parameter ID. Unlike a factory preset it is a stored state, read from a file (UserPresetFile). */
struct UserPreset
{
    juce::String name;
    std::map<juce::String, double> values;

    /** Sets every parameter of the processor as the user would turn it, each inside a change
        gesture so that a host records it: to the preset's value, held to the parameter's range, or
        to its default where the preset names none (a preset saved by an older build). With
        keepLevels the level parameters stay as they are. */
    void apply (juce::AudioProcessor&, bool keepLevels) const;
};
