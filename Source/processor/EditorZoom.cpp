/*
 * Carries the zoom into and out of the saved state's root element as a single attribute.
 */
#include "EditorZoom.h"

#include "ZoomSteps.h"

namespace
{
    const juce::Identifier zoomAttribute { "editorZoom" };
}

void EditorZoom::writeTo (juce::XmlElement& state) const
{
    if (const auto current = get(); current != unset && current != ZoomSteps::standard)
        state.setAttribute (zoomAttribute, current);
}

void EditorZoom::takeFrom (juce::XmlElement& state)
{
    const auto saved = state.getIntAttribute (zoomAttribute);
    // Removed even when an open editor ignores the value, so that it does not stay among the
    // parameters.
    state.removeAttribute (zoomAttribute);

    if (openEditors.load() == 0)
        set (ZoomSteps::isStep (saved) ? saved : ZoomSteps::standard);
}
