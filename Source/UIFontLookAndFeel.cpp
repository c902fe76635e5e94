/*
 * Gives buttons, popup menus, combo boxes and labels the editor's own typeface. While no typeface
 * is set, each override falls back to what LookAndFeel_V4 would return, so text still draws.
 */
#include "PluginEditor.h"

namespace
{
    juce::Font fontAt (const juce::Typeface::Ptr& typeface, float height)
    {
        return juce::Font (juce::FontOptions (typeface).withHeight (height));
    }
}

juce::Font PT2399EffectEditor::UIFontLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    if (typeface == nullptr)
        return LookAndFeel_V4::getTextButtonFont (button, buttonHeight);

    // Follows the button's height but stops shrinking at 12: a button 20 high gets 18, one 10 high
    // gets 12.
    return fontAt (typeface, (float) juce::jmax (buttonHeight - 2, 12));
}

juce::Font PT2399EffectEditor::UIFontLookAndFeel::getPopupMenuFont()
{
    return typeface != nullptr ? fontAt (typeface, 13.0f) : LookAndFeel_V4::getPopupMenuFont();
}

juce::Font PT2399EffectEditor::UIFontLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return typeface != nullptr ? fontAt (typeface, 13.0f) : LookAndFeel_V4::getComboBoxFont (box);
}

juce::Font PT2399EffectEditor::UIFontLookAndFeel::getLabelFont (juce::Label& label)
{
    return typeface != nullptr ? fontAt (typeface, 13.0f) : LookAndFeel_V4::getLabelFont (label);
}
