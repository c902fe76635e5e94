#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A menu entry for something that is listed but cannot be chosen (a preset file that cannot be
    read): drawn as a disabled item of the menu's look, with the reason as its tooltip, which
    a MenuTooltipWindow shows. */
class UnreadableMenuItem : public juce::PopupMenu::CustomComponent,
                           public juce::SettableTooltipClient
{
public:
    /** The menu's look-and-feel, which the item needs before the menu shows it. */
    UnreadableMenuItem (const juce::String& text, const juce::String& reason, juce::LookAndFeel&);
    ~UnreadableMenuItem() override;

    const juce::String& getText() const noexcept { return text; }

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics&) override;

private:
    juce::String text;
};
