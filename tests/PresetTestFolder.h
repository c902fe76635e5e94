#pragma once

#include "TestHelpers.h"
#include "presets/UserPresetFile.h"
#include "presets/UserPresetFolder.h"

#include <gtest/gtest.h>

namespace TestHelpers
{
    /** The user presets' folder, under the tests' own data folder (TestMain); empty while it lives. */
    struct EmptyPresetFolder
    {
        EmptyPresetFolder() { root.deleteRecursively(); }
        ~EmptyPresetFolder() { root.deleteRecursively(); }

        /** Writes a preset of a fresh processor with these values, at a path below the folder. */
        juce::File write (const juce::String& path, const juce::String& name, const ValuesByID& values = {}) const
        {
            PT2399EffectDSMProcessor processor;
            for (const auto& [id, value] : values)
                setParameter (processor, id.toRawUTF8(), value);

            const auto file = root.getChildFile (path);
            file.getParentDirectory().createDirectory();
            EXPECT_TRUE (UserPresetFile::write (file, name, processor.parameters).wasOk()) << path;
            return file;
        }

        const juce::File root = UserPresetFolder::defaultLocation();
    };
}
