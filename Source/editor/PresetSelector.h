#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class CustomTooltipComponent;

/** The factory presets: the name of the current one between buttons for the previous and the
    next, and a click on the name for the first. Every editor starts on the first name, whatever
    the parameters hold. Its parts' component IDs are "presetName", "previousPreset" and "nextPreset". */
class PresetSelector : public juce::Component
{
public:
    PresetSelector (juce::AudioProcessor&, juce::AudioProcessorValueTreeState&, CustomTooltipComponent&, const juce::Font& nameFont);
    ~PresetSelector() override;

    /** Applies a preset (the index held to the presets that exist) and shows its name. */
    void applyPreset (int index);
    int getCurrentPreset() const noexcept { return currentPreset; }

    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    juce::Label nameLabel;
    juce::TextButton previousButton, nextButton;
    int currentPreset = 0;
};
