#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

struct ParameterRow;

/** A switch parameter that each click turns on or off, bound to the parameter both ways. Its
    component ID is the parameter ID. */
class ParameterSwitch : public juce::ToggleButton
{
public:
    ParameterSwitch (juce::AudioProcessorValueTreeState&, const ParameterRow&);

private:
    juce::AudioProcessorValueTreeState::ButtonAttachment attachment;
};
