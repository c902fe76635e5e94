#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Makes the embedded typeface the font of labels, buttons, combo boxes and menus, and of the
    editor's other texts. Without a typeface everything keeps the framework's fonts. */
class UIFontLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit UIFontLookAndFeel (juce::Typeface::Ptr typefaceToUse = {}) : typeface (std::move (typefaceToUse)) {}

    void setTypeface (juce::Typeface::Ptr newTypeface) { typeface = std::move (newTypeface); }
    const juce::Typeface::Ptr& getTypeface() const noexcept { return typeface; }

    /** The typeface at a height, or the framework's font at that height without one. */
    juce::Font fontOfHeight (float height) const;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;

private:
    juce::Typeface::Ptr typeface;
};
