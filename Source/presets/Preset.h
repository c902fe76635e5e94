#pragma once

#include "processor/ParameterDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A preset: a name, and the values it gives parameters, in their own units, by parameter ID. A
    user preset is read from its file (UserPresetFile); a factory preset is written in the code
    (FactoryPresets). Both are applied here. */
struct Preset
{
    juce::String name;
    ParameterDocument::Values values;

    /** Whether each parameter's change comes inside a gesture, so that a host records it as the
        user's. The factory presets come without, as they always have. */
    enum class Gestures
    {
        none,
        each
    };

    /** Whether the level parameters take the preset's values or stay as they are. */
    enum class Levels
    {
        take,
        keep
    };

    /** Sets every parameter of the processor: to the preset's value, held to the parameter's
        range, or to its default where the preset names none (a preset saved by an older build, or
        a factory preset, which names only what differs from the defaults). */
    void apply (juce::AudioProcessor&, Gestures, Levels) const;
};
