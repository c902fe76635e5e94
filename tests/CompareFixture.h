#pragma once

#include "TestHelpers.h"

/** What tests/fixtures/compare-b-active.state holds: a state saved with two settings to compare,
    A and B, while B was active; every parameter they do not name is at its default. */
namespace CompareFixture
{
    inline juce::File file()
    {
        return juce::File (KESTREL_TEST_FIXTURES).getChildFile ("compare-b-active.state");
    }

    inline const TestHelpers::ValuesByID settingsA {
        { ParameterIDs::rpin6, 30.0f },
        { ParameterIDs::feedback, 0.6f },
        { ParameterIDs::wetLevel, -6.0f },
    };

    inline const TestHelpers::ValuesByID settingsB {
        { ParameterIDs::rpin6, 70.0f },     { ParameterIDs::feedback, 0.9f },    { ParameterIDs::modDepth, 25.0f },
        { ParameterIDs::stereoMode, 1.0f }, { ParameterIDs::brightness, 40.0f },
    };
}
