/*
 * Splits one run of numbers between the factory presets and the user's presets, and reads a user
 * preset's file only once its number is chosen.
 */
#include "PresetNumbers.h"

#include "FactoryPresets.h"
#include "UserPresetFile.h"

namespace PresetNumbers
{
    bool apply (juce::AudioProcessor& processor, int number, const UserPresetFolder& folder, Preset::Levels levels)
    {
        if (number < 0)
            return false;

        if (number < FactoryPresets::numPresets)
        {
            // The levels argument has no effect here: a factory preset takes its own levels.
            FactoryPresets::apply (processor, number);
            return true;
        }

        const auto userPresets = UserPresetFolder::choosableInMenuOrder (folder.list());
        // With three factory presets, number 5 is position 2 among the user's.
        const auto position = (size_t) (number - FactoryPresets::numPresets);

        if (position >= userPresets.size())
            return false;

        // Read again: the file may have changed since the folder was listed.
        const auto reading = UserPresetFile::read (userPresets[position].file);

        if (! reading.preset)
            return false;

        reading.preset->apply (processor, Preset::Gestures::each, levels);
        return true;
    }
}
