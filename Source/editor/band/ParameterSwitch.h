#pragma once

#include "editor/midilearn/MidiLearnMenu.h"
#include "editor/midilearn/RightClickMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

struct ParameterRow;

/** A switch parameter that each click turns on or off, bound to the parameter both ways; a right
    click opens its MIDI learning menu. Its component ID is the parameter ID. */
class ParameterSwitch : public RightClickMenu<juce::ToggleButton>
{
public:
    ParameterSwitch (juce::AudioProcessorValueTreeState&, const ParameterRow&, MidiLearn&);

    juce::PopupMenu createMenu() override { return midiLearnMenu.create(); }

private:
    juce::AudioProcessorValueTreeState::ButtonAttachment attachment;
    MidiLearnMenu midiLearnMenu;
};
