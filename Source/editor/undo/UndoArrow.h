#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One of the band's two small arrows: a hook bending back to the left for undo, or on to the
    right for redo. Black as the band's other switches, the lit grey under the mouse, and the unlit
    grey while it is disabled, with nothing to take back or again. */
class UndoArrow : public juce::Button
{
public:
    enum class Direction
    {
        back,
        forward
    };

    UndoArrow (Direction, const juce::String& id);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    const Direction direction;
};
