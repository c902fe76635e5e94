#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** The editor's zoom control: "Zoom: 150%" in the panel's quiet grey, darker under the mouse, with
    a menu of the zooms on a click, and the usual shortcuts: Ctrl with + (or =) and - step the zoom,
    Ctrl 0 goes back to 100 %. It shows the zoom it is given and reports what the user chooses; what
    a zoom does is the editor's business. Its component ID is "zoom".

    The shortcuts are heard at the top of the window it is in, where key presses arrive when no
    component has the keyboard focus and where those that a focused one leaves end up. So they work
    wherever the window gets keys, without the editor taking the focus, which in a host would keep
    the host's own shortcuts from it after every click on a knob. */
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
    void parentHierarchyChanged() override;

private:
    struct ShortcutListener : juce::KeyListener
    {
        explicit ShortcutListener (ZoomSelector& selector) : owner (selector) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return owner.handleShortcut (key); }
        ZoomSelector& owner;
    };

    void listenForShortcutsOn (juce::Component* window);

    /** The zoom a key press asks for, or nothing when it is no zoom shortcut. */
    std::optional<int> zoomForShortcut (const juce::KeyPress&) const;

    int zoom = 0;
    ShortcutListener shortcutListener { *this };
    juce::Component::SafePointer<juce::Component> shortcutSource;
};
