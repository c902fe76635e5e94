/*
 * Keeps one key listener on a window's top component, moves it when that component changes and
 * takes it off at the end.
 */
#include "WindowShortcuts.h"

WindowShortcuts::WindowShortcuts (Handler handlerToUse) : handler (std::move (handlerToUse))
{}

WindowShortcuts::~WindowShortcuts()
{
    stop();
}

void WindowShortcuts::listenInWindowOf (juce::Component& component)
{
    listenAt (component.getTopLevelComponent());
}

void WindowShortcuts::listenAt (juce::Component* window)
{
    if (window == source.getComponent())
        return;

    // A window deleted meanwhile reads as null here, so only a living one is asked to drop the
    // listener.
    if (auto* previous = source.getComponent())
        previous->removeKeyListener (this);

    source = window;

    if (window != nullptr)
        window->addKeyListener (this);
}
