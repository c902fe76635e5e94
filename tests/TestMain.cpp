#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>

// The processor, its parameters and the editor need JUCE's message manager and its GUI set-up.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // Editors keep the user's zoom in the configuration folder; the tests get a folder of their own,
    // so that they neither read nor change the zoom of whoever runs them.
    const auto configHome = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kestrel-tests-config", {});
    configHome.createDirectory();
    setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();

    configHome.deleteRecursively();
    return result;
}
