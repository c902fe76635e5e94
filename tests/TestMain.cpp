#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

// The processor, its parameters and the editor need JUCE's message manager and its GUI set-up.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // Editors keep the user's zoom in the configuration folder, and the user presets live in the
    // data folder; the tests get folders of their own, so that they neither read nor change those
    // of whoever runs them.
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto configHome = temporary.getNonexistentChildFile ("kestrel-tests-config", {});
    const auto dataHome = temporary.getNonexistentChildFile ("kestrel-tests-data", {});
    configHome.createDirectory();
    dataHome.createDirectory();
    setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();

    configHome.deleteRecursively();
    dataHome.deleteRecursively();
    return result;
}
