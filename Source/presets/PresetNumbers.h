#pragma once

#include "Preset.h"
#include "UserPresetFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The presets numbered in the preset menu's order: the factory presets from 0, then the user's
    presets that can be chosen (UserPresetFolder::choosableInMenuOrder). A MIDI program change
    counts in it. Message thread. */
namespace PresetNumbers
{
    /** Applies the preset of this number as the menu applies it; false when no preset has the
        number, or its file cannot be read now. */
    bool apply (juce::AudioProcessor&, int number, const UserPresetFolder&, Preset::Levels);
}
