#pragma once

#include "midilearn/MidiLearn.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The items of a parameter control's right-click menu that assign it a MIDI controller:
    "Learn MIDI controller", ticked while the parameter waits for one (chosen again, it stops
    waiting); and where a controller or note is assigned, it ("MIDI controller 7", "MIDI note 60",
    greyed) and "Forget MIDI controller". */
class MidiLearnMenu
{
public:
    MidiLearnMenu (MidiLearn&, const juce::String& parameterID);

    void addItemsTo (juce::PopupMenu&) const;

    /** A menu of these items alone. */
    juce::PopupMenu create() const;

private:
    MidiLearn& midiLearn;
    const juce::String parameterID;
};
