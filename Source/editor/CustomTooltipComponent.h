#pragma once

#include "editor/look/UIFontLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The editor's own tooltips: a dark rounded box of wrapped white text that shows a second after
    the mouse arrives on a registered control, above it (or below it when there is no room) and
    always inside its parent, and goes when the mouse leaves. It watches the registered controls'
    mouse events itself. */
class CustomTooltipComponent : public juce::Component,
                               private juce::Timer
{
public:
    /** Where the delay reads the time, in milliseconds. */
    using Clock = std::function<juce::uint32()>;

    explicit CustomTooltipComponent (Clock clock = &juce::Time::getMillisecondCounter);
    ~CustomTooltipComponent() override;

    /** Writes in the editor's font from now on. */
    void setFonts (const UIFontLookAndFeel&);

    /** Shows this text for the component from now on; a second registration replaces the text. */
    void registerTooltip (juce::Component&, const juce::String& text);

    /** The text registered for a component; empty when there is none. */
    juce::String getTooltipFor (const juce::Component&) const;
    /** How many registered components are still there. */
    int getNumRegistered() const;

    /** The mouse arrived at or moved over a component: its tooltip shows a second after it first arrived. */
    void handleHover (juce::Component*);

    /** The mouse left a component: a pending or shown tooltip for it goes. */
    void handleExit (juce::Component*);

    /** Shows the pending tooltip once its second is up; the timer calls it while one is pending. */
    void checkPendingTooltip();

    juce::Component* getShownTarget() const noexcept { return shownTarget.getComponent(); }
    bool isPending() const noexcept { return pendingTarget != nullptr; }
    const juce::String& getText() const noexcept { return text; }

    /** Sets the text and sizes the box to it: 150 to 300 pixels wide, wrapped, at least 24 high. */
    void setText (const juce::String&);
    juce::TextLayout createLayout (float maxWidth) const;

    // The box's look, for tooltips shown where this component cannot go (over a pop-up menu).
    static juce::TextLayout layOut (const juce::String&, const juce::Font&, float maxWidth);
    static juce::Point<int> boxSizeFor (const juce::String&, const juce::Font&);
    static void drawBox (juce::Graphics&, juce::Rectangle<float> bounds, const juce::String&, const juce::Font&);

    /** The height of the tooltips' text. */
    static constexpr float fontHeight = 12.5f;

    void paint (juce::Graphics&) override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    void timerCallback() override;
    void updateSize();
    void placeNextTo (juce::Component&);

    Clock clock;
    juce::Font font;
    juce::String text;
    struct Registration
    {
        juce::Component::SafePointer<juce::Component> component;   // null once the component is gone
        juce::String text;
    };

    const Registration* findRegistration (const juce::Component*) const;

    std::vector<Registration> registrations;
    juce::Component::SafePointer<juce::Component> shownTarget, pendingTarget;
    juce::uint32 showTime = 0;
};
