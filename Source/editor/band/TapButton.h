#pragma once

#include "editor/WindowShortcuts.h"
#include "editor/midilearn/MidiLearnMenu.h"
#include "editor/midilearn/RightClickMenu.h"
#include "tempo/TapTempo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The tap tempo switch: each click, or the key T wherever the editor's window takes keys, is a
    tap, and it is lit while a count of taps goes on. The beat it hears goes to onBeat. A right
    click is no tap: it opens the menu that learns a MIDI controller or note for the TAP parameter.
    Its component ID is "tap". */
class TapButton : public RightClickMenu<juce::ToggleButton>,
                  private juce::Timer
{
public:
    /** Milliseconds from any fixed moment. */
    using Clock = std::function<double()>;

    explicit TapButton (MidiLearn&, Clock clock = &juce::Time::getMillisecondCounterHiRes);
    ~TapButton() override;

    juce::PopupMenu createMenu() override { return midiLearnMenu.create(); }

    /** A tap, now. */
    void tap();

    /** Taps for the key T; false for any other key. */
    bool handleKey (const juce::KeyPress&);

    /** Called with the beat in milliseconds, averaged over the last taps, from the second tap of a count on. */
    std::function<void (double beatMs)> onBeat;

    /** Lights the switch while a count goes on; its timer calls it until the count ends. */
    void showTapping();

    /** Lights the switch while the host holds the TAP parameter on, as a footswitch pressed. */
    void showHeld (bool held);

    void parentHierarchyChanged() override { shortcuts.listenInWindowOf (*this); }

private:
    void timerCallback() override { showTapping(); }

    Clock clock;
    TapTempo tempo;
    bool heldByHost = false;
    WindowShortcuts shortcuts;
    MidiLearnMenu midiLearnMenu;
};
