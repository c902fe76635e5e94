#pragma once

#include "editor/CustomTooltipComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The tooltips of a pop-up menu's entries (UnreadableMenuItem), in the look of the editor's own
    tooltips. A menu is a window of its own, over the editor, where the editor's tooltip cannot go,
    so a framework tooltip window shows them, while the menu is open. */
class MenuTooltipWindow : public juce::TooltipWindow
{
public:
    explicit MenuTooltipWindow (const juce::Font&);
    ~MenuTooltipWindow() override;

private:
    class Look : public juce::LookAndFeel_V4
    {
    public:
        explicit Look (const juce::Font& fontToUse) : font (fontToUse) {}

        juce::Rectangle<int> getTooltipBounds (const juce::String&, juce::Point<int> screenPos, juce::Rectangle<int> parentArea) override;
        void drawTooltip (juce::Graphics&, const juce::String&, int width, int height) override;

    private:
        juce::Font font;
    };

    Look look;
};
