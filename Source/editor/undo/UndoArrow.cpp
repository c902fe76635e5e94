#include "UndoArrow.h"

#include "editor/look/EditorColours.h"
#include "editor/look/PanelStyle.h"

namespace
{
    // For the strip's switches' height of 16 pixels: the head's length and half its height, the
    // hook's radius and the shaft's stroke, drawn as finely as the switches' triangles.
    constexpr float headLength = 5.0f, headHalfHeight = 3.5f;
    constexpr float hookRadius = 3.5f;
    constexpr float shaftThickness = 1.5f;

    /** The undo arrow in a box of this size: its head at the top pointing left, its shaft running
        right and bending down and back in a half circle. */
    juce::Path backArrow (float width, float height)
    {
        const auto top = height * 0.5f - hookRadius;
        const auto hookX = width - 2.0f - hookRadius;

        juce::Path shaft;
        shaft.startNewSubPath (headLength, top);
        shaft.lineTo (hookX, top);
        shaft.addCentredArc (hookX, top + hookRadius, hookRadius, hookRadius, 0.0f, 0.0f, juce::MathConstants<float>::pi);
        shaft.lineTo (headLength + 2.0f, top + 2.0f * hookRadius);

        juce::Path arrow;
        juce::PathStrokeType (shaftThickness).createStrokedPath (arrow, shaft);
        arrow.addTriangle (1.0f, top, headLength + 1.0f, top - headHalfHeight, headLength + 1.0f, top + headHalfHeight);
        return arrow;
    }
}

UndoArrow::UndoArrow (Direction directionToPoint, const juce::String& id) : juce::Button (id), direction (directionToPoint)
{
    setComponentID (id);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void UndoArrow::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto width = (float) getWidth();
    auto arrow = backArrow (width, (float) getHeight());

    if (direction == Direction::forward)
        arrow.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (width, 0.0f));

    g.setColour (isEnabled() ? PanelStyle::switchColour (highlighted) : EditorColours::unlit);
    g.fillPath (arrow);
}
