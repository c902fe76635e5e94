/*
 * A right-aligned label that rewrites its text from a load meter on each timer tick; it holds the
 * meter by reference, so the meter must outlive it.
 */
#include "CpuLoadLabel.h"

#include "EditorColours.h"

CpuLoadLabel::CpuLoadLabel (const LoadMeter& meterToShow) : meter (meterToShow)
{
    setComponentID ("cpu");
    setColour (juce::Label::textColourId, EditorColours::unlit);
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setJustificationType (juce::Justification::centredRight);
    startTimer (1);
}

void CpuLoadLabel::showLoad()
{
    setText ("CPU: " + juce::String ((int) std::round (meter.load())) + "%", juce::dontSendNotification);
}
