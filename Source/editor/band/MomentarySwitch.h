#pragma once

#include "editor/midilearn/MidiLearnMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A switch parameter held on as a footswitch is: on while the mouse holds the switch down, off
    when it lets go, each press one gesture so that hosts record it. A Shift-click, or "Latch" in
    the menu of a right click, keeps it on until the next click. It lights while the parameter is
    on, whoever turned it on: the mouse, the latch, a host or a controller; a host that turns it off
    ends the latch. Its component ID is the parameter ID. */
class MomentarySwitch : public juce::ToggleButton
{
public:
    MomentarySwitch (juce::RangedAudioParameter&, MidiLearn&);
    ~MomentarySwitch() override;

    /** The menu of a right click: "Latch", ticked while latched, to latch it or let it go; then
        the items that learn a MIDI controller or note for it (MidiLearnMenu). */
    juce::PopupMenu createMenu();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void press();
    void release();
    void setLatched (bool);
    void showValue (float value);

    juce::ParameterAttachment attachment;
    MidiLearnMenu midiLearnMenu;
    bool pressed = false;
    bool latched = false;
};
