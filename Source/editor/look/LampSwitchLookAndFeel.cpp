#include "LampSwitchLookAndFeel.h"

namespace
{
    // The button's face, dark as the strips' buttons, lighter under the mouse.
    const juce::Colour faceTop { 0xff444444 }, faceBottom { 0xff1c1c1c };
    constexpr float highlightBrightness = 0.12f;

    // The lamp, in the colours of the strips' lamps: a deep red off, orange with a glow on.
    const juce::Colour lampOffCentre { 0xff7a2a1e }, lampOffEdge { 0xff3a0e0a };
    const juce::Colour lampOnCentre { 0xffffd2a8 }, lampOnEdge { 0xffff4a22 };
    const juce::Colour glow { 0xffff6a3c };

    // In parts of the button's diameter.
    constexpr float lampSize = 0.36f;
    constexpr float glowSize = 0.8f;
}

void LampSwitchLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const auto diameter = juce::jmin (bounds.getWidth(), bounds.getHeight()) - 2.0f;
    const auto face = juce::Rectangle<float> (diameter, diameter).withCentre (bounds.getCentre());
    const auto on = button.getToggleState();

    // A shadow a pixel under it, as the strips' buttons have.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (face.translated (0.0f, 1.0f));

    const auto lift = shouldDrawButtonAsHighlighted && ! shouldDrawButtonAsDown ? highlightBrightness : 0.0f;
    g.setGradientFill ({ faceTop.brighter (lift), face.getCentreX(), face.getY(), faceBottom.brighter (lift), face.getCentreX(),
                         face.getBottom(), false });
    g.fillEllipse (face);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawEllipse (face.reduced (0.5f), 1.0f);

    const auto lamp = juce::Rectangle<float> (diameter * lampSize, diameter * lampSize).withCentre (face.getCentre());

    if (on)
    {
        const auto radius = diameter * glowSize * 0.5f;
        g.setGradientFill ({ glow.withAlpha (0.55f), lamp.getCentreX(), lamp.getCentreY(), glow.withAlpha (0.0f),
                             lamp.getCentreX() + radius, lamp.getCentreY(), true });
        g.fillEllipse (lamp.withSizeKeepingCentre (2.0f * radius, 2.0f * radius));
    }

    g.setGradientFill ({ on ? lampOnCentre : lampOffCentre, lamp.getCentreX() - 1.0f, lamp.getCentreY() - 1.5f,
                         on ? lampOnEdge : lampOffEdge, lamp.getCentreX() + lamp.getWidth() * 0.4f, lamp.getBottom(), true });
    g.fillEllipse (lamp);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (lamp, 0.8f);
}
