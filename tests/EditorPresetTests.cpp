/*
 * Checks the factory presets as the user meets them: stepping with the two buttons, going back by
 * a click on the name, and the values and texts that follow. The expected values are kept as
 * differences from the defaults, and expectValues() compares the whole parameter table with them.
 * messUp() moves other parameters beforehand, so a preset that sets just its own values fails. The
 * last test shows that opening an editor picks the first name without applying that preset.
 */
#include "EditorTestFixture.h"
#include "presets/FactoryPresets.h"

using namespace TestHelpers;

namespace
{
    namespace ID = ParameterIDs;

    // What each preset leaves away from the defaults; every other parameter is at its default.
    using Values = ValuesByID;
    const Values kestrelValues { { ID::boostActivated, 1.0f } };
    const Values noInputMixer {
        { ID::inputLevel, -96.0f }, { ID::dryLevel, -96.0f }, { ID::rpin6, 50.0f }, { ID::feedback, 1.0f }, { ID::boostActivated, 1.0f },
    };
    const Values pt2399Values { { ID::rpin6, 11.89f }, { ID::feedback, 0.5f } };

    void expectValues (PT2399EffectDSMProcessor& processor, const Values& expected, const char* preset)
    {
        // The values are in the order of parameterTable, so one index serves both. Parameters that
        // are not in expected are compared with their defaults.
        const auto values = freshValuesWith (expected);
        for (size_t i = 0; i < parameterTable.size(); ++i)
            EXPECT_NEAR (getParameter (processor, parameterTable[i].id), values[i], 1.0e-4f) << preset << ": " << parameterTable[i].id;
    }

    // None of the three value lists names these four parameters, so a preset has to reset them
    // itself.
    void messUp (PT2399EffectDSMProcessor& processor)
    {
        setParameter (processor, ParameterIDs::passthrough, 1.0f);
        setParameter (processor, ParameterIDs::c3, 30.0f);
        setParameter (processor, ParameterIDs::oversample, 1.0f);
        setParameter (processor, ParameterIDs::wetLevel, -20.0f);
    }
}

TEST_F (EditorTest, StepsThroughThePresetsBothWays)
{
    auto& presets = part<PresetSelector> ("presets");
    auto& name = part<juce::Label> ("presetName");
    auto& next = part<juce::Button> ("nextPreset");
    auto& previous = part<juce::Button> ("previousPreset");

    EXPECT_EQ (name.getText(), "KESTREL");
    EXPECT_EQ (presets.getCurrentPreset(), 0);

    // The steps build on each other and must keep their order: next goes 0, 1, 2 and wraps to 0,
    // then previous wraps to 2 and comes back down to 0.
    const struct
    {
        juce::Button& button;
        int preset;
        const char* name;
        const Values& values;
    } steps[] {
        { next, 1, "NO-INPUT MIXER", noInputMixer },     { next, 2, "PT2399", pt2399Values },
        { next, 0, "KESTREL", kestrelValues },           { previous, 2, "PT2399", pt2399Values },
        { previous, 1, "NO-INPUT MIXER", noInputMixer }, { previous, 0, "KESTREL", kestrelValues },
    };

    for (const auto& step : steps)
    {
        messUp (processor);
        // The handler is called directly, so its work is done when the call returns and no message
        // loop is needed.
        step.button.onClick();

        EXPECT_EQ (presets.getCurrentPreset(), step.preset);
        EXPECT_EQ (name.getText(), step.name);
        expectValues (processor, step.values, step.name);
    }
}

TEST_F (EditorTest, ShowsAPresetsValuesAtOnce)
{
    auto& presets = part<PresetSelector> ("presets");

    presets.applyPreset (1);
    // Read straight after applyPreset(): the texts must not wait for a later timer tick. The
    // preset's rpin6 of 50 reads as 603 ms.
    EXPECT_EQ (caption (ParameterIDs::rpin6).getText(), "Delay (603 ms)");
    EXPECT_EQ (valueLabel (ParameterIDs::inputLevel).getText(), "-inf dB");
    EXPECT_EQ (parameter (processor, ParameterIDs::dryLevel).getCurrentValueAsText(), "-inf dB");

    presets.applyPreset (2);
    EXPECT_EQ (caption (ParameterIDs::rpin6).getText(), "Delay (166 ms)");
    // The preset applied before turned the boost on, so this shows that it is turned off again.
    EXPECT_EQ (part<juce::ToggleButton> ("boost").getToggleState(), false);

    // Out-of-range indices are held to the presets that exist.
    presets.applyPreset (7);
    EXPECT_EQ (presets.getCurrentPreset(), 2);
    presets.applyPreset (-3);
    EXPECT_EQ (presets.getCurrentPreset(), 0);
}

TEST_F (EditorTest, GoesBackToTheFirstPresetWhenTheNameIsClicked)
{
    auto& presets = part<PresetSelector> ("presets");
    auto& name = part<juce::Label> ("presetName");
    presets.applyPreset (2);
    messUp (processor);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // Builds a plain single click without a drag. The component is what differs between the calls
    // below, and it is how the selector tells a click on the name from others.
    const auto releaseOn = [&] (juce::Component& component)
    { return juce::MouseEvent (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, {}, now, 1, false); };

    presets.mouseUp (releaseOn (name));

    EXPECT_EQ (name.getText(), "KESTREL");
    expectValues (processor, kestrelValues, "KESTREL");

    // A release anywhere else does nothing.
    presets.applyPreset (1);
    presets.mouseUp (releaseOn (presets));
    presets.mouseUp (releaseOn (part ("cpu")));
    EXPECT_EQ (presets.getCurrentPreset(), 1);
}

TEST (FactoryPresets, AreFoundByNameOrIndex)
{
    // Names match regardless of capitals but have to be complete, so "PT" finds nothing. A number
    // counts as an index, with spaces around it allowed, and 3 is already past the last preset.
    const struct
    {
        const char* text;
        int index;
    } cases[] {
        { "KESTREL", 0 }, { "no-input mixer", 1 }, { "PT2399", 2 }, { "2", 2 }, { " 1 ", 1 }, { "3", -1 }, { "", -1 }, { "PT", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FactoryPresets::find (c.text), c.index) << c.text;

    EXPECT_EQ (FactoryPresets::getName (1), "NO-INPUT MIXER");
}

TEST (FactoryPresets, StartEveryEditorOnTheFirstName)
{
    PT2399EffectDSMProcessor processor;
    // Set before an editor exists and then replaced by the first editor's preset, whose feedback
    // is 0.5.
    setParameter (processor, ParameterIDs::feedback, 1.2f);

    PT2399EffectEditor first (processor);
    dynamic_cast<PresetSelector&> (*EditorTest::find (first, "presets")).applyPreset (2);

    // Both editors are open on the same processor at this point; the second does not take over the
    // selection of the first.
    PT2399EffectEditor second (processor);
    auto& presets = dynamic_cast<PresetSelector&> (*EditorTest::find (second, "presets"));
    EXPECT_EQ (dynamic_cast<juce::Label&> (*presets.findChildWithID ("presetName")).getText(), "KESTREL");
    EXPECT_EQ (presets.getCurrentPreset(), 0);
    // The first preset has feedback at its default, which is not 0.5, so opening the second editor
    // has applied nothing.
    EXPECT_NEAR (getParameter (processor, ParameterIDs::feedback), 0.5f, 1.0e-5f);
}
