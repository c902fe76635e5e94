/*
 * Shows a small text box beside an editor control once the mouse has been on it for a delay. Mouse
 * events reach handleTooltipHover, which queues the control with a deadline, or handleTooltipExit,
 * which drops it. Nothing appears until checkPendingTooltip is called at or after that deadline;
 * it turns the pending control into the shown one, sizes the box for the text and places it. The
 * two targets are kept apart, so one control can be queued while another's text is still up.
 */
#include "PluginEditor.h"

namespace
{
    constexpr float tooltipFontHeight = 12.5f;
    constexpr juce::uint32 tooltipDelayMs = 1000;
    constexpr int tooltipMargin = 6;
}

//==============================================================================
juce::TextLayout PT2399EffectEditor::CustomTooltipComponent::createLayout (float maxWidth) const
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setLineSpacing (0.0f);

    const auto font = typeface != nullptr ? juce::Font (juce::FontOptions (typeface).withHeight (tooltipFontHeight))
                                          : juce::Font (juce::FontOptions (tooltipFontHeight));
    attributed.append (text, font, juce::Colours::white);

    juce::TextLayout layout;
    layout.createLayout (attributed, maxWidth);
    return layout;
}

void PT2399EffectEditor::CustomTooltipComponent::updateSize()
{
    if (text.isEmpty())
    {
        setSize (150, 24);
        return;
    }

    // Allows seven pixels a character plus 20 of side padding, kept between 150 and 300: 10
    // characters give 90, so 150; 30 give 230; 50 give 370, so 300, and the text wraps.
    const auto width = juce::jlimit (150, 300, 7 * text.length() + 20);
    // Measured at the width paint() leaves for the text, 10 pixels in from each side. If the two
    // differed, lines could break elsewhere and outgrow this height. The 14 added below are
    // paint()'s 7 above and 7 below.
    const auto layoutHeight = createLayout ((float) (width - 20)).getHeight();
    setSize (width, juce::jmax (24, (int) std::ceil (layoutHeight) + 14));
}

void PT2399EffectEditor::CustomTooltipComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (juce::Colours::black.withAlpha (0.96f));
    g.fillRoundedRectangle (bounds, 6.0f);

    g.setColour (juce::Colours::white.withAlpha (0.28f));
    // Half a pixel in, so that the one-pixel outline lies wholly inside the component and is not
    // clipped at its edges.
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bounds.getHeight() - 1.0f, 0.0f), 6.0f, 1.0f);

    const auto textWidth = juce::jmax (bounds.getWidth() - 20.0f, 0.0f);
    createLayout (textWidth).draw (g, { bounds.getX() + 10.0f, bounds.getY() + 7.0f, textWidth,
                                        juce::jmax (bounds.getHeight() - 14.0f, 0.0f) });
}

//==============================================================================
void PT2399EffectEditor::KnobTooltipMouseListener::mouseMove (const juce::MouseEvent& e)   { owner->handleTooltipHover (e.eventComponent); }
void PT2399EffectEditor::KnobTooltipMouseListener::mouseEnter (const juce::MouseEvent& e)  { owner->handleTooltipHover (e.eventComponent); }
void PT2399EffectEditor::KnobTooltipMouseListener::mouseDrag (const juce::MouseEvent& e)   { owner->handleTooltipHover (e.eventComponent); }
void PT2399EffectEditor::KnobTooltipMouseListener::mouseExit (const juce::MouseEvent& e)   { owner->handleTooltipExit (e.eventComponent); }

void PT2399EffectEditor::KnobTooltipMouseListener::mouseUp (const juce::MouseEvent& e)
{
    // A click on the preset name goes back to the first preset.
    if (e.eventComponent == &owner->presetLabel)
        owner->applyPreset (0);
}

//==============================================================================
void PT2399EffectEditor::handleTooltipHover (juce::Component* component)
{
    // Only a control with an entry in tooltipTexts gets past here, so checkPendingTooltip has a
    // text to look up for what is queued below.
    if (tooltipTexts.find (component) == tooltipTexts.end())
        return;

    if (component == shownTooltipTarget && tooltipComponent.isVisible())
    {
        positionTooltip (component);
        tooltipComponent.toFront (false);
        return;
    }

    // Moving within the control does not push the deadline back.
    if (tooltipPending && pendingTooltipTarget == component)
        return;

    pendingTooltipTarget = component;
    tooltipPending = true;
    tooltipShowTime = tooltipClock() + tooltipDelayMs;
}

void PT2399EffectEditor::handleTooltipExit (juce::Component* component)
{
    if (component == pendingTooltipTarget)
    {
        pendingTooltipTarget = nullptr;
        tooltipPending = false;
    }

    if (component == shownTooltipTarget)
    {
        tooltipPending = false;
        pendingTooltipTarget = nullptr;
        shownTooltipTarget = nullptr;
        tooltipComponent.setVisible (false);
    }
}

void PT2399EffectEditor::checkPendingTooltip()
{
    if (! tooltipPending || tooltipClock() < tooltipShowTime)
        return;

    shownTooltipTarget = pendingTooltipTarget;
    pendingTooltipTarget = nullptr;
    tooltipPending = false;

    const auto& wanted = tooltipTexts[shownTooltipTarget];
    if (tooltipComponent.text != wanted)
    {
        tooltipComponent.text = wanted;
        // Has to happen before positionTooltip, which reads the box's width and height. The same
        // text as last time keeps its size.
        tooltipComponent.updateSize();
        tooltipComponent.repaint();
    }

    tooltipComponent.setVisible (true);
    positionTooltip (shownTooltipTarget);
    tooltipComponent.toFront (false);
}

void PT2399EffectEditor::positionTooltip (juce::Component* component)
{
    // These bounds are relative to the control's parent but are used below as editor coordinates,
    // which holds for direct children of the editor.
    const auto target = component->getBoundsInParent();
    const auto tw = tooltipComponent.getWidth();
    const auto th = tooltipComponent.getHeight();

    // Centred above the control, or below it when there is no room above, and always inside the editor.
    auto x = target.getX() + target.getWidth() / 2 - tw / 2;
    auto y = target.getY() - th - 8;

    // With a box 24 high, a control at y 50 gives 18 and the box stays above; one at y 30 gives
    // -2, so the box goes 8 pixels under the control.
    if (y < tooltipMargin)
        y = target.getBottom() + 8;

    x = x < tooltipMargin ? tooltipMargin : juce::jmin (x, getWidth() - tw - tooltipMargin);
    y = y < tooltipMargin ? tooltipMargin : juce::jmin (y, getHeight() - th - tooltipMargin);

    tooltipComponent.setTopLeftPosition (x, y);
}
