#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// The processor, its parameters and the editor need JUCE's message manager and its GUI set-up.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
