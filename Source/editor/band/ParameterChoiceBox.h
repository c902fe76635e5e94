#pragma once

#include "editor/midilearn/MidiLearnMenu.h"
#include "editor/midilearn/RightClickMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

struct ParameterRow;

/** A choice parameter in a box dressed as the panel's: its row's choices, bound to the parameter
    both ways; a right click opens its MIDI learning menu. Its component ID is the parameter ID. */
class ParameterChoiceBox : public RightClickMenu<juce::ComboBox>
{
public:
    ParameterChoiceBox (juce::AudioProcessorValueTreeState&, const ParameterRow&, MidiLearn&);

    juce::PopupMenu createMenu() override { return midiLearnMenu.create(); }

private:
    MidiLearnMenu midiLearnMenu;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
};
