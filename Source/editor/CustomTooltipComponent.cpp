/*
 * Shows one tooltip box for many controls. Registering a control makes this component its mouse
 * listener; hovering then sets a pending target and a deadline, and the timer turns the pending
 * target into the shown one when the clock reaches that deadline. Leaving the control cancels
 * either. Targets are safe pointers, so a deleted control reads as null. The box's size depends on
 * text and font, so a change of either goes through updateSize().
 */
#include "CustomTooltipComponent.h"

namespace
{
    constexpr juce::uint32 delayMs = 1000;
    constexpr int margin = 6;   // from the parent's edges
    constexpr int gap = 8;      // between the box and its control
}

CustomTooltipComponent::CustomTooltipComponent (Clock clockToUse) : clock (std::move (clockToUse)), font (juce::FontOptions (fontHeight))
{
    setComponentID ("tooltip");
    // The mouse passes through the box; if it did not, a box over its control would take the mouse
    // from it and cause an exit that hides the tooltip.
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    updateSize();
}

CustomTooltipComponent::~CustomTooltipComponent()
{
    // Controls may go before or after their tooltip; only those still there are told.
    for (auto& registration : registrations)
        if (auto* component = registration.component.getComponent())
            component->removeMouseListener (this);
}

void CustomTooltipComponent::setFonts (const UIFontLookAndFeel& fonts)
{
    font = fonts.fontOfHeight (fontHeight);
    updateSize();
}

void CustomTooltipComponent::registerTooltip (juce::Component& component, const juce::String& tooltipText)
{
    // The listener is already in place, so only the text changes. The cast is allowed because the
    // entries are not const in this method.
    if (auto* existing = const_cast<Registration*> (findRegistration (&component)))
    {
        existing->text = tooltipText;
        return;
    }

    component.addMouseListener (this, false);
    registrations.push_back ({ &component, tooltipText });
}

const CustomTooltipComponent::Registration* CustomTooltipComponent::findRegistration (const juce::Component* component) const
{
    // The null test matters: an entry whose control has gone holds null too, and would match a
    // null argument.
    for (const auto& registration : registrations)
        if (component != nullptr && registration.component.getComponent() == component)
            return &registration;

    return nullptr;
}

juce::String CustomTooltipComponent::getTooltipFor (const juce::Component& component) const
{
    const auto* registration = findRegistration (&component);
    return registration != nullptr ? registration->text : juce::String();
}

int CustomTooltipComponent::getNumRegistered() const
{
    // Entries of deleted controls stay in the list, so its size would count too many.
    return (int) std::count_if (registrations.begin(), registrations.end(), [] (const Registration& r) { return r.component != nullptr; });
}

//==============================================================================
void CustomTooltipComponent::handleHover (juce::Component* component)
{
    if (findRegistration (component) == nullptr)
        return;

    // Already showing: just follow the control, which may have moved, without a new delay.
    if (component == shownTarget && isVisible())
    {
        placeNextTo (*component);
        toFront (false);
        return;
    }

    // Moving within the control does not push the deadline back.
    if (pendingTarget == component)
        return;

    pendingTarget = component;
    showTime = clock() + delayMs;
    startTimer ((int) delayMs);
}

void CustomTooltipComponent::handleExit (juce::Component* component)
{
    // Pending and shown are tested separately, since one control's tooltip may be showing while
    // another's is pending.
    if (component == pendingTarget)
    {
        pendingTarget = nullptr;
        stopTimer();
    }

    if (component == shownTarget)
    {
        shownTarget = nullptr;
        setVisible (false);
    }
}

void CustomTooltipComponent::checkPendingTooltip()
{
    if (pendingTarget == nullptr || clock() < showTime)
        return;

    stopTimer();
    shownTarget = pendingTarget;
    pendingTarget = nullptr;

    // The text goes in before the box is placed, because placeNextTo() works from the size that
    // the text gives it.
    const auto wanted = getTooltipFor (*shownTarget);
    if (text != wanted)
        setText (wanted);

    setVisible (true);
    placeNextTo (*shownTarget);
    toFront (false);
}

// If the timer fires 3 ms early, the check does nothing and the timer starts again for 3 ms.
// Should the clock pass showTime between the two readings, the difference turns negative in the
// cast and jmax makes it 1.
void CustomTooltipComponent::timerCallback()
{
    checkPendingTooltip();

    // A timer may fire a little early: wait out what is left of the second. A control that went
    // while its tooltip was pending leaves nothing to wait for.
    if (pendingTarget != nullptr)
        startTimer (juce::jmax (1, (int) (showTime - clock())));
    else
        stopTimer();
}

