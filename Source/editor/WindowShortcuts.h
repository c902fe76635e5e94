#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Keyboard shortcuts heard at the top of the window a component is in, where key presses arrive
    when no component has the keyboard focus and where those that a focused one leaves end up. So
    they work wherever the window gets keys, without the editor taking the focus, which in a host
    would keep the host's own shortcuts from it after every click on a knob. */
class WindowShortcuts : private juce::KeyListener
{
public:
    /** Takes a key press; true when it was a shortcut and is used up. */
    using Handler = std::function<bool (const juce::KeyPress&)>;

    explicit WindowShortcuts (Handler);
    ~WindowShortcuts() override;

    /** Listens at the top of the window the component is in now: for the component's
        parentHierarchyChanged. */
    void listenInWindowOf (juce::Component&);

    /** Stops listening. */
    void stop() { listenAt (nullptr); }

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return handler (key); }
    void listenAt (juce::Component* window);

    Handler handler;
    juce::Component::SafePointer<juce::Component> source;
};
