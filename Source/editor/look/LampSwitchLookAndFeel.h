#pragma once

#include "UIFontLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a switch as a round dark button with a lamp in its middle, lit while the switch is on: the
    band's switches, which have their captions under them. Drawn rather than taken from a strip, so
    it is sharp at every zoom. Their menus are in the editor's typeface. */
class LampSwitchLookAndFeel : public UIFontLookAndFeel
{
public:
    using UIFontLookAndFeel::UIFontLookAndFeel;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
