#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small switch that opens and folds the band under the panel: a triangle pointing down while
    the band is open and right while it is folded, followed by a text, in the panel's quiet grey and
    darker under the mouse. Its component ID is "bandFold". */
class FoldSwitch : public juce::Button
{
public:
    explicit FoldSwitch (const juce::String& text);

    /** Shows the band open or folded. */
    void showOpen (bool open);

    void setFont (const juce::Font& newFont) { font = newFont; }

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    juce::Font font { juce::FontOptions (12.0f) };
};
