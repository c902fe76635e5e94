#pragma once

#include "UndoArrow.h"
#include "editor/WindowShortcuts.h"
#include "undo/UndoHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CustomTooltipComponent;

/** The band's undo and redo arrows, side by side: each takes a step of the processor's undo
    history back or again, is greyed while there is none, and names the step in its tooltip ("Undo
    Delay Time", "Redo Preset KESTREL"). The usual shortcuts do the same wherever the editor's
    window takes keys (WindowShortcuts): Ctrl Z undoes, Ctrl Shift Z and Ctrl Y redo. The arrows'
    component IDs are "undo" and "redo", their own "undoArrows". */
class UndoArrows : public juce::Component,
                   private juce::ChangeListener
{
public:
    UndoArrows (UndoHistory&, CustomTooltipComponent&);
    ~UndoArrows() override;

    /** Two arrows side by side, each in a square as high as the band's strip switches (16 pixels),
        apart enough to take their own clicks and near enough to read as a pair. */
    static constexpr int arrowGap = 4;
    static constexpr int idealWidth = 2 * 16 + arrowGap;

    /** Undoes or redoes for a shortcut; false when the key is neither. */
    bool handleShortcut (const juce::KeyPress&);

    void resized() override;
    void parentHierarchyChanged() override { shortcuts.listenInWindowOf (*this); }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { showSteps(); }

    /** Enables each arrow and names its step, as the history stands. */
    void showSteps();

    UndoHistory& history;
    CustomTooltipComponent& tooltip;
    UndoArrow undoArrow { UndoArrow::Direction::back, "undo" };
    UndoArrow redoArrow { UndoArrow::Direction::forward, "redo" };
    WindowShortcuts shortcuts { [this] (const juce::KeyPress& key) { return handleShortcut (key); } };
};
