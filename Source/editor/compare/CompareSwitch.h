#pragma once

#include "compare/ABCompare.h"
#include "undo/UndoHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The A/B compare in the band's strip: the letters A and B side by side, the one of the set the
    parameters hold lit, and after them the small triangle of a menu. A click on the letters
    switches to the other set; a click on the triangle, or a right click, opens the menu, to copy
    one set over the other. Each is one step of the undo history. Its timer keeps the lit letter
    current when a state loaded or a step undone switches the sets. Its component ID is "compare". */
class CompareSwitch : public juce::Button,
                      private juce::Timer
{
public:
    CompareSwitch (ABCompare&, UndoHistory&, const juce::Font&);
    ~CompareSwitch() override;

    /** The width that shows the letters and the triangle. */
    static int getIdealWidth();

    /** Switches to the other set, or copies a set over the other, as one step of the undo history. */
    void switchSets();
    void copy (ABCompare::Set from);

    /** The menu: "Copy A to B" and "Copy B to A". */
    juce::PopupMenu createMenu();

    void mouseDown (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void timerCallback() override;

    /** Lights the letter of the set the parameters hold. */
    void showActiveSet();

    ABCompare& compare;
    UndoHistory& history;
    juce::Font font;
    ABCompare::Set shown = ABCompare::Set::a;
};
