#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The label over a group of the band's parts: its title, and a hairline in the panel's unlit
    grey from there to the group's right end, so that the groups stand apart without boxes. Its
    title is its accessible title too; its component ID is "group." and the title. */
class GroupLabel : public juce::Component
{
public:
    GroupLabel (const juce::String& title, const juce::Font&);

    void paint (juce::Graphics&) override;

private:
    juce::Font font;
};
