#pragma once

#include "EditorColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** How the panel dresses the parts that more than one place uses. */
namespace PanelStyle
{
    /** A choice box: black text, arrow and outline on the panel's grey. */
    inline void styleChoiceBox (juce::ComboBox& box)
    {
        box.setColour (juce::ComboBox::backgroundColourId, EditorColours::panel);
        box.setColour (juce::ComboBox::textColourId, juce::Colours::black);
        box.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
        box.setColour (juce::ComboBox::outlineColourId, juce::Colours::black);
    }

    /** A caption under a control: black and centred. */
    inline void styleCaption (juce::Label& caption)
    {
        caption.setJustificationType (juce::Justification::centred);
        caption.setColour (juce::Label::textColourId, juce::Colours::black);
    }
}
