/*
 * Carries the editor's zoom and band to and from a state's XML, leaving out usual values.
 */
#include "EditorView.h"

#include "ZoomSteps.h"

namespace
{
    const juce::Identifier zoomAttribute { "editorZoom" };
    const juce::Identifier bandAttribute { "editorBand" };
    constexpr const char* folded = "folded";
}

void EditorView::writeTo (juce::XmlElement& state) const
{
    if (const auto current = zoom.get(); current != unset && current != ZoomSteps::standard)
        state.setAttribute (zoomAttribute, current);

    if (band.get() == bandFolded)
        state.setAttribute (bandAttribute, folded);
}

void EditorView::takeFrom (juce::XmlElement& state)
{
    // A missing attribute reads as 0, which is no zoom step, so the standard zoom follows below.
    const auto savedZoom = state.getIntAttribute (zoomAttribute);
    const auto savedBand = state.getStringAttribute (bandAttribute);
    // Removed before the check for open editors, so that they leave the state either way.
    state.removeAttribute (zoomAttribute);
    state.removeAttribute (bandAttribute);

    if (openEditors.load() != 0)
        return;

    zoom.set (ZoomSteps::isStep (savedZoom) ? savedZoom : ZoomSteps::standard);
    band.set (savedBand == folded ? bandFolded : bandOpen);
}
