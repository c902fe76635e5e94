#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

struct ParameterRow;

/** A choice parameter in a box dressed as the panel's: its row's choices, bound to the parameter
    both ways. Its component ID is the parameter ID. */
class ParameterChoiceBox : public juce::ComboBox
{
public:
    ParameterChoiceBox (juce::AudioProcessorValueTreeState&, const ParameterRow&);

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
};
