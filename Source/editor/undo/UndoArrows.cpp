/*
 * Keeps two arrow buttons in line with an undo history. Clicks and shortcuts call the history, and
 * its change messages come back to showSteps(), which renews the arrows' enabled state and texts.
 */
#include "UndoArrows.h"

#include "editor/CustomTooltipComponent.h"

UndoArrows::UndoArrows (UndoHistory& historyToShow, CustomTooltipComponent& tooltipToUse) : history (historyToShow), tooltip (tooltipToUse)
{
    setComponentID ("undoArrows");

    undoArrow.onClick = [this] { history.undo(); };
    redoArrow.onClick = [this] { history.redo(); };
    addAndMakeVisible (undoArrow);
    addAndMakeVisible (redoArrow);

    history.addChangeListener (this);
    // The history reports later changes, so the state it already has is shown here.
    showSteps();
}

UndoArrows::~UndoArrows()
{
    shortcuts.stop();
    history.removeChangeListener (this);
}

bool UndoArrows::handleShortcut (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    // Alt is refused because Windows reports AltGr as Ctrl and Alt together, and AltGr types
    // characters.
    if (! modifiers.isCommandDown() || modifiers.isAltDown())
        return false;

    // Letters come upper or lower case, as the keyboard's layout and Shift give them.
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());

    if (letter == 'z' && ! modifiers.isShiftDown())
        history.undo();
    else if (letter == 'z' || (letter == 'y' && ! modifiers.isShiftDown()))
        history.redo();
    else
        return false;

    // The key counts as taken even when the history has no step left.
    return true;
}

void UndoArrows::showSteps()
{
    const auto show = [this] (UndoArrow& arrow, const juce::String& verb, const juce::String& step)
    {
        arrow.setEnabled (step.isNotEmpty());
        const auto text = step.isNotEmpty() ? verb + " " + step : "Nothing to " + verb.toLowerCase();
        arrow.setTitle (text);
        tooltip.registerTooltip (arrow, text);
    };

    show (undoArrow, "Undo", history.stepToUndo());
    show (redoArrow, "Redo", history.stepToRedo());
}

void UndoArrows::resized()
{
    // At the ideal width of 36 each arrow gets (36 - 4) / 2 = 16, the right one starting at 20.
    const auto width = (getWidth() - arrowGap) / 2;
    undoArrow.setBounds (0, 0, width, getHeight());
    redoArrow.setBounds (getWidth() - width, 0, width, getHeight());
}