void CustomTooltipComponent::placeNextTo (juce::Component& target)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    // The target's bounds are in its own parent's coordinates, and that parent may be nested
    // deeper than this box's, so they are converted.
    const auto area = parent->getLocalArea (target.getParentComponent(), target.getBoundsInParent());

    // Centred above the control, or below it when there is no room above, and always inside the parent.
    auto x = area.getX() + area.getWidth() / 2 - getWidth() / 2;
    // For a control at y = 20 and a box 24 high this gives 20 - 24 - 8 = -12, which is less than
    // the margin, so the box goes below.
    auto y = area.getY() - getHeight() - gap;

    if (y < margin)
        y = area.getBottom() + gap;

    // In a parent 400 wide, a box 150 wide starts at 400 - 150 - 6 = 244 at the furthest.
    x = x < margin ? margin : juce::jmin (x, parent->getWidth() - getWidth() - margin);
    y = y < margin ? margin : juce::jmin (y, parent->getHeight() - getHeight() - margin);

    setTopLeftPosition (x, y);
}

//==============================================================================
void CustomTooltipComponent::mouseMove (const juce::MouseEvent& e)
{
    handleHover (e.eventComponent);
}
void CustomTooltipComponent::mouseEnter (const juce::MouseEvent& e)
{
    handleHover (e.eventComponent);
}
void CustomTooltipComponent::mouseDrag (const juce::MouseEvent& e)
{
    handleHover (e.eventComponent);
}
void CustomTooltipComponent::mouseExit (const juce::MouseEvent& e)
{
    handleExit (e.eventComponent);
}

//==============================================================================
juce::TextLayout CustomTooltipComponent::layOut (const juce::String& text, const juce::Font& font, float maxWidth)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setLineSpacing (0.0f);

    attributed.append (text, font, juce::Colours::white);

    juce::TextLayout layout;
    layout.createLayout (attributed, maxWidth);
    return layout;
}

juce::Point<int> CustomTooltipComponent::boxSizeFor (const juce::String& text, const juce::Font& font)
{
    if (text.isEmpty())
        return { 150, 24 };

    // Estimates 7 pixels a character plus 20 of padding: 30 characters give 230, while 10 give 90,
    // raised to 150, and 50 give 370, cut to 300 and wrapped.
    const auto width = juce::jlimit (150, 300, 7 * text.length() + 20);
    // Wraps at the width drawBox() leaves for text, so the height measured here fits what is
    // drawn. The 14 added below is its 7 pixels above and below the text.
    const auto layoutHeight = layOut (text, font, (float) (width - 20)).getHeight();
    return { width, juce::jmax (24, (int) std::ceil (layoutHeight) + 14) };
}

void CustomTooltipComponent::drawBox (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, const juce::Font& font)
{
    g.setColour (juce::Colours::black.withAlpha (0.96f));
    g.fillRoundedRectangle (bounds, 6.0f);

    g.setColour (juce::Colours::white.withAlpha (0.28f));
    // Half a pixel in, so that the one-pixel outline falls on whole pixels and inside the bounds.
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bounds.getHeight() - 1.0f, 0.0f), 6.0f, 1.0f);

    // Kept from going negative when the bounds are smaller than the padding.
    const auto textWidth = juce::jmax (bounds.getWidth() - 20.0f, 0.0f);
    layOut (text, font, textWidth)
        .draw (g, { bounds.getX() + 10.0f, bounds.getY() + 7.0f, textWidth, juce::jmax (bounds.getHeight() - 14.0f, 0.0f) });
}

juce::TextLayout CustomTooltipComponent::createLayout (float maxWidth) const
{
    return layOut (text, font, maxWidth);
}

void CustomTooltipComponent::setText (const juce::String& newText)
{
    // The repaint is needed because a new text may give the same size, and then setSize() does not
    // cause one.
    text = newText;
    updateSize();
    repaint();
}

void CustomTooltipComponent::updateSize()
{
    const auto size = boxSizeFor (text, font);
    setSize (size.x, size.y);
}

void CustomTooltipComponent::paint (juce::Graphics& g)
{
    drawBox (g, getLocalBounds().toFloat(), text, font);
}
