/*
 * Steps through the factory presets in a ring and shows the name of the current one. The two
 * buttons and a click on the name all end in applyPreset, which sets the index, hands it to
 * FactoryPresets::apply with the processor and the parameter tree, and then updates the label. The
 * index is this component's own: a parameter changed elsewhere moves neither it nor the name.
 */
#include "PresetSelector.h"

#include "CustomTooltipComponent.h"
#include "processor/FactoryPresets.h"

namespace
{
    constexpr int buttonWidth = 22;
    constexpr int gap = 6;   // between the name and the previous button; the next one overlaps the name by 4
}

PresetSelector::PresetSelector (juce::AudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& parameterTree,
                                CustomTooltipComponent& tooltip, const juce::Font& nameFont)
    : processor (processorToUse), parameters (parameterTree)
{
    setComponentID ("presets");

    nameLabel.setComponentID ("presetName");
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    nameLabel.setFont (nameFont);
    // The label gets the clicks, not this component, so mouseUp hears of them only through this
    // listener. Clicks beside the name also reach mouseUp, which is why it checks eventComponent.
    nameLabel.addMouseListener (this, false);
    tooltip.registerTooltip (nameLabel, "KESTREL v" + juce::String (JucePlugin_VersionString));
    addAndMakeVisible (nameLabel);

    const auto setUpStepButton = [&] (juce::TextButton& button, const char* id, const char* text, int step, const char* tip)
    {
        button.setComponentID (id);
        button.setButtonText (text);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        // Stepping back is adding numPresets - 1, which keeps the left side of % from going
        // negative. With 5 presets, back from 0 is (0 + 4) % 5 = 4, and forward from 4 is (4 + 1)
        // % 5 = 0.
        button.onClick = [this, step] { applyPreset ((currentPreset + step) % FactoryPresets::numPresets); };
        tooltip.registerTooltip (button, tip);
        addAndMakeVisible (button);
    };

    setUpStepButton (previousButton, "previousPreset", "<", FactoryPresets::numPresets - 1, "Previous preset");
    setUpStepButton (nextButton, "nextPreset", ">", 1, "Next preset");

    nameLabel.setText (FactoryPresets::getName (currentPreset), juce::dontSendNotification);
}

PresetSelector::~PresetSelector()
{
    nameLabel.removeMouseListener (this);
}

void PresetSelector::applyPreset (int index)
{
    // Held to the range rather than wrapped: -1 gives the first preset, and an index past the end
    // the last.
    currentPreset = juce::jlimit (0, FactoryPresets::numPresets - 1, index);
    FactoryPresets::apply (processor, parameters, currentPreset);
    nameLabel.setText (FactoryPresets::getName (currentPreset), juce::dontSendNotification);
}

void PresetSelector::resized()
{
    const auto height = getHeight();
    previousButton.setBounds (0, 0, buttonWidth, height);
    // At a width of 200 the name runs from 28 to 182 and the next button starts at 178. Below a
    // width of 46 the name's width would be negative, so it stops at 0.
    nameLabel.setBounds (buttonWidth + gap, 0, juce::jmax (0, getWidth() - 2 * buttonWidth - 2), height);
    nextButton.setBounds (getWidth() - buttonWidth, 0, buttonWidth, height);
}

void PresetSelector::mouseUp (const juce::MouseEvent& e)
{
    // A click on the name goes back to the first preset.
    if (e.eventComponent == &nameLabel)
        applyPreset (0);
}
