#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Mouse events on a component, as the window would hand them to it. */
namespace MouseEvents
{
    /** A press, drag or release at a point of a component, with these buttons and keys, at a
        time, the press having been at its centre. */
    inline juce::MouseEvent at (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                                juce::Time time = juce::Time::getCurrentTime())
    {
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 position,
                 modifiers,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &component,
                 &component,
                 time,
                 centre,
                 time,
                 1,
                 position != centre };
    }

    /** A press or release at the centre of a component, with these buttons and keys. */
    inline juce::MouseEvent on (juce::Component& component, juce::ModifierKeys modifiers)
    {
        return at (component, component.getLocalBounds().getCentre().toFloat(), modifiers);
    }

    /** A left click at the centre of a component: its press and release, as the window hands them
        to it (through Component, where a button's own handlers are protected). */
    inline void click (juce::Component& component)
    {
        component.mouseDown (on (component, juce::ModifierKeys::leftButtonModifier));
        component.mouseUp (on (component, {}));
    }
}
