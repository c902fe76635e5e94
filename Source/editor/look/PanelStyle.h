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

    /** The small switches drawn as text (the band's fold switch, its preset menu): black, as
        the captions are, so that they are as plain to see; the lit grey under the mouse. */
    inline juce::Colour switchColour (bool highlighted)
    {
        return highlighted ? EditorColours::lit : juce::Colours::black;
    }

    /** The width of those switches' small triangle, and the gap between it and their text. */
    inline constexpr float switchTriangleWidth = 8.0f;
    inline constexpr float switchTextGap = 5.0f;

    /** The small triangle of those switches, from x and centred on cy: pointing down (open, or a
        menu), or right (folded). */
    inline juce::Path switchTriangle (float x, float cy, bool pointingDown)
    {
        constexpr float size = switchTriangleWidth, half = size * 0.5f;
        juce::Path triangle;

        if (pointingDown)
            triangle.addTriangle (x, cy - half * 0.6f, x + size, cy - half * 0.6f, x + half, cy + half * 0.6f);
        else
            triangle.addTriangle (x + half * 0.4f, cy - half, x + half * 0.4f, cy + half, x + half * 1.6f, cy);

        return triangle;
    }

    /** A caption under a control: black and centred. */
    inline void styleCaption (juce::Label& caption)
    {
        caption.setJustificationType (juce::Justification::centred);
        caption.setColour (juce::Label::textColourId, juce::Colours::black);
    }
}
