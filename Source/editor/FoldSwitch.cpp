/*
 * A toggle button that draws a small triangle before its text, pointing down while the toggle
 * state is on, which stands for open, and right while it is off.
 */
#include "FoldSwitch.h"

#include "EditorColours.h"

namespace
{
    constexpr float triangleSize = 8.0f;
    constexpr float textGap = 5.0f;
}

FoldSwitch::FoldSwitch (const juce::String& text) : juce::Button (text)
{
    setComponentID ("bandFold");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setClickingTogglesState (true);
}

void FoldSwitch::showOpen (bool open)
{
    // Sends no notification, so showing a state that was set elsewhere does not come back as a
    // click.
    setToggleState (open, juce::dontSendNotification);
}

void FoldSwitch::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setColour (highlighted ? EditorColours::lit : EditorColours::unlit);

    const auto cy = (float) getHeight() * 0.5f;
    const auto half = triangleSize * 0.5f;
    juce::Path triangle;

    // With half at 4, the open triangle is 8 by 4.8 and the closed one 4.8 by 8. Both are centred
    // on x = 4, so the sign turns in place.
    if (getToggleState())
        triangle.addTriangle (0.0f, cy - half * 0.6f, triangleSize, cy - half * 0.6f, half, cy + half * 0.6f);
    else
        triangle.addTriangle (half * 0.4f, cy - half, half * 0.4f, cy + half, half * 1.6f, cy);

    g.fillPath (triangle);

    const auto textX = (int) (triangleSize + textGap);
    g.setFont (font);
    g.drawText (getButtonText(), textX, 0, getWidth() - textX, getHeight(), juce::Justification::centredLeft, false);
}
