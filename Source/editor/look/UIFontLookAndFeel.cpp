/*
 * Supplies the fonts of the framework's controls from one optional typeface, with each override
 * falling back to the stock font when there is none.
 */
#include "UIFontLookAndFeel.h"

juce::Font UIFontLookAndFeel::fontOfHeight (float height) const
{
    if (typeface != nullptr)
        return juce::Font (juce::FontOptions (typeface).withHeight (height));

    return juce::Font (juce::FontOptions (height));
}

juce::Font UIFontLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    if (typeface == nullptr)
        return LookAndFeel_V4::getTextButtonFont (button, buttonHeight);

    // Two less than the button's height but at least 12: a height of 24 gives 22, a height of 10
    // gives 12.
    return fontOfHeight ((float) juce::jmax (buttonHeight - 2, 12));
}

juce::Font UIFontLookAndFeel::getPopupMenuFont()
{
    return typeface != nullptr ? fontOfHeight (13.0f) : LookAndFeel_V4::getPopupMenuFont();
}

juce::Font UIFontLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return typeface != nullptr ? fontOfHeight (13.0f) : LookAndFeel_V4::getComboBoxFont (box);
}

juce::Font UIFontLookAndFeel::getLabelFont (juce::Label& label)
{
    return typeface != nullptr ? fontOfHeight (13.0f) : LookAndFeel_V4::getLabelFont (label);
}
