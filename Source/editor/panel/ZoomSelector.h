#pragma once

#include "editor/WindowShortcuts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** The editor's zoom control: "Zoom: 150%" in the panel's quiet grey, darker under the mouse, with
    a menu of the zooms on a click, and the usual shortcuts: Ctrl with + (or =) and - step the zoom,
    Ctrl 0 goes back to 100 %. It shows the zoom it is given and reports what the user chooses; what
    a zoom does is the editor's business. Its component ID is "zoom".

    The shortcuts are heard wherever the editor's window takes keys (WindowShortcuts). */
class ZoomSelector : public juce::Label
{
public:
    ZoomSelector();
    ~ZoomSelector() override;

    /** Called with the zoom in percent the user chose, from the menu or a shortcut. */
    std::function<void (int percent)> onChoice;

    void showZoom (int percent);

    /** The user chose a zoom: it shows and goes to onChoice. */
    void choose (int percent);

    /** The menu of the zooms, the one shown ticked; the item IDs are the percents. */
    juce::PopupMenu createMenu() const;

    /** Chooses the zoom a shortcut asks for; false when the key is no zoom shortcut. */
    bool handleShortcut (const juce::KeyPress&);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override { shortcuts.listenInWindowOf (*this); }

private:
    /** The zoom a key press asks for, or nothing when it is no zoom shortcut. */
    std::optional<int> zoomForShortcut (const juce::KeyPress&) const;

    int zoom = 0;
    WindowShortcuts shortcuts { [this] (const juce::KeyPress& key) { return handleShortcut (key); } };
};
