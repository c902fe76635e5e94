/*
 * Turns the meter's load into whole-percent text, so that 12.6 reads "CPU: 13%", and sets the
 * label only when that text differs, which is the answer its timer rests on.
 */
#include "CpuLoadLabel.h"

#include "editor/look/EditorColours.h"

CpuLoadLabel::CpuLoadLabel (const LoadMeter& meterToShow) : meter (meterToShow)
{
    setComponentID ("cpu");
    setColour (juce::Label::textColourId, EditorColours::unlit);
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setJustificationType (juce::Justification::centredRight);
}

bool CpuLoadLabel::showLoad()
{
    const auto text = "CPU: " + juce::String ((int) std::round (meter.load())) + "%";

    if (text == getText())
        return false;

    setText (text, juce::dontSendNotification);
    return true;
}
