#pragma once

#include "editor/midilearn/MidiLearnMenu.h"
#include "editor/midilearn/RightClickMenu.h"
#include "undo/UndoHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The slider of a parameter's control, whose wheel movements are gestures of their own for the
    host, as the framework makes them, while a run of them is one step of the undo history
    (UndoHistory::WheelMovement). A right click opens the menu that learns a MIDI controller for
    the parameter. */
class WheelRunSlider : public RightClickMenu<juce::Slider>
{
public:
    /** For the parameter at this index of the table. */
    WheelRunSlider (UndoHistory&, MidiLearn&, size_t tableIndex);

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    juce::PopupMenu createMenu() override { return midiLearnMenu.create(); }

private:
    UndoHistory& history;
    const size_t parameter;
    MidiLearnMenu midiLearnMenu;
};
