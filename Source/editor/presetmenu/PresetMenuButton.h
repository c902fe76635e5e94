#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small "Presets" switch at the right end of the band's top strip, which shows whether the
    band is open or folded: its text and a triangle pointing down, in the quiet grey of the fold
    switch and darker under the mouse. A click opens the preset menu, which is not its business.
    Its component ID is "presetMenu". */
class PresetMenuButton : public juce::Button
{
public:
    PresetMenuButton();

    void setFont (const juce::Font& newFont) { font = newFont; }

    /** The width that shows the text and the triangle. */
    int getIdealWidth() const;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    juce::Font font { juce::FontOptions (12.0f) };
};
