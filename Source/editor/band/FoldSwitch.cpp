/*
 * Draws a triangle and a text as one switch, whose toggle state alone decides which way the
 * triangle points.
 */
#include "FoldSwitch.h"

#include "editor/look/PanelStyle.h"

FoldSwitch::FoldSwitch (const juce::String& text) : juce::Button (text)
{
    setComponentID ("bandFold");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setClickingTogglesState (true);
}

void FoldSwitch::showOpen (bool open)
{
    // Without a notification, so that showing a state does not count as a click and call onClick.
    setToggleState (open, juce::dontSendNotification);
}

void FoldSwitch::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setColour (PanelStyle::switchColour (highlighted));
    g.fillPath (PanelStyle::switchTriangle (0.0f, (float) getHeight() * 0.5f, getToggleState()));

    const auto textX = (int) (PanelStyle::switchTriangleWidth + PanelStyle::switchTextGap);
    g.setFont (font);
    g.drawText (getButtonText(), textX, 0, getWidth() - textX, getHeight(), juce::Justification::centredLeft, false);
}
