/*
 * A tooltip window with its own look, which measures and draws the box through
 * CustomTooltipComponent with the same font, so that the text fits the box.
 */
#include "MenuTooltipWindow.h"

namespace
{
    // As the framework's own tooltips: a little below and right of the mouse.
    constexpr int offsetFromMouse = 12;
    constexpr int delayMs = 700;
}

// The null parent makes JUCE show the tip in a desktop window of its own.
MenuTooltipWindow::MenuTooltipWindow (const juce::Font& font) : juce::TooltipWindow (nullptr, delayMs), look (font)
{
    setLookAndFeel (&look);
}

MenuTooltipWindow::~MenuTooltipWindow()
{
    // The member look is destroyed before the base class, which must not be left pointing at it.
    setLookAndFeel (nullptr);
}

juce::Rectangle<int> MenuTooltipWindow::Look::getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                                               juce::Rectangle<int> parentArea)
{
    const auto size = CustomTooltipComponent::boxSizeFor (text, font);
    // A mouse at (100, 50) puts the box at (112, 62), moved back if it would leave parentArea.
    return juce::Rectangle<int> (screenPos.x + offsetFromMouse, screenPos.y + offsetFromMouse, size.x, size.y).constrainedWithin (parentArea);
}

void MenuTooltipWindow::Look::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (juce::Colours::transparentBlack);
    CustomTooltipComponent::drawBox (g, juce::Rectangle<int> (width, height).toFloat(), text, font);
}
