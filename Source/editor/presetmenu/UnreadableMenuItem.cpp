/*
 * Measures and paints a popup menu row through the look-and-feel it is given, with its text greyed
 * and never highlighted.
 */
#include "UnreadableMenuItem.h"

UnreadableMenuItem::UnreadableMenuItem (const juce::String& itemText, const juce::String& reason, juce::LookAndFeel& lookAndFeel)
    : juce::PopupMenu::CustomComponent (false), text (itemText)
{
    setTooltip (reason);
    setLookAndFeel (&lookAndFeel);
}

UnreadableMenuItem::~UnreadableMenuItem()
{
    // Lets go of the look, which the item does not own, before the base classes are destroyed.
    setLookAndFeel (nullptr);
}

void UnreadableMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    getLookAndFeel().getIdealPopupMenuItemSize (text, false, -1, idealWidth, idealHeight);
}

void UnreadableMenuItem::paint (juce::Graphics& g)
{
    getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), false, false, false, false, false, text, {}, nullptr, nullptr);
}
