#include "MenuTooltipWindow.h"

namespace
{
    // A little right of the mouse and above it, as the editor's tooltips go above their control,
    // so that the entries below, where the mouse is more likely to go next, stay in sight.
    constexpr int offsetFromMouse = 12;
    constexpr int delayMs = 700;
}

MenuTooltipWindow::MenuTooltipWindow (const juce::Font& font) : juce::TooltipWindow (nullptr, delayMs), look (font)
{
    setLookAndFeel (&look);
}

MenuTooltipWindow::~MenuTooltipWindow()
{
    setLookAndFeel (nullptr);
}

juce::Rectangle<int> MenuTooltipWindow::Look::getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                                                juce::Rectangle<int> parentArea)
{
    const auto size = CustomTooltipComponent::boxSizeFor (text, font);
    const auto above = screenPos.y - offsetFromMouse - size.y;
    const auto y = above >= parentArea.getY() ? above : screenPos.y + offsetFromMouse;
    return juce::Rectangle<int> (screenPos.x + offsetFromMouse, y, size.x, size.y).constrainedWithin (parentArea);
}

void MenuTooltipWindow::Look::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (juce::Colours::transparentBlack);
    CustomTooltipComponent::drawBox (g, juce::Rectangle<int> (width, height).toFloat(), text, font);
}
