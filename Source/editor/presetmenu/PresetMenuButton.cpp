/*
 * Draws a text and a triangle against the right edge, and reports the width they need, both from
 * the same font and PanelStyle measures.
 */
#include "PresetMenuButton.h"

#include "editor/look/PanelStyle.h"

PresetMenuButton::PresetMenuButton() : juce::Button ("Presets")
{
    setComponentID ("presetMenu");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

int PresetMenuButton::getIdealWidth() const
{
    // Rounded up, so that a fraction of a pixel does not cut the text.
    return (int) std::ceil (juce::GlyphArrangement::getStringWidth (font, getButtonText()) + PanelStyle::switchTextGap
                            + PanelStyle::switchTriangleWidth);
}

void PresetMenuButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // Right-aligned: the triangle at the right edge, the text before it.
    const auto triangleX = (float) getWidth() - PanelStyle::switchTriangleWidth;
    g.setColour (PanelStyle::switchColour (highlighted));
    g.fillPath (PanelStyle::switchTriangle (triangleX, (float) getHeight() * 0.5f, true));

    g.setFont (font);
    // The false turns off the ellipsis for text too long.
    g.drawText (getButtonText(), 0, 0, (int) (triangleX - PanelStyle::switchTextGap), getHeight(), juce::Justification::centredRight,
                false);
}
